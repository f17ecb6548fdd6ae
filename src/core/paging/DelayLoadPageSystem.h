#pragma once

#include <span>

#include "core/paging/FilePagingSystem.h"

namespace Orvo {

struct DelayLoadTileEntry {
    PagingHandle page = PagingSystemInterface::noHandle;  ///< in the temporary volume
    bool cached = false;
};

struct DelayLoadVolume : FileVolume {
    /// With a `cache`, takes a volume in it.
    DelayLoadVolume(const FileReadDescriptor& source, const TileGrid& tileGrid, PagingSystemInterface* cache);

    bool caches() const { return !entries.empty(); }
    bool isCached(PagingHandle page) const { return caches() && entries[page].cached; }
    std::vector<PagingHandle> temporaryPages(std::span<const PagingHandle> pages) const;
    /// Decodes `count` tiles that lie side by side, in one pass over their rows.
    void decode(const TilePosition& first, int count, std::uint8_t* tiles) const;

    std::vector<DelayLoadTileEntry> entries;
    PagingHandle tempVolume = PagingSystemInterface::noHandle;
};

/// Pages that are decoded from the file's rows when they are first read, and may then be kept in the temporary file.
class DelayLoadPageSystem final : public FilePagingSystem<DelayLoadVolume> {
public:
    explicit DelayLoadPageSystem(TemporaryFilePagingSystemInterface* cache) : cache_(*cache) {}

    PagingHandle createFileVolume(const FileReadDescriptor& descriptor, TileClass tileClass, const Vector2i& size,
                                  DataType dataType, bool cacheInTemp);

    /// Only a volume that caches can be written.
    bool isWritable(const PagingHandle& volume) override { return volumeOf(volume).caches(); }
    PagingHandle getPage(const PagingHandle& volume, int row, int column) override;
    void releasePage(const PagingHandle& volume, const PagingHandle& page) override;
    void readPages(const PagingHandle& volume, int count, const PagingHandle* pages, void* buffer) override;
    void writePages(const PagingHandle& volume, const PagingHandle* pages, int count, const void* data) override;

    PagingHandle temporaryVolume(const PagingHandle& volume) const { return volumeOf(volume).tempVolume; }
    /// Releases a page of a volume that caches, and hands its temporary page over to the caller, filled. `buffer` is
    /// room for one tile.
    void takeCachedPage(const PagingHandle& volume, const PagingHandle& page, void* buffer, PagingHandle& tempPage);

private:
    TemporaryFilePagingSystemInterface& cache_;
};

}  // namespace Orvo
