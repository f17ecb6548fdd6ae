/*
 * Feeds hand-made BMP files to the codec and compares what its probe, frames, palettes, row
 * iterators and properties report with values worked out here. A case writes its bytes under one
 * file name and then probes or opens it; the fixture keeps the latest reader and frame, so a frame
 * pointer is good until the next open. Helpers decode the stored rows a second time to give the
 * expected pixels. Bad input shows in two ways: a null frame or iterator for unusable headers and
 * palettes, a CorruptFile exception for missing rows.
 */
#include <orvo/CompoundProperties.h>

#include <climits>
#include <cmath>

#include "BmpFiles.h"

namespace Orvo::test {
namespace {

class BmpRead : public BmpTest {
protected:
    ReadImageFileFrameInterface* openBytes(const Bytes& bytes) {
        writeFile(folder.path(name), bytes);
        return openFrame();
    }
    ReadImageFileFrameInterface* open(const HandMadeBmp& bmp) { return openBytes(bmp.bytes()); }

    ProbeAnswer probe(const Bytes& bytes) {
        writeFile(folder.path(name), bytes);
        return codec.identifyFile(folder.file(name), nullptr);
    }
};

/// The first bytes of a file, whose size field still tells the truth.
Bytes cutTo(Bytes bytes, std::uint8_t size) {
    bytes.resize(size);
    // Sets just the low byte of the 32-bit size field, which is enough while the uncut file is
    // shorter than 256 bytes and the upper three are zero.
    bytes[2] = size;
    return bytes;
}

Bytes paletteOf(ReadImageFileFrameInterface& frame, int entries) {
    Bytes rgb(entries * 3, 0xEE);
    frame.getPalette(entries, rgb.data());
    return rgb;
}

std::unique_ptr<SubRegionRowIteratorInterface> regionIteratorOf(ReadImageFileFrameInterface& frame) {
    // Takes ownership of the iterator. The cast is to a reference, so an iterator without regions
    // throws instead of giving null.
    return own(&dynamic_cast<SubRegionRowIteratorInterface&>(*frame.createRowIterator()));
}

std::uint32_t opaquePixel(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red | green << 8 | blue << 16 | 0xFF000000;
}

std::uint32_t levelOf(std::uint32_t word, std::uint16_t mask) {
    // No shift is needed, as both sides of the quotient carry the same one. Mask 0x03E0 and word
    // 0x0200 give 255 * 512 / 992 = 131.6, so 132. A mask of zero would divide by zero and counts
    // as level 0.
    return mask == 0 ? 0 : std::lround(255.0 * (word & mask) / mask);
}

std::uint32_t pixelOfStoredRow(const std::uint8_t* row, int x, int bits) {
    const std::uint8_t* at = row + x * bits / 8;
    // The leftmost pixel sits in the highest bits. At 1 bit, x = 10 lies in byte 1 and is shifted
    // right by 8 - 1 - 2 = 5; at 4 bits, x = 3 is the low half of byte 1.
    if (bits <= 8) return *at >> (8 - bits - x * bits % 8) & ((1 << bits) - 1);
    if (bits > 16) return opaquePixel(at[2], at[1], at[0]);
    const int word = at[0] | at[1] << 8;
    return opaquePixel(levelOf(word, 0x7C00), levelOf(word, 0x03E0), levelOf(word, 0x001F));
}

TEST_F(BmpRead, TheProbeWantsTheSignatureTheExactSizeAndNoCompression) {
    using enum ProbeAnswer;
    const Bytes plain = HandMadeBmp().bytes();
    EXPECT_EQ(probe(plain), Mine);
    EXPECT_EQ(codec.identifyFile({folder.file(name).path(), FileKind::Other}, nullptr), NotMine);
    EXPECT_EQ(codec.identifyFile(folder.file("missing.bmp"), nullptr), NotMine);
    for (const int offset : {0, 1, 2}) {
        Bytes changed = plain;
        ++changed[offset];
        EXPECT_EQ(probe(changed), NotMine) << offset;
    }

    EXPECT_EQ(probe(HandMadeBmp{.bits = 16, .compression = 3}.bytes()), Mine);
    EXPECT_EQ(probe(HandMadeBmp{.bits = 32, .compression = 3}.bytes()), Unsupported);
    EXPECT_EQ(probe(HandMadeBmp{.bits = 8, .compression = 1}.bytes()), Unsupported);
    // A 12-byte header has no compression field. The rows of ones cover offsets 30 to 33, where a
    // longer header keeps it, and must not be taken for one.
    const Bytes core = HandMadeBmp{.headerSize = 12, .rows = Bytes(40, 1)}.bytes();
    EXPECT_EQ(probe(core), Mine);

    // The compression field ends at offset 34, so the probe needs that many bytes. With a 12-byte
    // header it is content with the header size, which ends at 18.
    EXPECT_EQ(probe(cutTo(plain, 34)), Mine);
    EXPECT_EQ(probe(cutTo(plain, 33)), NotMine);
    EXPECT_EQ(probe(cutTo(core, 18)), Mine);
    EXPECT_EQ(probe(cutTo(core, 17)), NotMine);
}

TEST_F(BmpRead, EveryRegionOfEveryDepthHoldsItsOwnPixels) {
    const Bytes blackAndWhite{0, 0, 0, 0, 255, 255, 255, 0};
    for (const auto& [bits, palette] : {std::pair{1, blackAndWhite},
                                        {1, randomBytes(1024)},
                                        {4, randomBytes(1024)},
                                        {8, randomBytes(1024)},
                                        {16, Bytes()},
                                        {24, Bytes()},
                                        {32, Bytes()}}) {
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, top-down " << topDown << ", " << palette.size());
            const Vector2i size{403, 300};  // The deeper files take several reads.
            const int stride = (size.x * bits + 31) / 32 * 4;
            const Bytes stored = randomBytes(stride * size.y);
            auto* frame =
                open({.size = {size.x, topDown ? -size.y : size.y}, .bits = bits, .palette = palette, .rows = stored});
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->getBitsPerPixel(), bits > 8 ? 24 : bits);

            Raster expected(size, palette == blackAndWhite ? 1 : bits <= 8 ? 8 : 32);
            // Unless the height is negative, the bottom row is stored first, so y = 0 is stored
            // row 299.
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x)
                    expected.set(x, y, pixelOfStoredRow(&stored[stride * (topDown ? y : size.y - 1 - y)], x, bits));

