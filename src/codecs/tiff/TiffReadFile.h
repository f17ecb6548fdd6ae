#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "codecs/BuiltInCodec.h"

namespace Orvo {

/// A TIFF file, whose frames are all its directories but the transparency masks. It holds no open file, and follows
/// the chain of directories only when more than the first frame is asked for.
class TiffReadFile final : public BuiltInReader {
public:
    TiffReadFile(ImageFormatCodec* codec, const FileSpecifier& file,
                 std::unique_ptr<CorrelationPropertySetIterator> correlations)
        : BuiltInReader(codec, file), correlations_(std::move(correlations)) {}

    int getNumFrames() override { return static_cast<int>(frameOffsets().size()); }
    ReadImageFileFrameInterface* openFrame(int index) override;

private:
    const std::vector<std::uint64_t>& frameOffsets();

    std::unique_ptr<CorrelationPropertySetIterator> correlations_;
    std::optional<std::vector<std::uint64_t>> frameOffsets_;
};

}  // namespace Orvo
