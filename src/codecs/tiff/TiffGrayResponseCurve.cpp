/*
 * Carries a gray response curve between memory and the two TIFF tags that store it. The curve is
 * kept as the file's 16-bit values plus one common divisor, and getValues divides only on request,
 * so reading and writing lose no precision. The tag names the divisor by a unit number, and the
 * table of divisors must stay in the order of those numbers.
 */
#include <orvo/TiffProperties.h>

#include <algorithm>
#include <array>

#include "codecs/CodecTexts.h"
#include "codecs/tiff/TiffOutputFile.h"
#include "codecs/tiff/TiffPropertySet.h"
#include "codecs/tiff/TiffTexts.h"

// libtiff neither reads nor writes the two tags of the curve, so they travel as raw tags.
namespace Orvo {
namespace {

/// Those of the units 1 to 5.
constexpr std::array divisors{10, 100, 1000, 10000, 100000};

bool setShorts(TIFF* tiff, std::uint16_t tag, const std::uint16_t* values, int count) {
    TiffPrivateTag raw(tag, TiffFieldType::Short);
    return raw.setValue(values, count) && raw.applyToTiff(tiff);
}

}  // namespace

TiffGrayResponseCurve::TiffGrayResponseCurve() : TiffProperty(TiffPropertyType::GrayResponseCurve) {
    setValueKind(ValueKind::None);
    setAttributeFlags(false, true);
    setTexts(codecText(tiffText::grayResponseCurve), codecText(tiffText::grayResponseCurve + 1));
}

bool TiffGrayResponseCurve::applyToTiff(TIFF* tiff) const {
    // A divisor without a unit, like an empty curve, is refused before any tag is set.
    const auto* divisor = std::ranges::find(divisors, divisor_);
    if (values_.empty() || divisor == divisors.end()) return false;
    // The place in the table gives the unit: 1000 stands at index 2, so its unit is 1 + 2 = 3.
    const std::uint16_t unit = GRAYRESPONSEUNIT_10S + (divisor - divisors.begin());
    return setShorts(tiff, TIFFTAG_GRAYRESPONSEUNIT, &unit, 1) &&
           setShorts(tiff, TIFFTAG_GRAYRESPONSECURVE, values_.data(), getCount());
}

void TiffGrayResponseCurve::getValues(float* out) const {
    // `out` needs room for one float per value. With a divisor of 100, a stored 150 comes out as
    // 1.5.
    for (const float value : values_) *out++ = value / static_cast<float>(divisor_);
}

void TiffGrayResponseCurve::setValues(int count, const std::uint16_t* values, int divisor) {
    // A null pointer or a count below 1 empties the curve; otherwise the values are copied and the
    // caller keeps its own.
    values_ = values && count > 0 ? std::vector(values, values + count) : std::vector<std::uint16_t>();
    divisor_ = divisor;
}

TiffGrayResponseCurve readGrayResponseCurve(const TiffFile& file) {
    TiffGrayResponseCurve curve;
    const auto values = file.rawValues<std::uint16_t>(TIFFTAG_GRAYRESPONSECURVE, TiffFieldType::Short);
    if (values.empty()) return curve;

    const auto units = file.rawValues<std::uint16_t>(TIFFTAG_GRAYRESPONSEUNIT, TiffFieldType::Short);
    const bool known = !units.empty() && units[0] >= GRAYRESPONSEUNIT_10S && units[0] <= GRAYRESPONSEUNIT_100000S;
    // A missing or unknown unit is taken as hundredths, which also keeps the index into `divisors`
    // within the table.
    const int unit = known ? units[0] : GRAYRESPONSEUNIT_100S;
    // A curve has one value per gray level, so 8 bits use at most 256 and surplus values are cut
    // off. The clamp keeps the shift within an int, whatever the file claims for its bits.
    const int levels = 1 << std::clamp<std::int64_t>(file.colorBits(), 0, 30);
    curve.setValues(std::min(static_cast<int>(values.size()), levels), values.data(),
                    divisors[unit - GRAYRESPONSEUNIT_10S]);
    return curve;
}

}  // namespace Orvo
