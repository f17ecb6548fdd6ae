#pragma once

#include <functional>

#include "codecs/jfif/JpegObject.h"
#include "support/Frames.h"

namespace Orvo::test {

using JpegSettings = std::function<void(jpeg_compress_struct&)>;

/// What libjpeg makes of a raster of gray, RGBX or two components. One of a single row stands for `rows` such rows.
Bytes encodeBare(const Raster& raster, const JpegSettings& settings = {}, int rows = 0);

/// What libjpeg reads from a file, as gray or as RGB under an alpha of 255.
Raster decodeBare(const Bytes& file);

/// Where the first marker with that code starts.
Bytes::iterator findMarker(Bytes& file, std::uint8_t code);

}  // namespace Orvo::test
