#include <orvo/TiffProperties.h>

#include <algorithm>
#include <string>

#include "codecs/correlation/Placement.h"
#include "codecs/tiff/GeoTiffKeys.h"

namespace Orvo {
namespace {

/// "PCS_WGS84_UTM_zone_33N" becomes "WGS84 UTM zone 33N", and "Unknown-12345" loses its number.
std::string readableName(std::string name) {
    constexpr std::string_view prefix = "PCS_";
    constexpr std::string_view unknown = "Unknown";
    if (name.starts_with(unknown)) return std::string(unknown);
    if (name.starts_with(prefix)) name.erase(0, prefix.size());
    std::ranges::replace(name, '_', ' ');
    return name;
}

}  // namespace

GeoTiffCorrelation::GeoTiffCorrelation(const GeoTiffKeys& keys) {
    setTexts(AsciiStringBuffer("Image File Correlation"),
             AsciiStringBuffer("Correlation information contained in the Image"));
    const std::optional<WorldCorners> corners = keys.corners();
    if (corners) placeByCorners(*this, *corners, keys.imageSize());
    setValid(corners && isFinite(*this));
    if (isValid()) coordinateSystemName_ = AsciiStringBuffer(readableName(keys.projectedSystem()));
}

}  // namespace Orvo
