/*
 * Saves noise pictures through PngFormatCodec and checks the result by the bytes of single chunks,
 * by libpng's decoding and by the codec's own reader. A test describes a frame, hands it
 * properties such as transparency or placement, then writes the rows. Draft returns the written
 * file as bytes, while FileDraft goes to a path, where replaced files, world files and failed
 * writes can be seen. Expected pictures are computed by colorsOf or made again from the same
 * noise, so the noise and palette helpers have to repeat their values from call to call.
 */
#include <orvo/ColorModels.h>
#include <orvo/Correlation.h>
#include <png.h>

#include "BarePng.h"
#include "PngFixtures.h"

namespace Orvo::test {
namespace {

// Neither side is a multiple of eight, so rows of small depths end inside a byte: 13 pixels take
// 13 bits, 26 bits or 52 bits at depths 1, 2 and 4, which leaves 3, 6 and 4 bits over.
constexpr Vector2i size{13, 11};

// Works out the 32-bit colours that libpng should decode from the stored values. RGB pixels pass
// through with the alpha they have; the other kinds get an alpha of 255. The palette made here has
// to equal the one in the written file, so randomBytes(768) must return the same bytes each time.
Raster colorsOf(const Raster& pixels, ColorKind kind) {
    if (kind == ColorKind::Rgb) return pixels;
    const Bytes palette = randomBytes(768);
    Raster colors(pixels.size, 32);
    for (int y = 0; y < pixels.size.y; ++y) {
        for (int x = 0; x < pixels.size.x; ++x) {
            const std::uint64_t pixel = pixels.at(x, y);
            // An entry takes three bytes, so index 5 starts at byte 15 and index 255 ends at the
            // last of the 768 bytes.
            const std::uint8_t* entry = &palette[3 * pixel];
            // The factor 0x010101 copies the level into all three colour bytes: 0x55 becomes
            // 0x555555. A bitonal 1 is first raised to 255 and so becomes white.
            const std::uint64_t gray = (kind == ColorKind::Bitonal ? 255 * pixel : pixel) * 0x010101;
            colors.set(x, y,
                       0xFF000000 | (kind == ColorKind::Palette ? entry[0] | entry[1] << 8 | entry[2] << 16 : gray));
        }
    }
    return colors;
}

/// An RGB frame on its way to the disk.
struct FileDraft {
    // The frame starts out as RGB with 32 bits in memory and 24 in the file. A test may call
    // describe again before write to turn it into another kind.
    FileDraft(const FileSpecifier& file, const Vector2i& frameSize) : writer(codec.createWriteFile()) {
        writer->setFile(file);
        frame.reset(writer->createFrame());
        describe(*frame, ColorKind::Rgb, 32, 24, frameSize);
    }

    // Makes a new iterator for each call, so a second write starts again at the top row.
    void write(const Raster& pixels) const {
        RasterIterator rows(pixels);
        writer->writeFrame(frame.get(), &rows);
    }

