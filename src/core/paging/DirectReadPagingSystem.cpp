/*
 * Reads pages straight from a file whose own tiles match the grid, keeping no decoded copy. Each
 * volume finds the tile reader of its frame once, and readPages then uses it for every page.
 */
#include "core/paging/DirectReadPagingSystem.h"

#include <span>

#include "core/Failures.h"
#include "core/model/Opacity.h"

namespace Orvo {

DirectReadVolume::DirectReadVolume(const FileReadDescriptor& source, const TileGrid& tileGrid)
    : FileVolume(source, tileGrid),
      tiles(dynamic_cast<DirectTileReadInterface*>(&descriptor->getImp()->currentFrame())) {
    // A frame without tile access is refused, and so is one with another tile size, since a page
    // index must name exactly one file tile.
    if (!tiles || tiles->getTileSize(0) != grid.edge) failAsCorrupt();
}

PagingHandle DirectReadPagingSystem::createFileVolume(const FileReadDescriptor& descriptor, TileClass tileClass,
                                                      const Vector2i& size, DataType dataType) {
    return addVolume(descriptor, TileGrid(size, tileClass, dataType));
}

void DirectReadPagingSystem::readPages(const PagingHandle& volume, int count, const PagingHandle* pages, void* buffer) {
    const DirectReadVolume& file = volumeOf(volume);
    const bool opaque = hasIdleAlpha(*file.descriptor->dataModel());
    auto* target = static_cast<std::uint8_t*>(buffer);
    for (const PagingHandle page : std::span(pages, count)) {
        const TilePosition position = file.grid.positionOf(static_cast<int>(page));
        if (!file.tiles->readTile(position.row, position.column, target)) failAsCorrupt();
        // Must follow the decoding, which overwrites the alpha bytes. A tile of 262144 bytes has
        // 65536 such pixels.
        if (opaque) makeOpaque(target, file.grid.tileBytes() / std::ptrdiff_t{sizeof(RgbaEntry)});
        target += file.grid.tileBytes();
    }
}

}  // namespace Orvo
