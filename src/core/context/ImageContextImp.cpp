/*
 * Gives pixel, row and tile access to an image, whether it is one static buffer or a grid of
 * tiles. Row operations on tiles are cut into pieces, each of which acquires a tile, works on its
 * copy, and commits or releases it. At most one tile is out at a time, recorded in acquired_ with
 * its read lease, while its bytes lie in a buffer that is reused. Single pixels go through the
 * cache instead, which mirrors writes into the acquired copy.
 */
#include "core/context/ImageContextImp.h"

#include <algorithm>

#include "core/Ownership.h"
#include "core/image/StaticImage.h"

namespace Orvo {

ImageContextImp::ImageContextImp(ImageImp& image, int bufferCount, bool writable)
    : cache_(image, bufferCount),
      image_(image),
      tiledImage_(dynamic_cast<TiledImage*>(&image)),
      valueType_(image.dataModel().valueType()),
      writable_(writable),
      copier_(owned(createPixelCopier(image.dataModel().dataType(), false, nullptr))) {}

ImageContextImp::~ImageContextImp() {
    if (id_ != notListed) image_.removeContext(id_);
}

void ImageContextImp::failAsOutOfBounds() {
    fail<ImageContextException>("Out of bounds request", ImageContextException::OutOfBounds);
}

void ImageContextImp::requireWritable() const {
    if (!writable_)
        fail<ImageContextException>("Attempted Write with a ReadOnly Context", ImageContextException::ReadOnly);
}

// Needs a tiled image, as it reads the grid unchecked. Columns are the x coordinate and rows the
// y, hence the swapped order.
void ImageContextImp::requireTile(int tileRow, int tileColumn) const {
    const TileGrid& grid = tiledImage_->grid();
    if (!Extent({}, {grid.across, grid.down}).contains({tileColumn, tileRow})) failAsOutOfBounds();
}

void ImageContextImp::requireTileToGive(int tileRow, int tileColumn) const {
    // A static image has no tile to lend, so neither the position nor an earlier acquisition
    // matters.
    if (!tiledImage_) return;
    if (acquired_) fail<ImageContextException>("Tile Already Allocated", ImageContextException::TileAlreadyAcquired);
    requireTile(tileRow, tileColumn);
}

// The image's value type picks the getter, and the result carries that type, so a GrayLevel and a
// PaletteIndex stay distinct although both are read as 8 bits.
PixelValue ImageContextImp::getValue(int x, int y) {
    switch (valueType_) {
        case ValueType::Unit1:
        case ValueType::BitonalIndex: return PixelValue::of<std::uint8_t>(valueType_, getPixel1(x, y));
        case ValueType::Unit8:
        case ValueType::GrayLevel:
        case ValueType::PaletteIndex: return PixelValue::of<std::uint8_t>(valueType_, getPixel8(x, y));
        case ValueType::Unit16: return PixelValue::of<std::uint16_t>(valueType_, getPixel16(x, y));
        case ValueType::Unit32:
        case ValueType::Rgba: return PixelValue::of(valueType_, getPixel32(x, y));
        case ValueType::Unit64: return PixelValue::of(valueType_, getPixel64(x, y));
    }
    return PixelValue(valueType_);
}

// The image's type picks the width here as well; the type that `value` carries is not compared
// with it.
void ImageContextImp::setValue(int x, int y, PixelValue value) {
    switch (valueType_) {
        case ValueType::Unit1:
        case ValueType::BitonalIndex: return setPixel1(x, y, value.as<std::uint8_t>());
        case ValueType::Unit8:
        case ValueType::GrayLevel:
        case ValueType::PaletteIndex: return setPixel8(x, y, value.as<std::uint8_t>());
        case ValueType::Unit16: return setPixel16(x, y, value.as<std::uint16_t>());
        case ValueType::Unit32:
        case ValueType::Rgba: return setPixel32(x, y, value.as<int>());
        case ValueType::Unit64: return setPixel64(x, y, value.as<std::uint64_t>());
    }
}

// Calls `use` with a row's memory, the pixel offset in it, the pixels done so far and the length
// of the piece. A static image needs one call; a tiled one needs a call for each tile that the
// span crosses.
template <class Use>
void ImageContextImp::forEachPiece(int y, int x, int count, bool commit, Use use) {
    if (!tiledImage_) return use(static_cast<StaticImage&>(image_).row(y), x, 0, count);

    // A tile is committed whole, so it must hold every pixel that was written before; but a refusal writes nothing.
    const TilePosition first = tiledImage_->tilePositionOf(y, x);
    requireTileToGive(first.row, first.column);
    // Null spares no cache, so this context's own changes are written back too, unlike with
    // takeOverWriting() in acquireTile().
    if (commit) tiledImage_->passWritingTo(nullptr);
    const TileGrid& grid = tiledImage_->grid();
    for (int done = 0; done < count;) {
        const TilePosition position = tiledImage_->tilePositionOf(y, x + done);
        const int offset = (x + done) % grid.edge;
        // Ends the piece at the tile's edge or the span's, whichever comes first. With an edge of
        // 256, x = 200 and count = 400, the pieces are 56, 256 and 88 pixels long.
        const int length = std::min(count - done, grid.edge - offset);
        void* tile = nullptr;
        acquireTile(position.row, position.column, &tile);
        use(static_cast<std::uint8_t*>(tile) + y % grid.edge * grid.rowBytes, offset, done, length);
        if (commit)
            commitTile();  // which releases it
        else
            releaseTile();
        done += length;
    }
}

void ImageContextImp::readRow(int y, int x, int count, void* target) {
    forEachPiece(y, x, count, false, [&](const std::uint8_t* row, int offset, int done, int length) {
        // Positions are passed in pixels rather than added to the pointers, because a 1-bit pixel
        // has no address of its own.
        copier_->copy(target, done, row, offset, length);
    });
}

void ImageContextImp::writeRow(int y, int x, int count, const void* source) {
    // The piece is laid over a copy of the tile's present contents, so pixels beside it survive
    // the commit.
    forEachPiece(y, x, count, true, [&](std::uint8_t* row, int offset, int done, int length) {
        copier_->copy(row, offset, source, done, length);
    });
}

void ImageContextImp::fillRow(int y, int x, int count, PixelValue value) {
    forEachPiece(y, x, count, true, [&](std::uint8_t* row, int offset, int /*done*/, int length) {
        copier_->fill(row, offset, value, length);
    });
}

bool ImageContextImp::acquireTile(int tileRow, int tileColumn, void** data) {
    // The pointer leads to the whole image, whatever tile was named, and acquired_ stays empty.
    if (!tiledImage_) {
        *data = static_cast<StaticImage&>(image_).row(0);
        return true;
    }
    requireTileToGive(tileRow, tileColumn);
    if (writable_) cache_.takeOverWriting();
    // Allocated at the first use and kept, so a later acquisition overwrites the bytes that an
    // earlier one gave out.
    if (!acquiredBytes_.data()) acquiredBytes_.resize(tiledImage_->tileBytes());

    const TilePosition position{tileRow, tileColumn};
    // Held in a local until the read succeeds: if readTile() throws, the lease goes and acquired_
    // stays empty.
    LockLease lease = tiledImage_->acquireTileForRead(position);
    tiledImage_->readTile(position, acquiredBytes_.data());
    acquired_ = {position, std::move(lease)};
    // Units written meanwhile go into the copy too, or committing it would undo them.
    if (writable_) cache_.mirrorWritesInto(acquiredBytes_.data(), position);
    *data = acquiredBytes_.data();
    return true;
}

// Drops the lease and the mirror without writing, so changes made to the copy alone are lost.
void ImageContextImp::releaseTile() {
    acquired_.reset();
    cache_.mirrorWritesInto(nullptr);
}

bool ImageContextImp::commitTile() {
    // Also the way out for a static image, whose bytes were changed in place and need no commit.
    if (!acquired_) return true;
    // Checked before the release, so a refused commit leaves the tile acquired.
    requireWritable();
    const TilePosition position = acquired_->position;
    // Gives up this context's read lease before the write begins. The position was saved because
    // this clears acquired_; the bytes stay in acquiredBytes_.
    releaseTile();
    tiledImage_->writeTileAt(position, acquiredBytes_.data());
    return true;
}

bool ImageContextImp::tileHasData(int tileRow, int tileColumn) {
    if (!tiledImage_) return true;
    requireTile(tileRow, tileColumn);
    // The lease lasts until the answer is known. No copy is made, so this works while another tile
    // is out.
    const LockLease lease = tiledImage_->acquireTileForRead({tileRow, tileColumn});
    return !tiledImage_->isTileEmpty({tileRow, tileColumn});
}

}  // namespace Orvo
