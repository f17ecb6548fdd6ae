#pragma once

#include <orvo/RowIterator.h>

#include "codecs/WritableRows.h"
#include "codecs/tiff/TiffOutputFile.h"

namespace Orvo {

/// The rows that the writer takes: 32-bit R, G, B, A pixels, 8-bit indices or levels, or single bits. Only a depth of
/// 4 changes the directory's: palette and gray files then have 4 bits, and every other depth leaves them at 8, colours
/// at 24 or 32 and bitonal files at 1, with every value kept. A colour or bitonal file cannot have 4 bits.
inline constexpr std::uint64_t tiffDepthsButFour = fileDepthsFrom(1) & ~fileDepths({4});
inline constexpr WritableRows tiffWritableRows[] = {{ColorKind::Rgb, 32, tiffDepthsButFour},
                                                    {ColorKind::Palette, 8, fileDepthsFrom(1)},
                                                    {ColorKind::Gray, 8, fileDepthsFrom(1)},
                                                    {ColorKind::Bitonal, 1, tiffDepthsButFour}};

/// Makes one pass of `rows` and encodes them in the strips or tiles, and at the depth, that the directory says.
/// Answers false when the rows are too short for that depth or libtiff fails. Rows of `levels` keep their top bits in
/// a shallower file, rows of indices their low ones.
bool writeTiffPixels(TiffOutputFile& file, RowIteratorInterface& rows, bool levels);

}  // namespace Orvo
