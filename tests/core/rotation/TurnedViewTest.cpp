/*
 * Draws images through `ImageTransform` at many angles, zooms and orientations and checks where
 * pixels, edges and fill land. The `viewOf` helpers turn a wish, such as a point at the centre or
 * a region in an orientation, into an origin and two axis vectors; `draw` builds the pipeline and
 * drains it into a raster. Images come from memory or, through the fixture's codec, from a file
 * that also offers them halved. Exact comparisons are used where no resampling may happen, and
 * probes or a centre of mass where it does.
 */
#include <cmath>

#include "Turning.h"
#include "core/FileReadDescriptor.h"
#include "core/filters/ImageTransform.h"
#include "support/MemoryCodec.h"

namespace Orvo::test {
namespace {

/// How a view is drawn, and a box that makes it take that rotation.
struct Method {
    bool nearest;
    Vector2i box;
};

// The small box serves both drawing ways; the one of 3000 by 24 pixels is wide and flat, so that a
// slight angle already moves its ends far up and down.
constexpr Method byNearest{true, {50, 40}};
constexpr Method inMemory{false, {50, 40}};
constexpr Method inTiles{false, {3000, 24}};

/// Puts `point` of the image at the centre of the box.
ImageTransform viewOf(Image& image, const Vector2i& box, const Vector2d& point, double angle, double zoom,
                      bool mirrored = false) {
    // Maps an offset in image pixels to one in box pixels. The mirroring comes before the
    // rotation, so `angle` turns the already mirrored image.
    const auto drawn = [=](double x, double y) {
        Vector2d vector(x * zoom, (mirrored ? -y : y) * zoom);
        vector.rotate(angle);
        return vector;
    };
    ImageTransform view(&image, box);
    // Subtracting the drawn point from the centre puts it exactly there, whatever the angle. The
    // axes are the image's full width and height as drawn, not unit vectors.
    view.setFrame(Vector2d(box.x / 2, box.y / 2) - drawn(point.x, point.y), drawn(image->size().x, 0),
                  drawn(0, image->size().y));
    return view;
}

/// Lays the image over `size` pixels of the box, from `corner` on, as it is read in an orientation.
ImageTransform viewOf(Image& image, const Vector2i& box, const Vector2i& corner, const Vector2i& size,
                      Orientation orientation) {
    // A mirrored direction becomes an axis of negative length, which has to start at the far end
    // of the region.
    const Vector2d alongLine(mirrorsLines(orientation) ? -size.x : size.x, 0);
    const Vector2d acrossLines(0, takesLinesBackward(orientation) ? -size.y : size.y);
    ImageTransform view(&image, box);
    // Pixel centres lie at whole coordinates, so a region begins half a pixel before its corner.
    // With corner 2 and a mirrored width of 20, the origin is 2 - 0.5 + 20 = 21.5 and the axis
    // runs back to 1.5.
    view.setFrame({corner.x - 0.5 - std::min(alongLine.x, 0.0), corner.y - 0.5 - std::min(acrossLines.y, 0.0)},
                  takesColumns(orientation) ? acrossLines : alongLine,
                  takesColumns(orientation) ? alongLine : acrossLines);
    return view;
}

Raster draw(const ImageTransform& view, bool nearest, ResamplerKind kind = ResamplerKind::NearestNeighbor) {
    return drain(view.buildPipeline(kind, false, nearest));
}

class TurnedViewTest : public SessionTest {
protected:
    /// Large enough to stay in its file.
    static constexpr Vector2i fileSize{2064, 512};

    /// An image whose file offers it whole or halved.
    Image& subSampledImage(const Raster& pixels) {
        codec.frames = {pixels};
        codec.subSamples = true;
        session().registerFormatCodec(&codec);
        session().setKeepFileReadDescriptor(true);
        // The returned image belongs to the fixture; another call destroys it and puts a new one
        // in its place.
        return fromFile.emplace(FileReadDescriptor(MemoryCodec::file()), TileClass::Automatic);
    }