    // The order of the members matters: writer is made from codec in the initializer list, and
    // frame comes from writer. They are destroyed the other way round, the frame first and the
    // codec last.
    PngFormatCodec codec;
    std::unique_ptr<WriteImageFileInterface> writer;
    std::unique_ptr<WriteImageFileFrameInterface> frame;
};

TEST(PngWrite, EveryDepthComesBackThroughTheReaderAndThroughLibpng) {
    struct Case {
        ColorKind kind;
        // The width of a pixel in memory, the width asked for in the file, and the bits per sample
        // expected in IHDR. The last two differ for RGB, where 24 bits are three samples of 8.
        int dataBits, fileBits, depth;
        std::uint64_t mask;
        // Spreads small levels over the whole range of a byte: two bits give 0, 85, 170 and 255,
        // four bits give multiples of 17.
        int factor = 1;
    };
    using enum ColorKind;
    // Gray asked for at 16 bits is expected at depth 8, the width that its rows have.
    const Case cases[] = {{Bitonal, 1, 1, 1, 1},     {Gray, 8, 2, 2, 3, 85}, {Gray, 8, 4, 4, 15, 17},
                          {Gray, 8, 8, 8, 255},      {Gray, 8, 16, 8, 255},  {Palette, 8, 1, 1, 1},
                          {Palette, 8, 2, 2, 3},     {Palette, 8, 4, 4, 15}, {Palette, 8, 8, 8, 255},
                          {Rgb, 32, 24, 8, 0xFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::pair(int(c.kind), c.fileBits)));
        // The mask keeps each value within what the file's depth can hold, so that nothing is lost
        // and the picture can be compared unchanged. For RGB it leaves out the top byte, which
        // 0xFF000000 fills, as a 24-bit file has no alpha to give back.
        Raster pixels = Raster::noise(size, c.dataBits, 1, c.mask, 0xFF000000);
        // No product overflows the byte, since the largest are 3 * 85 and 15 * 17, both 255. A
        // factor of 1 leaves packed bits and RGB bytes as they are.
        for (std::uint8_t& byte : pixels.bytes) byte *= c.factor;
        const Bytes file = Draft(c.kind, c.dataBits, c.fileBits).write(pixels);
        // The data of IHDR starts with four bytes each of width and height, so byte 8 is the bit
        // depth.
        EXPECT_EQ(chunkOf(file, "IHDR").value()[8], c.depth);
        EXPECT_EQ(readFrame(*Opened(file).frame), pixels);
        EXPECT_EQ(decodedByLibpng(file), colorsOf(pixels, c.kind));
    }
    // Palette rows may also come packed, one bit per pixel; the table above holds palette indices
    // in whole bytes only.
    const Raster packed = Raster::noise(size, 1);
    EXPECT_EQ(decodedByLibpng(Draft(Palette, 1, 1).write(packed)), colorsOf(packed, Palette));
}

TEST(PngWrite, LevelsKeepTheirTopBitsAndIndicesFillAnyDepth) {
    struct Case {
        ColorKind kind;
        int dataBits, fileBits;
    };
    using enum ColorKind;
    const Case cases[] = {{Gray, 8, 1}, {Gray, 8, 2}, {Gray, 8, 4}, {Gray, 8, 16}, {Palette, 1, 2}, {Palette, 1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::tuple(int(c.kind), c.dataBits, c.fileBits)));
        // A request for 16 bits ends up at depth 8, so the shift below is zero there and the level
        // stays whole.
        const int depth = std::min(c.fileBits, 8);
        // Indices are masked to the file's depth because they can't be scaled: an index that loses
        // bits names another colour. Gray levels use the whole byte, so that their low bits have
        // something to lose.
        const Raster pixels = Raster::noise(size, c.dataBits, 1, c.kind == Palette ? (1 << depth) - 1 : 255);
        Raster expected(size, 8);
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                const auto value = static_cast<int>(pixels.at(x, y));
                // A level keeps its top bits and is spread over 0 to 255 again. For 200, one bit
                // gives 1 and then 255, two bits give 3 and then 255, and four bits give 12 and
                // then 12 * 255 / 15 = 204. An index is expected back as it is.
                expected.set(x, y, c.kind == Palette ? value : (value >> (8 - depth)) * 255 / ((1 << depth) - 1));
            }
        }
        const Bytes file = Draft(c.kind, c.dataBits, c.fileBits).write(pixels);
        EXPECT_EQ(chunkOf(file, "IHDR").value()[8], depth);
        EXPECT_EQ(decodedByLibpng(file), colorsOf(expected, c.kind));
    }
}

