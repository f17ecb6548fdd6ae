#pragma once

#include "core/ImageFilter.h"

namespace Orvo {

/// A filter that moves pixels about, so that its input's runs say nothing of its own rows. Skipping a row only
/// counts it: the input catches up when a row is read.
class GeometryFilter : public ImageFilter, public RowSkipper {
public:
    bool readRow(DataBuffer& row) final {
        if (rowsRemaining() <= 0) return false;
        makeRow(rowsDone_++, row);
        return true;
    }
    void skipRow() final { rowsDone_ += rowsRemaining() > 0 ? 1 : 0; }
    int rowsRemaining() const final { return size().y - rowsDone_; }
    bool hasRuns() const final { return false; }

protected:
    using ImageFilter::ImageFilter;

    /// Called with ascending `y`.
    virtual void makeRow(int y, DataBuffer& row) = 0;

    /// Reads input row `y`, which must not have been passed yet.
    void readInputRow(int y, DataBuffer& row) {
        skipInputRows(y - nextInputRow_);
        nextInputRow_ = y + 1;
        input()->readRow(row);
    }
    int nextInputRow() const { return nextInputRow_; }

private:
    int rowsDone_ = 0;
    int nextInputRow_ = 0;
};

}  // namespace Orvo
