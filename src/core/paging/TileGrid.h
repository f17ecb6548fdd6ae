#pragma once

#include <orvo/DataModel.h>
#include <orvo/Geometry.h>

namespace Orvo {

struct TilePosition {
    bool operator==(const TilePosition&) const = default;

    int row = 0;
    int column = 0;
};

/// How an image falls into square tiles. Those at the right and bottom edges are whole, and reach beyond it.
struct TileGrid {
    TileGrid() = default;
    /// Throws SystemException when the image would have more tiles than the library allows.
    TileGrid(const Vector2i& imageSize, TileClass tileClass, DataType dataType);

    int count() const { return down * across; }
    int tileBytes() const { return rowBytes * edge; }
    int indexOf(const TilePosition& position) const { return position.row * across + position.column; }
    TilePosition positionOf(int index) const { return {index / across, index % across}; }

    int edge = 0;
    int rowBytes = 0;  ///< of one row of a tile, which needs no padding
    int down = 0;
    int across = 0;
};

}  // namespace Orvo
