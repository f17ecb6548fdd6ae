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
/// Turning spoils the pixels at the edges of a drawing, and the box is laid over it to the nearest pixel. So this many
/// pixels more are drawn on every side than the box shows.
constexpr int turningMargin = 4;

/// Positive when the shorter turn from `from` to `to` is that from the x axis towards the y axis.
double cross(const Vector2d& from, const Vector2d& to) {
    return from.x * to.y - from.y * to.x;
}

/// The corner pixels of a box whose first pixel is at `corner` and whose sides are turned by `angle`.
std::array<Vector2d, 4> cornersOf(const Vector2d& corner, const Vector2i& boxSize, double angle) {
    Vector2d along(boxSize.x - 1, 0);
    Vector2d down(0, boxSize.y - 1);
    along.rotate(angle);
    down.rotate(angle);
    return {corner, corner + along, corner + along + down, corner + down};
}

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

    /// The same for a box that is turned, before it is placed. It starts at `position` and has its centre `toCentre`
    /// further on; the centre keeps its distance to the nearest edge, as far as the smaller pixels allow.
    void capTurned(double cappedZoom, double& position, double toCentre) {
        if (zoom <= cappedZoom) return;
        const double centre = position + toCentre;
        const double edge = std::round(centre * sourcePerOutput);
        position = edge * cappedZoom + std::clamp(centre - edge * zoom, -cappedZoom / 2, cappedZoom / 2) - toCentre;
        zoom = cappedZoom;
        sourcePerOutput = 1 / cappedZoom;
    }

    /// Adds the source pixels that the margin for turning shows.
    void widen(int& first, int& last) const {
        const double margin = std::ceil(turningMargin * sourcePerOutput);
        first = std::max(floorToInt(first - margin), 0);
        last = std::min(floorToInt(last + margin), count - 1);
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
    std::array polygon = cornersOf(corner, boxSize, angle);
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
    if (angle != 0) {
        x.widen(clip.min.x, clip.max.x);
        y.widen(clip.min.y, clip.max.y);
    }
    return clip;
}

}  // namespace

void orientationOf(const Vector2d& xAxis, const Vector2d& yAxis, Orientation& orientation, double& angle) {
    const Vector2d x = xAxis.snapToAxis();
    angle = std::copysign(x.angleTo(xAxis), cross(x, xAxis));
    // Snapping the y axis on its own could take it the other way at 45 degrees, and so mirror the image.
    Vector2d y = yAxis;
    y.rotate(-angle);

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
    if (nearestNeighbor) {
        plan.angle = view.xAxis.angle();
        if (cross(view.xAxis, view.yAxis) < 0) plan.orientation = Orientation::BottomUp;
    } else {
        orientationOf(view.xAxis, view.yAxis, plan.orientation, plan.angle);
    }
    const bool upright = plan.angle == 0;

    Axis x(view.sourceSize.x, view.xAxis.length());
    Axis y(view.sourceSize.y, view.yAxis.length());
    if (takesColumns(plan.orientation)) std::swap(x, y);
    plan.sourcePerOutput = {x.sourcePerOutput, y.sourcePerOutput};

    Vector2d corner = Vector2d() - view.origin;
    corner.rotate(-plan.angle);
    if (mirrorsLines(plan.orientation)) corner.x += x.count * x.zoom;
    if (takesLinesBackward(plan.orientation)) corner.y += y.count * y.zoom;
    const double cappedZoom = mostBoxesPerPixel * std::max(box.x, box.y);
    if (!upright) {
        const Vector2d diagonal = cornersOf({}, box, -plan.angle)[2];
        x.capTurned(cappedZoom, corner.x, diagonal.x / 2);
        y.capTurned(cappedZoom, corner.y, diagonal.y / 2);
    }
    const std::optional<Extent> clip = pixelsUnder(corner, box, -plan.angle, x, y);
    if (!clip) return std::nullopt;
    plan.clip = *clip;
    x.place(clip->min.x, clip->max.x, corner.x, upright);
    y.place(clip->min.y, clip->max.y, corner.y, upright);
    if (x.drawn <= 0 || y.drawn <= 0) return std::nullopt;

    const bool overflow = x.overflows() || y.overflows();
    const Vector2i sides = isHorizontal(view.xAxis) ? box : Vector2i(box.y, box.x);
    if (upright && x.zoom > mostBoxesPerPixel * sides.x && y.zoom > mostBoxesPerPixel * sides.y) {
        x.cap(cappedZoom, box.x, overflow);
        y.cap(cappedZoom, box.y, overflow);
    } else if (overflow) {
        return std::nullopt;
    }
    plan.drawnSize = {x.drawn, y.drawn};
    plan.offset = {x.offset, y.offset};
    return plan;
}

Extent ViewPlan::unoriented(const Extent& part, const Vector2i& imageSize) const {
    const Vector2i last = oriented(imageSize, orientation) - 1;
    const Vector2i start(mirrorsLines(orientation) ? last.x - part.max.x : part.min.x,
                         takesLinesBackward(orientation) ? last.y - part.max.y : part.min.y);
    return {oriented(start, orientation), oriented(part.size(), orientation)};
}

Extent ViewPlan::windowUnder(const Vector2i& boxSize) const {
    const std::array corners = cornersOf({offset.x, offset.y}, boxSize, -angle);
    const auto [left, right] = std::ranges::minmax(corners, {}, &Vector2d::x);
    const auto [top, bottom] = std::ranges::minmax(corners, {}, &Vector2d::y);
    const int margin = angle == 0 ? 0 : turningMargin;
    const auto inDrawing = [this](double x, double y) {
        return Vector2i(std::clamp(roundToInt(x), 0, drawnSize.x - 1), std::clamp(roundToInt(y), 0, drawnSize.y - 1));
    };
    Extent window;
    window.min = inDrawing(left.x - margin, top.y - margin);
    window.max = inDrawing(right.x + margin, bottom.y + margin);
    return window;
}

}  // namespace Orvo
