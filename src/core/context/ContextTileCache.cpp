/*
 * Keeps copies of a tiled image's tiles in a ring and points a window at the one used last, so
 * that neighbouring accesses skip the lookup. A miss, or the first write to a clean copy, goes
 * through turnTo(), which loads the tile and takes a write lease if needed. Changes reach the
 * image on eviction, on flush, or when another writer takes over.
 */
#include "core/context/ContextTileCache.h"

#include <algorithm>

#include "core/Failures.h"
#include "core/image/StaticImage.h"

namespace Orvo {

ContextTileCache::ContextTileCache(ImageImp& image, int capacity) : image_(dynamic_cast<TiledImage*>(&image)) {
    if (image_) {
        capacity_ = std::max(capacity, 1);
        copies_.resize(image_->grid().count());
        image_->addReactor(this);
    } else {
        // One window spans the whole buffer, so accesses inside the image do not reach turnTo(),
        // which needs image_.
        const auto& buffer = dynamic_cast<StaticImage&>(image);
        current_.data = buffer.row(0);
        current_.rowBytes = buffer.rowBytes();
        current_.rows = buffer.size().y;
        current_.writable = true;
    }
}

ContextTileCache::~ContextTileCache() {
    if (!image_) return;
    for (CachedTile& tile : ring_) attempt([&] { writeBack(tile); });
    // Deregistering waits until the writes are done, because tileModified() is what marks their
    // copies clean.
    image_->forgetWriter(this);
    image_->removeReactor(this);
}

void ContextTileCache::turnTo(std::int64_t byte, int y, bool forWriting) {
    const TileGrid& grid = image_->grid();
    // With an edge of 256 and 256 bytes per tile row, byte 600 of row 300 lies in tile row 1,
    // column 2; the window then starts at byte 512, row 256.
    const TilePosition position{y / grid.edge, static_cast<int>(byte / grid.rowBytes)};
    current_ = {};
    // Comes before the lookup, since another cache's write may make the copy here stale.
    if (forWriting) takeOverWriting();

    CachedTile*& tile = copyOf(position);
    if (!tile) {
        tile = &vacateOldest();
        tile->position = position;
    }
    if (!tile->loaded) {
        tile->bytes.resize(grid.tileBytes());
        image_->readTileAt(position, tile->bytes.data());
        tile->loaded = true;
    }
    if (forWriting && !tile->dirty) {
        tile->lease = image_->acquireTileForWrite(position);
        tile->dirty = true;
    }
    current_ = {.data = tile->bytes.data(),
                .firstByte = std::int64_t{position.column} * grid.rowBytes,
                .rowBytes = static_cast<std::uint64_t>(grid.rowBytes),
                .firstRow = position.row * grid.edge,
                .rows = static_cast<unsigned>(grid.edge),
                .writable = tile->dirty,
                .mirror = position == mirrored_ ? mirror_ : nullptr};
}

void ContextTileCache::mirrorWritesInto(std::uint8_t* copy, const TilePosition& position) {
    if (!image_ || (copy == mirror_ && position == mirrored_)) return;
    mirror_ = copy;
    mirrored_ = position;
    // Forces the next access through turnTo(), which puts the new mirror into the window.
    current_ = {};
}

ContextTileCache::CachedTile& ContextTileCache::vacateOldest() {
    // Growing a deque at its end leaves the addresses in copies_ valid.
    if (oldest_ == ring_.size()) ring_.emplace_back();
    CachedTile& tile = ring_[oldest_];
    evict(tile);
    oldest_ = (oldest_ + 1) % capacity_;
    return tile;
}

void ContextTileCache::evict(CachedTile& tile) {
    writeBack(tile);
    // After a flush a slot keeps its old position, which another slot may hold by now; the
    // comparison protects that slot's entry.
    if (CachedTile*& listed = copyOf(tile.position); listed == &tile) listed = nullptr;
    tile.loaded = false;
}

void ContextTileCache::writeBack(CachedTile& tile) {
    // The image answers with tileModified(), which makes the copy clean.
    if (tile.dirty) image_->writeTile(tile.position, tile.bytes.data());
}

void ContextTileCache::writeBack() {
    for (CachedTile& tile : ring_) writeBack(tile);
}

void ContextTileCache::tileModified(int tileRow, int tileColumn) {
    CachedTile* tile = copyOf({tileRow, tileColumn});
    if (!tile) return;
    tile->loaded = false;
    tile->dirty = false;
    tile->lease = {};
    current_ = {};
}

void ContextTileCache::flush() {
    if (!image_) return;
    current_ = {};
    writeBack();
    for (CachedTile& tile : ring_) evict(tile);
    oldest_ = 0;
}

}  // namespace Orvo
