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
/// [0, 2 pi), and is that of the bottom edge; a mirrored image gets a negative pixel height. A correlation has no
/// shear: the left edge is taken as standing square on the bottom one, with its own length. Answers false, and leaves
/// `correlation` as it was, when the corners span no area: when an edge has no length, the two edges are parallel,
/// or a corner is not finite.
[[nodiscard]] bool placeByCorners(FormatCodecCorrelation& correlation, const WorldCorners& corners,
                                  const Vector2i& size);

/// Whether the correlation places an image of `size` (columns, rows): none of its values is infinite or a NaN, a pixel
/// spans some finite distance along each of its axes, and the corners of the image, worked out as a host would, are
/// finite and span an area. An image of no size counts as one of a pixel.
bool placesImage(const FormatCodecCorrelation& correlation, const Vector2i& size);

}  // namespace Orvo
