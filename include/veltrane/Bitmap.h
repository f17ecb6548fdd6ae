#pragma once

#include <cstddef>
#include <cstdint>

namespace Veltrane {

/// Describes the pixels of a bitmap, as the header of a BMP file would.
struct BITMAPINFOHEADER {
    std::uint32_t biSize = sizeof(BITMAPINFOHEADER);
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  ///< positive: the bottom row comes first
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;  ///< 1 or 8 for indices into the colour table, 32 for the bytes B, G, R, A
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 1;
    std::int32_t biYPelsPerMeter = 1;
    std::uint32_t biClrUsed = 0;  ///< the colours of an 8-bit bitmap; a 1-bit bitmap always has two
    std::uint32_t biClrImportant = 0;
};

/// An entry of the colour table.
struct RGBQUAD {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};

}  // namespace Veltrane

/// A whole image in memory. It is the host's to read and change, and is freed by Veltrane::DeleteBitmap().
struct HBITMAP__ {  // NOLINT(bugprone-reserved-identifier,readability-identifier-naming)
    Veltrane::BITMAPINFO info;
    int rowBytes = 0;  ///< a multiple of 4
    std::uint8_t* bits = nullptr;
};
using HBITMAP = HBITMAP__*;

/// Stands for a screen of 32 bits a pixel. A host makes one by declaring it.
struct HDC__ {};  // NOLINT(bugprone-reserved-identifier,readability-identifier-naming)
using HDC = HDC__*;
