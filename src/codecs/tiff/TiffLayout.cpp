/*
 * Works out from a directory's tags how its pixels are stored and delivered, and turns runs of
 * stored pixels into delivered ones. The constructor does all the deciding: it settles the block
 * size, the depth, the kind of colour and, from these, one conversion. Its helpers are handed the
 * layout while it is still being built, so each may read only fields declared before the one it
 * computes. After that nothing changes, and convert() merely switches on the chosen conversion.
 */
#include "codecs/tiff/TiffLayout.h"

#include <limits>

#include "codecs/PackedRows.h"
#include "core/Failures.h"
#include "core/Limits.h"
#include "core/RowRoutines.h"

namespace Orvo {
namespace {

// Zero is refused because blockCount() divides by the sides of a block. The limit is compared
// before the cast, while the side is still unsigned.
int checkedSide(std::uint32_t side) {
    if (side == 0 || side > limits::frameSide) failAsCorrupt();
    return static_cast<int>(side);
}

// A strip height is cut to the frame's before it is checked, since files with a single strip may
// claim 4294967295 rows: with a height of 100 that becomes 100. A height of 0 still fails.
Vector2i blockSizeOf(const TiffFile& file, const TiffLayout& layout) {
    if (layout.tiled)
        return {checkedSide(file.longField(TIFFTAG_TILEWIDTH)), checkedSide(file.longField(TIFFTAG_TILELENGTH))};
    return {layout.size.x, checkedSide(std::min<std::uint32_t>(file.longField(TIFFTAG_ROWSPERSTRIP), layout.size.y))};
}

// Picks the smallest unit that holds the bits, so 4 bits take 8 and 24 take 32. Depths above 64
// also end at Bits64, but conversionOf() finds no conversion for them.
DataType dataTypeOf(int bits) {
    if (bits == 1) return DataType::Bits1;
    if (bits <= 8) return DataType::Bits8;
    if (bits <= 16) return DataType::Bits16;
    return bits <= 32 ? DataType::Bits32 : DataType::Bits64;
}

/// Whether the two colours of a 1-bit palette are those of a bitonal image, which has no more than its bits.
bool isBlackAndWhite(const TiffFile& file) {
    // The order counts: colour 0 must be black and colour 1 white. A map with the two swapped
    // makes the image a Palette, which keeps its colours.
    const std::vector<std::uint8_t> map = file.colorMap(2);
    return map.empty() || map == std::vector<std::uint8_t>{0, 0, 0, 255, 255, 255};
}

// None does not mean that the pixels cannot be delivered. Gray of 4 bits gets None here, yet
// conversionOf() answers Nibbles for it and convert() spreads it to bytes of gray.
ColorKind colorKindOf(const TiffFile& file, const TiffLayout& layout) {
    const int bits = layout.bitsPerPixel;
    const ColorKind rgb = bits == 24 || bits == 32 ? ColorKind::Rgb : ColorKind::None;
    switch (file.shortField(TIFFTAG_PHOTOMETRIC)) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
            return bits == 1 ? ColorKind::Bitonal : bits == 8 ? ColorKind::Gray : ColorKind::None;
        case PHOTOMETRIC_PALETTE:
            if (bits == 1) return isBlackAndWhite(file) ? ColorKind::Bitonal : ColorKind::Palette;
            return bits == 4 || bits == 8 ? ColorKind::Palette : ColorKind::None;
        case PHOTOMETRIC_RGB: return rgb;
        case PHOTOMETRIC_YCBCR: return layout.compression == COMPRESSION_JPEG ? rgb : ColorKind::None;
        default: return ColorKind::None;
    }
}

/// Whether libtiff decodes rows of whole pixels, each with all its samples side by side.
bool hasInterleavedSamples(const TiffFile& file, const TiffLayout& layout) {
    // With one sample per pixel there is nothing to interleave, so the planar tag is ignored.
    if (layout.samplesPerPixel > 1 && file.shortField(TIFFTAG_PLANARCONFIG) != PLANARCONFIG_CONTIG) return false;
    if (file.shortField(TIFFTAG_PHOTOMETRIC) != PHOTOMETRIC_YCBCR || TIFFIsUpSampled(file.handle())) return true;
    std::uint16_t across = 0;
    std::uint16_t down = 0;
    // When the tag is absent, libtiff supplies its default of 2 by 2, which counts as subsampled.
    // Such rows hold groups of brightness samples with shared colour samples, not whole pixels.
    TIFFGetFieldDefaulted(file.handle(), TIFFTAG_YCBCRSUBSAMPLING, &across, &down);
    return across == 1 && down == 1;
}

// The order of the tests matters. Depths below a byte and single 32-bit samples are settled first,
// so that past the test for 8 bits per sample one sample is one byte, as FirstSample and PickRgba
// assume when they step through a row.
TiffConversion conversionOf(const TiffFile& file, const TiffLayout& layout) {
    using enum TiffConversion;
    if (!hasInterleavedSamples(file, layout)) return Impossible;
    const bool single = layout.samplesPerPixel == 1;
    const std::int64_t extraSamples = std::ssize(file.extraSamples());
    const std::int64_t colorBits = file.colorBits();

    // Tiles of single bits can be joined only where they end with a byte. The indices of a palette become bytes.
    if (single && colorBits == 1 && layout.colorKind == ColorKind::Palette) return SpreadBits;
    if (single && colorBits == 1) return layout.blockCount().x == 1 || layout.blockSize.x % 8 == 0 ? Bits : Impossible;
    if (single && colorBits == 4) return Nibbles;
    // A lone 32-bit sample may be copied as a plain value, but it is not four colour samples, so a
    // directory that calls it RGB is refused.
    if (single && colorBits == 32) return layout.colorKind == ColorKind::None ? Copy : Impossible;
    if (layout.bitsPerSample != 8) return Impossible;

    if (colorBits == 8) return single ? Copy : FirstSample;
    if (colorBits == 32) return extraSamples == 0 ? Copy : PickRgba;
    if (colorBits != 24) return Impossible;
    if (extraSamples == 0) return WidenRgb;
    // Strips deliver a fourth sample whatever it is; tiles do so only when it is alpha.
    return extraSamples == 1 && (layout.alphaSample || !layout.tiled) ? Copy : PickRgba;
}

// `fourth` is an index within the stored pixel, and without it the pixel becomes opaque. With a
// step of 5 and a fourth of 4, bytes 0, 1, 2 and 4 are taken and byte 3 is dropped.
void pickRgba(std::uint8_t* target, const std::uint8_t* source, int count, int step, std::optional<int> fourth) {
    for (int x = 0; x < count; ++x, source += step)
        storeUnit(target, x, RgbaEntry{source[0], source[1], source[2], fourth ? source[*fourth] : std::uint8_t{255}});
}

}  // namespace

