/*
 * Translates transparency, density, background and compression between the codec's property
 * objects and libpng's chunks and settings. Constructors that take a decoder need its header read,
 * and convert to the terms of the delivered pixels. The other way, takenFrom() or holds() decides
 * what a picture can keep, and applyToPng() converts to the terms of the file and hands the values
 * to libpng. Checks and writing share helpers such as fits() and chunkDensity(), so a change to
 * one of these moves both.
 */
#include "codecs/png/PngProperties.h"

#include <algorithm>
#include <array>

#include "codecs/png/PngTexts.h"

namespace Orvo {
namespace {

// A level's place here is also its item's place in PngCompression and selects its name, so the
// order must match the texts.
constexpr std::array compressionLevels{0, 1, 3, PngCompression::defaultLevel, 9};

/// The number of levels when `level` is not among them.
int placeOfLevel(int level) {
    return static_cast<int>(std::ranges::find(compressionLevels, level) - compressionLevels.begin());
}

TransparencyKind transparencyKindOf(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: return TransparencyKind::GrayAlpha;
        case PNG_COLOR_TYPE_RGB: return TransparencyKind::KeyColors;
        case PNG_COLOR_TYPE_PALETTE: return TransparencyKind::PaletteAlpha;
        default: return TransparencyKind::AlphaChannel;
    }
}

png_color_16 colorOf(png_byte red, png_byte green, png_byte blue) {
    return {.index = 0, .red = red, .green = green, .blue = blue, .gray = 0};
}

png_color_16 grayOf(png_uint_16 sample) {
    return {.index = 0, .red = 0, .green = 0, .blue = 0, .gray = sample};
}

/// What an aspect ratio is multiplied by for the pHYs chunk: a power of 10 that gives its smaller term four digits, so
/// that cutting to whole numbers keeps the ratio, as far as the larger term still fits. Both terms get the same one.
double aspectFactor(const Vector2d& aspect) {
    constexpr double leastAspectTerm = 1000;
    const double larger = std::max(aspect.x, aspect.y);
    // A zero term must not hold back the scaling, so the other one is used in its place: 2 by 0
    // gets the factor 1000. With 1.5 by 1 the factor is 1000 too, and the chunk holds 1500 and
    // 1000.
    const double smaller = aspect.x > 0 && aspect.y > 0 ? std::min(aspect.x, aspect.y) : larger;
    double factor = 1;
    while (smaller > 0 && smaller * factor < leastAspectTerm && larger * factor * 10 <= PNG_UINT_31_MAX) factor *= 10;
    return factor;
}

/// A density in the terms of the pHYs chunk, before it is cut to a whole number.
double chunkDensity(double density, DensityUnit unit, double aspectFactor) {
    constexpr double metersPerInch = 0.0254;
    // Without it, cutting would take 1 from a whole number that went to centimetres and back.
    constexpr double roundingSlack = 1e-6;

    // The chunk counts per metre: 72 per inch becomes about 2834.65, which is later cut to 2834.
    if (unit == DensityUnit::PerInch) return density / metersPerInch + roundingSlack;
    if (unit == DensityUnit::PerCentimeter) return density * 100 + roundingSlack;
    return density * aspectFactor + roundingSlack;
}

/// A density as the pHYs chunk holds it.
png_uint_32 storedDensity(double density, DensityUnit unit, double aspectFactor) {
    // Written as a negation so that NaN gives 0 as well.
    if (!(density > 0)) return 0;
    // Limited before the cast, since converting a double that is too large for the integer type is
    // undefined.
    return static_cast<png_uint_32>(std::min<double>(chunkDensity(density, unit, aspectFactor), PNG_UINT_31_MAX));
}

PixelValue backgroundOf(const PngDecoder& file, const png_color_16& color) {
    switch (file.colorType()) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_GRAY_ALPHA: {
            const std::uint8_t level = deliveredColor(file, color).r;
            // The colour follows the rows and not the file: gray that is delivered as RGB gets its
            // level in all three channels.
            if (file.colorKind() == ColorKind::Rgb)
                return PixelValue::of(ValueType::Rgba, RgbaEntry{level, level, level, 0});
            return PixelValue::of(file.bitDepth() == 1 ? ValueType::BitonalIndex : ValueType::GrayLevel, level);
        }
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_RGB_ALPHA: return PixelValue::of(ValueType::Rgba, deliveredColor(file, color));
        case PNG_COLOR_TYPE_PALETTE: return PixelValue::of(ValueType::PaletteIndex, color.index);
        default: return PixelValue();
    }
}

}  // namespace

