#pragma once

#include <type_traits>

#include "core/context/ImageContextImp.h"

namespace Orvo {

/// The context that an image hands out: it refuses units and rows outside its region, and writes that it was not made
/// for. It keeps `bufferCount` tiles for reading, or one for writing. Over a static image it can always write.
class ThreadSafeContextImp final : public ContextWithUnits<ThreadSafeContextImp> {
public:
    /// The region must lie inside the image.
    ThreadSafeContextImp(ImageImp* image, const Vector2i& size, const Vector2i& origin, ContextAccess access,
                         int bufferCount);

    void setStrictBounds(bool strict) override;
    void setOutOfBoundsValue(PixelValue value) override { outOfBoundsValue_ = value; }

    void readRow(int y, int x, int count, void* target) override;
    void writeRow(int y, int x, int count, const void* source) override;
    void fillRow(int y, int x, int count, PixelValue value) override;
    bool acquireTile(int tileRow, int tileColumn, void** data) override;

    template <class Unit>
    std::uint64_t read(int x, int y) {
        if (holds<Unit>(x, y)) return cache_.read<Unit>(x, y);
        if (strict_) failAsOutOfBounds();
        return outOfBoundsValue_.as<std::conditional_t<std::is_same_v<Unit, bool>, std::uint8_t, Unit>>();
    }

    template <class Unit>
    void write(int x, int y, Unit unit) {
        if (!holds<Unit>(x, y)) failAsOutOfBounds();
        requireWritable();
        cache_.write(x, y, unit);
    }

private:
    /// The region's units start with the one that holds its first bit, and are as many as its bits would fill. The
    /// last of them may reach into the padding of a row, but never beyond it.
    template <class Unit>
    bool holds(int x, int y) const {
        constexpr std::int64_t bits = std::is_same_v<Unit, bool> ? 1 : 8 * sizeof(Unit);
        const std::int64_t first = firstBit_ / bits;
        return y >= region_.min.y && y <= region_.max.y && x >= first && x - first < divideRoundingUp(bitCount_, bits);
    }
    void requireSegment(int y, int x, int count) const;

    Extent region_;
    std::int64_t firstBit_;
    std::int64_t bitCount_;
    PixelValue outOfBoundsValue_;
    bool strict_ = true;
};

}  // namespace Orvo
