#include <orvo/TiffProperties.h>

#include <algorithm>
#include <cstring>
#include <memory>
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
        const TIFFField* field = tiff_ ? TIFFFindField(tiff_, tag, TIFF_ANY) : nullptr;
        if (!field) return nullptr;
        const auto type = TiffFieldType(TIFFFieldDataType(field));
        void* values = nullptr;
        if (!TIFFFieldPassCount(field)) {
            if (type != TiffFieldType::Ascii || TIFFGetField(tiff_, tag, &values) != 1 || !values) return nullptr;
            const auto* text = static_cast<const char*>(values);
            return owned(makePrivateTagProperty(tag, type, static_cast<int>(std::strlen(text)) + 1, text));
        }
        // A tag keeps the width of count that it was made known with.
        std::uint32_t count = 0;
        std::uint16_t shortCount = 0;
        const bool wide = TIFFFieldSetGetCountSize(field) == 4;
        if ((wide ? TIFFGetField(tiff_, tag, &count, &values) : TIFFGetField(tiff_, tag, &shortCount, &values)) != 1)
            return nullptr;
        return owned(makePrivateTagProperty(tag, type, static_cast<int>(wide ? count : shortCount), values));
    }

private:
    std::int64_t readAt(std::int64_t, void*, std::size_t) noexcept override { return -1; }
    std::int64_t writeAt(std::int64_t, void*, std::size_t) noexcept override { return -1; }
    std::uint64_t size() const noexcept override { return 0; }

    static std::unique_ptr<TiffPrivateTag> owned(TiffPrivateTag* tag) { return std::unique_ptr<TiffPrivateTag>(tag); }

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