PngTransparency::PngTransparency(int colorType) : CodecProperty(pngText::transparency, transparencyKindOf(colorType)) {
    setAttributeFlags(false, true);
}

// A key that the rows' alpha holds more exactly than any 8-bit key could is given as that alpha channel.
PngTransparency::PngTransparency(const PngDecoder& file)
    : PngTransparency(file.has(PNG_INFO_tRNS) && !file.keysWholeSamples() ? file.colorType()
                                                                          : PNG_COLOR_TYPE_RGB_ALPHA) {
    // Repeats the condition of the delegation above: the object is then of the alpha channel kind,
    // which has no table or key to fill.
    if (!file.has(PNG_INFO_tRNS) || file.keysWholeSamples()) return;
    png_bytep alphas = nullptr;
    int count = 0;
    png_color_16p key = nullptr;
    png_get_tRNS(file.png(), file.info(), &alphas, &count, &key);

    std::array<png_byte, alphaTableSize> alphaTable;
    // The chunk may list fewer alphas than the table has entries; with 3 listed, entries 3 to 255
    // stay opaque.
    alphaTable.fill(255);
    if (file.colorType() == PNG_COLOR_TYPE_PALETTE) {
        std::copy_n(alphas, count, alphaTable.begin());
        setPaletteAlphaTable(alphaTable.data());
    } else if (file.colorType() == PNG_COLOR_TYPE_GRAY) {
        alphaTable[deliveredColor(file, *key).r] = 0;
        setGrayAlphaTable(alphaTable.data());
    } else {
        const RgbaEntry color = deliveredColor(file, *key);
        setKeyColors(1, std::array{color.r, color.g, color.b}.data());
    }
}

bool PngTransparency::suits(TransparencyKind kind, int colorType) {
    return kind == transparencyKindOf(colorType) ||
           (kind == TransparencyKind::AlphaChannel && colorType == PNG_COLOR_TYPE_RGB);
}

std::optional<PngTransparency> PngTransparency::takenFrom(const FormatCodecTransparency& given, int colorType,
                                                          const PngGraySamples& samples) {
    // A key for every colour there is.
    constexpr int mostKeys = 1 << 24;
    const TransparencyKind kind = given.getTransparencyKind();
    const int count = given.getEntryCount();
    const bool keys = kind == TransparencyKind::KeyColors;
    // Comes before the test of the kind, so an impossible count throws even when the kind would be
    // dropped anyway.
    if (count < 0 || count > (keys ? mostKeys : alphaTableSize))
        fail<FormatCodecException>("Invalid transparency entry count", FormatCodecException::InvalidParameter);
    if (!suits(kind, colorType)) return std::nullopt;

    // An RGB image may take an alpha channel, but its own colour type would give a property of the
    // key colour kind.
    PngTransparency taken(kind == TransparencyKind::AlphaChannel ? PNG_COLOR_TYPE_RGB_ALPHA : colorType);
    // Sized by what is copied, whatever the count says; a table that was never set stays opaque.
    std::array<png_byte, alphaTableSize> alphas;
    alphas.fill(255);
    switch (kind) {
        case TransparencyKind::AlphaChannel: return taken;
        case TransparencyKind::KeyColors: {
            std::array<png_byte, 3> key{};
            // The chunk has room for a single key. With a count of 0, or when the triplet is not
            // delivered, the property is still taken, but without a key.
            if (count > 1) return std::nullopt;
            if (count == 1 && given.getKeyColorTriplets(key.data())) taken.setKeyColors(1, key.data());
            return taken;
        }
        case TransparencyKind::PaletteAlpha:
            given.getPaletteAlphaTable(alphas.data());
            if (std::ranges::any_of(alphas, [](png_byte alpha) { return alpha != 255; }))
                taken.setPaletteAlphaTable(alphas.data());
            return taken;
        case TransparencyKind::GrayAlpha: {
            given.getGrayAlphaTable(alphas.data());
            // Of a bitonal image, only the two bits have alphas.
            const int values = samples.bitonal ? 2 : alphaTableSize;
            // The stored sample that all transparent levels must share. With levels kept by their
            // top 4 bits, zeros at 32 and 40 both give sample 2 and pass, while zeros at 32 and 48
            // give 2 and 3 and are refused.
            std::optional<png_uint_16> key;
            for (int value = 0; value < values; ++value) {
                if (alphas[value] == 255) continue;
                const png_uint_16 sample = samples.of(static_cast<std::uint8_t>(value));
                if (alphas[value] != 0 || (key && *key != sample)) return std::nullopt;
                key = sample;
            }
            // applyToPng() searches the whole table for a zero, so whatever a bitonal source has
            // beyond its two entries must not remain.
            std::fill(alphas.begin() + values, alphas.end(), 255);
            taken.setGrayAlphaTable(alphas.data());
            return taken;
        }
    }
    return std::nullopt;
}

