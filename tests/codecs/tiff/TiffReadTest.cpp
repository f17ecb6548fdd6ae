/*
 * Stores small TIFF files, reads them back through the codec and compares rows, regions and tiles
 * with rasters computed without it. The pictures are noise that can be made again from their
 * description, so expectedOf() unpacks the same samples itself and arranges them as a host should
 * receive them. Given a description, open() writes the file and returns a frame; without one it
 * reads again what already lies at the fixture's path. Files with unusual tags are put together by
 * hand, one of them byte by byte.
 */
#include <fstream>

#include "TiffFiles.h"

namespace Orvo::test {
namespace {

using TiffReading = TiffTest;

/// What a directory of noise should deliver. `picks` are the samples that make the bytes of a pixel, -1 standing for
/// 255, and each is multiplied by `factor`. Single bits stay bits unless they are palette `indices`.
Raster expectedOf(const Stored& stored, const std::vector<int>& picks, int factor = 1, bool indices = false) {
    const Bytes samples = stored.noise();
    Raster raster(stored.size, stored.bits == 1 && !indices ? 1 : 8 * int(picks.size()));
    for (int y = 0; y < stored.size.y; ++y) {
        const std::uint8_t* row = &samples[std::size_t(y) * stored.rowBytes(stored.size.x)];
        for (int x = 0; x < stored.size.x; ++x) {
            std::uint64_t pixel = 0;
            for (std::size_t i = 0; i < picks.size(); ++i) {
                // Counts bits from the start of the row, the highest bit of a byte first. With one
                // sample of 4 bits, x = 3 gives bit 12: byte 1, shifted right by 8 - 4 - 4 = 0 and
                // masked with 15. A sample comes from a single byte, so this works up to 8 bits a
                // sample.
                const int bit = (x * stored.samples + picks[i]) * stored.bits;
                const int value =
                    picks[i] < 0 ? 255 : row[bit / 8] >> (8 - stored.bits - bit % 8) & ((1 << stored.bits) - 1);
                pixel |= std::uint64_t(value * factor) << 8 * i;
            }
            raster.set(x, y, pixel);
        }
    }
    return raster;
}

/// A 1-bit ColorMap of {entries[0], entries[1]}, each of them R, G, B.
std::function<void(TIFF*)> twoColors(std::array<std::uint16_t, 6> entries) {
    return [entries](TIFF* tiff) {
        std::array<std::uint16_t, 6> maps{};
        // libtiff wants one array per channel. The green of entry 1 is i = 4 and goes to maps[4 %
        // 3 * 2 + 4 / 3] = maps[3], the second value of the green pair.
        for (int i = 0; i < 6; ++i) maps[i % 3 * 2 + i / 3] = entries[i];
        TIFFSetField(tiff, TIFFTAG_COLORMAP, &maps[0], &maps[2], &maps[4]);
    };
}

TEST_F(TiffReading, DeliversEveryFormatTheSameInRowsRegionsAndTiles) {
    using enum ColorKind;
    // The list after the sample count gives the types of the extra samples: 0 unspecified, 1
    // associated and 2 unassociated alpha. RGB with {1, 0} takes its fourth byte from sample 4,
    // passing over the associated alpha in sample 3; {1, 1} leaves nothing to take and is filled
    // with 255. The factor 17 spreads 4 bits over a byte: 15 * 17 = 255.
    const struct {
        Stored stored;
        ColorKind kind;
        int bitsPerPixel;
        std::vector<int> picks;
        int factor = 1;
    } formats[] = {
        {{PHOTOMETRIC_MINISWHITE, 1}, Bitonal, 1, {0}},
        {{PHOTOMETRIC_PALETTE, 1}, Bitonal, 1, {0}},
        {{.photometric = PHOTOMETRIC_PALETTE, .bits = 1, .moreTags = twoColors({65535, 0, 0, 0, 0, 65535})},
         Palette,
         1,
         {0}},
        {{PHOTOMETRIC_MINISBLACK, 4}, None, 4, {0}, 17},
        {{PHOTOMETRIC_PALETTE, 4}, Palette, 4, {0}},
        {{PHOTOMETRIC_MINISWHITE, 8}, Gray, 8, {0}},
        {{PHOTOMETRIC_PALETTE, 8}, Palette, 8, {0}},
        {{PHOTOMETRIC_MINISBLACK, 8, 3, {2, 0}}, Gray, 8, {0}},
        {{PHOTOMETRIC_RGB, 8, 3}, Rgb, 24, {0, 1, 2, -1}},
        {{PHOTOMETRIC_RGB, 8, 4, {2}}, Rgb, 32, {0, 1, 2, 3}},
        {{PHOTOMETRIC_RGB, 8, 5, {1, 0}}, Rgb, 32, {0, 1, 2, 4}},
        {{PHOTOMETRIC_RGB, 8, 5, {1, 1}}, Rgb, 24, {0, 1, 2, -1}},
        {{PHOTOMETRIC_SEPARATED, 8, 4}, None, 32, {0, 1, 2, 3}},
        {{PHOTOMETRIC_SEPARATED, 8, 5, {2}}, None, 32, {0, 1, 2, 3}},
    };
    for (const auto& format : formats) {
        const Raster expected = expectedOf(format.stored, format.picks, format.factor, format.kind == Palette);
        for (const int compression : {COMPRESSION_NONE, COMPRESSION_LZW}) {
            for (const Vector2i tile : {Vector2i(), Vector2i(16, 16), Vector2i(32, 16)}) {
                SCOPED_TRACE(testing::Message() << &format - formats << ", " << compression << ", " << tile.x);
                Stored stored = format.stored;
                stored.compression = compression;
                stored.tile = tile;
                const Frame frame = open(stored);
                EXPECT_EQ(frame->getDataModelKind(), format.kind);
                EXPECT_EQ(frame->getBitsPerPixel(), format.bitsPerPixel);
                EXPECT_EQ(frame->isTiled(0, 0), tile.x > 0);
                // Square tiles of 16 can be read directly. Those of 32 by 16 report size 0
                // although the frame is tiled, and are read by rows alone.
                EXPECT_EQ(dynamic_cast<DirectTileReadInterface&>(*frame).getTileSize(0), tile.x == 16 ? 16 : 0);
                EXPECT_EQ(readFrame(*frame), expected);
                if (tile.x == 16) {
                    EXPECT_EQ(readTiles(*frame), expected);
                }
                const bool hasRegions = tile.x == 0 && compression == COMPRESSION_NONE && stored.bits != 4;
                const auto rows = own(frame->createRowIterator());
                EXPECT_EQ(dynamic_cast<SubRegionRowIteratorInterface*>(rows.get()) != nullptr, hasRegions);
                if (!hasRegions) continue;
                // In a picture of 45 by 37 these touch the bottom edge (25 + 12), the right edge
                // (3 + 42) and the top right corner. With single bits, x = 13 also starts in the
                // middle of a byte.
                for (const Extent& region :
                     {Extent({13, 25}, {6, 12}), Extent({3, 7}, {42, 5}), Extent({44, 0}, {1, 1})})
                    EXPECT_EQ(readRegion(*frame, region.min, region.size()), expected.cut(region.min, region.size()));
            }
        }
    }
}

// The fourth byte depends on the layout: rows from strips pass the stored sample on, while a tiled
// file delivers 255 there, whether read by rows or by tiles.
TEST_F(TiffReading, AssociatedAlphaIsNoTransparency) {
    Stored stored{PHOTOMETRIC_RGB, 8, 4, {EXTRASAMPLE_ASSOCALPHA}};
    EXPECT_EQ(open(stored)->getBitsPerPixel(), 24);
    EXPECT_FALSE(open()->getPropertyById(PropertyId::Transparency));
    EXPECT_EQ(readFrame(*open()), expectedOf(stored, {0, 1, 2, 3}));
    stored.tile = {16, 16};
    EXPECT_EQ(readFrame(*open(stored)), expectedOf(stored, {0, 1, 2, -1}));
    EXPECT_EQ(readTiles(*open()), expectedOf(stored, {0, 1, 2, -1}));
}

TEST_F(TiffReading, UndoesTheFilesOrderOfBitsAndBytes) {
    const Stored reversed{.bits = 1,
                          .moreTags = [](TIFF* t) { TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB); }};
    EXPECT_EQ(readFrame(*open(reversed)), expectedOf(reversed, {0}));
    const Stored wide{.bits = 32};
    // Mode w8b makes a big-endian BigTIFF, yet the samples must come back in the byte order in
    // which noise() holds them.
    EXPECT_EQ(readFrame(*open(wide, "w8b")).bytes, wide.noise());
}

TEST_F(TiffReading, DecodesEveryCompression) {
    // All 37 rows lie in one strip, which libtiff's JBIG codec insists on.
    const Stored bitonal{.bits = 1, .rowsPerStrip = 37};
    const Stored rgb{.photometric = PHOTOMETRIC_RGB, .samples = 3, .rowsPerStrip = 37};
    for (const int compression : {COMPRESSION_CCITTFAX3, COMPRESSION_CCITTFAX4, COMPRESSION_JBIG, COMPRESSION_PACKBITS,
                                  COMPRESSION_ADOBE_DEFLATE, COMPRESSION_ZSTD, COMPRESSION_LZMA, COMPRESSION_LERC}) {
        if (!TIFFIsCODECConfigured(compression)) continue;
        const bool forBits = compression <= COMPRESSION_CCITTFAX4 || compression == COMPRESSION_JBIG;
        Stored stored = forBits ? bitonal : rgb;
        stored.compression = compression;
        EXPECT_EQ(readFrame(*open(stored)), expectedOf(stored, forBits ? std::vector{0} : std::vector{0, 1, 2, -1}))
            << compression;
    }
}

TEST_F(TiffReading, ConvertsJpegLumaAndChromaToRgb) {
    // With chroma halved in both directions, libtiff's default, JPEG works in blocks of 16 rows,
    // so the strip height has to be a multiple of 16.
    Stored stored{.photometric = PHOTOMETRIC_YCBCR, .samples = 3, .compression = COMPRESSION_JPEG, .rowsPerStrip = 16};
    stored.moreTags = [](TIFF* t) { TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB); };
    for (const Vector2i tile : {Vector2i(), Vector2i(32, 32)}) {
        stored.tile = tile;
        const Frame frame = open(stored);
        // JPEG does not give noise back exactly, so libtiff's own conversion serves as the
        // measure. It packs red into the lowest byte, which on a little-endian machine puts R, G,
        // B, A in this order in memory.
        std::vector<std::uint32_t> expected(45 * 37);
        TIFF* tiff = TIFFOpen(path.c_str(), "r");
        TIFFReadRGBAImageOriented(tiff, 45, 37, expected.data(), ORIENTATION_TOPLEFT);
        TIFFClose(tiff);
        EXPECT_EQ(frame->getDataModelKind(), ColorKind::Rgb);
        EXPECT_EQ(std::memcmp(readFrame(*frame).bytes.data(), expected.data(), 45 * 37 * 4), 0);
    }
}

