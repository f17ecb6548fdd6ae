#pragma once

#include <orvo/ImageFormatCodec.h>

#include <cstdint>
#include <string>

#include "os/File.h"

namespace Orvo {

/// The path as the system wants it; empty, so that it opens nothing, unless the specifier names a file on disk.
std::string diskPathOf(const FileSpecifier& file);

/// The file, or one that is not open.
os::File openForReading(const FileSpecifier& file);

/// A file as a stream, so that a codec needs only one way to its bytes. Nothing is buffered. Unlike the end of the
/// file, a read that fails throws FormatCodecException.
class FileDataStream final : public DataStreamInterface {
public:
    /// Throws FormatCodecException when `file` is not open.
    explicit FileDataStream(os::File file);

    void read(int size, void* buffer, int* bytesRead) override;
    bool write(int size, const void* data) override;
    void flush() override {}

    /// Ends the writing once the data are on the disk. Throws FormatCodecException when they may not have arrived.
    void close();

private:
    os::File file_;
    std::int64_t position_ = 0;
};

}  // namespace Orvo
