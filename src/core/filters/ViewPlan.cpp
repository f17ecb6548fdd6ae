#include "core/filters/ViewPlan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Orvo {
namespace {

constexpr double largestInt = std::numeric_limits<int>::max();
constexpr int smallestBoxSide = 3;
/// A source pixel is drawn at no more than this many boxes: beyond that, more zoom shows nothing new.
constexpr double mostBoxesPerPixel = 1.5;

bool isHorizontal(const Vector2d& axis) {
    const Vector2d snapped = axis.snapToAxis();
    return std::abs(snapped.y) < std::abs(snapped.x);
}

/// One axis of the oriented image as it is drawn.
struct Axis {
    Axis(int pixels, double drawnLength)
        : count(pixels), zoom(drawnLength / pixels), sourcePerOutput(pixels / drawnLength) {}

    /// Lays out the source pixels from `first` to `last` under a box that starts at `position` of the whole drawing.
    void place(int first, int last, double position, bool upright) {
        clipCount = last - first + 1;
        drawn = ceilToInt(clipCount * zoom);
        offset = floorToInt(position - first * zoom);
        // Rounding must not put a line of fill inside the drawing.
        if (upright && position > 0) offset = std::max(offset, 0);
    }

    bool overflows() const { return clipCount * zoom > largestInt; }

    /// Draws the same source pixels at `cappedZoom`. The box keeps its distance to the next edge between two of them;
    /// where that is not known, it is centred.
    void cap(double cappedZoom, int boxSide, bool centre) {
        const int capped = floorToInt(clipCount * cappedZoom);
        if (centre)
            offset = (capped - boxSide) >> 1;
        else if (offset >= 0)
            offset = floorToInt(std::max(offset - std::trunc((static_cast<double>(drawn) - capped) / clipCount), 0.0));
        drawn = capped;
    }

    int count;
    double zoom;
    double sourcePerOutput;
    int clipCount = 0;
    int drawn = 0;
    int offset = 0;
};

/// The source pixels under a box whose first pixel is at `corner` of the drawing and whose sides are turned by
/// `angle`. A box that starts inside the last row or column is still over the image.
std::optional<Extent> pixelsUnder(const Vector2d& corner, const Vector2i& boxSize, double angle, const Axis& x,
                                  const Axis& y) {
    Vector2d along(boxSize.x - 1, 0);
    Vector2d down(0, boxSize.y - 1);
    along.rotate(angle);
    down.rotate(angle);
    std::array polygon{corner, corner + along, corner + along + down, corner + down};
    for (Vector2d& point : polygon) {
        point = {point.x * x.sourcePerOutput, point.y * y.sourcePerOutput};
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
    }

    Extent image;
    image.max = {x.count, y.count};
    Extent clip;
    if (!image.clipPolygon(polygon.size(), polygon.data(), clip)) return std::nullopt;
    for (Vector2i* end : {&clip.min, &clip.max})
        *end = {std::clamp(end->x, 0, x.count - 1), std::clamp(end->y, 0, y.count - 1)};
    return clip;
}

}  // namespace

void orientationOf(const Vector2d& xAxis, const Vector2d& yAxis, Orientation& orientation, double& angle) {
    const Vector2d x = xAxis.snapToAxis();
    const Vector2d y = yAxis.snapToAxis();
    angle = x.angleTo(xAxis);
    Vector2d turned = x;
    turned.rotate(angle);
    if (!turned.isSameDirection(xAxis)) angle = -angle;

    using enum Orientation;
    if (isHorizontal(xAxis))
        orientation = x.x > 0 ? (y.y > 0 ? TopDown : BottomUp) : (y.y > 0 ? TopDownMirrored : BottomUpMirrored);
    else
        orientation = x.y > 0 ? (y.x > 0 ? LeftRight : LeftRightUpward) : (y.x > 0 ? RightLeft : RightLeftUpward);
}

std::optional<ViewPlan> ViewPlan::of(const ImageTransform& view, bool nearestNeighbor) {
    const Vector2i box = view.targetSize;
    if (box.x < smallestBoxSide || box.y < smallestBoxSide) return std::nullopt;
    ViewPlan plan;
    if (nearestNeighbor)
        plan.angle = view.xAxis.angle();
    else
        orientationOf(view.xAxis, view.yAxis, plan.orientation, plan.angle);

    Axis x(view.sourceSize.x, view.xAxis.length());
    Axis y(view.sourceSize.y, view.yAxis.length());
    if (takesColumns(plan.orientation)) std::swap(x, y);
    plan.sourcePerOutput = {x.sourcePerOutput, y.sourcePerOutput};

    Vector2d corner = Vector2d() - view.origin;
    corner.rotate(-plan.angle);
    if (mirrorsLines(plan.orientation)) corner.x += x.count * x.zoom;
    if (takesLinesBackward(plan.orientation)) corner.y += y.count * y.zoom;
    const std::optional<Extent> clip = pixelsUnder(corner, box, -plan.angle, x, y);
    if (!clip) return std::nullopt;
    plan.clip = *clip;
    x.place(clip->min.x, clip->max.x, corner.x, plan.angle == 0);
    y.place(clip->min.y, clip->max.y, corner.y, plan.angle == 0);
    if (x.drawn <= 0 || y.drawn <= 0) return std::nullopt;

    const bool overflow = x.overflows() || y.overflows();
    const Vector2i sides = isHorizontal(view.xAxis) ? box : Vector2i(box.y, box.x);
    if (x.zoom > mostBoxesPerPixel * sides.x && y.zoom > mostBoxesPerPixel * sides.y) {
        const double cappedZoom = mostBoxesPerPixel * std::max(box.x, box.y);
        x.cap(cappedZoom, box.x, overflow);
        y.cap(cappedZoom, box.y, overflow);
    } else if (overflow) {
        return std::nullopt;
    }
    plan.drawnSize = {x.drawn, y.drawn};
    plan.offset = {x.offset, y.offset};
    return plan;
}

Extent ViewPlan::region(const Vector2i& imageSize) const {
    const Vector2i last = oriented(imageSize, orientation) - 1;
    const Vector2i start(mirrorsLines(orientation) ? last.x - clip.max.x : clip.min.x,
                         takesLinesBackward(orientation) ? last.y - clip.max.y : clip.min.y);
    return {oriented(start, orientation), oriented(clip.size(), orientation)};
}

Extent ViewPlan::windowUnder(const Vector2i& boxSize) const {
    const auto inDrawing = [this](std::int64_t x, std::int64_t y) {
        return Vector2i(static_cast<int>(std::clamp<std::int64_t>(x, 0, drawnSize.x - 1)),
                        static_cast<int>(std::clamp<std::int64_t>(y, 0, drawnSize.y - 1)));
    };
    Extent window;
    window.min = inDrawing(offset.x, offset.y);
    window.max = inDrawing(std::int64_t{offset.x} + boxSize.x - 1, std::int64_t{offset.y} + boxSize.y - 1);
    return window;
}

}  // namespace Orvo
