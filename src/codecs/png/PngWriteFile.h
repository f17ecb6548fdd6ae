#pragma once

#include <optional>

#include "codecs/BuiltInCodec.h"
#include "codecs/png/PngEncoder.h"

namespace Orvo {

/// Writes one frame, not interlaced and with at most 8 bits a sample. A file is created or replaced only then.
class PngWriteFile final : public BuiltInWriter {
public:
    /// Without a stream, the frame goes to the file that setFile() names.
    explicit PngWriteFile(ImageFormatCodec* codec, DataStreamInterface* stream = nullptr)
        : BuiltInWriter(codec, os::Existing::Replace, FramesPerFile::One, stream) {}

    WriteImageFileFrameInterface* createFrame() override;

private:
    /// Leaves a second frame, a frame of another codec, or one without rows alone. Sets the encoder up, so that
    /// libpng refuses what it would before the disk is touched.
    std::optional<Vector2i> checkFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) override;
    void addSideFiles(WriteImageFileFrameInterface& frame, SideFileWrite& sideFiles) override;
    bool writePicture(WriteImageFileFrameInterface& frame, RowIteratorInterface& rows, os::File* file) override;

    std::optional<PngEncoder> encoder_;  ///< of the frame that is being written
};

}  // namespace Orvo
