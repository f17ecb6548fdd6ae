#pragma once

#include "codecs/correlation/SideFileCorrelation.h"

namespace Orvo {

/// A world file: the six coefficients of the map from pixels to the world, one on each line.
class FormatCodecWorldCorrelation final : public Cloneable<FormatCodecWorldCorrelation, SideFileCorrelation> {
public:
    FormatCodecWorldCorrelation(ImageFormatCodec* codec, const FileSpecifier* image, SideFileLocator* locator);
    /// The world file of `image`, with the georeference of `place`, which may come from any image and any kind of
    /// file. The write location given to `place` counts when it is a world file too. Invalid when `image` is not on
    /// disk.
    FormatCodecWorldCorrelation(const FileSpecifier& image, const FormatCodecCorrelation& place);

    /// Never replaces a file, and leaves none behind when it fails.
    void writeSideFile() override;
    /// Where writeSideFile() writes.
    std::string writtenPath() const;

private:
    bool read(os::File& file) override;
};

}  // namespace Orvo
