#include "codecs/jfif/JfifProperties.h"

namespace Orvo {

JfifUnit JfifDensity::getJfifUnit() const {
    DensityUnit unit{};
    getUnit(unit);
    if (unit == DensityUnit::PerInch) return JfifUnit::PerInch;
    return unit == DensityUnit::PerCentimeter ? JfifUnit::PerCentimeter : JfifUnit::None;
}

void JfifDensity::setJfifUnit(JfifUnit unit) {
    if (unit == JfifUnit::PerInch)
        setUnit(DensityUnit::PerInch);
    else
        setUnit(unit == JfifUnit::PerCentimeter ? DensityUnit::PerCentimeter : DensityUnit::None);
}

FormatCodecPropertyInterface* JfifPropertySetIterator::cloneByName(const StringBuffer& name) const {
    const FormatCodecPropertyInterface* found = findByName(name);
    return found && found->getPropertyId() != PropertyId::Correlation ? found->clone() : nullptr;
}

FormatCodecPropertyInterface* JfifPropertySetIterator::cloneById(PropertyId propertyId) const {
    return propertyId == PropertyId::CodecSpecific ? nullptr : cloneOrNull(findById(propertyId));
}

}  // namespace Orvo
