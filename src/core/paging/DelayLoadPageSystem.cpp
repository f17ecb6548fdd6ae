/*
 * Serves the tiles of an image file by decoding its rows on demand, and can keep the result in a
 * temporary volume with the same grid. A caller takes a page with getPage, which also takes its
 * temporary page, before reading or writing it. readPages splits a request into runs that are
 * either fetched from the temporary volume or decoded and then stored there through writePages.
 * The entries record each tile's temporary page and whether it is filled.
 */
#include "core/paging/DelayLoadPageSystem.h"

#include <orvo/Exceptions.h>

#include <algorithm>

#include "core/Kernels.h"

namespace Orvo {
namespace {

/// How many of `pages` can be fetched in one go: cached ones in any order, or uncached ones that lie side by side.
int runLength(const DelayLoadVolume& file, std::span<const PagingHandle> pages) {
    // An uncached run also stops at the end of a tile row, because decode covers just one. In a
    // grid 6 tiles across, uncached pages 4, 5, 6 give a run of 2, as 6 starts the next row.
    const auto endsRun = [&](PagingHandle page, PagingHandle next) {
        if (file.isCached(page)) return !file.isCached(next);
        return file.isCached(next) || next != page + 1 || next % file.grid.across == 0;
    };
    const auto last = std::ranges::adjacent_find(pages, endsRun);
    return static_cast<int>(last == pages.end() ? pages.size() : last - pages.begin() + 1);
}

}  // namespace

DelayLoadVolume::DelayLoadVolume(const FileReadDescriptor& source, const TileGrid& tileGrid,
                                 PagingSystemInterface* cache)
    : FileVolume(source, tileGrid), entries(cache ? grid.count() : 0) {
    if (!cache) return;
    tempVolume = cache->createVolume(grid.down, grid.across, grid.tileBytes());
    if (cache->isInvalidHandle(tempVolume))
        fail<ImageConstructionException>("TiledImage::construct", ImageConstructionException::NoVolume);
}

// The pages must be in use: an entry holds noHandle until getPage and again after release.
std::vector<PagingHandle> DelayLoadVolume::temporaryPages(std::span<const PagingHandle> pages) const {
    std::vector<PagingHandle> temporary(pages.size());
    std::ranges::transform(pages, temporary.begin(), [this](PagingHandle page) { return entries[page].page; });
    return temporary;
}

void DelayLoadVolume::decode(const TilePosition& first, int count, std::uint8_t* tiles) const {
    const Extent region({first.column * grid.edge, first.row * grid.edge}, {count * grid.edge, grid.edge});
    const auto iterator = descriptor->getImp()->createRegionIterator(region);
    Vector2i end;
    iterator->getRegionEnd(end.y, end.x);
    iterator->rewind();

    // Wide enough for the tiles even where the iterator's own rows are shorter.
    std::vector<std::uint8_t> bytes(std::max(count * grid.rowBytes, iterator->getRowBytes()));
    StaticBuffer row(bytes.data(), static_cast<int>(bytes.size()));
    for (int y = 0; y < grid.edge; ++y) {
        // Tile rows below the image become zeros. With an edge of 128 and a height of 200, the
        // second tile row takes 72 rows from the file and fills 56.
        const bool insideImage = region.min.y + y <= end.y;
        insideImage ? iterator->copyRow(row) : std::fill(bytes.begin(), bytes.end(), 0);
        // One decoded row runs across all the tiles, so it is cut into pieces of rowBytes. With
        // tiles of 65536 bytes and rows of 512, row 2 of tile 1 lands at offset 66560.
        for (std::ptrdiff_t tile = 0; tile < count; ++tile)
            copyBlock(tiles + tile * grid.tileBytes() + y * grid.rowBytes, &bytes[tile * grid.rowBytes], grid.rowBytes);
        if (insideImage) iterator->nextRow();
    }
    iterator->finish();
    iterator->resetRegion();
}

PagingHandle DelayLoadPageSystem::createFileVolume(const FileReadDescriptor& descriptor, TileClass tileClass,
                                                   const Vector2i& size, DataType dataType, bool cacheInTemp) {
    return addVolume(descriptor, TileGrid(size, tileClass, dataType), cacheInTemp ? &cache_ : nullptr);
}

PagingHandle DelayLoadPageSystem::getPage(const PagingHandle& volume, int row, int column) {
    DelayLoadVolume& file = volumeOf(volume);
    const PagingHandle page = FilePagingSystem::getPage(volume, row, column);
    if (file.caches()) file.entries[page].page = cache_.getPage(file.tempVolume, row, column);
    return page;
}

void DelayLoadPageSystem::releasePage(const PagingHandle& volume, const PagingHandle& page) {
    DelayLoadVolume& file = volumeOf(volume);
    // The temporary page goes first, since the base call may destroy the volume. The inUse test
    // keeps a page from being given back twice, and the emptied entry makes a later use decode
    // afresh.
    if (file.caches() && file.inUse[page])
        cache_.releasePage(file.tempVolume, std::exchange(file.entries[page], {}).page);
    FilePagingSystem::releasePage(volume, page);
}

void DelayLoadPageSystem::readPages(const PagingHandle& volume, int count, const PagingHandle* pages, void* buffer) {
    const DelayLoadVolume& file = volumeOf(volume);
    auto* target = static_cast<std::uint8_t*>(buffer);
    for (std::span rest(pages, count); !rest.empty();) {
        const int length = runLength(file, rest);
        if (file.isCached(rest.front())) {
            cache_.readPages(file.tempVolume, length, file.temporaryPages(rest.first(length)).data(), target);
        } else {
            file.decode(file.grid.positionOf(static_cast<int>(rest.front())), length, target);
            // Without a cache this does nothing. With one, a request for page 5 twice decodes it
            // once and reads the second copy from the temporary volume.
            writePages(volume, rest.data(), length, target);
        }
        target += std::ptrdiff_t{length} * file.grid.tileBytes();
        rest = rest.subspan(length);
    }
}

void DelayLoadPageSystem::writePages(const PagingHandle& volume, const PagingHandle* pages, int count,
                                     const void* data) {
    DelayLoadVolume& file = volumeOf(volume);
    if (!file.caches()) return;
    const std::span written(pages, count);
    cache_.writePages(file.tempVolume, file.temporaryPages(written).data(), count, data);
    // Set only after the transfer, so pages whose write throws are still decoded next time.
    for (const PagingHandle page : written) file.entries[page].cached = true;
}

void DelayLoadPageSystem::takeCachedPage(const PagingHandle& volume, const PagingHandle& page, void* buffer,
                                         PagingHandle& tempPage) {
    DelayLoadVolume& file = volumeOf(volume);
    // Reading also fills the temporary page, which is why the volume must cache.
    if (!file.isCached(page)) readPage(volume, page, buffer);
    // The handle is taken out before the release, which may destroy the volume. Calling the base
    // version leaves the temporary page in use for its new owner.
    const PagingHandle handedOver = std::exchange(file.entries[page], {}).page;
    FilePagingSystem::releasePage(volume, page);
    // Stored last, so `page` stays intact for the release even if both name one variable.
    tempPage = handedOver;
}

}  // namespace Orvo
