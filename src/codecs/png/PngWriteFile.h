#pragma once

#include "codecs/BuiltInCodec.h"

namespace Orvo {

/// Writes one frame, not interlaced and with at most 8 bits a sample. A file is created or replaced only then.
class PngWriteFile final : public BuiltInWriter {
public:
    /// Without a stream, the frame goes to the file that setFile() names.
    explicit PngWriteFile(ImageFormatCodec* codec, DataStreamInterface* stream = nullptr)
        : BuiltInWriter(codec, stream) {}

    WriteImageFileFrameInterface* createFrame() override;

private:
    /// Writes nothing for a second frame, for a frame of another codec, or without rows.
    int write(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) override;

    bool written_ = false;
};

}  // namespace Orvo
