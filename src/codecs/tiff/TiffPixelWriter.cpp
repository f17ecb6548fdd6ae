/*
 * Takes an image's rows from an iterator, packs each in place to the file's depth and has libtiff
 * encode it. Sizes and depth are read back from the directory, so those tags must be set before
 * writeTiffPixels() is called. Both paths share pumpRows(): strips pass each row straight to
 * libtiff, while tiles gather in a TileWriter until a row of them is full. A failure at any row
 * stops the pass.
 */
#include "codecs/tiff/TiffPixelWriter.h"

#include <algorithm>
#include <vector>

#include "core/Bytes.h"
#include "core/Limits.h"

namespace Orvo {
namespace {

/// How the caller's rows become the file's.
class RowPacker {
public:
    /// Levels keep their top bits in fewer; indices keep their low ones.
    RowPacker(int columns, int fileBits, bool levels) : columns_(columns), fileBits_(fileBits), levels_(levels) {}

    // The caller gives 4-bit pixels as bytes and 24-bit ones as 32 bits. Five pixels of 4 bits are
    // 5 bytes here and 3 when packed.
    std::int64_t givenBytes() const { return bytesOf(columns_, fileBits_ == 4 ? 8 : fileBits_ == 24 ? 32 : fileBits_); }
    std::int64_t packedBytes(int pixels) const { return bytesOf(pixels, fileBits_); }

    /// Works in place. The bits after the last pixel become zero.
    void pack(std::uint8_t* row) const {
        if (fileBits_ == 24) dropAlpha(row);
        if (fileBits_ == 4) joinNibbles(row);
        // For 10 columns the mask is 0xFF00 >> 2, whose low byte 0xC0 keeps the top two bits of
        // byte 1.
        if (fileBits_ == 1 && columns_ % 8 != 0) row[columns_ / 8] &= 0xFF00 >> columns_ % 8;
    }

private:
    static std::int64_t bytesOf(std::int64_t pixels, int bits) {
        return divideRoundingUp<std::int64_t>(pixels * bits, 8);
    }

    void dropAlpha(std::uint8_t* row) const {
        // Each store writes four bytes, and the next pixel overwrites the fourth. Going forwards
        // is safe in place, as pixel x lands at 3x and is read from 4x. The last alpha stays
        // behind, beyond the packed bytes.
        for (std::ptrdiff_t x = 0; x < columns_; ++x) storeUnit(row + 3 * x, 0, loadUnit<std::uint32_t>(row, x));
    }

    void joinNibbles(std::uint8_t* row) const {
        // The first pixel takes the high half. Levels 0xAB and 0xCD give 0xAC; indices 0x0B and
        // 0x0D give 0xBD.
        const int shift = levels_ ? 4 : 0;
        for (int i = 0; i < columns_ / 2; ++i) row[i] = (row[2 * i] >> shift) << 4 | (row[2 * i + 1] >> shift & 0xF);
        if (columns_ % 2 != 0) row[columns_ / 2] = (row[columns_ - 1] >> shift) << 4;
    }

    int columns_;
    int fileBits_;
    bool levels_;
};

/// Gathers a row of tiles, and encodes it when it is complete. What lies beyond the image is zero.
class TileWriter {
public:
    TileWriter(TiffOutputFile& file, const RowPacker& packer, const Vector2i& imageSize, const Vector2i& tileSize)
        : file_(file),
          lastRow_(imageSize.y - 1),
          tileRows_(tileSize.y),
          imageRowBytes_(packer.packedBytes(imageSize.x)),
          tileRowBytes_(packer.packedBytes(tileSize.x)),
          tileBytes_(tileRowBytes_ * tileRows_),
          tiles_(divideRoundingUp(imageSize.x, tileSize.x) * tileBytes_) {}

    bool write(int y, const std::uint8_t* row) {
        // Each tile lies in one piece in the buffer, so a row is cut up and its parts land
        // `tileBytes_` apart. For 100 pixels of 24 bits and tiles of 64 by 64, row 70 puts 192
        // bytes at 1152 and the other 108 at 13440.
        std::int64_t place = y % tileRows_ * tileRowBytes_;
        for (std::int64_t at = 0; at < imageRowBytes_; at += tileRowBytes_, place += tileBytes_)
            std::copy_n(row + at, std::min(tileRowBytes_, imageRowBytes_ - at), &tiles_[place]);
        const bool complete = y % tileRows_ == tileRows_ - 1 || y == lastRow_;
        return !complete || encode();
    }

private:
    bool encode() {
        // Tiles are numbered from left to right and then downwards, so rows must arrive in order
        // and without gaps.
        for (std::int64_t at = 0; at < std::ssize(tiles_); at += tileBytes_)
            if (TIFFWriteEncodedTile(file_.handle(), nextTile_++, &tiles_[at], tileBytes_) != tileBytes_) return false;
        // Without this, a last row of tiles that the image only partly fills would repeat pixels
        // from the row above.
        std::ranges::fill(tiles_, 0);
        return true;
    }

    TiffOutputFile& file_;
    int lastRow_;
    int tileRows_;
    std::int64_t imageRowBytes_;
    std::int64_t tileRowBytes_;
    std::int64_t tileBytes_;
    std::vector<std::uint8_t> tiles_;
    std::uint32_t nextTile_ = 0;
};

/// Hands each packed row to `write`, until that answers false.
template <class Write>
bool pumpRows(RowIteratorInterface& rows, int rowCount, const RowPacker& packer, Write write) {
    rows.rewind();
    DataBuffer row(rows.getRowBytes());
    std::fill_n(row.data(), row.size(), 0);
    // Rows shorter than the packer reads are refused before any is copied.
    bool written = row.size() >= packer.givenBytes();
    for (int y = 0; written && y < rowCount; ++y) {
        rows.copyRow(row);
        packer.pack(row.data());
        written = write(y, row.data());
        if (written) rows.nextRow();
    }
    // Reached after a failed write too, so the iterator is told of the end either way.
    rows.finish();
    return written;
}

}  // namespace

bool writeTiffPixels(TiffOutputFile& file, RowIteratorInterface& rows, bool levels) {
    const auto sideOf = [&](std::uint32_t tag) { return static_cast<int>(file.longField(tag)); };
    const Vector2i size(sideOf(TIFFTAG_IMAGEWIDTH), sideOf(TIFFTAG_IMAGELENGTH));
    const RowPacker packer(size.x, file.shortField(TIFFTAG_BITSPERSAMPLE) * file.shortField(TIFFTAG_SAMPLESPERPIXEL),
                           levels);
    if (!TIFFIsTiled(file.handle())) {
        return pumpRows(rows, size.y, packer,
                        [&](int y, std::uint8_t* row) { return TIFFWriteScanline(file.handle(), row, y) == 1; });
    }

    const Vector2i tileSize(sideOf(TIFFTAG_TILEWIDTH), sideOf(TIFFTAG_TILELENGTH));
    // Dividing the limit avoids forming the product, and the test comes before TileWriter
    // allocates its buffer.
    if (packer.packedBytes(tileSize.x) > limits::decoderMemory / tileSize.y) return false;
    TileWriter tiles(file, packer, size, tileSize);
    return pumpRows(rows, size.y, packer, [&](int y, const std::uint8_t* row) { return tiles.write(y, row); });
}

}  // namespace Orvo
