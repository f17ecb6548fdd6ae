#pragma once

#include <optional>

#include "codecs/correlation/SideFileCorrelation.h"
#include "os/StagedFile.h"

namespace Orvo {

/// A world file: the six coefficients of the map from pixels to the world, one on each line.
class FormatCodecWorldCorrelation final : public Cloneable<FormatCodecWorldCorrelation, SideFileCorrelation> {
public:
    FormatCodecWorldCorrelation(ImageFormatCodec* codec, const FileSpecifier* image, SideFileLocator* locator);
    /// The world file of `image`, with the georeference of `place`, which may come from any image and any kind of
    /// file. The write location given to `place` counts when it is a world file too. Invalid when `image` is not on
    /// disk.
    FormatCodecWorldCorrelation(const FileSpecifier& image, const FormatCodecCorrelation& place);

    /// Never replaces a file, unless it holds these numbers already, and leaves none behind when it fails.
    void writeSideFile() override;
    /// The file, written under a hidden name beside writtenPath(), which it takes when it is placed; nothing when a
    /// file there holds these numbers already. Throws FileIOException, naming the file, when one there holds others
    /// or cannot be read, or this one cannot be written.
    std::optional<os::StagedFile> stageSideFile();
    /// Where writeSideFile() writes.
    std::string writtenPath() const;
    /// Whether the file there holds these numbers already. Throws FileIOException when one there cannot be read.
    bool isWritten() const;

private:
    bool read(os::File& file) override;
};

/// Throws FileIOException for the side file at `path`, which the system refused to make or write as `what` says,
/// with the system's words for `error`.
[[noreturn]] void failOnSideFile(std::string_view what, const std::string& path, std::error_code error);

}  // namespace Orvo
