/*
 * Uses libpng without the codec, so that tests can check its PNG files independently. One way
 * decodes a whole file to RGBA, the other offers libpng's own structures for closer inspection.
 */
#include "BarePng.h"

#include <gtest/gtest.h>

namespace Orvo::test {

Raster decodedByLibpng(const Bytes& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
    image.format = PNG_FORMAT_RGBA;
    Raster raster({int(image.width), int(image.height)}, 32);
    // A stride of 0 means tightly packed rows.
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, raster.row(0), 0, nullptr));
    return raster;
}

LibpngReading::LibpngReading(const Bytes& file)
    : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)),
      info(png_create_info_struct(png)),
      stream_(file) {
    // libpng keeps the address of `stream_`, so the object must stay in place.
    png_set_read_fn(png, &stream_, [](png_structp from, png_bytep bytes, std::size_t size) {
        int count = 0;
        static_cast<MemoryStream*>(png_get_io_ptr(from))->read(static_cast<int>(size), bytes, &count);
    });
}

LibpngReading::~LibpngReading() {
    png_destroy_read_struct(&png, &info, nullptr);
}

}  // namespace Orvo::test
