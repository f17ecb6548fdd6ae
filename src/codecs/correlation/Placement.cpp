#include "codecs/correlation/Placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace Orvo {

namespace {

/// Edges whose angle has a smaller sine count as parallel: rounding leaves far less between the corners of parallel
/// edges, and the edges of any georeference that places an image are far nearer square.
constexpr double parallelSine = 1e-9;

/// The turn from the bottom edge to the left one, negative where the left edge lies clockwise from the bottom one, as
/// it does in a mirrored image; nothing when the corners span no area.
std::optional<double> turnOf(const WorldCorners& corners) {
    const Vector2d bottom = corners.lowerRight - corners.lowerLeft;
    const Vector2d left = corners.upperLeft - corners.lowerLeft;
    const double turn = bottom.x * left.y - bottom.y * left.x;
    // Also false for a corner that is not finite, which makes the turn or the lengths so.
    if (!(std::abs(turn) > parallelSine * bottom.length() * left.length())) return std::nullopt;
    return turn;
}

}  // namespace

bool placeByCorners(FormatCodecCorrelation& correlation, const WorldCorners& corners, const Vector2i& size) {
    const std::optional<double> turn = turnOf(corners);
    if (!turn) return false;
    const Vector2d bottom = corners.lowerRight - corners.lowerLeft;
    const Vector2d left = corners.upperLeft - corners.lowerLeft;
    // From both components, which keeps its precision near every angle, as a cosine alone does not near 0 and pi.
    // The absolute value turns the -0 of an edge a rounding below the axis into 0.
    const double angle = std::atan2(bottom.y, bottom.x);
    correlation.setOrigin({corners.lowerLeft.x, corners.lowerLeft.y, 0});
    correlation.setUnitScale({1, 1});
    correlation.setPixelSize({bottom.length() / size.x, (*turn < 0 ? -left.length() : left.length()) / size.y});
    correlation.setRotation(angle < 0 ? angle + 2 * std::numbers::pi : std::abs(angle));
    correlation.setUnit(CorrelationUnit::None);
    return true;
}

bool placesImage(const FormatCodecCorrelation& correlation, const Vector2i& size) {
    const Vector3d origin = correlation.getOrigin();
    const Vector2d scale = correlation.getUnitScale();
    const Vector2d pixel = correlation.getPixelSize();
    double rotation = 0;
    correlation.getRotation(rotation);
    const auto isFinite = [](double value) { return std::isfinite(value); };
    const auto spans = [](double length) { return std::isfinite(length) && length != 0; };
    if (!std::ranges::all_of(std::array{origin.x, origin.y, scale.x, scale.y, pixel.x, pixel.y, rotation}, isFinite) ||
        !spans(pixel.x * scale.x) || !spans(pixel.y * scale.y))
        return false;
    // Each corner from the origin, so that an edge too short for the numbers where it lies has no length. An image
    // whose size was not given counts as a pixel.
    const Vector2d lowerLeft(origin.x, origin.y);
    const double width = pixel.x * scale.x * std::max(size.x, 1);
    const double height = pixel.y * scale.y * std::max(size.y, 1);
    const Vector2d across(std::cos(rotation) * width, std::sin(rotation) * width);
    const Vector2d up(-std::sin(rotation) * height, std::cos(rotation) * height);
    return turnOf({.lowerLeft = lowerLeft, .upperLeft = lowerLeft + up, .lowerRight = lowerLeft + across}).has_value();
}

}  // namespace Orvo
