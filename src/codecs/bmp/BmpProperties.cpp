/*
 * Converts between the densities that callers give and the whole pixels per metre that a bitmap
 * header stores. pixelsPerMeterOf() rounds a foreign density to fit, while setDensity() accepts
 * only values that are whole already.
 */
#include "codecs/bmp/BmpProperties.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "codecs/CodecTexts.h"

namespace Orvo {
namespace {

/// Both the name and the description.
constexpr unsigned densityText = 106;

bool isInt(double value) {
    return floorToInt(value) == value;
}

}  // namespace

BmpDensityProperty::BmpDensityProperty(int x, int y) : Cloneable(0.0, 0.0, DensityUnit::PerCentimeter) {
    const StringBuffer text = codecText(densityText);
    setTexts(text, text);
    // The qualified call goes straight to the base, as two ints need no check for fractions.
    FormatCodecDensity::setDensity(x, y);
}

// An empty name never matches, even if the text itself were empty.
bool BmpDensityProperty::isNamed(const StringBuffer& name) {
    return !name.text().empty() && name.text() == codecText(densityText).text();
}

std::optional<Vector2i> BmpDensityProperty::pixelsPerMeterOf(const FormatCodecDensity& given) {
    constexpr double centimetersPerInch = 2.54;
    const std::optional<DensityValues> values = densityOf(given);
    if (!values || values->unit == DensityUnit::None) return std::nullopt;
    // 72 pixels per inch become 72 * 100 / 2.54 = 2834.6, which is rounded to 2835 per metre.
    const double perMeter = values->unit == DensityUnit::PerInch ? 100 / centimetersPerInch : 100;
    const Vector2d rounded(std::round(values->density.x * perMeter), std::round(values->density.y * perMeter));
    // Checked before the casts, since converting a double that int cannot hold is undefined. NaN
    // fails too, as does a density that rounds to 0.
    const auto fits = [](double value) { return value >= 1 && value <= std::numeric_limits<std::int32_t>::max(); };
    if (!fits(rounded.x) || !fits(rounded.y)) return std::nullopt;
    return Vector2i(static_cast<int>(rounded.x), static_cast<int>(rounded.y));
}

bool BmpDensityProperty::setDensity(const double& x, const double& y) {
    return isInt(x) && isInt(y) && FormatCodecDensity::setDensity(x, y);
}

Vector2i BmpDensityProperty::pixelsPerMeter() const {
    Vector2d density;
    getDensity(density.x, density.y);
    // The casts lose nothing, because setDensity() lets only whole numbers in.
    return {static_cast<int>(density.x), static_cast<int>(density.y)};
}

}  // namespace Orvo
