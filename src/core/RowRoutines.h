#pragma once

#include <orvo/PixelValue.h>

#include <cstdint>

#include "core/PackedTaps.h"

namespace Orvo {

/// The loops over whole rows that are worth vector instructions. Rows may lie at any alignment, and unless a routine
/// says otherwise no byte beyond their `count` pixels is touched. Every version gives the same bytes.
struct RowRoutines {
    using Byte = std::uint8_t;

    /// Makes opaque R, G, B, A pixels of R, G, B triplets. The rows must not overlap.
    void (*widenRgb)(Byte* target, const Byte* source, int count);
    /// Exchanges the first and the third byte of each 32-bit pixel. `target` may be `source`.
    void (*swapRedAndBlue)(Byte* target, const Byte* source, int count);
    /// rgbToGrayLevel() of each 32-bit pixel.
    void (*rgbToGray)(Byte* target, const Byte* source, int count);
    /// Makes a byte of each bit: 0, or `one`.
    void (*unpackBits)(Byte* target, const Byte* source, int count, Byte one);
    void (*unpackBitsToRgba)(Byte* target, const Byte* source, int count, RgbaEntry zero, RgbaEntry one);
    /// Makes a bit of each byte's top bit. The last byte is filled up with zeros.
    void (*packTopBits)(Byte* target, const Byte* source, int count);

    /// Resample a row to `taps.count` pixels. The source must have ColumnTaps::overrun() bytes to spare. With
    /// `opaque`, every alpha becomes 255.
    void (*resampleGray)(Byte* target, const Byte* source, const ColumnTaps& taps);
    void (*resampleRgba)(Byte* target, const Byte* source, const ColumnTaps& taps, bool opaque);
    /// Writes the weighted sum of rows of `count` bytes, which must have RowTaps::overrun bytes to spare. With
    /// `opaque`, every fourth byte becomes 255.
    void (*mixRows)(Byte* target, const RowTaps& taps, int count, bool opaque);
};

/// The version that suits this processor best.
const RowRoutines& rowRoutines();

}  // namespace Orvo