TEST(PngWrite, WhatPngCannotHoldIsRefusedBeforeTheDisk) {
    using enum ColorKind;
    PngFormatCodec codec;
    // Here the width in memory does not suit the kind: gray only goes in 8 bits, bitonal in 1. The
    // last model is built without a colour kind.
    for (const DataModel& model :
         {DataModel(Gray, DataType::Bits16), DataModel(Rgb, DataType::Bits64), DataModel(Rgb, DataType::Bits8),
          DataModel(Bitonal, DataType::Bits8), DataModel(Palette, DataType::Bits32), DataModel(Gray, DataType::Bits1),
          DataModel(DataType::Bits8, 8)})
        EXPECT_FALSE(codec.canWriteImage(model, 1, 1)) << int(model.colorKind()) << ' ' << model.bitsPerPixel();
    for (const DataModel& model : {DataModel(RgbModel(24)), DataModel(RgbModel(32)), DataModel(RgbPaletteModel(16)),
                                   DataModel(Palette, DataType::Bits1), DataModel(RgbGrayModel()),
                                   DataModel(Gray, DataType::Bits8, 2), DataModel(BitonalModel())})
        EXPECT_TRUE(codec.canWriteImage(model, 1, 1)) << int(model.colorKind()) << ' ' << model.bitsPerPixel();
    // One expectation covers both sizes: the "or" is false only if the zero width and the zero
    // height are both refused.
    EXPECT_FALSE(codec.canWriteImage(RgbModel(24), 0, 1) || codec.canWriteImage(RgbModel(24), 1, 0));

    // Rows that no file of the kind holds, and depths that no file of the rows has.
    struct Case {
        ColorKind kind;
        int dataBits, fileBits;
        // Applies to the cases that name no code: their rows are fine and only the depth asked of
        // the file is not.
        FormatCodecException::Code code = FormatCodecException::InvalidBitsPerPixel;
    };
    constexpr auto unfit = FormatCodecException::ParametersMismatch;
    // The value -248 has 8 as its low byte, so a depth that was cut to a byte before the check
    // would look like 8.
    const Case cases[] = {{Gray, 16, 16, unfit}, {Gray, 16, 8, unfit},   {Rgb, 64, 32, unfit},
                          {Rgb, 24, 24, unfit},  {Bitonal, 8, 1, unfit}, {Palette, 32, 8, unfit},
                          {Bitonal, 1, 8},       {Bitonal, 1, 2},        {Gray, 8, 3},
                          {Gray, 8, 0},          {Rgb, 32, 4},           {Rgb, 32, 0},
                          {Rgb, 32, -248},       {Palette, 8, 5}};
    const ScratchFolder folder;
    // These three bytes are no picture. They stand for an earlier file that each refused write
    // below has to leave untouched.
    writeFile(folder.path("a.png"), "old");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::tuple(int(c.kind), c.dataBits, c.fileBits)));
        FileDraft draft(folder.file("a.png"), size);
        // Replaces the RGB description that FileDraft gave its frame with that of the case.
        describe(*draft.frame, c.kind, c.dataBits, c.fileBits, size);
        // A placed frame would get a world file, so the check for a.pnw at the end shows that a
        // refusal comes before that file too.
        const auto placed = as<FormatCodecCorrelation>(draft.frame->createProperty(PropertyId::Correlation));
        placed->setOrigin({100, 200, 0});
        draft.frame->setProperty(placed.get());
        // With 64 bits per pixel the rows are long enough for each data width in the table. The
        // error must therefore come from the description and not from rows that are too short.
        EXPECT_TRUE(throws<FormatCodecException>(c.code, [&] { draft.write(Raster(size, 64)); }));
    }
    FileDraft noPalette(folder.file("a.png"), size);
    describe(*noPalette.frame, Palette, 8, 8, size);
    // The kind and both widths suit each other here; only the count of palette entries rules the
    // frame out.
    noPalette.frame->setPaletteSize(0);
    EXPECT_TRUE(throws<FormatCodecException>(FormatCodecException::ParametersMismatch,
                                             [&] { noPalette.write(Raster(size, 8)); }));
    // This frame gets sizes and widths but no colour kind, so FileDraft, which sets one, can't be
    // used.
    const auto writer = own(codec.createWriteFile());
    writer->setFile(folder.file("a.png"));
    const auto noKind = own(writer->createFrame());
    // The height comes first in this call, unlike in Vector2i.
    noKind->setDimensions(size.y, size.x);
    noKind->setDataBitsPerPixel(32);
    noKind->setFileBitsPerPixel(24);
    const Raster pixels(size, 32);
    RasterIterator rows(pixels);
    EXPECT_TRUE(throws<FormatCodecException>(FormatCodecException::RequiredPropertiesNotSet,
                                             [&] { writer->writeFrame(noKind.get(), &rows); }));
    EXPECT_EQ(readFile(folder.path("a.png")), bytesOf("old"));
    EXPECT_FALSE(folder.has("a.pnw"));
}

TEST(PngWrite, AlphaNeedsBothThirtyTwoBitsAndTheProperty) {
    const FormatCodecTransparency channel(TransparencyKind::AlphaChannel);
    // Each case holds the bits in the file, whether the alpha channel is asked for, and whether
    // alpha should survive. Either condition alone gives an opaque picture.
    const std::tuple<int, bool, bool> cases[] = {{32, true, true}, {32, false, false}, {24, true, false}};
    for (const auto& [fileBits, asked, kept] : cases) {
        Draft draft(ColorKind::Rgb, 32, fileBits);
        if (asked) draft.frame->setProperty(&channel);
        // The comparison relies on noise returning the same pixels for the same arguments, and on
        // opaqueNoise differing from it in the alpha alone.
        EXPECT_EQ(decodedByLibpng(draft.write(Raster::noise(size, 32))),
                  kept ? Raster::noise(size, 32) : Raster::opaqueNoise(size));
    }
}

