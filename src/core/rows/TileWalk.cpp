/*
 * Moves a region's lines between a tiled image and memory, one band at a time. Loading takes a
 * buffer, sizes the slabs to fit it, places the band at the cursor's line and reads the tiles.
 * Slabs thinner than a tile are cut from one staged tile and put back through it. A changed band
 * has to be stored before it is dropped or another is loaded, or the changes are lost.
 */
#include "core/rows/TileWalk.h"

#include "core/Bytes.h"
#include "core/Session.h"

namespace Orvo {
namespace {

// With tiles of 256, 20 pixels from 250 on end at 269 and touch 2 tiles.
int tilesTouched(int start, int length, int edge) {
    return length > 0 ? (start + length - 1) / edge - start / edge + 1 : 0;
}

}  // namespace

TileWalk::TileWalk(TiledImage& image, const Extent& region, Orientation orientation)
    : image_(image),
      cursor_(region, orientation),
      columns_(takesColumns(orientation)),
      grid_(image.grid()),
      firstTile_(cursor_.lineStart() / grid_.edge),
      tileCount_(tilesTouched(cursor_.lineStart(), cursor_.size().x, grid_.edge)),
      stripCount_(tilesTouched(cursor_.lowestLine(), cursor_.size().y, grid_.edge)),
      fewestLines_(columns_ && image.dataModel().isDataType(DataType::Bits1) ? 8 : 1) {}

void TileWalk::start() {
    if (started_) return;
    session().jobManager()->registerJob(this);
    setJobManager(session().jobManager());
    started_ = true;
}

// With 5 tiles of edge 256 and 2 units there is room for 512 lines. (512 + 128) / 5 gives 128
// lines a slab, so 2 bands; 4 slabs fit the buffer and the fifth is a spare.
void TileWalk::acquireSlabs() {
    const JobBuffer& buffer = acquireBuffer();
    // Half of an odd number of tiles is rounded down, and the missing half tile must not cost a third band.
    const std::int64_t room = std::int64_t{std::min(buffer.units, tileCount_)} * grid_.edge;
    const auto lines = static_cast<int>(std::clamp<std::int64_t>((room + grid_.edge / 2) / tileCount_, 1, grid_.edge));
    const int bands = divideRoundingUp(grid_.edge, lines);
    // For columns of bits, 3 bands of a 256 tile would take 86 lines each; this makes it 88, and
    // going forward placeBand cuts the last band to 80.
    slabLines_ = divideRoundingUp(divideRoundingUp(grid_.edge, bands), fewestLines_) * fewestLines_;
    slabsInBuffer_ = static_cast<int>(std::min<std::int64_t>(room / slabLines_, tileCount_));
    if (!holdsWholeTiles() && stagedTile_.empty()) stagedTile_.resize(grid_.tileBytes());
    spareSlabs_.resize((tileCount_ - slabsInBuffer_) * slabBytes());
    slabs_ = buffer.data;
}

void TileWalk::placeBand() {
    const int stripStart = cursor_.line() / grid_.edge * grid_.edge;
    const int line = (cursor_.line() - stripStart) / fewestLines_ * fewestLines_;
    const int first = cursor_.step() > 0 ? line : line + fewestLines_ - slabLines_;
    bandStart_ = stripStart + (holdsWholeTiles() ? 0 : std::max(first, 0));
    bandEnd_ = stripStart + (holdsWholeTiles() ? grid_.edge : std::min(first + slabLines_, grid_.edge));
}

bool TileWalk::isInsideRegion(int tile) const {
    const int start = (firstTile_ + tile) * grid_.edge - cursor_.lineStart();
    return start >= 0 && cursor_.size().x - start >= grid_.edge && bandStart_ >= cursor_.lowestLine() &&
           bandEnd_ <= cursor_.lowestLine() + cursor_.size().y;
}

TilePosition TileWalk::positionOf(int tile) const {
    const int strip = bandStart_ / grid_.edge;
    return columns_ ? TilePosition{firstTile_ + tile, strip} : TilePosition{strip, firstTile_ + tile};
}

void TileWalk::copyBand(int tile, Copy direction) {
    const int first = bandStart_ % grid_.edge;
    const int lines = bandEnd_ - bandStart_;
    const auto copy = [direction](std::uint8_t* inTile, std::uint8_t* inSlab, int bytes) {
        direction == Copy::IntoSlab ? copyBlock(inSlab, inTile, bytes) : copyBlock(inTile, inSlab, bytes);
    };
    if (!columns_) return copy(stagedTile_.data() + first * grid_.rowBytes, slab(tile), lines * grid_.rowBytes);
    std::uint8_t* const band = stagedTile_.data() + bytesOf(first);
    const int bandBytes = bytesOf(lines);
    const int stride = slabRowBytes();
    for (int y = 0; y < grid_.edge; ++y) copy(band + y * grid_.rowBytes, slab(tile) + y * stride, bandBytes);
}

void TileWalk::readTiles(int first, int count) {
    if (holdsWholeTiles()) return image_.readTiles(positionOf(first), count, columns_, slab(first));
    for (int tile = first; tile < first + count; ++tile) {
        image_.readTileAt(positionOf(tile), stagedTile_.data());
        copyBand(tile, Copy::IntoSlab);
    }
}

void TileWalk::loadBand(bool willOverwrite) {
    dropBand();
    if (tileCount_ == 0) return;
    acquireSlabs();
    placeBand();
    try {
        // Only the two ends of a strip can reach beyond the region when its middle does not.
        const int last = tileCount_ - 1;
        // Tile 1 stands for all the tiles between the two ends. If it is not wholly inside,
        // everything is read.
        if (!willOverwrite || !isInsideRegion(std::min(1, last))) return readTiles(0, tileCount_);
        if (!isInsideRegion(0)) readTiles(0, 1);
        if (!isInsideRegion(last)) readTiles(last, 1);
    } catch (...) {
        // Without this, bandHolds would accept a band that was only partly read.
        dropBand();
        throw;
    }
}

void TileWalk::storeBand() {
    if (!slabs_) return;
    if (holdsWholeTiles() && !columns_) return image_.writeTiles(positionOf(0), tileCount_, slabs_);
    for (int tile = 0; tile < tileCount_; ++tile) {
        if (!holdsWholeTiles()) {
            // A thin slab holds only some of the tile's lines. The others, perhaps written by an
            // earlier band, are fetched again so that writing the whole tile keeps them.
            image_.readTileAt(positionOf(tile), stagedTile_.data());
            copyBand(tile, Copy::IntoTile);
        }
        image_.writeTileAt(positionOf(tile), holdsWholeTiles() ? slab(tile) : stagedTile_.data());
    }
}

void TileWalk::dropBand() {
    if (slabs_) releaseBuffer();
    slabs_ = nullptr;
    // An empty range makes bandHolds refuse every line.
    bandStart_ = bandEnd_ = 0;
}

}  // namespace Orvo
