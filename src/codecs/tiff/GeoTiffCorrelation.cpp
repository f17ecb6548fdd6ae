#include <orvo/TiffProperties.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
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

/// The tags of a directory that a host's handle has read, as libtiff holds them. It moves no bytes itself.
class HostTiffTags final : public TiffFile {
public:
    explicit HostTiffTags(TIFF* tiff) : tiff_(tiff) {}

    std::unique_ptr<TiffPrivateTag> rawTag(std::uint16_t tag) const override {
        const std::optional<Values> found = valuesOf(tag);
        return found ? owned(makePrivateTagProperty(tag, found->type, static_cast<int>(found->count), found->values))
                     : nullptr;
    }

    /// Any type of numbers that libtiff reads, eight-byte integers among them, which no private tag holds.
    std::optional<TiffNumbers> rawNumbers(std::uint16_t tag) const override {
        const std::optional<Values> found = valuesOf(tag);
        if (!found) return std::nullopt;
        // libtiff hands out a rational as a float or a double, whichever it keeps.
        const bool rational = found->type == TiffFieldType::Rational || found->type == TiffFieldType::SignedRational;
        const TIFFDataType handedOut = !rational                            ? TIFFDataType(found->type)
                                       : found->valueSize == sizeof(double) ? TIFF_DOUBLE
                                                                            : TIFF_FLOAT;
        std::optional<TiffNumbers> numbers = TiffNumbers::widen(handedOut, found->values, found->count);
        if (numbers) numbers->type = TIFFDataType(found->type);
        return numbers;
    }

private:
    std::int64_t readAt(std::int64_t, void*, std::size_t) noexcept override { return -1; }
    std::int64_t writeAt(std::int64_t, void*, std::size_t) noexcept override { return -1; }
    std::uint64_t size() const noexcept override { return 0; }

    static std::unique_ptr<TiffPrivateTag> owned(TiffPrivateTag* tag) { return std::unique_ptr<TiffPrivateTag>(tag); }

    /// What libtiff hands out for a tag, in the type that it knows the tag by.
    struct Values {
        TiffFieldType type;
        std::size_t count;
        int valueSize;  ///< of each value, as libtiff keeps it
        const void* values;
    };

    std::optional<Values> valuesOf(std::uint16_t tag) const {
        const TIFFField* field = tiff_ ? TIFFFindField(tiff_, tag, TIFF_ANY) : nullptr;
        if (!field) return std::nullopt;
        const auto type = TiffFieldType(TIFFFieldDataType(field));
        void* values = nullptr;
        if (!TIFFFieldPassCount(field)) {
            if (type != TiffFieldType::Ascii || TIFFGetField(tiff_, tag, &values) != 1 || !values) return std::nullopt;
            return Values{type, std::strlen(static_cast<const char*>(values)) + 1, 1, values};
        }
        // A tag keeps the width of count that it was made known with.
        std::uint32_t count = 0;
        std::uint16_t shortCount = 0;
        const bool wide = TIFFFieldSetGetCountSize(field) == 4;
        if ((wide ? TIFFGetField(tiff_, tag, &count, &values) : TIFFGetField(tiff_, tag, &shortCount, &values)) != 1)
            return std::nullopt;
        return Values{type, wide ? count : shortCount, TIFFFieldSetGetSize(field), values};
    }

    TIFF* tiff_;
};

}  // namespace

GeoTiffCorrelation* createGeoTiffCorrelation(TIFF* tiff) {
    if (!tiff) return new GeoTiffCorrelation(GeoTiffKeys(HostTiffTags(tiff), {}));
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_IMAGEWIDTH, &columns);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_IMAGELENGTH, &rows);
    const Vector2i size(static_cast<int>(columns), static_cast<int>(rows));
    const TiffFile* own = TiffFile::of(tiff);
    return new GeoTiffCorrelation(own ? GeoTiffKeys(*own, size) : GeoTiffKeys(HostTiffTags(tiff), size));
}

GeoTiffCorrelation::GeoTiffCorrelation(const GeoTiffKeys& keys) {
    setTexts(AsciiStringBuffer("Image File Correlation"),
             AsciiStringBuffer("Correlation information contained in the Image"));
    const std::optional<WorldCorners> corners = keys.corners();
    setValid(corners && placeByCorners(*this, *corners, keys.imageSize()) && placesImage(*this, keys.imageSize()));
    if (isValid()) coordinateSystemName_ = AsciiStringBuffer(readableName(keys.projectedSystem()));
}

}  // namespace Orvo
