/*
 * Sends small images with known pixels through a pipe and compares what comes back. `connect`
 * makes a Pipe from a Raster or from the bytes of a file, `setColor` changes its background or
 * foreground, and `view` answers a Request with a Raster, or with nothing where the pipe refuses.
 * Tests that care about the caller's buffer call `read` themselves. `memoryCodec()` is shared
 * state: its palette and `bitsUsed` are set before the pipe that depends on them is connected.
 * Pixel values hold red in the lowest byte and alpha in the highest.
 */
#include <fstream>
#include <limits>
#include <string>

#include "Host.h"

namespace Orvo::test {
namespace {

using namespace Veltrane;
using Pipes = HostTest;
using Pixels = std::vector<std::uint64_t>;

// Red and blue differ in both colours, so a swap of the two channels shows, as does a fallback to
// black and white.
constexpr std::uint32_t paper = rgba(250, 240, 200);
constexpr std::uint32_t ink = rgba(10, 20, 90);

/// Three rows, each of them `pixels`.
Raster stripes(int bits, const Pixels& pixels) {
    Raster raster({int(pixels.size()), 3}, bits);
    // Here i / 3 is the column and i % 3 the row: i = 4 sets row 1 of column 1 to pixels[1].
    for (int i = 0; i < 3 * raster.size.x; ++i) raster.set(i / 3, i % 3, pixels[i / 3]);
    return raster;
}

/// The most memory that the process has held since the last call, in bytes.
std::int64_t peakMemorySinceLastCall() {
    // VmHWM is the peak of the resident memory, given in kB. It has to be read before it is reset
    // below, and -1 remains if the line is not found.
    std::ifstream status("/proc/self/status");
    std::int64_t kibibytes = -1;
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) kibibytes = std::stoll(line.substr(line.find(':') + 1));
    if (kibibytes < 0) throw std::runtime_error("no VmHWM");
    // On Linux, writing 5 here sets the peak back to what is resident now, so the next call sees
    // only what came after this one.
    std::ofstream("/proc/self/clear_refs") << "5";
    return kibibytes << 10;
}

/// The left half is 0 and the right half 1.
Raster halves(int side) {
    Raster raster({side, side}, 1);
    for (int y = 0; y < side; ++y)
        for (int x = side / 2; x < side; ++x) raster.set(x, y, 1);
    return raster;
}

/// A 1-bit BMP of 8 x 2 pixels with the given two palette entries. Its top row is 0xF0 and its bottom row 0x0F.
Bytes oneBitBmp(std::uint32_t first, std::uint32_t second) {
    Bytes file;
    // Appends each value in `width` bytes, the lowest first, as BMP stores its numbers: 62 in four
    // bytes becomes 62, 0, 0, 0.
    const auto append = [&](int width, std::initializer_list<std::int64_t> values) {
        for (const std::int64_t value : values)
            for (int i = 0; i < width; ++i) file.push_back(static_cast<std::uint8_t>(value >> 8 * i));
    };
    append(1, {'B', 'M'});
    // The pixels begin at 62, after 14 bytes of file header, 40 of image header and two palette
    // entries of 4 bytes. Another 8 bytes of pixels bring the file to 70.
    append(4, {70, 0, 62, 40, 8, 2});
    append(2, {1, 1});
    append(4, {0, 8, 0, 0, 2, 0});
    // BMP stores a palette entry as blue, green, red and a spare byte, so the colour is taken
    // apart from its third byte down.
    for (const std::uint32_t color : {first, second})
        append(1, {color >> 16 & 0xFF, color >> 8 & 0xFF, color & 0xFF, 0});
    // With a positive height the bottom row comes first. A row is padded to a multiple of 4 bytes,
    // although 8 pixels fill only one.
    append(1, {0x0F, 0, 0, 0, 0xF0, 0, 0, 0});
    return file;
}

TEST_F(Pipes, EachColourKindInEachLayout) {
    const std::uint32_t red = rgba(255, 0, 0);
    const std::uint32_t blue = rgba(0, 0, 255);
    const Pixels grays{rgba(200, 200, 200), rgba(7, 7, 7), rgba(128, 128, 128)};
    // The entries of `byLayout` stand in the order of the layout numbers, because the loop below
    // uses the layout as an index. The expected grays agree with 0.299 red + 0.587 green + 0.114
    // blue, rounded down: red gives 76, blue 29, and (1, 2, 3) gives 1.815 and thus 1. Its alpha
    // of 4 plays no part in that.
    const struct {
        ColorKind kind;
        Raster image;
        Pixels byLayout[5];  // empty: refused
    } cases[] = {
        {ColorKind::Bitonal,
         stripes(1, {1, 0, 1}),
         {{1, 0, 1},
          {255, 0, 255},
          {1, 0, 1},
          {ink, paper, ink},
          {rgba(90, 20, 10), rgba(200, 240, 250), rgba(90, 20, 10)}}},
        {ColorKind::Gray, stripes(8, {200, 7, 128}), {{1, 0, 1}, {200, 7, 128}, {}, grays, grays}},
        {ColorKind::Palette,
         stripes(8, {0, 1, 9}),
         {{}, {76, 29, 0}, {}, {red, blue, rgba(0, 0, 0)}, {blue, red, rgba(0, 0, 0)}}},
        {ColorKind::Rgb,
         stripes(32, {red, blue, rgba(1, 2, 3, 4)}),
         {{}, {76, 29, 1}, {}, {red, blue, rgba(1, 2, 3, 4)}, {blue, red, rgba(3, 2, 1, 4)}}},
        {ColorKind::None, stripes(16, {1, 2, 3}), {}},
    };
    // Two entries only, red and blue. Index 9 of the palette case lies beyond them and has to show
    // as opaque black.
    memoryCodec().palette = {255, 0, 0, 0, 0, 255};
    for (const auto& [kind, image, byLayout] : cases) {
        const Pipe pipe = connect(image, kind);
        setColor(*pipe, BackgroundColor, paper);
        setColor(*pipe, ForegroundColor, ink);
        for (int layout = BitonalLayout; layout <= BgraLayout; ++layout) {
            const Pixels& pixels = byLayout[layout];
            // An empty list becomes an empty optional, which is also what `view` answers for a
            // refusal, so one comparison covers both outcomes. The array gives the bits per pixel
            // of each layout.
            const auto expected =
                pixels.empty() ? std::nullopt : std::optional(stripes(std::array{1, 8, 8, 32, 32}[layout], pixels));
            EXPECT_EQ(view(*pipe, {layout}), expected) << "kind " << int(kind) << ", layout " << layout;
        }
    }
}

// Until the host sets a colour, the background is opaque black and the foreground opaque white.
// The numbers 2 and -1 name no colour and are refused, and so is a null pointer.
TEST_F(Pipes, KeepTheirColoursAndRefuseOthers) {
    const Pipe pipe = connect(stripes(1, {1, 0, 1}), ColorKind::Bitonal);
    std::uint32_t color = 0;
    auto* const bytes = reinterpret_cast<unsigned char*>(&color);
    pipe->getColor(BackgroundColor, bytes);
    EXPECT_EQ(color, rgba(0, 0, 0));
    pipe->getColor(ForegroundColor, bytes);
    EXPECT_EQ(color, rgba(255, 255, 255));
    EXPECT_EQ(pipe->setColor(2, bytes), Failure);
    EXPECT_EQ(pipe->getColor(-1, bytes), Failure);
    EXPECT_EQ(pipe->setColor(BackgroundColor, nullptr), Failure);
}

// A black foreground turns the ones of a bitonal image to gray 0 and its zeros to 255, the reverse
// of what the blue ink gives in the table above. The gray image holds the same 1, 0, 1 as levels
// and has to keep them.
TEST_F(Pipes, BlackInkInvertsTheGrayOfABitonalImageOnly) {
    for (const auto& [kind, expected] :
         {std::pair{ColorKind::Bitonal, Pixels{0, 255, 0}}, {ColorKind::Gray, {1, 0, 1}}}) {
        const Pipe pipe = connect(stripes(kind == ColorKind::Gray ? 8 : 1, {1, 0, 1}), kind);
        setColor(*pipe, ForegroundColor, rgba(0, 0, 0));
        EXPECT_EQ(view(*pipe, {GrayLayout}), stripes(8, expected));
    }
}

// The two colours meet at half the width, so pixels at 1/8 and 7/8 stay clear of any blending: at
// size 40 they are x = 5 and x = 35, with the edge at 20. The sizes 200, 40 and 300 cover the
// unscaled, the reduced and the enlarged image.
TEST_F(Pipes, AResampledBitonalImageKeepsItsTwoColours) {
    const Pipe pipe = connect(halves(200), ColorKind::Bitonal);
    // Each colour is drawn with its alpha, as it is reported.
    for (const auto& [background, foreground] : {std::pair{paper, ink},
                                                 {rgba(250, 240, 200, 146), ink},
                                                 {paper, rgba(10, 20, 90, 146)},
                                                 {rgba(250, 240, 200, 1), rgba(10, 20, 90, 254)}})
        for (const int quality : {FastQuality, SmoothQuality})
            for (const int size : {200, 40, 300}) {
                SCOPED_TRACE(testing::Message() << std::hex << background << " on " << foreground << std::dec
                                                << ", quality " << quality << ", size " << size);
                setColor(*pipe, BackgroundColor, background);
                setColor(*pipe, ForegroundColor, foreground);
                EXPECT_EQ(colorOf(*pipe, BackgroundColor), background);
                const Raster colored = view(*pipe, {RgbaLayout, {size, size}, quality}).value();
                const Raster swapped = view(*pipe, {BgraLayout, {size, size}, quality}).value();
                EXPECT_EQ(colored.at(size / 8, size / 2), background);
                EXPECT_EQ(colored.at(size * 7 / 8, size / 2), foreground);
                // All backgrounds in the list share the same red, green and blue, so only the
                // alpha varies in this swapped value.
                EXPECT_EQ(swapped.at(size / 8, size / 2), rgba(200, 240, 250, alphaOf(background)));
            }
    // The loops above end with other colours, and the checks below compare with `paper` and `ink`.
    setColor(*pipe, BackgroundColor, paper);
    setColor(*pipe, ForegroundColor, ink);
    for (const int quality : {FastQuality, SmoothQuality}) {
        const Raster colored = view(*pipe, {RgbaLayout, {40, 40}, quality}).value();
        // Column 20 of 40 lies right at the edge, where both qualities have to give something
        // between the two colours.
        EXPECT_TRUE(colored.at(20, 20) != paper && colored.at(20, 20) != ink);

        const Raster bits = view(*pipe, {BitonalLayout, {40, 40}, quality}).value();
        const Raster indices = view(*pipe, {IndexedLayout, {40, 40}, quality}).value();
        // The values are single bits, so this holds only for 0 on the left and 1 on the right. The
        // indices then have to match the bits everywhere, the edge included.
        EXPECT_EQ(bits.at(5, 20) + 1, bits.at(35, 20));
        for (int i = 0; i < 40 * 40; ++i) ASSERT_EQ(indices.at(i % 40, i / 40), bits.at(i % 40, i / 40));
    }
}

// An offset of (-2, -1) moves the picture left and up, so the first pixel of the region shows the
// picture's pixel (2, 1). Placed at (3, 2), the 5 x 4 region ends exactly at the corner of the 8 x
// 6 buffer, as 3 + 5 = 8 and 2 + 4 = 6.
TEST_F(Pipes, ARegionLandsAtItsPlaceAndNowhereElse) {
    const Raster picture = Raster::opaqueNoise({9, 7});
    const Pipe pipe = connect(picture, ColorKind::Rgb);
    for (const Vector2i at : {Vector2i(0, 0), {3, 2}}) {
        // Noise instead of zeros makes a stray write beside the region visible.
        Raster canvas = Raster::noise({8, 6}, 32);
        Raster expected = canvas;
        for (int i = 0; i < 5 * 4; ++i) expected.set(at.x + i % 5, at.y + i / 5, picture.at(2 + i % 5, 1 + i / 5));
        void* buffer = canvas.bytes.data();
        EXPECT_EQ(pipe->read(picture.size, -2, -1, 5, 4, FastQuality, RgbaLayout, &buffer, 8, 6, at.x, at.y, 0),
                  Success);
        EXPECT_EQ(canvas, expected);
    }
}

TEST_F(Pipes, RefusedArgumentsWriteNothing) {
    const Pipe pipe = connect(Raster::opaqueNoise({9, 7}), ColorKind::Rgb);
    setColor(*pipe, BackgroundColor, 0);
    // Layouts 5 and -1 lie just outside the range from BitonalLayout to BgraLayout, and the third
    // request has a negative target. The last two name no target, and their regions are not of the
    // image's size, 9 x 7.
    for (const Request& request : {Request{5},
                                   {-1, {}, 0, {}, {9, 7}},
                                   {.target = {-1, 5}, .region = {5, 5}},
                                   {.region = {2, 5}},
                                   {.offset = {5, 0}, .region = {5, 5}}})
        EXPECT_FALSE(view(*pipe, request));

    Raster canvas({8, 6}, 32);
    void* buffer = canvas.bytes.data();
    void* noBuffer = nullptr;
    // A 5 x 4 region in an 8 x 6 buffer fits up to x = 3 and y = 2, so x = 4 and y = 3 are each
    // one too far. With the largest int as x, the sum x + 5 does not fit in an int.
    const auto readAt = [&](void** into, int x, int y) {
        return pipe->read({9, 7}, 0, 0, 5, 4, FastQuality, RgbaLayout, into, 8, 6, x, y, 1);
    };
    // `readAt` passes flag 1, which fills the buffer with the background first. As this colour is
    // not 0, a fill that ran ahead of the checks would show in the zeroed canvas.
    setColor(*pipe, BackgroundColor, rgba(1, 2, 3, 0));
    for (const long status :
         {readAt(nullptr, 0, 0), readAt(&noBuffer, 0, 0), readAt(&buffer, 4, 0), readAt(&buffer, 0, 3),
          readAt(&buffer, -1, 0), readAt(&buffer, std::numeric_limits<int>::max(), 0)})
        EXPECT_EQ(status, Failure);
    EXPECT_EQ(canvas, Raster({8, 6}, 32));
}

TEST_F(Pipes, ARegionOfTheImagesSizeIsUnscaledOnlyWithoutAnotherTarget) {
    const Pipe pipe = connect(stripes(8, {1, 2, 3, 4}), ColorKind::Gray);
    // Drawn 8 wide, each of the 4 columns covers two, and the region shows the left half of that:
    // 1, 1, 2, 2.
    EXPECT_EQ(view(*pipe, {.layout = GrayLayout, .target = {8, 3}, .region = {4, 3}}), stripes(8, {1, 1, 2, 2}));
    // A target with a side of 0 counts as no target, so the region's size decides and the image
    // comes back unscaled.
    EXPECT_EQ(view(*pipe, {.layout = GrayLayout, .target = {0, 3}, .region = {4, 3}}), stripes(8, {1, 2, 3, 4}));
    EXPECT_TRUE(view(*connect(Raster({1, 1}, 8), ColorKind::Gray)));
}

TEST_F(Pipes, AReductionByMoreThanHalfStartsFromASmoothLevel) {
    Raster checkers({64, 64}, 8);
    for (int i = 0; i < 64 * 64; ++i) checkers.set(i % 64, i / 64, (i + i / 64) % 2 * 255);
    const Pipe pipe = connect(checkers, ColorKind::Gray);
    // 33 is still more than half of 64, so the pixel has to be a plain 0 or 255. At 32, exactly
    // half, the result is already an average: two zeros and two 255s give 127.5.
    EXPECT_EQ(view(*pipe, {GrayLayout, {33, 33}}).value().at(9, 9) % 255, 0U);
    for (const int side : {32, 13}) EXPECT_NEAR(view(*pipe, {GrayLayout, {side, side}}).value().at(9, 9), 128, 1);

    // The two axes shrink by very different factors here, 400 to 12 across but only 2 to 1 down.
    const Pipe thin = connect(Raster::noise({400, 2}, 8, 1, 0, 99), ColorKind::Gray);
    EXPECT_EQ(view(*thin, {.layout = GrayLayout, .target = {12, 1}, .region = {12, 3}}).value().at(5, 0), 99U);
}

TEST_F(Pipes, APaletteImageHasTheBorderOfItsRgbTwinsInEveryView) {
    // The indices have to stay 0 or 1, since they also select from the two `colors` below.
    const Raster indices = Raster::noise({8, 6}, 8, 1, 1);
    const std::uint32_t colors[] = {rgba(255, 0, 0), rgba(0, 0, 255)};
    Raster twin(indices.size, 32);
    Raster twinWithoutAlpha = twin;
    for (int i = 0; i < 8 * 6; ++i) {
        twin.set(i % 8, i / 8, colors[indices.at(i % 8, i / 8)]);
        // The fourth byte varies from pixel to pixel, 37 for i = 1 and 3 for i = 7, so a view that
        // took it for alpha would differ from the others.
        twinWithoutAlpha.set(i % 8, i / 8, (twin.at(i % 8, i / 8) & 0xFFFFFF) | (i * 37 % 256) << 24);
    }
    memoryCodec().palette = {255, 0, 0, 0, 0, 255};
    const Pipe palette = connect(indices, ColorKind::Palette);
    const Pipe rgb = connect(twin, ColorKind::Rgb);
    // Set after `rgb` is connected, whose fourth byte is a real alpha, and before the pipe whose
    // fourth byte has to be ignored.
    memoryCodec().bitsUsed = 24;
    const Pipe threeBytes = connect(twinWithoutAlpha, ColorKind::Rgb);
    for (const int quality : {FastQuality, SmoothQuality})
        for (const Vector2i target : {Vector2i(8, 6), {16, 12}, {4, 3}}) {
            SCOPED_TRACE(testing::Message() << "quality " << quality << ", target " << target.x);
            for (const int layout : {GrayLayout, RgbaLayout, BgraLayout}) {
                // Offset (2, 1) in a region 4 wider and 3 higher than the target leaves a border
                // of 2 columns on each side, 1 row above and 2 below. The first and the last pixel
                // of the region both lie in it.
                const Request request{layout, target, quality, {2, 1}, target + Vector2i(4, 3)};
                const Raster seen = view(*palette, request).value();
                EXPECT_EQ(seen.at(0, 0), 0U) << layout;
                EXPECT_EQ(seen.at(target.x + 3, target.y + 2), 0U) << layout;
                EXPECT_EQ(view(*rgb, request), seen) << layout;
                EXPECT_EQ(view(*threeBytes, request), seen) << layout;
            }
        }
}

TEST_F(Pipes, AHugeRegionCostsNoMoreThanItsBuffer) {
    const Pipe pipe = connect(Raster::noise({5, 3}, 8), ColorKind::Gray);
    constexpr int widest = std::numeric_limits<int>::max();
    for (const auto& [layout, quality, width] :
         {std::tuple{BitonalLayout, FastQuality, widest}, {GrayLayout, SmoothQuality, 20'000'000}}) {
        SCOPED_TRACE(layout);
        // A row ends on a multiple of 8 bytes: 2,147,483,647 one-bit pixels take 268,435,456
        // bytes. The sum needs 64 bits, as adding 63 to the largest int would overflow.
        const std::int64_t stride = (std::int64_t{width} * (layout == BitonalLayout ? 1 : 8) + 63) / 64 * 8;
        // Pages of the buffer that are never written cost nothing.
        const auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(stride * 3);
        void* buffer = pixels.get();
        // Only the reset matters here; without it, the peak of an earlier test would count against
        // this read.
        peakMemorySinceLastCall();
        const long status = pipe->read({width, 3}, 0, 0, width, 3, quality, layout, &buffer, 0, 0, 0, 0, 0);
        // A successful read makes the whole buffer resident, so its size is taken off. A refusal
        // is accepted too, but then nothing is deducted.
        const std::int64_t used = peakMemorySinceLastCall() - (status == Success ? stride * 3 : 0);
        EXPECT_LT(used, std::int64_t{64} << 20);
    }
}

TEST_F(Pipes, AOneBitBmpShowsItsPalettesColours) {
    const std::uint32_t white = rgba(255, 255, 255);
    const std::uint32_t black = rgba(0, 0, 0);
    for (const auto& [first, second] : {std::pair{black, white},
                                        {white, black},
                                        {rgba(255, 0, 0), rgba(0, 0, 255)},
                                        {rgba(0, 0, 0), rgba(1, 1, 1)}}) {
        SCOPED_TRACE(testing::Message() << std::hex << first << " " << second);
        const Pipe pipe = connect(oneBitBmp(first, second));
        for (const int quality : {FastQuality, SmoothQuality}) {
            const Raster seen = view(*pipe, {.layout = RgbaLayout, .quality = quality}).value();
            for (int x = 0; x < 8; ++x) {
                // The top row is 0xF0: its left four bits are 1 and select the second entry, its
                // right four select the first. The bottom row is the reverse.
                EXPECT_EQ(seen.at(x, 0), x < 4 ? second : first) << x;
                EXPECT_EQ(seen.at(x, 1), x < 4 ? first : second) << x;
            }
        }
    }
}

TEST_F(Pipes, AnyDrawnSizeUpToTheLimitGivesAView) {
    const Raster pixels = Raster::opaqueNoise({3, 3});
    const Pipe pipe = connect(pixels, ColorKind::Rgb);
    for (const int quality : {FastQuality, SmoothQuality}) {
        // A source pixel is drawn at most 1.5 times the region's longer side, around the middle of what it shows.
        const auto middleAt = [&](int side) {
            // This offset puts the middle of the drawn image at (10, 7) in the 20 x 15 region,
            // whatever the side.
            return view(*pipe, {RgbaLayout, {side, side}, quality, {10 - side / 2, 7 - side / 2}, {20, 15}});
        };
        // The limit is 1.5 * 20 = 30 pixels for each source pixel. At 5,000,000 one of the three
        // would be over 1.6 million wide, so the limit already applies and the larger sides have
        // to give the very same view.
        const std::optional<Raster> capped = middleAt(5'000'000);
        ASSERT_TRUE(capped);
        for (const int side : {10'000'000, 500'000'000, 2'100'000'000, std::numeric_limits<int>::max()}) {
            SCOPED_TRACE(testing::Message() << side << ", quality " << quality);
            const std::optional<Raster> corner = view(*pipe, {RgbaLayout, {side, side}, quality, {-5, -3}, {20, 15}});
            ASSERT_TRUE(corner);
            // The drawn image ends at (25, 20), 5 pixels past the region's right and lower edges,
            // so this looks at the far corner.
            EXPECT_TRUE(view(*pipe, {RgbaLayout, {side, side}, quality, {25 - side, 20 - side}, {20, 15}}));
            EXPECT_EQ(middleAt(side), capped);
            if (quality == FastQuality) {
                EXPECT_EQ(corner->at(10, 7), pixels.at(0, 0));
                EXPECT_EQ(capped->at(10, 7), pixels.at(1, 1));
            }
        }
    }
}

}  // namespace
}  // namespace Orvo::test
