#pragma once

#include <orvo/DataModel.h>

#include <cstdint>

/// The kernels that move pixels, as the core sees them. A kernel knows one depth and one direction, works on the
/// caller's memory at any alignment, checks no bounds, allocates nothing and never throws. Indices and counts are in
/// pixels, which for 1-bit data are bits; a count of 0 or less does nothing.
namespace Orvo {

enum class Direction : int { LeftToRight = 0, RightToLeft = 1, ColumnForward = 2, ColumnBackward = 3 };

/// Assembles one output row from pieces of source rows or source columns.
class RowStitcher {
public:
    virtual ~RowStitcher() = default;

    /// The length of a source row in bytes, and the row or column of the source that stitch() reads.
    virtual void setSourceLayout(int rowBytes, int index) = 0;
    /// The pieces will fill `count` pixels from `start` on; a reversed kernel fills them from the far end.
    virtual void beginRow(void* row, int start, int count) = 0;
    /// Appends `count` pixels that start `offset` pixels along the source row or down the source column.
    virtual void stitch(const void* source, int offset, int count) = 0;
};

/// The opaque column stitchers of 8 bits and more, which can read two columns in one pass.
class ColumnStitcher : public RowStitcher {
public:
    /// Until the next beginRow(), `row` receives the column after (+1) or before (-1) the one that is read.
    virtual void setNeighborTarget(void* row, int side) = 0;
};

/// Writes pieces of one source row along target rows or down target columns.
class RowSplitter {
public:
    virtual ~RowSplitter() = default;

    virtual void setSource(const void* row, int width) = 0;
    /// For a column splitter, the length of a target row in pixels and the column to write.
    virtual void setTargetLayout(int stride, int column) = 0;
    /// Writes `count` pixels from `targetIndex` on. Every reversed splitter counts `sourceIndex` from the row's end,
    /// so that consecutive pieces mirror the whole row.
    virtual void split(void* target, int targetIndex, int sourceIndex, int count) = 0;
};

/// The opaque column splitters of 8 bits and more, which can write two columns in one pass.
class ColumnSplitter : public RowSplitter {
public:
    /// Until the next setSource(), `row` goes into the column after (+1) or before (-1) the one that is written.
    virtual void setNeighborSource(const void* row, int side) = 0;
};

/// Copies, blends or fills runs of pixels.
class PixelCopier {
public:
    virtual ~PixelCopier() = default;

    virtual void copy(void* target, int targetIndex, const void* source, int sourceIndex, int count) = 0;
    virtual void fill(void* target, int index, PixelValue value, int count) = 0;
};

/// Copies a run of pixels down one target column.
class PixelColumnCopier {
public:
    virtual ~PixelColumnCopier() = default;

    /// The length of a target row (in pixels, but in bytes for 1-bit data) and the column to write.
    virtual void setTargetLayout(int stride, int offset) = 0;
    /// Fills the rows from `targetIndex` on; a reversed copier mirrors the run within itself.
    virtual void copyColumn(void* target, int targetIndex, const void* source, int sourceIndex, int count) = 0;
};

/// Shifts a row to the left by a fraction of a pixel.
class RowShearer {
public:
    virtual ~RowShearer() = default;

    /// `weights[v]` is the part of byte value v that moves to the pixel on its left, never more than v. `target` may
    /// be `source` or lie to its right.
    virtual void shear(std::uint8_t* target, const std::uint8_t* source, const std::uint8_t* weights) = 0;
};

// The factories answer null for a type or direction that they do not know, and when memory runs out. With
// `transparent`, a kernel passes over source pixels equal to `key`; a 1-bit kernel over zeros; a blender over pixels
// of alpha 0.

/// For 32-bit data, a key of any type but ValueType::Unit32 stands for the pixels of alpha 0.
RowStitcher* createRowStitcher(DataType dataType, Direction direction, bool transparent, const PixelValue* key);
RowSplitter* createRowSplitter(DataType dataType, Direction direction, bool transparent, const PixelValue* key);
/// Blends RGBA pixels with the opacity `alpha`, from 0 to 255.
RowSplitter* createBlendRowSplitter(Direction direction, int alpha, bool transparent, const PixelValue* key);
/// For 32-bit data, a key of ValueType::Rgba stands for the pixels of alpha 0.
PixelCopier* createPixelCopier(DataType dataType, bool transparent, const PixelValue* key);
PixelCopier* createBlender(int alpha, bool transparent, const PixelValue* key);
PixelColumnCopier* createPixelColumnCopier(DataType dataType, Direction direction);
/// For 8- and 32-bit rows of `length` bytes.
RowShearer* createRowShearer(DataType dataType, int length);

/// The runs must not overlap.
void copyBlock(void* target, const void* source, unsigned length);
void copyEightBitPixels(void* target, const void* source, int count);
void copyThirtyTwoBitPixels(void* target, const void* source, int count);
void copyBits(std::uint8_t* target, int targetBit, const std::uint8_t* source, int sourceBit, int count);

void fillOneBitPixels(std::uint8_t* target, int value, int count);
void fillEightBitPixels(void* target, std::uint8_t value, int count);
void fillSixteenBitPixels(void* target, std::uint16_t value, int count);
void fillThirtyTwoBitPixels(void* target, std::uint32_t value, int count);
void fillSixtyFourBitPixels(void* target, std::uint32_t low, std::uint32_t high, int count);
/// Sets `count` bits from bit `first` on when `value` is not 0, else clears them.
void fillBitRun(std::uint8_t* buffer, int value, int first, int count);
/// Answers the length, at most `maxCount`, of the run of equal bits at the cursor (`byte`, `bit`), stores their value
/// and moves the cursor past them.
int scanBitRun(const std::uint8_t*& byte, int& bit, int& value, int maxCount);

}  // namespace Orvo
