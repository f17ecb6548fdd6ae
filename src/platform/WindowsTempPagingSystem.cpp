/*
 * Keeps volumes of equally large pages in temporary files, one extent for each volume. A new
 * volume goes into the first file with room, or else into a file that the provider names. Page
 * handles are slot numbers, so reading and writing need no table: lists of pages are cut into runs
 * of neighbouring slots, and each run is one call to the file. A volume lasts until its last page
 * in use is released, which also gives its extent back.
 */
#include <orvo/Exceptions.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/IdPool.h"
#include "core/paging/PagingSystem.h"
#include "platform/TemporaryFile.h"

namespace Orvo {
namespace {

using Failure = TemporaryFilePagingSystemException;

/// A grid of pages in one extent. The handle of a page is its place in the grid, and also its slot.
struct TemporaryFileVolume {
    bool has(PagingHandle page) const { return page >= 0 && page < std::ssize(inUse); }

    // Counts only a change of state, so marking a page twice leaves `pagesInUse` equal to the
    // number of set bits.
    void setInUse(PagingHandle page, bool used) {
        pagesInUse += int{used} - int{inUse[page]};
        inUse[page] = used;
    }

    int columns = 0;
    std::vector<bool> inUse;
    int pagesInUse = 0;
    TemporaryFile* file = nullptr;
    TemporaryFileExtent* extent = nullptr;
};

using TemporaryFileVolumeList = IdPool<TemporaryFileVolume>;

[[noreturn]] void failAsNoPage() {
    fail<Failure>("No such page in temporary file", Failure::Other);
}

/// Calls `transfer(slot, slots, bytesDone)` for each run of consecutive pages, once all of them are known to exist.
void forEachRun(const TemporaryFileVolume& volume, const PagingHandle* first, int count, auto transfer) {
    const std::span pages(first, std::max(count, 0));
    // Checked before the first transfer, so that a bad handle late in the list does not leave the
    // work half done.
    if (!std::ranges::all_of(pages, [&](PagingHandle page) { return volume.has(page); })) failAsNoPage();
    for (int start = 0, end = 1; start < count; start = end++) {
        while (end < count && pages[end] == pages[end - 1] + 1) ++end;
        transfer(static_cast<int>(pages[start]), end - start, volume.extent->bytesOf(start));
    }
}

class WindowsTempPagingSystem final : public TemporaryFilePagingSystemInterface {
public:
    explicit WindowsTempPagingSystem(const FileSpecifier& firstFile) { addFile(firstFile); }

    bool isWritable(const PagingHandle& /*volume*/) override { return true; }

    PagingHandle createVolume(int rows, int columns, int pageBytes) override {
        // Dividing avoids the overflow that the product could have: 65536 rows of 32768 columns
        // are refused, because INT_MAX / 32768 is 65535.
        if (rows <= 0 || columns <= 0 || pageBytes <= 0 || rows > INT_MAX / columns) return noHandle;
        const int pageCount = rows * columns;
        TemporaryFileVolume volume{.columns = columns, .inUse = std::vector<bool>(pageCount)};
        TemporaryFileExtent* extent = nullptr;
        TemporaryFile* file = allocate(pageCount, pageBytes, extent);
        if (!file) return noHandle;
        volume.file = file;
        volume.extent = extent;
        // Until the volume is in the pool nothing else knows the extent, so a failure here must
        // give it back or its bytes would stay in use for good.
        try {
            return volumes_.add(std::move(volume));
        } catch (...) {
            file->release(extent);
            throw;
        }
    }

    PagingHandle getPage(const PagingHandle& volume, int row, int column) override {
        TemporaryFileVolume& grid = liveVolume(volume);
        const PagingHandle page = PagingHandle{row} * grid.columns + column;
        // The column needs its own check, since a wrong one can still give a valid page: with 10
        // columns, row 2 and column 12 make page 32, which is row 3, column 2. A negative row
        // makes a negative page, which `has` refuses.
        if (column < 0 || column >= grid.columns || !grid.has(page)) failAsNoPage();
        // Getting the same page again answers the same handle and counts once, so a single release
        // frees it.
        grid.setInUse(page, true);
        return page;
    }

    void releasePage(const PagingHandle& volume, const PagingHandle& page) override {
        TemporaryFileVolume* grid = findVolume(volume);
        // Unknown volumes and pages are passed over here, where getPage throws.
        if (!grid || !grid->has(page)) return;
        grid->setInUse(page, false);
        if (grid->pagesInUse > 0) return;
        // The file goes first, because `grid` lies in the pool and is gone after the removal.
        grid->file->release(grid->extent);
        volumes_.remove(static_cast<int>(volume));
    }

