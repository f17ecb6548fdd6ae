#pragma once

#include <orvo/ImageFormatCodec.h>

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "os/File.h"

namespace Orvo {

/// The path as the system wants it; empty, so that it opens nothing, unless the specifier names a file on disk.
std::string diskPathOf(const FileSpecifier& file);

/// The file, or one that is not open.
os::File openForReading(const FileSpecifier& file);
/// The file of an image that is to be read. Throws FileIOException, with the system's reason, when it cannot be
/// opened.
os::File openImageFile(const FileSpecifier& file);

/// Throws FileIOException for the file at `path`, which the system refused to make, write or name as `what` says,
/// with the code of the library for `error` and the system's own words for it.
[[noreturn]] void failOnDisk(std::string_view what, const std::string& path, std::error_code error);

/// A file as a stream to read, so that a codec needs only one way to its bytes. Nothing is buffered. Unlike the end
/// of the file, a read that fails throws FormatCodecException.
class FileDataStream final : public DataStreamInterface {
public:
    /// Throws FormatCodecException when `file` is not open.
    explicit FileDataStream(os::File file);

    void read(int size, void* buffer, int* bytesRead) override;
    bool write(int, const void*) override { return false; }
    void flush() override {}

private:
    os::File file_;
    std::int64_t position_ = 0;
};

/// A file that is being written, as a stream, in large blocks: libpng hands over the header and the checksum of
/// every chunk on their own, which must not cost a system call each. A write that fails throws FileIOException with
/// the name of the file at `path`, which the stream does not own.
class FileOutput final : public DataStreamInterface {
public:
    FileOutput(os::File& file, std::string path) : file_(file), path_(std::move(path)) {}

    void read(int, void*, int* bytesRead) override { *bytesRead = 0; }
    bool write(int size, const void* data) override;
    /// Writes what is held.
    void flush() override;

private:
    os::File& file_;
    std::string path_;
    std::vector<std::uint8_t> block_;
    std::int64_t position_ = 0;
};

}  // namespace Orvo
