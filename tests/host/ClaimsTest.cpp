/*
 * Builds tiny files whose headers claim far more pixels than their data hold, and checks which of
 * them are refused. The builders return a whole file as bytes; the tests write it to a scratch
 * path or hand it to connect(), then look at the status or at a small region of the picture. Huge
 * claims must fail, while modest files of the same make must still open.
 */
#include <algorithm>

#include "Host.h"
#include "support/HandmadeTiff.h"
#include "support/PngFiles.h"

namespace Orvo::test {
namespace {

using namespace Veltrane;

constexpr int million = 1'000'000;

Bytes png(const Vector2i& size, bool interlaced = false) {
    return fileOf({headerChunk(size, 8, Rgb, interlaced), {"IDAT", deflated(Bytes(100))}});
}

Bytes bmp(const Vector2i& size) {
    // The file header takes 14 bytes and the size field of the next header 4, so the width starts
    // here and the height follows. Both are copied as they lie in memory, which needs a
    // little-endian machine.
    constexpr int sizeAt = 18;
    Bytes file = encoded("BMP", Raster({8, 8}, 32));
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&size), sizeof size, &file[sizeAt]);
    return file;
}

/// A gray picture in arithmetic coding. It ends properly, and its one scan has no data.
Bytes arithmeticJpeg(unsigned width, unsigned height) {
    // Each segment length counts its own two bytes: 67 is 2 + 1 + 64 for a quantization table of
    // ones. The frame header stores the height before the width, in 16 bits each, so neither may
    // exceed 65,535.
    return Bytes{0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0} + Bytes(64, 1) + Bytes{0xFF, 0xC9, 0, 11, 8} +
           bigEndian(2, {height, width}) + Bytes{1, 1, 0x11, 0, 0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0xFF, 0xD9};
}

Bytes arithmeticJpeg(unsigned side) {
    return arithmeticJpeg(side, side);
}

/// A gray picture whose tiles, or strips if they are as wide as it is, all name the same place.
Bytes repeatingTiff(const Vector2i& size, const Vector2i& block, std::uint32_t offset = 8) {
    Handmade tiff = handmade({{TIFFTAG_IMAGEWIDTH, size.x},
                              {TIFFTAG_IMAGELENGTH, size.y},
                              {TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE}});
    tiff.pixels = deflated(Bytes(block.x * block.y));
    // Both divisions round up, as a partial block at the edge needs an entry too: 8192 x 16,385 in
    // blocks of 256 gives 32 * 65 = 2080.
    const std::size_t count = (size.x + block.x - 1) / block.x * ((size.y + block.y - 1) / block.y);
    const Handmade::Tag offsets(TIFF_LONG, std::vector(count, offset));
    const Handmade::Tag lengths(TIFF_LONG, std::vector<std::uint32_t>(count, tiff.pixels.size()));
    tiff.tags.erase(TIFFTAG_STRIPOFFSETS);
    tiff.tags.erase(TIFFTAG_STRIPBYTECOUNTS);
    if (block.x == size.x) {
        tiff.tags.insert(
            {{TIFFTAG_ROWSPERSTRIP, block.y}, {TIFFTAG_STRIPOFFSETS, offsets}, {TIFFTAG_STRIPBYTECOUNTS, lengths}});
    } else {
        tiff.tags.insert({{TIFFTAG_TILEWIDTH, block.x},
                          {TIFFTAG_TILELENGTH, block.y},
                          {TIFFTAG_TILEOFFSETS, offsets},
                          {TIFFTAG_TILEBYTECOUNTS, lengths}});
    }
    return tiff.file();
}

