/*
 * Feeds a codec's rows into a chain, copying the iterator's current row and then advancing it, so
 * that it already stands on the next row when a read returns.
 */
#include "core/ReadRowProvider.h"

#include "core/Failures.h"
#include "core/Kernels.h"
#include "core/model/Opacity.h"

namespace Orvo {

ReadRowProviderImp::ReadRowProviderImp(RowIteratorInterface* iterator, const DataModel& model)
    : iterator_(iterator),
      model_(model.clone()),
      size_(iterator->getNumColumns(), iterator->getNumRows()),
      rowsLeft_(size_.y),
      opaque_(hasIdleAlpha(model)) {
    // The codec may be a host's, and may answer anything; no size below zero can be allocated or drawn.
    if (size_.x < 0 || size_.y < 0)
        fail<FormatCodecException>("Invalid RowIterator dimensions", FormatCodecException::InvalidIteratorDimensions);
    iterator_->rewind();
    // Otherwise longRow_ stays empty, and its null data() tells readRow() to let the iterator
    // write straight into the caller's buffer.
    if (iterator_->getRowBytes() > rowBytes()) longRow_.resize(iterator_->getRowBytes());
}

ReadRowProviderImp::~ReadRowProviderImp() {
    attempt([this] { iterator_->finish(); });
}

bool ReadRowProviderImp::readRow(DataBuffer& row) {
    if (rowsLeft_ <= 0) return false;
    iterator_->copyRow(longRow_.data() ? longRow_ : row);
    // Only the bytes of a row are passed on, as the caller's buffer need not hold more.
    if (longRow_.data()) copyBlock(row.data(), longRow_.data(), rowBytes());
    if (opaque_) makeOpaque(row.data(), size_.x);
    // After the last row the iterator is not advanced again.
    return --rowsLeft_ == 0 || iterator_->nextRow();
}

}  // namespace Orvo
