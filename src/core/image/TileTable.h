#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/RunTime.h"
#include "core/image/Tile.h"

namespace Orvo {

/// Holds a lock for reading or for writing while it lives. Without a lock it does nothing.
class LockLease {
public:
    enum class Use { Read, Write };

    LockLease() = default;
    /// Waits for the lock.
    LockLease(ReadManyWriteOneLock* lock, Use use);
    LockLease(ReadManyWriteOneLock* lock, Use use, std::adopt_lock_t /*alreadyHeld*/) : lock_(lock, {use}) {}

private:
    struct Release {
        void operator()(ReadManyWriteOneLock* lock) const {
            use == Use::Read ? lock->releaseRead() : lock->releaseWrite();
        }
        Use use;
    };

    std::unique_ptr<ReadManyWriteOneLock, Release> lock_{nullptr, {Use::Read}};
};

/// The tiles of one image. Whatever is written ends up in the temporary file: a tile that another table shares, or
/// whose page cannot be written, is replaced by one with a page of its own.
class TileTable {
public:
    /// Empty tiles in a new temporary volume. Throws ImageConstructionException when there is no room for it.
    void createBlank(const TileGrid& grid);
    void createBlankUnlocked(const TileGrid& grid);
    /// Tiles over a volume of `source`, which `createVolume` is asked for once nothing else can fail.
    void createOverSource(const TileGrid& grid, PagingSystemInterface& source,
                          const std::function<PagingHandle()>& createVolume);
    void shareFrom(const TileTable& other);

    const TileGrid& grid() const { return grid_; }
    const Tile& tileAt(const TilePosition& position) const { return *tiles_[grid_.indexOf(position)]; }
    /// The volume over the image's file, or null when no tile is left there.
    std::shared_ptr<TileVolume> source() const { return source_.lock(); }

    /// A lock belongs to a position rather than to a record, so it outlasts a copy-on-write.
    LockLease lockRead(const TilePosition& position) const { return lock(position, LockLease::Use::Read); }
    LockLease lockWrite(const TilePosition& position) const { return lock(position, LockLease::Use::Write); }

    /// Reads `count` tiles, each `step` indices after the one before, and answers for each that is empty with
    /// `fillEmpty`. Pages of one volume are asked for together.
    void readTiles(const TilePosition& first, int step, int count, std::uint8_t* data,
                   const std::function<void(std::uint8_t*)>& fillEmpty) const;
    /// Writes tiles that lie side by side. The caller holds their locks.
    void writeTiles(const TilePosition& first, int count, const std::uint8_t* data);
    /// Makes every tile empty.
    void clear();
    /// Moves the tiles that are still in the source onto temporary pages.
    void detachFromSource();

private:
    using TileRef = std::shared_ptr<Tile>;

    LockLease lock(const TilePosition& position, LockLease::Use use) const;
    void createRecords(const TileGrid& grid);
    void createLocks();
    void takeAllPages(const std::shared_ptr<TileVolume>& volume);
    /// A volume of this table in which the page at `index` is free. Nothing may fail before that page is taken.
    std::shared_ptr<TileVolume> volumeWithRoomAt(int index);
    TileRef createTileOnOwnPage(int index);
    /// The tile at `index` if it may be written, else one that is to take its place.
    TileRef copyOnWrite(int index);

    TileGrid grid_;
    std::vector<TileRef> tiles_;
    std::vector<std::unique_ptr<ReadManyWriteOneLock>> locks_;
    std::vector<std::weak_ptr<TileVolume>> ownVolumes_;
    std::weak_ptr<TileVolume> source_;
};

}  // namespace Orvo