// The fields are initialised in the order of their declaration, which the helpers depend on:
// blockSizeOf() needs `size` and `tiled`, colorKindOf() needs `compression` and `bitsPerPixel`,
// and conversionOf() needs nearly everything. Moving a field in the header can make one of them
// read an unset value. Palette indices are delivered as bytes even when they are stored in 1 or 4
// bits.
TiffLayout::TiffLayout(const TiffInputFile& file)
    : size(checkedSide(file.longField(TIFFTAG_IMAGEWIDTH)), checkedSide(file.longField(TIFFTAG_IMAGELENGTH))),
      tiled(TIFFIsTiled(file.handle())),
      blockSize(blockSizeOf(file, *this)),
      compression(file.shortField(TIFFTAG_COMPRESSION)),
      bitsPerSample(file.shortField(TIFFTAG_BITSPERSAMPLE)),
      samplesPerPixel(file.shortField(TIFFTAG_SAMPLESPERPIXEL)),
      storedBits(std::int64_t{bitsPerSample} * samplesPerPixel),
      alphaSample(file.alphaSample()),
      bitsPerPixel(alphaSample ? 32 : std::min<std::int64_t>(file.colorBits(), std::numeric_limits<int>::max())),
      colorKind(colorKindOf(file, *this)),
      dataType(colorKind == ColorKind::Palette ? DataType::Bits8 : dataTypeOf(bitsPerPixel)),
      conversion(conversionOf(file, *this)) {}

// Only the conversions from less than a byte per pixel need `column`, as `source` already points
// at the right byte. At 1 bit, column 10 lies in byte 1 of the row, two bits in.
void TiffLayout::convert(std::uint8_t* target, const std::uint8_t* source, int column, int count) const {
    switch (conversion) {
        case TiffConversion::Bits: return alignBits(target, source, column, count);
        case TiffConversion::Nibbles:
            return unpackNibbles(target, source, column, count, colorKind == ColorKind::Palette ? 1 : nibbleToGray);
        case TiffConversion::Copy: std::copy_n(source, storedBytes(count), target); return;
        case TiffConversion::FirstSample:
            for (int x = 0; x < count; ++x, source += samplesPerPixel) target[x] = *source;
            return;
        case TiffConversion::WidenRgb: return rowRoutines().widenRgb(target, source, count);
        case TiffConversion::SpreadBits: return spreadBits(target, source, column, count);
        case TiffConversion::PickRgba:
            // Without alpha, a 32-bit pixel has its fourth colour sample at index 3, while a
            // 24-bit one has none and gets 255.
            return pickRgba(target, source, count, samplesPerPixel,
                            bitsPerPixel == 32 ? std::optional(alphaSample.value_or(3)) : std::nullopt);
        case TiffConversion::Impossible: failAsCorrupt();
    }
}

}  // namespace Orvo
