/*
 * Builds an output row by joining runs that are taken from the rows or the columns of source
 * buffers. setSourceLayout() tells how the source lies and beginRow() sets a cursor on the output;
 * each stitch() then moves the cursor on by its count, so the order of the calls is the order of
 * the pieces. A reversed stitcher fills the row from its right end and turns each piece round. The
 * opaque column stitchers above 1 bit can fill a second output row from a neighbouring column in
 * the same pass.
 */
#pragma once

#include "core/Kernels.h"
#include "platform/kernels/Pen.h"

namespace Orvo {

/// The part of an output row that is still to be stitched.
class StitchCursor {
public:
    explicit StitchCursor(bool reversed) : reversed_(reversed) {}

    void begin(void* row, int start, int count) {
        row_ = row;
        // The edge is where the next piece joins on. With start 4 and count 10, a reversed cursor
        // begins at 14, and take(3) then answers 11 for the pixels 11 to 13. A forward one begins
        // at 4 and answers 4. The count is not kept, so the pieces must not add up to more than
        // it.
        edge_ = reversed_ ? std::ptrdiff_t{start} + count : start;
    }

    /// Takes the next `count` pixels, and answers the lowest of them.
    std::ptrdiff_t take(int count) {
        edge_ += reversed_ ? -count : count;
        // A reversed edge has already moved down to the lowest pixel of the piece, while a forward
        // edge has moved past its end.
        return reversed_ ? edge_ : edge_ - count;
    }

    void* row() const { return row_; }
    bool isReversed() const { return reversed_; }

private:
    bool reversed_;
    void* row_ = nullptr;
    std::ptrdiff_t edge_ = 0;
};

template <class Pixel, class Rule = Opaque>
class RunStitcher : public RowStitcher {
public:
    explicit RunStitcher(Direction direction, const auto&... key)
        : pen_(key...), cursor_(direction == Direction::RightToLeft) {}

    // `index` is the number of a source row. With 64 bytes to a row of 16-bit pixels, row 3 starts
    // at pixel 32 * 3 = 96. The division in pixelsInRow() drops a remainder, so rowBytes must be a
    // multiple of the pixel size.
    void setSourceLayout(int rowBytes, int index) override { rowStart_ = pixelsInRow<Pixel>(rowBytes) * index; }
    void beginRow(void* row, int start, int count) override { cursor_.begin(row, start, count); }

    void stitch(const void* source, int offset, int count) override {
        // This has to come before take(), which a negative count would move the wrong way.
        if (count <= 0) return;
        if (cursor_.isReversed())
            pen_.mirror(cursor_.row(), cursor_.take(count), source, rowStart_ + offset, count);
        else
            pen_.copy(cursor_.row(), cursor_.take(count), source, rowStart_ + offset, count);
    }

private:
    Pen<Pixel, Rule> pen_;
    StitchCursor cursor_;
    std::ptrdiff_t rowStart_ = 0;
};

/// An opaque stitcher whose class tells its direction.
template <class Pixel, Direction direction>
class DirectedStitcher final : public RunStitcher<Pixel> {
public:
    // The direction comes from the class, so createOpaqueStitcher() can create it without
    // arguments.
    DirectedStitcher() : RunStitcher<Pixel>(direction) {}
};

template <class Pixel, class Rule = Opaque, class Interface = RowStitcher>
class SingleColumnStitcher : public Interface {
public:
    explicit SingleColumnStitcher(Direction direction, const auto&... key)
        : pen_(key...), cursor_(direction == Direction::ColumnBackward) {}

    // Here `index` is a column, and the offset given to stitch() counts rows.
    void setSourceLayout(int rowBytes, int index) override {
        stride_ = pixelsInRow<Pixel>(rowBytes);
        column_ = index;
    }

    void beginRow(void* row, int start, int count) override { cursor_.begin(row, start, count); }

    void stitch(const void* source, int offset, int count) override {
        // With stride 8 and column 1, a backward piece of three rows from row 2 reads the pixels
        // 33, 25, 17 and writes them from left to right. The next piece lands to the left of it.
        // take() and walk() may run in either order, as walk() reads nothing that take() changes.
        if (count > 0) pen_.gather(cursor_.row(), cursor_.take(count), source, walk(offset, count), count);
    }

protected:
    StitchCursor& cursor() { return cursor_; }

    ColumnWalk walk(int offset, int count) const {
        return ColumnWalk::over(stride_, column_, offset, count, cursor_.isReversed());
    }

private:
    Pen<Pixel, Rule> pen_;
    StitchCursor cursor_;
    std::ptrdiff_t stride_ = 0;
    int column_ = 0;
};

/// Every step down a column costs a cache line, which this stitcher can use for two output rows.
template <class Pixel>
class PairedColumnStitcher final : public SingleColumnStitcher<Pixel, Opaque, ColumnStitcher> {
    using Single = SingleColumnStitcher<Pixel, Opaque, ColumnStitcher>;

public:
    explicit PairedColumnStitcher(Direction direction) : Single(direction) {}

