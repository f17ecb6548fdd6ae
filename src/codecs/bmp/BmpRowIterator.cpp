/*
 * Turns the stored rows of an uncompressed bitmap into the library's pixels, for the rows and
 * columns of a region. deliverRow() works out which bytes of the current row it needs, has fetch()
 * find them in a block that can serve several rows, and passes them to the unpacker for the depth.
 * It calls that unpacker without a test for null, so the layout must have passed canRead(), which
 * asks the same unpackerOf().
 */
#include "codecs/bmp/BmpRowIterator.h"

#include <bit>

#include "codecs/PackedRows.h"
#include "core/Failures.h"
#include "core/RowRoutines.h"
#include "core/model/Opacity.h"

namespace Orvo {
namespace {

/// Makes `count` of the library's pixels out of the stored ones from `column` on, which lies in the first byte of
/// `source`.
using Unpacker = void (*)(std::uint8_t* target, const std::uint8_t* source, int column, int count,
                          const BmpLayout& layout);

void unpack1(std::uint8_t* target, const std::uint8_t* source, int column, int count, const BmpLayout& layout) {
    if (layout.colorKind == ColorKind::Bitonal)
        alignBits(target, source, column, count);
    else
        spreadBits(target, source, column, count);
}

void unpack4(std::uint8_t* target, const std::uint8_t* source, int column, int count, const BmpLayout& layout) {
    unpackNibbles(target, source, column, count, layout.colorKind == ColorKind::Gray ? nibbleToGray : 1);
}

void unpack8(std::uint8_t* target, const std::uint8_t* source, int, int count, const BmpLayout&) {
    std::copy_n(source, count, target);
}

/// One channel of a 16-bit pixel.
class BitField {
public:
    // A mask of 0 has 16 trailing zeros, which makes `highest` 0 and skips the division, so an
    // absent channel has level 0 throughout.
    explicit BitField(std::uint16_t mask) : mask_(mask), shift_(std::countr_zero(mask)) {
        if (const std::uint32_t highest = mask_ >> shift_) scale_ = ((255U << fractionBits) + highest / 2) / highest;
    }

    /// The nearest of the levels 0 to 255.
    std::uint32_t levelOf(std::uint32_t pixel) const {
        // A field of 16 under a 5-bit mask gives 16 * 255 / 31 = 131.6, hence 132. The sum stays
        // below 256 << 24, so it fits in 32 bits; more fraction bits would overflow.
        return (((pixel & mask_) >> shift_) * scale_ + (1U << (fractionBits - 1))) >> fractionBits;
    }

private:
    static constexpr int fractionBits = 24;

    std::uint32_t mask_;
    int shift_;
    std::uint32_t scale_ = 0;
};

void unpack16(std::uint8_t* target, const std::uint8_t* source, int, int count, const BmpLayout& layout) {
    const BitField red(layout.masks[0]);
    const BitField green(layout.masks[1]);
    const BitField blue(layout.masks[2]);
    for (int x = 0; x < count; ++x) {
        const auto pixel = loadUnit<std::uint16_t>(source, x);
        storeUnit(target, x, red.levelOf(pixel) | green.levelOf(pixel) << 8 | blue.levelOf(pixel) << 16 | alphaMask);
    }
}

void unpack24(std::uint8_t* target, const std::uint8_t* source, int, int count, const BmpLayout&) {
    rowRoutines().widenRgb(target, source, count);
    rowRoutines().swapRedAndBlue(target, target, count);
}

void unpack32(std::uint8_t* target, const std::uint8_t* source, int, int count, const BmpLayout&) {
    rowRoutines().swapRedAndBlue(target, source, count);
    makeOpaque(target, count);
}

Unpacker unpackerOf(const BmpLayout& layout) {
    switch (layout.bitsPerPixel) {
        case 1: return unpack1;
        case 4: return unpack4;
        case 8: return unpack8;
        case 16: return unpack16;
        case 24: return unpack24;
        case 32: return unpack32;
        default: return nullptr;
    }
}

}  // namespace

bool BmpRowIteratorUC::canRead(const BmpLayout& layout) {
    return unpackerOf(layout) != nullptr;
}

BmpRowIteratorUC::BmpRowIteratorUC(os::File& file, const BmpLayout& layout)
    : RegionRowIterator(layout.size), file_(file), layout_(layout) {}

int BmpRowIteratorUC::getRowBytes() {
    if (layout_.dataType() == DataType::Bits1) return storedSpan().count;
    return getNumColumns() * (bitsOfDataType(layout_.dataType()) / 8);
}

void BmpRowIteratorUC::deliverRow(DataBuffer& row) {
    // moveToNextRow() counts on without a limit, so this test is what keeps fetch() from rows
    // below the region.
    if (row_ > region().max.y || getNumColumns() == 0)
        std::fill_n(row.data(), row.size(), 0);
    else
        unpackerOf(layout_)(row.data(), fetch(storedSpan()), region().min.x, getNumColumns(), layout_);
}

bool BmpRowIteratorUC::moveToNextRow() {
    ++row_;
    return true;
}

BmpRowIteratorUC::Span BmpRowIteratorUC::storedSpan() const {
    const int first = region().min.x * layout_.bitsPerPixel / 8;
    // `max.x` is inclusive, hence the 1. At 4 bits, columns 3 to 6 begin in byte 12 / 8 = 1 and
    // end before byte 28 / 8, rounded up to 4: three bytes.
    const int end = divideRoundingUp((region().max.x + 1) * layout_.bitsPerPixel, 8);
    return {first, std::max(end - first, 0)};
}

const std::uint8_t* BmpRowIteratorUC::fetch(Span span) {
    const std::int64_t start = layout_.offsetOfRow(row_) + span.first;
    if (start < blockStart_ || start + span.count > blockEnd_) readBlock(span);
    return block_.data() + (start - blockStart_);
}

// With a stride of 300 bytes, a span of 150 still reads rows together, while one of 149 reads a
// single row.
void BmpRowIteratorUC::readBlock(Span span) {
    // Rows are read together, gaps and all, when the gaps are the smaller part.
    const int furtherRows = 2 * span.count >= layout_.stride ? static_cast<int>(bmpBlockBytes / layout_.stride) : 0;
    const int lastRow = std::min(row_ + furtherRows, region().max.y);
    // In a file stored bottom-up the later row lies at the lower offset, so the block begins at
    // whichever comes first.
    const std::int64_t start = std::min(layout_.offsetOfRow(row_), layout_.offsetOfRow(lastRow)) + span.first;
    const int count = static_cast<int>((lastRow - row_) * layout_.stride) + span.count;

    // Marks the block as empty until the read succeeds. Should the resize or the read fail, a
    // later fetch() reads again instead of serving bytes that are not those of the file.
    blockStart_ = blockEnd_ = start;
    if (block_.size() < count) block_.resize(count);
    if (!file_.read(start, block_.data(), count)) failAsCorrupt();
    blockEnd_ = start + count;
}

}  // namespace Orvo
