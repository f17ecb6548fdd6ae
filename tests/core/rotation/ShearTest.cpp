/*
 * Checks the X and Y shear filters against levels worked out by hand, a plain reference loop and
 * the error cases of the two factories. A small source raster is wrapped as a row provider, a
 * shear is put on top, and `drain` pulls its rows into a raster that is compared whole. The X
 * tests build the filter classes directly, while the Y test goes through its factory and also
 * skips rows before the first one is read.
 */
#include <cmath>

#include "Turning.h"
#include "core/filters/Shear.h"

namespace Orvo::test {
namespace {

Raster grayRows(int width, const Bytes& levels) {
    Raster raster({width, static_cast<int>(levels.size()) / width}, 8);
    raster.bytes = levels;
    return raster;
}

/// Each pixel keeps a part of itself and takes a part of the one above.
Raster shearedAlongY(const Raster& source, double factor, std::uint64_t fill, int channels) {
    // The result grows by the largest move, rounded up: factor 0.37 on 13 columns gives 0.37 * 12
    // = 4.44, so 5 extra rows.
    const int growth = std::ceil(std::abs(factor) * (source.size.x - 1));
    Raster result(source.size + Vector2i(0, growth), source.bits);
    for (int x = 0; x < result.size.x; ++x) {
        // A negative factor counts from the right-hand column, which keeps every move at zero or
        // more.
        const double move = std::abs(factor) * (factor >= 0 ? x : source.size.x - 1 - x);
        const auto at = [&](int y) { return y >= 0 && y < source.size.y ? source.at(x, y) : fill; };
        // Each byte is scaled and truncated on its own. A whole move gives a share of 0, and bytes
        // beyond `channels` give nothing, so those stay as they are in the pixel itself.
        const auto share = [&](std::uint64_t pixel) {
            std::uint64_t packed = 0;
            for (int c = 0; c < channels; ++c)
                packed |= static_cast<std::uint64_t>((pixel >> 8 * c & 255) * (std::ceil(move) - move)) << 8 * c;
            return packed;
        };
        for (int y = 0; y < result.size.y; ++y) {
            const int from = y - growth + static_cast<int>(std::ceil(move));
            // A share is at most the byte it came from, so the subtraction borrows nothing from
            // the next byte.
            result.set(x, y, at(from) - share(at(from)) + share(at(from - 1)));
        }
    }
    return result;
}

TEST(XShear, MovesRowsByWholePixelsAndByFractions) {
    const Raster source = grayRows(3, {10, 20, 40, 100, 200, 50, 1, 2, 3});
    const auto sheared = [&](double factor) {
        return drain(new GrayXShear(rowsOf(source, RgbGrayModel()), factor, gray(9)));
    };
    EXPECT_EQ(sheared(0), source);
    // Row 1 moves by half a pixel: 150 is half of 200 plus half of 100, 125 is half of 50 plus
    // half of 200, and the trailing 25 is the rest of 50.
    EXPECT_EQ(sheared(0.5), grayRows(4, {10, 20, 40, 9, 0, 150, 125, 25, 9, 1, 2, 3}));
    EXPECT_EQ(sheared(-1.25), grayRows(6, {9, 9, 0, 15, 30, 20, 9, 0, 175, 87, 13, 9, 1, 2, 3, 9, 9, 9}));
    // Moves of 0.999 and 1.998 are so close to whole pixels that no levels are mixed.
    EXPECT_EQ(sheared(0.999), grayRows(5, {10, 20, 40, 9, 9, 9, 100, 200, 50, 9, 9, 9, 1, 2, 3}));
}

TEST(XShear, ShearsEachByteOfAnRgbPixelLikeAGrayLevel) {
    const Raster source = Raster::noise({41, 9}, 32);
    const std::uint32_t fill = rgba(1, 2, 3, 4);
    const Raster result = drain(new RgbXShear(rowsOf(source, RgbModel()), -0.3, PixelValue::of(ValueType::Rgba, fill)));
    for (int channel = 0; channel < 4; ++channel) {
        const auto channelOf = [channel](const Raster& pixels) {
            Raster levels(pixels.size, 8);
            for (std::size_t i = 0; i < levels.bytes.size(); ++i) levels.bytes[i] = pixels.bytes[4 * i + channel];
            return levels;
        };
        EXPECT_EQ(channelOf(result),
                  drain(new GrayXShear(rowsOf(channelOf(source), RgbGrayModel()), -0.3, gray(1 + channel))));
    }
}

TEST(YShear, EqualsAPlainLoopWhateverIsSkipped) {
    // At factor 0.37 the second size grows by 15 rows although it has only 3, so its columns hold
    // mostly fill.
    for (const Vector2i size : {Vector2i(13, 20), Vector2i(40, 3)})
        for (const double factor : {0.0, 1.0, 0.37, -0.7})
            for (const int channels : {1, 3, 4})
                for (const int skipped : {0, 2}) {
                    const Raster source = Raster::noise(size, channels == 1 ? 8 : 32);
                    const PixelValue fill =
                        channels == 1 ? gray(200) : PixelValue::of(ValueType::Rgba, rgba(9, 99, 200));
                    auto* rows = channels == 1 ? rowsOf(source, RgbGrayModel()) : rowsOf(source, RgbModel());
                    auto* shear = createYShear(rows, factor, fill, channels == 4);
                    dynamic_cast<ShearInterface&>(*shear).skipRows(skipped);
                    const Raster whole = shearedAlongY(source, factor, fill.as<std::uint64_t>(), channels);
                    EXPECT_EQ(drain(shear), whole.cut({0, skipped}, whole.size - Vector2i(0, skipped)))
                        << size.x << " wide, factor " << factor << ", " << channels << " channels";
                }
}

TEST(Shear, TheFactoriesChooseByModelAndTranslateTheFillOnce) {
    RgbGrayModel withAlpha;
    withAlpha.clearAlpha(3);
    for (const auto make : {makeXShear, createYShear}) {
        const auto shear = [make](const DataModel& model, PixelValue fill, bool preserve, double factor = 1) {
            return make(rowsOf(Raster({2, 2}, model.bitsPerPixel()), model), factor, fill, preserve);
        };
        // At factor 1 the fill shows at the left of row 1 after an X shear, but at the top of
        // column 0 after a Y shear.
        const auto corner = [make](RowProviderInterface* rows) { return drain(rows).at(0, make == makeXShear); };
        // Entry 1 has red 0, so translating the fill a second time would give entry 0, (2, 50,
        // 60).
        EXPECT_EQ(corner(shear(threeColors(), PixelValue::of(ValueType::PaletteIndex, 1), false)), rgba(0, 100, 110));
        EXPECT_EQ(corner(shear(BitonalModel(), PixelValue::of(ValueType::BitonalIndex, 1), true)), 255);
        EXPECT_EQ(corner(shear(withAlpha, gray(8), false)), 8);
        EXPECT_EQ(corner(shear(withAlpha, gray(8), true)), rgba(8, 8, 8));

        EXPECT_EQ(shear(DataModel(DataType::Bits16, 16), gray(0), false), nullptr);
        EXPECT_TRUE(throws<ImageFilterException>(ImageFilterException::NoValidInputs,
                                                 [&] { shear(DataModel(DataType::Bits8, 8), gray(0), false); }));
        EXPECT_TRUE(throws<ImageFilterException>(
            ImageFilterException::WrongFillType, [&] { shear(RgbModel(), gray(0), false); },
            make == makeXShear ? "RgbXShear" : "RgbYShear"));
        // On two rows or columns 3e9 moves further than an int can hold, and a NaN fails every
        // comparison with a limit.
        for (const double factor : {3e9, std::nan("")})
            EXPECT_TRUE(
                throws<SystemException>(SystemException::TooLarge, [&] { shear(withAlpha, gray(0), false, factor); }));
    }
}

}  // namespace
}  // namespace Orvo::test
