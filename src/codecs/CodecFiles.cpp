/*
 * Turns file specifiers into open files, and open files into streams that codecs read or write.
 * Both streams keep their own position_, which moves on only after a read or write has succeeded.
 * An image that cannot be opened and a write that fails go through failOnDisk(), which gets the
 * library's code from codeOf().
 */
#include "codecs/CodecFiles.h"

#include "core/Failures.h"

namespace Orvo {
namespace {

constexpr std::size_t blockBytes = 64 << 10;

FileIOException::Code codeOf(std::error_code error) {
    using enum std::errc;
    // Comparing with std::errc matches portable conditions, so a platform's own error numbers are
    // recognized too.
    if (error == no_such_file_or_directory || error == not_a_directory) return FileIOException::PathNotFound;
    if (error == permission_denied || error == operation_not_permitted || error == file_exists)
        return FileIOException::AccessDenied;
    return error == read_only_file_system ? FileIOException::WriteProtected : FileIOException::Other;
}

}  // namespace

void failOnDisk(std::string_view what, const std::string& path, std::error_code error) {
    fail<FileIOException>(std::string(what).append(": ").append(path).append(": ").append(error.message()),
                          codeOf(error));
}

std::string diskPathOf(const FileSpecifier& file) {
    return file.kind() == FileKind::Disk ? std::string(file.path().text()) : std::string();
}

os::File openForReading(const FileSpecifier& file) {
    return os::File::openForReading(diskPathOf(file).c_str());
}

os::File openImageFile(const FileSpecifier& file) {
    os::File opened = openForReading(file);
    if (!opened) failOnDisk("File Open Error", diskPathOf(file), opened.error());
    return opened;
}

FileDataStream::FileDataStream(os::File file) : file_(std::move(file)) {
    if (!file_) failAsCorrupt();
}

void FileDataStream::read(int size, void* buffer, int* bytesRead) {
    const std::int64_t count = file_.readSome(position_, buffer, size);
    if (count < 0) failAsCorrupt();
    position_ += count;
    *bytesRead = static_cast<int>(count);
}

bool FileOutput::write(int size, const void* data) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    block_.insert(block_.end(), bytes, bytes + size);
    // With 65,535 bytes held, one more reaches the 65,536 of blockBytes and sends them all. Fewer
    // stay in memory, so the last bytes need a closing flush().
    if (block_.size() >= blockBytes) flush();
    return true;
}

void FileOutput::flush() {
    if (!file_.write(position_, block_.data(), block_.size())) failOnDisk("File Write Error", path_, file_.error());
    position_ += static_cast<std::int64_t>(block_.size());
    block_.clear();
}

}  // namespace Orvo
