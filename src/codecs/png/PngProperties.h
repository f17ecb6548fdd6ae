#pragma once

#include <orvo/CompoundProperties.h>
#include <orvo/PropertySet.h>

#include "codecs/CodecDensity.h"
#include "codecs/CodecProperty.h"
#include "codecs/png/PngDecoder.h"

namespace Orvo {

// The properties that have an identifier of their own. Each is built at its default or from a file whose header has
// been read, and applyToPng() hands it to a write structure whose header has been set.

class PngPropertySetIterator final : public FormatCodecPropertySetIterator {
public:
    void add(const FormatCodecPropertyInterface& property) { addProperty(&property); }
};

/// The tRNS chunk, or the alpha channel of a file that has none. Keys are in the terms of the delivered pixels; for a
/// bitonal image, entries 0 and 1 of the gray table are the alphas of its two bits.
class PngTransparency final : public CodecProperty<PngTransparency, FormatCodecTransparency> {
public:
    /// The kind that suits the colour type, with nothing transparent yet.
    explicit PngTransparency(int colorType);
    explicit PngTransparency(const PngDecoder& file);

    /// Whether an image of that colour type can have a transparency of that kind, whichever class it is of: the kind
    /// that its tRNS chunk holds, or the alpha channel of RGB.
    static bool suits(const FormatCodecTransparency& transparency, int colorType);
    /// Sets the tRNS chunk from any transparency. Answers false, whatever it sets.
    static bool applyToPng(const FormatCodecTransparency& transparency, png_structp png, png_infop info,
                           int paletteEntries);
};

/// The pHYs chunk, which holds whole numbers of pixels per metre, or of an aspect, up to 2^31 - 1. So which values
/// it holds depends on the unit.
class PngDensity final : public CodecDensity<PngDensity> {
public:
    PngDensity();
    explicit PngDensity(const PngDecoder& file);

    static bool holds(const Vector2d& density, DensityUnit unit);

    int getUnitOptions() const override { return 3; }
    bool applyToPng(png_structp png, png_infop info) const;
};

/// The bKGD chunk, in the terms of the delivered pixels.
class PngBackground final : public CodecProperty<PngBackground, FormatCodecColorProperty> {
public:
    PngBackground();
    explicit PngBackground(const PngDecoder& file);

    /// Answers false when the type of the colour does not fit the picture.
    bool applyToPng(png_structp png, png_infop info) const;
};

/// One of the zlib levels that PngCompression offers.
class PngCompressionType final : public CodecProperty<PngCompressionType, FormatCodecPropertyInterface> {
public:
    explicit PngCompressionType(int level);

    int level() const { return level_; }

private:
    int level_;
};

class PngCompression final : public CodecProperty<PngCompression, FormatCodecExclusivePropertySetInterface> {
public:
    static constexpr int defaultLevel = 6;

    /// A level that is not on offer selects the default.
    explicit PngCompression(int level = defaultLevel);

    bool applyToPng(png_structp png, png_infop info) const;
};

}  // namespace Orvo
