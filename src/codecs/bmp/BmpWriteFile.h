#pragma once

#include "codecs/BuiltInCodec.h"

namespace Orvo {

/// Writes one frame into a new file, which takes its name only once the frame is in it, and never that of a file
/// that exists. setFile() makes the file, under a name of its own, and answers false when the path's exists.
class BmpWriteFile final : public BuiltInWriter {
public:
    explicit BmpWriteFile(ImageFormatCodec* codec) : BuiltInWriter(codec, os::Existing::Keep, FramesPerFile::One) {}

    WriteImageFileFrameInterface* createFrame() override;

private:
    /// Throws FormatCodecException for anything that it cannot write, even a second frame.
    std::optional<Vector2i> checkFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) override;
    void addSideFiles(WriteImageFileFrameInterface& frame, SideFileWrite& sideFiles) override;
    bool writePicture(WriteImageFileFrameInterface& frame, RowIteratorInterface& rows, os::File* file) override;
    int answer() const override { return 1; }
};

}  // namespace Orvo
