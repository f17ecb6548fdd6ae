/*
 * Copies runs of pixels from a row into another row or into a column, and fills runs with one
 * value. Both class templates only fit an interface to a Pen, which holds the loops, while the
 * rule given as template argument decides what a source pixel does to the target. A column copier
 * has to be told the target's layout before its first copy.
 */
#pragma once

#include "core/Kernels.h"
#include "platform/kernels/Pen.h"

namespace Orvo {

template <class Pixel, class Rule = Opaque>
class RunCopier final : public PixelCopier {
public:
    explicit RunCopier(const auto&... ruleArguments) : pen_(ruleArguments...) {}

    void copy(void* target, int targetIndex, const void* source, int sourceIndex, int count) override {
        pen_.copy(target, targetIndex, source, sourceIndex, count);
    }

    // A key has no effect here, but a blending rule still mixes the value into the target.
    void fill(void* target, int index, PixelValue value, int count) override { pen_.fill(target, index, value, count); }

private:
    Pen<Pixel, Rule> pen_;
};

template <class Pixel>
class ColumnCopier final : public PixelColumnCopier {
public:
    explicit ColumnCopier(Direction direction) : reversed_(direction != Direction::ColumnForward) {}

    void setTargetLayout(int stride, int offset) override {
        // The stride of a 1-bit target comes in bytes and is turned into pixels, so 4 becomes 32.
        // At the other depths it is taken as pixels already.
        stride_ = std::is_same_v<Pixel, Bit> ? pixelsInRow<Bit>(stride) : stride;
        column_ = offset;
    }

    void copyColumn(void* target, int targetIndex, const void* source, int sourceIndex, int count) override {
        if (count <= 0) return;
        // With stride 10, column 2 and three rows from row 3, a backward walk gives 52, 42, 32, so
        // the first source pixel lands in the lowest row.
        const auto to = ColumnWalk::over(stride_, column_, targetIndex, count, reversed_);
        Pen<Pixel>().scatter(target, to, source, sourceIndex, count);
    }

private:
    bool reversed_;
    std::ptrdiff_t stride_ = 0;
    int column_ = 0;
};

using OneBitPixelCopier = RunCopier<Bit>;
using EightBitPixelCopier = RunCopier<std::uint8_t>;
using SixteenBitPixelCopier = RunCopier<std::uint16_t>;
using ThirtyTwoBitPixelCopier = RunCopier<std::uint32_t>;
using SixtyFourBitPixelCopier = RunCopier<std::uint64_t>;

using OneBitTransparentPixelCopier = RunCopier<Bit, SkipZeroBits>;
using EightBitTransparentPixelCopier = RunCopier<std::uint8_t, SkipKey<std::uint8_t>>;
using SixteenBitTransparentPixelCopier = RunCopier<std::uint16_t, SkipKey<std::uint16_t>>;
using ThirtyTwoBitTransparentPixelCopier = RunCopier<std::uint32_t, SkipKey<std::uint32_t>>;
using SixtyFourBitTransparentPixelCopier = RunCopier<std::uint64_t, SkipKey<std::uint64_t>>;
using RgbaTransparentPixelCopier = RunCopier<std::uint32_t, SkipZeroAlpha>;

using RgbaBlender = RunCopier<std::uint32_t, Blend>;
using RgbaTransparentBlender = RunCopier<std::uint32_t, BlendVisible>;

using OneBitColumnPixelCopier = ColumnCopier<Bit>;
using EightBitColumnPixelCopier = ColumnCopier<std::uint8_t>;
using SixteenBitColumnPixelCopier = ColumnCopier<std::uint16_t>;
using ThirtyTwoBitColumnPixelCopier = ColumnCopier<std::uint32_t>;
using SixtyFourBitColumnPixelCopier = ColumnCopier<std::uint64_t>;

}  // namespace Orvo
