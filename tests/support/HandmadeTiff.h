#pragma once

#include <tiffio.h>

#include <map>

#include "support/Support.h"

namespace Orvo::test {

/// A directory put together by hand, for what libtiff would not write.
struct Handmade {
    struct Tag {
        template <class Value>
        Tag(TIFFDataType tagType, const std::vector<Value>& values)
            : type(tagType),
              bytes(reinterpret_cast<const std::uint8_t*>(values.data()),
                    reinterpret_cast<const std::uint8_t*>(values.data() + values.size())) {}
        Tag(std::uint32_t value) : Tag(TIFF_LONG, std::vector{value}) {}

        TIFFDataType type;
        Bytes bytes;
    };

    /// The pixels follow the header, and the directory comes last. A BigTIFF's header is 16 bytes long, not 8, so
    /// that its pixels start at 16.
    Bytes file(bool bigEndian = false, bool bigTiff = false) const;

    std::map<int, Tag> tags{{TIFFTAG_IMAGEWIDTH, 20}, {TIFFTAG_IMAGELENGTH, 100}, {TIFFTAG_BITSPERSAMPLE, 8},
                            {TIFFTAG_PHOTOMETRIC, 1}, {TIFFTAG_STRIPOFFSETS, 8},  {TIFFTAG_STRIPBYTECOUNTS, 2000}};
    Bytes pixels = Bytes(2000);
};

/// A directory of the usual tags, with these in addition or in their place.
Handmade handmade(std::map<int, Handmade::Tag> tags);

}  // namespace Orvo::test
