#pragma once

#include <orvo/DataBuffer.h>

#include "codecs/CodecFiles.h"

namespace Orvo {

// libpng moves the header and the checksum of every chunk on their own, which must not cost a system call each.

/// A file that is read in large blocks. Throws FormatCodecException as FileDataStream does.
class BufferedFileInput final : public DataStreamInterface {
public:
    explicit BufferedFileInput(os::File file);

    /// Delivers no more than the block in hand has left.
    void read(int size, void* buffer, int* bytesRead) override;
    bool write(int, const void*) override { return false; }
    void flush() override {}

private:
    FileDataStream file_;
    DataBuffer block_;
    int position_ = 0;
    int filled_ = 0;
};

}  // namespace Orvo
