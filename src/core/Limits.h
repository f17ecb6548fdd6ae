#pragma once

#include <cstdint>

/// What a file may claim before it is refused. The README lists these.
namespace Orvo::limits {

/// The pixels of either side of a file's frame.
inline constexpr int frameSide = 1'000'000;

/// The tiles of one image, each of which has a record in memory.
inline constexpr int tilesPerImage = 1 << 21;

/// The bytes that a decoder may hold at once: an interlaced PNG, a progressive JPEG, one TIFF tile or strip.
inline constexpr std::int64_t decoderMemory = std::int64_t{768} << 20;

/// The pixels of the box around a turned drawing that a view may work through, or if that is more, so many times its
/// own. Only a long, thin view across a huge drawing needs more.
inline constexpr std::int64_t turnedPixels = 1 << 28;
inline constexpr int turnedPixelsPerViewPixel = 16;

/// The bytes of a bitmap's pixels, which is as many as its header can count.
inline constexpr std::int64_t bitmapBytes = 0xFFFF'FFFF;

/// The bytes of a world file or a ".tab" file.
inline constexpr int sideFileText = 1 << 20;

/// The bytes of a PNG text chunk, which is read into memory whole; a longer one refuses its file. Nothing else that
/// is read into memory can be as long: the image data are read in pieces, and unknown chunks are skipped.
inline constexpr int pngChunkBytes = 16 << 20;

/// The text chunks of a PNG, and the bytes that the text of a compressed one may inflate to, its keyword not counted.
/// Those beyond are left out.
inline constexpr int pngTexts = 128;
inline constexpr int pngTextBytes = 1 << 20;

/// The scans of a progressive JPEG, each of which is a pass over the whole picture.
inline constexpr int jpegScans = 256;

/// The pixels that a JPEG may decode to, or be padded to when its data run out, however short it is.
inline constexpr std::int64_t jpegPaddedPixels = 1 << 26;

/// Beyond those, its pixels for each byte read so far. Of whole files, only a flat giant in arithmetic coding has more.
inline constexpr int jpegPixelsPerByte = 1024;

/// The scans of a JPEG that is as large as the two limits above allow, or larger. A smaller one may have more.
inline constexpr int jpegScansAtAnySize = 32;

/// The bytes of its rows that a BMP file may lack and still open. Reading such a row fails.
inline constexpr int bmpMissingBytes = 1 << 20;

/// The tags of a TIFF directory. libtiff sorts them all again for each one that it does not know.
inline constexpr int tiffTagsPerDirectory = 1000;

/// How many times over the values of a TIFF directory's tags may cover their file.
inline constexpr int tiffTagOverlap = 4;

/// The bytes that a TIFF tile may decode to, however short its file is.
inline constexpr std::int64_t tiffModestBlock = 16 << 20;

/// The same for a whole TIFF frame, in which a pixel of more than one bit counts as at least two bytes.
inline constexpr std::int64_t tiffModestFrame = 256 << 20;

/// Beyond those, the bytes of either for each byte of the file. Of whole files, only a nearly blank giant has more.
inline constexpr int tiffExpansion = 4096;

}  // namespace Orvo::limits
