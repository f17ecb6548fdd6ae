#pragma once

#include <orvo/RowIterator.h>

namespace Orvo {

/// The rows that a caller hands a writer, as the writer sees them. Their counts and the size of a row are asked
/// once, when the view is made, and answered from then on, so that what the writer checked is what it sizes its
/// buffers by and walks, however the caller's answers change. A copyRow() into a buffer shorter than the size asked
/// first is refused before the caller is asked for the row.
class TakenRows final : public RowIteratorInterface {
public:
    explicit TakenRows(RowIteratorInterface& rows)
        : rows_(rows), rowBytes_(rows.getRowBytes()), rowCount_(rows.getNumRows()), columns_(rows.getNumColumns()) {}

    int getRowBytes() override { return rowBytes_; }
    /// Throws FormatCodecException "Invalid parameter" for a buffer shorter than getRowBytes().
    void copyRow(DataBuffer& row) override;
    bool nextRow() override { return rows_.nextRow(); }
    int getNumRows() override { return rowCount_; }
    int getNumColumns() override { return columns_; }
    void rewind() override { rows_.rewind(); }
    bool finish() override { return rows_.finish(); }

private:
    RowIteratorInterface& rows_;
    int rowBytes_;
    int rowCount_;
    int columns_;
};

}  // namespace Orvo
