#include "codecs/jfif/JfifProperties.h"

#include <cstdint>
#include <limits>

namespace Orvo {

bool JfifDensity::holds(const Vector2d& density, DensityUnit unit) {
    const auto fits = [](double value) { return value >= 1 && value < std::numeric_limits<std::uint16_t>::max() + 1; };
    return isKnown(unit) && fits(density.x) && fits(density.y);
}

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

FormatCodecPropertyInterface* JfifPropertySetIterator::cloneById(PropertyId propertyId) const {
    return propertyId == PropertyId::CodecSpecific ? nullptr : cloneOrNull(findById(propertyId));
}

}  // namespace Orvo