// Cutting 16-bit samples to 8 bits can make different samples equal, so a key compared after the
// cut would hide too much. The test reads such a file, hands the transparency to a new 32-bit
// frame and looks at the alpha of each pixel.
TEST(PngWrite, ACopyOfASixteenBitKeyHidesExactlyThePixelsThatHoldIt) {
    constexpr Vector2i pixels{32, 16};
    for (const ColorType type : {Gray, Rgb}) {
        SCOPED_TRACE(type);
        // Samples that share the key's high byte, or equal it.
        Picture picture(type, 16, pixels);
        // Three samples in a row share a value, which runs through 0x12FF, 0x12FE and 0x12FD. In
        // RGB that is one value per pixel, so pixel 1 (samples 3 to 5) holds the key 0x12FE while
        // its neighbours miss it by one.
        for (std::size_t i = 0; i < picture.samples.size(); ++i) picture.samples[i] = 0x12FF - i / 3 % 3;
        const std::vector<unsigned> key(picture.channels(), 0x12FE);
        picture.chunks.push_back({"tRNS", bigEndian(2, key)});
        const Opened png(picture.file());
        // Even the gray picture is read as RGB, whose 32-bit pixels have room for an alpha of
        // their own.
        ASSERT_EQ(png.frame->getDataModelKind(), ColorKind::Rgb);

        Draft copy(ColorKind::Rgb, 32, 32, pixels);
        const auto transparency = own(png.frame->getPropertyById(PropertyId::Transparency));
        ASSERT_TRUE(transparency);
        copy.frame->setProperty(transparency.get());
        const Raster seen = decodedByLibpng(copy.write(readFrame(*png.frame)));
        for (int y = 0; y < pixels.y; ++y)
            for (int x = 0; x < pixels.x; ++x) {
                // The first and the last channel are enough, because the channels of an RGB pixel
                // are equal here; for gray both are the same sample.
                const bool holdsKey =
                    picture.sample(x, y, 0) == key[0] && picture.sample(x, y, picture.channels() - 1) == key[0];
                EXPECT_EQ(seen.at(x, y) >> 24, holdsKey ? 0 : 255) << x << ", " << y;
                // The colour is the high byte of the samples, and hidden pixels keep it as well.
                EXPECT_EQ(seen.at(x, y) & 0xFF, 0x12);
            }
    }
}

TEST(PngWrite, AFileIsReplacedOnceAndGetsItsWorldFile) {
    const ScratchFolder folder;
    // The old file has 1,048,576 bytes, far more than the 180,000 bytes of raw samples in the new
    // one, so any remains of it would show as a longer file.
    writeFile(folder.path("a.png"), randomBytes(1 << 20));
    const Raster pixels = Raster::opaqueNoise({300, 200});  // several blocks of the file
    FileDraft draft(folder.file("a.png"), pixels.size);
    const auto placed = as<FormatCodecCorrelation>(draft.frame->createProperty(PropertyId::Correlation));
    placed->setOrigin({100, 200, 0});
    placed->setPixelSize({2, 3});
    placed->setRotation(0.5);
    EXPECT_TRUE(draft.frame->setProperty(placed.get()));
    draft.write(pixels);
    // A second write with the same writer must change nothing: the file is compared with the first
    // picture, not with this blank one.
    draft.write(Raster(pixels.size, 32));
    // The picture in memory has no placement, so equal bytes also show that the placement went
    // into the world file and left the PNG itself alone.
    EXPECT_EQ(readFile(folder.path("a.png")), Draft(ColorKind::Rgb, 32, 24, pixels.size).write(pixels));

    // Opening by path lets the reader find the world file beside the picture. Its placement is
    // then the single property of the frame.
    const auto reader = own(draft.codec.openForRead(folder.file("a.png")));
    const auto frame = own(reader->openFrame(0));
    EXPECT_EQ(own(frame->getProperties())->getCount(), 1);
    const auto found = as<FormatCodecCorrelation>(frame->getPropertyById(PropertyId::Correlation));
    double rotation = 0;
    found->getRotation(rotation);
    // A world file holds six coefficients and no angle, so the rotation has to be computed back
    // from them and may differ in the last digits.
    EXPECT_NEAR(rotation, 0.5, 1e-9);
    EXPECT_NEAR(found->getOrigin().x, 100, 1e-9);
    EXPECT_NEAR(found->getOrigin().y, 200, 1e-9);
    EXPECT_EQ(found->getPixelSize(), Vector2d(2, 3));
}

TEST(PngWrite, TheDefaultsHandedBackMakeNoWorldFileAndCanBeSavedTwice) {
    // Sets on the frame each property that the frame itself offers as a default, as a host does
    // that copies them without looking.
    const auto handBack = [](WriteImageFileFrameInterface& frame) {
        const auto defaults = own(frame.getDefaultProperties());
        for (const auto& property : defaults->items()) frame.setProperty(property.get());
    };
    const ScratchFolder folder;
    const Raster pixels = Raster::opaqueNoise(size);
    // The second round replaces the file of the first and must succeed in the same way.
    for (int save = 0; save < 2; ++save) {
        FileDraft draft(folder.file("a.png"), size);
        handBack(*draft.frame);
        draft.write(pixels);
    }
    EXPECT_FALSE(folder.has("a.pnw"));
    // The same defaults go to a draft in memory, so both ways of writing have to give identical
    // bytes.
    Draft inMemory(ColorKind::Rgb, 32, 24);
    handBack(*inMemory.frame);
    EXPECT_EQ(readFile(folder.path("a.png")), inMemory.write(pixels));
    EXPECT_EQ(decodedByLibpng(readFile(folder.path("a.png"))).size, size);
}

