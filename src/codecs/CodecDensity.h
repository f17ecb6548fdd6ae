#pragma once

#include <orvo/CompoundProperties.h>
#include <orvo/Geometry.h>

#include <cmath>
#include <optional>

#include "codecs/CodecProperty.h"

namespace Orvo {

/// Whether a host's number is one of the units.
constexpr bool isKnownDensityUnit(DensityUnit unit) {
    return unit == DensityUnit::None || unit == DensityUnit::PerCentimeter || unit == DensityUnit::PerInch;
}

/// Marks a density that counts pixels per metre, whatever its unit says: a BMP's.
class PerMeterDensity {
public:
    virtual ~PerMeterDensity() = default;
};

/// A density as a writer takes it from another codec's property: pixels per unit along the rows and down the columns.
struct DensityValues {
    Vector2d density;
    DensityUnit unit;
};

/// What any codec's density says, each of its getters asked once; that of a PerMeterDensity comes per centimetre.
/// Nothing for a unit that does not exist, or values that are not finite and above 0. A BMP states none with 0, which
/// its reader gives as 1 pixel a metre, so a PerMeterDensity of less than 2 is none either.
inline std::optional<DensityValues> densityOf(const FormatCodecDensity& given) {
    DensityValues values{};
    given.getDensity(values.density.x, values.density.y);
    given.getUnit(values.unit);
    const bool perMeter = dynamic_cast<const PerMeterDensity*>(&given) != nullptr;
    const auto usable = [&](double value) { return std::isfinite(value) && value >= (perMeter ? 2 : 0) && value > 0; };
    if (!isKnownDensityUnit(values.unit) || !usable(values.density.x) || !usable(values.density.y)) return std::nullopt;
    if (perMeter) return DensityValues{{values.density.x / 100, values.density.y / 100}, DensityUnit::PerCentimeter};
    return values;
}

/// The base of a built-in codec's density. What its setters refuse, they answer false for and leave as it was: values
/// that the codec's writer would not write as they are given, which `Derived::holds(density, unit)` tells. A reader
/// stores what its file holds, whether a writer could write it or not.
template <class Derived>
class CodecDensity : public CodecProperty<Derived, FormatCodecDensity> {
public:
    bool setDensity(const double& x, const double& y) override {
        return Derived::holds({x, y}, unit()) && FormatCodecDensity::setDensity(x, y);
    }
    bool setUnit(DensityUnit unit) override {
        return Derived::holds(density(), unit) && FormatCodecDensity::setUnit(unit);
    }

    /// Another codec's density as this codec's own, or nothing where its writer cannot write the values as they are.
    static std::optional<Derived> takenFrom(const FormatCodecDensity& given) {
        const std::optional<DensityValues> values = densityOf(given);
        if (!values || !Derived::holds(values->density, values->unit)) return std::nullopt;
        Derived taken;
        taken.storeUnit(values->unit);
        taken.storeDensity(values->density.x, values->density.y);
        return taken;
    }

    void storeDensity(double x, double y) { FormatCodecDensity::setDensity(x, y); }
    void storeUnit(DensityUnit unit) { FormatCodecDensity::setUnit(unit); }
    /// Whether a writer can write the values as they are. Those of a file may be beyond it.
    bool isWritable() const { return Derived::holds(density(), unit()); }

    Vector2d density() const {
        Vector2d density;
        this->getDensity(density.x, density.y);
        return density;
    }
    DensityUnit unit() const {
        DensityUnit unit{};
        this->getUnit(unit);
        return unit;
    }

protected:
    CodecDensity(unsigned nameText, double defaultX, double defaultY, DensityUnit defaultUnit)
        : CodecProperty<Derived, FormatCodecDensity>(nameText, defaultX, defaultY, defaultUnit) {}

    /// A host can cast any number to a unit.
    static bool isKnown(DensityUnit unit) { return isKnownDensityUnit(unit); }
};

}  // namespace Orvo
