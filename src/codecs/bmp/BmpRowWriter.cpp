#include "codecs/bmp/BmpRowWriter.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "core/Failures.h"

namespace Orvo {
namespace {

/// Makes `count` stored pixels out of the library's. The spare bits of the last byte become zero, and no byte after
/// it is touched.
using Packer = void (*)(std::uint8_t* target, const std::uint8_t* source, int count);

void pack1(std::uint8_t* target, const std::uint8_t* source, int count) {
    std::copy_n(source, count / 8, target);
    if (const int rest = count % 8) target[count / 8] = source[count / 8] & 0xFF00 >> rest;
}

/// One index a byte, of which the lowest bit is kept, the first pixel in the top bit.
void packIndices1(std::uint8_t* target, const std::uint8_t* source, int count) {
    std::fill_n(target, divideRoundingUp(count, 8), 0);
    for (int x = 0; x < count; ++x) target[x / 8] |= (source[x] & 1) << (7 - x % 8);
}

/// Unlike the other depths, this one has its first pixel in the lowest bits.
void pack2(std::uint8_t* target, const std::uint8_t* source, int count) {
    std::fill_n(target, divideRoundingUp(count, 4), 0);
    for (int x = 0; x < count; ++x) target[x / 4] |= (source[x] & 3) << (x % 4 * 2);
}

void pack4(std::uint8_t* target, const std::uint8_t* source, int count) {
    for (int i = 0; i < count / 2; ++i) target[i] = source[2 * i] << 4 | (source[2 * i + 1] & 0xF);
    if (count % 2 != 0) target[count / 2] = source[count - 1] << 4;
}

void pack8(std::uint8_t* target, const std::uint8_t* source, int count) {
    std::copy_n(source, count, target);
}

template <int pixelBytes>
void packColors(std::uint8_t* target, const std::uint8_t* source, int count) {
    for (int x = 0; x < count; ++x, target += pixelBytes, source += sizeof(RgbaEntry)) {
        const BmpColor color{source[2], source[1], source[0]};
        std::memcpy(target, &color, pixelBytes);
    }
}

Packer packerOf(int bitsPerPixel, int rowBits) {
    switch (bitsPerPixel) {
        case 1: return rowBits == 1 ? pack1 : packIndices1;
        case 2: return pack2;
        case 4: return pack4;
        case 8: return pack8;
        case 24: return packColors<3>;
        default: return packColors<4>;
    }
}

}  // namespace

bool writeBmpRows(os::File& file, const BmpHeader& header, RowIteratorInterface& rows, int rowBits, bool levels) {
    const int rowBytes = rows.getRowBytes();
    const Packer pack = packerOf(header.bitsPerPixel, rowBits);
    const int levelShift = levels && header.bitsPerPixel < 8 ? 8 - header.bitsPerPixel : 0;
    const std::int64_t stride = bmpStride(header.width, header.bitsPerPixel);
    const auto blockRows = std::clamp<std::int64_t>(bmpBlockBytes / stride, 1, header.height);

    std::vector<std::uint8_t> block(blockRows * stride);  // The filler of its rows stays zero.
    DataBuffer row(std::max(rowBytes, static_cast<int>(stride)));
    std::fill_n(row.data(), row.size(), 0);

    rows.rewind();
    for (std::int64_t rowsLeft = header.height; rowsLeft > 0;) {
        const std::int64_t count = std::min(blockRows, rowsLeft);
        for (std::int64_t place = count - 1; place >= 0; --place) {
            rows.copyRow(row);
            rows.nextRow();
            if (levelShift != 0)
                for (std::uint8_t& level : std::span(row.data(), header.width)) level >>= levelShift;
            pack(&block[place * stride], row.data(), header.width);
        }
        rowsLeft -= count;
        if (!file.write(header.dataOffset + rowsLeft * stride, block.data(), count * stride)) return false;
    }
    rows.finish();
    return true;
}

}  // namespace Orvo
