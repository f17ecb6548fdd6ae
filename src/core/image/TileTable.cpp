/*
 * Keeps the tile records of one image, the locks that guard them and the volumes that hold their
 * pages. Copies of an image share records, so a write first asks copyOnWrite() for a tile that
 * this table alone holds and whose volume is writable. Reads and writes are gathered into runs of
 * pages of one volume, to make few calls to the paging system. readTiles() and writeTiles() take
 * no locks, which is up to their callers through lock(), whereas clear() and detachFromSource()
 * lock one tile at a time.
 */
#include "core/image/TileTable.h"

#include <orvo/Exceptions.h>

#include "core/Ownership.h"
#include "core/Session.h"
#include "core/paging/DelayLoadPageSystem.h"

namespace Orvo {
namespace {

/// Calls `transfer(volume, pages, offset)` for each run of `count` tiles that lie in one volume, `offset` being the
/// number of tiles before the run. `tileAt` answers null for a tile that is to be left out.
template <class TileAt, class Transfer>
void forEachPageRun(int count, TileAt tileAt, Transfer transfer) {
    std::vector<PagingHandle> pages;
    pages.reserve(count);
    const TileVolume* volume = nullptr;
    // The extra round at k == count flushes the last run. For tiles in volumes A, A, none, B,
    // round 2 passes on two pages of A at offset 0, and round 4 one page of B at offset 3. tileAt
    // is asked just once per tile, which matters because readTiles() fills empty tiles from it.
    for (int k = 0; k <= count; ++k) {
        const Tile* tile = k < count ? tileAt(k) : nullptr;
        if (volume && (!tile || &tile->volume() != volume)) {
            transfer(*volume, pages, k - std::ssize(pages));
            pages.clear();
        }
        volume = tile ? &tile->volume() : nullptr;
        if (tile) pages.push_back(tile->page());
    }
}

}  // namespace

LockLease::LockLease(ReadManyWriteOneLock* lock, Use use) : lock_(lock, {use}) {
    constexpr int timeout = ReadManyWriteOneLock::waitForever;
    if (lock) use == Use::Read ? lock->acquireRead(timeout) : lock->acquireWrite(timeout);
}

void TileTable::createRecords(const TileGrid& grid) {
    *this = {};
    grid_ = grid;
    tiles_.reserve(grid.count());
    for (int index = 0; index < grid.count(); ++index) tiles_.push_back(std::make_shared<Tile>(index));
}

void TileTable::createLocks() {
    locks_.resize(grid_.count());
    for (auto& lock : locks_) lock = owned(session().runTime()->createReadManyWriteOneLock());
}

void TileTable::takeAllPages(const std::shared_ptr<TileVolume>& volume) {
    for (int index = 0; index < grid_.count(); ++index) tiles_[index]->takePage(volume, grid_.positionOf(index));
}

void TileTable::createBlank(const TileGrid& grid) {
    createBlankUnlocked(grid);
    createLocks();
}

void TileTable::createBlankUnlocked(const TileGrid& grid) {
    createRecords(grid);
    // The records start out empty, so the pages need no initial pixels.
    takeAllPages(volumeWithRoomAt(0));
}

void TileTable::createOverSource(const TileGrid& grid, PagingSystemInterface& source,
                                 const std::function<PagingHandle()>& createVolume) {
    createRecords(grid);
    createLocks();
    const auto volume = std::make_shared<TileVolume>(source, grid.count());
    // Records and locks exist by now, so a failure to make them leaves no volume behind.
    volume->handle = createVolume();
    takeAllPages(volume);
    // Unlike blank tiles, these have pixels in the source from the start.
    for (const TileRef& tile : tiles_) tile->setEmpty(false);
    source_ = volume;
}

void TileTable::shareFrom(const TileTable& other) {
    *this = {};
    grid_ = other.grid_;
    tiles_ = other.tiles_;
    source_ = other.source_;
    // Only the records are shared. Locks belong to one table, and the list of own volumes stays
    // empty, so pages for this table's later writes come from new volumes.
    createLocks();
}

LockLease TileTable::lock(const TilePosition& position, LockLease::Use use) const {
    return {locks_.empty() ? nullptr : locks_[grid_.indexOf(position)].get(), use};
}

// A volume has a single page for each tile position, so a second tile of the same index needs
// another volume. If tile 5 is shared with a copy and then written, its page in the first volume
// stays taken and the new one comes from a second volume, which can later serve tile 6 as well.
std::shared_ptr<TileVolume> TileTable::volumeWithRoomAt(int index) {
    std::erase_if(ownVolumes_, [](const auto& volume) { return volume.expired(); });
    for (const auto& candidate : ownVolumes_)
        if (auto volume = candidate.lock(); !volume->taken[index]) return volume;

    PagingSystemInterface& pager = *session().temporaryPagingSystem();
    auto volume = std::make_shared<TileVolume>(pager, grid_.count());
    // The list does not keep the volume alive. If creating it fails below, this entry expires and
    // the next call sweeps it out.
    ownVolumes_.push_back(volume);
    volume->handle = pager.createVolume(grid_.down, grid_.across, grid_.tileBytes());
    if (pager.isInvalidHandle(volume->handle))
        fail<ImageConstructionException>("TiledImage::construct", ImageConstructionException::NoVolume);
    return volume;
}

TileTable::TileRef TileTable::createTileOnOwnPage(int index) {
    auto tile = std::make_shared<Tile>(index);
    tile->takePage(volumeWithRoomAt(index), grid_.positionOf(index));
    return tile;
}

TileTable::TileRef TileTable::copyOnWrite(int index) {
    // Held by reference, since a copy would raise the use count and make every tile look shared. A
    // replacement does not receive the old pixels, so the caller must write the whole tile.
    const TileRef& tile = tiles_[index];
    const bool writable = tile.use_count() == 1 && tile->volume().pager.isWritable(tile->volume().handle);
    return writable ? tile : createTileOnOwnPage(index);
}

void TileTable::readTiles(const TilePosition& first, int step, int count, std::uint8_t* data,
                          const std::function<void(std::uint8_t*)>& fillEmpty) const {
    const std::ptrdiff_t tileBytes = grid_.tileBytes();
    const auto storedTile = [&](int k) -> const Tile* {
        // The step is in tile indices, while the data stays packed: from index 7 with a step of 4,
        // tiles 7, 11 and 15 land in slots 0, 1 and 2. A step of the grid's width walks down a
        // column.
        const Tile& tile = *tiles_[grid_.indexOf(first) + k * step];
        if (tile.isEmpty()) fillEmpty(data + k * tileBytes);
        return tile.isEmpty() ? nullptr : &tile;
    };
    forEachPageRun(count, storedTile, [&](const TileVolume& volume, const auto& pages, std::ptrdiff_t offset) {
        volume.pager.readPages(volume.handle, static_cast<int>(pages.size()), pages.data(), data + offset * tileBytes);
    });
}

void TileTable::writeTiles(const TilePosition& first, int count, const std::uint8_t* data) {
    // A replacement enters the table only once it is written, so that a failure leaves the old pixels readable.
    const int firstIndex = grid_.indexOf(first);
    std::vector<TileRef> targets(count);
    for (int k = 0; k < count; ++k) targets[k] = copyOnWrite(firstIndex + k);
    const auto target = [&](int k) { return targets[k].get(); };
    forEachPageRun(count, target, [&](const TileVolume& volume, const auto& pages, std::ptrdiff_t offset) {
        volume.pager.writePages(volume.handle, pages.data(), static_cast<int>(pages.size()),
                                data + offset * grid_.tileBytes());
    });
    // Done after the writes, so that a blank tile whose write fails still reads as the fill value.
    for (const TileRef& tile : targets) tile->setEmpty(false);
    std::ranges::move(targets, tiles_.begin() + firstIndex);
}

void TileTable::clear() {
    for (int index = 0; index < grid_.count(); ++index) {
        const LockLease lease = lockWrite(grid_.positionOf(index));
        TileRef& tile = tiles_[index];
        // Marking a shared record empty would blank the copies too. One that is empty already can
        // stay shared, and a tile held here alone keeps its page, even a read-only one, until the
        // next write.
        if (tile.use_count() > 1 && !tile->isEmpty()) tile = createTileOnOwnPage(index);
        tile->setEmpty(true);
    }
}

void TileTable::detachFromSource() {
    // The tiles own the source volume between them. This reference keeps it usable until the last
    // of them has left, after which it expires and a further call returns at once.
    const std::shared_ptr<TileVolume> source = source_.lock();
    if (!source) return;
    DataBuffer pixels(grid_.tileBytes());

    // A volume that caches has a temporary page set aside for every tile, and the tile can simply keep that.
    auto* delayLoad = dynamic_cast<DelayLoadPageSystem*>(&source->pager);
    std::shared_ptr<TileVolume> cache;
    if (delayLoad && delayLoad->isWritable(source->handle)) {
        cache = std::make_shared<TileVolume>(*session().temporaryPagingSystem(), grid_.count());
        cache->handle = delayLoad->temporaryVolume(source->handle);
    }

    // The records are changed in place, so every table that shares one is detached with it.
    for (int index = 0; index < grid_.count(); ++index) {
        Tile& tile = *tiles_[index];
        // Tiles that were written since have pages elsewhere already.
        if (&tile.volume() != source.get()) continue;
        const LockLease lease = lockWrite(grid_.positionOf(index));
        if (cache) {
            PagingHandle page = PagingSystemInterface::noHandle;
            delayLoad->takeCachedPage(source->handle, tile.page(), pixels.data(), page);
            // setStorage() does not release the old page, which takeCachedPage() had to be given
            // first.
            tile.setStorage(cache, page);
            continue;
        }
        const TileRef moved = createTileOnOwnPage(index);
        if (!tile.isEmpty()) {
            source->pager.readPage(source->handle, tile.page(), pixels.data());
            moved->volume().pager.writePage(moved->volume().handle, moved->page(), pixels.data());
        }
        // After the swap the temporary record holds the source page and releases it at the end of
        // the round, still under the lock. The empty flag is not swapped, so a blank tile stays
        // blank without its page being read.
        tile.swapStorage(*moved);
    }
}

}  // namespace Orvo