bool PngTransparency::applyToPng(png_structp png, png_infop info, int paletteEntries,
                                 const PngGraySamples& samples) const {
    const int colorType = png_get_color_type(png, info);
    const TransparencyKind kind = getTransparencyKind();
    // An alpha channel taken for an RGB image stops here: it is not of the key colour kind, so no
    // chunk is set.
    if (getEntryCount() == 0 || kind != transparencyKindOf(colorType)) return false;

    std::array<png_byte, alphaTableSize> alphas;
    alphas.fill(255);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        getPaletteAlphaTable(alphas.data());
        // As many alphas as palette entries, because PNG allows no tRNS chunk that is longer than
        // the palette.
        png_set_tRNS(png, info, alphas.data(), paletteEntries, nullptr);
    } else if (colorType == PNG_COLOR_TYPE_RGB) {
        std::array<png_byte, 3> key{};
        getKeyColorTriplets(key.data());
        const png_color_16 color = colorOf(key[0], key[1], key[2]);
        png_set_tRNS(png, info, nullptr, 1, &color);
    } else if (getGrayAlphaTable(alphas.data()); std::ranges::find(alphas, 0) != alphas.end()) {
        // The first zero will do, since takenFrom() accepts only tables whose zeros all become the
        // same sample.
        const auto level = static_cast<std::uint8_t>(std::ranges::find(alphas, 0) - alphas.begin());
        const png_color_16 key = grayOf(samples.of(level));
        png_set_tRNS(png, info, nullptr, 1, &key);
    }
    return false;
}

PngDensity::PngDensity() : CodecDensity(pngText::density, 1.0, 1.0, DensityUnit::PerCentimeter) {}

PngDensity::PngDensity(const PngDecoder& file) : PngDensity() {
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    // Without the chunk the variables keep their values, which gives a density of 0 by 0 without a
    // unit. A chunk of 2835 per metre gives 28.35 per centimetre.
    png_get_pHYs(file.png(), file.info(), &x, &y, &unit);
    const bool perMeter = unit == PNG_RESOLUTION_METER;
    const double factor = perMeter ? 0.01 : 1;
    storeDensity(x * factor, y * factor);
    storeUnit(perMeter ? DensityUnit::PerCentimeter : DensityUnit::None);
}

bool PngDensity::holds(const Vector2d& density, DensityUnit unit) {
    const double factor = aspectFactor(density);
    const auto fits = [&](double value) {
        if (value == 0) return true;
        const double stored = chunkDensity(value, unit, factor);
        // Below 1 the cut would leave 0, and from 2^31 on the value is beyond the chunk: 0.005 per
        // centimetre is half a pixel per metre and does not fit. applyToPng() is more lenient and
        // cuts such values.
        return value > 0 && stored >= 1 && stored < double{PNG_UINT_31_MAX} + 1;
    };
    return isKnown(unit) && fits(density.x) && fits(density.y);
}

