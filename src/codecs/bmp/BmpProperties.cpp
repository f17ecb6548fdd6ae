#include "codecs/bmp/BmpProperties.h"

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
    FormatCodecDensity::setDensity(x, y);
}

bool BmpDensityProperty::isNamed(const StringBuffer& name) {
    return !name.text().empty() && name.text() == codecText(densityText).text();
}

bool BmpDensityProperty::setDensity(const double& x, const double& y) {
    return isInt(x) && isInt(y) && FormatCodecDensity::setDensity(x, y);
}

Vector2i BmpDensityProperty::pixelsPerMeter() const {
    Vector2d density;
    getDensity(density.x, density.y);
    return {static_cast<int>(density.x), static_cast<int>(density.y)};
}

}  // namespace Orvo
