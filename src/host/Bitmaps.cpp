#include "host/Bitmaps.h"

#include <orvo/ColorModels.h>
#include <orvo/Exceptions.h>

#include <algorithm>
#include <cstring>

#include "core/Bytes.h"
#include "core/Limits.h"
#include "core/image/Image.h"
#include "core/image/StaticImage.h"
#include "host/OutputFilters.h"
#include "host/Transparency.h"

using namespace Orvo;
using Veltrane::BITMAPINFO;
using Veltrane::RGBQUAD;

namespace {

RGBQUAD grayEntry(std::uint8_t level) {
    return {level, level, level, 0};
}

/// With room for rows of `roomPerRow` bytes, all zero: a row that a paste writes bit by bit mixes in what was there.
OwnedBitmap allocateBitmap(const BITMAPINFO& info, int roomPerRow) {
    const std::int64_t bytes = std::int64_t{roomPerRow} * info.bmiHeader.biHeight;
    if (bytes > limits::bitmapBytes) fail<SystemException>("Bitmap too large", SystemException::TooLarge);
    OwnedBitmap bitmap(new HBITMAP__{info});
    bitmap->rowBytes = divideRoundingUp(info.bmiHeader.biWidth * info.bmiHeader.biBitCount, 32) * 4;
    bitmap->bits = new std::uint8_t[bytes]();
    return bitmap;
}

/// An image pads its rows to 8 bytes, with anything; a bitmap to 4, with zeros.
void closeUpRows(HBITMAP__& bitmap, int imageRowBytes) {
    const int pixelBits = bitmap.info.bmiHeader.biWidth * bitmap.info.bmiHeader.biBitCount;
    for (std::ptrdiff_t y = 0; y < bitmap.info.bmiHeader.biHeight; ++y) {
        std::uint8_t* row = bitmap.bits + y * bitmap.rowBytes;
        if (bitmap.rowBytes != imageRowBytes) std::memmove(row, bitmap.bits + y * imageRowBytes, bitmap.rowBytes);
        fillBitRun(row, 0, pixelBits, bitmap.rowBytes * 8 - pixelBits);
    }
}

/// The bitmap as a 32-bit screen holds it.
OwnedBitmap toScreenFormat(OwnedBitmap source) {
    const Veltrane::BITMAPINFOHEADER& header = source->info.bmiHeader;
    if (header.biBitCount == 32) return source;
    BITMAPINFO info;
    info.bmiHeader = {.biWidth = header.biWidth, .biHeight = header.biHeight, .biBitCount = 32};
    OwnedBitmap screen = allocateBitmap(info, header.biWidth * 4);
    for (std::ptrdiff_t y = 0; y < header.biHeight; ++y) {
        const std::uint8_t* indices = source->bits + y * source->rowBytes;
        std::uint8_t* pixels = screen->bits + y * screen->rowBytes;
        for (int x = 0; x < header.biWidth; ++x) {
            RGBQUAD color = source->info.bmiColors[header.biBitCount == 1 ? loadBit(indices, x) : indices[x]];
            color.rgbReserved = 255;
            storeUnit(pixels, x, color);
        }
    }
    return screen;
}

/// The rows of the view of a frame at its own size, with its alphas, which fail where connecting fails. Upright rows
/// come straight from the file; others are turned through an image, which `turned` keeps while they are read.
Rows rowsAsShown(FileReadDescriptor& descriptor, std::unique_ptr<Image>& turned) {
    if (descriptor.getImp()->currentFrame().getOrientation() != RowOrder::TopDown) {
        turned = openShownImage(descriptor).image;
        return turned->readWhole();
    }
    // Connecting asks for it too, and a codec that fails to answer is refused.
    const StatedTransparency transparency(descriptor);
    return transparency.applyTo(Rows(descriptor.rowProvider()));
}

}  // namespace

bool makeBitmapInfo(BITMAPINFO& info, Rows& rows, bool trueColor) {
    const ColorKind kind = rows->dataModel().colorKind();
    if (kind == ColorKind::None) return false;
    if (kind == ColorKind::Rgb || (trueColor && kind != ColorKind::Bitonal))
        rows = chain<ConvertRgbaToBgra>(chain<OrvoFilters::PromoteDataModel>(std::move(rows), RgbModel(32)));

    const DataModel& model = rows->dataModel();
    info = {};
    info.bmiHeader.biWidth = rows->size().x;
    info.bmiHeader.biHeight = rows->size().y;
    info.bmiHeader.biBitCount = model.bitsPerPixel();
    if (const auto* palette = dynamic_cast<const RgbPaletteModel*>(&model)) {
        info.bmiHeader.biClrUsed = palette->entryCount();
        for (int index = 0; index < palette->entryCount(); ++index) {
            const RgbaEntry entry = palette->entry(index);
            info.bmiColors[index] = {entry.b, entry.g, entry.r, 0};
        }
    } else if (model.colorKind() == ColorKind::Gray) {
        info.bmiHeader.biClrUsed = std::size(info.bmiColors);
        for (int level = 0; level < std::ssize(info.bmiColors); ++level) info.bmiColors[level] = grayEntry(level);
    } else if (model.colorKind() == ColorKind::Bitonal) {
        info.bmiColors[1] = grayEntry(255);
    }
    return true;
}

OwnedBitmap createBitmapFromDescriptor(FileReadDescriptor& descriptor, bool trueColor) {
    std::unique_ptr<Image> turned;
    Rows rows = rowsAsShown(descriptor, turned);
    BITMAPINFO info;
    if (!makeBitmapInfo(info, rows, trueColor)) return nullptr;
    const int imageRowBytes = rows->rowBytes();
    OwnedBitmap bitmap = allocateBitmap(info, imageRowBytes);
    Image image(bitmap->bits, rows->size(), rows->dataModel());
    pasteIntoStaticImage(&image, rows.release(), {}, false);
    closeUpRows(*bitmap, imageRowBytes);
    return bitmap;
}

OwnedBitmap createCompatibleBitmapFromDescriptor(FileReadDescriptor& descriptor, HDC dc) {
    OwnedBitmap bitmap = dc ? createBitmapFromDescriptor(descriptor, false) : nullptr;
    return bitmap ? toScreenFormat(std::move(bitmap)) : nullptr;
}