TEST(PngWrite, AnOutputThatFailsIsReported) {
    const ScratchFolder folder;
    const Raster pixels = Raster::opaqueNoise(size);
    // The draft is built inside the lambda, so an error counts whether it comes from setFile, from
    // the frame or from the write.
    EXPECT_TRUE(throws<FileIOException>(
        FileIOException::PathNotFound, [&] { FileDraft(folder.file("no/a.png"), size).write(pixels); },
        "File Create Error: " + folder.path("no/a.png") + ": No such file or directory"));
    // This device exists, yet it is already turned down when the output is created, and the
    // message says so.
    EXPECT_TRUE(throws<FileIOException>(
        FileIOException::Other, [&] { FileDraft(FileSpecifier::onDisk("/dev/full"), size).write(pixels); },
        "File Create Error: /dev/full: Invalid argument"));
    EXPECT_TRUE(throws<FormatCodecException>(FormatCodecException::RequiredPropertiesNotSet,
                                             [&] { FileDraft(FileSpecifier(), size).write(pixels); }));

    const std::size_t needed = Draft(ColorKind::Rgb, 32, 24).write(pixels).size();
    // The three capacities stop the output at its first byte, halfway, and one byte before the
    // end, where only the last byte of IEND's checksum is missing. Even that must not pass for a
    // success.
    for (const std::size_t capacity : {std::size_t{0}, needed / 2, needed - 1}) {
        Draft draft(ColorKind::Rgb, 32, 24);
        draft.stream.capacity = capacity;
        EXPECT_TRUE(failsAsCorrupt([&] { draft.write(pixels); })) << capacity;
    }
}

