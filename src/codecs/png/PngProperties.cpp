#include "codecs/png/PngProperties.h"

#include <algorithm>
#include <array>

#include "codecs/png/PngSamples.h"
#include "codecs/png/PngTexts.h"

namespace Orvo {
namespace {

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

png_color_16 grayOf(png_byte level, int bitDepth) {
    return {.index = 0, .red = 0, .green = 0, .blue = 0, .gray = storedGray(level, bitDepth)};
}

/// What an aspect ratio is multiplied by for the pHYs chunk: a power of 10 that gives its smaller term four digits, so
/// that cutting to whole numbers keeps the ratio, as far as the larger term still fits. Both terms get the same one.
double aspectFactor(const Vector2d& aspect) {
    constexpr double leastAspectTerm = 1000;
    const double larger = std::max(aspect.x, aspect.y);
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

    if (unit == DensityUnit::PerInch) return density / metersPerInch + roundingSlack;
    if (unit == DensityUnit::PerCentimeter) return density * 100 + roundingSlack;
    return density * aspectFactor + roundingSlack;
}

/// A density as the pHYs chunk holds it.
png_uint_32 storedDensity(double density, DensityUnit unit, double aspectFactor) {
    if (!(density > 0)) return 0;
    return static_cast<png_uint_32>(std::min<double>(chunkDensity(density, unit, aspectFactor), PNG_UINT_31_MAX));
}

PixelValue backgroundOf(const PngDecoder& file, const png_color_16& color) {
    switch (file.colorType()) {
        case PNG_COLOR_TYPE_GRAY: {
            const std::uint8_t level = deliveredColor(file, color).r;
            if (file.colorKind() == ColorKind::Rgb)
                return PixelValue::of(ValueType::Rgba, RgbaEntry{level, level, level, 0});
            return PixelValue::of(file.bitDepth() == 1 ? ValueType::BitonalIndex : ValueType::GrayLevel, level);
        }
        case PNG_COLOR_TYPE_RGB: return PixelValue::of(ValueType::Rgba, deliveredColor(file, color));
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
    if (!file.has(PNG_INFO_tRNS) || file.keysWholeSamples()) return;
    png_bytep alphas = nullptr;
    int count = 0;
    png_color_16p key = nullptr;
    png_get_tRNS(file.png(), file.info(), &alphas, &count, &key);

    std::array<png_byte, alphaTableSize> alphaTable;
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

bool PngTransparency::suits(const FormatCodecTransparency& transparency, int colorType) {
    const TransparencyKind kind = transparency.getTransparencyKind();
    return kind == transparencyKindOf(colorType) ||
           (kind == TransparencyKind::AlphaChannel && colorType == PNG_COLOR_TYPE_RGB);
}

bool PngTransparency::applyToPng(const FormatCodecTransparency& transparency, png_structp png, png_infop info,
                                 int paletteEntries) {
    const int colorType = png_get_color_type(png, info);
    const TransparencyKind kind = transparency.getTransparencyKind();
    const int entries = transparency.getEntryCount();
    if (entries == 0 || kind != transparencyKindOf(colorType)) return false;

    // The alpha table, or the triplets of the keys. Only the getter of the transparency's kind copies anything.
    std::vector<png_byte> bytes(entries * (kind == TransparencyKind::KeyColors ? 3 : 1));
    transparency.getKeyColorTriplets(bytes.data());
    transparency.getPaletteAlphaTable(bytes.data());
    transparency.getGrayAlphaTable(bytes.data());
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_tRNS(png, info, bytes.data(), paletteEntries, nullptr);
    } else if (colorType == PNG_COLOR_TYPE_RGB) {
        const png_color_16 key = colorOf(bytes[0], bytes[1], bytes[2]);
        png_set_tRNS(png, info, nullptr, 1, &key);
    } else if (const auto level = std::ranges::find(bytes, 0) - bytes.begin(); level < entries) {
        const png_color_16 key = grayOf(level, png_get_bit_depth(png, info));
        png_set_tRNS(png, info, nullptr, 1, &key);
    }
    return false;
}

PngDensity::PngDensity() : CodecDensity(pngText::density, 1.0, 1.0, DensityUnit::PerCentimeter) {}

PngDensity::PngDensity(const PngDecoder& file) : PngDensity() {
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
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
        return value > 0 && stored >= 1 && stored < double{PNG_UINT_31_MAX} + 1;
    };
    return isKnown(unit) && fits(density.x) && fits(density.y);
}

bool PngDensity::applyToPng(png_structp png, png_infop info) const {
    // A file's values beyond the chunk are cut to fit.
    const Vector2d values = density();
    const bool perLength = unit() == DensityUnit::PerInch || unit() == DensityUnit::PerCentimeter;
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

bool PngBackground::applyToPng(png_structp png, png_infop info) const {
    const int colorType = png_get_color_type(png, info);
    const ValueType type = getColor().valueType;
    const auto value = getColor().as<RgbaEntry>();
    png_color_16 color{};
    if (colorType == PNG_COLOR_TYPE_PALETTE && type == ValueType::PaletteIndex)
        color.index = value.r;
    else if (colorType == PNG_COLOR_TYPE_RGB && type == ValueType::Rgba)
        color = colorOf(value.r, value.g, value.b);
    else if (colorType == PNG_COLOR_TYPE_GRAY && (type == ValueType::BitonalIndex || type == ValueType::GrayLevel))
        color = grayOf(value.r, png_get_bit_depth(png, info));
    else
        return false;
    png_set_bKGD(png, info, &color);
    return true;
}

PngCompressionType::PngCompressionType(int level)
    : CodecProperty(pngText::firstCompressionLevel + 2 * placeOfLevel(level)), level_(level) {}

PngCompression::PngCompression(int level) : CodecProperty(pngText::compression) {
    setPropertyId(PropertyId::Compression);
    for (const int offered : compressionLevels) {
        const PngCompressionType member(offered);
        appendItem(&member);
    }
    setDefaultSelection(placeOfLevel(defaultLevel));
    setSelection(placeOfLevel(level) < getCount() ? placeOfLevel(level) : getDefaultSelection());
}

bool PngCompression::applyToPng(png_structp png, png_infop) const {
    const auto* selected = dynamic_cast<const PngCompressionType*>(getItem(getSelection()));
    png_set_compression_level(png, selected ? selected->level() : defaultLevel);
    return true;
}

}  // namespace Orvo
