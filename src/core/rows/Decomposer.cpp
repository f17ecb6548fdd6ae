/*
 * Writes a provider's rows into a tiled image, band by band. The main loop loads the band under
 * the cursor, splits rows into its slabs until the next line falls outside, then stores and drops
 * it. Where the splitter can take columns in pairs, two rows go in at one pass. A progress
 * callback can end the write early; what was split by then is still stored.
 */
#include "core/rows/Decomposer.h"

#include "core/Ownership.h"
#include "core/Session.h"
#include "core/rows/ClippedDraw.h"

namespace Orvo {
namespace {

constexpr int reportsPerWrite = 100;

std::unique_ptr<RowSplitter> splitterFor(RowProviderInterface& rows, DataType dataType, Orientation orientation,
                                         const WriteMode& mode) {
    const Direction direction = directionOf(orientation);
    auto splitter = owned(mode.alpha ? createBlendRowSplitter(direction, *mode.alpha, mode.transparent, &mode.key)
                                     : createRowSplitter(dataType, direction, mode.transparent, &mode.key));
    if (!rows.hasRuns()) return splitter;
    return std::make_unique<ClippedDraw>(rows, std::move(splitter), mirrorsLines(orientation));
}

}  // namespace

// The provider's size is turned back into image axes: with columns as lines, 200 rows of 300
// pixels cover a region 200 wide and 300 high. Tiles may go unread only if all their pixels are
// sure to be written, so a key, blending, runs, a callback that could stop the write, or too few
// rows left each rule it out.
TiledImageDecomposer::TiledImageDecomposer(TiledImage& image, RowProviderInterface& rows, const Vector2i& origin,
                                           Orientation orientation, const WriteMode& mode)
    : TileWalk(image, Extent(origin, oriented(rows.size(), orientation)), orientation),
      rows_(rows),
      splitter_(splitterFor(rows, image.dataModel().dataType(), orientation, mode)),
      columnSplitter_(dynamic_cast<ColumnSplitter*>(splitter_.get())),
      row_(rows.rowBytes()),
      neighborRow_(columnSplitter_ ? rows.rowBytes() : 0),
      callback_(session().progressCallback()),
      replacesEveryPixel_(!mode.transparent && !mode.alpha && !rows.hasRuns() && !callback_ &&
                          rows.rowsRemaining() >= cursor_.size().y) {
    start();
}

void TiledImageDecomposer::progress(int& position, int& total) const {
    total = cursor_.size().y;
    position = total - rows_.rowsRemaining();
}

bool TiledImageDecomposer::readRow(DataBuffer& row) {
    // With 1000 lines the limit is 10, so the callback is asked before the 11th, 22nd and 33rd
    // row; below 200 lines, before every second one.
    if (callback_ && ++rowsSinceReport_ > std::max(cursor_.size().y / reportsPerWrite, 1)) {
        int position = 0;
        int total = 0;
        progress(position, total);
        keepGoing_ = callback_->update(position, total);
        rowsSinceReport_ = 0;
    }
    if (keepGoing_) rows_.readRow(row);
    return keepGoing_;
}

void TiledImageDecomposer::splitNextRows() {
    if (!readRow(row_)) return;
    splitter_->setSource(row_.data(), cursor_.size().x);
    splitter_->setTargetLayout(slabWidth(), lineInSlab());
    // Taken before the cursor moves on, as it belongs to the line just read. For columns,
    // setTargetLayout already carries the line.
    const std::ptrdiff_t rowOffset = columns_ ? 0 : std::ptrdiff_t{lineInSlab()} * slabRowBytes();
    cursor_.advance();

    // If the callback stops the write here, the first row is still split below.
    if (columnSplitter_ && hasMoreRows() && bandHolds(cursor_.line()) && readRow(neighborRow_)) {
        columnSplitter_->setNeighborSource(neighborRow_.data(), cursor_.step());
        cursor_.advance();
    }
    forEachPiece([&](std::uint8_t* slab, int offset, int done, int count) {
        splitter_->split(slab + rowOffset, offset, done, count);
    });
}

void TiledImageDecomposer::decompose() {
    image_.passWritingTo(nullptr);
    while (hasMoreRows()) {
        loadBand(replacesEveryPixel_);
        do splitNextRows();
        while (hasMoreRows() && bandHolds(cursor_.line()));
        storeBand();
        dropBand();
    }
    if (callback_) callback_->update(cursor_.size().y, cursor_.size().y);
}

TiledImageDecomposer* createDecomposer(ImageImp* image, RowProviderInterface* rows, const Vector2i& origin,
                                       Orientation orientation, bool transparent, PixelValue key) {
    auto* tiled = dynamic_cast<TiledImage*>(image);
    if (!tiled || !isKnown(orientation)) return nullptr;
    return new TiledImageDecomposer(*tiled, *rows, origin, orientation, {transparent, key});
}

}  // namespace Orvo
