/*
 * Compares image scaling with simple reference results. A slow resampler written here gives the
 * expected values for smooth filtering, and lists of columns do so for nearest-neighbour picking.
 * Vertical passes use the same reference, with input and output transposed. The last test compares
 * the code with itself: a window, drawn with some rows skipped, must equal the same part cut from
 * the whole drawing.
 */
#include <algorithm>
#include <cmath>
#include <random>

#include "core/filters/AxisResamplers.h"
#include "core/filters/Resize.h"
#include "core/filters/Scale.h"
#include "support/Images.h"

namespace Orvo::test {
namespace {

using enum ResamplerKind;

Raster transposed(const Raster& raster) {
    return inOrientation(raster, Orientation::LeftRight);
}

/// The textbook form: float weights, summed in doubles.
Raster resampledPlainly(const Raster& source, int width, ResamplerKind kind, bool opaque) {
    const auto kernel = createResampler(kind);
    const int n = source.size.x;
    const int channels = source.bits / 8;
    const double scale = double(width) / n;
    const double shrink = std::min(scale, 1.0);
    // Shrinking stretches the kernel and lowers its weights to match. Triangle from 40 to 20 has
    // shrink 0.5 and reach 2: for x = 3 the centre is 6, and pixels 5, 6 and 7 weigh 0.25, 0.5 and
    // 0.25.
    const double reach = std::min<double>(kernel->support(), n) / shrink;
    Raster result({width, source.size.y}, source.bits);
    for (int x = 0; x < width; ++x) {
        // Starting at 0.5 makes the later cut to int round to the nearest value.
        std::vector<double> sums(source.size.y * channels, 0.5);
        const double centre = x / scale;
        for (int j = int(centre - reach + 1); j <= int(centre + reach); ++j) {
            const double weight = shrink * kernel->weight(shrink * (centre - j));
            // The borders are mirrored in two ways: pixel 0 is not repeated, the last pixel is.
            // With n = 5, -1 reads 1, 5 reads 4 and 6 reads 3. The clamp is for kernels wider than
            // the image: with n = 2, -3 would read 3.
            const int index = std::clamp(j < 0 ? -j : j >= n ? 2 * n - j - 1 : j, 0, n - 1);
            for (int i = 0; i < std::ssize(sums) && std::abs(weight) > 1e-6; ++i)
                sums[i] += double(float(weight)) * source.row(i / channels)[index * channels + i % channels];
        }
        // For pixels with 24 bits in use the fourth byte is set to 255. Otherwise alpha is
        // filtered like a colour, and the colours are not weighted by it.
        for (int i = 0; i < std::ssize(sums); ++i)
            result.row(i / channels)[x * channels + i % channels] =
                opaque && i % 4 == 3 ? 255 : std::clamp(int(sums[i]), 0, 255);
    }
    return result;
}

TEST(Kernels, HaveTheirShapes) {
    const struct {
        ResamplerKind kind;
        double support;
        double atQuarter;
        double atFiveQuarters;
    } cases[] = {{Triangle, 1, 0.75, 0},
                 {Cubic, 1, 0.84375, 0},
                 {Bell, 1.5, 0.6875, 0.03125},
                 {BSpline, 2, 0.611979, 0.070313},
                 {Lanczos3, 3, 0.890067, -0.132871},
                 {Mitchell, 2, 0.782118, -0.023438}};
    for (const auto& [kind, support, atQuarter, atFiveQuarters] : cases) {
        const auto kernel = createResampler(kind);
        EXPECT_EQ(kernel->support(), support);
        EXPECT_NEAR(kernel->weight(0.25), atQuarter, 1e-6);
        // The negative argument also checks that the kernels are symmetric.
        EXPECT_NEAR(kernel->weight(-1.25), atFiveQuarters, 1e-6);
        EXPECT_EQ(kernel->weight(support), 0);
    }
    for (const ResamplerKind none : {NearestNeighbor, ResamplerKind{7}})
        EXPECT_TRUE(throws<ImageFilterException>(
            ImageFilterException::UnknownKernel, [&] { createResampler(none); }, "Unknown resampling kernel"));
}

TEST(Resamplers, EqualTheTextbookFormAlongBothAxes) {
    const RgbGrayModel gray;
    const RgbModel rgb(24);
    const RgbModel withAlpha(32);
    // The last three have more taps than the vector units take, or just as many.
    const std::pair<int, int> counts[] = {{2, 10},   {3, 2},   {5, 1},   {40, 20},  {37, 100},
                                          {100, 37}, {90, 11}, {254, 4}, {1500, 9}, {700, 2}};
    for (const ResamplerKind kind : {Triangle, Cubic, Bell, BSpline, Lanczos3, Mitchell})
        for (const auto& [from, to] : counts)
            for (const DataModel* model : std::initializer_list<const DataModel*>{&gray, &rgb, &withAlpha}) {
                SCOPED_TRACE(testing::Message() << "kind " << int(kind) << ", " << from << " to " << to << ", "
                                                << model->bitsUsed() << " bits");
                const Raster source = Raster::noise({from, 19}, model->bitsPerPixel(), from);
                const Raster expected = resampledPlainly(source, to, kind, model == &rgb);
                RowProviderInterface* across = rowsOf(source, *model);
                // The vertical resamplers get the turned picture, so one expected raster serves
                // both axes once it is turned too.
                RowProviderInterface* down = rowsOf(transposed(source), *model);
                EXPECT_EQ(model == &gray ? drain(new GrayXResampler(across, to, kind))
                                         : drain(new RgbXResampler(across, to, kind)),
                          expected);
                EXPECT_EQ(model == &gray ? drain(new GrayYResampler(down, to, kind))
                                         : drain(new RgbYResampler(down, to, kind)),
                          transposed(expected));
            }
}

TEST(Scale, PicksTheSameColumnsAtEveryDepthThatHasRuns) {
    // Enlarging goes by runs: source column k starts at k * to / from, rounded down, so 3 to 10
    // starts runs at 0, 3 and 6, and the last is four long. Shrinking picks column x * from / to
    // instead: 100 to 7 takes 0, 14, 28 and so on.
    const struct {
        int from;
        std::vector<int> picks;
    } cases[] = {{10, {0, 2, 4, 6, 8}},
                 {3, {0, 0, 0, 1, 1, 1, 2, 2, 2, 2}},
                 {100, {0, 14, 28, 42, 57, 71, 85}},
                 {11, {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10}}};
    for (const DataType type : allDataTypes)
        for (const auto& [from, picks] : cases) {
            const DataModel model(ColorKind::None, type);
            const Raster source = Raster::noise({from, 1}, model.bitsPerPixel());
            Raster expected({int(picks.size()), 2}, source.bits);
            for (int i = 0; i < 2 * expected.size.x; ++i) expected.set(i / 2, i % 2, source.at(picks[i / 2], 0));
            EXPECT_EQ(drain(makeScale(rowsOf(source, model), expected.size)), expected) << from;
        }
}

TEST(Scale, EnlargesBitsInRunsEvenBelowTwice) {
    // At a factor of 1.5 bits still go by runs, starting at 0 and 1, so the second pixel is
    // doubled. Bytes are picked by x * 2 / 3, which doubles the first.
    EXPECT_EQ(drain(makeScale(rowsOf(rowOf(1, {1, 0}), BitonalModel()), {3, 1})), rowOf(1, {1, 0, 0}));
    EXPECT_EQ(drain(makeScale(rowsOf(rowOf(8, {1, 0}), RgbGrayModel()), {3, 1})), rowOf(8, {1, 1, 0}));
}

TEST(Scale, KeepsThinLinesOfABitonalImageThatLosesMostRows) {
    // Source row i has its one set pixel at x = i, and the width is kept. The bits in output row 1
    // therefore name the source rows merged into it: one at a ratio of 5.5, six at 10, 21 at 100.
    const auto survivors = [](int height, int newHeight) {
        Raster diagonal({height, height}, 1);
        for (int i = 0; i < height; ++i) diagonal.set(i, i, 1);
        const Raster scaled = drain(makeScale(rowsOf(diagonal, BitonalModel()), {height, newHeight}));
        std::vector<int> rows;
        for (int x = 0; x < height; ++x)
            if (scaled.at(x, 1)) rows.push_back(x);
        return rows;
    };
    EXPECT_EQ(survivors(11, 2), std::vector{5});
    EXPECT_EQ(survivors(30, 3), (std::vector{1, 3, 5, 7, 9, 10}));
    EXPECT_EQ(survivors(300, 3).size(), 21U);
}

TEST(Scale, ToNoSizeStaysUninitialised) {
    // The scaler only borrows its input, which `input` owns and outlives. An empty size does not
    // make the constructor throw; asking for the size does.
    const auto input = own(rowsOf(Raster({2, 2}, 8), RgbGrayModel()));
    const Scale scale(input.get(), {0, 5});
    EXPECT_TRUE(throws<ImageFilterException>(ImageFilterException::NotInitialized, [&] { scale.size(); }));
}

TEST(Resize, LeavesTheLastFactorToNearestNeighbour) {
    const Raster source = Raster::noise({40, 100}, 8);
    // Filtering goes from 40 to 100 across, then from 100 to 20 down, and leaves a factor of 4
    // across and one half down to plain picking. The order counts, because values are rounded to
    // bytes between the passes.
    const Raster stepped =
        transposed(resampledPlainly(transposed(resampledPlainly(source, 100, Mitchell, false)), 20, Mitchell, false));
    const RgbGrayModel gray;
    EXPECT_EQ(drain(makeResampler(rowsOf(source, gray), {400, 10}, Mitchell, true, false)),
              drain(makeScale(rowsOf(stepped, gray), {400, 10})));
}

TEST(Resize, ChoosesTheModelInWhichPixelsCanBeMixed) {
    RgbGrayModel translucent;
    translucent.setAlpha(9, 254);
    const auto kindAfter = [](const DataModel& model, bool preserveTransparency, Vector2i size = {3, 3}) {
        return own(makeResampler(rowsOf(Raster({4, 4}, model.bitsPerPixel()), model), size, Mitchell, false,
                                 preserveTransparency))
            ->dataModel()
            .colorKind();
    };
    EXPECT_EQ(kindAfter(BitonalModel(), true), ColorKind::Gray);
    EXPECT_EQ(kindAfter(BitonalModel(), true, {1, 3}), ColorKind::Bitonal);
    EXPECT_EQ(kindAfter(RgbGrayModel(), true), ColorKind::Gray);
    // One level with alpha 254 is enough to turn gray into RGB, but only if transparency is to be
    // kept. Palette indexes cannot be averaged, so they become RGB even without that.
    EXPECT_EQ(kindAfter(translucent, false), ColorKind::Gray);
    EXPECT_EQ(kindAfter(translucent, true), ColorKind::Rgb);
    EXPECT_EQ(kindAfter(RgbPaletteModel(4), false), ColorKind::Rgb);
    EXPECT_EQ(kindAfter(RgbModel(ColorKind::None, DataType::Bits32), false), ColorKind::Gray);
    EXPECT_TRUE(throws<ImageFilterException>(ImageFilterException::NoValidInputs,
                                             [&] { kindAfter(DataModel(DataType::Bits8, 8), false); }));
    // For 16-bit data the answer is null and not an exception, so kindAfter, which dereferences
    // the result, cannot be used.
    EXPECT_EQ(
        makeResampler(rowsOf(Raster({4, 4}, 16), DataModel(DataType::Bits16, 16)), {3, 3}, Mitchell, false, false),
        nullptr);
}

TEST(Resize, AWindowAndSkippedRowsShowThePixelsOfTheWholeDrawing) {
    std::mt19937 dice(1);
    const auto upTo = [&](int most) { return 1 + int(dice() % most); };
    const auto anySide = [&] { return upTo(dice() % 2 ? 12 : 400); };
    const BitonalModel bitonal;
    const RgbModel rgb;
    for (int round = 0; round < 300; ++round) {
        const DataModel& model = round % 2 ? static_cast<const DataModel&>(bitonal) : rgb;
        const Raster source = Raster::noise({anySide(), anySide()}, model.bitsPerPixel(), round);
        const Vector2i size(anySide(), anySide());
        // The divisors 2, 3 and 5 share no factor, so the rounds meet every mix of model, kernel
        // and step scaling.
        const ResizeMethod method{round % 3 ? Mitchell : NearestNeighbor, round % 5 != 0};
        const Raster whole =
            drain(makeResampler(rowsOf(source, model), size, method.kind, method.allowStepScaling, false));

        // The window holds at least one pixel and stays inside `size`: with a width of 10 and an
        // origin of 9 the extent can only be 1.
        const Vector2i origin(upTo(size.x) - 1, upTo(size.y) - 1);
        const Vector2i extent(upTo(size.x - origin.x), upTo(size.y - origin.y));
        Rows rows = resizeWindow(Rows(rowsOf(source, model)), size, Extent(origin, extent), method);
        auto* skipper = dynamic_cast<RowSkipper*>(rows.get());
        // Rows that cannot skip are compared from the top of the window. Otherwise at least one
        // row is left, and the expected cut moves down by the number skipped.
        const Vector2i skipped(0, skipper ? upTo(extent.y) - 1 : 0);
        for (int y = 0; y < skipped.y; ++y) skipper->skipRow();
        ASSERT_EQ(drain(rows.release()), whole.cut(origin + skipped, extent - skipped)) << round;
    }
}

}  // namespace
}  // namespace Orvo::test
