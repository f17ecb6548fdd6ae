#pragma once

#include <list>
#include <memory>
#include <vector>

#include "core/FileReadDescriptor.h"
#include "core/paging/PagingSystem.h"
#include "core/paging/TileGrid.h"

namespace Orvo {

/// One frame of an image file, seen as pages. It has the file open for itself.
struct FileVolume {
    FileVolume(const FileReadDescriptor& source, const TileGrid& tileGrid)
        : descriptor(source.copyAtSameFrame()), grid(tileGrid), inUse(tileGrid.count()) {}

    std::unique_ptr<FileReadDescriptor> descriptor;
    TileGrid grid;
    std::vector<bool> inUse;
    int pagesInUse = 0;
};

/// What the paging systems over image files share. A volume's handle is its address, a page's handle the index of
/// its tile.
template <class Volume>
class FilePagingSystem : public PagingSystemInterface {
public:
    /// Volumes come only from files.
    PagingHandle createVolume(int /*rows*/, int /*columns*/, int /*pageBytes*/) override { return noHandle; }

    PagingHandle getPage(const PagingHandle& volume, int row, int column) override {
        Volume& file = volumeOf(volume);
        const int page = file.grid.indexOf({row, column});
        if (!file.inUse[page]) ++file.pagesInUse;
        file.inUse[page] = true;
        return page;
    }

    void releasePage(const PagingHandle& volume, const PagingHandle& page) override {
        Volume& file = volumeOf(volume);
        if (file.inUse[page]) --file.pagesInUse;
        file.inUse[page] = false;
        if (file.pagesInUse == 0)
            volumes_.remove_if([address = &file](const Volume& other) { return &other == address; });
    }

    void readPage(const PagingHandle& volume, const PagingHandle& page, void* buffer) override {
        readPages(volume, 1, &page, buffer);
    }

    void writePage(const PagingHandle& volume, const PagingHandle& page, const void* data) override {
        writePages(volume, &page, 1, data);
    }

protected:
    template <class... Arguments>
    PagingHandle addVolume(Arguments&&... arguments) {
        return reinterpret_cast<std::intptr_t>(&volumes_.emplace_back(std::forward<Arguments>(arguments)...));
    }

    static Volume& volumeOf(PagingHandle volume) {
        return *reinterpret_cast<Volume*>(static_cast<std::intptr_t>(volume));
    }

private:
    std::list<Volume> volumes_;
};

}  // namespace Orvo
