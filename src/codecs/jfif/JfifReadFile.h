#pragma once

#include <optional>

#include "codecs/BuiltInCodec.h"

namespace Orvo {

/// A JPEG to be read. Nothing is read before its frame is opened.
class JfifReadFile final : public BuiltInReader {
public:
    /// Opens the file, for the first frame that is opened. Throws FileIOException when it cannot be opened.
    JfifReadFile(ImageFormatCodec* codec, const FileSpecifier& file,
                 std::unique_ptr<CorrelationPropertySetIterator> correlations)
        : BuiltInReader(codec, file), correlations_(std::move(correlations)), opened_(openImageFile(file)) {}
    JfifReadFile(ImageFormatCodec* codec, DataStreamInterface* stream) : BuiltInReader(codec), stream_(stream) {}

private:
    int countFrames() override { return 1; }
    std::unique_ptr<ReadImageFileFrameInterface> openFrameAt(int index) override;

    std::unique_ptr<CorrelationPropertySetIterator> correlations_;
    DataStreamInterface* stream_ = nullptr;
    std::optional<os::File> opened_;
};

}  // namespace Orvo
