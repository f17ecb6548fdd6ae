#pragma once

#include <orvo/RowIterator.h>

#include "codecs/tiff/TiffOutputFile.h"

namespace Orvo {

/// Makes one pass of `rows` and encodes them in the strips or tiles, and at the depth, that the directory says.
/// Answers false when the rows are too short for that depth or libtiff fails. Rows of `levels` keep their top bits in
/// a shallower file, rows of indices their low ones.
bool writeTiffPixels(TiffOutputFile& file, RowIteratorInterface& rows, bool levels);

}  // namespace Orvo