TEST_F(TiffReading, StreamsAStripTooLargeToHoldAndCanStartItOver) {
    const Stored stored{.compression = COMPRESSION_PACKBITS, .size = {4200, 4400}, .rowsPerStrip = 4200};
    Raster expected(stored.size, 8);
    expected.bytes = stored.noise();
    const auto rows = own(open(stored)->createRowIterator());
    // The first strip alone decodes to 4200 * 4200 = 17,640,000 bytes. PackBits can only be
    // decoded from the start of a strip, so the second pass has to begin anew.
    for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(readRows(*rows, 8), expected);
}

TEST_F(TiffReading, IteratorsAreIndependentAndMayOutliveTheirFrame) {
    const Stored stored{.compression = COMPRESSION_LZW};
    const Raster expected = expectedOf(stored, {0});
    Frame frame = open(stored);
    const auto first = own(frame->createRowIterator());
    DataBuffer row(first->getRowBytes());
    first->rewind();
    first->copyRow(row);
    // Another iterator runs through the whole picture while the first stands on row 0. The first
    // must still step to row 1 afterwards, even with the frame gone.
    EXPECT_EQ(readFrame(*frame), expected);
    frame.reset();
    first->nextRow();
    first->copyRow(row);
    EXPECT_TRUE(std::equal(row.data(), row.data() + 45, expected.row(1)));
    EXPECT_EQ(readRows(*first, 8), expected);
}