TEST(PngWrite, APictureThatFailsTakesItsWorldFileAlong) {
    const ScratchFolder folder;
    const Raster pixels = Raster::noise({300, 200}, 32);
    // Noise hardly compresses, so the picture needs about 300 * 200 * 4 bytes with alpha or 300 *
    // 200 * 3 without. Both limits are far below that, one near the start of the file and one
    // further in.
    for (const std::uint64_t room : {std::uint64_t{300}, std::uint64_t{20'000}}) {
        FileDraft draft(folder.file("a.png"), pixels.size);
        const auto placed = as<FormatCodecCorrelation>(draft.frame->createProperty(PropertyId::Correlation));
        placed->setOrigin({100, 200, 0});
        // The placement must be accepted, or the missing world file below would prove nothing.
        EXPECT_TRUE(draft.frame->setProperty(placed.get()));
        EXPECT_TRUE(throws<FileIOException>(
            FileIOException::Other,
            [&] {
                // The limit is local to the lambda and ends with the write, before the folder is
                // looked at.
                const FileSizeLimit limit(room);
                draft.write(pixels);
            },
            "File Write Error: " + folder.path("a.png") + ": File too large"))
            << room;
        EXPECT_FALSE(folder.has("a.pnw")) << room;
    }
}

TEST(PngWrite, ABadRequestLeavesTheOldFileAlone) {
    const ScratchFolder folder;
    writeFile(folder.path("a.png"), "old");
    FileDraft draft(folder.file("a.png"), size);
    // The first raster lacks a row. The second lacks a column, although its rows of 12 * 8 = 96
    // bytes are longer than the 13 * 4 = 52 needed. The third has all the pixels but just 39 bytes
    // per row. One draft serves all three, so a refused write must not count as the writer's one
    // picture.
    for (const Raster& tooSmall : {Raster({13, 10}, 32), Raster({12, 11}, 64), Raster(size, 24)})
        EXPECT_TRUE(
            throws<FormatCodecException>(FormatCodecException::IteratorMismatch, [&] { draft.write(tooSmall); }));
    EXPECT_EQ(readFile(folder.path("a.png")), bytesOf("old"));
}

TEST(PngWrite, SavingOverItsOwnSourceKeepsThePictureAndAFailureKeepsTheOldFile) {
    const ScratchFolder folder;
    const Raster pixels = Raster::opaqueNoise({300, 200});
    const Bytes original = Draft(ColorKind::Rgb, 32, 24, pixels.size).write(pixels);
    writeFile(folder.path("a.png"), original);
    // These permissions are set by hand so that the end of the test can tell whether the new file
    // took them over.
    std::filesystem::permissions(folder.path("a.png"), std::filesystem::perms(0640));
    // Reads the rows from a.png while the writer saves to the same path. The old contents must
    // therefore stay readable until the last row has been fetched.
    const auto save = [&] {
        PngFormatCodec codec;
        const auto reader = own(codec.openForRead(folder.file("a.png")));
        const auto source = own(reader->openFrame(0));
        const auto rows = own(source->createRowIterator());
        FileDraft draft(folder.file("a.png"), pixels.size);
        // The original was written without a density, so a pHYs chunk in the result proves that
        // the file really was replaced.
        const auto density = as<FormatCodecDensity>(draft.frame->createProperty(PropertyId::Density));
        density->setDensity(300, 300);
        EXPECT_TRUE(draft.frame->setProperty(density.get()));
        draft.writer->writeFrame(draft.frame.get(), rows.get());
    };

    // With no room the first byte fails; with half the original's size the failure comes after
    // part of the picture has been written.
    for (const std::uint64_t room : {std::uint64_t{0}, original.size() / 2}) {
        const FileSizeLimit limit(room);
        EXPECT_TRUE(throws<FileIOException>(FileIOException::Other, save,
                                            "File Write Error: " + folder.path("a.png") + ": File too large"))
            << room;
    }
    EXPECT_EQ(readFile(folder.path("a.png")), original);
    save();
    const Bytes saved = readFile(folder.path("a.png"));
    EXPECT_TRUE(chunkOf(saved, "pHYs"));
    EXPECT_EQ(decodedByLibpng(saved), pixels);
    EXPECT_EQ(std::filesystem::status(folder.path("a.png")).permissions(), std::filesystem::perms(0640));
    // The folder holds a.png and nothing else, so neither the failed saves nor the good one left a
    // helper file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(PngWrite, RowsBeyondTheFrameAreCutOff) {
    const Raster pixels = Raster::noise({20, 20}, 8);
    // The raster has 20 x 20 pixels and the frame 13 x 11, so the upper-left part of that size is
    // what remains.
    EXPECT_EQ(readFrame(*Opened(Draft(ColorKind::Gray, 8, 8).write(pixels)).frame), pixels.cut({0, 0}, size));
}

/// The tRNS chunk as libpng reads it: the alphas of a palette's entries, or the key's samples.
struct KeyOrAlphas {
    // The comparison of two optionals uses this, so an absent chunk equals only an absent one and
    // not an empty one.
    bool operator==(const KeyOrAlphas&) const = default;

    Bytes alphas;
    std::vector<unsigned> key;
};

// GoogleTest finds this overload through the type's namespace and prints both members when an
// expectation fails.
void PrintTo(const KeyOrAlphas& chunk, std::ostream* out) {
    *out << testing::PrintToString(std::pair(chunk.alphas, chunk.key));
}

// Reads the chunks ahead of the pixel data, which is enough for tRNS, and returns nothing if the
// file has none. The alphas are copied out because the pointer leads into memory that belongs to
// libpng's info structure.
std::optional<KeyOrAlphas> transparencyOf(const Bytes& file) {
    const LibpngReading reading(file);
    png_structp png = reading.png;
    png_infop info = reading.info;
    png_read_info(png, info);
    std::optional<KeyOrAlphas> found;
    png_bytep alphas = nullptr;
    int count = 0;
    png_color_16p key = nullptr;
    if (png_get_tRNS(png, info, &alphas, &count, &key) != 0) {
        found.emplace();
        // The colour type decides which output means something: a palette has a list of alphas,
        // while gray and RGB have one key of one or three samples.
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE)
            found->alphas.assign(alphas, alphas + count);
        else if (png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY)
            found->key = {key->gray};
        else
            found->key = {key->red, key->green, key->blue};
    }
    return found;
}

TEST(PngWrite, APlainTransparencyIsWrittenAsTheCodecsOwnOrRefused) {
    using enum ColorKind;
    using enum TransparencyKind;
    Bytes grayAlphas(256, 255);
    grayAlphas[77] = 0;
    Bytes bitAlphas(256, 255);
    bitAlphas[1] = 0;
    Bytes paletteAlphas(256);
    for (int i = 0; i < 256; ++i) paletteAlphas[i] = static_cast<std::uint8_t>(255 - i);
    const Bytes key{10, 20, 30};
    // Fills in the key and both tables for every kind, so that the kind alone decides which of
    // them counts. Level 77 is transparent for gray, level 1 for bitonal.
    const auto fill = [&](FormatCodecTransparency& transparency, ColorKind frameKind) {
        transparency.setKeyColors(1, key.data());
        transparency.setGrayAlphaTable((frameKind == Bitonal ? bitAlphas : grayAlphas).data());
        transparency.setPaletteAlphaTable(paletteAlphas.data());
    };
    struct Case {
        ColorKind kind;
        int dataBits, fileBits;
        TransparencyKind transparency;
        std::optional<KeyOrAlphas> written;  ///< nothing where the frame refuses it
    };
    // A four-bit palette file has 16 entries, so only the first 16 of the 256 alphas are expected,
    // 255 down to 240.
    const Case cases[] = {
        {Rgb, 32, 24, KeyColors, KeyOrAlphas{{}, {10, 20, 30}}},
        {Gray, 8, 8, GrayAlpha, KeyOrAlphas{{}, {77}}},
        {Bitonal, 1, 1, GrayAlpha, KeyOrAlphas{{}, {1}}},
        {Palette, 8, 4, PaletteAlpha, KeyOrAlphas{Bytes(paletteAlphas.begin(), paletteAlphas.begin() + 16), {}}},
        {Gray, 8, 8, KeyColors, std::nullopt},
        {Rgb, 32, 24, GrayAlpha, std::nullopt},
        {Palette, 8, 8, GrayAlpha, std::nullopt},
        {Palette, 8, 8, AlphaChannel, std::nullopt},
        {Gray, 8, 8, AlphaChannel, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::tuple(int(c.kind), c.fileBits, int(c.transparency))));
        // Palette indices stay below 16 to fit the four-bit case, and RGB pixels get a full top
        // byte.
        const Raster pixels =
            Raster::noise(size, c.dataBits, 1, c.kind == Palette ? 0x0F : ~0ULL, c.dataBits == 32 ? 0xFF000000 : 0);
        Draft plain(c.kind, c.dataBits, c.fileBits);
        FormatCodecTransparency given(c.transparency);
        fill(given, c.kind);
        // A kind that does not suit the frame is turned down by the return value. The frame stays
        // usable, and its file simply has no tRNS chunk.
        EXPECT_EQ(plain.frame->setProperty(&given), c.written.has_value());
        const Bytes file = plain.write(pixels);
        EXPECT_EQ(transparencyOf(file), c.written);
        if (!c.written) continue;

        // Takes the same data through an object that the frame created itself. Both files must
        // agree byte for byte, so it makes no difference who made the property.
        Draft reference(c.kind, c.dataBits, c.fileBits);
        const auto created = as<FormatCodecTransparency>(reference.frame->createProperty(PropertyId::Transparency));
        fill(*created, c.kind);
        EXPECT_TRUE(reference.frame->setProperty(created.get()));
        EXPECT_EQ(reference.write(pixels), file);
    }
}

