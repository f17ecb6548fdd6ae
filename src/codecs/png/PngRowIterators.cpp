/*
 * Delivers the rows of a frame, either decoded one by one or, for an interlaced image, woven from
 * passes that were decoded together. A rewind reaches startPass(), which claims a decoder through
 * start() when it needs one; after that, moving on changes `y_` and deliverRow() hands out the row
 * that decodedRow() names. `ready_` guards delivery and is set only once decoding has succeeded.
 */
#include "codecs/png/PngRowIterators.h"

#include <algorithm>

#include "core/Bytes.h"
#include "core/Limits.h"
#include "core/RowRoutines.h"

namespace Orvo {
namespace {

/// Puts the `count` pixels of a row of pass `pass` into their columns of `row`.
template <int bits>
void spread(std::uint8_t* row, const std::uint8_t* pixels, int count, int pass) {
    for (int index = 0; index < count; ++index) {
        // In pass 1, which starts at column 4 and takes every eighth, the pixel with index 2 goes
        // to column 20.
        const int x = PNG_COL_FROM_PASS_COL(index, pass);
        if constexpr (bits == 1)
            storeBit(row, x, loadBit(pixels, index));
        else
            storeUnit(row, x, loadUnit<std::array<std::uint8_t, bits / 8>>(pixels, index));
    }
}

auto spreaderFor(int bits) {
    switch (bits) {
        case 1: return spread<1>;
        case 8: return spread<8>;
        case 24: return spread<24>;
        default: return spread<32>;
    }
}

}  // namespace

// The decoder reads from `input`, so `input` must stay declared before it, to be built first and
// destroyed last.
PngPass::PngPass(os::File file) : input(std::move(file)), decoder(input) {
    decoder.readHeader();
}

PngRowIteratorBase::PngRowIteratorBase(const PngRowSource& source)
    : decoder_(source.decoder), size_(decoder_.size()), pixelBits_(decoder_.pixelBits()), source_(source) {}

// Pixels of 24 bits are widened to four bytes on delivery, so 10 columns take 40 bytes, not 30.
int PngRowIteratorBase::getRowBytes() {
    return pixelBits_ == 24 ? 4 * size_.x : decoder_.bytesOf(size_.x);
}

void PngRowIteratorBase::deliverRow(DataBuffer& row) {
    if (!ready_) failAsCorrupt();
    if (y_ == size_.y)
        std::fill_n(row.data(), row.size(), 0);
    else if (pixelBits_ == 24)
        rowRoutines().widenRgb(row.data(), decodedRow(), size_.x);
    else
        std::copy_n(decodedRow(), row_.size(), row.data());
}

void PngRowIteratorBase::start() {
    row_.resize(decoder_.bytesOf(size_.x));
    rows_ = &claimRows();
}

PngDecoder& PngRowIteratorBase::claimRows() {
    // This pointer may lead into `pass_`, so it is cleared before that pass is destroyed, and
    // stays null if opening the file again throws.
    rows_ = nullptr;
    if (!source_.decoder.rowsClaimed()) {
        source_.decoder.startRows();
        return source_.decoder;
    }
    if (!source_.file) refuseSecondPass();
    pass_.reset();
    pass_ = std::make_unique<PngPass>(openImageFile(*source_.file));
    PngDecoder& again = pass_->decoder;
    // The file may have been replaced since, by one whose rows would not fit what the frame has said of them.
    if (again.size() != size_ || again.pixelBits() != pixelBits_ || again.colorKind() != decoder_.colorKind() ||
        again.isInterlaced() != decoder_.isInterlaced())
        failAsCorrupt();
    again.startRows();
    return again;
}

void PngRowIteratorBase::endPass() {
    rows_ = nullptr;
    pass_.reset();
}

bool PngRowIterator::moveToNextRow() {
    if (!ready_) failAsCorrupt();
    // Leaving the last row only moves `y_` to the height, where it stays, so nothing is read
    // beyond the image.
    if (y_ < size_.y && ++y_ < size_.y) decodeRow();
    return true;
}

void PngRowIterator::startPass() {
    // The first row is still in `row_`, so a rewind here costs no new pass, which a stream would
    // refuse.
    if (ready_ && y_ == 0) return;
    ready_ = false;
    start();
    y_ = 0;
    decodeRow();
}

void PngRowIterator::decodeRow() {
    // If readRow() throws, the flag stays false and deliverRow() refuses the half-filled row.
    ready_ = false;
    readRow(row_.data());
    ready_ = true;
}

bool PngInterlacedRowIterator::moveToNextRow() {
    if (y_ < size_.y) ++y_;
    return true;
}

void PngInterlacedRowIterator::startPass() {
    if (!ready_) decodeImage();
    y_ = 0;
}

// The passes that hold a row cover all its columns between them, so `row_` needs no clearing. Row
// 4, for example, is woven from row 0 of pass 2, row 1 of pass 3 and row 2 of pass 5.
const std::uint8_t* PngInterlacedRowIterator::decodedRow() {
    for (int index = 0; index < std::ssize(passes_); ++index) {
        if (!PNG_ROW_IN_INTERLACE_PASS(y_, index)) continue;
        const Pass& pass = passes_[index];
        const int passRow = y_ >> PNG_PASS_ROW_SHIFT(index);
        spreaderFor(pixelBits_)(row_.data(), pixels_.data() + pass.offset + passRow * pass.rowBytes, pass.size.x,
                                index);
    }
    return row_.data();
}

std::int64_t PngInterlacedRowIterator::layOutPasses() {
    std::int64_t bytes = 0;
    for (int index = 0; index < std::ssize(passes_); ++index) {
        const int columns = PNG_PASS_COLS(size_.x, index);
        // A pass without columns has no rows in the file either. In an image one pixel wide, pass
        // 1 would start at column 4, and counting its rows would make decodeImage() read rows that
        // are not there.
        const int rows = columns > 0 ? PNG_PASS_ROWS(size_.y, index) : 0;
        passes_[index] = {{columns, rows}, decoder_.bytesOf(columns), bytes};
        bytes += std::int64_t{rows} * passes_[index].rowBytes;
    }
    return bytes;
}

void PngInterlacedRowIterator::decodeImage() {
    const std::int64_t bytes = layOutPasses();
    // The limit is tested before the size is narrowed to int and the memory is asked for.
    if (bytes > limits::decoderMemory) failAsCorrupt();
    pixels_.resize(static_cast<int>(bytes));
    start();
    std::uint8_t* next = pixels_.data();
    for (const Pass& pass : passes_) {
        for (int y = 0; y < pass.size.y; ++y) {
            readRow(row_.data());
            // Passes come from the file in the order in which layOutPasses() placed them, so
            // `next` meets each pass's offset without being set.
            next = std::copy_n(row_.data(), pass.rowBytes, next);
        }
    }
    endPass();
    ready_ = true;
}

}  // namespace Orvo
