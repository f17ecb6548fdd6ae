#pragma once

#include <cstdint>
#include <span>

#include "codecs/tiff/TiffFile.h"
#include "codecs/tiff/TiffLayout.h"

namespace Orvo {

/// Decodes `rows` rows of the block `index` from its `stored` bytes, for CCITT run lengths in which each row starts at
/// a 16-bit word. Answers whether it could.
///
/// libtiff 4.5 loses its place between such rows when it has read ahead, and delivers noise without a word of warning.
/// So it is given one row at a time, and the row is encoded again to learn where the next one starts.
bool decodeWordAlignedRuns(const TiffFile& file, const TiffLayout& layout, std::uint32_t index,
                           std::span<std::uint8_t> stored, int rows, std::uint8_t* target);

}  // namespace Orvo
