#pragma once

#include <orvo/RowIterator.h>

#include "codecs/bmp/BmpHeader.h"
#include "os/File.h"

namespace Orvo {

/// Runs one pass of `rows`, whose pixels take `rowBits` and which must fill the picture, and stores them, bottom-up,
/// where and how `header` says. Rows of 8-bit `levels` keep their top bits in a file of 2 or 4 bits; rows of 8-bit
/// indices keep their low bits in a file of 1, 2 or 4. Answers false when the file takes no more.
[[nodiscard]] bool writeBmpRows(os::File& file, const BmpHeader& header, RowIteratorInterface& rows, int rowBits,
                                bool levels);

}  // namespace Orvo
