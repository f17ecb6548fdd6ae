/*
 * Checks where GeoTiffCorrelation places an image and which coordinate system it names. The TIFF
 * files are put together tag by tag or, where pixels are points or areas, written with libgeotiff.
 * They all go to the fixture's path and are read in two ways: as a property of an opened frame,
 * and by createGeoTiffCorrelation on a libtiff handle that a host opened. Without a usable
 * placement the frame has no such property, while the handle gives an object that is not valid. A
 * Place holds the lower-left corner, the pixel size and the rotation.
 */
#include <geotiff.h>
#include <geovalues.h>
#include <xtiffio.h>

#include <cmath>
#include <numbers>

#include "TiffFiles.h"
#include "codecs/correlation/SideFiles.h"
#include "codecs/tiff/GeoTiffLibrary.h"

namespace Orvo::test {
namespace {

using GeoTiff = TiffTest;
using Tags = std::map<int, Handmade::Tag>;

Tags::value_type doubles(int tag, const std::vector<double>& values) {
    return {tag, {TIFF_DOUBLE, values}};
}

Tags::value_type keys(const std::vector<std::uint16_t>& numbers) {
    return {TIFFTAG_GEOKEYDIRECTORY, {TIFF_SHORT, numbers}};
}

// Pixel (0, 0) lies at 500,000 east and 4,000,000 north. With pixels 30 high and 100 rows, the
// lower edge is at 4,000,000 - 3,000 = 3,997,000.
const auto tiePoint = doubles(TIFFTAG_GEOTIEPOINTS, {0, 0, 0, 500'000, 4'000'000, 0});
const auto scale = doubles(TIFFTAG_GEOPIXELSCALE, {10, 30, 0});
// Read by rows, this gives x = 3 * row + 1000 and y = 2 * column + 5000. Columns run north and
// rows run east, a quarter turn, and the lower-left corner (column 0, row 100) falls on (1300,
// 5000).
const std::vector<double> matrixValues{0, 3, 0, 1000, 2, 0, 0, 5000, 0, 0, 0, 0, 0, 0, 0, 1};
// Must stay below matrixValues, since globals of one source file are initialized in the order they
// stand in.
const auto matrix = doubles(TIFFTAG_GEOTRANSMATRIX, matrixValues);

/// The tags that hold the keys, for one handle alone: libgeotiff's own registration would stay for the process.
char scaleName[] = "GeoPixelScale";
char tiePointsName[] = "GeoTiePoints";
char matrixName[] = "GeoTransformationMatrix";
char keysName[] = "GeoKeyDirectory";
// The two -1 stand for a variable number of values, and the last flag makes TIFFSetField expect a
// count before the pointer.
const TIFFFieldInfo geoTiffFields[] = {
    {TIFFTAG_GEOPIXELSCALE, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, true, true, scaleName},
    {TIFFTAG_GEOTIEPOINTS, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, true, true, tiePointsName},
    {TIFFTAG_GEOTRANSMATRIX, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, true, true, matrixName},
    {TIFFTAG_GEOKEYDIRECTORY, -1, -1, TIFF_SHORT, FIELD_CUSTOM, true, true, keysName},
};

/// Has libgeotiff write the keys of a 20 x 100 image in UTM zone 33N, placed by `tags`.
void writeGeoTiff(const std::string& path, const Tags& tags, int rasterType) {
    // Closing the handle is what completes the file, so a reader may open the path only after this
    // function has returned.
    const std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpen(path.c_str(), "w"), TIFFClose);
    // libtiff refuses to set a tag that it does not know, so the fields are added before the loop
    // below uses them.
    TIFFMergeFieldInfo(tiff.get(), geoTiffFields, std::size(geoTiffFields));
    TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, 20);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, 100);
    TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, 100);
    // The count is the size in bytes divided by that of a double, 128 / 8 = 16 for a matrix. It is
    // right only for tags made by doubles.
    for (const auto& [tag, values] : tags)
        TIFFSetField(tiff.get(), tag, int(values.bytes.size() / sizeof(double)), values.bytes.data());

