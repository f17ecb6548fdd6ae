/*
 * Implements the plain pixel array that the tests compare with, the helpers that read an iterator
 * or a frame into one, and a stream in memory. Equality of rasters compares bytes, so whatever
 * fills a row must leave its padding zero. Pixels wider than one bit are copied as the low bytes
 * of a 64-bit number, which needs a little-endian machine.
 */
#include "support/Frames.h"

#include <cstring>
#include <random>

namespace Orvo::test {

// rowBytes() reads `size` and `bits`, so both must stay declared before `bytes`.
Raster::Raster(const Vector2i& pixels, int bitsPerPixel)
    : size(pixels), bits(bitsPerPixel), bytes(std::size_t(rowBytes()) * size.y) {}

Raster Raster::noise(const Vector2i& size, int bits, unsigned seed, std::uint64_t mask, std::uint64_t ones) {
    std::mt19937_64 dice(seed);
    Raster raster(size, bits);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) raster.set(x, y, (dice() & mask) | ones);
    return raster;
}

void Raster::setRow(int y, const std::uint8_t* pixels) {
    std::copy_n(pixels, rowBytes(), row(y));
    // Clears the bits after the last pixel. Ten 1-bit pixels use 2 bits of the second byte: 0xFF00
    // >> 2 ends in 0xC0, which keeps just these two.
    if (const int used = size.x * bits % 8) row(y)[rowBytes() - 1] &= 0xFF00 >> used;
}

std::uint64_t Raster::at(int x, int y) const {
    // The leftmost pixel is the highest bit: pixel 10 is bit 5 of byte 1.
    if (bits == 1) return row(y)[x / 8] >> (7 - x % 8) & 1;
    std::uint64_t pixel = 0;
    std::memcpy(&pixel, row(y) + x * (bits / 8), bits / 8);
    return pixel;
}

void Raster::set(int x, int y, std::uint64_t pixel) {
    if (bits == 1)
        row(y)[x / 8] ^= ((at(x, y) ^ pixel) & 1) << (7 - x % 8);
    else
        std::memcpy(row(y) + x * (bits / 8), &pixel, bits / 8);
}

Raster Raster::cut(const Vector2i& origin, const Vector2i& regionSize) const {
    Raster region(regionSize, bits);
    for (int y = 0; y < regionSize.y; ++y)
        for (int x = 0; x < regionSize.x; ++x) region.set(x, y, at(origin.x + x, origin.y + y));
    return region;
}

void PrintTo(const Raster& raster, std::ostream* out) {
    *out << raster.size.x << " x " << raster.size.y << " of " << raster.bits << " bits, "
         << testing::PrintToString(raster.bytes);
}

Raster readRows(RowIteratorInterface& rows, int bits) {
    Raster raster({rows.getNumColumns(), rows.getNumRows()}, bits);
    DataBuffer row(rows.getRowBytes());
    rows.rewind();
    for (int y = 0; y < raster.size.y; ++y) {
        rows.copyRow(row);
        raster.setRow(y, row.data());
        // The answer is ignored, as the number of rows was settled by getNumRows() beforehand.
        rows.nextRow();
    }
    rows.finish();
    return raster;
}

Raster readFrame(ReadImageFileFrameInterface& frame) {
    const auto rows = own(frame.createRowIterator());
    if (!rows) throw std::runtime_error("the frame has no row iterator");
    return readRows(*rows, bitsOfDataType(frame.getPixelDataSize()));
}

void MemoryStream::read(int size, void* buffer, int* bytesRead) {
    const std::size_t count = std::min<std::size_t>(size, bytes.size() - position_);
    std::copy_n(bytes.data() + position_, count, static_cast<std::uint8_t*>(buffer));
    position_ += count;
    *bytesRead = static_cast<int>(count);
}

bool MemoryStream::write(int size, const void* data) {
    // A write that does not fit stores nothing, not even a part.
    if (bytes.size() + size > capacity) return false;
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + size);
    return true;
}

}  // namespace Orvo::test
