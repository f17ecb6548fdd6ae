#include <orvo/CompoundProperties.h>

#include <functional>

#include "Host.h"
#include "support/PngFiles.h"

namespace Orvo::test {
namespace {

using namespace Veltrane;

constexpr Vector2i imageSize{24, 20};
constexpr Vector2i regionSize{9, 7};
/// How far a region reaches past the drawing's edge.
constexpr int overhang = 3;
/// Backgrounds that a host may choose: none, a transparent one, and one that only a bitonal image shows, with its
/// alpha.
constexpr std::optional<std::uint32_t> hostsBackgrounds[] = {std::nullopt, rgba(9, 9, 9, 0), rgba(9, 9, 9, 146)};

/// Noise in which every third sample is `key`, which a tRNS chunk may make transparent.
Picture withKey(ColorType type, int depth, unsigned key, const std::optional<Bytes>& transparency) {
    Picture picture(type, depth, imageSize);
    for (std::size_t i = 0; i < picture.samples.size(); i += 3) picture.samples[i] = key;
    if (transparency) picture.chunks.push_back({"tRNS", *transparency});
    return picture;
}

struct Kind {
    const char* name;
    std::function<Pipe()> connect;
    bool bitonal = false;
    bool blackBorder = false;  ///< gray levels without alphas have no transparent value for the border
};

/// The region that lies inside the drawing along one edge, and the same region moved across that edge.
struct Edge {
    const char* name;
    Vector2i across;  ///< what moves the inner region over the edge
};

constexpr Edge edges[] = {
    {"left", {-overhang, 0}}, {"top", {0, -overhang}}, {"right", {overhang, 0}}, {"bottom", {0, overhang}}};

/// Where a region that touches the edge from inside starts in the drawing.
Vector2i innerStart(const Edge& edge, const Vector2i& target) {
    const auto along = [](int across, int last) { return across < 0 ? 0 : across > 0 ? last : last / 2; };
    return {along(edge.across.x, target.x - regionSize.x), along(edge.across.y, target.y - regionSize.y)};
}

bool liesIn(const Vector2i& point, const Vector2i& start, const Vector2i& size) {
    return point.x >= start.x && point.y >= start.y && point.x < start.x + size.x && point.y < start.y + size.y;
}

/// Whether a drawn pixel is the same whatever part of the drawing a region covers. A reduced or enlarged clip is
/// drawn at a size rounded up, and a kernel sees only the clip, so that holds only for a drawing at the size of the
/// image or of one of its reduced copies, which only the layouts from gray on use, and for doubling without a kernel.
bool showsEveryPixelAlike(const Vector2i& target, int layout, int quality) {
    const Vector2i half{imageSize.x / 2, imageSize.y / 2};
    const Vector2i twice{imageSize.x * 2, imageSize.y * 2};
    return target == imageSize || (target == half && layout >= GrayLayout && layout != IndexedLayout) ||
           (target == twice && quality == FastQuality);
}

/// The value of a bitonal image that is transparent, 0 where both are.
int transparentValue(ImagePipe& pipe) {
    return alphaOf(colorOf(pipe, BackgroundColor)) != 0 && alphaOf(colorOf(pipe, ForegroundColor)) == 0 ? 1 : 0;
}

/// A pixel of the buffer that lies outside the drawing, when the view is transparent: where a layout cannot leave the
/// buffer, a bitonal image's transparent value.
std::uint64_t transparentBorder(int layout, int flags, std::uint32_t background, int value) {
    if (layout != RgbaLayout && layout != BgraLayout) return layout == GrayLayout ? value * 255 : value;
    return flags != 0 ? background & 0xFFFFFF : untouched;
}

/// Each read shows a drawing pixel as every other read does, and leaves the host's buffer where there is no drawing
/// and the view is transparent, whichever part of the drawing the region covers.
void expectEdgesLikeTheInside(ImagePipe& pipe, const Kind& kind, std::uint32_t background) {
    const bool transparent = pipe.hasTransparency() && !kind.blackBorder;
    const int value = transparentValue(pipe);
    for (const Vector2i target : {imageSize, Vector2i{12, 10}, Vector2i{48, 40}, Vector2i{imageSize.x, 2}})
        for (const int layout : {BitonalLayout, GrayLayout, IndexedLayout, RgbaLayout, BgraLayout})
            for (const int quality : {FastQuality, SmoothQuality})
                for (const int flags : {0, 1})
                    for (const Edge& edge : edges) {
                        SCOPED_TRACE(testing::Message()
                                     << "target " << target.x << " x " << target.y << ", layout " << layout
                                     << ", quality " << quality << ", flags " << flags << ", " << edge.name << " edge");
                        const Vector2i inner = innerStart(edge, target);
                        const Vector2i outer = inner + edge.across;
                        const auto read = [&](const Vector2i& start) {
                            const Request request{layout, target, quality, {-start.x, -start.y}, regionSize, flags};
                            // Every byte that a read writes is set, and set alike each time.
                            const std::optional<Bytes> buffer = bufferOf(pipe, request);
                            EXPECT_EQ(bufferOf(pipe, request), buffer);
                            const std::optional<Raster> pixels = view(pipe, request);
                            if (pixels) {
                                const Bytes padding = paddingOf(*buffer, *pixels);
                                EXPECT_EQ(padding, Bytes(padding.size(), untouchedByte));
                            }
                            return pixels;
                        };
                        const std::optional<Raster> inside = read(inner);
                        const std::optional<Raster> across = read(outer);
                        ASSERT_EQ(across.has_value(), inside.has_value());
                        if (kind.bitonal || layout == GrayLayout || layout == RgbaLayout || layout == BgraLayout) {
                            ASSERT_TRUE(inside);
                        }
                        if (!inside) continue;

                        const bool alike = showsEveryPixelAlike(target, layout, quality);
                        for (int y = 0; y < regionSize.y; ++y)
                            for (int x = 0; x < regionSize.x; ++x) {
                                const Vector2i drawn = outer + Vector2i{x, y};
                                if (!liesIn(drawn, {}, target)) {
                                    if (transparent && (kind.bitonal || layout == RgbaLayout || layout == BgraLayout)) {
                                        ASSERT_EQ(across->at(x, y), transparentBorder(layout, flags, background, value))
                                            << x << ", " << y;
                                    }
                                } else if (alike && liesIn(drawn, inner, regionSize)) {
                                    const Vector2i there = drawn - inner;
                                    ASSERT_EQ(across->at(x, y), inside->at(there.x, there.y)) << x << ", " << y;
                                }
                            }
                    }
}

/// Views in every layout and quality, across a corner of the drawing at two sizes.
std::vector<std::optional<Bytes>> someViews(ImagePipe& pipe) {
    std::vector<std::optional<Bytes>> buffers;
    for (const Vector2i target : {imageSize, Vector2i{12, 10}})
        for (const int layout : {BitonalLayout, GrayLayout, IndexedLayout, RgbaLayout, BgraLayout})
            for (const int quality : {FastQuality, SmoothQuality})
                for (const int flags : {0, 1})
                    buffers.push_back(
                        bufferOf(pipe, {layout, target, quality, {overhang, overhang}, regionSize, flags}));
    return buffers;
}

/// Setting the colours that a pipe reports changes none of its views.
void expectTheReportedColorsKept(ImagePipe& pipe) {
    const auto before = someViews(pipe);
    const bool transparent = pipe.hasTransparency();
    for (const ColorRole role : {BackgroundColor, ForegroundColor}) setColor(pipe, role, colorOf(pipe, role));
    EXPECT_EQ(pipe.hasTransparency(), transparent);
    EXPECT_EQ(someViews(pipe), before);
}

/// A bitonal image's 0 and 1 are drawn in the colours that the pipe reports for them, or left where these have alpha 0.
void expectBitonalValuesInTheirColors(ImagePipe& pipe) {
    const std::optional<Raster> values = view(pipe, {BitonalLayout});
    const std::optional<Raster> colors = view(pipe, {RgbaLayout});
    ASSERT_TRUE(values && colors);
    const std::array reported{colorOf(pipe, BackgroundColor), colorOf(pipe, ForegroundColor)};
    for (int y = 0; y < imageSize.y; ++y)
        for (int x = 0; x < imageSize.x; ++x) {
            const std::uint32_t color = reported[values->at(x, y)];
            ASSERT_EQ(colors->at(x, y), alphaOf(color) == 0 ? untouched : color) << x << ", " << y;
        }
}

class Edges : public HostTest {
protected:
    static std::function<Pipe()> png(const Picture& picture) {
        return [picture] { return connect(picture.file()); };
    }