            const auto rows = regionIteratorOf(*frame);
            // At 1 bit, some regions start inside a byte and one at its edge; x = 7 with width 2
            // takes the last bit of one byte and the first of the next. x = 402 is the last
            // column.
            for (const Extent region : {Extent({3, 1}, {399, 298}), Extent({8, 290}, {17, 10}), Extent({7, 5}, {2, 3}),
                                        Extent({402, 0}, {1, 2}), Extent({5, 0}, {16, 1})}) {
                rows->setRegionStart(region.min.y, region.min.x);
                rows->setRegionEnd(region.max.y, region.max.x);
                EXPECT_TRUE(readRows(*rows, expected.bits) == expected.cut(region.min, region.size())) << region.min.x;
            }
            rows->resetRegion();
            EXPECT_TRUE(readRows(*rows, bitsOfDataType(frame->getPixelDataSize())) == expected);

            // Past the last row, copyRow has to clear the whole buffer, filler included, and not
            // throw.
            Bytes past(rows->getRowBytes(), 0xEE);
            StaticBuffer buffer(past.data(), rows->getRowBytes());
            rows->copyRow(buffer);
            EXPECT_EQ(past, Bytes(expected.rowBytes()));
        }
    }
}

TEST_F(BmpRead, BitFieldsAreFoundInEveryHeaderAndScaledToTheFullRange) {
    Raster words({256, 256}, 16);
    // Gives each 16-bit value a pixel of its own: word 0x1234 lies at x = 0x34, y = 0x12.
    for (int word = 0; word < 0x10000; ++word) words.set(word % 256, word / 256, word);
    const HandMadeBmp plain{.size = {256, -256}, .bits = 16, .compression = 3, .rows = words.bytes};
    const auto expectMasks = [&](const HandMadeBmp& bmp, std::uint16_t red, std::uint16_t green, std::uint16_t blue) {
        const Raster pixels = readFrame(*open(bmp));
        for (int word = 0; word < 0x10000; ++word)
            ASSERT_EQ(pixels.at(word % 256, word / 256),
                      opaquePixel(levelOf(word, red), levelOf(word, green), levelOf(word, blue)));
    };

    HandMadeBmp after = plain;
    after.palette = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
    expectMasks(after, 0xF800, 0x07E0, 0x001F);
    HandMadeBmp within = plain;
    within.headerSize = 108;
    // Green's mask has no bit within a 16-bit pixel, so green must be 0 throughout.
    within.masks = {0x0001, 0xFFFF0000, 0x7FE0};
    expectMasks(within, 0x0001, 0, 0x7FE0);
}

TEST_F(BmpRead, OnlyAnIdentityPaletteMakesAGrayFrame) {
    HandMadeBmp bmp{.bits = 8, .palette = grayPalette(256)};
    EXPECT_EQ(open(bmp)->getDataModelKind(), ColorKind::Gray);
    --bmp.palette[4 * 255 + 1];
    EXPECT_EQ(open(bmp)->getDataModelKind(), ColorKind::Palette);

    // At 4 bits, entries equal to their indices 0 to 15 count as gray, and the pixels are
    // stretched by 17: index 1 gives 17, index 15 gives 255.
    auto* frame = open({.size = {3, 1}, .bits = 4, .palette = grayPalette(16), .rows = {0x01, 0xF0, 0, 0}});
    EXPECT_EQ(frame->getDataModelKind(), ColorKind::Gray);
    EXPECT_EQ(readFrame(*frame).bytes, (Bytes{0, 17, 255}));
}

