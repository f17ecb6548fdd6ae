#pragma once

#include "core/paging/FilePagingSystem.h"

namespace Orvo {

struct DirectReadVolume : FileVolume {
    DirectReadVolume(const FileReadDescriptor& source, const TileGrid& tileGrid);

    DirectTileReadInterface* tiles;
};

/// Pages that are the file's own tiles: decoded at every read, and never written.
class DirectReadPagingSystem final : public FilePagingSystem<DirectReadVolume> {
public:
    PagingHandle createFileVolume(const FileReadDescriptor& descriptor, TileClass tileClass, const Vector2i& size,
                                  DataType dataType);

    bool isWritable(const PagingHandle& /*volume*/) override { return false; }
    void readPages(const PagingHandle& volume, int count, const PagingHandle* pages, void* buffer) override;
    void writePages(const PagingHandle& /*volume*/, const PagingHandle* /*pages*/, int /*count*/,
                    const void* /*data*/) override {}
};

}  // namespace Orvo
