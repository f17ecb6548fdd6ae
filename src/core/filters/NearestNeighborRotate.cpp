/*
 * Maps an image by walking backwards: for a row of the box it finds where that row runs through
 * the input and copies the pixels met there. The constructor settles the box and both matrices,
 * then pastes the whole input into a tiled image, so that slanted rows can be read from it. After
 * that, readRow trims the row to the part over the input, two fixed-point walks supply the
 * positions, and a copier puts the fill on both sides. Rows come from the top down, counted by
 * rowsDone_.
 */
#include "core/filters/NearestNeighborRotate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/Bytes.h"
#include "core/Ownership.h"

namespace Orvo {
namespace {

constexpr double largestInt = std::numeric_limits<int>::max();

/// The pixels of a row from `first` up to `end`.
struct Stretch {
    /// Keeps those where one coordinate of the input, `start` at pixel 0, lies between 0 and `side`.
    void keepInside(double start, double step, int side) {
        // A coordinate that does not change is inside for the whole row or for none of it. An
        // infinite or NaN coordinate leaves the stretch empty.
        if (!std::isfinite(start + step) || (step == 0 && (start < 0 || start >= side))) end = first;
        if (step == 0 || end == first) return;
        // Solves start + i * step for i at both borders. With start -1.5, step 0.5 and side 4 they
        // are 3 and 11: pixel 3 lies at 0, pixel 10 at 3.5, and pixel 11 at 4 is out. A negative
        // step swaps them, hence min and max.
        const double low = -start / step;
        const double high = (side - start) / step;
        // Clamping to the present ends can only shrink the stretch, so one call for x and one for
        // y leave their overlap.
        first = std::clamp(ceilToInt(std::min(low, high)), first, end);
        end = std::clamp(ceilToInt(std::max(low, high)), first, end);
    }

    int first;
    int end;
};

/// One coordinate on its way through the input. The fixed point leaves room for any int and one step beyond it, and
/// over a million steps drifts by less than a thousandth of a pixel.
class Walk {
public:
    /// Starts inside the input, wherever rounding has put `start`.
    Walk(double start, double step, int side)
        : last_(toFixed(side) - 1),
          position_(std::clamp<std::int64_t>(toFixed(start), 0, last_)),
          step_(toFixed(step)) {}

    /// Of `count` pixels, those that it passes before it leaves the input.
    int limit(int count) const {
        if (step_ == 0) return count;
        // From 0.5 with step 1.5 and side 4 there is room for 2 whole steps, which makes 3 pixels:
        // 0.5, 2 and 3.5.
        const std::int64_t steps = step_ > 0 ? (last_ - position_) / step_ : position_ / -step_;
        return static_cast<int>(std::min<std::int64_t>(count, steps + 1));
    }

    int next() { return static_cast<int>(std::exchange(position_, position_ + step_) >> fractionBits); }

private:
    static constexpr int fractionBits = 30;

    static std::int64_t toFixed(double value) {
        return std::llround(std::ldexp(std::clamp(value, -largestInt, largestInt), fractionBits));
    }

