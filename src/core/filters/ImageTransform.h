#pragma once

#include <orvo/Geometry.h>

#include "core/filters/Resampler.h"
#include "core/image/Image.h"

namespace Orvo {

/// One view of an image: where, how large and how turned it is drawn into a box.
class ImageTransform {
public:
    /// Draws the image upright, at its own size. It must outlive every chain that is built.
    ImageTransform(Image* image, const Vector2i& boxSize);

    void setFrame(const Vector2d& newOrigin, const Vector2d& newXAxis, const Vector2d& newYAxis);
    void setPreserveTransparency(bool preserve) { preserveTransparency = preserve; }

    /// A chain that delivers exactly the box, at a cost that follows the box and the part of the image under it.
    /// Null when a side of the box is 2 or less, when the image lies outside it, or when it is drawn too large.
    /// Unless `nearestNeighbor` is set, a view at a slant is gray or RGB, and plain data throws ImageFilterException.
    RowProviderInterface* buildPipeline(ResamplerKind resamplerKind, bool allowStepScaling, bool nearestNeighbor) const;

    Image* source;
    /// For the pixels that the image does not cover.
    PixelValue fill;
    /// The image's top-left corner, where box pixel (i, j) has its centre at (i, j).
    Vector2d origin;
    /// The image's whole top edge and whole left edge, as they are drawn.
    Vector2d xAxis;
    Vector2d yAxis;
    Vector2i sourceSize;
    Vector2i targetSize;
    bool preserveTransparency = false;
};

}  // namespace Orvo