TEST_F(TiffReading, ReachesBeyondFourGibibytes) {
    constexpr std::uint64_t side = 70'000;
    constexpr std::uint64_t pixelsAt = 4096;
    // Entries must ascend by tag. Without RowsPerStrip the whole image is one strip, here of 4.9
    // billion bytes, more than 32-bit offsets can reach.
    const std::uint64_t tags[][2] = {{TIFFTAG_IMAGEWIDTH, side},       {TIFFTAG_IMAGELENGTH, side},
                                     {TIFFTAG_BITSPERSAMPLE, 8},       {TIFFTAG_PHOTOMETRIC, 1},
                                     {TIFFTAG_STRIPOFFSETS, pixelsAt}, {TIFFTAG_STRIPBYTECOUNTS, side * side}};
    std::ofstream out(path, std::ios::binary);
    const auto put = [&](std::uint64_t number, int size) { out.write(reinterpret_cast<char*>(&number), size); };
    // In little-endian order the first word gives the BigTIFF header: II, 43, offsets of 8 bytes,
    // and zero. Then come the offset of the directory, right behind these 16 bytes, and its number
    // of entries, 6.
    for (const std::uint64_t word : std::initializer_list<std::uint64_t>{0x0008002B4949, 16, std::size(tags)})
        put(word, 8);
    for (const auto& [tag, value] : tags) {
        put(tag | TIFF_LONG8 << 16, 4);
        put(1, 8);
        put(value, 8);
    }
    // Only the last three pixels are written. The gap before them reads as zeros, and so does the
    // offset of a next directory, which ends the chain. The flush is needed because the stream is
    // still open when the file is read.
    out.seekp(pixelsAt + side * side - 3).write("xyz", 3).flush();
    EXPECT_EQ(readRegion(*open(), {side - 4, side - 2}, {4, 2}).bytes, (Bytes{0, 0, 0, 0, 0, 'x', 'y', 'z'}));
}

