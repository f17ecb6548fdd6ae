#pragma once

#include <orvo/FileSpecifier.h>

#include <cstdint>

namespace Orvo {

/// Names a volume of a paging system, or a page of a volume.
using PagingHandle = std::int64_t;

/// Where tiles live: pages of one size, gathered in volumes.
class PagingSystemInterface {
public:
    static constexpr PagingHandle noHandle = -1;

    virtual ~PagingSystemInterface() = default;

    virtual bool isWritable(const PagingHandle& volume) = 0;
    virtual PagingHandle invalidHandle() { return noHandle; }
    virtual bool isInvalidHandle(const PagingHandle& handle) { return handle == noHandle; }
    /// A grid of pages, or the invalid handle when there is no room for it.
    virtual PagingHandle createVolume(int rows, int columns, int pageBytes) = 0;
    /// Takes the page at a position into use. Allocates nothing.
    virtual PagingHandle getPage(const PagingHandle& volume, int row, int column) = 0;
    /// The volume goes with the last of its pages in use, and its handle may then name another. Never throws.
    virtual void releasePage(const PagingHandle& volume, const PagingHandle& page) = 0;
    virtual void readPage(const PagingHandle& volume, const PagingHandle& page, void* buffer) = 0;
    /// The pages go into `buffer` one after the other.
    virtual void readPages(const PagingHandle& volume, int count, const PagingHandle* pages, void* buffer) = 0;
    virtual void writePage(const PagingHandle& volume, const PagingHandle& page, const void* data) = 0;
    virtual void writePages(const PagingHandle& volume, const PagingHandle* pages, int count, const void* data) = 0;
};

/// A client's source of further temporary files.
class TemporaryFileProvider {
public:
    virtual ~TemporaryFileProvider() = default;
    /// Names a file to create and the size it may reach, or answers false.
    virtual bool provideFile(int bytesNeeded, FileSpecifier& path, int& fileSize) = 0;
};

/// The one paging system that can be written. A transfer that fails throws TemporaryFilePagingSystemException.
class TemporaryFilePagingSystemInterface : public PagingSystemInterface {
public:
    /// Creates one more file, of capacity `size`, and stores how many there then are.
    virtual bool addTemporaryFile(const FileSpecifier& path, std::int64_t size, int& fileCount) = 0;
    /// Sets the capacity of a file.
    virtual bool setTemporaryFileSize(int index, std::int64_t size) = 0;
    /// The provider, which stays the caller's, is asked when no file has room. Answers the one before it.
    virtual TemporaryFileProvider* setTemporaryFileProvider(TemporaryFileProvider* provider) = 0;

    /// The bytes that the live volumes take up.
    virtual std::int64_t bytesInUse() const = 0;
};

/// Creates `firstFile`, which must not exist, or throws TemporaryFilePagingSystemException.
TemporaryFilePagingSystemInterface* createTemporaryFilePagingSystem(const FileSpecifier& firstFile);

}  // namespace Orvo
