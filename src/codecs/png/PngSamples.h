#pragma once

#include <orvo/PixelValue.h>

#include "codecs/png/PngDecoder.h"

namespace Orvo {

/// What the rows of a gray or RGB file, with or without an alpha channel, hold for an opaque pixel with the samples of
/// `color`, which comes from one of its chunks. A gray level, or the bit of a bitonal image, is in `r`; alpha is 0.
RgbaEntry deliveredColor(const PngDecoder& file, const png_color_16& color);

/// How a gray file stores a value of the rows that the writer takes: a level keeps its top bits, as the rows do, and
/// the bit of a bitonal image stays as it is.
struct PngGraySamples {
    int bitDepth = 8;
    bool bitonal = false;

    png_uint_16 of(std::uint8_t value) const { return bitonal ? value : value >> (8 - bitDepth); }
};

}  // namespace Orvo
