#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

namespace Orvo::os {

/// An open file that closes itself. Nothing here throws: an operation answers false and error() says why.
class File {
public:
    File() = default;
    File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)), error_(other.error_) {}
    File& operator=(File&& other) noexcept;
    ~File() { static_cast<void>(close()); }

    /// Opens a regular file. Pipes and devices, which could block for ever, are refused.
    static File openForReading(const char* path);
    /// Opens a folder to name the files in it, and where it may be read, to ask its flags; an empty path is the
    /// working folder.
    static File openFolder(const char* path);
    /// Creates a file for reading and writing in an open folder, with at most the permissions of `mode`, unless
    /// anything has that name, be it a dangling link.
    static File createNew(const File& folder, const char* name, unsigned mode);
    /// The same, at a path and for the user alone.
    static File createPrivate(const char* path);
    /// The same, and drops the name at once, so that only a crash in between can leave the file behind.
    static File createUnlinked(const char* path);
    /// Creates a file for the user alone in `folder` that never has a name, so that not even a crash leaves it
    /// behind. Fails where the file system cannot make one.
    static File createNameless(const char* folder);
    static File createNameless(const File& folder);
    /// Opens an existing file for writing, without truncating it, as a write in place opens it: through the name as
    /// given, and as if to create it, so that the kernel applies every guard of a link, a file and its folder.
    static File openToReplace(const char* path);

    explicit operator bool() const { return descriptor_ >= 0; }
    /// The reason of the latest failure.
    std::error_code error() const { return {error_, std::generic_category()}; }
    int descriptor() const { return descriptor_; }

    /// Reads `count` bytes, or as many as the file has left. Answers their number, or -1.
    [[nodiscard]] std::int64_t readSome(std::int64_t offset, void* buffer, std::size_t count);
    /// Reads exactly `count` bytes.
    [[nodiscard]] bool read(std::int64_t offset, void* buffer, std::size_t count);
    /// Writes all `count` bytes.
    [[nodiscard]] bool write(std::int64_t offset, const void* data, std::size_t count);
    /// The length in bytes, or -1.
    [[nodiscard]] std::int64_t size();
    [[nodiscard]] bool resize(std::int64_t size);
    /// The most bytes that a file may have on this file system.
    std::int64_t sizeCap() const;
    /// Answers what close() would, for a writer that goes on: some file systems report a failed write only then.
    [[nodiscard]] bool confirmWrites();
    /// Waits until what was written is on the disk.
    [[nodiscard]] bool sync();
    /// Closes now, for a writer that must know whether its data arrived.
    [[nodiscard]] bool close();

private:
    static File open(const char* path, int flags, unsigned mode, int folder = -1);
    /// Keeps errno when `succeeded` is false.
    bool check(bool succeeded);

    int descriptor_ = -1;
    int error_ = 0;
};

/// Removes a name, and answers whether it is gone.
bool removeFile(const char* path);

}  // namespace Orvo::os
