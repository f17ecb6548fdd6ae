#pragma once

#include <cstdint>

#include "core/Bytes.h"

/// Rows that files store with several pixels in a byte, the first in its top bits. `source` is the byte that holds
/// pixel `column`, and `count` is at least 1.
namespace Orvo {

/// What makes gray levels of 4-bit values.
inline constexpr int nibbleToGray = 255 / 15;

/// Copies `count` 1-bit pixels, still packed, so that the first becomes the top bit of `target`.
inline void alignBits(std::uint8_t* target, const std::uint8_t* source, int column, int count) {
    const int shift = column % 8;
    const int last = divideRoundingUp(count, 8) - 1;
    for (int i = 0; i < last; ++i) target[i] = (source[i] << 8 | source[i + 1]) >> (8 - shift);
    const int following = shift + count > 8 * (last + 1) ? source[last + 1] : 0;
    target[last] = (source[last] << 8 | following) >> (8 - shift);
}

/// Makes a byte, 0 or 1, of each of `count` 1-bit pixels.
inline void spreadBits(std::uint8_t* target, const std::uint8_t* source, int column, int count) {
    for (int bit = column % 8; bit < column % 8 + count; ++bit) *target++ = source[bit / 8] >> (7 - bit % 8) & 1;
}

/// Makes a byte of each of `count` 4-bit pixels: its value times `factor`.
inline void unpackNibbles(std::uint8_t* target, const std::uint8_t* source, int column, int count, int factor) {
    if (column % 2 != 0) {
        *target++ = (*source++ & 0xF) * factor;
        --count;
    }
    for (int i = 0; i < count / 2; ++i) {
        const int pair = source[i];
        target[2 * i] = (pair >> 4) * factor;
        target[2 * i + 1] = (pair & 0xF) * factor;
    }
    if (count % 2 != 0) target[count - 1] = (source[count / 2] >> 4) * factor;
}

}  // namespace Orvo
