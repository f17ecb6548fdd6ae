/*
 * Fits densities to the whole numbers and three units of a JFIF header, and controls which
 * properties a frame gives out as copies. A density from another codec passes through takenFrom(),
 * which may refuse it, while header values are stored as they are.
 */
#include "codecs/jfif/JfifProperties.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Orvo {

// The upper bound is 65536, exclusive, because the fraction is dropped: 65535.5 still fits as
// 65535, but 0.5 would become 0 and does not. NaN fails both comparisons.
bool JfifDensity::holds(const Vector2d& density, DensityUnit unit) {
    const auto fits = [](double value) { return value >= 1 && value < std::numeric_limits<std::uint16_t>::max() + 1; };
    return isKnown(unit) && fits(density.x) && fits(density.y);
}

std::optional<JfifDensity> JfifDensity::takenFrom(const FormatCodecDensity& given) {
    constexpr double centimetersPerInch = 2.54;
    // What a whole number can have gained on its way through other units.
    constexpr double slack = 1e-6;
    // The slack is relative: at 300 a value may be off by less than 0.0003. Zero and negative
    // values never pass.
    const auto isWhole = [](const Vector2d& values) {
        return std::abs(values.x - std::round(values.x)) < slack * values.x &&
               std::abs(values.y - std::round(values.y)) < slack * values.y;
    };
    std::optional<DensityValues> values = densityOf(given);
    if (!values) return std::nullopt;
    // One fractional axis converts both, as they share a unit: 118.11 per centimetre becomes
    // 299.9994 per inch, later rounded to 300.
    if (values->unit == DensityUnit::PerCentimeter && !isWhole(values->density)) {
        values->density = {values->density.x * centimetersPerInch, values->density.y * centimetersPerInch};
        values->unit = DensityUnit::PerInch;
    }
    // An aspect is not a measure, and rounding would change it.
    if (values->unit == DensityUnit::None && !isWhole(values->density)) return std::nullopt;
    const Vector2d whole(std::round(values->density.x), std::round(values->density.y));
    // Checked after rounding, so 0.6 passes as 1 while 0.4 becomes 0 and is refused.
    if (!holds(whole, values->unit)) return std::nullopt;
    JfifDensity taken;
    taken.storeUnit(values->unit);
    taken.storeDensity(whole.x, whole.y);
    return taken;
}

// Skips holds(), so a 0 read from a header is kept.
bool JfifDensity::setJfifDensity(unsigned short x, unsigned short y) {
    storeDensity(x, y);
    return true;
}

JfifUnit JfifDensity::getJfifUnit() const {
    if (unit() == DensityUnit::PerInch) return JfifUnit::PerInch;
    return unit() == DensityUnit::PerCentimeter ? JfifUnit::PerCentimeter : JfifUnit::None;
}

void JfifDensity::setJfifUnit(JfifUnit unit) {
    if (unit == JfifUnit::PerInch)
        storeUnit(DensityUnit::PerInch);
    else
        storeUnit(unit == JfifUnit::PerCentimeter ? DensityUnit::PerCentimeter : DensityUnit::None);
}

FormatCodecPropertyInterface* JfifPropertySetIterator::cloneByName(const StringBuffer& name) const {
    const FormatCodecPropertyInterface* found = findByName(name);
    return found && found->getPropertyId() != PropertyId::Correlation ? found->clone() : nullptr;
}

// CodecSpecific is refused before the search, since that subject alone does not say which property
// is meant.
FormatCodecPropertyInterface* JfifPropertySetIterator::cloneById(PropertyId propertyId) const {
    return propertyId == PropertyId::CodecSpecific ? nullptr : cloneOrNull(findById(propertyId));
}

}  // namespace Orvo