/// The data end after eight white rows, and the decoder would make up the others.
Bytes unfinishedFax() {
    Handmade tiff = handmade({{TIFFTAG_IMAGEWIDTH, million},
                              {TIFFTAG_IMAGELENGTH, 16'000},
                              {TIFFTAG_BITSPERSAMPLE, 1},
                              {TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4}});
    // Each 1 bit of 0xFF codes a row equal to the one above, starting from an imagined white row.
    // The other three bytes are the end-of-data code. The pixels must already hold at least four
    // bytes.
    std::ranges::copy(Bytes{0xFF, 0x00, 0x10, 0x01}, tiff.pixels.begin());
    return tiff.file();
}

using Claims = HostTest;

TEST_F(Claims, ASmallFileThatClaimsAHugePictureIsRefused) {
    const std::pair<const char*, Bytes> cases[] = {
        {"square PNG", png({million, million})},
        {"wide PNG", png({million, 4})},
        {"interlaced PNG", png({20'000, 20'000}, true)},
        {"square BMP", bmp({million, million})},
        {"wide BMP", bmp({million, 4})},
        {"arithmetic JPEG", arithmeticJpeg(65'500)},
        {"tiles in one place", repeatingTiff({32'768, 32'768}, {1024, 1024})},
        {"tiles in no place", repeatingTiff({32'768, 32'768}, {1024, 1024}, 0)},
        {"strips in one place", repeatingTiff({million, 130}, {million, 1})},
        {"unfinished fax", unfinishedFax()},
    };
    std::string path = scratch.path("image");
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        writeFile(path, file);
        ImagePipe* pipe = nullptr;
        HBITMAP bitmap = nullptr;
        // Either status will do here; the next test pins down which one a JPEG of this size gets.
        for (const long status : {Connect(path.data(), pipe), CreateBitmap(bitmap, path.data(), true)})
            EXPECT_TRUE(status == Failure || status == OutOfMemory) << status;
    }
}

TEST_F(Claims, ABitmapBeyondTheLimitIsNotBlamedOnMemory) {
    std::string path = scratch.path("image");
    writeFile(path, arithmeticJpeg(65'500));
    HBITMAP bitmap = nullptr;
    EXPECT_EQ(CreateBitmap(bitmap, path.data(), true), Failure);
}

// One row more takes each JPEG past 64 Mi pixels, and the tiled TIFF into a 65th row of tiles. For
// the strips one column is enough: 11,521 rounds up to 11,648, and 11,648 * 11,648 * 2 bytes is
// over 256 MiB.
TEST_F(Claims, TheLimitsHoldToThePixel) {
    // A TIFF frame counts 2 bytes a gray pixel, over whole tiles and then up to a multiple of 128 pixels a side:
    // 256 MiB are 32 x 64 tiles of 256 x 256 pixels, or 11,520 x 11,648 pixels in strips.
    const std::tuple<const char*, Bytes, Bytes> cases[] = {
        {"JPEG", arithmeticJpeg(8192, 8192), arithmeticJpeg(8192, 8193)},
        {"wide JPEG", arithmeticJpeg(16'384, 4096), arithmeticJpeg(16'384, 4097)},
        {"TIFF", repeatingTiff({8192, 16'384}, {256, 256}), repeatingTiff({8192, 16'385}, {256, 256})},
        {"strips", repeatingTiff({11'520, 11'648}, {11'520, 16}), repeatingTiff({11'521, 11'648}, {11'521, 16})},
    };
    std::string path = scratch.path("image");
    for (const auto& [name, within, beyond] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(view(*connect(within), {.region = {50, 50}}));
        writeFile(path, beyond);
        ImagePipe* pipe = nullptr;
        EXPECT_EQ(Connect(path.data(), pipe), Failure);
    }
}

// Shows that an empty scan or a shared offset is no ground for refusal in itself: the TIFFs here
// count 128 MiB, half the limit.
TEST_F(Claims, ModestOnesOfTheSameMakeAreHonoured) {
    for (const Bytes& file :
         {arithmeticJpeg(2000), repeatingTiff({8192, 8192}, {1024, 1024}), repeatingTiff({8192, 8192}, {8192, 16})})
        EXPECT_TRUE(view(*connect(file), {.region = {50, 50}}));
}

}  // namespace
}  // namespace Orvo::test
