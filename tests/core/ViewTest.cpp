/*
 * Checks how a picture is scaled, shifted and cut to a visible box. Most tests go through one
 * helper, which builds an image, sets its frame in the box, and drains the resulting row pipeline
 * or reports that none was built. Test pictures contain no zero, so a zero in the result betrays
 * the fill. Two tests look at the parts alone: aligning rows to a box and splitting a pair of axes
 * into an orientation and a small angle.
 */
#include <limits>

#include "core/filters/AlignToBox.h"
#include "core/filters/Resize.h"
#include "core/filters/ViewPlan.h"
#include "support/Images.h"

namespace Orvo::test {
namespace {

constexpr int largest = std::numeric_limits<int>::max();

class Views : public SessionTest {
protected:
    /// Nothing when the view is refused.
    static std::optional<Raster> view(const Raster& picture, const Vector2i& target, const Vector2i& offset,
                                      const Vector2i& box, bool smooth = false) {
        Image image(rowsOf(picture, RgbGrayModel()), TileClass::Default);
        ImageTransform transform(&image, box);
        // Pixel centres lie on whole coordinates, so the frame begins half a pixel before the
        // offset.
        transform.setFrame({offset.x - 0.5, offset.y - 0.5}, {target.x, 0}, {0, target.y});
        RowProviderInterface* rows =
            transform.buildPipeline(smooth ? ResamplerKind::Mitchell : ResamplerKind::NearestNeighbor, smooth, !smooth);
        // The rows are drained here because the image and the transform behind them end with this
        // function.
        return rows ? std::optional(drain(rows)) : std::nullopt;
    }

