#include "codecs/correlation/Placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Orvo {

void placeByCorners(FormatCodecCorrelation& correlation, const WorldCorners& corners, const Vector2i& size) {
    const Vector2d bottom = corners.lowerRight - corners.lowerLeft;
    const Vector2d left = corners.upperLeft - corners.lowerLeft;
    const double angle = bottom.angleTo({1, 0});
    // The left edge of a mirrored image lies clockwise from its bottom edge.
    const double height = bottom.x * left.y - bottom.y * left.x < 0 ? -left.length() : left.length();
    correlation.setOrigin({corners.lowerLeft.x, corners.lowerLeft.y, 0});
    correlation.setUnitScale({1, 1});
    correlation.setPixelSize({bottom.length() / size.x, height / size.y});
    correlation.setRotation(bottom.y < 0 && angle > 0 ? 2 * std::numbers::pi - angle : angle);
    correlation.setUnit(CorrelationUnit::None);
}

bool isFinite(const FormatCodecCorrelation& correlation) {
    const Vector3d origin = correlation.getOrigin();
    const Vector2d scale = correlation.getUnitScale();
    const Vector2d pixel = correlation.getPixelSize();
    double rotation = 0;
    correlation.getRotation(rotation);
    return std::ranges::all_of(std::array{origin.x, origin.y, scale.x, scale.y, pixel.x, pixel.y, rotation},
                               [](double value) { return std::isfinite(value); });
}

}  // namespace Orvo
