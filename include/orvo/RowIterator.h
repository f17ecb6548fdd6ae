#pragma once

#include <orvo/DataBuffer.h>
#include <orvo/Geometry.h>

namespace Orvo {

/// Rows in order: what a frame is read through, and what a writer takes its pixels from.
///
/// A pass is rewind(), then copyRow() and nextRow() for each row, then finish(). The library's own iterators give the
/// rows of a file again on every pass, and refuse a second pass over a stream with FormatCodecException
/// RowsAlreadyRead. Memory that runs out in them throws SystemException OutOfMemory.
class ORVO_API RowIteratorInterface {
public:
    virtual ~RowIteratorInterface() = default;

    /// The size of the buffer that copyRow() needs: at least the bytes of one row.
    virtual int getRowBytes() = 0;
    /// Copies the current row to the start of `row`. The library's own iterators refuse a buffer shorter than the row
    /// with FormatCodecException, and write nothing into it.
    virtual void copyRow(DataBuffer& row) = 0;
    /// Moves to the next row.
    virtual bool nextRow() = 0;
    virtual int getNumRows() = 0;
    virtual int getNumColumns() = 0;
    /// Starts at the first row.
    virtual void rewind() = 0;
    /// Ends the pass.
    virtual bool finish() = 0;
};

/// An iterator that can be confined to a rectangle before it is rewound. Coordinates are clamped to the frame, and
/// the numbers of rows and columns are then the rectangle's.
class ORVO_API SubRegionRowIteratorInterface : public RowIteratorInterface {
public:
    /// Makes the region the whole frame, as it is at first.
    virtual void resetRegion() = 0;
    /// The region's first row and column.
    virtual void setRegionStart(int row, int column) = 0;
    virtual void getRegionStart(int& row, int& column) = 0;
    /// The region's last row and column.
    virtual void setRegionEnd(int row, int column) = 0;
    virtual void getRegionEnd(int& row, int& column) = 0;
};

/// The iterator of a frame that offers SubSamplingInterface.
class ORVO_API SubSamplingRowIteratorInterface : public SubRegionRowIteratorInterface {
public:
    /// Asks for the region at this size. The library calls it before it sets the region.
    virtual void setOutputSize(const Vector2i& size) = 0;
};

}  // namespace Orvo
