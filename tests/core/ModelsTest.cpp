/*
 * Checks pixel formats, and the conversions between them, against values worked out by hand. The
 * first tests call the models directly. The later ones pack pixels into rows, wrap them in a
 * converter and drain it, so that a wrong pixel or a wrong result model shows up. Draining uses
 * the rows up, so whatever else a test asks of a converter comes first.
 */
#include <limits>

#include "core/image/KeyColorMapper.h"
#include "core/model/Converters.h"
#include "support/Images.h"

namespace Orvo::test {
namespace {

using enum ColorKind;
using enum DataType;

const std::vector<std::uint32_t> redAndClearBlue{rgba(255, 0, 0), rgba(0, 0, 255, 0)};

TEST(DataModel, RowsArePaddedToEightBytesOrRefused) {
    // Sizes go up to a multiple of 8 bytes: five 16-bit pixels take 10 bytes and get 16. An
    // unknown type gives 0, not an error. The last case has 2^31 - 1 bits, so adding the padding
    // in a plain int would overflow.
    for (const auto& [width, type, bytes] : {std::tuple{1, Bits1, 8},
                                             {65, Bits1, 16},
                                             {9, Bits8, 16},
                                             {5, Bits16, 16},
                                             {0, Bits32, 0},
                                             {3, Bits64, 24},
                                             {9, DataType{7}, 0},
                                             {std::numeric_limits<int>::max(), Bits1, 1 << 28}})
        EXPECT_EQ(computeRowBytes(width, type), bytes);
    // 2^29 pixels of 4 bytes make 2^31 bytes, one more than an int can hold.
    EXPECT_TRUE(throws<SystemException>(
        SystemException::TooLarge, [] { computeRowBytes(1 << 29, Bits32); }, "Row too long"));
    EXPECT_TRUE(throws<SystemException>(
        SystemException::TooLarge, [] { computeRowBytes(-1, Bits8); }, "Negative row width"));
}

TEST(DataModel, EachDepthHasItsTileSizes) {
    const std::vector<std::vector<int>> expected{
        {512, 512, 1024}, {256, 128, 256, 512}, {128, 128, 256, 512}, {128, 64, 128, 256}, {64, 64, 128, 256}};
    for (const DataType type : allDataTypes) {
        const DataModel model(None, type);
        std::vector<int> edges(1);
        // Both edges land in the same element, so each expected list starts with the default edge,
        // followed by the valid ones in rising order.
        tileClassEdge(model.defaultTileClass(), edges[0], edges[0]);
        for (int code = -1; code < 8; ++code)
            if (model.isTileClassValid(TileClass{code})) edges.push_back(64 << code);
        EXPECT_EQ(edges, expected[int(type)]);
    }
}

TEST(PaletteModel, ClampsItsCountAndGuardsItsEntries) {
    const std::vector<std::uint32_t> entries(300, rgba(1, 2, 3));
    EXPECT_EQ(RgbPaletteModel(300, entries.data()).entryCount(), 256);
    EXPECT_EQ(RgbPaletteModel(4, 20, entries.data()).entryCount(), 16);

    RgbPaletteModel single(1, entries.data());
    EXPECT_EQ(single.bitsUsed(), 2);
    EXPECT_EQ(single.entry(1), (RgbaEntry{128, 128, 128, 255}));
    EXPECT_EQ(single.entry(200), (RgbaEntry{0, 0, 0, 255}));
    EXPECT_FALSE(hasTransparency(single));
    single.setEntries(2, 2, entries.data());
    std::uint32_t out[2];
    constexpr auto invalid = RgbPaletteModelException::InvalidEntries;
    // Two bits give four slots. Writing slots 2 and 3 worked although only one colour was given at
    // first, but 3 and 4 run past the end. Reading is stricter: 1 and 2 are refused although both
    // lie below four.
    EXPECT_TRUE(throws<RgbPaletteModelException>(invalid, [&] { single.setEntries(3, 2, entries.data()); }));
    EXPECT_TRUE(throws<RgbPaletteModelException>(invalid, [&] { single.getEntries(1, 2, out); }));
}

TEST(PaletteModel, ComparesColoursButNotAlphasAndClonesBoth) {
    RgbPaletteModel palette(2, redAndClearBlue.data());
    palette.clearAlpha(255);
    const auto clone = own(palette.clone());
    auto& copy = dynamic_cast<RgbPaletteModel&>(*clone);
    EXPECT_EQ(copy.alpha(255), 0);
    copy.setAlpha(1, 9);
    EXPECT_TRUE(copy == palette);
    copy.setEntries(1, 1, redAndClearBlue.data());
    EXPECT_TRUE(copy != palette);
    // Compared as plain data models the two are equal, though their colours now differ.
    EXPECT_TRUE(*clone == static_cast<const DataModel&>(palette));
}

TEST(Converters, MapRowsAndValuesAlike) {
    const RgbModel rgb;
    const RgbPaletteModel palette(2, redAndClearBlue.data());
    const BitonalModel bitonal;
    RgbGrayModel gray;
    gray.clearAlpha(127);
    // The gray results fit the usual weights 0.299, 0.587 and 0.114 with the fraction dropped:
    // full green gives 149.685, so 149. Gray turns into a set bit from 128 up. Ten bitonal pixels
    // cross a byte boundary.
    const struct {
        const DataModel& from;
        const DataModel& to;
        std::vector<std::uint64_t> pixels;
        std::vector<std::uint64_t> expected;
        bool transparent;
    } cases[] = {
        {rgb, gray, {rgba(0, 255, 0, 0), rgba(100, 100, 200), rgba(59, 59, 59)}, {149, 111, 59}, false},
        // Seven pixels: colours are looked up four at a time, then one by one.
        {palette,
         rgb,
         {0, 1, 7, 1, 0, 0, 1},
         {rgba(255, 0, 0), rgba(0, 0, 255, 0), rgba(0, 0, 0), rgba(0, 0, 255, 0), rgba(255, 0, 0), rgba(255, 0, 0),
          rgba(0, 0, 255, 0)},
         true},
        {palette, gray, {0, 1, 7}, {76, 29, 0}, true},
        {gray, rgb, {9, 127}, {rgba(9, 9, 9), rgba(127, 127, 127, 0)}, true},
        {gray, palette, {9, 127}, {9, 127}, true},
        {gray, bitonal, {128, 0, 127, 255}, {1, 0, 0, 1}, false},
        {bitonal, rgb, {1, 0}, {rgba(255, 255, 255), 0}, true},
        {bitonal, palette, {1, 0}, {1, 0}, false},
        {bitonal, gray, {1, 0, 1, 0, 0, 1, 0, 1, 1, 1}, {255, 0, 255, 0, 0, 255, 0, 255, 255, 255}, false},
    };
    for (const auto& [from, to, pixels, expected, transparent] : cases) {
        SCOPED_TRACE(testing::Message() << int(from.colorKind()) << " to " << int(to.colorKind()));
        Rows rows = fitToModel(Rows(rowsOf(rowOf(from.bitsPerPixel(), pixels), from)), to);
        EXPECT_EQ(rows->dataModel().colorKind(), to.colorKind());
        // The target passed in does not lend its own transparency: bitonal to palette comes out
        // opaque, although that palette holds a clear blue.
        EXPECT_EQ(hasTransparency(rows->dataModel()), transparent);
        const PixelValue value = mappedThrough(*rows, PixelValue::of(from.valueType(), pixels[0]));
        EXPECT_EQ(value.valueType, to.valueType());
        EXPECT_EQ(value.as<std::uint64_t>(), expected[0]);
        EXPECT_EQ(drain(rows.release()), rowOf(to.bitsPerPixel(), expected));
    }
    EXPECT_FALSE(canFit(rgb, palette) || canFit(rgb, bitonal) || canFit(palette, bitonal) ||
                 canFit(DataModel(Bits8, 8), gray));
}

TEST(Converters, ThoseOfTheTargetTreatAlphaInTheirOwnWay) {
    RgbGrayModel gray;
    gray.clearAlpha(200);
    const BitonalModel bitonal;
    const auto converted = [](const RgbModel& to, const RgbModel& from, const std::vector<std::uint64_t>& pixels) {
        return to.convertFrom(from, rowsOf(rowOf(from.bitsPerPixel(), pixels), from));
    };
    // Level 200 is clear in the source and still comes out opaque, as does bitonal 0 below.
    // Through fitToModel, in the test above, such pixels get alpha 0.
    EXPECT_EQ(drain(converted(RgbModel(), gray, {200})), rowOf(32, {rgba(200, 200, 200)}));
    EXPECT_EQ(drain(converted(RgbModel(), bitonal, {0})), rowOf(32, {rgba(0, 0, 0)}));
    EXPECT_FALSE(hasTransparency(own(converted(RgbPaletteModel(2), gray, {200}))->dataModel()));
    EXPECT_EQ(drain(converted(gray, bitonal, {0, 1})), rowOf(8, {0, 255}));
    EXPECT_EQ(drain(converted(bitonal, gray, {200, 1})), rowOf(1, {1, 0}));
}

TEST(KeyColorMapper, FoldsAllTransparentPixelsIntoOneKey) {
    RgbGrayModel gray;
    gray.clearAlpha(3);
    gray.clearAlpha(7);
    // Levels 3 and 7 are both clear. The lower one becomes the key and 7 is rewritten to it, so 7,
    // 5, 3 turns into 3, 5, 3.
    auto* levels = new KeyColorMapper(rowsOf(rowOf(8, {7, 5, 3}), gray));
    EXPECT_EQ(levels->keyValue().payload[0], 3);
    EXPECT_EQ(drain(levels), rowOf(8, {3, 5, 3}));

    const Raster colors = rowOf(32, {rgba(10, 20, 30, 0), rgba(10, 20, 30, 128), rgba(0, 1, 0)});
    // With 32 bits in use, alpha 0 folds the pixel to zero, while alpha 128 stays. With 24 the top
    // byte is not read as alpha and nothing changes.
    EXPECT_EQ(drain(new KeyColorMapper(rowsOf(colors, RgbModel(32)))),
              rowOf(32, {0, rgba(10, 20, 30, 128), rgba(0, 1, 0)}));
    EXPECT_EQ(drain(new KeyColorMapper(rowsOf(colors, RgbModel(24)))), colors);
}

}  // namespace
}  // namespace Orvo::test
