#pragma once

#include <cstdint>
#include <optional>

#include "codecs/BuiltInCodec.h"
#include "codecs/tiff/TiffOutputFile.h"

namespace Orvo {

class TiffWriteFileFrame;

/// A TIFF file that is being written. It takes its name with its first frame, and never that of a file that exists.
/// After each writeFrame() it is complete, and holds exactly the frames that were counted.
class TiffWriteFile final : public BuiltInWriter {
public:
    explicit TiffWriteFile(ImageFormatCodec* codec) : BuiltInWriter(codec, os::Existing::Keep, FramesPerFile::Many) {}

    /// Null only when memory runs out. Where the file cannot be made, as after setFile() refused it, or after the
    /// first frame failed and took the file with it, the frame is still one to fill: its writeFrame() throws the
    /// system's reason, or makes the file anew.
    WriteImageFileFrameInterface* createFrame() override;
    /// Creates the file under a name of its own; answers false when the path's exists. A writer that has one keeps it.
    bool setFile(const FileSpecifier& file) override;

private:
    /// Leaves a frame of another writer, or one without rows, alone. Throws FormatCodecException for a frame
    /// that cannot be written as it is described.
    std::optional<Vector2i> checkFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) override;
    void addSideFiles(WriteImageFileFrameInterface& frame, SideFileWrite& sideFiles) override;
    /// Answers false for a frame whose rows do not fit it, or that libtiff cannot encode.
    bool writePicture(WriteImageFileFrameInterface& frame, RowIteratorInterface& rows, os::File* file) override;
    /// Takes out whatever a frame that was not counted has left.
    void dropPicture(os::File* file) override;
    /// Makes the frame one of those that the file keeps.
    void frameCounted() override;
    /// The number of frames written so far.
    int answer() const override { return framesWritten(); }
    /// Makes the directory at `offset` follow the last counted one, or none for 0.
    bool linkTo(os::File& file, std::uint32_t offset) const;

    std::int64_t link_ = 0;                       ///< the position of the pointer that ends the chain of directories
    std::int64_t end_ = 0;                        ///< of the counted frames
    std::optional<TiffDirectoryPlace> appended_;  ///< until it is counted or dropped
};

}  // namespace Orvo