    void readPage(const PagingHandle& volume, const PagingHandle& page, void* buffer) override {
        readPages(volume, 1, &page, buffer);
    }

    void readPages(const PagingHandle& volume, int count, const PagingHandle* pages, void* buffer) override {
        const TemporaryFileVolume& grid = liveVolume(volume);
        forEachRun(grid, pages, count, [&](int slot, int slots, std::int64_t done) {
            grid.file->readSlots(grid.extent, slot, slots, static_cast<std::uint8_t*>(buffer) + done);
        });
    }

    void writePage(const PagingHandle& volume, const PagingHandle& page, const void* data) override {
        writePages(volume, &page, 1, data);
    }

    void writePages(const PagingHandle& volume, const PagingHandle* pages, int count, const void* data) override {
        const TemporaryFileVolume& grid = liveVolume(volume);
        forEachRun(grid, pages, count, [&](int slot, int slots, std::int64_t done) {
            grid.file->writeSlots(grid.extent, slot, slots, static_cast<const std::uint8_t*>(data) + done);
        });
    }

    bool addTemporaryFile(const FileSpecifier& path, std::int64_t size, int& fileCount) override {
        try {
            addFile(path).setSize(size);
        } catch (ORVOException* failure) {
            // The exception came as a pointer, and whoever catches it owns it. `fileCount` keeps
            // its old value in this case.
            delete failure;
            return false;
        }
        fileCount = static_cast<int>(files_.size());
        return true;
    }

    bool setTemporaryFileSize(int index, std::int64_t size) override {
        // Files are numbered from 0 in the order they were added, and the one given to the
        // constructor is number 0.
        return index >= 0 && index < std::ssize(files_) && files_[index]->setSize(size);
    }

    // Answers the provider that was set before, so that a caller can put it back. Null means that
    // no further files are asked for.
    TemporaryFileProvider* setTemporaryFileProvider(TemporaryFileProvider* provider) override {
        return std::exchange(provider_, provider);
    }

    std::int64_t bytesInUse() const override {
        std::int64_t total = 0;
        for (const auto& file : files_) total += file->bytesInUse();
        return total;
    }

private:
    TemporaryFile& addFile(const FileSpecifier& path) {
        return *files_.emplace_back(std::make_unique<TemporaryFile>(path));
    }

    /// Answers the file that granted the extent, or null.
    TemporaryFile* allocate(int pageCount, int pageBytes, TemporaryFileExtent*& extent) {
        for (const auto& file : files_) {
            if (file->allocate(pageCount, pageBytes, extent)) return file.get();
        }
        // A file never fills to its last byte, so the provider is asked for a little more than the volume takes.
        constexpr std::int64_t sparePages = 2;
        // A volume of 100 pages of 4096 bytes asks for 417792 bytes. With exactly 409600 the file
        // would refuse it, as TemporaryFile::allocate wants some room left over.
        const std::int64_t bytesNeeded = (pageCount + sparePages) * pageBytes;
        FileSpecifier path;
        int fileSize = 0;
        if (!provider_ || bytesNeeded > INT_MAX ||
            !provider_->provideFile(static_cast<int>(bytesNeeded), path, fileSize))
            return nullptr;
        // The file stays in the list even if it proves too small, and later volumes may use it.
        TemporaryFile& file = addFile(path);
        file.setSize(fileSize);
        return file.allocate(pageCount, pageBytes, extent) ? &file : nullptr;
    }

    TemporaryFileVolume* findVolume(PagingHandle volume) {
        // A handle beyond the range of int is refused rather than cut short, which could turn it
        // into the id of a live volume.
        return std::in_range<int>(volume) ? volumes_.find(static_cast<int>(volume)) : nullptr;
    }

    TemporaryFileVolume& liveVolume(PagingHandle volume) {
        TemporaryFileVolume* found = findVolume(volume);
        if (!found) fail<Failure>("Invalid Page Volume", Failure::Other);
        return *found;
    }

    // Held by pointer, so that the addresses kept in the volumes survive when the list grows.
    std::vector<std::unique_ptr<TemporaryFile>> files_;
    TemporaryFileProvider* provider_ = nullptr;
    TemporaryFileVolumeList volumes_{0};
};

}  // namespace

TemporaryFilePagingSystemInterface* createTemporaryFilePagingSystem(const FileSpecifier& firstFile) {
    return new WindowsTempPagingSystem(firstFile);
}

}  // namespace Orvo
