/*
 * Runs single rows of pixels through the output filters and compares the drained result with exact
 * values. The two entries below are the ends of the colour ramps; their blue is equal, so it must
 * stay 10 at each step.
 */
#include "host/OutputFilters.h"

#include "host/Transparency.h"
#include "support/Images.h"

namespace Orvo::test {
namespace {

constexpr RgbaEntry from{200, 0, 10, 7};
constexpr RgbaEntry to{0, 255, 10, 9};

TEST(OutputFilters, RgbLevelsClimbARampBetweenTwoThresholds) {
    const Raster levels = rowOf(32, {rgba(9, 0, 0, 1), rgba(100, 0, 0, 2), rgba(223, 0, 0, 3)});
    // Level 100 is step 119 of 256.
    EXPECT_EQ(drain(new ApplyBitonalColorsToRgb(rowsOf(levels, RgbModel()), 10, 224, &from, &to, 256, true)),
              rowOf(32, {rgba(200, 0, 10, 1), rgba(108, 118, 10, 2), rgba(0, 255, 10, 3)}));
    // Without the pixels' own alphas, those of the ends are used: the middle level takes 7 from
    // the lower end and is not blended towards 9.
    EXPECT_EQ(drain(new ApplyBitonalColorsToRgb(rowsOf(levels, RgbModel()), 10, 224, &from, &to, 256, false)),
              rowOf(32, {rgba(200, 0, 10, 7), rgba(108, 118, 10, 7), rgba(0, 255, 10, 9)}));
}

TEST(OutputFilters, GrayLevelsBecomeIndicesIntoARampThatKeepsTheirAlphas) {
    RgbGrayModel gray;
    gray.clearAlpha(0);
    auto* indices = new OrvoFilters::ConvertGrayToPaletted(rowsOf(rowOf(8, {5, 100, 230}), gray), 10, 224, &from, &to);
    // Level 230 lies above the upper threshold, so it takes the last index.
    EXPECT_EQ(mappedThrough(*indices, PixelValue::of(ValueType::GrayLevel, 230)).payload[0], 255);
    EXPECT_EQ(drain(fitToModel(Rows(indices), RgbModel()).release()),
              rowOf(32, {rgba(200, 0, 10, 0), rgba(122, 100, 10), rgba(0, 255, 10, 9)}));
}

TEST(OutputFilters, InvertingKeepsAlphaAndKeyingReplacesIt) {
    const Raster pixels = rowOf(32, {rgba(10, 20, 30, 255), rgba(10, 20, 31, 0)});
    const RgbaEntry key{10, 20, 30, 99};
    EXPECT_EQ(drain(new InvertGray(rowsOf(pixels, RgbModel()))),
              rowOf(32, {rgba(245, 235, 225, 255), rgba(245, 235, 224, 0)}));
    // The key's alpha of 99 plays no part in the match. The second pixel differs by one in blue,
    // so it turns opaque although its alpha was 0.
    EXPECT_EQ(drain(new OrvoFilters::RgbaTransparency(rowsOf(pixels, RgbModel()), 1, &key)),
              rowOf(32, {rgba(10, 20, 30, 0), rgba(10, 20, 31, 255)}));
}

}  // namespace
}  // namespace Orvo::test
