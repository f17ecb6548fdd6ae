#include "codecs/tiff/TiffRowIterator.h"

#include "core/Failures.h"

namespace Orvo {

int TiffRowIterator::getRowBytes() {
    const TiffLayout& layout = image_->layout;
    const int delivered = layout.deliveredBytes(layout.size.x);
    if (layout.tiled || layout.compression != COMPRESSION_NONE)
        return std::max(static_cast<int>(layout.storedBytes(layout.size.x)), delivered);
    return layout.dataType == DataType::Bits1 ? layout.size.x / 8 + 1 : delivered;
}

void TiffRowIterator::copyRow(DataBuffer& row) {
    const TiffLayout& layout = image_->layout;
    if (row.size() < layout.deliveredBytes(getNumColumns()))
        fail<FormatCodecException>("Invalid parameter", FormatCodecException::InvalidParameter);
    if (row_ >= layout.size.y) failAsCorrupt();
    if (getNumColumns() == 0) return;

    // A source that throws is not kept.
    std::unique_ptr<TiffRowSource> source = std::move(source_ ? source_ : image_->idleSource);
    if (!source) source = TiffRowSource::create(*image_->file, layout);
    source->copyRow(row_, region(), row.data());
    source_ = std::move(source);
}

bool TiffRowIterator::nextRow() {
    ++row_;
    return true;
}

bool TiffRowIterator::finish() {
    if (source_ && !image_->layout.tiled) image_->idleSource = std::move(source_);
    source_.reset();
    return true;
}

}  // namespace Orvo
