/*
 * Writes the benchmark pictures as JPEG, PNG, tiled LZW TIFF and Group 4 TIFF, and decodes such
 * files again by calling libjpeg, libpng and libtiff directly. The writers expect the rows of a
 * Picture in a fixed form: RGB triplets, or packed bits for the fax. Decoding picks a library by
 * the file's extension and overwrites one small buffer with each row or tile. The handles from
 * openFile and openTiff close themselves when they go out of scope.
 */
#include "BareCodecs.h"

#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

// This header needs FILE and size_t to be declared already.
#include <jpeglib.h>

namespace bench {
namespace {

auto openFile(const std::string& path, const char* mode) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), mode), std::fclose);
    if (!file) throw std::runtime_error("cannot open " + path);
    return file;
}

auto openTiff(const std::string& path, const char* mode) {
    std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), mode), TIFFClose);
    if (!tiff) throw std::runtime_error("cannot open " + path);
    return tiff;
}

// TIFFSetField is variadic and reads its argument by the tag's type, so this suits only tags that
// take an integer. The fields are set in the order of the list.
void setFields(TIFF* tiff, std::initializer_list<std::pair<int, int>> fields) {
    for (const auto& [tag, value] : fields) TIFFSetField(tiff, tag, value);
}

void decodeJpeg(FILE* file) {
    jpeg_decompress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&jpeg);
    jpeg_stdio_src(&jpeg, file);
    jpeg_read_header(&jpeg, TRUE);
    // These two have to stand between the header, whose reading sets the defaults, and the start
    // of decompression, which fixes them. Four bytes a pixel come out, hence the size of the row.
    jpeg.dct_method = JDCT_FLOAT;
    jpeg.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&jpeg);
    std::vector<JSAMPLE> row(std::size_t(4) * jpeg.image_width);
    for (JSAMPROW rows = row.data(); jpeg.output_scanline < jpeg.output_height;) jpeg_read_scanlines(&jpeg, &rows, 1);
    jpeg_destroy_decompress(&jpeg);
}

void decodePng(FILE* file) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    // One pass is enough because writePng does not interlace.
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) png_read_row(png, row.data(), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
}

void decodeTiff(TIFF* tiff, const Orvo::Extent& region) {
    std::vector<std::uint8_t> pixels(TIFFIsTiled(tiff) ? TIFFTileSize(tiff) : TIFFScanlineSize(tiff));
    if (!TIFFIsTiled(tiff)) {
        // Rows of a compressed strip can only be decoded in sequence, so this starts at row 0 even
        // when the region begins further down.
        for (int y = 0; y <= region.max.y; ++y) TIFFReadScanline(tiff, pixels.data(), y, 0);
        return;
    }
    std::uint32_t edge = 0;
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &edge);
    const int tileEdge = static_cast<int>(edge);
    // Both ends of the region are inclusive. With tiles of 256, columns 300 to 1323 touch tiles 1
    // to 5. The tile width serves for the height too, as writeTiledTiff makes square tiles.
    for (int y = region.min.y / tileEdge; y <= region.max.y / tileEdge; ++y)
        for (int x = region.min.x / tileEdge; x <= region.max.x / tileEdge; ++x)
            TIFFReadTile(tiff, pixels.data(), x * tileEdge, y * tileEdge, 0, 0);
}

}  // namespace

void writeJpeg(const std::string& path, const Picture& photo) {
    const auto file = openFile(path, "wb");
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    jpeg_stdio_dest(&jpeg, file.get());
    jpeg.image_width = photo.size.x;
    jpeg.image_height = photo.size.y;
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    // Reads in_color_space, which must be set by now, and resets the quality, which must therefore
    // follow.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 90, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    for (int y = 0; y < photo.size.y; ++y) {
        auto* row = const_cast<JSAMPROW>(photo.row(y));
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
}

void writePng(const std::string& path, const Picture& photo) {
    const auto file = openFile(path, "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file.get());
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, photo.size.x, photo.size.y, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < photo.size.y; ++y) png_write_row(png, photo.row(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

void writeTiledTiff(const std::string& path, const Picture& photo, const Orvo::Vector2i& size, int tileEdge) {
    const auto tiff = openTiff(path, "w");
    // The predictor has to come after the compression, because libtiff knows that tag only once
    // the LZW codec is chosen. TIFF wants tile edges that are multiples of 16.
    setFields(tiff.get(), {{TIFFTAG_IMAGEWIDTH, size.x},
                           {TIFFTAG_IMAGELENGTH, size.y},
                           {TIFFTAG_BITSPERSAMPLE, 8},
                           {TIFFTAG_SAMPLESPERPIXEL, 3},
                           {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB},
                           {TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG},
                           {TIFFTAG_COMPRESSION, COMPRESSION_LZW},
                           {TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL},
                           {TIFFTAG_TILEWIDTH, tileEdge},
                           {TIFFTAG_TILELENGTH, tileEdge}});
    std::vector<std::uint8_t> tile(TIFFTileSize(tiff.get()));
    for (int top = 0; top < size.y; top += tileEdge)
        for (int left = 0; left < size.x; left += tileEdge) {
            // Here i runs over the tile row by row: with an edge of 256, i = 300 is row 1, column
            // 44. The remainders wrap around the photograph, and they also fill the part of an
            // edge tile that lies beyond the image.
            for (int i = 0; i < tileEdge * tileEdge; ++i)
                std::memcpy(&tile[3 * i],
                            photo.row((top + i / tileEdge) % photo.size.y) + 3 * ((left + i % tileEdge) % photo.size.x),
                            3);
            TIFFWriteTile(tiff.get(), tile.data(), left, top, 0, 0);
        }
}

void writeFaxTiff(const std::string& path, const Picture& scan) {
    const auto tiff = openTiff(path, "w");
    // A set bit is white, and the leftmost pixel is the highest bit of its byte, as drawScan packs
    // them. Rows per strip equal to the height make the single strip.
    setFields(tiff.get(), {{TIFFTAG_IMAGEWIDTH, scan.size.x},
                           {TIFFTAG_IMAGELENGTH, scan.size.y},
                           {TIFFTAG_BITSPERSAMPLE, 1},
                           {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK},
                           {TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4},
                           {TIFFTAG_ROWSPERSTRIP, scan.size.y}});
    for (int y = 0; y < scan.size.y; ++y) TIFFWriteScanline(tiff.get(), const_cast<std::uint8_t*>(scan.row(y)), y, 0);
}

void decode(const std::string& path, const Orvo::Extent& region) {
    // The region matters only to TIFF; the other two decode the whole image. Any extension but
    // .tif and .png counts as JPEG.
    if (path.ends_with(".tif")) return decodeTiff(openTiff(path, "rm").get(), region);
    (path.ends_with(".png") ? decodePng : decodeJpeg)(openFile(path, "rb").get());
}

}  // namespace bench
