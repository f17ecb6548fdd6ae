#pragma once

#include "codecs/correlation/SideFileCorrelation.h"

namespace Orvo {

/// A world file: the six coefficients of the map from pixels to the world, one on each line.
class FormatCodecWorldCorrelation final : public Cloneable<FormatCodecWorldCorrelation, SideFileCorrelation> {
public:
    FormatCodecWorldCorrelation(ImageFormatCodec* codec, const FileSpecifier* image, SideFileLocator* locator);

    /// Never replaces a file, and leaves none behind when it fails.
    void writeSideFile() override;

private:
    bool read(os::File& file) override;
};

}  // namespace Orvo
