#pragma once

#include "codecs/BuiltInCodec.h"

namespace Orvo {

/// Writes one frame to its stream or, when it has none, to its file, which replaces any of that name once the frame
/// has passed every check.
class JfifWriteFile final : public BuiltInWriter {
public:
    explicit JfifWriteFile(ImageFormatCodec* codec, DataStreamInterface* stream = nullptr)
        : BuiltInWriter(codec, os::Existing::Replace, FramesPerFile::One, stream) {}

    WriteImageFileFrameInterface* createFrame() override;

private:
    /// Leaves a second frame, a frame of another codec, or one without rows alone, and refuses what libjpeg would
    /// refuse only once the output is open.
    std::optional<Vector2i> checkFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) override;
    void addSideFiles(WriteImageFileFrameInterface& frame, SideFileWrite& sideFiles) override;
    bool writePicture(WriteImageFileFrameInterface& frame, RowIteratorInterface& rows, os::File* file) override;
};

}  // namespace Orvo