TEST_F(TiffReading, OffersNoPixelsThatItWouldMisread) {
    // The type is the smallest that takes a whole pixel: 3 * 16 = 48 bits need Bits64. Two samples
    // of one bit are the exception and stay Bits1.
    const std::pair<std::map<int, Handmade::Tag>, DataType> cases[] = {
        {{{TIFFTAG_BITSPERSAMPLE, 16}}, DataType::Bits16},
        {{{TIFFTAG_BITSPERSAMPLE, 2}}, DataType::Bits8},
        {{{TIFFTAG_BITSPERSAMPLE, 24}}, DataType::Bits32},
        {{{TIFFTAG_BITSPERSAMPLE, 1}, {TIFFTAG_SAMPLESPERPIXEL, 2}}, DataType::Bits1},
        {{{TIFFTAG_BITSPERSAMPLE, 4}, {TIFFTAG_SAMPLESPERPIXEL, 2}}, DataType::Bits8},
        {{{TIFFTAG_PHOTOMETRIC, 2}, {TIFFTAG_SAMPLESPERPIXEL, 3}, {TIFFTAG_BITSPERSAMPLE, 16}}, DataType::Bits64},
        {{{TIFFTAG_PHOTOMETRIC, 2}, {TIFFTAG_SAMPLESPERPIXEL, 2}, {TIFFTAG_BITSPERSAMPLE, 12}}, DataType::Bits32},
        {{{TIFFTAG_PHOTOMETRIC, 2}, {TIFFTAG_SAMPLESPERPIXEL, 3}, {TIFFTAG_PLANARCONFIG, 2}}, DataType::Bits32},
        {{{TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR}, {TIFFTAG_SAMPLESPERPIXEL, 3}}, DataType::Bits32},
        {{{TIFFTAG_BITSPERSAMPLE, 1}, {TIFFTAG_TILEWIDTH, 12}, {TIFFTAG_TILELENGTH, 12}}, DataType::Bits1},
    };
    for (auto [tags, dataType] : cases) {
        // The second round adds tile tags. insert() leaves existing keys alone, so the case with
        // tiles of 12 by 12 keeps them both times.
        for (int tiled = 0; tiled < 2; ++tiled, tags.insert({{TIFFTAG_TILEWIDTH, 112}, {TIFFTAG_TILELENGTH, 112}})) {
            const Frame frame = open(handmade(tags));
            ASSERT_TRUE(frame);
            auto& tiles = dynamic_cast<DirectTileReadInterface&>(*frame);
            EXPECT_EQ(frame->getPixelDataSize(), dataType);
            EXPECT_FALSE(frame->createRowIterator());
            EXPECT_EQ(tiles.getTileSize(0), 0);
            EXPECT_FALSE(tiles.readTile(0, 0, nullptr));
        }
    }
}

