/*
 * Checks which PNG files the codec claims, what pixels it delivers and how it fails on damaged or
 * oversized input. Files are built in memory from a Picture or from single chunks, opened through
 * Opened, a stream or a scratch file, and their rows compared with expectedPixels, which works
 * from the samples without the codec. Rows come from an iterator that has to be rewound before its
 * first copyRow. The test of memory use relies on peakMegabytes, which measures the whole process.
 */
#include <sys/resource.h>

#include <cmath>

#include "PngFixtures.h"
#include "core/Limits.h"

namespace Orvo::test {
namespace {

/// The pixels that a picture without gamma or key colour must be delivered as.
Raster expectedPixels(const Picture& picture) {
    // GrayAlpha is not among these, so its alpha is dropped and just the level is expected.
    const bool rgb = picture.type == Rgb || picture.type == Rgba;
    const bool bitonal = picture.type == Gray && picture.depth == 1;
    // The raster has 32 bits for Rgb even though such a frame reports 24, and 8 for an Indexed
    // picture of any depth.
    Raster raster(picture.size, rgb ? 32 : bitonal ? 1 : 8);
    for (int y = 0; y < picture.size.y; ++y) {
        for (int x = 0; x < picture.size.x; ++x) {
            // Palette indices and bitonal samples stay as they are. Others are brought to 8 bits:
            // a 2-bit sample of 2 becomes 2 * 255 / 3 = 170, and a 16-bit one keeps its high byte.
            const auto level = [&](int channel) {
                const unsigned sample = picture.sample(x, y, channel);
                if (picture.type == Indexed || bitonal) return sample;
                return picture.depth == 16 ? sample >> 8 : sample * 255 / ((1 << picture.depth) - 1);
            };
            const unsigned alpha = picture.type == Rgba ? level(3) : 255;
            // Red is the lowest byte and alpha the highest, with 255 for a picture that has no
            // alpha.
            raster.set(x, y, rgb ? level(0) | level(1) << 8 | level(2) << 16 | alpha << 24 : level(0));
        }
    }
    return raster;
}

// Linux gives ru_maxrss in kilobytes, so the shift makes megabytes. The peak never falls, so a
// difference shows just what went beyond the highest use so far.
long peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss >> 10;
}

TEST(PngProbe, TellsGoodUnknownAndDamagedFilesApart) {
    const Bytes good = Picture(Rgb, 8).file();
    // Puts a 1 into the header before the file is assembled: offset 9 is the colour type, 10 the
    // compression and 11 the filter method. There is no colour type 1, so that file is not
    // claimed, while unknown methods count as unsupported.
    const auto withHeaderByte = [&](int offset) {
        Chunk header = headerChunk({13, 11}, 8, Rgb);
        header.data[offset] = 1;
        return fileOf({header, {"IDAT", *chunkOf(good, "IDAT")}});
    };
    Bytes damaged = good;
    // The signature takes 8 bytes and the length and type of the header chunk 8 more, so its data
    // starts at 16 and the filter method is at 16 + 11 = 27.
    damaged[27] = 1;  // the filter method, under the old checksum
    const std::pair<Bytes, ProbeAnswer> cases[] = {{good, ProbeAnswer::Mine},
                                                   {withHeaderByte(10), ProbeAnswer::Unsupported},
                                                   {withHeaderByte(11), ProbeAnswer::Unsupported},
                                                   {withHeaderByte(9), ProbeAnswer::NotMine},
                                                   {damaged, ProbeAnswer::NotMine},
                                                   {Bytes(good.begin(), good.begin() + 7), ProbeAnswer::NotMine},
                                                   {randomBytes(100), ProbeAnswer::NotMine}};
    const ScratchFolder folder;
    PngFormatCodec codec;
    for (const auto& [bytes, answer] : cases) {
        writeFile(folder.path("a.png"), bytes);
        EXPECT_EQ(codec.identifyFile(folder.file("a.png"), nullptr), answer) << testing::PrintToString(bytes);
    }
    // The loop leaves random bytes in the file. With good ones back in place, the next refusal can
    // come from the file kind alone.
    writeFile(folder.path("a.png"), good);
    EXPECT_EQ(codec.identifyFile({folder.file("a.png").path(), FileKind::Other}, nullptr), ProbeAnswer::NotMine);
    EXPECT_EQ(codec.identifyFile(folder.file("missing.png"), nullptr), ProbeAnswer::NotMine);
}

TEST(PngRead, DeliversEveryKindOfPixelPlainAndInterlaced) {
    using enum ColorKind;
    // The plain names Gray and Rgb mean the ColorKind here, so the colour types of the file need
    // their namespace in front.
    const std::tuple<ColorType, int, ColorKind, int> cases[] = {
        {test::Gray, 1, Bitonal, 1}, {test::Gray, 2, Gray, 8}, {test::Gray, 4, Gray, 8}, {test::Gray, 8, Gray, 8},
        {test::Gray, 16, Gray, 8},   {GrayAlpha, 8, Gray, 8},  {GrayAlpha, 16, Gray, 8}, {Indexed, 1, Palette, 1},
        {Indexed, 2, Palette, 2},    {Indexed, 4, Palette, 4}, {Indexed, 8, Palette, 8}, {test::Rgb, 8, Rgb, 24},
        {test::Rgb, 16, Rgb, 24},    {Rgba, 8, Rgb, 32},       {Rgba, 16, Rgb, 32}};
    for (const auto& [type, depth, kind, bits] : cases) {
        // The small sizes leave passes empty.
        for (const Vector2i size : {Vector2i(1, 1), {1, 9}, {4, 2}, {5, 5}, {35, 18}}) {
            // In an interlaced image the second pass starts at column 4 and the third at row 4, so
            // a size of 4 by 2 has no pixel in either.
            for (const bool interlaced : {false, true}) {
                SCOPED_TRACE(testing::PrintToString(std::tuple(int(type), depth, size.x, size.y, interlaced)));
                const Picture picture(type, depth, size);
                const Opened png(picture.file(interlaced));
                Vector2i reported;
                // The height comes first.
                png.frame->getDimensions(reported.y, reported.x);
                EXPECT_EQ(reported, size);
                EXPECT_EQ(png.frame->getDataModelKind(), kind);
                EXPECT_EQ(png.frame->getBitsPerPixel(), bits);
                EXPECT_EQ(readFrame(*png.frame), expectedPixels(picture));
            }
        }
    }
}

TEST(PngRead, GammaCorrectsLevelsButNoPalette) {
    const Chunk linear{"gAMA", bigEndian(4, {100000})};
    Picture gray(Gray, 8);
    gray.chunks = {linear};
    // The file states linear samples, so for a screen of 2.2 a level of 128 must come out as 186.
    // The tolerance below is half a level for rounding and a little for the arithmetic.
    const Raster levels = readFrame(*Opened(gray.file()).frame);
    for (int x = 0; x < gray.size.x; ++x)
        EXPECT_NEAR(levels.at(x, 0), 255 * std::pow(gray.sample(x, 0, 0) / 255.0, 1 / 2.2), 0.51);

    Picture indexed(Indexed, 2);
    // gAMA has to stand before the palette, which moves to index 1 and is compared there.
    indexed.chunks.insert(indexed.chunks.begin(), linear);
    const Opened png(indexed.file());
    EXPECT_EQ(readFrame(*png.frame), expectedPixels(indexed));
    Bytes palette(12);
    // The call allows 256 entries, but the buffer has room for the four of the file, 12 bytes, so
    // no more than those may be written.
    png.frame->getPalette(256, palette.data());
    EXPECT_EQ(palette, indexed.chunks[1].data);
    EXPECT_EQ(png.frame->getNumPaletteEntries(), 4);
}

TEST(PngRead, AKeyColourThatAPaletteCancelsLeavesTheRowsOpaque) {
    Picture picture(Rgb, 8);
    // The key is black and comes before the palette, against the usual order. The palette then
    // neither counts as one of an Rgb frame nor leaves the key in force, so an alpha of 255 is
    // expected throughout.
    picture.chunks = {{"tRNS", Bytes(6)}, {"PLTE", Bytes(6)}};
    const Opened png(picture.file());
    EXPECT_EQ(png.frame->getNumPaletteEntries(), 0);
    EXPECT_EQ(readFrame(*png.frame), expectedPixels(picture));
}

TEST(PngRead, TheRowsOfAStreamGoToTheFirstIteratorThatIsRewound) {
    const Picture picture(Rgb, 8);
    const auto refusedAgain = [](auto work) {
        return throws<FormatCodecException>(FormatCodecException::RowsAlreadyRead, work);
    };
    for (const bool interlaced : {false, true}) {
        const Opened png(picture.file(interlaced));
        // Creating an iterator does not claim the rows. This one comes first but is not rewound,
        // so it has no row to copy and the second one gets the stream.
        const auto idle = own(png.frame->createRowIterator());
        DataBuffer row(idle->getRowBytes());
        EXPECT_TRUE(failsAsCorrupt([&] { idle->copyRow(row); }));

        const auto rows = own(png.frame->createRowIterator());
        rows->rewind();
        EXPECT_EQ(readRows(*rows, 32), expectedPixels(picture));
        // Past the last row the iterator delivers zeros and does not fail.
        rows->copyRow(row);
        EXPECT_EQ(Bytes(row.data(), row.data() + row.size()), Bytes(row.size()));

        EXPECT_TRUE(refusedAgain([&] { idle->rewind(); }));
        // An interlaced image can be rewound and read again by the iterator that has it, but a
        // plain one is gone once its rows have been read.
        if (interlaced)
            EXPECT_EQ(readRows(*rows, 32), expectedPixels(picture));
        else
            EXPECT_TRUE(refusedAgain([&] { rows->rewind(); }));
    }
}

TEST(PngRead, AFileThatIsCutOrDamagedAnywhereFails) {
    constexpr int endChunkBytes = 12;
    for (const bool interlaced : {false, true}) {
        const Bytes file = Picture(Indexed, 2).file(interlaced);
        // The last 12 bytes are the end chunk, with length, type and checksum but no data. They
        // are left out because the reader does not need them for the image.
        for (int place = 0; place < std::ssize(file) - endChunkBytes; ++place) {
            Bytes damaged = file;
            damaged[place] ^= 0x10;
            // Opening and reading are in one lambda, as the damage may show in either. The cut at
            // place 0 gives an empty file.
            for (const Bytes& bad : {damaged, Bytes(file.begin(), file.begin() + place)})
                EXPECT_TRUE(failsAsCorrupt([&] { readFrame(*Opened(bad).frame); })) << place;
        }
    }
}

TEST(PngRead, AnIteratorThatHasFailedDeliversNothingMore) {
    // Each row is a filter byte and two samples. The third row is intact, so an iterator that
    // carried on after the failure in the second would have something to deliver.
    const Opened png(fileOf({headerChunk({2, 3}, 8, Gray), {"IDAT", deflated({0, 1, 2, 9, 3, 4, 0, 5, 6})}}));
    const auto rows = own(png.frame->createRowIterator());
    DataBuffer row(2);
    rows->rewind();
    EXPECT_TRUE(failsAsCorrupt([&] { rows->nextRow(); }));  // there is no filter 9
    EXPECT_TRUE(failsAsCorrupt([&] { rows->copyRow(row); }));
    EXPECT_TRUE(failsAsCorrupt([&] { rows->nextRow(); }));
}

TEST(PngRead, AStreamMayTrickleAndKeepsWhatFollowsTheImage) {
    struct Trickle : MemoryStream {
        using MemoryStream::MemoryStream;
        // Hands out at most 5 bytes a call, fewer than the signature has, so the codec must go on
        // asking until it has what it needs.
        void read(int size, void* buffer, int* count) override { MemoryStream::read(std::min(size, 5), buffer, count); }
        void flush() override { flushed = true; }
        bool flushed = false;
    };
    const Picture picture(Rgba, 8);
    Trickle stream(picture.file());
    PngFormatCodec codec;
    auto reader = own(codec.openStreamForRead(&stream));
    EXPECT_EQ(readFrame(*own(reader->openFrame(0))), expectedPixels(picture));
    // The stream is looked at after the reader is gone, when it must have been flushed.
    reader.reset();
    EXPECT_TRUE(stream.flushed);
    Bytes rest(5);
    int count = 0;
    stream.read(5, rest.data(), &count);
    // The stream stands right after the image data. What comes next is the end chunk, with a
    // length of 0 and the first letter of its type.
    EXPECT_EQ(rest, (Bytes{0, 0, 0, 0, 'I'}));
}

TEST(PngRead, AFileHasOneFrame) {
    const ScratchFolder folder;
    PngFormatCodec codec;
    const Picture picture(Rgb, 8, {300, 200});  // several blocks of the file
    writeFile(folder.path("a.png"), picture.file());
    const auto reader = own(codec.openForRead(folder.file("a.png")));
    EXPECT_EQ(reader->getNumFrames(), 1);
    EXPECT_EQ(reader->openFrame(1), nullptr);
    EXPECT_EQ(readFrame(*own(reader->openFrame(0))), expectedPixels(picture));
}

TEST(PngRead, ClaimsThatAFileDoesNotKeepCostNoMemory) {
    const Chunk data{"IDAT", deflated(Bytes(8 << 20))};  // all of the first pass of the tall image
    Bytes hugeText = fileOf({headerChunk({1, 1}, 8, Gray), {"tEXt", {}}});
    // The signature has 8 bytes and the header chunk 12 + 13 = 25, so byte 33 begins the length of
    // the text. It now claims 0x7F000000 bytes, about 2 GB, in a file that ends soon after.
    hugeText[33] = 0x7F;
    const Bytes files[] = {fileOf({headerChunk({limits::frameSide + 1, 1}, 8, Gray), data}),
                           fileOf({headerChunk({limits::frameSide, limits::frameSide}, 16, Rgba, true), data}),
                           fileOf({headerChunk({500, limits::frameSide}, 8, Gray, true), data}), hugeText};
    // Taken after the files are built, so their own memory does not count. The bound of 200 holds
    // for all four files together.
    const long before = peakMegabytes();
    for (const Bytes& file : files)
        EXPECT_TRUE(failsAsCorrupt([&] { own(Opened(file).frame->createRowIterator())->rewind(); }));
    EXPECT_LT(peakMegabytes() - before, 200);
}

TEST(PngRead, TextsBeyondTheLimitsAreLeftOut) {
    Picture picture(Rgb, 8);
    picture.chunks.assign(limits::pngTexts + 5, {"tEXt", bytesOf("Title") + Bytes{0, 'a'}});
    // A plain Rgb picture lists no property of its own, so the count is that of the texts.
    EXPECT_EQ(own(Opened(picture.file()).frame->getProperties())->getCount(), limits::pngTexts);

    picture.chunks = {{"zTXt", bytesOf("Title") + Bytes{0, 0} + deflated(Bytes(limits::pngTextBytes + 1, 'a'))}};
    const Opened png(picture.file());
    EXPECT_EQ(own(png.frame->getProperties())->getCount(), 0);
    EXPECT_EQ(readFrame(*png.frame), expectedPixels(picture));
}

TEST(PngRead, TheLimitsOfTextsHoldToTheByte) {
    // The longest of the keywords, which is not counted.
    const Bytes keyword = bytesOf("Creation Time") + Bytes{0};
    // This takes the length of the text alone, while `plain` takes that of the whole chunk data.
    // Its keyword and zero byte fill 14 bytes, and the text gets the rest.
    const auto inflating = [&](int bytes) { return Chunk{"zTXt", keyword + Bytes{0} + deflated(Bytes(bytes, 'a'))}; };
    const auto plain = [&](int bytes) { return Chunk{"tEXt", keyword + Bytes(bytes - keyword.size(), 'a')}; };
    const std::pair<Chunk, std::size_t> kept[] = {
        {inflating(limits::pngTextBytes), limits::pngTextBytes},
        {inflating(limits::pngTextBytes + 1), 0},
        {plain(limits::pngChunkBytes), limits::pngChunkBytes - keyword.size()}};
    for (const auto& [chunk, length] : kept) {
        SCOPED_TRACE(chunk.data.size());
        Picture picture(Rgb, 8);
        picture.chunks = {chunk};
        const Opened png(picture.file());
        const auto texts = own(png.frame->getProperties());
        EXPECT_EQ(texts->getCount(), length > 0 ? 1 : 0);
        for (const auto& text : texts->items()) {
            StringBuffer value;
            dynamic_cast<const FormatCodecStringProperty&>(*text).getValue(value);
            EXPECT_EQ(value.text().size(), length);
        }
    }
    Picture picture(Rgb, 8);
    // One byte more in the chunk itself makes the whole file fail on opening, whereas a text that
    // inflates beyond its limit is merely left out.
    picture.chunks = {plain(limits::pngChunkBytes + 1)};
    EXPECT_TRUE(failsAsCorrupt([&] { Opened{picture.file()}; }));
}

}  // namespace
}  // namespace Orvo::test
