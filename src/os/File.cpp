/*
 * Wraps a Linux file descriptor in a movable owner with positioned reads and writes. The ways of
 * opening a file differ in their flags and share one private function, which retries after signals
 * and records the error. Later operations pass their outcome through check(), which copies errno
 * before another call can change it. Transfers carry their own offset, so no file position is
 * shared between them.
 */
#include "os/File.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace Orvo::os {
namespace {

constexpr unsigned forEveryone = 0666;
constexpr unsigned forTheUser = 0600;
// O_EXCL makes the call fail if the name exists, even as a link.
constexpr int exclusively = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;

/// Repeats a positioned read or write until all is moved or it moves nothing. Answers the bytes moved, or -1.
template <class Transfer, class Byte>
std::int64_t transferAll(Transfer transfer, int descriptor, std::int64_t offset, Byte* bytes, std::size_t count) {
    // A partial transfer continues where it stopped, and an interrupted one is repeated. Asked for
    // 100 bytes with 40 left in the file, pread moves 40 and then 0, and the answer is 40.
    std::size_t done = 0;
    while (done < count) {
        const ssize_t moved = transfer(descriptor, bytes + done, count - done, offset + static_cast<off_t>(done));
        if (moved == 0) break;
        if (moved < 0 && errno != EINTR) return -1;
        if (moved > 0) done += moved;
    }
    return static_cast<std::int64_t>(done);
}

}  // namespace

File& File::operator=(File&& other) noexcept {
    // The former descriptor passes to `other`, whose destructor closes it.
    std::swap(descriptor_, other.descriptor_);
    std::swap(error_, other.error_);
    return *this;
}

File File::open(const char* path, int flags, unsigned mode, int folder) {
    File file;
    do {
        // A null path becomes an empty one, which openat refuses with an error. O_CLOEXEC keeps
        // the descriptor from programs that the process starts.
        file.descriptor_ =
            ::openat(folder < 0 ? AT_FDCWD : folder, path ? path : "", flags | O_CLOEXEC | O_NOCTTY, mode);
    } while (!file && errno == EINTR);
    file.check(bool(file));
    return file;
}

File File::openForReading(const char* path) {
    // O_NONBLOCK keeps the opening of a pipe without a writer from waiting. The type is then asked
    // of the open descriptor, not of the path, which could name another file by then.
    File file = open(path, O_RDONLY | O_NONBLOCK, 0);
    struct stat status {};
    if (file && (::fstat(file.descriptor_, &status) != 0 || !S_ISREG(status.st_mode))) {
        file = File();
        file.error_ = EINVAL;
    }
    return file;
}

File File::openFolder(const char* path) {
    const char* folder = path && *path ? path : ".";
    // Open for reading where it may be, so that the folder's own flags can be asked.
    File opened = open(folder, O_RDONLY | O_DIRECTORY | O_NONBLOCK, 0);
    // O_PATH needs no permission to read the folder, and its descriptor still serves as a base for
    // openat.
    return opened ? std::move(opened) : open(folder, O_PATH | O_DIRECTORY, 0);
}

File File::createNew(const File& folder, const char* name, unsigned mode) {
    // The mask drops execute and special bits: a mode of 0755 becomes 0644, before the umask
    // applies.
    return open(name, exclusively, mode & forEveryone, folder.descriptor_);
}

File File::createPrivate(const char* path) {
    return open(path, exclusively, forTheUser);
}

File File::createUnlinked(const char* path) {
    File file = createPrivate(path);
    if (file) removeFile(path);
    return file;
}

File File::createNameless(const char* folder) {
    // Without O_EXCL, the file could still be given a name later.
    return open(folder, O_TMPFILE | O_RDWR | O_EXCL, forTheUser);
}

File File::createNameless(const File& folder) {
    return open(".", O_TMPFILE | O_RDWR | O_EXCL, forTheUser, folder.descriptor_);
}

File File::openToReplace(const char* path) {
    // Made anew, as only a race can have it, the file would have no permissions at all.
    return open(path, O_WRONLY | O_CREAT | O_NONBLOCK, 0);
}

bool File::check(bool succeeded) {
    if (!succeeded) error_ = errno;
    return succeeded;
}

std::int64_t File::readSome(std::int64_t offset, void* buffer, std::size_t count) {
    // A transfer that ends early without a system error leaves errno alone, so EIO is set
    // beforehand to give check() a reason to keep.
    errno = EIO;
    const std::int64_t done = transferAll(::pread, descriptor_, offset, static_cast<char*>(buffer), count);
    check(done >= 0);
    return done;
}

bool File::read(std::int64_t offset, void* buffer, std::size_t count) {
    return check(readSome(offset, buffer, count) == static_cast<std::int64_t>(count));
}

bool File::write(std::int64_t offset, const void* data, std::size_t count) {
    errno = EIO;
    return check(transferAll(::pwrite, descriptor_, offset, static_cast<const char*>(data), count) ==
                 static_cast<std::int64_t>(count));
}

std::int64_t File::size() {
    struct stat status {};
    return check(::fstat(descriptor_, &status) == 0) ? status.st_size : -1;
}

bool File::resize(std::int64_t size) {
    return check(::ftruncate(descriptor_, size) == 0);
}

std::int64_t File::sizeCap() const {
    // This is 4294967294 bytes, two short of 4 GiB. If the file system cannot be asked, no cap is
    // assumed.
    constexpr std::int64_t fatCap = 0xFFFFFFFE;
    struct statfs system {};
    const bool onFat = ::fstatfs(descriptor_, &system) == 0 && system.f_type == MSDOS_SUPER_MAGIC;
    return onFat ? fatCap : std::numeric_limits<std::int64_t>::max();
}

bool File::confirmWrites() {
    // Closing a duplicate makes the file system report pending write errors, while the original
    // descriptor stays open.
    const int copy = ::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
    return check(copy >= 0 && ::close(copy) == 0);
}

bool File::sync() {
    return check(::fsync(descriptor_) == 0);
}

bool File::close() {
    // The descriptor is given up before the call, so even a failed close is not repeated by the
    // destructor. Closing a file that is not open succeeds.
    return !*this || check(::close(std::exchange(descriptor_, -1)) == 0);
}

bool removeFile(const char* path) {
    return path && ::unlink(path) == 0;
}

}  // namespace Orvo::os
