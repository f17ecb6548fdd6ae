/*
 * Writes test pictures as TIFF files through libtiff, overwrites a few bytes inside one strip or
 * tile where damage is wanted, and reads files back while counting what libtiff complains about.
 * The factories fix the picture, its layout and the place of the damage; write() turns these into
 * a file, and decode() and reportsByStrip() then read it by its path, relying on the same fields.
 * Files are opened for reading through one helper, which sends libtiff's messages to a counter.
 */
#include "support/DamagedTiff.h"

#include <tiffio.h>

#include <memory>

namespace Orvo::test {
namespace {

using Handle = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

// The answer 1 tells libtiff that the message is dealt with, which keeps its global handlers from
// printing it as well.
int countReport(TIFF*, void* count, const char*, const char*, va_list) {
    ++*static_cast<int*>(count);
    return 1;
}

/// A handle that counts its errors and its warnings in `reports`.
Handle openCounting(const std::string& path, DamagedTiff::Reports& reports) {
    // The handle keeps the address of `reports` for its handlers, so `reports` must outlive it.
    // The options are needed only for the opening and may go before the handle does.
    const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                                   TIFFOpenOptionsFree);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), countReport, &reports.errors);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), countReport, &reports.warnings);
    Handle tiff(TIFFOpenExt(path.c_str(), "r", options.get()), TIFFClose);
    if (!tiff) throw std::runtime_error("libtiff cannot open " + path);
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    // The colour mode is a pseudo-tag that the JPEG codec brings with it. Set on a fax file, it
    // would itself be reported as an error and spoil the count.
    if (compression == COMPRESSION_JPEG) TIFFSetField(tiff.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    return tiff;
}

/// Samples as libtiff takes them: RGB or bits.
Bytes stored(const Raster& picture, int y) {
    if (picture.bits == 1) return Bytes(picture.row(y), picture.row(y) + picture.rowBytes());
    // Red is in the lowest byte of a pixel, so the shifts give R, G and B and drop alpha:
    // 0xFF030201 becomes 1, 2, 3.
    Bytes samples;
    for (int x = 0; x < picture.size.x; ++x)
        for (int shift : {0, 8, 16}) samples.push_back(picture.at(x, y) >> shift);
    return samples;
}

/// The RGB samples of the picture in square tiles of that edge.
void writeTiles(TIFF* tiff, const Raster& picture, int tileEdge) {
    for (int top = 0; top < picture.size.y; top += tileEdge)
        for (int left = 0; left < picture.size.x; left += tileEdge) {
            Bytes tile;
            for (int y = top; y < top + tileEdge; ++y) {
                // Rows below the picture start out empty, and resize() fills them with zeros. Each
                // row is made one tile edge wider than the picture, so that a tile hanging over
                // the right edge can still be cut at full width. With 480 rows and an edge of 128,
                // the last tiles start at row 384 and end in 32 rows of zeros.
                Bytes samples = y < picture.size.y ? stored(picture, y) : Bytes();
                samples.resize(std::size_t(picture.size.x + tileEdge) * 3);
                const auto first = samples.begin() + std::ptrdiff_t(left) * 3;
                tile.insert(tile.end(), first, first + std::ptrdiff_t(tileEdge) * 3);
            }
            if (TIFFWriteTile(tiff, tile.data(), left, top, 0, 0) < 0) throw std::runtime_error("cannot write");
        }
}

}  // namespace

DamagedTiff DamagedTiff::fax() {
    Raster rings({800, 600}, 1);
    // The squared distance from the top left corner, in bands of 97: (9, 0) gives 81 / 97 = 0, and
    // (10, 0) gives 100 / 97 = 1.
    for (int y = 0; y < rings.size.y; ++y)
        for (int x = 0; x < rings.size.x; ++x) rings.set(x, y, (x * x + y * y) / 97 % 2);
    return {COMPRESSION_CCITTFAX4, rings, 64, 2, 100};
}

DamagedTiff DamagedTiff::jpeg() {
    Raster gradients({640, 480}, 32);
    // rgba() takes bytes, so the gradients wrap at 256: column 300 has a red of 44.
    for (int y = 0; y < gradients.size.y; ++y)
        for (int x = 0; x < gradients.size.x; ++x) gradients.set(x, y, rgba(x, y, x * y >> 6));
    return {COMPRESSION_JPEG, gradients, 16, 5, 300};
}

