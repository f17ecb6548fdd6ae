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

/// Whether this process could open the file at `path` for writing, so that nothing that guards it is passed by.
bool mayWrite(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return false;
    ::close(descriptor);
    return true;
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
    replaces_ = status.st_mode != 0;
    if (replaces_ && !mayWrite(resolved)) {
        fail(errno);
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
    const unsigned mode = replaces_ ? status.st_mode & 0777 : newFileMode;
    file_ = File::createNew(folder_, staged.c_str(), mode);
    if (!file_) {
        fail(file_.error().value());
        return;
    }
    staged_ = std::move(staged);
    struct stat made {};
    if (::fstat(file_.descriptor(), &made) != 0) {
        fail(errno);
        return;
    }
    device_ = made.st_dev;
    inode_ = made.st_ino;
    if (!replaces_) return;
    // A change of owner drops the set-user and set-group bits, so the permissions come after it.
    const bool sameOwner = made.st_uid == status.st_uid && made.st_gid == status.st_gid;
    if ((!sameOwner && ::fchown(file_.descriptor(), status.st_uid, status.st_gid) != 0) ||
        ::fchmod(file_.descriptor(), mode) != 0)
        fail(errno);
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      staged_(std::exchange(other.staged_, {})),
      existing_(other.existing_),
      replaces_(other.replaces_),
      placed_(other.placed_),
      swapped_(other.swapped_),
      file_(std::move(other.file_)),
      device_(other.device_),
      inode_(other.inode_),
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

bool StagedFile::isOwn(const char* name) const {
    struct stat status {};
    return ::fstatat(folder_.descriptor(), name, &status, AT_SYMLINK_NOFOLLOW) == 0 && status.st_dev == device_ &&
           status.st_ino == inode_;
}

bool StagedFile::place() {
    if (staged_.empty() || placed_) return false;
    const int folder = folder_.descriptor();
    const char* staged = staged_.c_str();
    const char* name = name_.c_str();
    if (existing_ == Existing::Keep || !replaces_) {
        if (renameKeeping(folder, staged, name)) {
            staged_.clear();
            placed_ = true;
            return true;
        }
        // A file that has taken the name since was never asked whether it may be replaced, nor whose it is: it stays.
        return fail(errno);
    }
    if (!file_.sync()) return fail(file_.error().value());
    // Swapped, the two names let the old file come back until this object goes.
    if (::renameat2(folder, staged, folder, name, RENAME_EXCHANGE) == 0) {
        swapped_ = true;
    } else if ((errno != EINVAL && errno != ENOSYS && errno != ENOENT) ||
               ::renameat(folder, staged, folder, name) != 0) {
        return fail(errno);
    } else {
        staged_.clear();
    }
    placed_ = true;
    return true;
}

void StagedFile::takeBack() {
    if (!placed_) return;
    const int folder = folder_.descriptor();
    if (swapped_) {
        // Where the names cannot be swapped back, the old file stays under the hidden one rather than go.
        if (::renameat2(folder, staged_.c_str(), folder, name_.c_str(), RENAME_EXCHANGE) != 0) staged_.clear();
        swapped_ = false;
    } else if (isOwn(name_.c_str())) {
        static_cast<void>(::unlinkat(folder, name_.c_str(), 0));
    }
    placed_ = false;
}

}  // namespace Orvo::os
