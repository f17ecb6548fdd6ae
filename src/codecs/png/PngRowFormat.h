#pragma once

#include <orvo/DataModel.h>

#include <png.h>

#include <cstdint>
#include <optional>

#include "codecs/WritableRows.h"

namespace Orvo {

/// The rows that the PNG writer takes, and the file bits that it makes of them.
inline constexpr WritableRows pngWritableRows[] = {
    {ColorKind::Rgb, 32, fileDepthsFrom(8)},
    {ColorKind::Palette, 8, fileDepths({1, 2, 4}) | fileDepthsFrom(8)},
    {ColorKind::Palette, 1, fileDepths({1, 2, 4}) | fileDepthsFrom(8)},
    {ColorKind::Gray, 8, fileDepths({1, 2, 4}) | fileDepthsFrom(8)},
    // Its keys and background name a bit, and a file of more bits would take them as levels.
    {ColorKind::Bitonal, 1, fileDepths({1})}};

/// What the PNG writer makes of the rows that it receives. RGB rows are 32-bit R, G, B, A pixels, written with 8 bits
/// a sample. Gray rows are 8-bit levels, which keep their top bits in a file of 1, 2 or 4 bits; palette rows are
/// indices of 8 bits or of 1, written as they are with 1, 2, 4 or 8 bits; bitonal rows are single bits, written as
/// they are. File bits beyond 8 give 8.
class PngRowFormat {
public:
    /// Nothing when a PNG cannot hold such rows as they are meant, which pngWritableRows says. `alphaChannel` keeps
    /// the alpha of RGB rows in a file of 32 bits.
    static std::optional<PngRowFormat> find(ColorKind kind, int dataBits, int fileBits, bool alphaChannel = false);

    int colorType() const { return colorType_; }
    int bitDepth() const { return bitDepth_; }
    /// The bits of a pixel in the rows received: 1, 8 or 32.
    int pixelBits() const { return pixelBits_; }
    /// Whether a row is written as it comes.
    bool isStored() const;
    /// Writes the file's row of the first `columns` pixels of `row` to `target`, which must hold it.
    void pack(std::uint8_t* target, const std::uint8_t* row, int columns) const;

private:
    PngRowFormat(int colorType, int bitDepth, int pixelBits)
        : colorType_(colorType), bitDepth_(bitDepth), pixelBits_(pixelBits) {}

    int colorType_;
    int bitDepth_;
    int pixelBits_;
};

}  // namespace Orvo
