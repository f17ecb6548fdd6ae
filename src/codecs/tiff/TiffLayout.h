#pragma once

#include <orvo/DataModel.h>
#include <orvo/Geometry.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "codecs/tiff/TiffInputFile.h"
#include "core/Bytes.h"

namespace Orvo {

/// How the stored samples become the library's pixels.
enum class TiffConversion : int {
    Impossible = 0,
    Bits = 1,
    Nibbles = 2,
    Copy = 3,
    FirstSample = 4,  ///< a byte is followed by samples that are dropped
    WidenRgb = 5,
    PickRgba = 6,   ///< a colour is followed by samples of which at most one is its alpha
    SpreadBits = 7  ///< each bit becomes a byte
};

/// What a directory says about its pixels. They are stored in blocks: tiles, or strips as wide as the frame.
struct TiffLayout {
    /// A compressed strip that decodes to more than this is decoded row by row.
    static constexpr std::int64_t stripWindow = 16 << 20;

    /// Throws FormatCodecException for a frame or a tile that is larger than a file may claim.
    explicit TiffLayout(const TiffInputFile& file);

    /// The bytes of that many pixels in the file, and as they are delivered.
    std::int64_t storedBytes(int pixels) const { return divideRoundingUp<std::int64_t>(pixels * storedBits, 8); }
    int deliveredBytes(int pixels) const { return divideRoundingUp(pixels * bitsOfDataType(dataType), 8); }
    /// The byte of a stored row that holds the pixel.
    std::int64_t offsetOf(int column) const { return column * storedBits / 8; }

    std::int64_t blockRowBytes() const { return storedBytes(blockSize.x); }
    std::int64_t blockBytes() const { return blockRowBytes() * blockSize.y; }
    Vector2i blockCount() const {
        return {divideRoundingUp(size.x, blockSize.x), divideRoundingUp(size.y, blockSize.y)};
    }
    /// The rows that the blocks of that row store: tiles are always whole, the last strip need not be.
    int rowsOfBlock(int blockRow) const {
        return tiled ? blockSize.y : std::min(blockSize.y, size.y - blockRow * blockSize.y);
    }
    /// Whether whole blocks are decoded rather than rows. That is faster, and for two compressions the only way.
    bool isDecodedInBlocks() const {
        if (tiled || compression == COMPRESSION_JBIG || compression == COMPRESSION_CCITTRLEW) return true;
        return compression != COMPRESSION_NONE && blockBytes() <= stripWindow;
    }

    /// Delivers `count` pixels from `column` on. `source` is the byte that holds the first of them.
    void convert(std::uint8_t* target, const std::uint8_t* source, int column, int count) const;

    Vector2i size;
    bool tiled;
    Vector2i blockSize;
    int compression;
    int bitsPerSample;
    int samplesPerPixel;
    std::int64_t storedBits;  ///< of a pixel with all its samples
    std::optional<int> alphaSample;
    int bitsPerPixel;  ///< that a delivered pixel uses
    ColorKind colorKind;
    DataType dataType;
    TiffConversion conversion;
};

}  // namespace Orvo
