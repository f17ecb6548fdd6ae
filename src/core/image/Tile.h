#pragma once

#include <memory>
#include <vector>

#include "core/paging/PagingSystem.h"
#include "core/paging/TileGrid.h"

namespace Orvo {

/// A volume, shared by the tiles that have pages in it. A paging system removes a volume with its last page, and
/// this record goes with its last tile: so whoever can still reach the record may still use the handle.
struct TileVolume {
    TileVolume(PagingSystemInterface& pagingSystem, int pageCount) : pager(pagingSystem), taken(pageCount) {}

    PagingSystemInterface& pager;
    PagingHandle handle = PagingSystemInterface::noHandle;
    std::vector<bool> taken;  ///< by tile index
};

/// The record of one tile. Copies of an image share their records, and a shared tile is replaced rather than written.
class Tile {
public:
    explicit Tile(int index) : index_(index) {}
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;
    ~Tile() {
        if (volume_) volume_->pager.releasePage(volume_->handle, page_);
        forgetPage();
    }

    /// Takes the page at the tile's position. The tile must have none yet.
    void takePage(const std::shared_ptr<TileVolume>& volume, const TilePosition& position) {
        setStorage(volume, volume->pager.getPage(volume->handle, position.row, position.column));
    }

    /// Becomes the holder of a page that is in use. The caller has disposed of the page held before.
    void setStorage(const std::shared_ptr<TileVolume>& volume, PagingHandle page) {
        forgetPage();
        volume_ = volume;
        page_ = page;
        volume_->taken[index_] = true;
    }

    /// Exchanges pages with a tile of the same index.
    void swapStorage(Tile& other) {
        std::swap(volume_, other.volume_);
        std::swap(page_, other.page_);
    }

    TileVolume& volume() const { return *volume_; }
    PagingHandle page() const { return page_; }
    /// An empty tile's page holds nothing yet, and the tile reads as its image's fill value.
    bool isEmpty() const { return empty_; }
    void setEmpty(bool empty) { empty_ = empty; }

private:
    void forgetPage() {
        if (volume_) volume_->taken[index_] = false;
    }

    std::shared_ptr<TileVolume> volume_;
    PagingHandle page_ = PagingSystemInterface::noHandle;
    int index_;
    bool empty_ = true;
};

}  // namespace Orvo
