#include "codecs/bmp/BmpLayout.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/Limits.h"

namespace Orvo {
namespace {

/// A core header is rewritten into the fields of an info header.
std::optional<BmpHeader> readHeader(os::File& file) {
    BmpHeader header;
    constexpr int fieldsOffset = offsetof(BmpHeader, width);
    if (!file.read(0, &header, fieldsOffset)) return std::nullopt;
    if (!header.isCore()) return file.read(0, &header, sizeof header) ? std::optional(header) : std::nullopt;

    BmpCoreFields core{};
    if (!file.read(fieldsOffset, &core, sizeof core)) return std::nullopt;
    header.width = core.width;
    header.height = core.height;
    header.bitsPerPixel = core.bitsPerPixel;
    return header;
}

bool isPossibleSide(std::int64_t pixels) {
    return pixels > 0 && pixels <= limits::frameSide;
}

/// A 1-bit file has two entries, unless it says that it uses one and its pixels follow that one; a file that says one
/// but holds two before its pixels keeps both.
int paletteEntriesOf(const BmpHeader& header, std::int64_t offset, int entryBytes) {
    if (header.bitsPerPixel == 1) return header.colorsUsed == 1 && header.dataOffset < offset + 2 * entryBytes ? 1 : 2;
    if (header.colorsUsed == 0) return 1 << header.bitsPerPixel;
    return static_cast<int>(std::min<std::int64_t>(header.colorsUsed, bmpMaxPaletteEntries));
}

/// A core header cannot say that its palette is short, so the file may end after its first entry. The missing ones
/// stay black. An info header says how many entries there are, and the file must hold them all.
bool readPalette(os::File& file, const BmpHeader& header, BmpLayout& layout) {
    const int entryBytes = header.isCore() ? 3 : 4;
    std::array<std::uint8_t, sizeof layout.palette> bytes{};
    const std::int64_t offset = std::int64_t{bmpFileHeaderBytes} + header.headerSize;
    layout.paletteEntries = paletteEntriesOf(header, offset, entryBytes);
    const int wanted = layout.paletteEntries * entryBytes;
    if (file.readSome(offset, bytes.data(), wanted) < (header.isCore() ? entryBytes : wanted)) return false;
    for (int i = 0; i < layout.paletteEntries; ++i) {
        const std::uint8_t* entry = &bytes[i * entryBytes];
        layout.palette[i] = {entry[0], entry[1], entry[2]};
    }
    return true;
}

/// Whether the two colours of a 1-bit palette are those of a bitonal image, which has no more than its bits.
bool isBlackAndWhite(const BmpLayout& layout) {
    const BmpColor& black = layout.palette[0];
    const BmpColor& white = layout.palette[1];
    return black.red == 0 && black.green == 0 && black.blue == 0 && white.red == 255 && white.green == 255 &&
           white.blue == 255;
}

ColorKind kindOfIndexed(const BmpLayout& layout) {
    if (layout.bitsPerPixel == 1) return isBlackAndWhite(layout) ? ColorKind::Bitonal : ColorKind::Palette;
    for (int i = 0; i < layout.paletteEntries; ++i) {
        const BmpColor& color = layout.palette[i];
        if (color.red != i || color.green != i || color.blue != i) return ColorKind::Palette;
    }
    return ColorKind::Gray;
}

}  // namespace

std::optional<BmpLayout> BmpLayout::read(os::File& file) {
    const std::optional<BmpHeader> header = readHeader(file);
    if (!header) return std::nullopt;
    const int bits = header->bitsPerPixel;
    const std::int64_t rows = std::abs(std::int64_t{header->height});
    const std::int64_t stride = bmpStride(header->width, bits);
    if (!isPossibleSide(header->width) || !isPossibleSide(rows) || stride <= 0 || !std::in_range<int>(stride))
        return std::nullopt;

    BmpLayout layout{
        .size = {header->width, static_cast<int>(rows)},
        .bitsPerPixel = bits,
        .dataOffset = header->dataOffset,
        .stride = stride,
        .topDown = header->height < 0,
        .pixelsPerMeter = {std::max(int{header->xPixelsPerMeter}, 1), std::max(int{header->yPixelsPerMeter}, 1)}};
    if (bits == 1 || bits == 4 || bits == 8) {
        if (!readPalette(file, *header, layout)) return std::nullopt;
        layout.colorKind = kindOfIndexed(layout);
    } else if (bits == 16 && header->compression == BmpCompression::BitFields) {
        // The masks follow an info header, and a longer header holds them at the same place.
        if (!file.read(sizeof(BmpHeader), layout.masks.data(), sizeof layout.masks)) return std::nullopt;
    }
    return layout;
}

}  // namespace Orvo
