#pragma once

#include "core/context/ImageContextImp.h"

namespace Orvo {

/// The fast context: always writable, and without a region. Its user keeps every coordinate inside the image.
///
/// The rows that it reads and the tiles that it gives out come from the image, and so lack the pixels that were set
/// since the last flush(). Committing such a tile undoes those that were set before it was given out.
class DirectTileContextImp final : public ContextWithUnits<DirectTileContextImp> {
public:
    DirectTileContextImp(TiledImage* image, int bufferCount) : ContextWithUnits(*image, bufferCount, true) {}

    void setStrictBounds(bool /*strict*/) override {}
    void setOutOfBoundsValue(PixelValue /*value*/) override {}

    template <class Unit>
    Unit read(int x, int y) {
        return cache_.read<Unit>(x, y);
    }
    template <class Unit>
    void write(int x, int y, Unit unit) {
        cache_.write(x, y, unit);
    }
};

}  // namespace Orvo
