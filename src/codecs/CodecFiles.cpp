#include "codecs/CodecFiles.h"

#include "core/Failures.h"

namespace Orvo {

std::string diskPathOf(const FileSpecifier& file) {
    return file.kind() == FileKind::Disk ? std::string(file.path().text()) : std::string();
}

os::File openForReading(const FileSpecifier& file) {
    return os::File::openForReading(diskPathOf(file).c_str());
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

bool FileDataStream::write(int size, const void* data) {
    if (!file_.write(position_, data, size)) return false;
    position_ += size;
    return true;
}

void FileDataStream::close() {
    if (!file_.sync() || !file_.close()) failAsCorrupt();
}

}  // namespace Orvo
