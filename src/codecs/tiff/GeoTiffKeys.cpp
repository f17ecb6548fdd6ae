/*
 * Turns the georeferencing tags of a TIFF directory into world corners and a system name by way of
 * libgeotiff. The constructor copies the tags into a simple tag store and opens the keys on it; if
 * a step fails, keys_ stays null. corners() checks for that, but projectedSystem() does not, so
 * corners() has to succeed first.
 */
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
    // The size is tested first, so that the header's fourth number exists when it is read. A
    // directory that announces 3 keys needs 4 * (3 + 1) = 16 numbers; longer ones pass, up to the
    // limit.
    return directory.size() >= numbersPerKey && directory.size() <= longestKeyDirectory &&
           directory.size() >= numbersPerKey * (directory[numbersPerKey - 1] + 1);
}

template <class Value>
void addTag(ST_TIFF* tags, int tag, int type, std::vector<Value> values) {
    // An absent tag is left out of the store rather than added with a count of zero.
    if (!values.empty()) LIBGEOTIFF(ST_SetKey)(tags, tag, static_cast<int>(values.size()), type, values.data());
}

void swallowMessage(GTIF*, int, const char*, ...) {}

}  // namespace

void GeoTiffKeys::Release::operator()(ST_TIFF* tags) const {
    LIBGEOTIFF(ST_Destroy)(tags);
}

// keys_ is declared after tags_ and so is freed first, while the store that it was opened on still
// exists.
void GeoTiffKeys::Release::operator()(GTIF* keys) const {
    LIBGEOTIFF(GTIFFree)(keys);
}

GeoTiffKeys::GeoTiffKeys(const TiffFile& file, const Vector2i& imageSize) : imageSize_(imageSize) {
    const auto numbers = [&](int tag) { return file.rawNumbers(tag).value_or(TiffNumbers()); };
    const std::vector<double> tiePoints = numbers(GTIFF_TIEPOINTS).values;
    const std::vector<double> matrix = numbers(GTIFF_TRANSMATRIX).values;
    // A pixel scale alone places nothing, since it needs a tie point to start from.
    if (tiePoints.empty() && matrix.empty()) return;
    const std::vector<std::uint16_t> directory = numbers(GTIFF_GEOKEYDIRECTORY).asShorts();
    // A missing directory is accepted, because the transformation tags can place the image without
    // keys.
    if (!directory.empty() && !isSound(directory)) return;

    tags_.reset(LIBGEOTIFF(ST_Create)());
    if (!tags_) return;
    addTag(tags_.get(), GTIFF_GEOKEYDIRECTORY, STT_SHORT, directory);
    addTag(tags_.get(), GTIFF_ASCIIPARAMS, STT_ASCII, file.rawValues<char>(GTIFF_ASCIIPARAMS, TiffFieldType::Ascii));
    addTag(tags_.get(), GTIFF_DOUBLEPARAMS, STT_DOUBLE, numbers(GTIFF_DOUBLEPARAMS).values);
    addTag(tags_.get(), GTIFF_PIXELSCALE, STT_DOUBLE, numbers(GTIFF_PIXELSCALE).values);
    addTag(tags_.get(), GTIFF_TIEPOINTS, STT_DOUBLE, tiePoints);
    addTag(tags_.get(), GTIFF_TRANSMATRIX, STT_DOUBLE, matrix);

    TIFFMethod methods{};
    // Makes libgeotiff read from the tag store instead of a libtiff handle.
    LIBGEOTIFF(GTIFSetSimpleTagsMethods)(&methods);
    keys_.reset(LIBGEOTIFF(GTIFNewWithMethodsEx)(tags_.get(), &methods, swallowMessage, nullptr));
}

std::optional<WorldCorners> GeoTiffKeys::corners() const {
    if (!keys_) return std::nullopt;
    // Raster coordinates (0, 0) name the centre of the first pixel when pixels are points, else its upper-left corner.
    unsigned short rasterType = RasterPixelIsArea;
    // Without the key, rasterType keeps its initial value and pixels count as areas.
    LIBGEOTIFF(GTIFKeyGetSHORT)(keys_.get(), GTRasterTypeGeoKey, &rasterType, 0, 1);
    const Vector2d origin = rasterType == RasterPixelIsPoint ? Vector2d(-0.5, -0.5) : Vector2d();
    // For 100 columns and 50 rows, areas give (0, 50), (0, 0) and (100, 50); points give (-0.5,
    // 49.5), (-0.5, -0.5) and (99.5, 49.5).
    WorldCorners corners{origin + Vector2d(0, imageSize_.y), origin, origin + Vector2d(imageSize_.x, imageSize_.y)};
    // Each corner is converted in place from raster to world coordinates, and one failure discards
    // all three.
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
