#pragma once

#include <orvo/Geometry.h>

#include <array>
#include <optional>

#include "codecs/bmp/BmpHeader.h"
#include "os/File.h"

namespace Orvo {

/// What the headers of a file say about its picture, whichever form they have.
struct BmpLayout {
    /// Nothing when the headers cannot be read or give the picture an impossible size.
    static std::optional<BmpLayout> read(os::File& file);

    /// Where a row of the picture, counted from its top, starts in the file.
    std::int64_t offsetOfRow(int row) const { return dataOffset + stride * (topDown ? row : size.y - 1 - row); }
    std::int64_t dataEnd() const { return dataOffset + stride * size.y; }
    /// The indices of a 1-bit palette that is not black and white become bytes.
    DataType dataType() const {
        if (colorKind == ColorKind::Palette) return DataType::Bits8;
        return colorKind == ColorKind::Rgb ? DataType::Bits32 : bmpDataType(bitsPerPixel);
    }

    Vector2i size;
    int bitsPerPixel = 0;
    std::int64_t dataOffset = 0;
    std::int64_t stride = 0;
    bool topDown = false;
    Vector2i pixelsPerMeter;  ///< at least 1
    ColorKind colorKind = ColorKind::Rgb;
    std::array<std::uint32_t, 3> masks{0x7C00, 0x03E0, 0x001F};  ///< the red, green and blue bits of a 16-bit pixel
    int paletteEntries = 0;
    std::array<BmpColor, bmpMaxPaletteEntries> palette{};
};

}  // namespace Orvo