TEST(PngWrite, ATransparencyThatTrnsCannotHoldIsRefusedAndAKeyTakesTheFilesDepth) {
    using enum ColorKind;
    // Builds a table in which each level is opaque except those listed.
    const auto grayTable = [](std::initializer_list<std::pair<int, std::uint8_t>> alphas) {
        Bytes table(256, 255);
        for (const auto& [level, alpha] : alphas) table[level] = alpha;
        return table;
    };
    struct Case {
        const char* name;
        ColorKind kind;
        int dataBits, fileBits;
        Bytes keys;   ///< triplets, for an RGB frame
        Bytes table;  ///< for a gray frame
        std::optional<KeyOrAlphas> written;
    };
    // One tRNS chunk for gray or RGB names a single colour that is fully transparent, so two keys
    // or an alpha of 128 can't be stored. A gray key is cut to the file's depth like the pixels:
    // 74 becomes 4 in four bits and 1 in two.
    const Case cases[] = {
        {"two keys", Rgb, 32, 24, {10, 20, 30, 40, 50, 60}, {}, std::nullopt},
        {"one key", Rgb, 32, 24, {10, 20, 30}, {}, KeyOrAlphas{{}, {10, 20, 30}}},
        {"two transparent levels", Gray, 8, 8, {}, grayTable({{10, 0}, {20, 0}, {30, 128}}), std::nullopt},
        {"a level half transparent", Gray, 8, 8, {}, grayTable({{30, 128}}), std::nullopt},
        {"a level in four bits", Gray, 8, 4, {}, grayTable({{74, 0}}), KeyOrAlphas{{}, {74 >> 4}}},
        {"a level in two bits", Gray, 8, 2, {}, grayTable({{74, 0}}), KeyOrAlphas{{}, {74 >> 6}}},
        {"a level that four bits hold", Gray, 8, 4, {}, grayTable({{0x77, 0}}), KeyOrAlphas{{}, {7}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draft draft(c.kind, c.dataBits, c.fileBits);
        FormatCodecTransparency given(c.kind == Rgb ? TransparencyKind::KeyColors : TransparencyKind::GrayAlpha);
        given.setKeyColors(static_cast<int>(c.keys.size() / 3), c.keys.data());
        // An empty vector has no 256 bytes to read, so the table is left out for RGB.
        if (!c.table.empty()) given.setGrayAlphaTable(c.table.data());
        EXPECT_EQ(draft.frame->setProperty(&given), c.written.has_value());
        Raster pixels = Raster::noise(size, c.dataBits, 1, ~0ULL, c.dataBits == 32 ? 0xFF000000 : 0);
        // Puts a known level into the first pixel, whatever the noise holds there.
        if (c.kind == Gray) pixels.set(0, 0, 74);
        const Bytes file = draft.write(pixels);
        EXPECT_EQ(transparencyOf(file), c.written);
        if (c.kind == Gray && c.written) {
            // Level 74 is hidden where the table made it transparent. In the last case the key is
            // 7 and 74 becomes 4, so the pixel stays opaque.
            EXPECT_EQ(alphaOf(decodedByLibpng(file).at(0, 0)), c.table[74] == 0 ? 0 : 255);
        }
    }
}

/// A host's transparency whose count does not go with what it holds.
class MiscountedTransparency final : public FormatCodecTransparency {
public:
    MiscountedTransparency(TransparencyKind kind, int count) : FormatCodecTransparency(kind), count_(count) {}

    // Without this override a clone would lose the overridden count and no longer test anything.
    FormatCodecPropertyInterface* clone() const override { return new MiscountedTransparency(*this); }
    int getEntryCount() const override { return count_; }

private:
    int count_;
};

TEST(PngWrite, AHostsTransparencyIsTakenForWhatItHoldsAndACountItCannotHaveIsRefused) {
    Bytes alphas(256);
    // The products wrap at 256, which does no harm: the first 16, from 0 to 105, are still all
    // different.
    for (int i = 0; i < 256; ++i) alphas[i] = static_cast<std::uint8_t>(i * 7);
    const Raster indices = Raster::noise(size, 8, 1, 0x0F);
    // All three counts lead to the same 16 alphas, those of the four-bit file. The table decides
    // and not the count, even where the count is 0.
    for (const int count : {4, 256, 0}) {
        SCOPED_TRACE(count);
        Draft draft(ColorKind::Palette, 8, 4);
        MiscountedTransparency given(TransparencyKind::PaletteAlpha, count);
        given.setPaletteAlphaTable(alphas.data());
        EXPECT_TRUE(draft.frame->setProperty(&given));
        EXPECT_EQ(transparencyOf(draft.write(indices)), (KeyOrAlphas{Bytes(alphas.begin(), alphas.begin() + 16), {}}));
    }
    using enum TransparencyKind;
    // A palette table has 256 entries, so -1 and 257 are out of range. With 1 << 30 keys, three
    // bytes each would come to 3,221,225,472, more than an int holds.
    const std::pair<TransparencyKind, int> impossible[] = {
        {PaletteAlpha, -1}, {PaletteAlpha, 257}, {PaletteAlpha, 1 << 30}, {KeyColors, -1}, {KeyColors, 1 << 30}};
    for (const auto& [kind, count] : impossible) {
        SCOPED_TRACE(testing::PrintToString(std::pair(int(kind), count)));
        const bool keys = kind == KeyColors;
        Draft draft(keys ? ColorKind::Rgb : ColorKind::Palette, keys ? 32 : 8, keys ? 24 : 8);
        MiscountedTransparency given(kind, count);
        // An impossible count raises an exception, unlike a kind that does not suit the frame,
        // which merely makes setProperty return false.
        EXPECT_TRUE(throws<FormatCodecException>(FormatCodecException::InvalidParameter,
                                                 [&] { draft.frame->setProperty(&given); }));
    }
}

TEST(PngWrite, ABackgroundIsWrittenUnderAnAlphaChannelToo) {
    for (const int depth : {8, 16}) {
        SCOPED_TRACE(depth);
        Picture picture(Rgba, depth);
        // PNG stores each bKGD sample in two bytes at either depth, so the 8-bit values also go
        // through bigEndian(2, ...).
        const std::vector<unsigned> stored =
            depth == 8 ? std::vector{0x0Bu, 0x15u, 0x1Fu} : std::vector{0x0A0Bu, 0x1415u, 0x1E1Fu};
        picture.chunks.push_back({"bKGD", bigEndian(2, stored)});
        const Opened png(picture.file());
        const Raster pixels = readFrame(*png.frame);
        Draft draft(ColorKind::Rgb, 32, 32);
        const auto properties = own(png.frame->getProperties());
        // Copies each property of the source, its transparency included, and each must be
        // accepted.
        for (const auto& property : properties->items()) EXPECT_TRUE(draft.frame->setProperty(property.get()));
        const Bytes copy = draft.write(pixels);
        // Offset 25 is the 8 bytes of signature, 8 of chunk length and type, 8 of width and
        // height, and 1 of depth.
        EXPECT_EQ(copy.at(25), Rgba);  // the colour type in IHDR
        // Of 16 bits, the rows keep the high byte.
        EXPECT_EQ(chunkOf(copy, "bKGD"), bigEndian(2, depth == 8 ? stored : std::vector{0x0Au, 0x14u, 0x1Eu}));
    }
}

}  // namespace
}  // namespace Orvo::test
