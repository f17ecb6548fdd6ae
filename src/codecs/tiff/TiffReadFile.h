#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "codecs/BuiltInCodec.h"

namespace Orvo {

/// A TIFF file, whose frames are all its directories but the transparency masks. It keeps the file that its constructor
/// opened only until its first use, and follows the chain of directories only when more than the first frame is asked
/// for.
class TiffReadFile final : public BuiltInReader {
public:
    /// Opens the file, for the first use. Throws FileIOException when it cannot be opened.
    TiffReadFile(ImageFormatCodec* codec, const FileSpecifier& file,
                 std::unique_ptr<CorrelationPropertySetIterator> correlations);

private:
    int countFrames() override { return static_cast<int>(frameOffsets().size()); }
    std::unique_ptr<ReadImageFileFrameInterface> openFrameAt(int index) override;
    const std::vector<std::uint64_t>& frameOffsets();
    /// The file, opened again unless the constructor's is still at hand. Throws FileIOException.
    std::shared_ptr<os::File> openFile();

    std::unique_ptr<CorrelationPropertySetIterator> correlations_;
    std::shared_ptr<os::File> opened_;
    std::optional<std::vector<std::uint64_t>> frameOffsets_;
};

}  // namespace Orvo
