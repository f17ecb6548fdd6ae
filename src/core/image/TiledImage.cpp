/*
 * Moves pixels in and out of a tiled image, by rows or by whole tiles. Pasting and blending first
 * fit the given rows, then pass through write, which checks the bounds and hands them to a
 * decomposer. Tile reads meet in fetchTiles and tile writes in storeTiles; both leave the locking
 * to their callers. storeTiles and clear set modified_, which turns readOriented from the file to
 * the tiles, and tell the reactors once the tiles are changed.
 */
#include "core/image/TiledImage.h"

#include <mutex>
#include <vector>

#include "core/FileReadDescriptor.h"
#include "core/image/KeyColorMapper.h"
#include "core/rows/Composers.h"
#include "core/rows/Decomposer.h"

namespace Orvo {

int TiledImage::tileCount(int& down, int& across) const {
    down = grid().down;
    across = grid().across;
    return grid().count();
}

// Answers true for Off and for Never. An image built without locks stays at Never, whatever is
// asked for here.
bool TiledImage::setSingleThreaded(bool singleThreaded) {
    if (locking_ != Locking::Never) locking_ = singleThreaded ? Locking::Off : Locking::On;
    return locking_ != Locking::On;
}

// fileCanSubSample_ is set only together with a kept descriptor, hence no null check. Once
// modified_ is set, the file no longer shows what the image holds.
FileReadDescriptorImp* TiledImage::subSamplingSource() const {
    return fileCanSubSample_ && !modified_ ? keptDescriptor_->getImp() : nullptr;
}

RowProviderInterface* TiledImage::readOriented(const Vector2i& size, const Vector2i& origin, Orientation orientation) {
    requireInside(size, origin, "read");
    FileReadDescriptorImp* file = orientation == Orientation::TopDown ? subSamplingSource() : nullptr;
    return file ? file->readRegion(size, origin, model_.get()) : createRowComposer(this, size, origin, orientation);
}

void TiledImage::clear() {
    modified_ = true;
    tiles_.clear();
    for (int row = 0; row < grid().down; ++row) tellReactors({row, 0}, grid().across);
}

void TiledImage::write(RowProviderInterface& rows, const Vector2i& origin, Orientation orientation,
                       const WriteMode& mode) {
    requireInside(oriented(rows.size(), orientation), origin, mode.alpha ? "blend" : "paste");
    TiledImageDecomposer(*this, rows, origin, orientation, mode).decompose();
}

void TiledImage::paste(RowProviderInterface* rows, const Vector2i& origin, bool transparent) {
    Rows source = fitForPaste(Rows(rows));
    WriteMode mode;
    mode.transparent = transparent && prepareTransparency(source, mode.key);
    write(*source, origin, Orientation::TopDown, mode);
}

void TiledImage::blend(RowProviderInterface* rows, const Vector2i& origin, int alpha, bool transparent) {
    const Rows source = fitForBlend(Rows(rows));
    write(*source, origin, Orientation::TopDown, {.transparent = transparent && mayPassOver(*source), .alpha = alpha});
}

// The provider is taken over before the orientation is checked, so the caller loses it even when
// nothing is written.
void TiledImage::pasteOriented(RowProviderInterface* rows, const Vector2i& origin, Orientation orientation) {
    const Rows source = fitForPaste(Rows(rows));
    if (isKnown(orientation)) write(*source, origin, orientation, {});
}

void TiledImage::pasteColumns(RowProviderInterface* rows, const Vector2i& origin) {
    pasteOriented(rows, origin, Orientation::LeftRightUpward);
}

void TiledImage::addReactor(ImageReactorInterface* reactor) {
    const std::lock_guard lock(reactors_);
    reactors_.add(reactor);
}

void TiledImage::removeReactor(ImageReactorInterface* reactor) {
    const std::lock_guard lock(reactors_);
    reactors_.remove(reactor);
}

void TiledImage::tellReactors(const TilePosition& first, int count) {
    if (reactors_.count() == 0) return;
    const std::lock_guard lock(reactors_);
    for (const auto& reactor : reactors_.entries())
        for (int k = 0; k < count; ++k) reactor.item->tileModified(first.row, first.column + k);
}

void TiledImage::passWritingTo(DeferredWriter* writer) {
    // The earlier writer must write back before the new one reads; otherwise the new one would
    // copy a tile without those changes and later overwrite them. A writer that calls again keeps
    // its changes pending.
    if (deferredWriter_ && deferredWriter_ != writer) deferredWriter_->writeBack();
    deferredWriter_ = writer;
}

void TiledImage::forgetWriter(const DeferredWriter* writer) {
    // A writer that has already been replaced must not unregister its successor.
    if (deferredWriter_ == writer) deferredWriter_ = nullptr;
}

LockLease TiledImage::acquireTileForRead(const TilePosition& position) const {
    return locking_ == Locking::On ? tiles_.lockRead(position) : LockLease();
}

LockLease TiledImage::acquireTileForWrite(const TilePosition& position) const {
    return locking_ == Locking::On ? tiles_.lockWrite(position) : LockLease();
}

void TiledImage::fillBytes(void* target, int byteCount) const {
    // Turns bytes into pixels: 128 bytes are 1024 pixels at 1 bit each, but 32 pixels at 32 bits.
    // The product needs 64 bits, since from 268435456 bytes on it would overflow an int.
    filler_->fill(target, 0, fill_, static_cast<int>(std::int64_t{byteCount} * 8 / model_->bitsPerPixel()));
}

void TiledImage::fetchTiles(const TilePosition& first, int step, int count, void* data) const {
    tiles_.readTiles(first, step, count, static_cast<std::uint8_t*>(data),
                     [this](std::uint8_t* tile) { fillBytes(tile, tileBytes()); });
}

void TiledImage::storeTiles(const TilePosition& first, int count, const void* data) {
    // Set before the write, so that even a write that fails halfway puts an end to reading from
    // the file.
    modified_ = true;
    tiles_.writeTiles(first, count, static_cast<const std::uint8_t*>(data));
    tellReactors(first, count);
}

void TiledImage::readTile(const TilePosition& position, void* data) const {
    fetchTiles(position, 1, 1, data);
}

void TiledImage::writeTile(const TilePosition& position, const void* data) {
    storeTiles(position, 1, data);
}

void TiledImage::readTiles(const TilePosition& first, int count, bool downwards, void* data) const {
    // Tiles are numbered row by row, so the tile below is `across` indices further on. In a grid 5
    // across, three tiles downwards from row 1, column 2 have the indices 7, 12 and 17.
    const int step = downwards ? grid().across : 1;
    std::vector<LockLease> leases(count);
    for (int k = 0; k < count; ++k) leases[k] = acquireTileForRead(grid().positionOf(grid().indexOf(first) + k * step));
    fetchTiles(first, step, count, data);
}

void TiledImage::writeTiles(const TilePosition& first, int count, const void* data) {
    std::vector<LockLease> leases(count);
    for (int k = 0; k < count; ++k) leases[k] = tiles_.lockWrite({first.row, first.column + k});
    storeTiles(first, count, data);
}

}  // namespace Orvo
