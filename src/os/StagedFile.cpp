#include "os/StagedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "os/FileCopy.h"
#include "os/Paths.h"

namespace Orvo::os {
namespace {

/// The most of the target's name that a hidden name repeats, so that it stays within NAME_MAX.
constexpr std::size_t keptNameBytes = 200;

/// The hidden name of a file that stands in for `name`.
std::string hiddenNameFor(const std::string& name) {
    return uniqueHiddenName(std::string_view(name).substr(0, keptNameBytes));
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

/// Whether a call failed only because the file system does not have what it asks.
bool unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EISDIR;
}

}  // namespace

StagedFile::StagedFile(const char* target, Existing existing) : existing_(existing) {
    const std::string path = target ? target : "";
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0) {
        if (existing == Existing::Keep) {
            fail(EEXIST);
            return;
        }
        replaces_ = true;
    } else if (errno != ENOENT) {
        fail(errno);
        return;
    }
    // The hidden names are made in the open folder, so that they need not fit into a path as long as the target's.
    const PathPieces pieces = splitPath(path);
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
    struct stat old {};
    if (replaces_ && !openTarget(path, named, old)) return;
    // A folder that keeps every name could not lose a hidden one again, a link's file lies elsewhere, and a file of
    // several names would lose the others.
    inPlace_ = keepsEveryName(folder_) || (replaces_ && (S_ISLNK(named.st_mode) || old.st_nlink > 1));
    if (!inPlace_ && stageBeside(old)) return;
    if (error_ != 0) return;
    inPlace_ = true;
    if (!file_) file_ = createScratch(folder_);
    if (!file_) fail(file_.error().value());
}

bool StagedFile::openTarget(const std::string& target, const struct stat& named, struct stat& opened) {
    // Pipes and devices are not opened, since that alone can block or act on a device.
    struct stat status = named;
    if (S_ISLNK(named.st_mode) && ::stat(target.c_str(), &status) != 0) return fail(errno);
    if (!S_ISREG(status.st_mode)) return fail(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    // As an in-place write opens it: through the name as given, and with O_CREAT, which lets the kernel apply the
    // guards of a shared folder. Nothing is truncated.
    target_ = File::openToReplace(target.c_str());
    if (!target_) return fail(target_.error().value());
    if (::fstat(target_.descriptor(), &opened) != 0) return fail(errno);
    if (opened.st_dev == status.st_dev && opened.st_ino == status.st_ino) return true;
    // The name changed hands since it was looked at; where the open made a file of its own under it, that goes again.
    if (!S_ISLNK(named.st_mode) && opened.st_size == 0 && (opened.st_mode & 07777) == 0 && opened.st_uid == ::geteuid())
        static_cast<void>(::unlink(target.c_str()));
    return fail(EAGAIN);
}

bool StagedFile::stageBeside(const struct stat& old) {
    std::string staged = hiddenNameFor(name_);
    // A file that replaces another is never more open than that one, not even before it gets its permissions.
    constexpr unsigned newFileMode = 0666;
    file_ = File::createNew(folder_, staged.c_str(), replaces_ ? old.st_mode & 0777 : newFileMode);
    if (!file_) {
        // A folder that takes no new file still lets a file in it be written in place.
        if (replaces_) return false;
        return fail(file_.error().value());
    }
    staged_ = std::move(staged);
    struct stat made {};
    if (::fstat(file_.descriptor(), &made) != 0) return fail(errno);
    device_ = made.st_dev;
    inode_ = made.st_ino;
    if (!replaces_ || keepsWhatGuards(old, made)) return true;
    // What the new file could not keep, the old one keeps where it is. The hidden name goes, and the file stays open
    // as the scratch copy.
    removeStaged();
    return false;
}

bool StagedFile::keepsWhatGuards(const struct stat& old, const struct stat& made) {
    const int file = file_.descriptor();
    // A change of owner drops the set-user and set-group bits, and an access list sets the permissions, so the
    // permissions come last.
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(file, old.st_uid, old.st_gid) != 0)
        return false;
    if (!copyAttributes(target_.descriptor(), file) || !copyFlags(target_.descriptor(), file) ||
        ::fchmod(file, old.st_mode & 07777) != 0)
        return false;
    // Only the set-user and set-group bits can be dropped without a word.
    struct stat status {};
    return (old.st_mode & (S_ISUID | S_ISGID)) == 0 || (::fstat(file, &status) == 0 && status.st_mode == old.st_mode);
}

bool StagedFile::canCreate(const char* target) {
    const std::string path = target ? target : "";
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 || errno != ENOENT) return false;
    const PathPieces pieces = splitPath(path);
    const File folder = File::openFolder(pieces.folder.c_str());
    if (pieces.baseName.empty() && pieces.extension.empty()) return false;
    if (!folder || File::createNameless(folder)) return bool(folder);
    if (!unsupported(errno) || keepsEveryName(folder)) return false;
    const std::string hidden = hiddenNameFor(pieces.baseName + pieces.extension);
    if (!File::createNew(folder, hidden.c_str(), 0)) return false;
    static_cast<void>(::unlinkat(folder.descriptor(), hidden.c_str(), 0));
    return true;
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      staged_(std::exchange(other.staged_, {})),
      backup_(std::exchange(other.backup_, {})),
      existing_(other.existing_),
      replaces_(other.replaces_),
      inPlace_(other.inPlace_),
      placed_(other.placed_),
      swapped_(other.swapped_),
      file_(std::move(other.file_)),
      target_(std::move(other.target_)),
      old_(std::move(other.old_)),
      device_(other.device_),
      inode_(other.inode_),
      error_(other.error_) {}

