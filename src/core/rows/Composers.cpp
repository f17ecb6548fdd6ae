/*
 * Hands out the pixels of an image region one row at a time, in any known orientation. Each row
 * read aims a stitcher at the cursor's line, lets it gather the pixels and moves the cursor on.
 * For a tiled image the line is gathered piece by piece from a band that TileWalk keeps in memory;
 * a static image is read in place, in one piece.
 */
#include "core/rows/Composers.h"

#include "core/Ownership.h"

namespace Orvo {
namespace {

std::unique_ptr<RowStitcher> stitcherFor(const ImageRep& image, Orientation orientation) {
    return owned(createRowStitcher(image.dataModel().dataType(), directionOf(orientation), false, nullptr));
}

}  // namespace

TiledRowComposer::TiledRowComposer(TiledImage& image, const Extent& region, Orientation orientation)
    : TileWalk(image, region, orientation),
      stitcher_(stitcherFor(image, orientation)),
      columnStitcher_(dynamic_cast<ColumnStitcher*>(stitcher_.get())),
      neighborRow_(columnStitcher_ ? rowBytes() : 0) {}

void TiledRowComposer::progress(int& position, int& total) const {
    position = cursor_.line();
    total = cursor_.size().y;
}

void TiledRowComposer::advance() {
    cursor_.advance();
    // Gives the band's memory back once none of its lines is still to come. Nothing is loaded
    // here, so skipping rows costs no reads.
    if (rowsRemaining() == 0 || !bandHolds(cursor_.line())) dropBand();
}

void TiledRowComposer::skipRow() {
    start();
    advance();
}

void TiledRowComposer::stitchLine(std::uint8_t* row) {
    if (!bandHolds(cursor_.line())) loadBand(false);
    stitcher_->setSourceLayout(slabRowBytes(), lineInSlab());
    stitcher_->beginRow(row, 0, size().x);
    // The current line still counts as remaining, so a next one needs more than one. It must lie
    // in the band too, since both lines are taken from the same slabs.
    if (const int next = cursor_.line() + cursor_.step(); columnStitcher_ && rowsRemaining() > 1 && bandHolds(next)) {
        columnStitcher_->setNeighborTarget(neighborRow_.data(), cursor_.step());
        neighborLine_ = next;
    }
    forEachPiece([this](const std::uint8_t* slab, int offset, int /*done*/, int count) {
        stitcher_->stitch(slab, offset, count);
    });
}

bool TiledRowComposer::readRow(DataBuffer& row) {
    start();
    if (rowsRemaining() == 0) return false;
    // The cursor never goes back, so a neighbour line that was fetched and then skipped can't
    // match later.
    if (cursor_.line() == neighborLine_)
        copyBlock(row.data(), neighborRow_.data(), size().x * (dataModel().bitsPerPixel() / 8));
    else
        stitchLine(row.data());
    advance();
    return true;
}

StaticImageRowComposer::StaticImageRowComposer(const StaticImage& image, const Extent& region, Orientation orientation)
    : image_(image),
      cursor_(isKnown(orientation) ? region : Extent({}, {}), orientation),
      stitcher_(stitcherFor(image, orientation)) {}

bool StaticImageRowComposer::readRow(DataBuffer& row) {
    if (rowsRemaining() == 0) return false;
    stitcher_->setSourceLayout(image_.rowBytes(), cursor_.line());
    stitcher_->beginRow(row.data(), 0, size().x);
    stitcher_->stitch(image_.row(0), cursor_.lineStart(), size().x);
    cursor_.advance();
    return true;
}

RowProviderInterface* createRowComposer(ImageImp* image, const Vector2i& size, const Vector2i& origin,
                                        Orientation orientation) {
    const Extent region(origin, size);
    if (auto* tiled = dynamic_cast<TiledImage*>(image))
        return isKnown(orientation) ? new TiledRowComposer(*tiled, region, orientation) : nullptr;
    // The reference cast throws std::bad_cast for an image of neither kind.
    return new StaticImageRowComposer(dynamic_cast<StaticImage&>(*image), region, orientation);
}

}  // namespace Orvo
