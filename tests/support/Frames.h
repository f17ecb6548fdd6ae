#pragma once

#include <orvo/ImageFormatCodec.h>

#include <limits>
#include <ostream>

#include "support/Support.h"

namespace Orvo::test {

/// A 32-bit pixel.
constexpr std::uint32_t rgba(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255) {
    return red | green << 8 | blue << 16 | std::uint32_t{alpha} << 24;
}

constexpr std::uint8_t alphaOf(std::uint32_t pixel) {
    return pixel >> 24;
}

/// A picture in a plain array: rows of `bits` bits a pixel, each padded with zeros to a whole byte.
struct Raster {
    Raster() = default;
    /// All zero.
    Raster(const Vector2i& pixels, int bitsPerPixel);
    /// Noise in the bits of each pixel that `mask` has, and ones in those that `ones` has.
    static Raster noise(const Vector2i& size, int bits, unsigned seed = 1, std::uint64_t mask = ~0ULL,
                        std::uint64_t ones = 0);
    /// Noise in R, G and B under an alpha of 255.
    static Raster opaqueNoise(const Vector2i& size, unsigned seed = 1) {
        return noise(size, 32, seed, ~0ULL, 0xFF000000);
    }

    bool operator==(const Raster&) const = default;

    int rowBytes() const { return (size.x * bits + 7) / 8; }
    std::uint8_t* row(int y) { return bytes.data() + std::size_t(y) * rowBytes(); }
    const std::uint8_t* row(int y) const { return bytes.data() + std::size_t(y) * rowBytes(); }
    /// Copies a row in, leaving out whatever follows its last pixel.
    void setRow(int y, const std::uint8_t* pixels);
    std::uint64_t at(int x, int y) const;
    void set(int x, int y, std::uint64_t pixel);
    Raster cut(const Vector2i& origin, const Vector2i& regionSize) const;

    Vector2i size;
    int bits = 8;
    Bytes bytes;
};

void PrintTo(const Raster& raster, std::ostream* out);

/// Hands a raster, which must outlive it, to a writer.
class RasterIterator : public RowIteratorInterface {
public:
    explicit RasterIterator(const Raster& raster) : raster_(raster) {}

    int getRowBytes() override { return raster_.rowBytes(); }
    void copyRow(DataBuffer& row) override { std::copy_n(raster_.row(y_), raster_.rowBytes(), row.data()); }
    bool nextRow() override { return ++y_ < raster_.size.y; }
    int getNumRows() override { return raster_.size.y; }
    int getNumColumns() override { return raster_.size.x; }
    void rewind() override { y_ = 0; }
    bool finish() override { return true; }

private:
    const Raster& raster_;
    int y_ = 0;
};

/// One whole pass of an iterator, through a buffer of exactly the size that it asks for.
Raster readRows(RowIteratorInterface& rows, int bits);
/// All the pixels of a frame.
Raster readFrame(ReadImageFileFrameInterface& frame);

/// A stream in memory.
class MemoryStream : public DataStreamInterface {
public:
    explicit MemoryStream(Bytes contents = {}) : bytes(std::move(contents)) {}

    void read(int size, void* buffer, int* bytesRead) override;
    bool write(int size, const void* data) override;
    void flush() override {}

    Bytes bytes;
    std::size_t capacity = std::numeric_limits<std::size_t>::max();  ///< a write beyond it fails

private:
    std::size_t position_ = 0;
};

}  // namespace Orvo::test
