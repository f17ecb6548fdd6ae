#pragma once

#include <orvo/CompoundProperties.h>
#include <orvo/Geometry.h>

#include "codecs/CodecProperty.h"

namespace Orvo {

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
    static bool isKnown(DensityUnit unit) {
        return unit == DensityUnit::None || unit == DensityUnit::PerCentimeter || unit == DensityUnit::PerInch;
    }
};

}  // namespace Orvo
