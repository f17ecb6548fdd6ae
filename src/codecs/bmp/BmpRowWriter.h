#pragma once

#include <orvo/RowIterator.h>

#include "codecs/bmp/BmpHeader.h"
#include "os/File.h"

namespace Orvo {

/// Runs one pass of `rows`, which must fill the picture, and stores them, bottom-up, where and how `header` says.
/// Throws FormatCodecException when they cannot be written.
void writeBmpRows(os::File& file, const BmpHeader& header, RowIteratorInterface& rows);

}  // namespace Orvo
