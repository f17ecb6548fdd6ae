#include "codecs/tiff/TiffDecoder.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "codecs/tiff/TiffWordAlignedRuns.h"
#include "core/Failures.h"
#include "core/Limits.h"

namespace Orvo {
namespace {

/// No block of that many rows can be stored in fewer bytes. The fax and JPEG decoders make up what is missing, so
/// without this a few bytes could keep them busy for hours.
std::int64_t fewestBytes(const TiffLayout& layout, int rows) {
    constexpr int mostFaxRowsPerByte = 8;
    constexpr int mostJpegPixelsPerByte = 8 * 64;
    switch (layout.compression) {
        case COMPRESSION_NONE: return layout.blockRowBytes() * rows;
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4: return rows / mostFaxRowsPerByte;
        case COMPRESSION_OJPEG:
        case COMPRESSION_JPEG: return std::int64_t{layout.blockSize.x} * rows / mostJpegPixelsPerByte;
        case COMPRESSION_PACKBITS:
        case COMPRESSION_LZW:
        case COMPRESSION_DEFLATE:
        case COMPRESSION_ADOBE_DEFLATE: return layout.blockRowBytes() * rows / limits::tiffExpansion;
        default: return 0;
    }
}

/// Blocks may share their bytes, and some decoders make up what is missing, so only the sum bounds the work.
bool isWithinReach(const TiffLayout& layout, std::uint64_t fileSize) {
    // The frame ends up in an image, whose own tiles pad it, and perhaps in a bitmap of 32 bits a pixel.
    constexpr int tileEdge = 128;
    constexpr std::int64_t leastBitsOfColor = 16;
    const auto padded = [](int side) -> std::int64_t { return divideRoundingUp(side, tileEdge) * tileEdge; };
    const Vector2i blocks = layout.blockCount();
    const std::int64_t columns = padded(blocks.x * layout.blockSize.x);
    const std::int64_t rows = padded(layout.tiled ? blocks.y * layout.blockSize.y : layout.size.y);
    const std::int64_t bits = layout.storedBits == 1 ? 1 : std::max(layout.storedBits, leastBitsOfColor);
    const std::int64_t bytes = columns * bits / 8 * rows;
    return bytes <= limits::tiffModestFrame || std::cmp_less_equal(bytes / limits::tiffExpansion, fileSize);
}

}  // namespace

bool TiffDecoder::isPlausible(const TiffDirectory& directory, const TiffLayout& layout) {
    if (layout.storedBytes(std::max(layout.size.x, layout.blockSize.x)) > limits::decoderMemory) return false;
    const Vector2i blocks = layout.blockCount();
    const std::uint64_t listed =
        std::max(directory.countOf(TIFFTAG_STRIPOFFSETS), directory.countOf(TIFFTAG_TILEOFFSETS));
    if (listed < std::uint64_t(blocks.x) * blocks.y) return false;
    if (std::cmp_greater(fewestBytes(layout, layout.blockSize.y), directory.fileSize())) return false;
    if (!isWithinReach(layout, directory.fileSize())) return false;

    const std::int64_t heldAtOnce = layout.isDecodedInBlocks() ? layout.blockBytes() : layout.blockRowBytes();
    return heldAtOnce <= limits::decoderMemory &&
           (heldAtOnce <= limits::tiffModestBlock ||
            std::cmp_less_equal(heldAtOnce / limits::tiffExpansion, directory.fileSize()));
}

TiffDecoder::TiffDecoder(const TiffInputFile& file, const TiffLayout& layout)
    : file_(file.reopen()), layout_(layout), errorsBefore_(file_->errorCount()) {
    // The file may have changed since the frame was opened, and libtiff does not ask how large a row's buffer is.
    const std::uint64_t rowBytes =
        layout.tiled ? TIFFTileRowSize64(file_->handle()) : TIFFScanlineSize64(file_->handle());
    check(std::cmp_equal(rowBytes, layout.blockRowBytes()));
}

void TiffDecoder::decodeBlock(int blockRow, int blockColumn, std::uint8_t* target) {
    const Place place = locate(blockRow, blockColumn);
    const std::uint32_t index = indexOf(blockRow, blockColumn);
    const int rows = layout_.rowsOfBlock(blockRow);
    const std::int64_t bytes = layout_.blockRowBytes() * rows;
    // Some decoders call a short block a success.
    std::fill_n(target, bytes, 0);
    if (layout_.compression == COMPRESSION_CCITTRLEW) {
        std::vector<std::uint8_t> stored(std::min(place.bytes, limits::decoderMemory));
        check(file_->file().read(place.offset, stored.data(), stored.size()));
        return check(decodeWordAlignedRuns(*file_, layout_, index, stored, rows, target));
    }
    if (layout_.compression == COMPRESSION_JBIG) checkJbigHeader(place, bytes);
    const auto decode = layout_.tiled ? TIFFReadEncodedTile : TIFFReadEncodedStrip;
    check(decode(file_->handle(), index, target, bytes) == bytes);
}

void TiffDecoder::decodeRow(int row, std::uint8_t* target) {
    if (row % layout_.blockSize.y == 0) locate(row / layout_.blockSize.y, 0);
    std::fill_n(target, layout_.blockRowBytes(), 0);
    check(TIFFReadScanline(file_->handle(), target, row) == 1);
}

void TiffDecoder::readStored(int strip, std::int64_t first, std::int64_t count, std::uint8_t* target) {
    check(file_->file().read(locate(strip, 0).offset + first, target, count));
    if (file_->shortField(TIFFTAG_FILLORDER) == FILLORDER_LSB2MSB) TIFFReverseBits(target, count);
    if (layout_.bitsPerSample == 32 && TIFFIsByteSwapped(file_->handle()))
        for (std::int64_t at = 0; at < count; at += 4) std::reverse(target + at, target + at + 4);
}

TiffDecoder::Place TiffDecoder::locate(int blockRow, int blockColumn) {
    const std::uint32_t index = indexOf(blockRow, blockColumn);
    const std::uint64_t offset = TIFFGetStrileOffset(file_->handle(), index);
    const std::uint64_t fileSize = file_->directory().fileSize();
    check(offset > 0 && offset < fileSize);
    const std::uint64_t bytes = std::min(TIFFGetStrileByteCount(file_->handle(), index), fileSize - offset);
    check(std::cmp_greater_equal(bytes, fewestBytes(layout_, layout_.rowsOfBlock(blockRow))));
    return {static_cast<std::int64_t>(offset), static_cast<std::int64_t>(bytes)};
}

// JBIG data name a size of their own. Their decoder allocates for it unchecked, and ends the process when it cannot.
void TiffDecoder::checkJbigHeader(const Place& place, std::int64_t blockBytes) {
    constexpr int planesAt = 2;
    constexpr int widthAt = 4;
    constexpr int heightAt = 8;
    std::array<std::uint8_t, 12> header{};
    check(file_->file().read(place.offset, header.data(), header.size()));
    if (file_->shortField(TIFFTAG_FILLORDER) == FILLORDER_MSB2LSB) TIFFReverseBits(header.data(), header.size());

    const auto numberAt = [&](int at) -> std::int64_t {
        return __builtin_bswap32(loadUnit<std::uint32_t>(&header[at]));
    };
    const std::int64_t bytes = divideRoundingUp<std::int64_t>(numberAt(widthAt), 8) * numberAt(heightAt);
    check(header[planesAt] == 1 && bytes <= std::max(blockBytes, limits::tiffModestBlock));
}

std::uint32_t TiffDecoder::indexOf(int blockRow, int blockColumn) const {
    return std::uint32_t(blockRow) * layout_.blockCount().x + blockColumn;
}

void TiffDecoder::check(bool succeeded) const {
    if (succeeded && !file_->hasFailed() && file_->errorCount() == errorsBefore_) return;
    if (file_->memoryRanOut()) failForMemory();
    failAsCorrupt();
}

}  // namespace Orvo
