#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace Orvo::test {

/// Counts the library's reads and writes while it lives, and makes some of them fail. A write that fails first
/// scribbles over half of its bytes.
struct Disk {
    /// Transfers `first` to `first + count - 1` fail, counted from 0.
    explicit Disk(int first = 0, int count = 0);
    Disk(const Disk&) = delete;
    ~Disk();

    bool hasFailed() const { return failures > 0 && transfers > firstFailure; }

    int firstFailure;
    int failures;
    int transfers = 0;
    std::int64_t bytes = 0;
};

/// The status of an open file that was made at `path` and has lost its name.
struct stat statusOfUnlinked(const std::string& path);

}  // namespace Orvo::test
