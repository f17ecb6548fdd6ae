/*
 * Works out how many tiles cover an image and how large they are.
 */
#include "core/paging/TileGrid.h"

#include <orvo/Exceptions.h>

#include "core/Bytes.h"
#include "core/Limits.h"

namespace Orvo {

TileGrid::TileGrid(const Vector2i& imageSize, TileClass tileClass, DataType dataType) {
    // Comes first, as the other sizes depend on the edge.
    tileClassEdge(tileClass, edge, edge);
    rowBytes = computeRowBytes(edge, dataType);
    // 300 rows at an edge of 128 need 3 tiles.
    down = divideRoundingUp(imageSize.y, edge);
    across = divideRoundingUp(imageSize.x, edge);
    if (std::int64_t{down} * across > limits::tilesPerImage)
        fail<SystemException>("Image too large", SystemException::TooLarge);
}

}  // namespace Orvo
