#pragma once

#include <cstdint>
#include <optional>

#include "codecs/BuiltInCodec.h"
#include "os/StagedFile.h"

namespace Orvo {

class TiffWriteFileFrame;

/// A TIFF file that is being written. It takes its name with its first frame, and never that of a file that exists.
/// After each writeFrame() it is complete, and holds exactly the frames that were counted.
class TiffWriteFile final : public BuiltInWriter {
public:
    explicit TiffWriteFile(ImageFormatCodec* codec) : BuiltInWriter(codec) {}

    /// Null while there is no file.
    WriteImageFileFrameInterface* createFrame() override;
    /// Creates the file under a name of its own; answers false when the path's exists. A writer that has one keeps it.
    bool setFile(const FileSpecifier& file) override;

private:
    /// Answers the number of frames written so far. Throws FormatCodecException for a frame that cannot be written as
    /// it is described.
    int write(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) override;
    bool append(TiffWriteFileFrame& frame, RowIteratorInterface& rows);
    /// Takes out whatever a frame that was not counted has left.
    void dropUncounted();
    /// Makes the directory at `offset` follow the last counted one, or none for 0.
    bool linkTo(std::uint32_t offset);

    std::optional<os::StagedFile> output_;  ///< without a name until a frame is in it
    int framesWritten_ = 0;
    std::int64_t link_ = 0;  ///< the position of the pointer that ends the chain of directories
    std::int64_t end_ = 0;   ///< of the counted frames
};

}  // namespace Orvo
