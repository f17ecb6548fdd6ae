#pragma once

#include <png.h>

#include "support/Frames.h"

namespace Orvo::test {

/// R, G, B, A pixels as libpng alone reads them.
Raster decodedByLibpng(const Bytes& file);

/// libpng's structures for reading `file` from memory, which go with the object.
class LibpngReading {
public:
    explicit LibpngReading(const Bytes& file);
    ~LibpngReading();
    LibpngReading(const LibpngReading&) = delete;
    LibpngReading& operator=(const LibpngReading&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;

private:
    MemoryStream stream_;
};

}  // namespace Orvo::test
