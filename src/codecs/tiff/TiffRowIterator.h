#pragma once

#include <memory>

#include "codecs/RegionRowIterator.h"
#include "codecs/tiff/TiffInputFile.h"
#include "codecs/tiff/TiffLayout.h"
#include "codecs/tiff/TiffRowSource.h"

namespace Orvo {

/// What a frame shares with its iterators, so that they can be deleted in any order.
struct TiffImage {
    explicit TiffImage(std::unique_ptr<TiffInputFile> input) : file(std::move(input)), layout(*file) {}

    const std::unique_ptr<const TiffInputFile> file;
    const TiffLayout layout;
};

/// Any region of a frame in uncompressed strips.
class TiffRowIteratorUC final : public RegionRowIterator {
public:
    explicit TiffRowIteratorUC(std::shared_ptr<const TiffImage> image)
        : RegionRowIterator(image->layout.size), image_(std::move(image)) {}

    /// Enough for a row of the whole frame, whatever the region.
    int getRowBytes() override;

private:
    bool moveToNextRow() override;
    void startPass() override { row_ = region().min.y; }
    bool finishPass() override;
    /// Only the region's pixels, however long the scanline that getRowBytes() makes room for.
    int deliveredRowBytes() override;
    void deliverRow(DataBuffer& row) override;

    std::shared_ptr<const TiffImage> image_;
    std::unique_ptr<TiffRowSource> source_;
    int row_ = 0;
};

/// All the rows of any other frame, front to back: the same iterator, without its regions.
class TiffRowIterator final : public RowIteratorInterface {
public:
    explicit TiffRowIterator(std::shared_ptr<const TiffImage> image) : rows_(std::move(image)) {}

    int getRowBytes() override { return rows_.getRowBytes(); }
    void copyRow(DataBuffer& row) override { rows_.copyRow(row); }
    bool nextRow() override { return rows_.nextRow(); }
    int getNumRows() override { return rows_.getNumRows(); }
    int getNumColumns() override { return rows_.getNumColumns(); }
    void rewind() override { rows_.rewind(); }
    bool finish() override { return rows_.finish(); }

private:
    TiffRowIteratorUC rows_;
};

}  // namespace Orvo
