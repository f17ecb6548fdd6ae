#include "os/StagedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "os/Paths.h"

namespace Orvo::os {
namespace {

/// The most of the target's name that a hidden name repeats, so that it stays within NAME_MAX.
constexpr std::size_t keptNameBytes = 200;

/// The file that `target` stands for, or an empty path with errno set when that is no regular file. A name that
/// nothing has is taken as it is.
std::string resolve(const std::string& target, Existing existing, struct stat& status) {
    if (::lstat(target.c_str(), &status) != 0) {
        if (errno != ENOENT) return {};
        status = {};
        return target;
    }
    if (existing == Existing::Keep) {
        errno = EEXIST;
        return {};
    }
    std::string resolved = target;
    if (S_ISLNK(status.st_mode)) {
        std::array<char, PATH_MAX> path{};
        if (!::realpath(target.c_str(), path.data()) || ::stat(path.data(), &status) != 0) return {};
        resolved = path.data();
    }
    if (!S_ISREG(status.st_mode)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return {};
    }
    return resolved;
}

/// Moves `from` to `to` in `folder`, unless something has that name. Where the file system cannot do so in one step,
/// a second name is made and the first dropped.
bool renameKeeping(int folder, const char* from, const char* to) {
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::linkat(folder, from, folder, to, 0) != 0) return false;
    static_cast<void>(::unlinkat(folder, from, 0));
    return true;
}

}  // namespace

StagedFile::StagedFile(const char* target, Existing existing) : existing_(existing) {
    struct stat status {};
    const std::string resolved = resolve(target ? target : "", existing, status);
    if (resolved.empty()) {
        fail(errno ? errno : ENOENT);
        return;
    }
    // The hidden name is made in the open folder, so that it need not fit into a path as long as the target's.
    const PathPieces pieces = splitPath(resolved);
    name_ = pieces.baseName + pieces.extension;
    if (name_.empty()) {
        fail(EISDIR);
        return;
    }
    folder_ = File::openFolder(pieces.folder.c_str());
    if (!folder_) {
        fail(folder_.error().value());
        return;
    }
    std::string staged = uniqueHiddenName(std::string_view(name_).substr(0, keptNameBytes));
    // A file that replaces another is never more open than that one, not even before it gets its permissions.
    constexpr unsigned newFileMode = 0666;
    const unsigned mode = status.st_mode != 0 ? status.st_mode & 0777 : newFileMode;
    file_ = File::createNew(folder_, staged.c_str(), mode);
    if (!file_) {
        fail(file_.error().value());
        return;
    }
    staged_ = std::move(staged);
    if (status.st_mode != 0 && ::fchmod(file_.descriptor(), mode) != 0) fail(errno);
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      staged_(std::exchange(other.staged_, {})),
      existing_(other.existing_),
      file_(std::move(other.file_)),
      error_(other.error_) {}

StagedFile::~StagedFile() {
    file_ = File();
    removeStaged();
}

void StagedFile::removeStaged() {
    if (!staged_.empty()) static_cast<void>(::unlinkat(folder_.descriptor(), staged_.c_str(), 0));
    staged_.clear();
}

bool StagedFile::fail(int error) {
    error_ = error;
    file_ = File();
    removeStaged();
    return false;
}

bool StagedFile::place() {
    if (staged_.empty()) return false;
    if (file_ && !file_.sync()) return fail(file_.error().value());
    const int folder = folder_.descriptor();
    const bool placed = existing_ == Existing::Replace ? ::renameat(folder, staged_.c_str(), folder, name_.c_str()) == 0
                                                       : renameKeeping(folder, staged_.c_str(), name_.c_str());
    if (!placed) return fail(errno);
    staged_.clear();
    return true;
}

}  // namespace Orvo::os
