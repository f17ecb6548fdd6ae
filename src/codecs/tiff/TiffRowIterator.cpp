/*
 * Delivers a region's rows one by one: a pass begins at the region's top row, each delivery copies
 * the current row, and the source of the rows is made when first needed and dropped when the pass
 * finishes.
 */
#include "codecs/tiff/TiffRowIterator.h"

#include "core/Failures.h"

namespace Orvo {

int TiffRowIteratorUC::getRowBytes() {
    const TiffLayout& layout = image_->layout;
    const int delivered = layout.deliveredBytes(layout.size.x);
    if (layout.tiled || layout.compression != COMPRESSION_NONE)
        return std::max(static_cast<int>(layout.storedBytes(layout.size.x)), delivered);
    // Whole bytes plus one: widths of 16 and 17 both give 3.
    return layout.dataType == DataType::Bits1 ? layout.size.x / 8 + 1 : delivered;
}

int TiffRowIteratorUC::deliveredRowBytes() {
    return image_->layout.deliveredBytes(getNumColumns());
}

void TiffRowIteratorUC::deliverRow(DataBuffer& row) {
    const TiffLayout& layout = image_->layout;
    // Guards against stepping past the last row, since moveToNextRow() does not check.
    if (row_ >= layout.size.y) failAsCorrupt();
    if (getNumColumns() == 0) return;

    // A source that throws is not kept.
    std::unique_ptr<TiffRowSource> source = std::move(source_);
    if (!source) source = TiffRowSource::create(*image_->file, layout);
    source->copyRow(row_, region(), row.data());
    source_ = std::move(source);
}

bool TiffRowIteratorUC::moveToNextRow() {
    ++row_;
    return true;
}

bool TiffRowIteratorUC::finishPass() {
    source_.reset();
    return true;
}

}  // namespace Orvo
