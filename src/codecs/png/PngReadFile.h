#pragma once

#include <optional>

#include "codecs/BuiltInCodec.h"
#include "codecs/png/BufferedFiles.h"
#include "codecs/png/PngDecoder.h"

namespace Orvo {

/// A PNG file or stream. The constructors read the chunks before the image data, and throw FormatCodecException when
/// those are damaged. The rows of a stream can be read once, those of a file on every pass.
class PngReadFile final : public BuiltInReader {
public:
    /// Throws FileIOException when the file cannot be opened.
    PngReadFile(ImageFormatCodec* codec, const FileSpecifier& file,
                std::unique_ptr<CorrelationPropertySetIterator> correlations);
    PngReadFile(ImageFormatCodec* codec, DataStreamInterface* stream);
    ~PngReadFile() override;

private:
    int countFrames() override { return decoder_ ? 1 : 0; }
    std::unique_ptr<ReadImageFileFrameInterface> openFrameAt(int index) override;

    std::unique_ptr<CorrelationPropertySetIterator> correlations_;
    DataStreamInterface* stream_ = nullptr;
    std::optional<BufferedFileInput> input_;
    std::optional<PngDecoder> decoder_;
};

}  // namespace Orvo
