/*
 * Splits a source row into pieces and writes each of them into a target, either along a row or
 * down or up a column. setSource() names the row and, for columns, setTargetLayout() tells where
 * the column lies; both must come before split(), which can then be called for piece after piece.
 * A reversed splitter counts from the right end of the source and turns each piece round. The
 * opaque column splitters above 1 bit can also write a second source row beside the first in the
 * same pass.
 */
#pragma once

#include "core/Kernels.h"
#include "platform/kernels/Pen.h"

namespace Orvo {

/// The row that is being split.
struct SplitSource {
    /// The lowest pixel of a piece. A reversed splitter counts `index` from the row's end.
    std::ptrdiff_t pieceStart(int index, int count) const {
        // In a row 10 wide, a reversed piece with index 2 and count 3 starts at 10 - 2 - 3 = 5. It
        // covers the pixels 5 to 7, which reach the target in the order 7, 6, 5.
        return reversed ? std::ptrdiff_t{width} - index - count : index;
    }

    // Set once by the constructor. setSource() replaces the whole struct and so has to carry this
    // value over.
    bool reversed;
    // Borrowed, not owned: the row must stay valid until the last split() that reads it.
    const void* row = nullptr;
    int width = 0;
};

template <class Pixel, class Rule = Opaque>
class RunSplitter final : public RowSplitter {
public:
    explicit RunSplitter(Direction direction, const auto&... ruleArguments)
        : pen_(ruleArguments...), source_{direction != Direction::LeftToRight} {}

    void setSource(const void* row, int width) override { source_ = {source_.reversed, row, width}; }
    void setTargetLayout(int /*stride*/, int /*column*/) override {}

    void split(void* target, int targetIndex, int sourceIndex, int count) override {
        const std::ptrdiff_t from = source_.pieceStart(sourceIndex, count);
        if (source_.reversed)
            pen_.mirror(target, targetIndex, source_.row, from, count);
        else
            pen_.copy(target, targetIndex, source_.row, from, count);
    }

private:
    Pen<Pixel, Rule> pen_;
    SplitSource source_;
};

// The interface is a parameter so that PairedColumnSplitter can build on this class and still be a
// ColumnSplitter.
template <class Pixel, class Rule = Opaque, class Interface = RowSplitter>
class SingleColumnSplitter : public Interface {
public:
    explicit SingleColumnSplitter(Direction direction, const auto&... key)
        : pen_(key...), source_{direction != Direction::ColumnForward} {}

    void setSource(const void* row, int width) override { source_ = {source_.reversed, row, width}; }

    // The stride comes in pixels at every depth, and for 1-bit data it is rounded up to whole
    // bytes: 13 pixels take 2 bytes, which makes a stride of 16.
    void setTargetLayout(int stride, int column) override {
        // A row of bits ends with its last byte.
        stride_ = std::is_same_v<Pixel, Bit> ? pixelsInRow<Bit>(divideRoundingUp(stride, 8)) : stride;
        column_ = column;
    }

    void split(void* target, int targetIndex, int sourceIndex, int count) override {
        if (count <= 0) return;
        // The piece is read from left to right even when reversed, because the backward walk
        // already turns it round. Mirroring it as well would undo that.
        pen_.scatter(target, walk(targetIndex, count), source_.row, source_.pieceStart(sourceIndex, count), count);
    }

protected:
    const SplitSource& source() const { return source_; }

    ColumnWalk walk(int targetIndex, int count) const {
        return ColumnWalk::over(stride_, column_, targetIndex, count, source_.reversed);
    }

private:
    Pen<Pixel, Rule> pen_;
    SplitSource source_;
    std::ptrdiff_t stride_ = 0;
    int column_ = 0;
};

/// Every step down a column costs a cache line, which this splitter can use for two source rows.
template <class Pixel>
class PairedColumnSplitter final : public SingleColumnSplitter<Pixel, Opaque, ColumnSplitter> {
    using Single = SingleColumnSplitter<Pixel, Opaque, ColumnSplitter>;

public:
    explicit PairedColumnSplitter(Direction direction) : Single(direction) {}

