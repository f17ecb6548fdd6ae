#pragma once

#include "codecs/BuiltInCodec.h"
#include "os/File.h"

namespace Orvo {

class BmpReadFile final : public BuiltInReader {
public:
    /// Throws FileIOException when the file cannot be opened.
    BmpReadFile(ImageFormatCodec* codec, const FileSpecifier& file,
                std::unique_ptr<CorrelationPropertySetIterator> correlations);

private:
    int countFrames() override { return 1; }
    /// The one frame, whatever the index; null when the headers are unusable. A file that is cut short throws
    /// FormatCodecException: here when it lacks more than limits::bmpMissingBytes, else when its rows are read.
    std::unique_ptr<ReadImageFileFrameInterface> openFrameAt(int index) override;

    std::unique_ptr<CorrelationPropertySetIterator> correlations_;
    os::File input_;
};

}  // namespace Orvo
