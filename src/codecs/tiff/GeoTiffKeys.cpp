#include "codecs/tiff/GeoTiffKeys.h"

#include <geo_tiffp.h>
#include <geovalues.h>

#include "codecs/tiff/GeoTiffLibrary.h"

namespace Orvo {
namespace {

/// The key directory is a header and its keys, of four numbers each; the header ends with the number of keys.
constexpr std::size_t numbersPerKey = 4;
/// libgeotiff moves the key directory into a block of this many numbers.
constexpr std::size_t longestKeyDirectory = 1004;

/// libgeotiff takes the directory's word for its length.
bool isSound(const std::vector<std::uint16_t>& directory) {
    return directory.size() >= numbersPerKey && directory.size() <= longestKeyDirectory &&
           directory.size() >= numbersPerKey * (directory[numbersPerKey - 1] + 1);
}

template <class Value>
void addTag(ST_TIFF* tags, int tag, int type, std::vector<Value> values) {
    if (!values.empty()) LIBGEOTIFF(ST_SetKey)(tags, tag, static_cast<int>(values.size()), type, values.data());
}

void swallowMessage(GTIF*, int, const char*, ...) {}

}  // namespace

void GeoTiffKeys::Release::operator()(ST_TIFF* tags) const {
    LIBGEOTIFF(ST_Destroy)(tags);
}

void GeoTiffKeys::Release::operator()(GTIF* keys) const {
    LIBGEOTIFF(GTIFFree)(keys);
}

GeoTiffKeys::GeoTiffKeys(const TiffFile& file, const Vector2i& imageSize) : imageSize_(imageSize) {
    if (!file.rawTag(GTIFF_TIEPOINTS) && !file.rawTag(GTIFF_TRANSMATRIX)) return;
    const auto directory = file.rawValues<std::uint16_t>(GTIFF_GEOKEYDIRECTORY, TiffFieldType::Short);
    if (!directory.empty() && !isSound(directory)) return;

    tags_.reset(LIBGEOTIFF(ST_Create)());
    if (!tags_) return;
    addTag(tags_.get(), GTIFF_GEOKEYDIRECTORY, STT_SHORT, directory);
    addTag(tags_.get(), GTIFF_ASCIIPARAMS, STT_ASCII, file.rawValues<char>(GTIFF_ASCIIPARAMS, TiffFieldType::Ascii));
    for (const int tag : {GTIFF_DOUBLEPARAMS, GTIFF_PIXELSCALE, GTIFF_TIEPOINTS, GTIFF_TRANSMATRIX})
        addTag(tags_.get(), tag, STT_DOUBLE, file.rawValues<double>(tag, TiffFieldType::Double));

    TIFFMethod methods{};
    LIBGEOTIFF(GTIFSetSimpleTagsMethods)(&methods);
    keys_.reset(LIBGEOTIFF(GTIFNewWithMethodsEx)(tags_.get(), &methods, swallowMessage, nullptr));
}

std::optional<WorldCorners> GeoTiffKeys::corners() const {
    if (!keys_) return std::nullopt;
    // Raster coordinates (0, 0) name the centre of the first pixel when pixels are points, else its upper-left corner.
    unsigned short rasterType = RasterPixelIsArea;
    LIBGEOTIFF(GTIFKeyGetSHORT)(keys_.get(), GTRasterTypeGeoKey, &rasterType, 0, 1);
    const Vector2d origin = rasterType == RasterPixelIsPoint ? Vector2d(-0.5, -0.5) : Vector2d();
    WorldCorners corners{origin + Vector2d(0, imageSize_.y), origin, origin + Vector2d(imageSize_.x, imageSize_.y)};
    for (Vector2d* corner : {&corners.lowerLeft, &corners.upperLeft, &corners.lowerRight})
        if (!LIBGEOTIFF(GTIFImageToPCS)(keys_.get(), &corner->x, &corner->y)) return std::nullopt;
    return corners;
}

std::string GeoTiffKeys::projectedSystem() const {
    unsigned short code = KvUserDefined;
    LIBGEOTIFF(GTIFKeyGetSHORT)(keys_.get(), ProjectedCSTypeGeoKey, &code, 0, 1);
    const char* name = LIBGEOTIFF(GTIFValueName)(ProjectedCSTypeGeoKey, code);
    return name ? name : "";
}

}  // namespace Orvo
