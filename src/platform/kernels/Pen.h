#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/Bytes.h"
#include "platform/kernels/Rules.h"

namespace Orvo {

/// The places of a run's pixels down or up a column, counted in pixels from the start of a buffer.
struct ColumnWalk {
    /// `count` rows of a column from `row` on, which a backward walk visits from the bottom up.
    static ColumnWalk over(std::ptrdiff_t stride, int column, int row, int count, bool backward) {
        const std::ptrdiff_t top = row * stride + column;
        return backward ? ColumnWalk{top + (count - 1) * stride, -stride} : ColumnWalk{top, stride};
    }

    std::ptrdiff_t operator[](int index) const { return first + index * step; }

    std::ptrdiff_t first;
    std::ptrdiff_t step;
};

/// The pixel loops of one depth under one rule. The kernels only work out where a run lies, and leave the rest to a
/// pen. `to` and `from` are the lowest pixel of a run in a row; source and target do not overlap.
template <class Pixel, class Rule = Opaque>
class Pen {
public:
    static constexpr int pixelBits = 8 * sizeof(Pixel);

    explicit Pen(const auto&... ruleArguments) : rule_(ruleArguments...) {}

    void copy(void* __restrict target, std::ptrdiff_t to, const void* source, std::ptrdiff_t from, int count) const {
        if constexpr (std::is_same_v<Rule, Opaque>) {
            if (count <= 0) return;
            constexpr std::ptrdiff_t size = sizeof(Pixel);
            std::memcpy(static_cast<std::uint8_t*>(target) + to * size,
                        static_cast<const std::uint8_t*>(source) + from * size, count * size);
        } else {
            for (int i = 0; i < count; ++i) put(target, to + i, loadUnit<Pixel>(source, from + i));
        }
    }

    /// The same, with the run turned end for end.
    void mirror(void* __restrict target, std::ptrdiff_t to, const void* source, std::ptrdiff_t from, int count) const {
        const std::ptrdiff_t last = from + count - 1;
        for (int i = 0; i < count; ++i) put(target, to + i, loadUnit<Pixel>(source, last - i));
    }

    /// From a column into a row.
    void gather(void* __restrict target, std::ptrdiff_t to, const void* source, ColumnWalk from, int count) const {
        for (int i = 0; i < count; ++i) put(target, to + i, loadUnit<Pixel>(source, from[i]));
    }

    /// From a row into a column.
    void scatter(void* __restrict target, ColumnWalk to, const void* source, std::ptrdiff_t from, int count) const {
        for (int i = 0; i < count; ++i) put(target, to[i], loadUnit<Pixel>(source, from + i));
    }

    /// No pixel is passed over in a fill, not even one that equals the key.
    void fill(void* __restrict target, std::ptrdiff_t to, const PixelValue& value, int count) const {
        const auto pixel = value.as<Pixel>();
        for (int i = 0; i < count; ++i) {
            if constexpr (std::is_base_of_v<Blend, Rule>)
                storeUnit(target, to + i, rule_.Blend::operator()(pixel, loadUnit<Pixel>(target, to + i)));
            else
                storeUnit(target, to + i, pixel);
        }
    }

private:
    void put(void* target, std::ptrdiff_t index, Pixel pixel) const {
        storeUnit<Pixel>(target, index, rule_(pixel, loadUnit<Pixel>(target, index)));
    }

    Rule rule_;
};

/// Stands for the pixel type of 1-bit data.
struct Bit;

/// The same loops for 1-bit data, on 64 pixels at a time. They touch only the bytes that hold the run.
template <class Rule>
class Pen<Bit, Rule> {
public:
    static constexpr int pixelBits = 1;

    explicit Pen(const auto&... ruleArguments) : rule_(ruleArguments...) {}

    void copy(void* target, std::ptrdiff_t to, const void* source, std::ptrdiff_t from, int count) const;
    void mirror(void* target, std::ptrdiff_t to, const void* source, std::ptrdiff_t from, int count) const;
    void gather(void* target, std::ptrdiff_t to, const void* source, ColumnWalk from, int count) const;
    void scatter(void* target, ColumnWalk to, const void* source, std::ptrdiff_t from, int count) const;
    void fill(void* target, int to, const PixelValue& value, int count) const;

private:
    Rule rule_;
};

extern template class Pen<Bit, Opaque>;
extern template class Pen<Bit, SkipZeroBits>;

/// The pixels in a row of `rowBytes` bytes.
template <class Pixel>
constexpr std::ptrdiff_t pixelsInRow(int rowBytes) {
    return std::ptrdiff_t{rowBytes} * 8 / Pen<Pixel>::pixelBits;
}

}  // namespace Orvo
