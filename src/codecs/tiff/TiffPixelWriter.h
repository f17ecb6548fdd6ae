#pragma once

#include <orvo/RowIterator.h>

#include "codecs/WritableRows.h"
#include "codecs/tiff/TiffOutputFile.h"

namespace Orvo {

/// The rows that the writer takes: 32-bit R, G, B, A pixels, 8-bit indices or levels, or single bits. Palette and
/// gray files have 4 bits or 8, whatever fewer bits are in use; colours keep their alpha at 32 bits.
inline constexpr WritableRows tiffWritableRows[] = {{ColorKind::Rgb, 32, fileDepths({24, 32})},
                                                    {ColorKind::Palette, 8, fileDepths({1, 2, 3, 4, 5, 6, 7, 8})},
                                                    {ColorKind::Gray, 8, fileDepths({1, 2, 3, 4, 5, 6, 7, 8})},
                                                    {ColorKind::Bitonal, 1, fileDepths({1})}};

/// Makes one pass of `rows` and encodes them in the strips or tiles, and at the depth, that the directory says.
/// Answers false when the rows are too short for that depth or libtiff fails. Rows of `levels` keep their top bits in
/// a shallower file, rows of indices their low ones.
bool writeTiffPixels(TiffOutputFile& file, RowIteratorInterface& rows, bool levels);

}  // namespace Orvo
