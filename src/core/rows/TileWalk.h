#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/Job.h"
#include "core/image/TiledImage.h"
#include "core/rows/Orientation.h"

namespace Orvo {

/// The walk over a region of a tiled image that composers and decomposers share.
///
/// The lines of the region cross one strip of tiles after the other: tile rows, or tile columns. The walk holds a
/// band of lines in the job's memory, as one slab for each tile of the strip. With a unit for every tile, a slab is
/// the whole tile. With fewer units the slabs are thinner, and a strip takes several bands.
class TileWalk : public Job {
public:
    int bytesPerUnit() const override { return grid_.tileBytes(); }
    Vector2i unitCounts() const override { return {stripCount_, tileCount_}; }

protected:
    TileWalk(TiledImage& image, const Extent& region, Orientation orientation);

    /// Registers the job, once.
    void start();
    bool bandHolds(int line) const { return line >= bandStart_ && line < bandEnd_; }
    /// Makes the band the one that the cursor has reached, and reads it. With `willOverwrite`, slabs that lie wholly
    /// inside the region are not read.
    void loadBand(bool willOverwrite);
    void storeBand();
    void dropBand();

    /// The cursor's row or column within each slab.
    int lineInSlab() const { return cursor_.line() - bandStart_; }
    int slabRowBytes() const { return columns_ ? bytesOf(slabLines_) : grid_.rowBytes; }
    int slabWidth() const { return columns_ ? slabLines_ : grid_.edge; }

    /// Calls `use(slab, offset, done, count)` for each tile that a line crosses, in the image's order: `count` pixels
    /// lie `offset` pixels into the slab, and `done` pixels come before them.
    template <class Use>
    void forEachPiece(Use&& use) {
        int offset = cursor_.lineStart() % grid_.edge;
        for (int tile = 0, done = 0; done < cursor_.size().x; ++tile, offset = 0) {
            const int count = std::min(grid_.edge - offset, cursor_.size().x - done);
            use(slab(tile), offset, done, count);
            done += count;
        }
    }

    TiledImage& image_;
    LineCursor cursor_;
    const bool columns_;

private:
    enum class Copy { IntoSlab, IntoTile };

    void acquireSlabs();
    void placeBand();
    bool holdsWholeTiles() const { return slabLines_ == grid_.edge; }
    bool isInsideRegion(int tile) const;
    TilePosition positionOf(int tile) const;
    void readTiles(int first, int count);
    void copyBand(int tile, Copy direction);
    int bytesOf(int pixels) const { return static_cast<int>(std::int64_t{pixels} * grid_.rowBytes / grid_.edge); }
    std::ptrdiff_t slabBytes() const { return std::ptrdiff_t{slabLines_} * grid_.rowBytes; }
    std::uint8_t* slab(int tile) {
        return tile < slabsInBuffer_ ? slabs_ + tile * slabBytes()
                                     : &spareSlabs_[(tile - slabsInBuffer_) * slabBytes()];
    }

    TileGrid grid_;
    int firstTile_;  ///< within a strip
    int tileCount_;
    int stripCount_;
    int fewestLines_;  ///< a slab starts and ends on a byte
    bool started_ = false;

    std::uint8_t* slabs_ = nullptr;
    int slabLines_ = 0;
    int slabsInBuffer_ = 0;
    int bandStart_ = 0;
    int bandEnd_ = 0;
    std::vector<std::uint8_t> stagedTile_;  ///< thin slabs are cut from it and put back into it
    std::vector<std::uint8_t> spareSlabs_;  ///< the few that rounding leaves no room for in the job's memory
};

}  // namespace Orvo
