/*
 * Stands between the library and the system's pread and pwrite, so that a test can count transfers
 * and make some fail. Both wrappers ask failsNext, which updates the living Disk, and go on to the
 * real call unless it says to fail. The state is one global pointer, so one Disk may live at a
 * time.
 */
#include "Disk.h"

#include <cerrno>

#include "support/Support.h"

namespace Orvo::test {
namespace {

Disk* current = nullptr;

bool failsNext(std::size_t bytes) {
    if (!current) return false;
    current->bytes += bytes;
    // With firstFailure 2 and failures 3, transfers 2, 3 and 4 fail and transfer 5 works again.
    const int sinceFirst = current->transfers++ - current->firstFailure;
    return sinceFirst >= 0 && sinceFirst < current->failures;
}

ssize_t failure() {
    errno = EIO;
    return -1;
}

}  // namespace

Disk::Disk(int first, int count) : firstFailure(first), failures(count) {
    current = this;
}

Disk::~Disk() {
    current = nullptr;
}

struct stat statusOfUnlinked(const std::string& path) {
    // Linux shows an unlinked open file this way. Its path no longer exists, so it can only be
    // resolved weakly.
    const std::string name = std::filesystem::weakly_canonical(path).string() + " (deleted)";
    for (const auto& link : std::filesystem::directory_iterator("/proc/self/fd")) {
        struct stat status {};
        if (read_symlink(link) == name && stat(link.path().c_str(), &status) == 0) return status;
    }
    throw std::runtime_error(path + " is not open");
}

// The linker sends the library's calls here, and gives the system's own functions these names.
extern "C" {

ssize_t __real_pread(int descriptor, void* buffer, std::size_t count, off_t offset);
ssize_t __real_pwrite(int descriptor, const void* data, std::size_t count, off_t offset);

ssize_t __wrap_pread(int descriptor, void* buffer, std::size_t count, off_t offset) {
    return failsNext(count) ? failure() : __real_pread(descriptor, buffer, count, offset);
}

ssize_t __wrap_pwrite(int descriptor, const void* data, std::size_t count, off_t offset) {
    if (!failsNext(count)) return __real_pwrite(descriptor, data, count, offset);
    // The damage is done first, because the real call may change errno, which failure() has to set
    // last.
    __real_pwrite(descriptor, Bytes(count, 0xEE).data(), count / 2, offset);
    return failure();
}
}

}  // namespace Orvo::test