    void setSource(const void* row, int width) override {
        Single::setSource(row, width);
        // A neighbour counts for one source row only. setNeighborSource() must therefore follow
        // setSource(), or the rows are written singly.
        neighborRow_ = nullptr;
    }

    void split(void* target, int targetIndex, int sourceIndex, int count) override {
        // Without a neighbour the base class does the work, and it also ignores an empty piece.
        if (!neighborRow_ || count <= 0) return Single::split(target, targetIndex, sourceIndex, count);
        const ColumnWalk to = this->walk(targetIndex, count);
        const std::ptrdiff_t from = this->source().pieceStart(sourceIndex, count);
        const void* const row = this->source().row;
        // Stores into the target might alias the members, so without these local copies the
        // compiler could have to reload them at every step.
        const void* const neighborRow = neighborRow_;
        const int side = side_;
        for (int i = 0; i < count; ++i) {
            storeUnit(target, to[i], loadUnit<Pixel>(row, from + i));
            // `side` is an offset in pixels within the target row: 1 writes the column to the
            // right, -1 the one to the left. Both rows are read at the same place, so the
            // neighbour must be as wide as the row itself.
            storeUnit(target, to[i] + side, loadUnit<Pixel>(neighborRow, from + i));
        }
    }

    // A null row switches back to splitting one row at a time.
    void setNeighborSource(const void* row, int side) override {
        neighborRow_ = row;
        side_ = side;
    }

private:
    const void* neighborRow_ = nullptr;
    int side_ = 0;
};

using OneBitRowSplitter = RunSplitter<Bit>;
using EightBitRowSplitter = RunSplitter<std::uint8_t>;
using SixteenBitRowSplitter = RunSplitter<std::uint16_t>;
using ThirtyTwoBitRowSplitter = RunSplitter<std::uint32_t>;
using SixtyFourBitRowSplitter = RunSplitter<std::uint64_t>;

using OneBitTransparentRowSplitter = RunSplitter<Bit, SkipZeroBits>;
using EightBitTransparentRowSplitter = RunSplitter<std::uint8_t, SkipKey<std::uint8_t>>;
using SixteenBitTransparentRowSplitter = RunSplitter<std::uint16_t, SkipKey<std::uint16_t>>;
using ThirtyTwoBitTransparentRowSplitter = RunSplitter<std::uint32_t, SkipKey<std::uint32_t>>;
using SixtyFourBitTransparentRowSplitter = RunSplitter<std::uint64_t, SkipKey<std::uint64_t>>;

using RgbaBlendRowSplitter = RunSplitter<std::uint32_t, Blend>;
using RgbaTransparentBlendRowSplitter = RunSplitter<std::uint32_t, BlendVisible>;

using OneBitColumnRowSplitter = SingleColumnSplitter<Bit>;
using EightBitColumnRowSplitter = PairedColumnSplitter<std::uint8_t>;
using SixteenBitColumnRowSplitter = PairedColumnSplitter<std::uint16_t>;
using ThirtyTwoBitColumnRowSplitter = PairedColumnSplitter<std::uint32_t>;
using SixtyFourBitColumnRowSplitter = PairedColumnSplitter<std::uint64_t>;

using OneBitTransparentColumnRowSplitter = SingleColumnSplitter<Bit, SkipZeroBits>;
using EightBitTransparentColumnRowSplitter = SingleColumnSplitter<std::uint8_t, SkipKey<std::uint8_t>>;
using SixteenBitTransparentColumnRowSplitter = SingleColumnSplitter<std::uint16_t, SkipKey<std::uint16_t>>;
using ThirtyTwoBitTransparentColumnRowSplitter = SingleColumnSplitter<std::uint32_t, SkipKey<std::uint32_t>>;
using SixtyFourBitTransparentColumnRowSplitter = SingleColumnSplitter<std::uint64_t, SkipKey<std::uint64_t>>;

}  // namespace Orvo
