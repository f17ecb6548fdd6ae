/*
 * Chooses how rows are stored in a PNG and converts them one at a time. find() settles the color
 * type and both bit sizes, and pack() then copies the row, drops its fourth bytes or squeezes its
 * samples together.
 */
#include "codecs/png/PngRowFormat.h"

#include <algorithm>

#include "core/Bytes.h"

namespace Orvo {

std::optional<PngRowFormat> PngRowFormat::find(ColorKind kind, int dataBits, int fileBits, bool alphaChannel) {
    // Bits that were never set describe no rows.
    if (dataBits == 0 || !writesRows(pngWritableRows, kind, dataBits, fileBits)) return std::nullopt;
    switch (kind) {
        case ColorKind::Rgb:
            // The alpha is kept only when both conditions hold; the rows received have 32 bits a
            // pixel either way.
            return PngRowFormat(alphaChannel && fileBits == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, 8, 32);
        case ColorKind::Bitonal: return PngRowFormat(PNG_COLOR_TYPE_GRAY, 1, 1);
        default: {
            const int colorType = kind == ColorKind::Palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY;
            return PngRowFormat(colorType, std::min(fileBits, 8), dataBits);
        }
    }
}

bool PngRowFormat::isStored() const {
    return colorType_ == PNG_COLOR_TYPE_RGB_ALPHA || (colorType_ != PNG_COLOR_TYPE_RGB && pixelBits_ == bitDepth_);
}

void PngRowFormat::pack(std::uint8_t* target, const std::uint8_t* row, int columns) const {
    if (isStored()) {
        std::copy_n(row, divideRoundingUp<std::int64_t>(std::int64_t{columns} * pixelBits_, 8), target);
    } else if (colorType_ == PNG_COLOR_TYPE_RGB) {
        for (int x = 0; x < columns; ++x, row += 4) target = std::copy_n(row, 3, target);
    } else {
        const bool levels = colorType_ == PNG_COLOR_TYPE_GRAY;
        const int mask = (1 << bitDepth_) - 1;
        // The samples are merged in with OR, so the target has to start as zeros.
        std::fill_n(target, divideRoundingUp<std::int64_t>(std::int64_t{columns} * bitDepth_, 8), 0);
        for (int x = 0; x < columns; ++x) {
            const int value = pixelBits_ == 1 ? loadBit(row, x) : row[x];
            const int sample = levels ? value >> (8 - bitDepth_) : value & mask;
            const std::int64_t bit = std::int64_t{x} * bitDepth_;
            // The first pixel takes the highest bits. With 2 bits a sample, the gray level 200 at
            // x = 5 becomes 3; its bit is 10, so 3 is shifted left by 4 into target[1].
            target[bit / 8] |= sample << (8 - bitDepth_ - bit % 8);
        }
    }
}

}  // namespace Orvo