    GTIF* keys = LIBGEOTIFF(GTIFNew)(tiff.get());
    ASSERT_TRUE(keys);
    const auto setKey = geoTiffLibrary().find<decltype(GTIFKeySet)>("GTIFKeySet");
    setKey(keys, GTModelTypeGeoKey, TYPE_SHORT, 1, ModelTypeProjected);
    setKey(keys, GTRasterTypeGeoKey, TYPE_SHORT, 1, rasterType);
    setKey(keys, ProjectedCSTypeGeoKey, TYPE_SHORT, 1, PCS_WGS84_UTM_zone_33N);
    // Until this call the keys exist only in libgeotiff's object; it puts them into the directory,
    // so it has to come before both GTIFFree and TIFFClose.
    ASSERT_TRUE(LIBGEOTIFF(GTIFWriteKeys)(keys));
    LIBGEOTIFF(GTIFFree)(keys);
    // One strip of 100 rows holds the whole image, one zero byte per pixel.
    Bytes pixels(20 * 100);
    ASSERT_EQ(TIFFWriteEncodedStrip(tiff.get(), 0, pixels.data(), std::ssize(pixels)), std::ssize(pixels));
}

/// `values` stored as `type`. A rational is a quarter, so that it has to be divided.
Handmade::Tag storedAs(TIFFDataType type, const std::vector<double>& values) {
    // The coordinates used here survive as floats: whole numbers up to 16,777,216 fit exactly, and
    // 4,000,000 is below that.
    if (type == TIFF_FLOAT) return {type, std::vector<float>(values.begin(), values.end())};
    if (type != TIFF_RATIONAL) return {type, values};
    std::vector<std::uint32_t> quarters;
    // The value 10 is stored as 40 / 4. The numerator is unsigned, so the values must not be
    // negative, and 4 * 4,000,000 still fits in 32 bits.
    for (const double value : values) quarters.insert(quarters.end(), {static_cast<std::uint32_t>(4 * value), 4});
    return {type, quarters};
}

Handmade::Tag keysAs(TIFFDataType type, const std::vector<std::uint16_t>& numbers) {
    // Widens each key number to 32 bits one by one; the bytes of the short values would not do
    // under a LONG tag.
    if (type == TIFF_LONG) return {type, std::vector<std::uint32_t>(numbers.begin(), numbers.end())};
    return {type, numbers};
}

