/*
 * Holds a path together with the kind of place it refers to, as a plain value that can be copied,
 * compared and reset.
 */
#include <orvo/FileSpecifier.h>

#include <algorithm>

namespace Orvo {

FileSpecifier::FileSpecifier(const StringBuffer& path, FileKind kind) : path_(path), kind_(kind) {}

FileSpecifier::~FileSpecifier() = default;

FileSpecifier FileSpecifier::onDisk(std::string_view path) {
    return {AsciiStringBuffer(path), FileKind::Disk};
}

FileKind FileSpecifier::kind() const {
    return kind_;
}

const StringBuffer& FileSpecifier::path() const {
    return path_;
}

FileSpecifier& FileSpecifier::operator=(const FileSpecifier& other) = default;

bool FileSpecifier::operator==(const FileSpecifier& other) const {
    // Kind and user data must agree as well as the bytes. std::equal is given both ends, so paths
    // of different length are unequal and neither is read past its end.
    return kind_ == other.kind_ && path_.userData() == other.path_.userData() &&
           std::equal(path_.bytes(), path_.bytes() + path_.length(), other.path_.bytes(),
                      other.path_.bytes() + other.path_.length());
}

void FileSpecifier::set(const StringBuffer& path, FileKind kind) {
    path_ = path;
    kind_ = kind;
}

}  // namespace Orvo
