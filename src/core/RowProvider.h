#pragma once

#include <orvo/DataBuffer.h>
#include <orvo/DataModel.h>
#include <orvo/Geometry.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace Orvo {

/// A source of rows, top to bottom: one link of a chain whose last link is pulled. The defaults are those of a
/// provider whose rows count whole.
class RowProviderInterface {
public:
    virtual ~RowProviderInterface() = default;

    /// Reads the next row into `row`, which must hold rowBytes(). Bytes after the last pixel are unspecified.
    virtual bool readRow(DataBuffer& row) = 0;
    virtual int rowsRemaining() const = 0;
    virtual Vector2i size() const = 0;
    virtual const DataModel& dataModel() const = 0;

    /// Whether only certain runs of columns in each row are to be written.
    virtual bool hasRuns() const { return false; }
    /// The next run of the row just read, from left to right; false when there is none.
    virtual bool nextRun(int& start, int& length) {
        start = 0;
        length = size().x;
        return true;
    }
    /// Starts the runs of the current row over.
    virtual void resetRuns() {}
    virtual int runCount() const { return 1; }

    virtual int rowBytes() const { return computeRowBytes(size().x, dataModel().dataType()); }
    virtual bool isValid() const { return true; }
};

/// A buffer that a provider's rows are read into, cleared whenever it is made: a provider may leave bytes of a row as
/// they were, such as a host's codec whose rows are short, and those must not show what the heap held.
class RowBuffer final : public DataBuffer {
public:
    RowBuffer() = default;
    explicit RowBuffer(int size) { RowBuffer::resize(size); }

    void resize(int size) override {
        DataBuffer::resize(size);
        std::fill_n(data(), this->size(), 0);
    }
};

/// A second face of a provider that can pass over a row for less than reading it costs.
class RowSkipper {
public:
    virtual void skipRow() = 0;

protected:
    ~RowSkipper() = default;
};

/// A chain, owned through its last link.
using Rows = std::unique_ptr<RowProviderInterface>;

/// Appends a filter to a chain. The chain is not lost should the filter's allocation fail.
template <class Filter, class... Arguments>
std::unique_ptr<Filter> chain(Rows input, Arguments&&... arguments) {
    return std::unique_ptr<Filter>(new Filter(input.release(), std::forward<Arguments>(arguments)...));
}

/// Calls `use(start, length)` for each run of the row just read, cut to the row.
template <class Use>
void forEachRun(RowProviderInterface& rows, Use&& use) {
    const int width = rows.size().x;
    if (!rows.hasRuns()) return use(0, width);
    int start = 0;
    int length = 0;
    for (int left = rows.runCount(); left > 0 && rows.nextRun(start, length); --left) {
        const std::int64_t first = std::max(start, 0);
        const std::int64_t end = std::min<std::int64_t>(std::int64_t{start} + length, width);
        if (first < end) use(static_cast<int>(first), static_cast<int>(end - first));
    }
}

}  // namespace Orvo
