#pragma once

#include <orvo/CompoundProperties.h>
#include <orvo/PropertySet.h>

#include "codecs/CodecDensity.h"
#include "codecs/CodecProperty.h"
#include "codecs/png/PngDecoder.h"
#include "codecs/png/PngSamples.h"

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

    /// What a frame whose colour type is `colorType` keeps of any transparency, whose operations it asks once each:
    /// its alpha table of 256 entries, or its key, or nothing when the tRNS chunk cannot hold what it says (more than
    /// one key, an alpha between 0 and 255 for a gray value, or transparent values that the file stores as more than
    /// one sample), or when it is of another kind than the chunk of that colour type holds. RGB takes an alpha
    /// channel. Throws FormatCodecException for a count that no transparency of its kind can have.
    static std::optional<PngTransparency> takenFrom(const FormatCodecTransparency& given, int colorType,
                                                    const PngGraySamples& samples);
    /// Sets the tRNS chunk for an image of that colour type, of whose palette `paletteEntries` are written. Answers
    /// false, whatever it sets.
    bool applyToPng(png_structp png, png_infop info, int paletteEntries, const PngGraySamples& samples) const;

private:
    /// Whether an image of that colour type can have a transparency of that kind: the kind that its tRNS chunk
    /// holds, or the alpha channel of RGB.
    static bool suits(TransparencyKind kind, int colorType);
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

/// The bKGD chunk, in the terms of the delivered pixels: a level of gray keeps its top bits in the file, as the rows
/// do.
class PngBackground final : public CodecProperty<PngBackground, FormatCodecColorProperty> {
public:
    PngBackground();
    explicit PngBackground(const PngDecoder& file);

    /// Any background, asked once, for an image of that colour type; nothing when its colour is of a type that does
    /// not fit the picture. One without a colour, as the default, is taken and writes nothing.
    static std::optional<PngBackground> takenFrom(const FormatCodecColorProperty& given, int colorType);

    /// Answers false when the type of the colour does not fit the picture.
    bool applyToPng(png_structp png, png_infop info) const;

private:
    static bool fits(ValueType type, int colorType);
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