TEST_F(BmpRead, PalettesFollowTheirHeaderAndEndInBlack) {
    // Entries are stored as blue, green, red and a spare byte, and returned as red, green, blue.
    auto* frame = open({.bits = 8, .headerSize = 124, .colorsUsed = 2, .palette = {1, 2, 3, 9, 4, 5, 6, 9}});
    EXPECT_EQ(frame->getNumPaletteEntries(), 2);
    EXPECT_EQ(paletteOf(*frame, 3), (Bytes{3, 2, 1, 6, 5, 4, 0, 0, 0}));

    frame = open({.size = {2, 1}, .bits = 4, .headerSize = 12, .palette = {1, 2, 3, 4, 5, 6}, .rows = {0x10, 0, 0, 0}});
    EXPECT_EQ(frame->getNumPaletteEntries(), 16);
    EXPECT_EQ(paletteOf(*frame, 2), (Bytes{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(readFrame(*frame).bytes, (Bytes{1, 0}));

    // The header counts one entry, but a second lies before the rows, so it is used and makes the
    // pair black and white.
    frame = open({.bits = 1, .colorsUsed = 1, .palette = grayPalette(2, 255)});
    EXPECT_EQ(frame->getDataModelKind(), ColorKind::Bitonal);
    EXPECT_EQ(frame->getNumPaletteEntries(), 2);
    // Without a second entry, the pixels that follow the first are not taken for one.
    frame = open({.size = {2, 1}, .bits = 1, .colorsUsed = 1, .palette = {1, 2, 3, 9}, .rows = {0x40, 0xFF, 0xFF, 0}});
    EXPECT_EQ(frame->getDataModelKind(), ColorKind::Palette);
    EXPECT_EQ(frame->getNumPaletteEntries(), 1);
    EXPECT_EQ(paletteOf(*frame, 2), (Bytes{3, 2, 1, 0, 0, 0}));
    EXPECT_EQ(readFrame(*frame).bytes, (Bytes{0, 1}));

    // The count is cut to the 256 entries that 8 bits can address, so entry 299 is black although
    // the file goes on with sevens.
    frame = open({.bits = 8, .colorsUsed = 0xFFFFFFFF, .palette = Bytes(2000, 7)});
    EXPECT_EQ(frame->getNumPaletteEntries(), 256);
    EXPECT_EQ(paletteOf(*frame, 300).back(), 0);
}

TEST_F(BmpRead, OnlyABlackAndWhitePaletteMakesAOneBitFileBitonal) {
    const Bytes whiteAndBlack{255, 255, 255, 0, 0, 0, 0, 0};
    const Bytes redAndBlue{0, 0, 255, 0, 255, 0, 0, 0};
    // The order matters: bit 0 must be black and bit 1 white. White first, other colors, or the
    // levels 0 and 1 keep the palette.
    for (const auto& [palette, headerSize, kind] : {std::tuple{grayPalette(2, 255), 40, ColorKind::Bitonal},
                                                    {Bytes{0, 0, 0, 255, 255, 255}, 12, ColorKind::Bitonal},
                                                    {whiteAndBlack, 40, ColorKind::Palette},
                                                    {redAndBlue, 40, ColorKind::Palette},
                                                    {grayPalette(2), 40, ColorKind::Palette},
                                                    {Bytes{0, 0, 255, 255, 0, 0}, 12, ColorKind::Palette}}) {
        SCOPED_TRACE(testing::Message() << palette.size() << " bytes " << int(palette[0]) << ", " << int(palette[4]));
        auto* frame = open(
            {.size = {10, 1}, .bits = 1, .headerSize = headerSize, .palette = palette, .rows = {0xA5, 0x80, 0, 0}});
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->getDataModelKind(), kind);
        EXPECT_EQ(frame->getNumPaletteEntries(), 2);
        const Raster pixels = readFrame(*frame);
        // Bitonal rows stay packed, ten pixels in two bytes. Otherwise each bit becomes an index
        // byte, so 0xA5 gives 1, 0, 1, 0, 0, 1, 0, 1.
        if (kind == ColorKind::Bitonal) {
            EXPECT_EQ(pixels.bytes, (Bytes{0xA5, 0x80}));
        } else {
            EXPECT_EQ(frame->getPixelDataSize(), DataType::Bits8);
            EXPECT_EQ(pixels.bytes, (Bytes{1, 0, 1, 0, 0, 1, 0, 1, 1, 0}));
        }
    }
}

TEST_F(BmpRead, APaletteThatTheFileDoesNotHoldGivesNoFrame) {
    Bytes beyond = HandMadeBmp{.bits = 8, .palette = grayPalette(256)}.bytes();
    std::fill_n(&beyond[14], 4, 0xFF);
    EXPECT_FALSE(openBytes(beyond));
    // Sixteen entries of four bytes end at 14 + 40 + 64 = 118. Cut there, the file has no rows,
    // yet the frame opens.
    EXPECT_FALSE(openBytes(cutTo(HandMadeBmp{.bits = 4, .palette = grayPalette(16)}.bytes(), 100)));
    EXPECT_TRUE(openBytes(cutTo(HandMadeBmp{.bits = 4, .palette = grayPalette(16)}.bytes(), 118)));
    EXPECT_FALSE(openBytes(cutTo(HandMadeBmp{.bits = 4, .headerSize = 12}.bytes(), 26)));
}

TEST_F(BmpRead, UnusableHeadersGiveNoFrameAndUnknownDepthsNoRows) {
    EXPECT_FALSE(openBytes(cutTo(HandMadeBmp().bytes(), 53)));
    EXPECT_FALSE(openBytes(cutTo(HandMadeBmp{.headerSize = 12}.bytes(), 25)));
    EXPECT_FALSE(open({.bits = 16, .compression = 3})) << "no masks";
    // INT_MIN has no positive counterpart in an int, and a row of INT_MAX pixels overflows one
    // when counted in bits.
    for (const Vector2i size : {Vector2i{0, 1}, {-1, 1}, {1, 0}, {1, INT_MIN}, {INT_MAX, 1}, {1, INT_MAX}})
        EXPECT_FALSE(open({.size = size})) << size.x << " x " << size.y;
    EXPECT_FALSE(open({.bits = 0}));
    EXPECT_FALSE(open({.size = {1'000'000, 1}, .bits = 0xFFFF}));

    // These headers still give a frame; the unknown depth shows when rows are asked for, as a null
    // iterator.
    for (const int bits : {2, 30000}) EXPECT_FALSE(own(open({.size = {999, 999}, .bits = bits})->createRowIterator()));
}

TEST_F(BmpRead, MissingRowsAreAnError) {
    constexpr auto corrupt = FormatCodecException::CorruptFile;
    EXPECT_TRUE(throws<FormatCodecException>(corrupt, [&] { open({.size = {100'000, -100'000}}); }));

    // Two rows of 16 bytes need 32, and the file has 31. With the bottom row stored first, the top
    // one is short.
    const auto rows = regionIteratorOf(*open({.size = {4, 2}, .bits = 32, .rows = Bytes(31, 5)}));
    DataBuffer row(rows->getRowBytes());
    rows->rewind();
    // The second call must fail like the first, not hand out a partly filled row.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(throws<FormatCodecException>(corrupt, [&] { rows->copyRow(row); }));
    rows->setRegionStart(1, 0);
    EXPECT_EQ(readRows(*rows, 32).at(3, 0), opaquePixel(5, 5, 5));
}

TEST_F(BmpRead, TheDensityIsWholeAndAtLeastOne) {
    auto* frame = open({.density = {2835, -7}});
    const auto property = own(frame->getPropertyById(PropertyId::Density));
    auto& density = dynamic_cast<FormatCodecDensity&>(*property);
    // 1.5 is not whole, 3e9 exceeds the 2,147,483,647 of a signed 32-bit field, and NaN is no
    // number. Each must be refused in either place.
    for (const double unfit : {1.5, 3e9, std::nan("")})
        EXPECT_FALSE(density.setDensity(unfit, 1) || density.setDensity(1, unfit)) << unfit;
    EXPECT_FALSE(density.setUnit(DensityUnit::PerInch));
    Vector2d values;
    density.getDensity(values.x, values.y);
    EXPECT_EQ(values, Vector2d(2835, 1));

    EXPECT_TRUE(own(frame->getPropertyByName(density.getName())));
    EXPECT_FALSE(own(frame->getPropertyByName(AsciiStringBuffer("Gamma"))));
    EXPECT_EQ(own(frame->getProperties())->getCount(), 1);
}

TEST_F(BmpRead, AnUnknownIndexGivesTheFirstExtension) {
    StringBuffer text;
    // An index past the end or below zero still succeeds.
    for (const auto& [index, extension] : {std::pair{0, "bmp"}, {1, "dib"}, {3, "bmp"}, {-1, "bmp"}}) {
        EXPECT_TRUE(codec.getFileExtension(index, text));
        EXPECT_EQ(text.text(), extension);
    }
}

}  // namespace
}  // namespace Orvo::test
