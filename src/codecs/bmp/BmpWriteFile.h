#pragma once

#include <span>
#include <string>

#include "codecs/BuiltInCodec.h"
#include "codecs/bmp/BmpHeader.h"
#include "os/File.h"

namespace Orvo {

class BmpWriteFileFrame;

/// Writes one frame into a new file. A file that does not get its whole frame is removed again, and so is its world
/// file.
class BmpWriteFile final : public BuiltInWriter {
public:
    explicit BmpWriteFile(ImageFormatCodec* codec) : BuiltInWriter(codec) {}
    ~BmpWriteFile() override { discardOutput(); }

    WriteImageFileFrameInterface* createFrame() override;
    /// Creates the file; answers false when it exists.
    bool setFile(const FileSpecifier& file) override;

private:
    int write(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) override;
    /// Throws FormatCodecException for anything that it cannot write, before anything is written.
    const BmpWriteFileFrame& checked(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) const;
    void store(const BmpHeader& header, std::span<const BmpColor> palette, RowIteratorInterface& rows, bool levels);
    void discardOutput();

    os::File output_;
    std::string unfinishedPath_;  ///< of the file that this writer has created, until its frame is in it
    bool frameWritten_ = false;
};

}  // namespace Orvo