TEST_F(GeoTiff, PlacesTheImageByItsOwnTransformation) {
    // The half turn has x = 1000 - 2 * column and y = 5000 - 3 * row, so the lower-left corner is
    // (1000, 4700). Turned by pi, "up" points south, and as the rows run south as well, the height
    // is negative. In the sheared case, column 0 of row 100 gives x = 1000 + 0.2 * 100 = 1020 and
    // y = 4900, and a step of one row is the square root of 0.04 + 1 long.
    const std::pair<Tags, Place> cases[] = {
        {{tiePoint, scale}, {{500'000, 3'997'000}, {10, 30}}},
        {{matrix}, {{1300, 5000}, {2, 3}, std::numbers::pi / 2}},
        // The transformation counts, not the scale and the tie point beside it.
        {{tiePoint, scale, matrix}, {{1300, 5000}, {2, 3}, std::numbers::pi / 2}},
        {{{TIFFTAG_GEOTRANSMATRIX, storedAs(TIFF_FLOAT, matrixValues)}}, {{1300, 5000}, {2, 3}, std::numbers::pi / 2}},
        {{{TIFFTAG_GEOTRANSMATRIX, storedAs(TIFF_RATIONAL, matrixValues)}},
         {{1300, 5000}, {2, 3}, std::numbers::pi / 2}},
        // Mirrored: the rows run north.
        {{tiePoint, doubles(TIFFTAG_GEOPIXELSCALE, {10, -30, 0})}, {{500'000, 4'003'000}, {10, -30}}},
        {{doubles(TIFFTAG_GEOTRANSMATRIX, {-2, 0, 0, 1000, 0, -3, 0, 5000, 0, 0, 0, 0, 0, 0, 0, 1})},
         {{1000, 4700}, {2, -3}, std::numbers::pi}},
        // Sheared, each row a fifth of a pixel east of the one above it: the bottom edge stays where it is, and the
        // left edge stands square on it with its own length, so that the top corners move 20 pixels east.
        {{doubles(TIFFTAG_GEOTRANSMATRIX, {1, 0.2, 0, 1000, 0, -1, 0, 5000, 0, 0, 0, 0, 0, 0, 0, 1})},
         {{1020, 4900}, {1.0, std::sqrt(1.04)}}},
    };
    // Both byte orders must give the same place, so the numbers have to be swapped wherever the
    // file's order differs from the machine's.
    for (const auto& [tags, place] : cases)
        for (const bool bigEndian : {false, true})
            expectPlace(
                *as<GeoTiffCorrelation>(open(handmade(tags), bigEndian)->getPropertyById(PropertyId::Correlation)),
                place);
}

TEST_F(GeoTiff, PlacesTheOuterCornerWhetherPixelsArePointsOrAreas) {
    // A point names the centre of a pixel: the tie point's pixel, or the matrix's origin, spans half a pixel around it.
    const struct {
        Tags tags;
        int rasterType;
        // For points, the tie point's pixel reaches 5 west and 15 north of it: the left edge is
        // 499,995 and the bottom 4,000,015 - 3,000 = 3,997,015. For the matrix, the corner is
        // column -0.5 and row 99.5, which gives x = 1000 + 298.5 and y = 5000 - 1.
        Place place;
    } cases[] = {
        {{tiePoint, scale}, RasterPixelIsArea, {{500'000, 3'997'000}, {10, 30}}},
        {{tiePoint, scale}, RasterPixelIsPoint, {{499'995, 3'997'015}, {10, 30}}},
        {{matrix}, RasterPixelIsArea, {{1300, 5000}, {2, 3}, std::numbers::pi / 2}},
        {{matrix}, RasterPixelIsPoint, {{1298.5, 4999.0}, {2, 3}, std::numbers::pi / 2}},
    };
    for (const auto& [tags, rasterType, place] : cases) {
        // Each round overwrites the same path, and open() without arguments reads it back.
        writeGeoTiff(path, tags, rasterType);
        expectPlace(*as<GeoTiffCorrelation>(open()->getPropertyById(PropertyId::Correlation)), place);
    }
}

TEST_F(GeoTiff, ReadsTheTagsInEveryTypeThatLibtiffConverts) {
    // UTM zone 33N, with pixels that are points: the tie point is the centre of the upper-left pixel.
    const std::vector<std::uint16_t> pointKeys{1,
                                               1,
                                               0,
                                               3,
                                               GTModelTypeGeoKey,
                                               0,
                                               1,
                                               ModelTypeProjected,
                                               GTRasterTypeGeoKey,
                                               0,
                                               1,
                                               RasterPixelIsPoint,
                                               ProjectedCSTypeGeoKey,
                                               0,
                                               1,
                                               PCS_WGS84_UTM_zone_33N};
    const Place place{{499'995, 3'997'015}, {10, 30}};
    // Checks the keys twice over: the half pixel in the place depends on the raster type, and the
    // name on the system's code.
    const auto expectUtm = [&](const GeoTiffCorrelation& correlation) {
        expectPlace(correlation, place);
        StringBuffer name;
        correlation.getCoordinateSystemName(name);
        EXPECT_EQ(name.text(), "WGS84 UTM zone 33N");
    };
    // Runs through all 18 combinations, so that a type read correctly for one tag can't hide a
    // mistake in another.
    for (const TIFFDataType tiePointType : {TIFF_DOUBLE, TIFF_FLOAT, TIFF_RATIONAL})
        for (const TIFFDataType scaleType : {TIFF_DOUBLE, TIFF_FLOAT, TIFF_RATIONAL})
            for (const TIFFDataType keyType : {TIFF_SHORT, TIFF_LONG}) {
                SCOPED_TRACE(testing::PrintToString(std::tuple(tiePointType, scaleType, keyType)));
                const Handmade directory =
                    handmade({{TIFFTAG_GEOTIEPOINTS, storedAs(tiePointType, {0, 0, 0, 500'000, 4'000'000, 0})},
                              {TIFFTAG_GEOPIXELSCALE, storedAs(scaleType, {10, 30, 0})},
                              {TIFFTAG_GEOKEYDIRECTORY, keysAs(keyType, pointKeys)}});
                for (const bool bigEndian : {false, true})
                    expectUtm(
                        *as<GeoTiffCorrelation>(open(directory, bigEndian)->getPropertyById(PropertyId::Correlation)));
                // The path holds the big-endian file that the loop above wrote last, now read
                // through a handle of plain libtiff.
                const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
                ASSERT_TRUE(tiff);
                expectUtm(*own(createGeoTiffCorrelation(tiff.get())));
            }
}

TEST_F(GeoTiff, TagsOfDirectoryOffsetsHoldNoNumbers) {
    // libtiff takes no IFD or IFD8 value for a number, and leaves the tag out.
    std::vector<std::uint64_t> matrix8(matrixValues.begin(), matrixValues.end());
    // Each set would place the image if its numbers were read, so any correlation at all shows
    // that a directory offset was taken for a value. The first case keeps the bits of doubles
    // under the IFD8 type, the others hold whole numbers.
    const Tags cases[] = {
        {tiePoint, {TIFFTAG_GEOPIXELSCALE, {TIFF_IFD8, std::vector<double>{10, 30, 0}}}},
        {tiePoint, {TIFFTAG_GEOPIXELSCALE, {TIFF_IFD8, std::vector<std::uint64_t>{10, 30, 0}}}},
        {{TIFFTAG_GEOTIEPOINTS, {TIFF_IFD, std::vector<std::uint32_t>{0, 0, 0, 500'000, 4'000'000, 0}}}, scale},
        {{TIFFTAG_GEOTRANSMATRIX, {TIFF_IFD8, matrix8}}},
        {{TIFFTAG_GEOTRANSMATRIX, {TIFF_IFD, std::vector<std::uint32_t>(matrixValues.begin(), matrixValues.end())}}},
    };
    for (const Tags& tags : cases) {
        // The distance from the start of the array is the number of the case.
        SCOPED_TRACE(&tags - cases);
        for (const bool bigEndian : {false, true})
            EXPECT_FALSE(open(handmade(tags), bigEndian)->getPropertyById(PropertyId::Correlation));
        const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
        ASSERT_TRUE(tiff);
        // The handle still gets an object, so its validity is asked, where the frame simply has no
        // property.
        EXPECT_FALSE(own(createGeoTiffCorrelation(tiff.get()))->isValid());
    }
}

TEST_F(GeoTiff, AnEmptyTextOfKeysIsNone) {
    // A text tag with no characters, not even the closing zero.
    const Tags::value_type empty{TIFFTAG_GEOASCIIPARAMS, {TIFF_ASCII, std::vector<char>{}}};
    const Place place{{500'000, 3'997'000}, {10, 30}};
    for (const bool bigTiff : {false, true}) {
        SCOPED_TRACE(bigTiff);
        Handmade stored = handmade({tiePoint, scale, keys({1, 1, 0, 1, 3072, 0, 1, 32633}), empty});
        // The header of a BigTIFF takes 16 bytes instead of 8, so the pixels start there.
        if (bigTiff) stored.tags.insert_or_assign(TIFFTAG_STRIPOFFSETS, 16);
        writeFile(path, stored.file(false, bigTiff));
        expectPlace(*as<GeoTiffCorrelation>(open()->getPropertyById(PropertyId::Correlation)), place);
        const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
        ASSERT_TRUE(tiff);
        expectPlace(*own(createGeoTiffCorrelation(tiff.get())), place);
    }
}

TEST_F(GeoTiff, NamesTheCoordinateSystem) {
    // Key 1026 points to four characters from offset 0 of this text. None of the expected names
    // contains "map", so the name must come from the code in key 3072.
    const Tags::value_type citation{TIFFTAG_GEOASCIIPARAMS, {TIFF_ASCII, std::vector{'m', 'a', 'p', '|', '\0'}}};
    const std::pair<std::uint16_t, std::string> cases[] = {{32633, "WGS84 UTM zone 33N"},
                                                           {26774, "NAD27 BLM 14N feet"},
                                                           {0, "Undefined"},
                                                           {32767, "User-Defined"},
                                                           {12345, "Unknown"}};
    for (const auto& [code, expected] : cases) {
        // The header announces two keys, and each then takes four numbers. A 0 in second place
        // means that the value itself is stored there and not in another tag.
        const auto directory = keys({1, 1, 0, 2, 1026, TIFFTAG_GEOASCIIPARAMS, 4, 0, 3072, 0, 1, code});
        const Frame frame = open(handmade({tiePoint, scale, directory, citation}));
        StringBuffer name;
        // Asks for the property by its name, where the other tests use its id.
        as<GeoTiffCorrelation>(frame->getPropertyByName(AsciiStringBuffer("Image File Correlation")))
            ->getCoordinateSystemName(name);
        EXPECT_EQ(name.text(), expected);
    }
}

TEST_F(GeoTiff, DamagedTagsGiveNoCorrelationAndNoMessage) {
    // A few of these look sound at first. The scale of 1e308 is finite, but 100 rows of it are
    // not. The 48 undefined bytes have the size of six doubles. One key directory announces 50
    // keys and holds one; another points to doubles that the file does not have. In the last
    // matrix, 0.5 * 1 - 2 * 0.25 = 0, so columns and rows run along the same line and the pixels
    // have no area.
    const Tags cases[] = {
        {},
        {tiePoint},
        {tiePoint, doubles(TIFFTAG_GEOPIXELSCALE, {10})},
        {tiePoint, doubles(TIFFTAG_GEOPIXELSCALE, {10, 30})},
        {tiePoint, doubles(TIFFTAG_GEOPIXELSCALE, {1e308, 1e308, 0})},
        {{TIFFTAG_GEOTIEPOINTS, {TIFF_UNDEFINED, Bytes(48)}}, scale},
        {tiePoint, scale, keys({1, 1, 0, 50, 3072, 0, 1, 32633})},
        {tiePoint, scale, keys({1, 1, 0, 1, 3072, TIFFTAG_GEODOUBLEPARAMS, 9, 9})},
        // Pixels that span nothing: no height, no width, or no pixel east or west of another.
        {tiePoint, doubles(TIFFTAG_GEOPIXELSCALE, {10, 0, 0})},
        {tiePoint, doubles(TIFFTAG_GEOPIXELSCALE, {0, 30, 0})},
        {doubles(TIFFTAG_GEOTRANSMATRIX, {0, 3, 0, 1000, 0, -2, 0, 5000, 0, 0, 0, 0, 0, 0, 0, 1})},
        {doubles(TIFFTAG_GEOTRANSMATRIX, {0.5, 2, 0, 123'456.7, 0.25, 1, 0, 9'876'543.2, 0, 0, 0, 0, 0, 0, 0, 1})},
    };
    // libtiff reports problems on stderr by default, so the capture has to start before the first
    // file is opened and end after the last.
    testing::internal::CaptureStderr();
    for (const Tags& tags : cases)
        EXPECT_FALSE(open(handmade(tags))->getPropertyById(PropertyId::Correlation)) << &tags - cases;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(GeoTiff, IsReadFromAHostsHandleAsFromAFrame) {
    const Place place{{500'000, 3'997'000}, {10, 30}};
    for (const Tags& tags : {Tags{tiePoint, scale}, Tags{}}) {
        writeFile(path, handmade(tags).file());
        const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
        ASSERT_TRUE(tiff);
        // The file without tags must give no place here, the same answer as from a frame.
        expectPlace(*own(createGeoTiffCorrelation(tiff.get())), tags.empty() ? std::nullopt : std::optional(place));
    }
    // A null handle is allowed and also yields an object that is not valid.
    EXPECT_FALSE(own(createGeoTiffCorrelation(nullptr))->isValid());
}

TEST_F(GeoTiff, ReadsTagsOfEightByteIntegersOnEveryHandle) {
    // UTM zone 33N, with pixels that are points, its keys and tie point stored as LONG8, which only a BigTIFF holds.
    const std::vector<std::uint64_t> pointKeys{1, 1, 0, 3, 1024, 0, 1, 1, 1025, 0, 1, 2, 3072, 0, 1, 32633};
    // The same corner as for other point rasters: half a pixel, 5 and 15, away from the tie point,
    // then 100 rows of 30 down.
    const Place place{{499'995, 3'997'015}, {10, 30}};
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        Handmade stored =
            handmade({{TIFFTAG_GEOTIEPOINTS, {TIFF_LONG8, std::vector<std::uint64_t>{0, 0, 0, 500'000, 4'000'000, 0}}},
                      scale,
                      {TIFFTAG_GEOKEYDIRECTORY, {TIFF_LONG8, pointKeys}}});
        stored.tags.insert_or_assign(TIFFTAG_STRIPOFFSETS, 16);
        // The second argument asks for a BigTIFF, the only form in which LONG8 tags can be stored.
        writeFile(path, stored.file(bigEndian, true));
        expectPlace(*as<GeoTiffCorrelation>(open()->getPropertyById(PropertyId::Correlation)), place);
        // XTIFFOpen has libgeotiff register its tags with libtiff, while TIFFOpen alone does not.
        // That registration lasts for the process, so in the first round the plain handle has to
        // be opened first.
        for (const auto openHandle : {&TIFFOpen, LIBGEOTIFF(XTIFFOpen)}) {
            const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(openHandle(path.c_str(), "r"), TIFFClose);
            ASSERT_TRUE(tiff);
            expectPlace(*own(createGeoTiffCorrelation(tiff.get())), place);
        }
    }
}

TEST_F(GeoTiff, ComesBeforeTheSideFiles) {
    // The six lines put the centre of the upper-left pixel at (100.5, 200.5), with pixels of 1 x
    // 1. The outer corner is thus (100, 201), and 100 rows further down lies (100, 101).
    writeFile(folder.path("image.tiw"), "1\n0\n0\n-1\n100.5\n200.5");
    const auto properties = own(open(handmade({tiePoint, scale}))->getProperties());
    // With two correlations in the list, a search by id must find the one from the tags.
    EXPECT_TRUE(dynamic_cast<GeoTiffCorrelation*>(properties->findById(PropertyId::Correlation)));
    // The side file's correlation is still offered, as the last item. The cast to a reference
    // throws if that item has another type.
    expectPlace(dynamic_cast<FormatCodecExternalCorrelation&>(*properties->items().back()), Place{{100, 101}});
}

}  // namespace
}  // namespace Orvo::test
