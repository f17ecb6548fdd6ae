#pragma once

#include <orvo/Correlation.h>

namespace Orvo {

/// Where the outer corners of an image lie in the world.
struct WorldCorners {
    Vector2d lowerLeft;
    Vector2d upperLeft;
    Vector2d lowerRight;
};

/// Sets every value of `correlation` from the corners of an image of `size` (columns, rows). The rotation lies in
/// [0, 2 pi), and is that of the bottom edge; a mirrored image gets a negative pixel height. Corners that span nothing
/// can give values that are not finite: ask isFinite() afterwards.
void placeByCorners(FormatCodecCorrelation& correlation, const WorldCorners& corners, const Vector2i& size);

/// Whether none of the correlation's values is infinite or a NaN.
bool isFinite(const FormatCodecCorrelation& correlation);

}  // namespace Orvo
