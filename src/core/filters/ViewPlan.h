#pragma once

#include <optional>

#include "core/filters/ImageTransform.h"

namespace Orvo {

/// Splits the drawn axes of an image into the nearest orientation and the angle that remains, at most pi/4 either way.
void orientationOf(const Vector2d& xAxis, const Vector2d& yAxis, Orientation& orientation, double& angle);

/// The geometry of a view, step by step: orient the image, cut out `clip`, draw that at `drawnSize`, turn it by
/// `angle`, and lay the box over it at `offset`.
struct ViewPlan {
    /// Nothing when the view cannot be drawn. With `nearestNeighbor` the whole turn is left to the angle, and the
    /// orientation only mirrors.
    static std::optional<ViewPlan> of(const ImageTransform& view, bool nearestNeighbor);

    /// A part of the oriented image, in the image's own pixels.
    Extent unoriented(const Extent& part, const Vector2i& imageSize) const;
    /// `clip` in the image's own pixels.
    Extent region(const Vector2i& imageSize) const { return unoriented(clip, imageSize); }
    /// The part of the unturned drawing that a box of that size needs. Where it needs none, the nearest pixels.
    Extent windowUnder(const Vector2i& boxSize) const;

    Orientation orientation = Orientation::TopDown;
    double angle = 0;
    Vector2d sourcePerOutput;  ///< pixels of the oriented image for each pixel drawn
    Extent clip;
    Vector2i drawnSize;
    Vector2i offset;
};

}  // namespace Orvo