    /// Gray levels whose alphas go from 0 to 255.
    static Pipe grayWithAlphas() {
        auto property = std::make_shared<FormatCodecTransparency>(TransparencyKind::GrayAlpha);
        Bytes alphas(FormatCodecTransparency::alphaTableSize);
        for (std::size_t level = 0; level < alphas.size(); ++level) alphas[level] = level * 85 % 256;
        property->setGrayAlphaTable(alphas.data());
        memoryCodec().property = property;
        return connect(Raster::noise(imageSize, 8), ColorKind::Gray);
    }
};

TEST_F(Edges, ShowTheDrawingAsTheInsideDoesAndLeaveTheHostsBuffer) {
    const Kind kinds[] = {{"bitonal", png(withKey(Gray, 1, 0, std::nullopt)), true},
                          {"bitonal with a key", png(withKey(Gray, 1, 0, bigEndian(2, {0}))), true},
                          {"bitonal with a key on 1", png(withKey(Gray, 1, 1, bigEndian(2, {1}))), true},
                          {"gray", png(withKey(Gray, 8, 120, std::nullopt)), false, true},
                          {"gray with a key", png(withKey(Gray, 8, 120, bigEndian(2, {120})))},
                          {"gray with alpha", grayWithAlphas},
                          {"palette", png(withKey(Indexed, 4, 0, std::nullopt))},
                          {"palette with transparency", png(withKey(Indexed, 4, 0, Bytes{0, 90, 255, 0}))},
                          {"RGB", png(Picture(Rgb, 8, imageSize))},
                          {"RGBA", png(Picture(Rgba, 8, imageSize))}};
    for (const Kind& kind : kinds) {
        for (const std::optional<std::uint32_t> hostsBackground : hostsBackgrounds) {
            testing::Message trace;
            trace << kind.name << ", the host's background ";
            if (hostsBackground) trace << std::hex << *hostsBackground;
            SCOPED_TRACE(hostsBackground ? trace : trace << "none");
            const Pipe pipe = kind.connect();
            expectTheReportedColorsKept(*pipe);
            // A host that chooses the ink keeps the alpha that it is told, which may make the ink transparent.
            setColor(*pipe, ForegroundColor, rgba(10, 100, 200, alphaOf(colorOf(*pipe, ForegroundColor))));
            if (hostsBackground) setColor(*pipe, BackgroundColor, *hostsBackground);
            if (kind.bitonal) expectBitonalValuesInTheirColors(*pipe);
            expectEdgesLikeTheInside(*pipe, kind, hostsBackground.value_or(0));
            expectTheReportedColorsKept(*pipe);
        }
    }
}

}  // namespace
}  // namespace Orvo::test
