/*
 * Builds each box row from at most one input row, with fill on both sides of the part that the
 * input covers. The covered columns are the same for every row, so the constructor works them out
 * once. Box rows that the input does not reach are filled without reading it.
 */
#include "core/filters/AlignToBox.h"

#include <algorithm>

#include "core/Ownership.h"

namespace Orvo {

AlignToBox::AlignToBox(RowProviderInterface* input, const Vector2i& offset, const Vector2i& boxSize, PixelValue fill)
    : GeometryFilter(input), offset_(offset), fill_(fill) {
    init(boxSize);
    const auto boxColumnOf = [&](std::int64_t inputColumn) {
        return static_cast<int>(std::clamp<std::int64_t>(inputColumn - offset.x, 0, std::max(boxSize.x, 0)));
    };
    // With offset.x = -3, an input 5 wide and a box 10 wide, this gives columns 3 up to, but not
    // including, 8.
    coveredStart_ = boxColumnOf(0);
    coveredEnd_ = boxColumnOf(input->size().x);
    copier_ = owned(createPixelCopier(dataModel().dataType(), false, nullptr));
}

void AlignToBox::makeRow(int y, DataBuffer& row) {
    const int width = size().x;
    const std::int64_t inputY = std::int64_t{y} + offset_.y;
    if (inputY < 0 || inputY >= input()->size().y || coveredStart_ == coveredEnd_)
        return copier_->fill(row.data(), 0, fill_, width);

    // Both rows start at the same column and the input's fits into the box, so it is read straight
    // into place and only the right end needs fill.
    if (offset_.x == 0 && input()->size().x <= width) {
        readInputRow(static_cast<int>(inputY), row);
    } else {
        readInputRow(static_cast<int>(inputY), inputRow());
        copier_->fill(row.data(), 0, fill_, coveredStart_);
        copier_->copy(row.data(), coveredStart_, inputRow().data(), coveredStart_ + offset_.x,
                      coveredEnd_ - coveredStart_);
    }
    copier_->fill(row.data(), coveredEnd_, fill_, width - coveredEnd_);
}

}  // namespace Orvo
