/*
 * Checks which pixels of an image a pipe leaves out because they are transparent, and what the
 * host's background and the read flags change about that. Most images are PNG files built in
 * memory, with a left half that is to vanish and a right half that is to stay. They go through
 * `connect`, and `sample` then reads one pixel from each half of a view. A hidden pixel has to
 * come back as `untouched`. One test instead gives the shared `memoryCodec()` a transparency
 * property, and sets it up before connecting.
 */
#include <orvo/CompoundProperties.h>
#include <png.h>

#include <functional>

#include "Host.h"
#include "support/PngFiles.h"

namespace Orvo::test {
namespace {

using namespace Veltrane;

// An even number, so both halves are 48 columns wide. The tests add sizes above and below it to
// cover enlarging and reducing.
constexpr int side = 96;

/// A PNG whose left half has the samples `left`, and whose right half those of `right`.
Picture halves(ColorType type, int depth, const std::vector<unsigned>& left, const std::vector<unsigned>& right) {
    Picture picture(type, depth, {side, side});
    // `left` and `right` hold one pixel each and need as many samples as the type has channels.
    // For RGB, sample 145 belongs to pixel 145 / 3 = 48, which is in column 48 and so in the right
    // half, and 145 % 3 = 1 makes it green.
    for (std::size_t i = 0; i < picture.samples.size(); ++i)
        picture.samples[i] = (i / left.size() % side < side / 2 ? left : right)[i % left.size()];
    return picture;
}

// Fills the left half with `key` and marks it transparent with a tRNS chunk. For an indexed
// picture the chunk lists an alpha for each palette entry and always hides entry 1, so `key` has
// to be {1} there. For the other types it holds the key samples in two bytes each, at any depth.
// The chunk goes last, and a test below relies on that to remove it.
Picture keyed(ColorType type, int depth, const std::vector<unsigned>& key, const std::vector<unsigned>& other) {
    Picture picture = halves(type, depth, key, other);
    picture.chunks.push_back({"tRNS", type == Indexed ? Bytes{255, 0} : bigEndian(2, key)});
    return picture;
}

/// A PNG of 16-bit samples, gray or RGB, with a tRNS key, written by libpng.
Bytes sixteenBitPng(const Vector2i& size, bool rgb, const std::vector<unsigned>& samples,
                    const std::vector<unsigned>& key, bool interlaced) {
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &file,
        [](png_structp writer, png_bytep bytes, std::size_t count) {
            // libpng hands over the file in pieces of its own choosing, so each one is added at
            // the end.
            auto& out = *static_cast<Bytes*>(png_get_io_ptr(writer));
            out.insert(out.end(), bytes, bytes + count);
        },
        nullptr);
    png_set_IHDR(png, info, size.x, size.y, 16, rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color_16 color{};
    // libpng takes the key from `gray` for gray images and from red, green and blue for colour
    // ones. The first sample serves both, and a gray key has no further samples to read.
    color.gray = color.red = key[0];
    if (rgb) color.green = key[1], color.blue = key[2];
    png_set_tRNS(png, info, nullptr, 1, &color);
    png_write_info(png, info);
    // This is 7 for an interlaced image and 1 otherwise. libpng wants every row of the full image
    // in each pass and picks the pixels of that pass itself.
    const int passes = png_set_interlace_handling(png);
    const std::size_t rowSamples = std::size_t(size.x) * (rgb ? 3 : 1);
    for (int y = 0; y < size.y * passes; ++y) {
        // The row starts again at 0 with each pass: in an image of 40 rows, y = 41 is row 1 of the
        // second pass.
        const std::size_t first = y % size.y * rowSamples;
        // PNG stores 16-bit samples with the high byte first, and libpng expects them in that
        // order unless told to swap.
        const Bytes row = bigEndian(2, {samples.begin() + first, samples.begin() + first + rowSamples});
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

// Shares the sampling of the two halves among the tests. The points at 1/8 and 7/8 of the width
// stay away from the middle, where scaling may blend: at size 20 they are x = 2 and x = 17, with
// the edge at 10.
class Transparency : public HostTest {
protected:
    /// The pixels well inside the left and the right half.
    static std::pair<std::uint64_t, std::uint64_t> sample(ImagePipe& pipe, const Request& request) {
        const Raster seen = view(pipe, request).value();
        return {seen.at(seen.size.x / 8, seen.size.y / 2), seen.at(seen.size.x * 7 / 8, seen.size.y / 2)};
    }

    // Checks both layouts with alpha, both qualities and five sizes, from an enlargement to 150
    // down to 20. The left pixel has to match exactly, while the right one may lose a little
    // alpha, down to 250, in scaling.
    static void expectOnlyTheLeftHalfTransparent(ImagePipe& pipe) {
        EXPECT_TRUE(pipe.hasTransparency());
        for (const int layout : {RgbaLayout, BgraLayout})
            for (const int quality : {FastQuality, SmoothQuality})
                for (const int size : {side, 150, 70, 48, 20}) {
                    SCOPED_TRACE(testing::Message()
                                 << "layout " << layout << ", quality " << quality << ", size " << size);
                    const auto [left, right] = sample(pipe, {layout, {size, size}, quality});
                    EXPECT_EQ(left, untouched);
                    EXPECT_GE(right >> 24, 250U);
                }
    }
};

TEST_F(Transparency, WhatAPngMakesTransparentStaysSoInEveryView) {
    // Several pairs differ by very little: the two 8-bit RGB colours by 1 in blue, and the 16-bit
    // ones, 0x1001 and 0x1002, only in a low byte. Once cut to 8 bits the latter are equal, so the
    // key has to be compared with the full samples.
    const Picture pictures[] = {
        keyed(Gray, 1, {0}, {1}),
        keyed(Gray, 1, {1}, {0}),
        keyed(Gray, 4, {5}, {9}),
        keyed(Gray, 8, {100}, {30}),
        keyed(Gray, 16, {0x6001}, {0x2000}),
        keyed(Indexed, 2, {1}, {0}),
        keyed(Rgb, 8, {10, 90, 200}, {10, 90, 201}),
        keyed(Rgb, 16, {0x1001, 2, 3}, {0x1002, 2, 3}),
        halves(Rgba, 8, {9, 9, 9, 0}, {9, 9, 9, 255}),
    };
    for (Picture picture : pictures)
        for (const bool withGamma : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "type " << picture.type << ", depth " << picture.depth << ", gamma " << withGamma);
            // The loop works on its own copy, so the chunk does not pile up in `pictures`. PNG
            // stores a gamma as 100,000 times its value, so this one is 1.0, and it goes ahead of
            // the tRNS chunk.
            if (withGamma) picture.chunks.insert(picture.chunks.begin(), {"gAMA", bigEndian(4, {100'000})});
            expectOnlyTheLeftHalfTransparent(*connect(picture.file()));
        }
}

TEST_F(Transparency, ASixteenBitKeyHidesExactlyThePixelsThatHoldIt) {
    constexpr Vector2i size{64, 40};
    const int pixels = size.x * size.y;
    // `pixel` gives the samples of pixel i, three for RGB and one for gray. `key` has the same
    // number, so the two vectors can be compared whole.
    struct Case {
        const char* name;
        bool rgb;
        std::vector<unsigned> key;
        std::function<std::vector<unsigned>(int)> pixel;
    };
    // Each case puts near misses beside the key. In the first, all samples have a high byte of 0,
    // yet only 255 may vanish. In the third, 128 * 257 is 0x8080, the key, while every second run
    // of 256 pixels holds 0x8081 in that place. In the fourth, 0x40FF and 0x40FE share the key's
    // high byte and both stay. In the RGB case all three samples match only where i % 1024 is 255,
    // which is at 255, 1279 and 2303 of the 2560 pixels.
    const Case cases[] = {
        {"gray, a key below 256 among samples 0 to 255", false, {255}, [](int i) { return std::vector{i % 256u}; }},
        {"gray, a key whose high byte others share",
         false,
         {0x1234},
         [](int i) { return std::vector{0x1200 + i % 256u}; }},
        {"gray, a key that an 8-bit level scales to",
         false,
         {0x8080},
         [](int i) { return std::vector{i % 256u * 257 + i / 256 % 2}; }},
        {"gray, a key that no pixel holds", false, {0x4000}, [](int i) { return std::vector{0x40FF - i % 2u}; }},
        {"RGB",
         true,
         {0x00FF, 0x1234, 0xFFFF},
         [](int i) {
             return std::vector{i % 256u, 0x1234 + i / 256 % 2u, 0xFFFF - i / 512 % 2u};
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<unsigned> samples;
        Raster expected({size.x, size.y}, 32);
        bool anyHidden = false;
        for (int i = 0; i < pixels; ++i) {
            const std::vector<unsigned> pixel = test.pixel(i);
            samples.insert(samples.end(), pixel.begin(), pixel.end());
            // Gathered from the pixels themselves, because `hasTransparency` has to be false for a
            // key that no pixel holds.
            anyHidden = anyHidden || pixel == test.key;
            // A visible 16-bit sample shows as its high byte, 0x1234 as 0x12. Gray uses its one
            // sample for all three channels.
            const auto channel = [&](int c) { return std::uint8_t(pixel[test.rgb ? c : 0] >> 8); };
            expected.set(i % size.x, i / size.x,
                         pixel == test.key ? untouched : rgba(channel(0), channel(1), channel(2)));
        }
        for (const bool interlaced : {false, true}) {
            const Pipe pipe = connect(sixteenBitPng(size, test.rgb, samples, test.key, interlaced));
            EXPECT_EQ(pipe->hasTransparency(), anyHidden) << interlaced;
            EXPECT_EQ(view(*pipe, {RgbaLayout}), expected) << interlaced;
        }
    }
}

TEST_F(Transparency, TheHostsBackgroundTakesOverFromTheKeyOfABitonalImage) {
    constexpr std::uint32_t ink = rgba(10, 20, 90);
    // The left half is white, which the file makes transparent; the right half is black.
    const Pipe pipe = connect(keyed(Gray, 1, {1}, {0}).file());
    setColor(*pipe, ForegroundColor, ink);
    // Once the host has set a background, its alpha decides. With alpha 0 the zeros of the image
    // vanish, and with the default opaque alpha they show in that colour. In both cases the left
    // half, which the file's key hides, becomes visible in the foreground colour.
    for (const std::uint32_t background : {rgba(200, 0, 0, 0), rgba(200, 0, 0)}) {
        setColor(*pipe, BackgroundColor, background);
        EXPECT_EQ(pipe->hasTransparency(), background >> 24 == 0);
        for (const int quality : {FastQuality, SmoothQuality})
            for (const int size : {side, 150, 48, 20}) {
                SCOPED_TRACE(testing::Message() << "quality " << quality << ", size " << size);
                const auto [white, black] = sample(*pipe, {RgbaLayout, {size, size}, quality});
                // The colour has to be exact at every size, while the alpha gets a separate check
                // with some leeway.
                EXPECT_EQ(white & 0xFFFFFF, ink & 0xFFFFFF);
                EXPECT_GE(white >> 24, 250U);
                EXPECT_EQ(black, background >> 24 == 0 ? untouched : background);
            }
    }
}

TEST_F(Transparency, TheBorderIsTransparentInEveryView) {
    for (const Picture& picture :
         {keyed(Gray, 8, {100}, {30}), keyed(Indexed, 2, {1}, {0}), halves(Rgba, 8, {9, 9, 9, 0}, {9, 9, 9, 255})}) {
        const Pipe pipe = connect(picture.file());
        for (const int quality : {FastQuality, SmoothQuality})
            for (const int size : {side, 150, 40}) {
                SCOPED_TRACE(testing::Message()
                             << "type " << picture.type << ", quality " << quality << ", size " << size);
                // The image starts at (2, 1) in a region 4 wider and 3 higher, so the pixels at
                // the first and the last corner lie outside it. The third check lands in the
                // visible right half: at size 40, x = 35 is column 33 of the image.
                const Raster seen =
                    view(*pipe, {RgbaLayout, {size, size}, quality, {2, 1}, {size + 4, size + 3}}).value();
                EXPECT_EQ(seen.at(0, 0), untouched);
                EXPECT_EQ(seen.at(size + 3, size + 2), untouched);
                EXPECT_GE(seen.at(size * 7 / 8, size / 2) >> 24, 250U);
            }
    }
}

// An alpha of 1 is not enough, and neither is an RGB image without any alpha. The gray image has a
// full alpha channel, but its left half holds 0.
TEST_F(Transparency, NeedsAPixelOfAlphaZero) {
    for (const Picture& picture : {halves(Rgba, 8, {9, 9, 9, 1}, {9, 9, 9, 255}), halves(Rgb, 8, {0, 0, 0}, {9, 9, 9}),
                                   halves(GrayAlpha, 8, {9, 0}, {9, 255})})
        EXPECT_FALSE(connect(picture.file())->hasTransparency());
}

TEST_F(Transparency, AHostCodecsKeyColourCountsInEveryColourKind) {
    auto property = std::make_shared<FormatCodecTransparency>(TransparencyKind::KeyColors);
    // Two colours of three bytes each, (7, 7, 7) and (1, 2, 3). The RGB case matches the second
    // directly, the palette case through its entry 1, and the gray case matches the first with
    // level 7.
    property->setKeyColors(2, Bytes{7, 7, 7, 1, 2, 3}.data());
    memoryCodec().property = property;
    memoryCodec().palette = {9, 9, 9, 1, 2, 3};
    for (const auto& [kind, bits, key, other] : {std::tuple{ColorKind::Rgb, 24, rgba(1, 2, 3), rgba(1, 2, 4)},
                                                 {ColorKind::Palette, 8, 1, 0},
                                                 {ColorKind::Gray, 8, 7, 8},
                                                 {ColorKind::Bitonal, 1, 0, 1}}) {
        SCOPED_TRACE(int(kind));
        // Pixels of 24 bits are kept in a 32-bit raster, and `bitsUsed` tells the codec how many
        // of the bits count.
        Raster pixels({side, side}, bits == 24 ? 32 : bits);
        for (int i = 0; i < side * side; ++i) pixels.set(i % side, i / side, i % side < side / 2 ? key : other);
        memoryCodec().bitsUsed = bits;
        expectOnlyTheLeftHalfTransparent(*connect(pixels, kind));
    }
}

TEST_F(Transparency, TheFlagFillsTheBufferFirstAndOtherLayoutsShowTheBackground) {
    const Pipe pipe = connect(halves(Rgba, 8, {9, 9, 9, 0}, {40, 40, 40, 255}).file());
    setColor(*pipe, BackgroundColor, rgba(255, 0, 0, 0));
    // Flag 1 puts the background, alpha 0 included, where the image is transparent. In the BGRA
    // layout its red and blue change places. Flag 0x100 does not fill, so the pixel stays
    // `untouched`.
    EXPECT_EQ(sample(*pipe, {.layout = RgbaLayout, .flags = 1}).first, rgba(255, 0, 0, 0));
    EXPECT_EQ(sample(*pipe, {.layout = BgraLayout, .flags = 1}).first, rgba(0, 0, 255, 0));
    EXPECT_EQ(sample(*pipe, {.layout = RgbaLayout, .flags = 0x100}).first, untouched);
    // Gray has no alpha, so the transparent half shows the background's gray, 0.299 * 255 = 76 for
    // red, even though that background has alpha 0.
    EXPECT_EQ(sample(*pipe, {GrayLayout}), (std::pair<std::uint64_t, std::uint64_t>{76, 40}));
    EXPECT_FALSE(view(*pipe, {BitonalLayout}) || view(*pipe, {IndexedLayout}));
}

TEST_F(Transparency, DoesNotChangeTheLevelsAndIndicesOfTheFirstThreeLayouts) {
    for (const Picture& picture :
         {keyed(Gray, 1, {1}, {0}), keyed(Gray, 8, {200}, {30}), keyed(Indexed, 2, {1}, {0})}) {
        Picture opaque = picture;
        // Removes the tRNS chunk that `keyed` added last, which leaves the same picture without
        // transparency.
        opaque.chunks.pop_back();
        for (const int layout : {BitonalLayout, GrayLayout, IndexedLayout})
            for (const int size : {side, 20}) {
                const Request request{layout, {size, size}, SmoothQuality};
                // Views that are refused compare as equal too, so this also demands that both
                // pictures are refused alike.
                EXPECT_EQ(view(*connect(picture.file()), request), view(*connect(opaque.file()), request))
                    << picture.type << " " << layout;
            }
    }
}

TEST_F(Transparency, AReadNeverShowsAnEarlierSetting) {
    // Neighbours differ in the colour alone or in the alpha alone, so a change of either has to
    // take effect.
    const std::uint32_t backgrounds[] = {rgba(200, 0, 0, 0), rgba(0, 200, 0, 0), rgba(0, 200, 0, 255),
                                         rgba(0, 0, 200, 0)};
    for (const Picture& picture :
         {halves(Rgba, 8, {9, 9, 9, 0}, {40, 40, 40, 255}), keyed(Gray, 8, {100}, {30}), halves(Gray, 1, {0}, {1})}) {
        const Pipe used = connect(picture.file());
        for (const std::uint32_t background : backgrounds) {
            const Pipe fresh = connect(picture.file());
            // `used` has been through all the earlier backgrounds and `fresh` sees only this one.
            // Anything that `used` kept from an earlier colour, such as a scaled image, would make
            // the two views differ.
            for (ImagePipe* pipe : {used.get(), fresh.get()}) setColor(*pipe, BackgroundColor, background);
            EXPECT_EQ(used->hasTransparency(), background >> 24 == 0);
            for (const int size : {side, 20}) {
                const Request request{RgbaLayout, {size, size}, SmoothQuality};
                EXPECT_EQ(view(*used, request), view(*fresh, request)) << picture.type << " " << size;
            }
        }
    }
}

}  // namespace
}  // namespace Orvo::test
