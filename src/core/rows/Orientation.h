#pragma once

#include <orvo/Geometry.h>
#include <orvo/ReadImageFile.h>

#include "core/Kernels.h"

namespace Orvo {

/// How a stream of rows lies over a region of an image. Each row of the stream is one line of the region.
enum class Orientation : int {
    LeftRight = 0,  ///< the lines are the columns, each from its top
    RightLeft = 1,
    LeftRightUpward = 2,  ///< the lines are the columns, each from its bottom
    RightLeftUpward = 3,
    TopDown = 4,  ///< the identity
    TopDownMirrored = 5,
    BottomUp = 6,
    BottomUpMirrored = 7
};

constexpr bool isKnown(Orientation orientation) {
    return orientation >= Orientation::LeftRight && orientation <= Orientation::BottomUpMirrored;
}

constexpr bool takesColumns(Orientation orientation) {
    return orientation < Orientation::TopDown;
}

/// Whether the first line is the region's last row or column.
constexpr bool takesLinesBackward(Orientation orientation) {
    using enum Orientation;
    return orientation == RightLeft || orientation == RightLeftUpward || orientation == BottomUp ||
           orientation == BottomUpMirrored;
}

/// Whether each line starts at its right or lower end.
constexpr bool mirrorsLines(Orientation orientation) {
    using enum Orientation;
    return orientation == LeftRightUpward || orientation == RightLeftUpward || orientation == TopDownMirrored ||
           orientation == BottomUpMirrored;
}

/// The direction of the kernel that moves a line.
constexpr Direction directionOf(Orientation orientation) {
    if (takesColumns(orientation))
        return mirrorsLines(orientation) ? Direction::ColumnBackward : Direction::ColumnForward;
    return mirrorsLines(orientation) ? Direction::RightToLeft : Direction::LeftToRight;
}

/// A pair in the image's axes as (along a line, across the lines), or the other way round.
constexpr Vector2i oriented(const Vector2i& pair, Orientation orientation) {
    return takesColumns(orientation) ? Vector2i(pair.y, pair.x) : pair;
}

/// The orientation of the same name. An order that is not known gives an orientation that is not.
constexpr Orientation toOrientation(RowOrder order) {
    return static_cast<Orientation>(static_cast<int>(order) ^ static_cast<int>(Orientation::TopDown));
}

/// The lines of a region in the order of an orientation.
class LineCursor {
public:
    LineCursor(const Extent& region, Orientation orientation)
        : size_(oriented(region.size(), orientation)),
          start_(oriented(region.min, orientation)),
          step_(takesLinesBackward(orientation) ? -1 : 1) {}

    /// The size of the stream.
    const Vector2i& size() const { return size_; }
    /// The image column at which the rows begin, or the image row at which the columns do.
    int lineStart() const { return start_.x; }
    /// The region's lowest line number.
    int lowestLine() const { return start_.y; }
    /// The image row or column that comes next.
    int line() const { return step_ > 0 ? start_.y + done_ : start_.y + linesLeft() - 1; }
    int step() const { return step_; }
    int linesLeft() const { return size_.y - done_; }
    void advance() { done_ += linesLeft() > 0 ? 1 : 0; }

private:
    Vector2i size_;
    Vector2i start_;
    int step_;
    int done_ = 0;
};

}  // namespace Orvo
