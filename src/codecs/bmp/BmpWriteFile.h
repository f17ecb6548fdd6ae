#pragma once

#include <optional>
#include <span>

#include "codecs/BuiltInCodec.h"
#include "codecs/bmp/BmpHeader.h"
#include "os/StagedFile.h"

namespace Orvo {

class BmpWriteFileFrame;

/// Writes one frame into a new file, which takes its name only once the frame is in it, and never that of a file
/// that exists. A file that does not get its whole frame is removed again, and so is its world file.
class BmpWriteFile final : public BuiltInWriter {
public:
    explicit BmpWriteFile(ImageFormatCodec* codec) : BuiltInWriter(codec) {}

    WriteImageFileFrameInterface* createFrame() override;
    /// Creates the file under a name of its own; answers false when the path's exists.
    bool setFile(const FileSpecifier& file) override;

private:
    int write(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) override;
    /// Throws FormatCodecException for anything that it cannot write, before anything is written.
    const BmpWriteFileFrame& checked(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) const;
    void store(const BmpHeader& header, std::span<const BmpColor> palette, RowIteratorInterface& rows, int rowBits,
               bool levels);

    std::optional<os::StagedFile> output_;  ///< until its frame is in it
    bool frameWritten_ = false;
};

}  // namespace Orvo