    // Must stay ahead of position_, whose initialiser clamps against it. It is the highest
    // fixed-point value with integer part side - 1.
    std::int64_t last_;
    std::int64_t position_;
    std::int64_t step_;
};

template <class Unit>
void sample(DirectTileContextImp& source, std::uint8_t* row, Stretch stretch, Walk x, Walk y) {
    for (int i = stretch.first; i < stretch.end; ++i) {
        const Unit pixel = source.read<Unit>(x.next(), y.next());
        if constexpr (std::is_same_v<Unit, bool>)
            storeBit(row, i, pixel);
        else
            storeUnit(row, i, pixel);
    }
}

auto samplerFor(DataType dataType) {
    switch (dataType) {
        case DataType::Bits1: return &sample<bool>;
        case DataType::Bits8: return &sample<std::uint8_t>;
        case DataType::Bits16: return &sample<std::uint16_t>;
        case DataType::Bits32: return &sample<std::uint32_t>;
        default: return &sample<std::uint64_t>;
    }
}

}  // namespace

NearestNeighborRotate::NearestNeighborRotate(RowProviderInterface* input, const Matrix3x3& sourceToOutput,
                                             PixelValue fill)
    : NearestNeighborRotate(Rows(input), sourceToOutput, fill) {}

// The order matters: layOut refuses too large a box before the image is built, size and model are
// read before the input is given away, and tilesAlongRow needs both step_ and the image's grid.
NearestNeighborRotate::NearestNeighborRotate(Rows input, const Matrix3x3& sourceToOutput, PixelValue fill) {
    if (!input) fail<ImageFilterException>("No valid inputs", ImageFilterException::NoValidInputs);
    layOut(input->size(), sourceToOutput);
    image_.constructUnlocked(input->size(), input->dataModel(), fill, TileClass::Default);
    image_.paste(input.release(), {}, false);
    context_ = std::make_unique<DirectTileContextImp>(&image_, tilesAlongRow());
    filler_ = owned(createPixelCopier(dataModel().dataType(), false, nullptr));
}

void NearestNeighborRotate::layOut(const Vector2i& inputSize, const Matrix3x3& sourceToOutput) {
    std::array<Vector2d, 4> corners{{{0, 0}, {inputSize.x, 0}, {inputSize.x, inputSize.y}, {0, inputSize.y}}};
    for (Vector2d& corner : corners) corner.transformAsPoint(sourceToOutput);
    const auto [left, right] = std::ranges::minmax(corners, {}, &Vector2d::x);
    const auto [top, bottom] = std::ranges::minmax(corners, {}, &Vector2d::y);
    const Vector2d extent(right.x - left.x, bottom.y - top.y);
    // Put as a positive test so that a NaN extent is refused too.
    const bool fits = extent.x <= largestInt && extent.y <= largestInt;
    if (!fits) fail<SystemException>("Image too large", SystemException::TooLarge);

    size_ = {std::max(roundToInt(extent.x), 1), std::max(roundToInt(extent.y), 1)};
    // Moves the box's corner to (0, 0). A 3 by 2 input mapped from (x, y) to (-y, x) spans -2 to 0
    // across and 0 to 3 down, so the box is 2 by 3 and the new x is 2 - y.
    toOutput_ = Matrix3x3({-left.x, -top.y}) * sourceToOutput;
    toSource_ = toOutput_.inverse();
    step_ = {1, 0};
    step_.transformAsDirection(toSource_);
}

int NearestNeighborRotate::tilesAlongRow() const {
    // A slanted row crosses no more tiles sideways than it does lengthwise.
    const int lengthwise = std::abs(step_.x) > std::abs(step_.y) ? image_.grid().across : image_.grid().down;
    return step_.x != 0 && step_.y != 0 ? 2 * lengthwise : lengthwise;
}

bool NearestNeighborRotate::readRow(DataBuffer& row) {
    if (rowsRemaining() <= 0) return false;
    Vector2d start(0.5, rowsDone_++ + 0.5);
    start.transformAsPoint(toSource_);
    const Vector2i sides = image_.size();
    Stretch inside{0, size_.x};
    inside.keepInside(start.x, step_.x, sides.x);
    inside.keepInside(start.y, step_.y, sides.y);

    if (inside.first < inside.end) {
        const Walk x(start.x + inside.first * step_.x, step_.x, sides.x);
        const Walk y(start.y + inside.first * step_.y, step_.y, sides.y);
        // Fixed-point rounding may take a walk over the border sooner than the doubles said.
        // Pixels cut off here get the fill.
        inside.end = inside.first + x.limit(y.limit(inside.end - inside.first));
        samplerFor(dataModel().dataType())(*context_, row.data(), inside, x, y);
    }
    // With an empty stretch these two calls cover the whole row between them.
    filler_->fill(row.data(), 0, image_.fillValue(), inside.first);
    filler_->fill(row.data(), inside.end, image_.fillValue(), size_.x - inside.end);
    return true;
}

void NearestNeighborRotate::mapOffset(Vector2i& point) const {
    Vector2d centre(point.x + 0.5, point.y + 0.5);
    centre.transformAsPoint(toOutput_);
    point = {floorToInt(centre.x), floorToInt(centre.y)};
}

}  // namespace Orvo
