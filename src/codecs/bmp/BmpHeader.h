#pragma once

#include <orvo/DataModel.h>

#include <cstdint>

#include "codecs/WritableRows.h"
#include "core/Bytes.h"

namespace Orvo {

inline constexpr std::uint16_t bmpSignature = 'B' | 'M' << 8;
inline constexpr int bmpFileHeaderBytes = 14;
inline constexpr std::uint32_t bmpInfoHeaderBytes = 40;
inline constexpr int bmpMaxPaletteEntries = 256;

/// Rows are read and written in blocks of about this size: few calls of the system, yet within the processor's cache.
inline constexpr int bmpBlockBytes = 128 << 10;

enum class BmpCompression : std::uint32_t { None = 0, BitFields = 3 };

/// The start of a file as it lies on disk: the file header and the info header. Longer headers start the same way.
struct [[gnu::packed]] BmpHeader {
    /// Whether the fields after `headerSize` are those of a BmpCoreFields instead.
    bool isCore() const { return headerSize < bmpInfoHeaderBytes; }

    std::uint16_t signature = bmpSignature;
    std::uint32_t fileSize = 0;
    std::uint32_t reserved = 0;
    std::uint32_t dataOffset = 0;

    std::uint32_t headerSize = bmpInfoHeaderBytes;
    std::int32_t width = 0;
    std::int32_t height = 0;  ///< negative when the top row is stored first
    std::uint16_t planes = 1;
    std::uint16_t bitsPerPixel = 0;
    BmpCompression compression = BmpCompression::None;
    std::uint32_t imageSize = 0;
    std::int32_t xPixelsPerMeter = 0;
    std::int32_t yPixelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t importantColors = 0;
};
static_assert(sizeof(BmpHeader) == bmpFileHeaderBytes + bmpInfoHeaderBytes);

/// All that the older, short header holds after its size.
struct BmpCoreFields {
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t planes;
    std::uint16_t bitsPerPixel;
};

/// A palette entry or a 32-bit pixel. Core palettes and 24-bit pixels lack the spare byte.
struct BmpColor {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t spare = 0;
};

/// The bytes of a stored row, which is padded to a multiple of 4.
constexpr std::int64_t bmpStride(std::int64_t columns, int bitsPerPixel) {
    return divideRoundingUp<std::int64_t>(columns * bitsPerPixel, 32) * 4;
}

/// Whether a file of that picture and palette can state its own size, which it does in 32 bits.
constexpr bool bmpFileFits(std::int64_t columns, std::int64_t rows, int bitsPerPixel, int paletteEntries) {
    const std::int64_t dataOffset = bmpFileHeaderBytes + bmpInfoHeaderBytes + std::int64_t{4} * paletteEntries;
    return rows >= 0 && bmpStride(columns, bitsPerPixel) * rows <= std::int64_t{UINT32_MAX} - dataOffset;
}

/// The unit in which the library holds a pixel of that depth.
constexpr DataType bmpDataType(int bitsPerPixel) {
    return bitsPerPixel == 1 ? DataType::Bits1 : bitsPerPixel <= 8 ? DataType::Bits8 : DataType::Bits32;
}

/// The rows that the writer takes, and the depths that it stores them with. A palette of one or two colours fits a
/// file of 1 bit, as the reader delivers such a file; gray levels need at least the four of 2 bits.
inline constexpr WritableRows bmpWritableRows[] = {{ColorKind::Rgb, 32, fileDepths({24, 32})},
                                                   {ColorKind::Palette, 8, fileDepths({1, 2, 4, 8})},
                                                   {ColorKind::Gray, 8, fileDepths({2, 4, 8})},
                                                   {ColorKind::Bitonal, 1, fileDepths({1})}};

/// Whether frames of that kind can be written with that depth.
constexpr bool isBmpDepthOf(ColorKind kind, int bitsPerPixel) {
    const WritableRows* rows = findWritableRows(bmpWritableRows, kind, 0);
    return rows && rows->makes(bitsPerPixel);
}

}  // namespace Orvo
