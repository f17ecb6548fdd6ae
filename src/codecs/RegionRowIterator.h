/*
 * Keeps the rectangle that a row iterator is confined to, which is the whole frame at first and
 * after resetRegion(). The counts of rows and columns are worked out from it at each call, so they
 * change as soon as a corner is set. Derived classes read it through region().
 */
#pragma once

#include <algorithm>

#include "codecs/CheckedRowIterator.h"

namespace Orvo {

/// The bookkeeping of an iterator that can be confined to a rectangle. One whose end lies before its start is empty.
class RegionRowIterator : public CheckedRowIterator<SubRegionRowIteratorInterface> {
public:
    int getNumRows() override { return std::max(region_.size().y, 0); }
    int getNumColumns() override { return std::max(region_.size().x, 0); }

    void resetRegion() override { region_ = Extent({}, frameSize_); }
    void setRegionStart(int row, int column) override { region_.min = clamped(row, column); }
    void getRegionStart(int& row, int& column) override { report(region_.min, row, column); }
    void setRegionEnd(int row, int column) override { region_.max = clamped(row, column); }
    void getRegionEnd(int& row, int& column) override { report(region_.max, row, column); }

protected:
    explicit RegionRowIterator(const Vector2i& frameSize) : frameSize_(frameSize), region_({}, frameSize) {}

    const Vector2i& frameSize() const { return frameSize_; }
    const Extent& region() const { return region_; }

private:
    // Takes the row first but stores the column first, as x. In a frame 100 wide, column 250
    // becomes 99 and column -5 becomes 0. The lower bound is applied last, so a side of 0 gives 0
    // and not -1.
    Vector2i clamped(int row, int column) const {
        return {std::max(std::min(column, frameSize_.x - 1), 0), std::max(std::min(row, frameSize_.y - 1), 0)};
    }

    static void report(const Vector2i& corner, int& row, int& column) {
        row = corner.y;
        column = corner.x;
    }

    Vector2i frameSize_;
    Extent region_;
};

}  // namespace Orvo
