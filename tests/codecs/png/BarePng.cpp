#include "BarePng.h"

#include <gtest/gtest.h>
#include <png.h>

namespace Orvo::test {

Raster decodedByLibpng(const Bytes& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
    image.format = PNG_FORMAT_RGBA;
    Raster raster({int(image.width), int(image.height)}, 32);
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, raster.row(0), 0, nullptr));
    return raster;
}

}  // namespace Orvo::test
