#pragma once

#include "core/filters/GeometryFilter.h"
#include "core/filters/Orient.h"

namespace Orvo {

/// Rows in the model that they keep through all the shears of a rotation: gray or RGB. Throws ImageFilterException
/// for plain data.
Rows readyToShear(Rows rows, bool preserveTransparency);

/// Turns an image from its x axis towards its y axis by three shears, along x, y and x again, and cuts the result to
/// the box around its corners. The fill is given in the terms of the chain's source.
class ShearRotation : public GeometryFilter {
public:
    /// Replaces a pixel of the image before the shears by its place in the box.
    void mapOffset(Vector2i& point) const;

protected:
    /// Works out the sizes and the box.
    void plan(const Vector2i& inputSize, double angle);
    /// Ends the construction. The rows above the box must have been taken out of the last shear's input.
    void crop(Rows lastShear);

    double xFactor_ = 0;
    double yFactor_ = 0;
    Vector2i inputSize_;
    Vector2i afterFirstShear_;
    Vector2i afterSecondShear_;
    Extent box_;  ///< in the rows of the last shear

private:
    void makeRow(int y, DataBuffer& row) final;
    /// Where the shears take a point, whose coordinates go through `settle` after each of them.
    template <class Settle>
    Vector2d mapCorner(const Vector2i& point, Settle settle) const;
};

/// Chains the three shears. It holds in memory the pixels that the second one has yet to deliver.
class Rotate final : public ShearRotation {
public:
    Rotate(RowProviderInterface* input, const double& angle, PixelValue fill, bool preserveTransparency);
};

/// Orients its input first, and does the first two shears in a tiled image as it is built: for large images.
class OrientedRotate final : private ImageOwner, public ShearRotation {
public:
    /// Throws ImageFilterException for an orientation that is not known.
    OrientedRotate(RowProviderInterface* input, Orientation orientation, const double& angle, PixelValue fill,
                   bool preserveTransparency);

    /// Whatever the value was, it becomes the fill.
    void mapValue(PixelValue& value) const override { value = (*ownImage)->fillValue(); }
};

}  // namespace Orvo