    /// Looks at two opposite corners, where the image leaves some of the box empty.
    static void expectExactInEveryOrientation(Image& image, const Raster& pixels) {
        const Vector2i box(30, 90);
        for (const Orientation orientation : allOrientations) {
            const Vector2i size = oriented(pixels.size, orientation);
            // The second corner leaves one column and five rows free at the far sides: an image of
            // 70 by 23 starts at (-41, 62) and ends before column 29 and row 85.
            for (const Vector2i corner : {Vector2i(2, 3), box - size - Vector2i(1, 5)}) {
                Raster expected(box, pixels.bits);
                for (int y = 0; y < box.y; ++y)
                    for (int x = 0; x < box.x; ++x) {
                        const Vector2i place = placeInRegion(x - corner.x, y - corner.y, size, orientation);
                        // Whatever the image does not cover stays 0 in the expected raster, so the
                        // empty part of the box is compared too.
                        if (Extent(corner, size).contains({x, y})) expected.set(x, y, pixels.at(place.x, place.y));
                    }
                for (const bool nearest : {false, true})
                    EXPECT_EQ(draw(viewOf(image, box, corner, size, orientation), nearest), expected)
                        << "orientation " << int(orientation) << ", nearest " << nearest;
            }
        }
    }

    // Declared before the image so that it is destroyed after it.
    MemoryCodec codec;
    std::optional<Image> fromFile;
};

TEST_F(TurnedViewTest, QuarterTurnsAndMirrorsAreExact) {
    for (const DataType type : allDataTypes) {
        const Raster pixels = Raster::noise({70, 23}, bitsOfDataType(type));
        Image image(rowsOf(pixels, DataModel(ColorKind::None, type)), TileClass::Default);
        expectExactInEveryOrientation(image, pixels);
    }
    const Raster pixels = Raster::noise(fileSize, 8);
    expectExactInEveryOrientation(subSampledImage(pixels), pixels);
}

TEST_F(TurnedViewTest, AReducedViewComesFromTheFileUntilTheImageIsChanged) {
    const Raster pixels = Raster::noise(fileSize, 8);
    Raster halved({fileSize.x / 2, fileSize.y / 2}, 8);
    // The file's halved frame is expected to hold every second pixel of every second row, without
    // averaging.
    for (int y = 0; y < halved.size.y; ++y)
        for (int x = 0; x < halved.size.x; ++x) halved.set(x, y, pixels.at(2 * x, 2 * y));
    Image& image = subSampledImage(pixels);
    for (const Orientation orientation : allOrientations) {
        const Raster expected = inOrientation(halved, orientation);
        const ImageTransform view = viewOf(image, expected.size + Vector2i(2, 2), {1, 1}, expected.size, orientation);
        // Mitchell would blend neighbours if it resampled anything. Equality with the plain halved
        // pixels therefore shows that the file's own reduction was used; the border of one pixel
        // is cut away first.
        EXPECT_EQ(draw(view, false, ResamplerKind::Mitchell).cut({1, 1}, expected.size), expected) << int(orientation);
    }

    // Only the last row is under the box, and half of that is nothing.
    const Raster lastRow =
        draw(viewOf(image, {40, 3}, {0, 1 - fileSize.y}, {halved.size.x, fileSize.y}, Orientation::TopDown), false);
    EXPECT_EQ(lastRow.at(5, 0), pixels.at(10, fileSize.y - 1));

    // From here on the file no longer matches the image, so a view still served from it would show
    // the old noise instead of zeros.
    image->clear();
    EXPECT_EQ(draw(viewOf(image, halved.size, {}, halved.size, Orientation::BottomUp), false), Raster(halved.size, 8));
}

TEST_F(TurnedViewTest, AMarkLandsWhereTheFrameSays) {
    const Vector2i mark(60, 20);
    Image bitonal(rowsOf(marked({90, 70}, 1, mark), BitonalModel()), TileClass::Default);
    Image* const file = &subSampledImage(marked(fileSize, 8, mark));
    for (const auto& [image, method] :
         {std::pair(&bitonal, byNearest), {&bitonal, inMemory}, {&bitonal, inTiles}, {file, inMemory}})
        for (const bool mirrored : {false, true})
            for (const double angle : {1e-7, 0.4, 1.3, 2.9, -2.0, pi / 4, 3 * pi / 4, -3 * pi / 4, -pi / 4}) {
                // Angles above 1 are drawn at 1, smaller positive ones at 2 and negative ones at
                // 1.5: 0.4 gets 2, 2.9 gets 1 and -2.0 gets 1.5.
                const double zoom = angle > 1 ? 1 : angle > 0 ? 2 : 1.5;
                const auto view = viewOf(*image, method.box, {mark.x + 0.5, mark.y + 0.5}, angle, zoom, mirrored);
                EXPECT_LT(missOfMark(draw(view, method.nearest), {method.box.x / 2, method.box.y / 2}), 2)
                    << "angle " << angle << ", mirrored " << mirrored << ", nearest " << method.nearest << ", "
                    << method.box.x << " wide";
            }
}

TEST_F(TurnedViewTest, AWideBoxFindsItsPartOfAnImageThatIsOrientedLast) {
    // One axis keeps its size, so the rotation orients; the other is enlarged so much that only a window is drawn.
    const Vector2i mark(150, 2);
    Image image(rowsOf(marked({200, 9}, 8, mark), RgbGrayModel()), TileClass::Default);
    for (const Orientation orientation : allOrientations) {
        const Vector2i size = oriented({200, 9'000}, orientation);
        ImageTransform view = viewOf(image, inTiles.box, {}, size, orientation);
        // The slight turn of both axes keeps the frame from being an exact orientation, which
        // would need no rotation.
        view.xAxis.rotate(0.01);
        view.yAxis.rotate(0.01);
        // The middle of the mark's first edge goes to the centre of the box.
        const auto drawn = [&](double x, double y) {
            // The axes span the whole image, so dividing by its 200 by 9 pixels gives the step for
            // one image pixel.
            return Vector2d(view.xAxis.x * x / 200 + view.yAxis.x * y / 9,
                            view.xAxis.y * x / 200 + view.yAxis.y * y / 9);
        };
        view.origin = Vector2d(1500, 12) - drawn(mark.x + 0.5, mark.y - 1);
        const Raster result = draw(view, false);
        for (const int side : {-1, 1}) {
            // An image row is 9000 / 9 = 1000 box pixels high, so 0.005 of it lies 5 pixels before
            // or after the edge. The mark begins at row `mark.y` - 1, hence dark before and bright
            // after.
            const Vector2d probe = view.origin + drawn(mark.x + 0.5, mark.y - 1 + side * 0.005);
            EXPECT_EQ(result.at(roundToInt(probe.x), roundToInt(probe.y)) > 100, side > 0) << int(orientation);
        }
    }
}

TEST_F(TurnedViewTest, ABoxInsideTheImageShowsNothingElseAtAnyZoom) {
    Image image({4000, 2000}, RgbGrayModel(), gray(100), TileClass::Default);
    const auto expectCovered = [&](const Method& method, double angle, double zoom) {
        ImageTransform view = viewOf(image, method.box, {2000.3, 1000.6}, angle, zoom);
        // The fill differs from the image's level of 100, so a single pixel taken from outside
        // would break the comparison.
        view.fill = gray(200);
        EXPECT_EQ(draw(view, method.nearest), plain(method.box, 8, 100)) << "angle " << angle << ", zoom " << zoom;
    };
    for (const double zoom : {0.3, 1.0, 30.0, 1e4, 1e12})
        for (const double angle : {0.1, 0.78, 2.0, -2.7})
            for (const Method& method : {byNearest, inMemory}) expectCovered(method, angle, zoom);
    // Half the box is 1500 pixels long and rises by about 1500 * sin(0.02) = 30, which stays well
    // inside 4000 by 2000 at zoom 1.
    for (const double zoom : {1.0, 1e12}) expectCovered(inTiles, pi - 0.02, zoom);
}

TEST_F(TurnedViewTest, TheEdgesBetweenHugePixelsStayInPlace) {
    const Raster pixels = Raster::noise({9, 9}, 8);
    Image image(rowsOf(pixels, RgbGrayModel()), TileClass::Default);
    for (const Method& method : {byNearest, inMemory})
        for (const double zoom : {60.0, 1e3, 1e11}) {
            // The corner of pixel (4, 5) lies six pixels of the box from its centre, against the image's x axis.
            const double angle = 2.1;
            const Raster result = draw(viewOf(image, method.box, {4 + 6 / zoom, 5.0}, angle, zoom), method.nearest);
            for (const Vector2i side : {Vector2i(0, 0), Vector2i(1, 0), Vector2i(0, 1), Vector2i(1, 1)}) {
                // Seen from the box's centre, the corner lies at -6 on the image's x axis. Going 4
                // pixels to either side on both axes reaches the four pixels that meet there: side
                // (0, 0) is pixel (3, 4), side (1, 1) is (4, 5).
                Vector2d probe(-6 + (side.x ? 4 : -4), side.y ? 4 : -4);
                probe.rotate(angle);
                EXPECT_EQ(result.at(25 + roundToInt(probe.x), 20 + roundToInt(probe.y)),
                          pixels.at(3 + side.x, 4 + side.y))
                    << zoom;
            }
        }
}

TEST_F(TurnedViewTest, TheFillIsTheSameInTheCornersAndAroundThem) {
    Image image(rowsOf(plain({12, 12}, 8, 2), threeColors()), TileClass::Default);
    for (const Method& method : {byNearest, inMemory, inTiles})
        for (const auto& [index, fill] : {std::pair(0, 0U), {1, rgba(0, 100, 110)}})
            for (const double zoom : {1.0, 1.25}) {
                ImageTransform view = viewOf(image, method.box, {6, 6}, pi / 4, zoom);
                view.fill = PixelValue::of(ValueType::PaletteIndex, index);
                const Raster result = draw(view, method.nearest, ResamplerKind::Triangle);
                // A result of 8 bits still holds indices, otherwise colours are compared. For
                // index 0 the expected colour is plain 0, not that of palette entry 0.
                const std::uint64_t expected = result.bits == 8 ? index : fill;
                EXPECT_EQ(result.at(0, 0), expected);
                // The turned square reaches 8.5 pixels from the centre at zoom 1 and 10.6 at 1.25.
                // This point is inside its bounding box but outside the square, as 7 + 7 = 14
                // exceeds both.
                EXPECT_EQ(result.at(method.box.x / 2 - 7, method.box.y / 2 + 7), expected);
            }
}

TEST_F(TurnedViewTest, RefusesWhatItCannotDrawAtAFairCost) {
    Image image({100, 100}, RgbGrayModel(), gray(100), TileClass::Default);
    for (const bool nearest : {false, true}) {
        const auto build = [&](const Vector2i& box, const Vector2d& point, double zoom) {
            return own(viewOf(image, box, point, 0.7, zoom).buildPipeline(ResamplerKind::Mitchell, true, nearest));
        };
        EXPECT_EQ(build({1'000'000, 3}, {50, 50}, 1e5), nullptr);
        EXPECT_EQ(build({std::numeric_limits<int>::max(), 3}, {50, 50}, 1e12), nullptr);
        // The centre lies a tenth of a pixel outside the image, which at this zoom is 1e11 box
        // pixels away from it.
        EXPECT_EQ(build({50, 50}, {-0.1, 50.0}, 1e12), nullptr);
        for (const double zoom : {0.0, 1e308, std::nan("")}) EXPECT_EQ(build({50, 50}, {50, 50}, zoom), nullptr);
        // The image shrinks to far less than one pixel here, yet the view is still drawn at the
        // full size of its box.
        EXPECT_EQ(drain(build({50, 50}, {50, 50}, 1e-9).release()).size, Vector2i(50, 50));
    }
}

}  // namespace
}  // namespace Orvo::test