    /// No pixel is 0, which is the fill.
    static Raster picture(const Vector2i& size) { return Raster::noise(size, 8, 1, 0xFF, 0x80); }
    static bool showsFill(const Raster& raster) { return std::ranges::count(raster.bytes, 0) > 0; }
};

TEST(AlignToBox, FillsWhatTheInputDoesNotCover) {
    // Offset 10 starts just past the ten source columns, and -12 ends the box just before them.
    // The offsets at the ends of int catch sums that overflow.
    for (const DataType type : {DataType::Bits1, DataType::Bits32})
        for (const Vector2i offset :
             {Vector2i(0, 0), {-3, -2}, {4, 1}, {10, 0}, {-12, 0}, {largest, largest}, {-largest - 1, 3}}) {
            const DataModel model(ColorKind::None, type);
            const Raster source = Raster::noise({10, 10}, model.bitsPerPixel());
            Raster expected({12, 9}, source.bits);
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 12; ++x) {
                    // The offset is compared with -x and 10 - x because x + offset.x would
                    // overflow for the largest offset. The sum below is formed only once the pixel
                    // is known to be covered.
                    const bool covered = offset.x >= -x && offset.x < 10 - x && offset.y >= -y && offset.y < 10 - y;
                    expected.set(x, y, covered ? source.at(x + offset.x, y + offset.y) : 1);
                }
            EXPECT_EQ(drain(new AlignToBox(rowsOf(source, model), offset, expected.size,
                                           PixelValue::of(model.valueType(), 1))),
                      expected);
        }
}

TEST(OrientationOf, SplitsAxesIntoAnOrientationAndTheRest) {
    // The angle is what remains after the nearest quarter turn: (100, 10) leaves atan(10 / 100) =
    // 0.0997. The axes differ in length, which must not matter.
    const struct {
        Vector2d xAxis;
        Vector2d yAxis;
        Orientation orientation;
        double angle;
    } cases[] = {{{0, 100}, {50, 0}, Orientation::LeftRight, 0},
                 {{-100, 0}, {0, -50}, Orientation::BottomUpMirrored, 0},
                 {{100, 10}, {-5, 50}, Orientation::TopDown, 0.0997},
                 {{-10, -100}, {50, -5}, Orientation::RightLeft, -0.0997}};
    for (const auto& expected : cases) {
        Orientation orientation{};
        double angle = 0;
        orientationOf(expected.xAxis, expected.yAxis, orientation, angle);
        EXPECT_EQ(orientation, expected.orientation);
        EXPECT_NEAR(angle, expected.angle, 1e-4);
    }
}

TEST_F(Views, AtItsOwnSizeAnImageIsCutOutUnchanged) {
    const Raster source = picture({300, 300});
    // A Mitchell filter softens pixels even at scale 1, so equality here means that no resampling
    // takes place.
    EXPECT_EQ(view(source, source.size, {-100, -250}, {170, 30}, true), source.cut({100, 250}, {170, 30}));
}

TEST_F(Views, AWholeDrawingIsTheResizedImage) {
    const Raster source = picture({50, 40});
    for (const Vector2i target : {Vector2i(30, 25), {400, 90}})
        EXPECT_EQ(view(source, target, {}, target, true),
                  drain(makeResampler(rowsOf(source, RgbGrayModel()), target, ResamplerKind::Mitchell, true, false)));
}

TEST_F(Views, TinyBoxesAndBoxesBesideTheImageAreRefused) {
    const Raster source = picture({20, 20});
    EXPECT_FALSE(view(source, {40, 40}, {}, {2, 30}));
    // The image begins at column 10, the first one past the box; in the next line its 40 rows end
    // just above row 0.
    EXPECT_FALSE(view(source, {40, 40}, {10, 0}, {10, 10}));
    EXPECT_FALSE(view(source, {40, 40}, {0, -40}, {10, 10}));
}

TEST_F(Views, ABoxMayStartInsideTheLastPixel) {
    const Raster source = picture({257, 257});
    // Shifted by -256, the image shows just its last column, so only the first column of the view
    // is compared.
    EXPECT_EQ(view(source, source.size, {-256, 0}, {256, 256}).value().cut({}, {1, 256}),
              source.cut({256, 0}, {1, 256}));
    EXPECT_FALSE(showsFill(view(picture({1, 5}), {4, 20}, {}, {4, 20}).value()));
}

TEST_F(Views, NoFillShowsInsideTheDrawing) {
    // Neither 30 / 11 nor 29 / 14 is a whole number, so a source position rounded past the last
    // pixel would let the fill through.
    EXPECT_FALSE(showsFill(view(picture({11, 3}), {30, 3}, {}, {30, 3}).value()));
    EXPECT_FALSE(showsFill(view(picture({14, 14}), {29, 29}, {-14, 0}, {3, 3}).value()));
}

TEST_F(Views, AtExtremeZoomTheEdgeBetweenTwoPixelsStaysInItsPlace) {
    const Raster source = picture({2, 2});
    for (int start = 0; start <= 21; ++start) {
        const Raster seen = view(source, {24, 24}, {0, -start}, {3, 3}).value();
        // Each source row covers 12 rows of the drawing. With start 10 the box shows rows 10, 11
        // and 12, which belong to source rows 0, 0 and 1. The last start, 21, ends on row 23.
        for (int y = 0; y < 3; ++y) EXPECT_EQ(seen.at(1, y), source.at(0, (start + y) / 12)) << start;
    }
}

TEST_F(Views, TheCostFollowsTheBoxAndNotTheZoom) {
    const Raster source = picture({10, 10});
    for (const bool smooth : {false, true}) {
        // The drawing is over two billion pixels wide and the box three, so work or memory that
        // grew with the drawing would be hopeless here.
        EXPECT_FALSE(showsFill(view(picture({2, 2}), {largest, 3}, {}, {3, 3}, smooth).value()));
        // A source row is stretched to 20 million rows, so row 19,000,000 still lies in the first
        // one.
        EXPECT_FALSE(showsFill(view(source, {10, 200'000'000}, {0, -19'000'000}, {10, 10}, smooth).value()));
    }
}

}  // namespace
}  // namespace Orvo::test