DamagedTiff DamagedTiff::tiledJpeg() {
    DamagedTiff tiled = jpeg();
    tiled.tileEdge = 128;
    // Tiles are numbered row by row, so 640 / 128 = 5 is the first tile of the second row.
    tiled.damagedStrip = tiled.picture.size.x / tiled.tileEdge;
    return tiled;
}

void DamagedTiff::write(const std::string& path, bool damaged) const {
    {
        // The handle must be closed before the damage is done, because TIFFClose() writes the
        // directory that the strip's offset is read from. Hence the block around it.
        const Handle tiff(TIFFOpen(path.c_str(), "w"), TIFFClose);
        const bool bits = picture.bits == 1;
        TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, picture.size.x);
        TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, picture.size.y);
        TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, bits ? 1 : 8);
        TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, bits ? 1 : 3);
        TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, bits ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
        TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, compression);
        if (compression == COMPRESSION_JPEG) TIFFSetField(tiff.get(), TIFFTAG_JPEGQUALITY, 90);
        if (tileEdge > 0) {
            TIFFSetField(tiff.get(), TIFFTAG_TILEWIDTH, tileEdge);
            TIFFSetField(tiff.get(), TIFFTAG_TILELENGTH, tileEdge);
            writeTiles(tiff.get(), picture, tileEdge);
        } else {
            TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
            for (int y = 0; y < picture.size.y; ++y) {
                Bytes samples = stored(picture, y);
                if (TIFFWriteScanline(tiff.get(), samples.data(), y, 0) != 1) throw std::runtime_error("cannot write");
            }
        }
    }
    if (!damaged) return;
    Reports reports;
    // The temporary handle closes at the end of this statement, before the file is rewritten. The
    // damage replaces bytes in place, so the file keeps its length.
    const std::uint64_t offset = TIFFGetStrileOffset(openCounting(path, reports).get(), damagedStrip);
    Bytes bytes = readFile(path);
    if (offset + damageOffset + 8 > bytes.size()) throw std::runtime_error("the strip is too short to damage");
    std::fill_n(&bytes[offset + damageOffset], 8, 0xFF);
    writeFile(path, bytes);
}

Raster DamagedTiff::decode(const std::string& path) const {
    Reports reports;
    const Handle tiff = openCounting(path, reports);
    Raster pixels(picture.size, picture.bits);
    Bytes strip(TIFFStripSize(tiff.get()));
    for (int y = 0; y < pixels.size.y; ++y) {
        // A strip is decoded when its first row is reached, and serves the rows after it: row 130
        // is row 2 of strip 2. The result is ignored on purpose, since the pixels are wanted
        // whatever the decoder says.
        if (y % rowsPerStrip == 0) TIFFReadEncodedStrip(tiff.get(), y / rowsPerStrip, strip.data(), -1);
        const std::uint8_t* samples = &strip[std::size_t(y % rowsPerStrip) * TIFFScanlineSize(tiff.get())];
        if (pixels.bits == 1) pixels.setRow(y, samples);
        for (int x = 0; pixels.bits == 32 && x < pixels.size.x; ++x, samples += 3)
            pixels.set(x, y, rgba(samples[0], samples[1], samples[2]));
    }
    return pixels;
}

std::vector<DamagedTiff::Reports> DamagedTiff::reportsByStrip(const std::string& path) const {
    Reports reports;
    const Handle tiff = openCounting(path, reports);
    Bytes strip(TIFFStripSize(tiff.get()));
    std::vector<Reports> byStrip;
    for (std::uint32_t i = 0; i < TIFFNumberOfStrips(tiff.get()); ++i) {
        // The handlers write to this very object, so it is cleared in place. Clearing it before
        // the first strip also drops what the opening reported.
        reports = {};
        TIFFReadEncodedStrip(tiff.get(), i, strip.data(), -1);
        byStrip.push_back(reports);
    }
    return byStrip;
}

}  // namespace Orvo::test