StagedFile::~StagedFile() {
    file_ = File();
    removeStaged();
    if (!backup_.empty()) static_cast<void>(::unlinkat(folder_.descriptor(), backup_.c_str(), 0));
}

void StagedFile::removeStaged() {
    if (!staged_.empty()) static_cast<void>(::unlinkat(folder_.descriptor(), staged_.c_str(), 0));
    staged_.clear();
}

bool StagedFile::fail(int error) {
    error_ = error;
    file_ = File();
    target_ = File();
    removeStaged();
    return false;
}

void StagedFile::noteIdentity() {
    struct stat made {};
    if (::fstat(file_.descriptor(), &made) != 0) return;
    device_ = made.st_dev;
    inode_ = made.st_ino;
}

bool StagedFile::isOwn(const char* name) const {
    struct stat status {};
    return ::fstatat(folder_.descriptor(), name, &status, AT_SYMLINK_NOFOLLOW) == 0 && status.st_dev == device_ &&
           status.st_ino == inode_;
}

bool StagedFile::place() {
    if (!file_ || placed_) return false;
    if (!(replaces_ ? placeOver() : placeNew())) return false;
    placed_ = true;
    return true;
}

bool StagedFile::placeNew() {
    const int folder = folder_.descriptor();
    if (!inPlace_) {
        if (renameKeeping(folder, staged_.c_str(), name_.c_str())) {
            staged_.clear();
            return true;
        }
        // A file that has taken the name since was never asked whether it may be replaced, nor whose it is: it stays.
        return fail(errno);
    }
    constexpr unsigned newFileMode = 0666;
    target_ = File::createNew(folder_, name_.c_str(), newFileMode);
    if (!target_) return fail(target_.error().value());
    // From now on the file written into is the placed one, and the scratch file goes.
    std::swap(file_, target_);
    noteIdentity();
    const int error = copyOver(file_, target_);
    target_ = File();
    if (error == 0) return true;
    if (isOwn(name_.c_str())) static_cast<void>(::unlinkat(folder, name_.c_str(), 0));
    return fail(error);
}

bool StagedFile::placeOver() {
    if (inPlace_) return copyIntoTarget();
    if (!file_.sync()) return fail(file_.error().value());
    const int folder = folder_.descriptor();
    const char* staged = staged_.c_str();
    const char* name = name_.c_str();
    // Swapped, the two names let the old file come back until this object goes. The old file is no longer written,
    // and is closed, so that it is not still open when it loses its last name.
    if (::renameat2(folder, staged, folder, name, RENAME_EXCHANGE) == 0) {
        swapped_ = true;
        target_ = File();
        return true;
    }
    if (errno == ENOENT) {
        // The old file went meanwhile, so nothing is lost if the new one takes the name.
        if (!renameKeeping(folder, staged, name)) return fail(errno);
        staged_.clear();
        return true;
    }
    if (!unsupported(errno)) return fail(errno);
    // Without a swap, the old file keeps a second name until the new one is whole.
    std::string backup = hiddenNameFor(name_);
    if (::linkat(folder, name, folder, backup.c_str(), 0) == 0) {
        if (::renameat(folder, staged, folder, name) != 0) {
            const int error = errno;
            static_cast<void>(::unlinkat(folder, backup.c_str(), 0));
            return fail(error);
        }
        staged_.clear();
        backup_ = std::move(backup);
        target_ = File();
        return true;
    }
    // Where no second name can be had, the finished file is copied into the old one.
    inPlace_ = true;
    return copyIntoTarget();
}

bool StagedFile::copyIntoTarget() {
    old_ = copyOf(target_, folder_);
    int error = copyOver(target_, file_);
    if (error == 0 && !target_.sync()) error = target_.error().value();
    if (error == 0) return true;
    if (old_) static_cast<void>(copyOver(target_, old_));
    old_ = File();
    return fail(error);
}

void StagedFile::takeBack() {
    if (!placed_) return;
    placed_ = false;
    const int folder = folder_.descriptor();
    if (swapped_) {
        // Where the names cannot be swapped back, the old file stays under the hidden one rather than go.
        if (::renameat2(folder, staged_.c_str(), folder, name_.c_str(), RENAME_EXCHANGE) != 0) staged_.clear();
        swapped_ = false;
    } else if (!backup_.empty()) {
        // As above, the old file stays under its second name where it cannot have its own.
        static_cast<void>(::renameat(folder, backup_.c_str(), folder, name_.c_str()));
        backup_.clear();
    } else if (replaces_) {
        if (old_) static_cast<void>(copyOver(target_, old_));
    } else if (isOwn(name_.c_str())) {
        static_cast<void>(::unlinkat(folder, name_.c_str(), 0));
    }
}

}  // namespace Orvo::os