    void beginRow(void* row, int start, int count) override {
        Single::beginRow(row, start, count);
        // Each row starts without a neighbour, so that a pair does not write into the second row
        // of the pair before. setNeighborTarget() must come after this call, and before the first
        // piece if the second row is to be complete.
        neighborRow_ = nullptr;
    }

    void stitch(const void* source, int offset, int count) override {
        // The base class moves the same cursor, so single and paired pieces can follow each other
        // in one row.
        if (!neighborRow_ || count <= 0) return Single::stitch(source, offset, count);
        const ColumnWalk from = this->walk(offset, count);
        // One take() serves both rows: the neighbour is filled at the same positions and has no
        // cursor of its own.
        const std::ptrdiff_t to = this->cursor().take(count);
        void* const row = this->cursor().row();
        void* const neighborRow = neighborRow_;
        const int side = side_;
        for (int i = 0; i < count; ++i) {
            storeUnit(row, to + i, loadUnit<Pixel>(source, from[i]));
            // `side` is an offset in pixels within the source row, so 1 reads the column to the
            // right. That column must lie within the source too.
            storeUnit(neighborRow, to + i, loadUnit<Pixel>(source, from[i] + side));
        }
    }

    void setNeighborTarget(void* row, int side) override {
        neighborRow_ = row;
        side_ = side;
    }

private:
    // Borrowed like the row of the cursor. Null means that one row is stitched at a time.
    void* neighborRow_ = nullptr;
    int side_ = 0;
};

using OneBitLeftRightRowStitcher = DirectedStitcher<Bit, Direction::LeftToRight>;
using EightBitLeftRightRowStitcher = DirectedStitcher<std::uint8_t, Direction::LeftToRight>;
using SixteenBitLeftRightRowStitcher = DirectedStitcher<std::uint16_t, Direction::LeftToRight>;
using ThirtyTwoBitLeftRightRowStitcher = DirectedStitcher<std::uint32_t, Direction::LeftToRight>;
using SixtyFourBitLeftRightRowStitcher = DirectedStitcher<std::uint64_t, Direction::LeftToRight>;

using OneBitRightLeftRowStitcher = DirectedStitcher<Bit, Direction::RightToLeft>;
using EightBitRightLeftRowStitcher = DirectedStitcher<std::uint8_t, Direction::RightToLeft>;
using SixteenBitRightLeftRowStitcher = DirectedStitcher<std::uint16_t, Direction::RightToLeft>;
using ThirtyTwoBitRightLeftRowStitcher = DirectedStitcher<std::uint32_t, Direction::RightToLeft>;
using SixtyFourBitRightLeftRowStitcher = DirectedStitcher<std::uint64_t, Direction::RightToLeft>;

using OneBitTransparentRowRowStitcher = RunStitcher<Bit, SkipZeroBits>;
using EightBitTransparentRowRowStitcher = RunStitcher<std::uint8_t, SkipKey<std::uint8_t>>;
using SixteenBitTransparentRowRowStitcher = RunStitcher<std::uint16_t, SkipKey<std::uint16_t>>;
using ThirtyTwoBitTransparentRowRowStitcher = RunStitcher<std::uint32_t, SkipKey<std::uint32_t>>;
using SixtyFourBitTransparentRowRowStitcher = RunStitcher<std::uint64_t, SkipKey<std::uint64_t>>;
using RgbaTransparentRowRowStitcher = RunStitcher<std::uint32_t, SkipZeroAlpha>;

using OneBitColumnRowStitcher = SingleColumnStitcher<Bit>;
using EightBitColumnRowStitcher = PairedColumnStitcher<std::uint8_t>;
using SixteenBitColumnRowStitcher = PairedColumnStitcher<std::uint16_t>;
using ThirtyTwoBitColumnRowStitcher = PairedColumnStitcher<std::uint32_t>;
using SixtyFourBitColumnRowStitcher = PairedColumnStitcher<std::uint64_t>;

using OneBitTransparentColumnRowStitcher = SingleColumnStitcher<Bit, SkipZeroBits>;
using EightBitTransparentColumnRowStitcher = SingleColumnStitcher<std::uint8_t, SkipKey<std::uint8_t>>;
using SixteenBitTransparentColumnRowStitcher = SingleColumnStitcher<std::uint16_t, SkipKey<std::uint16_t>>;
using ThirtyTwoBitTransparentColumnRowStitcher = SingleColumnStitcher<std::uint32_t, SkipKey<std::uint32_t>>;
using SixtyFourBitTransparentColumnRowStitcher = SingleColumnStitcher<std::uint64_t, SkipKey<std::uint64_t>>;
using RgbaTransparentColumnRowStitcher = SingleColumnStitcher<std::uint32_t, SkipZeroAlpha>;

}  // namespace Orvo
