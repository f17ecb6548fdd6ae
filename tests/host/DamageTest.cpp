#include "Host.h"
#include "support/DamagedTiff.h"

namespace Orvo::test {
namespace {

using namespace Veltrane;

/// The colour layouts paste the region at this place of a larger buffer.
constexpr Vector2i pasteAt{5, 3};
constexpr Vector2i regionSize{30, 20};
constexpr std::uint32_t hostsBackground = rgba(9, 9, 9, 0);

/// A frame whose tiles the pipe reads in place, two rows of them, of which the codec cannot read one.
struct Kind {
    const char* name;
    ColorKind kind;
    int bits;
    int bitsUsed;
    int tileEdge;

    Raster pixels() const {
        const Vector2i size{40, tileEdge * 3 / 2};
        if (kind != ColorKind::Rgb) return Raster::noise(size, bits);
        // Some pixels of alpha 0, which make an image of 32 bits transparent.
        return Raster::noise(size, bits, 1, ~0ULL, bitsUsed == 32 ? 0 : 0xFF000000);
    }
};

struct Read {
    long status;
    Bytes buffer;
    int stride;
};

/// The buffer that a read into it leaves, filled with untouchedByte before. In the colour layouts it is larger than
/// the region, which lands at pasteAt.
Read readInto(ImagePipe& pipe, const Request& request) {
    const bool colored = request.layout == RgbaLayout || request.layout == BgraLayout;
    const Vector2i size = colored ? request.region + pasteAt + Vector2i{4, 6} : request.region;
    const int bits = request.layout == BitonalLayout ? 1 : colored ? 32 : 8;
    const int stride = (size.x * bits + 63) / 64 * 8;
    Read read{0, Bytes(std::size_t(stride) * size.y, untouchedByte), stride};
    void* pixels = read.buffer.data();
    const Vector2i paste = colored ? pasteAt : Vector2i{};
    read.status = pipe.read(request.target, request.offset.x, request.offset.y, request.region.x, request.region.y,
                            request.quality, request.layout, &pixels, colored ? size.x : 0, colored ? size.y : 0,
                            paste.x, paste.y, request.flags);
    return read;
}

Bytes rowOf(const Read& read, int y) {
    const auto start = read.buffer.begin() + std::ptrdiff_t(y) * read.stride;
    return {start, start + read.stride};
}

/// Expects the failed read to have written no more than the header allows: what the whole read writes first, that is
/// the clearing of the buffer if it was asked for, and then some of the region's rows from the top. Answers whether
/// it has written anything.
bool expectNoMoreThanTheFirstRows(const Read& failed, const Read& whole, const Request& request) {
    const bool colored = request.layout == RgbaLayout || request.layout == BgraLayout;
    const int top = colored ? pasteAt.y : 0;
    const int rows = int(whole.buffer.size()) / whole.stride;
    const Bytes untouchedRow(whole.stride, untouchedByte);
    // Above the region the whole read leaves the buffer cleared, or as it was, as the rest of it before the region is
    // written.
    const bool cleared = colored && rowOf(failed, 0) != untouchedRow;
    const Bytes before = cleared ? rowOf(whole, 0) : untouchedRow;
    bool written = cleared;
    bool stopped = false;
    for (int y = 0; y < rows; ++y) {
        const Bytes row = rowOf(failed, y);
        if (y < top || y >= top + request.region.y) {
            EXPECT_EQ(row, before) << "row " << y;
        } else if (stopped || row != rowOf(whole, y)) {
            EXPECT_EQ(row, before) << "row " << y;
            stopped = true;
        } else {
            written = written || row != before;
        }
    }
    return written;
}

using Damage = HostTest;

TEST_F(Damage, AFailedReadHasWrittenNoMoreThanTheFirstRowsOfTheRegion) {
    memoryCodec().palette = randomBytes(3 * 256);
    int failures = 0;
    int failuresThatWrote = 0;
    for (const Kind& kind : {Kind{"bitonal", ColorKind::Bitonal, 1, 1, 512},
                             {"gray", ColorKind::Gray, 8, 8, 128},
                             {"palette", ColorKind::Palette, 8, 8, 128},
                             {"RGB", ColorKind::Rgb, 32, 24, 64},
                             {"RGBA", ColorKind::Rgb, 32, 32, 64}})
        for (const bool hostsTransparency : {false, true}) {
            const Raster pixels = kind.pixels();
            memoryCodec().bitsUsed = kind.bitsUsed;
            memoryCodec().tileEdge = kind.tileEdge;
            memoryCodec().damagedTileRow.reset();
            const Pipe pipe = connect(pixels, kind.kind);
            if (hostsTransparency) setColor(*pipe, BackgroundColor, hostsBackground);
            for (const Vector2i target : {pixels.size, Vector2i{pixels.size.x * 2, pixels.size.y * 2},
                                          Vector2i{pixels.size.x / 2, pixels.size.y / 2}})
                for (const int damaged : {0, 1}) {
                    // Where the drawing crosses from the first row of tiles into the second.
                    const int between = target.y * kind.tileEdge / pixels.size.y;
                    for (const Vector2i start :
                         {Vector2i{-5, -10}, {5, 5}, {5, between - 10}, {5, target.y - regionSize.y + 10}})
                        for (int layout = BitonalLayout; layout <= BgraLayout; ++layout)
                            for (const int quality : {FastQuality, SmoothQuality})
                                for (const int flags : {0, 1}) {
                                    SCOPED_TRACE(testing::Message()
                                                 << kind.name << (hostsTransparency ? ", the host's background" : "")
                                                 << ", target " << target.x << " x " << target.y
                                                 << ", damaged tile row " << damaged << ", from " << start.x << ", "
                                                 << start.y << ", layout " << layout << ", quality " << quality
                                                 << ", flags " << flags);
                                    const Request request{layout,     target, quality, {-start.x, -start.y},
                                                          regionSize, flags};
                                    memoryCodec().damagedTileRow.reset();
                                    const Read whole = readInto(*pipe, request);
                                    memoryCodec().damagedTileRow = damaged;
                                    const Read failed = readInto(*pipe, request);
                                    if (failed.status == Success) {
                                        EXPECT_EQ(failed.buffer, whole.buffer);
                                        continue;
                                    }
                                    ASSERT_EQ(failed.status, Failure);
                                    if (whole.status != Success) {
                                        // Refused at once.
                                        EXPECT_EQ(failed.buffer, Bytes(failed.buffer.size(), untouchedByte));
                                        continue;
                                    }
                                    ++failures;
                                    if (expectNoMoreThanTheFirstRows(failed, whole, request)) ++failuresThatWrote;
                                }
                }
        }
    EXPECT_GT(failures, 0);
    EXPECT_GT(failuresThatWrote, 0);
}

TEST_F(Damage, ATiffTileThatCannotBeDecodedFailsTheReadThatReachesIt) {
    const DamagedTiff tiff = DamagedTiff::tiledJpeg();
    const std::string path = scratch.path("image.tif");
    // A region that starts 70 rows above the drawing and reaches into the damaged row of tiles.
    const Request request{RgbaLayout, tiff.picture.size, FastQuality, {-10, 70}, {60, 240}};
    tiff.write(path, false);
    const Read whole = readInto(*connect(path), request);
    ASSERT_EQ(whole.status, Success);
    tiff.write(path);
    const Read failed = readInto(*connect(path), request);
    EXPECT_EQ(failed.status, Failure);
    EXPECT_TRUE(expectNoMoreThanTheFirstRows(failed, whole, request));
}

}  // namespace
}  // namespace Orvo::test
