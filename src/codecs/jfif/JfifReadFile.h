#pragma once

#include "codecs/BuiltInCodec.h"

namespace Orvo {

/// A JPEG to be read. Nothing is opened or read before its frame is.
class JfifReadFile final : public BuiltInReader {
public:
    JfifReadFile(ImageFormatCodec* codec, const FileSpecifier& file,
                 std::unique_ptr<CorrelationPropertySetIterator> correlations)
        : BuiltInReader(codec, file), correlations_(std::move(correlations)) {}
    JfifReadFile(ImageFormatCodec* codec, DataStreamInterface* stream) : BuiltInReader(codec), stream_(stream) {}

    int getNumFrames() override { return 1; }
    ReadImageFileFrameInterface* openFrame(int index) override;

private:
    std::unique_ptr<CorrelationPropertySetIterator> correlations_;
    DataStreamInterface* stream_ = nullptr;
};

}  // namespace Orvo
