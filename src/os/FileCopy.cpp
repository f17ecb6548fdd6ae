#include "os/FileCopy.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "os/Paths.h"

namespace Orvo::os {
namespace {

/// The flags that a file's owner can set, and that a new file does not get of itself.
constexpr int userFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL |
                          FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_NOCOW_FL | FS_NOCOMP_FL;

/// How many bytes a copy moves at once.
constexpr std::size_t copyChunk = std::size_t{1} << 20;

bool unsupported(int error) {
    return error == EOPNOTSUPP || error == ENOTTY || error == EINVAL || error == ENOSYS;
}

/// Asks `call` for bytes into a buffer that it says how large to make, as the extended-attribute calls do.
template <class Call>
bool fetch(std::vector<char>& bytes, Call&& call) {
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) return false;
        bytes.resize(size);
        if (size == 0) return true;
        const ssize_t got = call(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(got);
            return true;
        }
        if (errno != ERANGE) return false;
    }
}

/// The names of the file's extended attributes; none where its file system has no such thing.
bool namesOf(int file, std::vector<std::string>& names) {
    std::vector<char> list;
    if (!fetch(list, [&](char* data, std::size_t size) { return ::flistxattr(file, data, size); }))
        return unsupported(errno);
    for (auto name = list.begin(); name != list.end();) {
        const auto end = std::find(name, list.end(), '\0');
        names.emplace_back(name, end);
        name = end == list.end() ? end : end + 1;
    }
    return true;
}

/// Writes the bytes of `from` from `begin` to `end` at the same places in `to`.
bool copyRange(File& to, File& from, std::int64_t begin, std::int64_t end) {
    std::vector<char> buffer(std::min<std::int64_t>(copyChunk, std::max<std::int64_t>(end - begin, 0)));
    for (std::int64_t at = begin; at < end;) {
        const std::size_t count = std::min<std::int64_t>(buffer.size(), end - at);
        if (!from.read(at, buffer.data(), count)) {
            errno = from.error().value();
            return false;
        }
        if (!to.write(at, buffer.data(), count)) {
            errno = to.error().value();
            return false;
        }
        at += static_cast<std::int64_t>(count);
    }
    return true;
}

}  // namespace

bool copyAttributes(int from, int to) {
    std::vector<std::string> kept;
    std::vector<std::string> given;
    if (!namesOf(from, kept) || !namesOf(to, given)) return false;
    std::vector<char> value;
    for (const std::string& name : kept) {
        if (!fetch(value, [&](char* data, std::size_t size) { return ::fgetxattr(from, name.c_str(), data, size); }) ||
            ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    for (const std::string& name : given) {
        if (std::ranges::find(kept, name) == kept.end() && ::fremovexattr(to, name.c_str()) != 0) return false;
    }
    return true;
}

bool copyFlags(int from, int to) {
    int old = 0;
    int made = 0;
    if (::ioctl(from, FS_IOC_GETFLAGS, &old) != 0) return unsupported(errno);
    if (::ioctl(to, FS_IOC_GETFLAGS, &made) != 0) return (old & userFlags) == 0;
    if ((old & userFlags) == (made & userFlags)) return true;
    made = (made & ~userFlags) | (old & userFlags);
    return ::ioctl(to, FS_IOC_SETFLAGS, &made) == 0;
}

bool keepsEveryName(const File& folder) {
    int flags = 0;
    if (::ioctl(folder.descriptor(), FS_IOC_GETFLAGS, &flags) == 0) return (flags & FS_APPEND_FL) != 0;
    // A folder that could only be opened to name its files.
    const int listing = ::openat(folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (listing < 0) return false;
    const bool appendOnly = ::ioctl(listing, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
    ::close(listing);
    return appendOnly;
}

File createScratch(const File& folder) {
    File scratch = File::createNameless(folder);
    if (!scratch) scratch = File::createNameless(temporaryFolder().c_str());
    if (!scratch) scratch = File::createUnlinked(uniqueTemporaryPath("IMG").c_str());
    return scratch;
}

int copyOver(File& to, File& from) {
    const std::int64_t size = from.size();
    const std::int64_t old = to.size();
    if (size < 0) return from.error().value();
    if (old < 0) return to.error().value();
    // Past the old end, the room is reserved, or where the file system cannot reserve it, written first and cut
    // off again when it does not fit. The bytes before the end then only need the room that they have.
    std::int64_t written = size;
    if (size > old && ::fallocate(to.descriptor(), FALLOC_FL_KEEP_SIZE, old, size - old) != 0) {
        if (!unsupported(errno)) return errno;
        if (!copyRange(to, from, old, size)) {
            const int error = errno;
            static_cast<void>(to.resize(old));
            return error;
        }
        written = old;
    }
    if (!copyRange(to, from, 0, written)) return errno;
    if (size < old && !to.resize(size)) return to.error().value();
    return 0;
}

File copyOf(const File& file, const File& folder) {
    std::array<char, 32> alias{};
    std::snprintf(alias.data(), alias.size(), "/proc/self/fd/%d", file.descriptor());
    File readable = File::openForReading(alias.data());
    File copy = readable ? createScratch(folder) : File();
    if (copy && copyOver(copy, readable) != 0) copy = File();
    return copy;
}

}  // namespace Orvo::os
