/*
 * Calls libjpeg directly to make and read JPEGs, which gives the codec tests bytes and pixels to
 * compare with. Both directions choose the floating-point DCT. Tests can alter the compression
 * through a callback, or patch the finished bytes at a place that findMarker() returns.
 */
#include "BareJpeg.h"

#include <algorithm>
#include <cstdlib>

namespace Orvo::test {

Bytes encodeBare(const Raster& raster, const JpegSettings& settings, int rows) {
    JpegObject<jpeg_compress_struct> jpeg;
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &bytes, &size);
    jpeg.image_width = raster.size.x;
    // With `rows` at 0 the raster's own height counts. For one row and 8400 `rows`, each scanline
    // index modulo 1 is 0, so that row is written 8400 times.
    jpeg.image_height = std::max(rows, raster.size.y);
    jpeg.input_components = raster.bits / 8;
    jpeg.in_color_space = raster.bits == 8 ? JCS_GRAYSCALE : raster.bits == 32 ? JCS_EXT_RGBX : JCS_UNKNOWN;
    jpeg_set_defaults(&jpeg);
    jpeg.dct_method = JDCT_FLOAT;
    // Runs after the defaults, which would overwrite it, and before compression starts and fixes
    // the parameters.
    if (settings) settings(jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < jpeg.image_height) {
        auto* row = const_cast<JSAMPROW>(raster.row(jpeg.next_scanline % raster.size.y));
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    Bytes file(bytes, bytes + size);
    std::free(bytes);
    return file;
}

Raster decodeBare(const Bytes& file) {
    JpegObject<jpeg_decompress_struct> jpeg;
    jpeg_mem_src(&jpeg, file.data(), file.size());
    jpeg_read_header(&jpeg, TRUE);
    jpeg.dct_method = JDCT_FLOAT;
    jpeg_start_decompress(&jpeg);
    const bool gray = jpeg.output_components == 1;
    Raster raster(Vector2i(jpeg.output_width, jpeg.output_height), gray ? 8 : 32);
    Raster row({raster.size.x, 1}, 8 * jpeg.output_components);
    for (int y = 0; y < raster.size.y; ++y) {
        JSAMPROW samples = row.row(0);
        jpeg_read_scanlines(&jpeg, &samples, 1);
        for (int x = 0; x < raster.size.x; ++x) raster.set(x, y, row.at(x, 0) | 0xFF000000);
    }
    return raster;
}

Bytes::iterator findMarker(Bytes& file, std::uint8_t code) {
    // Yields the position of the 0xFF, or file.end() if the pair does not occur.
    return std::adjacent_find(file.begin(), file.end(), [&](int a, int b) { return a == 0xFF && b == code; });
}

}  // namespace Orvo::test
