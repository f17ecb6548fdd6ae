#pragma once

#include <orvo/PixelValue.h>

#include "codecs/png/PngDecoder.h"

namespace Orvo {

/// What the rows of a gray or RGB file hold for a pixel with the samples of `color`, which comes from one of its
/// chunks. A gray level, or the bit of a bitonal image, is in `r`; alpha is 0.
RgbaEntry deliveredColor(const PngDecoder& file, const png_color_16& color);

/// The sample that a gray file of `bitDepth` bits stores for `level`. A level that a sample expands to gives that
/// sample, so that what was read can be written back; any other is taken as a sample already.
png_uint_16 storedGray(std::uint8_t level, int bitDepth);

}  // namespace Orvo
