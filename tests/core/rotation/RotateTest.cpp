/*
 * Checks three ways to turn an image: two filters that rotate by shears, one of which also applies
 * an orientation, and a nearest-neighbor filter driven by a matrix. Expected results come from
 * geometry, from reordering the source pixels, from comparing two filters or from a slow search
 * pixel by pixel. Filters are chained onto row sources and drained into a raster. A test that asks
 * a filter for mapped positions or fills does so before draining it.
 */
#include <cmath>

#include "Turning.h"
#include "core/filters/NearestNeighborRotate.h"
#include "core/filters/Rotate.h"

namespace Orvo::test {
namespace {

using RotateTest = SessionTest;

Matrix3x3 turnBy(double angle) {
    Matrix3x3 turn;
    // The centre merely shifts the result, and the output starts at the smallest mapped
    // coordinate, so this choice must not show.
    turn.setRotationAbout(angle, {3, 4});
    return turn;
}

Matrix3x3 linearMap(double xx, double xy, double yx, double yy) {
    Matrix3x3 map;
    map.m[0] = {xx, xy, 0};
    map.m[1] = {yx, yy, 0};
    return map;
}

Raster sampled(const Raster& source, const Matrix3x3& map, std::uint64_t fill = 0) {
    // Turns a pixel width into its data type: 1, 8, 16, 32 and 64 bits give bit widths of 0, 1, 2,
    // 4 and 8, which are 0, 1, 2, 3 and 4.
    const DataModel model(ColorKind::None, static_cast<DataType>(std::bit_width(source.bits / 8U)));
    return drain(new NearestNeighborRotate(rowsOf(source, model), map, PixelValue::of(model.valueType(), fill)));
}

TEST_F(RotateTest, WithoutAnAngleOnlyTheOrientationIsLeft) {
    const Raster source = Raster::noise({150, 70}, 32);
    const PixelValue fill(ValueType::Rgba);
    EXPECT_EQ(drain(new Rotate(rowsOf(source, RgbModel()), 0, fill, true)), source);
    for (const Orientation orientation : allOrientations)
        EXPECT_EQ(drain(new OrientedRotate(rowsOf(source, RgbModel()), orientation, 0, fill, true)),
                  inOrientation(source, orientation));
}

TEST_F(RotateTest, AMarkLandsWhereTheGeometryAndMapOffsetSay) {
    const Vector2i size(100, 50);
    const Vector2i mark(80, 12);
    for (const double angle : {0.3, -0.05, pi / 4, -pi / 4}) {
        const auto check = [&](auto* rotation) {
            Vector2i mapped = mark;
            // This has to come before drain, which takes over the filter.
            rotation->mapOffset(mapped);
            const Raster result = drain(rotation);
            const double cosine = std::cos(angle);
            const double sine = std::abs(std::sin(angle));
            // The box around a turned rectangle: at pi / 4 both sides are (100 + 50) * 0.707,
            // about 106. The cosine needs no absolute value, as no angle here goes beyond a
            // quarter turn.
            EXPECT_NEAR(result.size.x, size.x * cosine + size.y * sine, 3);
            EXPECT_NEAR(result.size.y, size.x * sine + size.y * cosine, 3);

            // Pixel centres are whole numbers, so the middle of 100 columns is 49.5 and the mark
            // lies at (30.5, -12.5) from the centre.
            Vector2d fromCentre(mark.x - (size.x - 1) / 2.0, mark.y - (size.y - 1) / 2.0);
            fromCentre.rotate(angle);
            const Vector2d centre((result.size.x - 1) / 2.0, (result.size.y - 1) / 2.0);
            EXPECT_LT(missOfMark(result, centre + fromCentre), 1.5) << angle;
            EXPECT_LT(missOfMark(result, {mapped.x, mapped.y}), 1) << angle;
        };
        const auto rows = [&] { return rowsOf(marked(size, 1, mark), BitonalModel()); };
        const PixelValue fill(ValueType::BitonalIndex);
        check(new Rotate(rows(), angle, fill, false));
        check(new OrientedRotate(rows(), Orientation::TopDown, angle, fill, false));
        check(new NearestNeighborRotate(rows(), turnBy(angle), fill));
    }
}

TEST_F(RotateTest, TheTwoShearRotationsAgree) {
    // They differ in the fringe below the image, which a black frame hides, and in how a weight is rounded.
    Raster source = Raster::noise({170, 140}, 32);
    // Blackens a frame three pixels wide, alpha included. Of 170 columns, 3 to 166 keep their
    // noise.
    for (int y = 0; y < source.size.y; ++y)
        for (int x = 0; x < source.size.x; ++x)
            if (!Extent({3, 3}, source.size - 6).contains({x, y})) source.set(x, y, 0);
    const PixelValue fill(ValueType::Rgba);
    for (const Orientation orientation : allOrientations) {
        // Gives each orientation its own angle, from -0.75 up to 0.65 for the value 7, so that
        // both signs occur and none passes pi / 4.
        const double angle = 0.2 * static_cast<int>(orientation) - 0.75;
        const Raster chained =
            drain(new Rotate(rowsOf(inOrientation(source, orientation), RgbModel()), angle, fill, true));
        const Raster tiled = drain(new OrientedRotate(rowsOf(source, RgbModel()), orientation, angle, fill, true));
        ASSERT_EQ(chained.size, tiled.size);
        // The bytes are compared as int so that a difference can be negative.
        EXPECT_TRUE(std::ranges::equal(chained.bytes, tiled.bytes, [](int a, int b) { return std::abs(a - b) <= 1; }))
            << angle;
    }
}

TEST_F(RotateTest, TheFillIsTranslatedOnceAndFillsTheCorners) {
    const auto rows = [] { return rowsOf(Raster({60, 60}, 8), threeColors()); };
    const PixelValue index = PixelValue::of(ValueType::PaletteIndex, 1);
    for (ImageFilter* rotation : std::initializer_list<ImageFilter*>{
             new Rotate(rows(), 0.5, index, false), new OrientedRotate(rows(), Orientation::TopDown, 0.5, index, false),
             new OrientedRotate(rows(), Orientation::RightLeft, 0.5, index, false)}) {
        // The index must become its palette color exactly once. A second translation would take
        // the color for an index.
        EXPECT_EQ(mappedThrough(*rotation, index).as<std::uint32_t>(), rgba(0, 100, 110));
        const Raster result = drain(rotation);
        for (const int x : {3, result.size.x - 4})
            for (const int y : {0, result.size.y - 1}) EXPECT_EQ(result.at(x, y), rgba(0, 100, 110)) << x << ", " << y;
        // The turned square has sides of about 60 * (0.878 + 0.479) = 81, so (40, 40) is its
        // middle and shows the color of index 0.
        EXPECT_EQ(result.at(40, 40), rgba(2, 50, 60));
    }
}

TEST_F(RotateTest, TheAlphasOfABitonalImageAreKeptOnRequest) {
    BitonalModel model;
    model.clearAlpha(0);
    const PixelValue fill(ValueType::BitonalIndex);
    for (const bool preserve : {false, true}) {
        const auto rows = [&] { return rowsOf(Raster({9, 9}, 1), model); };
        for (const Raster& result : {drain(new Rotate(rows(), 0.5, fill, preserve)),
                                     drain(new OrientedRotate(rows(), Orientation::BottomUp, 0.5, fill, preserve))}) {
            EXPECT_EQ(result.bits, preserve ? 32 : 8);
            // The pixel in the middle has index 0. With alpha kept, all 32 bits are zero, so it is
            // transparent and not just black.
            EXPECT_EQ(result.at(6, 6), 0);
        }
    }
}

TEST_F(RotateTest, RefusesWhatItCannotTurn) {
    using enum ImageFilterException::Code;
    const auto rows = [](const DataModel& model) { return rowsOf(Raster({4, 4}, model.bitsPerPixel()), model); };
    const DataModel data(DataType::Bits16, 16);
    EXPECT_TRUE(throws<ImageFilterException>(NoValidInputs, [&] { Rotate(rows(data), 0.3, gray(0), false); }));
    EXPECT_TRUE(throws<ImageFilterException>(
        NoValidInputs, [&] { OrientedRotate(rows(RgbGrayModel()), Orientation{8}, 0.3, gray(0), false); }));
    // The mismatch is found by a shear inside the filter, and the message names that stage.
    EXPECT_TRUE(throws<ImageFilterException>(
        WrongFillType, [&] { OrientedRotate(rows(RgbModel()), Orientation::TopDown, 0.3, gray(0), false); },
        "RgbXShear"));
    // The refusal concerns the angle, not the image, which has just 4 x 4 pixels.
    EXPECT_TRUE(
        throws<SystemException>(SystemException::TooLarge, [&] { Rotate(rows(RgbGrayModel()), pi, gray(0), false); }));
    // The factor 1e9 makes a side of 4e9 pixels, more than an int can hold. NaN compares false
    // with any limit, so the check has to be written in a way that refuses it too.
    for (const double zoom : {1e9, std::nan("")})
        EXPECT_TRUE(throws<SystemException>(SystemException::TooLarge, [&] {
            sampled(Raster({4, 4}, 8), linearMap(zoom, 0, 0, 1));
        }));
}

TEST_F(RotateTest, NearestNeighborIsExactForQuarterTurnsAndLongSides) {
    for (const DataType type : allDataTypes) {
        const Raster source = Raster::noise({140, 75}, bitsOfDataType(type));
        EXPECT_EQ(sampled(source, {}), source);
        // The sine and cosine of these angles are off by about 1e-16, and that must not push a
        // pixel centre into the neighboring pixel.
        EXPECT_EQ(sampled(source, turnBy(pi / 2)), inOrientation(source, Orientation::LeftRightUpward));
        EXPECT_EQ(sampled(source, turnBy(pi)), inOrientation(source, Orientation::BottomUpMirrored));
        EXPECT_EQ(sampled(source, turnBy(-pi / 2)), inOrientation(source, Orientation::RightLeft));
    }
    // More than 65,536 columns, so a position kept in 16 bits would wrap around.
    const Raster line = Raster::noise({70'000, 2}, 1);
    EXPECT_EQ(sampled(line, turnBy(pi)), inOrientation(line, Orientation::BottomUpMirrored));
    // This map has no inverse and shrinks the image to nearly nothing. The result is still one
    // pixel, and it holds the fill.
    EXPECT_EQ(sampled(line, linearMap(1e-12, 0, 0, 0), 1), plain({1, 1}, 1, 1));
}

TEST_F(RotateTest, NearestNeighborShowsThePixelUnderEachCentre) {
    for (const int bits : {1, 64})
        for (const Matrix3x3& map : {turnBy(0.4), turnBy(2), turnBy(-2.9), linearMap(0.2311, 0.1173, -0.0719, 0.3137),
                                     linearMap(-1.7313, 0.5171, 0, 0.4139), linearMap(0, 1.1117, 0.6131, 0.3019)}) {
            const Raster source = Raster::noise({150, 131}, bits);
            const Raster result = sampled(source, map, 1);
            // The smallest mapped coordinate over the four corners. For -1.7313 and a width of 150
            // it is -259.695, and the result starts there.
            const auto least = [&](int axis) {
                const auto& m = map.m[axis];
                return std::min(m[0] * source.size.x, 0.0) + std::min(m[1] * source.size.y, 0.0) + m[2];
            };
            const Matrix3x3 toSource = map.inverse();
            Raster expected(result.size, bits);
            for (int y = 0; y < result.size.y; ++y)
                for (int x = 0; x < result.size.x; ++x) {
                    // The centre of a result pixel is taken back to the source, and the pixel it
                    // falls into is the expected one.
                    Vector2d centre(least(0) + x + 0.5, least(1) + y + 0.5);
                    centre.transformAsPoint(toSource);
                    // Rounding down matters left of and above the source: -0.3 becomes -1, which
                    // is outside, while truncation would give pixel 0.
                    const Vector2i pixel(floorToInt(centre.x), floorToInt(centre.y));
                    expected.set(x, y, Extent({}, source.size).contains(pixel) ? source.at(pixel.x, pixel.y) : 1);
                }
            EXPECT_EQ(result, expected);
        }
}

}  // namespace
}  // namespace Orvo::test
