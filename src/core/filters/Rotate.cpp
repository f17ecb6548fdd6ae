/*
 * Turns images by shearing them along x, y and x again, and delivers the box around the turned
 * corners. Both constructors bring the rows to gray or RGB, let plan work out factors, sizes and
 * box, do the shears and hand the last one to crop. Rotate links the shears as a chain of rows;
 * OrientedRotate passes the first two through a tiled image, from which the last one reads. As
 * rows are asked for, makeRow cuts the box's columns out of the sheared rows.
 */
#include "core/filters/Rotate.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/filters/ConvertModel.h"
#include "core/filters/Shear.h"
#include "core/image/TiledImage.h"

namespace Orvo {
namespace {

[[noreturn]] void refuseInput() {
    fail<ImageFilterException>("No valid inputs", ImageFilterException::NoValidInputs);
}

// Takes only rows that come straight from a shear: for others the cast to a reference throws
// std::bad_cast.
void skipRowsOf(RowProviderInterface& shear, int count) {
    dynamic_cast<ShearInterface&>(shear).skipRows(count);
}

/// Writing rows in this orientation gives the image that reading them in `orientation` would.
Orientation inverseOf(Orientation orientation) {
    using enum Orientation;
    return orientation == RightLeft ? LeftRightUpward : orientation == LeftRightUpward ? RightLeft : orientation;
}

}  // namespace

Rows readyToShear(Rows rows, bool preserveTransparency) {
    if (!rows) refuseInput();
    rows = withColorKind(std::move(rows));
    if (mixingKindOf(rows->dataModel(), preserveTransparency) == ColorKind::None) refuseInput();
    // Bitonal rows become gray first, and from there RGB if their alphas are to be kept.
    if (rows->dataModel().colorKind() == ColorKind::Bitonal) rows = chain<ConvertModel>(std::move(rows), false);
    return chain<ConvertModel>(std::move(rows), preserveTransparency);
}

template <class Settle>
Vector2d ShearRotation::mapCorner(const Vector2i& point, Settle settle) const {
    // Takes the point through the same three shears as the rows, each with the size its input has
    // there, so plan must have set the sizes. The sign of yFactor_ turns because it applies to
    // columns read upwards, as in OrientedRotate, while y counts downwards here.
    Vector2d moved(point.x, point.y);
    shearPointX(inputSize_, xFactor_, moved);
    moved.x = settle(moved.x);
    shearPointY(afterFirstShear_, -yFactor_, moved);
    moved.y = settle(moved.y);
    shearPointX(afterSecondShear_, xFactor_, moved);
    moved.x = settle(moved.x);
    return moved;
}

void ShearRotation::plan(const Vector2i& inputSize, double angle) {
    // At a quarter turn both factors are -1. Offsets aside, (1, 0) then stays, moves to (1, 1) and
    // ends at (0, 1), from the x axis to the y axis. Near a half turn the tangent grows without
    // bound, and the width with it.
    xFactor_ = -std::tan(angle / 2);
    yFactor_ = -std::sin(angle);
    inputSize_ = inputSize;
    afterFirstShear_ = shearedSize(inputSize.x, inputSize.y, xFactor_);
    // A shear along y is a shear of the columns along their length, so height and width trade
    // places in the call and the new height comes back as x.
    afterSecondShear_ = {afterFirstShear_.x, shearedSize(inputSize.y, afterFirstShear_.x, yFactor_).x};

    const Vector2i last = inputSize - 1;
    const std::array<Vector2i, 4> corners{{{0, 0}, {last.x, 0}, last, {0, last.y}}};
    const auto boundsOfCorners = [&](auto settle) {
        std::array<Vector2i, 4> places;
        std::ranges::transform(corners, places.begin(), [&](const Vector2i& corner) {
            const Vector2d place = mapCorner(corner, settle);
            return Vector2i(floorToInt(place.x), floorToInt(place.y));
        });
        Extent bounds;
        bounds.setBounds(places.size(), places.data());
        return bounds;
    };
    // The top left comes from rounding down after each shear, the bottom right from rounding to
    // the nearest.
    box_.min = boundsOfCorners(floorToInt).min;
    box_.max = boundsOfCorners(roundToInt).max;
}

void ShearRotation::crop(Rows lastShear) {
    // Both constructors feed the last shear from row box_.min.y on, and here the shear itself is
    // moved on by the same number. The two must change together.
    skipRowsOf(*lastShear, box_.min.y);
    RowProviderInterface* rows = lastShear.release();
    addInput(rows);
    init(box_.size());
}

void ShearRotation::makeRow(int y, DataBuffer& row) {
    readInputRow(y, inputRow());
    const int pixelBytes = dataModel().bitsPerPixel() / 8;
    // Relies on pixels of whole bytes. With box_.min.x at 5 and 24 bits per pixel, the copy starts
    // at byte 15.
    copyBlock(row.data(), inputRow().data() + box_.min.x * pixelBytes, size().x * pixelBytes);
}

void ShearRotation::mapOffset(Vector2i& point) const {
    // Nothing is rounded between the shears, so that three roundings cannot add up.
    const Vector2d place = mapCorner(point, [](double exact) { return exact; });
    point = {roundToInt(place.x - box_.min.x), roundToInt(place.y - box_.min.y)};
}

Rotate::Rotate(RowProviderInterface* input, const double& angle, PixelValue fill, bool preserveTransparency) {
    Rows rows = readyToShear(Rows(input), preserveTransparency);
    plan(rows->size(), angle);
    // Each shear translates the fill from the chain's source for itself.
    rows.reset(makeXShear(rows.release(), xFactor_, fill, preserveTransparency));
    rows.reset(createYShear(rows.release(), yFactor_, fill, preserveTransparency));
    skipRowsOf(*rows, box_.min.y);
    crop(Rows(makeXShear(rows.release(), xFactor_, fill, preserveTransparency)));
}

OrientedRotate::OrientedRotate(RowProviderInterface* input, Orientation orientation, const double& angle,
                               PixelValue fill, bool preserveTransparency) {
    Rows rows = readyToShear(Rows(input), preserveTransparency);
    if (!isKnown(orientation)) refuseInput();
    plan(oriented(rows->size(), orientation), angle);
    const bool gray = rows->dataModel().colorKind() == ColorKind::Gray;
    // The image takes its fill in its own model, and shears that read from the image get this
    // value. The first shear of a TopDown input still gets the plain fill, since its chain goes
    // back to the source.
    const PixelValue imageFill = mappedThrough(*rows, fill);
    // It is read by rows and by columns, so its tiles are the smallest that there are.
    const auto createImage = [&, model = &rows->dataModel()] {
        ownImage = std::make_unique<Image>(afterSecondShear_, *model, imageFill,
                                           gray ? TileClass::Edge128 : TileClass::Edge64);
        return static_cast<TiledImage*>(ownImage->getImp());
    };

    // Each pass writes its lines over those that it has read. The image starts at the bottom, and its columns rise.
    const Vector2i start(0, afterSecondShear_.y - inputSize_.y);
    TiledImage* image = nullptr;
    if (orientation == Orientation::TopDown) {
        rows.reset(makeXShear(rows.release(), xFactor_, fill, false));
        image = createImage();
    } else {
        image = createImage();
        image->pasteOriented(rows.release(), start, inverseOf(orientation));
        rows.reset(makeXShear(image->read(inputSize_, start), xFactor_, imageFill, false));
    }
    image->paste(rows.release(), start, false);

    rows.reset(image->readOriented(afterFirstShear_, start, Orientation::LeftRightUpward));
    image->pasteColumns(makeXShear(rows.release(), yFactor_, imageFill, false), {});

    const Vector2i firstRow(0, box_.min.y);
    rows.reset(image->read(afterSecondShear_ - firstRow, firstRow));
    // The last shear is told the full height, because its input starts at box_.min.y and is
    // shorter than the image by that much.
    if (gray)
        crop(chain<GrayXShear>(std::move(rows), xFactor_, imageFill, afterSecondShear_.y));
    else
        crop(chain<RgbXShear>(std::move(rows), xFactor_, imageFill, afterSecondShear_.y));
}

}  // namespace Orvo