TEST_F(TiffReading, CountsAllDirectoriesButMasks) {
    std::vector<Stored> directories;
    // Only a type of exactly FILETYPE_MASK is passed over; a mask that is also a page counts. Each
    // directory has its own width, 1 to 5, so a wrong choice shows in the size.
    for (const int type : {FILETYPE_MASK, 0, FILETYPE_MASK, FILETYPE_REDUCEDIMAGE, FILETYPE_PAGE | FILETYPE_MASK}) {
        directories.push_back({.size = {int(directories.size()) + 1, 3},
                               .moreTags = [type](TIFF* t) { TIFFSetField(t, TIFFTAG_SUBFILETYPE, type); }});
    }
    store(directories);
    EXPECT_EQ(countFrames(), 3);
    for (const auto& [index, directory] : {std::pair{0, 1}, {1, 3}, {2, 4}}) {
        EXPECT_EQ(open(index)->getFrameIndex(), index);
        EXPECT_EQ(readFrame(*open(index)), expectedOf(directories[directory], {0}));
    }
    EXPECT_FALSE(open(3));
    EXPECT_FALSE(open(-1));
}

TEST_F(TiffReading, AOneBitPaletteIsBitonalOnlyInBlackAndWhite) {
    // An empty palette stands for a bitonal frame. White may be 65535, 255 in a map that holds
    // nothing larger, or 0xFF00, whose upper byte is 255. White before black keeps its palette,
    // and so does a single channel of 65000, as 65000 >> 8 = 253.
    const std::pair<std::array<std::uint16_t, 6>, Bytes> cases[] = {
        {{0, 0, 0, 65535, 65535, 65535}, {}},
        {{0, 0, 0, 255, 255, 255}, {}},
        {{0, 0, 0, 0xFF00, 0xFF00, 0xFF00}, {}},
        {{65535, 65535, 65535, 0, 0, 0}, {255, 255, 255, 0, 0, 0}},
        {{65535, 0, 0, 0, 0, 65535}, {255, 0, 0, 0, 0, 255}},
        {{0, 0, 0, 65535, 65535, 65000}, {0, 0, 0, 255, 255, 253}},
    };
    for (const auto& [entries, palette] : cases) {
        const Frame frame = open({.photometric = PHOTOMETRIC_PALETTE, .bits = 1, .moreTags = twoColors(entries)});
        EXPECT_EQ(frame->getDataModelKind(), palette.empty() ? ColorKind::Bitonal : ColorKind::Palette);
        EXPECT_EQ(frame->getPixelDataSize(), palette.empty() ? DataType::Bits1 : DataType::Bits8);
        EXPECT_EQ(frame->getNumPaletteEntries(), palette.empty() ? 0 : 2);
        Bytes delivered(palette.size());
        frame->getPalette(int(palette.size() / 3), delivered.data());
        EXPECT_EQ(delivered, palette);
    }
}

TEST_F(TiffReading, TellsSixteenBitColorMapsByAnyChannel) {
    for (const int channel : {-1, 0, 1, 2}) {
        std::vector<std::uint16_t> map(3 * 256, 200);
        if (channel >= 0) map[channel * 256 + 1] = 0x1234;
        const Frame frame = open(handmade({{TIFFTAG_PHOTOMETRIC, 3}, {TIFFTAG_COLORMAP, {TIFF_SHORT, map}}}));
        // One value above 255 makes the whole map 16-bit: each 200 becomes 200 >> 8 = 0, and
        // 0x1234 becomes 0x12. The 257th entry asked for does not exist and must be overwritten
        // with zeros.
        Bytes expected(3 * 256, channel < 0 ? 200 : 0);
        if (channel >= 0) expected[3 + channel] = 0x12;
        expected.resize(3 * 257);
        Bytes palette(3 * 257, 1);
        frame->getPalette(257, palette.data());
        EXPECT_EQ(frame->getNumPaletteEntries(), 256);
        EXPECT_EQ(palette, expected);
    }
}

}  // namespace
}  // namespace Orvo::test
