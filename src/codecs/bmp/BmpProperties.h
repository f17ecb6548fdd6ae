#pragma once

#include <orvo/CompoundProperties.h>
#include <orvo/Geometry.h>
#include <orvo/PropertySet.h>

#include "codecs/CodecDensity.h"

namespace Orvo {

/// The density as the file holds it: whole pixels per metre, although its unit is always DensityUnit::PerCentimeter.
class BmpDensityProperty final : public Cloneable<BmpDensityProperty, FormatCodecDensity>, public PerMeterDensity {
public:
    BmpDensityProperty(int x, int y);

    static bool isNamed(const StringBuffer& name);
    /// The pixels per metre, rounded, of another codec's density; nothing for an aspect, or where the header cannot
    /// hold them.
    static std::optional<Vector2i> pixelsPerMeterOf(const FormatCodecDensity& given);

    bool setDensity(const double& x, const double& y) override;
    bool setUnit(DensityUnit unit) override { return unit == DensityUnit::PerCentimeter; }
    int getUnitOptions() const override { return 1; }

    Vector2i pixelsPerMeter() const;
};

class BmpPropertySetIterator final : public FormatCodecPropertySetIterator {};

}  // namespace Orvo