bool PngDensity::applyToPng(png_structp png, png_infop info) const {
    // A file's values beyond the chunk are cut to fit.
    const Vector2d values = density();
    const bool perLength = unit() == DensityUnit::PerInch || unit() == DensityUnit::PerCentimeter;
    // Matters only without a length unit, as chunkDensity() ignores it for the other two.
    const double factor = aspectFactor(values);
    png_set_pHYs(png, info, storedDensity(values.x, unit(), factor), storedDensity(values.y, unit(), factor),
                 perLength ? PNG_RESOLUTION_METER : PNG_RESOLUTION_UNKNOWN);
    return true;
}

PngBackground::PngBackground() : CodecProperty(pngText::background, ColorUsage::Background) {
    setAttributeFlags(false, true);
}

PngBackground::PngBackground(const PngDecoder& file) : PngBackground() {
    if (png_color_16p color = nullptr; png_get_bKGD(file.png(), file.info(), &color))
        setColor(backgroundOf(file, *color), ColorUsage::Background);
}

std::optional<PngBackground> PngBackground::takenFrom(const FormatCodecColorProperty& given, int colorType) {
    const PixelValue color = given.getColor();
    if (given.getColorUsage() != ColorUsage::Background) return std::nullopt;
    // The colour of a background that was never set.
    if (color.valueType == PixelValue().valueType) return PngBackground();
    if (!fits(color.valueType, colorType)) return std::nullopt;
    PngBackground taken;
    taken.setColor(color, ColorUsage::Background);
    return taken;
}

bool PngBackground::fits(ValueType type, int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_PALETTE: return type == ValueType::PaletteIndex;
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_RGB_ALPHA: return type == ValueType::Rgba;
        case PNG_COLOR_TYPE_GRAY: return type == ValueType::BitonalIndex || type == ValueType::GrayLevel;
        default: return false;
    }
}

bool PngBackground::applyToPng(png_structp png, png_infop info) const {
    const int colorType = png_get_color_type(png, info);
    const ValueType type = getColor().valueType;
    if (!fits(type, colorType)) return false;
    // Read as an RGBA entry whatever the type: an index or a level is then taken from r.
    const auto value = getColor().as<RgbaEntry>();
    png_color_16 color{};
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        color.index = value.r;
    else if (type == ValueType::Rgba)
        color = colorOf(value.r, value.g, value.b);
    else
        color = grayOf(PngGraySamples{png_get_bit_depth(png, info), type == ValueType::BitonalIndex}.of(value.r));
    png_set_bKGD(png, info, &color);
    return true;
}

// The names are two text numbers apart: level 6 is at place 3 and has the text
// firstCompressionLevel + 6.
PngCompressionType::PngCompressionType(int level)
    : CodecProperty(pngText::firstCompressionLevel + 2 * placeOfLevel(level)), level_(level) {}

PngCompression::PngCompression(int level) : CodecProperty(pngText::compression) {
    setPropertyId(PropertyId::Compression);
    for (const int offered : compressionLevels) {
        const PngCompressionType member(offered);
        appendItem(&member);
    }
    setDefaultSelection(placeOfLevel(defaultLevel));
    // For level 5, placeOfLevel() gives 5, which is not below the count of 5, so the default at
    // place 3 is selected.
    setSelection(placeOfLevel(level) < getCount() ? placeOfLevel(level) : getDefaultSelection());
}

bool PngCompression::applyToPng(png_structp png, png_infop) const {
    // A selection that leads to no item, or to one of another class, gives null and so the default
    // level.
    const auto* selected = dynamic_cast<const PngCompressionType*>(getItem(getSelection()));
    png_set_compression_level(png, selected ? selected->level() : defaultLevel);
    return true;
}

}  // namespace Orvo
