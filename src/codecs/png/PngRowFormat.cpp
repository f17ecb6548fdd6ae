#include "codecs/png/PngRowFormat.h"

#include <algorithm>

#include "core/Bytes.h"

namespace Orvo {
namespace {

/// The depth of a gray or palette file, or 0 for one that PNG does not have.
int sampleDepth(int fileBits) {
    if (fileBits >= 8) return 8;
    return fileBits == 1 || fileBits == 2 || fileBits == 4 ? fileBits : 0;
}

}  // namespace

std::optional<PngRowFormat> PngRowFormat::find(ColorKind kind, int dataBits, int fileBits, bool alphaChannel) {
    if (!takesRows(kind, dataBits)) return std::nullopt;
    switch (kind) {
        case ColorKind::Rgb:
            if (fileBits < 8) return std::nullopt;
            return PngRowFormat(alphaChannel && fileBits == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, 8, 32);
        // Its keys and background name a bit, and a file of more bits would take them as levels.
        case ColorKind::Bitonal:
            if (fileBits != 1) return std::nullopt;
            return PngRowFormat(PNG_COLOR_TYPE_GRAY, 1, 1);
        default: {
            if (sampleDepth(fileBits) == 0) return std::nullopt;
            const int colorType = kind == ColorKind::Palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY;
            return PngRowFormat(colorType, sampleDepth(fileBits), dataBits);
        }
    }
}

bool PngRowFormat::takesRows(ColorKind kind, int dataBits) {
    switch (kind) {
        case ColorKind::Rgb: return dataBits == 32;
        case ColorKind::Palette: return dataBits == 8 || dataBits == 1;
        case ColorKind::Gray: return dataBits == 8;
        case ColorKind::Bitonal: return dataBits == 1;
        default: return false;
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
        std::fill_n(target, divideRoundingUp<std::int64_t>(std::int64_t{columns} * bitDepth_, 8), 0);
        for (int x = 0; x < columns; ++x) {
            const int value = pixelBits_ == 1 ? loadBit(row, x) : row[x];
            const int sample = levels ? value >> (8 - bitDepth_) : value & mask;
            const std::int64_t bit = std::int64_t{x} * bitDepth_;
            target[bit / 8] |= sample << (8 - bitDepth_ - bit % 8);
        }
    }
}

}  // namespace Orvo
