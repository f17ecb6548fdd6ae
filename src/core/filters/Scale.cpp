#include "core/filters/Scale.h"

#include <algorithm>
#include <functional>
#include <span>

#include "core/Bytes.h"
#include "core/Kernels.h"

namespace Orvo {
namespace {

bool isPositive(const Vector2i& size) {
    return size.x > 0 && size.y > 0;
}

int nearestIndex(int sourceCount, int targetCount, int index) {
    return static_cast<int>(index * (static_cast<double>(sourceCount) / targetCount));
}

std::vector<int> nearestIndices(int sourceCount, int targetCount, int first, int count) {
    std::vector<int> indices(count);
    for (int i = 0; i < count; ++i) indices[i] = nearestIndex(sourceCount, targetCount, first + i);
    return indices;
}

/// Enlarged columns are laid down in runs, which end a little earlier than nearestIndex() would have them.
std::vector<int> repeatedIndices(int sourceCount, int targetCount, int first, int count) {
    const double repeats = static_cast<double>(targetCount) / sourceCount;
    std::vector<int> indices(count);
    int source = 0;
    for (int i = 0; i < count; ++i) {
        // Rounding can leave the runs one pixel short, so the last one always ends the row.
        while (source + 1 < sourceCount && static_cast<int>((source + 1) * repeats) <= first + i) ++source;
        indices[i] = source;
    }
    return indices;
}

bool isIdentity(const std::vector<int>& indices, int count) {
    for (int i = 0; i < std::ssize(indices); ++i)
        if (indices[i] != i) return false;
    return std::ssize(indices) == count;
}

/// How many rows of a bitonal image may be merged into each one that is kept.
int mergeLimitFor(int sourceHeight, int targetHeight) {
    constexpr int mostKeptUnmerged = 5;
    constexpr int mostMerged = 20;
    const int ratio = sourceHeight / targetHeight;
    return ratio > mostKeptUnmerged ? std::min(ratio - ratio / 4, mostMerged) : 0;
}

template <class Pixel>
void pickPixels(std::uint8_t* target, const std::uint8_t* source, std::span<const int> columns) {
    // Four at a time: the loop of a single pick is so short that its speed depends on where it happens to lie.
    std::size_t x = 0;
    for (; x + 4 <= columns.size(); x += 4)
        for (std::size_t k = 0; k < 4; ++k) storeUnit(target, x + k, loadUnit<Pixel>(source, columns[x + k]));
    for (; x < columns.size(); ++x) storeUnit(target, x, loadUnit<Pixel>(source, columns[x]));
}

void pickBits(std::uint8_t* target, const std::uint8_t* source, std::span<const int> columns) {
    const auto byteOf = [source](auto eight) {
        unsigned byte = 0;
        for (const int column : eight) byte = 2 * byte + loadBit(source, column);
        return static_cast<std::uint8_t>(byte << (8 - eight.size()));
    };
    for (; columns.size() >= 8; columns = columns.subspan(8)) *target++ = byteOf(columns.first<8>());
    if (!columns.empty()) *target = byteOf(columns);
}

void scaleRow(DataType dataType, std::uint8_t* target, const std::uint8_t* source, std::span<const int> columns) {
    switch (dataType) {
        case DataType::Bits1: return pickBits(target, source, columns);
        case DataType::Bits8: return pickPixels<std::uint8_t>(target, source, columns);
        case DataType::Bits16: return pickPixels<std::uint16_t>(target, source, columns);
        case DataType::Bits32: return pickPixels<std::uint32_t>(target, source, columns);
        case DataType::Bits64: return pickPixels<std::uint64_t>(target, source, columns);
    }
}

}  // namespace

PixelPicks::PixelPicks(const Vector2i& sourceSize, DataType dataType, const Vector2i& size, const Extent& window)
    : rows(nearestIndices(sourceSize.y, size.y, window.min.y, window.size().y)) {
    const bool inRuns = sourceSize.x <= (dataType == DataType::Bits1 ? size.x : size.x / 2);
    columns = (inRuns ? repeatedIndices : nearestIndices)(sourceSize.x, size.x, window.min.x, window.size().x);
}

bool PixelPicks::areIdentityOf(const Vector2i& sourceSize) const {
    return isIdentity(columns, sourceSize.x) && isIdentity(rows, sourceSize.y);
}

Scale::Scale(RowProviderInterface* input, const Vector2i& size) : GeometryFilter(isPositive(size) ? input : nullptr) {
    if (isPositive(size)) setUp(size, Extent({}, size));
}

Scale::Scale(RowProviderInterface* input, const Vector2i& size, const Extent& window) : GeometryFilter(input) {
    setUp(size, window);
}

Scale::Scale(RowProviderInterface* input, PixelPicks picks) : GeometryFilter(input) {
    adopt(std::move(picks));
}

void Scale::setUp(const Vector2i& size, const Extent& window) {
    const Vector2i sourceSize = input()->size();
    adopt({sourceSize, input()->dataModel().dataType(), size, window});
    if (dataModel().colorKind() == ColorKind::Bitonal) mergeLimit_ = mergeLimitFor(sourceSize.y, size.y);
    if (window.min.y > 0) rowBeforeWindow_ = nearestIndex(sourceSize.y, size.y, window.min.y - 1);
}

void Scale::adopt(PixelPicks picks) {
    init({static_cast<int>(picks.columns.size()), static_cast<int>(picks.rows.size())});
    if (!isIdentity(picks.columns, input()->size().x)) columns_ = std::move(picks.columns);
    rows_ = std::move(picks.rows);
    held_.resize(input()->rowBytes());
    std::fill_n(held_.data(), held_.size(), 0);
}

void Scale::readMerged(int y) {
    // The first few odd rows since the row that was kept before are merged into this one.
    const int firstOdd = ((y > 0 ? rows_[y - 1] : rowBeforeWindow_) + 1) | 1;
    const auto merge = [this](int inputY) {
        readInputRow(inputY, inputRow());
        std::transform(held_.data(), held_.data() + held_.size(), inputRow().data(), held_.data(), std::bit_or<>());
    };
    std::fill_n(held_.data(), held_.size(), 0);
    for (int k = 0; k < mergeLimit_ && firstOdd + 2 * k < rows_[y]; ++k) merge(firstOdd + 2 * k);
    merge(rows_[y]);
}

void Scale::makeRow(int y, DataBuffer& row) {
    if (mergeLimit_ > 0) {
        readMerged(y);
    } else if (rows_[y] >= nextInputRow()) {
        const bool neededAgain = y + 1 < size().y && rows_[y + 1] == rows_[y];
        if (columns_.empty() && !neededAgain) return readInputRow(rows_[y], row);
        readInputRow(rows_[y], held_);
    }
    // Only the pixels: the padding of a row is its target's, and of a merged row it is the union of the inputs'.
    if (columns_.empty())
        copyBlock(row.data(), held_.data(), divideRoundingUp(size().x * dataModel().bitsPerPixel(), 8));
    else
        scaleRow(dataModel().dataType(), row.data(), held_.data(), columns_);
}

}  // namespace Orvo
