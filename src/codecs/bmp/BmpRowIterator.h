#pragma once

#include "codecs/RegionRowIterator.h"
#include "codecs/bmp/BmpLayout.h"

namespace Orvo {

/// The rows of an uncompressed file, of any depth. It reads little more than the bytes of its region, and allocates
/// nothing before the first row.
class BmpRowIteratorUC final : public RegionRowIterator {
public:
    static bool canRead(const BmpLayout& layout);

    /// Borrows both arguments.
    BmpRowIteratorUC(os::File& file, const BmpLayout& layout);

    int getRowBytes() override;

private:
    bool moveToNextRow() override;
    void startPass() override { row_ = region().min.y; }
    /// Past the region's last row, fills the buffer with zeros. Throws FormatCodecException when the file ends early.
    void deliverRow(DataBuffer& row) override;

    /// The bytes of a stored row that hold pixels of the region.
    struct Span {
        int first;
        int count;
    };

    Span storedSpan() const;
    /// That part of the current row.
    const std::uint8_t* fetch(Span span);
    void readBlock(Span span);

    os::File& file_;
    const BmpLayout& layout_;
    int row_ = 0;
    DataBuffer block_;  ///< starts with the bytes of the file from `blockStart_` up to `blockEnd_`
    std::int64_t blockStart_ = 0;
    std::int64_t blockEnd_ = 0;
};

}  // namespace Orvo
