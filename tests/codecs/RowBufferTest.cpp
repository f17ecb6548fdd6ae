/*
 * Checks that row iterators of the BMP, PNG, JPEG and TIFF codecs refuse a buffer that is too
 * short before they write into it. Each case pairs a maker of codecs with the bytes of a small
 * picture. The test writes those bytes to a scratch file, opens it with a new codec, and offers
 * two short buffers and then one of full length.
 */
#include <functional>

#include "codecs/bmp/BmpFiles.h"
#include "codecs/jfif/BareJpeg.h"
#include "codecs/jfif/JfifFormatCodec.h"
#include "codecs/png/PngFormatCodec.h"
#include "codecs/tiff/TiffFormatCodec.h"
#include "support/HandmadeTiff.h"
#include "support/PngFiles.h"

namespace Orvo::test {
namespace {

constexpr std::uint8_t guard = 0xA5;

HandMadeBmp bmpOfDepth(int bits) {
    const Vector2i size{13, 3};
    // BMP rows are padded to whole groups of four bytes: 13 pixels of 24 bits need 39 bytes and
    // take 40, and 13 of 1 bit take 4.
    const int stride = (size.x * bits + 31) / 32 * 4;
    return {.size = size,
            .bits = bits,
            .palette = bits <= 8 ? grayPalette(1 << bits) : Bytes{},
            .rows = randomBytes(std::size_t(stride) * size.y)};
}

struct Case {
    const char* name;
    std::function<std::unique_ptr<ImageFormatCodec>()> codec;
    Bytes file;
};

template <class Codec>
std::unique_ptr<ImageFormatCodec> make() {
    return std::make_unique<Codec>();
}

TEST(RowIterators, RefuseABufferShorterThanTheirRowsAndWriteNothing) {
    const Case cases[] = {
        {"1-bit BMP", make<BmpFormatCodec>, bmpOfDepth(1).bytes()},
        {"4-bit BMP", make<BmpFormatCodec>, bmpOfDepth(4).bytes()},
        {"8-bit BMP", make<BmpFormatCodec>, bmpOfDepth(8).bytes()},
        {"16-bit BMP", make<BmpFormatCodec>, bmpOfDepth(16).bytes()},
        {"24-bit BMP", make<BmpFormatCodec>, bmpOfDepth(24).bytes()},
        {"32-bit BMP", make<BmpFormatCodec>, bmpOfDepth(32).bytes()},
        {"RGB PNG", make<PngFormatCodec>, Picture(Rgb, 8).file()},
        {"gray PNG", make<PngFormatCodec>, Picture(Gray, 8).file()},
        {"interlaced PNG", make<PngFormatCodec>, Picture(Rgba, 8).file(true)},
        {"RGB JPEG", make<JfifFormatCodec>, encodeBare(Raster::opaqueNoise({13, 11}))},
        {"gray JPEG", make<JfifFormatCodec>, encodeBare(Raster::noise({13, 11}, 8))},
        {"TIFF", make<TiffFormatCodec>, handmade({}).file()},
    };
    const ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(folder.path("image"), c.file);
        const auto codec = c.codec();
        const auto reader = own(codec->openForRead(folder.file("image")));
        ASSERT_TRUE(reader);
        const auto frame = own(reader->openFrame(0));
        const auto rows = own(frame->createRowIterator());
        rows->rewind();
        const int rowBytes = rows->getRowBytes();
        // With at least two bytes to a row, the half buffer below is not empty and so differs from
        // the other case.
        ASSERT_GT(rowBytes, 1);

        // The half buffer admits to only part of this memory. A copy that ignores its length
        // therefore still lands in memory that the test owns, and shows as a changed guard byte.
        Bytes memory(rowBytes + 16, guard);
        StaticBuffer half(memory.data(), rowBytes / 2);
        DataBuffer empty;
        for (DataBuffer* row : {static_cast<DataBuffer*>(&half), &empty})
            EXPECT_TRUE(
                throws<FormatCodecException>(FormatCodecException::InvalidParameter, [&] { rows->copyRow(*row); }));
        EXPECT_EQ(memory, Bytes(rowBytes + 16, guard));

        // The refusal leaves the iterator where it was.
        DataBuffer whole(rowBytes);
        EXPECT_NO_THROW(rows->copyRow(whole));
    }
}

}  // namespace
}  // namespace Orvo::test
