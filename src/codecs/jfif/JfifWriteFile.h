#pragma once

#include "codecs/BuiltInCodec.h"

namespace Orvo {

/// Writes one frame to its stream or, when it has none, to its file, which replaces any of that name once the frame
/// has passed every check.
class JfifWriteFile final : public BuiltInWriter {
public:
    explicit JfifWriteFile(ImageFormatCodec* codec, DataStreamInterface* stream = nullptr)
        : BuiltInWriter(codec, stream) {}

    WriteImageFileFrameInterface* createFrame() override;

private:
    int write(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) override;

    bool written_ = false;
};

}  // namespace Orvo
