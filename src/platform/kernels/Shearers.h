#pragma once

#include <algorithm>
#include <vector>

#include "core/Bytes.h"
#include "core/Kernels.h"

namespace Orvo {

/// The weights of the bytes of one pixel, each in the place of its byte.
template <class Pixel>
Pixel weighPixel(const std::uint8_t* pixel, const std::uint8_t* weights) {
    Pixel weight = 0;
    for (std::size_t byte = 0; byte < sizeof(Pixel); ++byte) weight |= Pixel{weights[pixel[byte]]} << 8 * byte;
    return weight;
}

/// Works from the right end, so that every pixel is read before it is overwritten.
template <class Pixel>
class PlainShearer final : public RowShearer {
public:
    explicit PlainShearer(int length) : count_(length / int{sizeof(Pixel)}) {}

    void shear(std::uint8_t* target, const std::uint8_t* source, const std::uint8_t* weights) override {
        Pixel carry = 0;
        for (int end = count_; end > 0; --end) {
            const auto weight = weighPixel<Pixel>(source + (end - 1) * sizeof(Pixel), weights);
            storeUnit<Pixel>(target, end - 1, loadUnit<Pixel>(source, end - 1) - weight + carry);
            carry = weight;
        }
    }

private:
    int count_;
};

/// Gives the same bytes in three passes, of which only the first, the table look-ups, cannot be vectorised.
template <class Pixel>
class VectorShearer final : public RowShearer {
public:
    explicit VectorShearer(int length) : scratch_(std::max(length, 0) / sizeof(Pixel) + 1) {}

    void shear(std::uint8_t* target, const std::uint8_t* source, const std::uint8_t* weights) override {
        Pixel* const row = scratch_.data();
        const std::ptrdiff_t count = std::ssize(scratch_) - 1;
        const std::size_t length = count * sizeof(Pixel);
#pragma GCC unroll 8
        for (std::size_t i = 0; i < length; ++i) storeUnit(row, i, weights[source[i]]);
        for (std::ptrdiff_t i = 0; i < count; ++i) row[i] = loadUnit<Pixel>(source, i) - row[i] + row[i + 1];
        copyBlock(target, row, length);
    }

private:
    /// One pixel longer than the row. That pixel stays zero: what follows the row weighs nothing.
    std::vector<Pixel> scratch_;
};

using EightBitRowShearer = PlainShearer<std::uint8_t>;
using ThirtyTwoBitRowShearer = PlainShearer<std::uint32_t>;
using EightBitRowMMXShearer = VectorShearer<std::uint8_t>;
using ThirtyTwoBitRowMMXShearer = VectorShearer<std::uint32_t>;

}  // namespace Orvo
