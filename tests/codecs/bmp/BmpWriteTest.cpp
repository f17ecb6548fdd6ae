/*
 * Writes BMP files through the codec and checks them against hand-made bytes, against what the
 * reader gives back, or for the exact error and the files left behind. The helper start puts a new
 * writer and frame into the fixture, setPlace may add a georeference, and write hands the rows of
 * a Raster to the writer. Because these helpers share the two members, start has to come before
 * the others, and comes again for a new file.
 */
#include <orvo/ColorModels.h>
#include <orvo/CompoundProperties.h>
#include <climits>

#include "BmpFiles.h"

namespace Orvo::test {
namespace {

using enum ColorKind;
using enum FormatCodecException::Code;

class BmpWrite : public BmpTest {
protected:
    /// A new writer of the file `name`, and its frame.
    void start(const Vector2i& size, ColorKind kind, int bits, const Bytes& palette = {}) {
        // On a second call this destroys the writer of the previous case, before its file is
        // removed below.
        writer = own(codec.createWriteFile());
        // setFile refuses a name that already exists, so the picture of an earlier case has to go
        // first.
        std::filesystem::remove(folder.path(name));
        // A failed ASSERT leaves this function but not the test that called it.
        ASSERT_TRUE(writer->setFile(folder.file(name)));
        frame = own(writer->createFrame());
        // The rows come first, so y goes before x.
        frame->setDimensions(size.y, size.x);
        frame->setDataModelKind(kind);
        // With 0 the frame keeps the default depth of its kind. The kind is set before, so a depth
        // that does not suit it throws here.
        if (bits != 0) frame->setFileBitsPerPixel(bits);
        if (palette.empty()) return;
        // The palette has three bytes to a colour, so 6 bytes make 2 entries.
        frame->setPaletteSize(static_cast<int>(palette.size() / 3));
        frame->setPalette(palette.data());
    }

    void write(const Raster& raster) {
        RasterIterator rows(raster);
        EXPECT_EQ(writer->writeFrame(frame.get(), &rows), 1);
    }

    // Succeeds if the write throws a FormatCodecException with just this code.
    testing::AssertionResult refuses(const Raster& raster, FormatCodecException::Code code) {
        return throws<FormatCodecException>(code, [&] { write(raster); });
    }

    /// Hands the frame a georeference, so that a write also makes a world file.
    void setPlace() {
        const auto defaults = own(frame->getDefaultProperties());
        auto& world = dynamic_cast<FormatCodecCorrelation&>(*defaults->findById(PropertyId::Correlation));
        world.setOrigin({1000, 2000, 0});
        EXPECT_TRUE(frame->setProperty(&world));
    }

    // Both start and writer.reset() destroy a writer while its frame still exists; at the end of a
    // test the frame, declared last, goes first.
    std::unique_ptr<WriteImageFileInterface> writer;
    std::unique_ptr<WriteImageFileFrameInterface> frame;
};

TEST_F(BmpWrite, FilesAreExactToTheByte) {
    struct Case {
        ColorKind kind;
        Bytes palette;
        // Bits per pixel of the raster handed to the writer, which may differ from the depth of
        // the file: 8-bit indices also go into files of 1, 2 and 4 bits.
        int rowBits;
        Bytes rows;
        HandMadeBmp file;
    };
    const Bytes colors{10, 20, 30, 40, 50, 60};
    // The two colours as the file holds them: blue, green, red and a zero, so 10, 20, 30 becomes
    // 30, 20, 10, 0.
    const Bytes entries{30, 20, 10, 0, 60, 50, 40, 0};
    // The fourth byte of a pixel is not kept: 1, 2, 3, 4 is stored as 3, 2, 1 at 24 bits and as 3,
    // 2, 1, 0 at 32. The case of two rows shows that the bottom one is stored first.
    const Bytes rgba{1, 2, 3, 4, 5, 6, 7, 8};
    // Rows are padded with zeros to 4 bytes, and bits past the width are cleared: of 0xA5, 0xFF
    // only 11 bits count, which leaves 0xA5, 0xE0. At 1 and 4 bits the first pixel takes the
    // highest bits, but at 2 bits the lowest, so 1, 2, 3, 0 becomes 0x39. An index beyond the
    // palette, such as 3 of two colours, is not refused.
    const std::vector<Case> cases{
        {Bitonal,
         colors,
         1,
         {0xA5, 0xFF},
         {.size = {11, 1}, .bits = 1, .colorsUsed = 2, .palette = entries, .rows = {0xA5, 0xE0, 0, 0}}},
        {Bitonal,
         {},
         1,
         {0xA5, 0xFF},
         {.size = {11, 1},
          .bits = 1,
          .colorsUsed = 2,
          .palette = {0, 0, 0, 0, 255, 255, 255, 0},
          .rows = {0xA5, 0xE0, 0, 0}}},
        // Indices keep their low bits, and levels their high bits.
        {Palette,
         colors,
         8,
         {1, 0, 1, 1, 0, 0, 1, 0, 0xF1, 2, 0xFF},
         {.size = {11, 1}, .bits = 1, .colorsUsed = 2, .palette = entries, .rows = {0xB2, 0xA0, 0, 0}}},
        {Palette,
         colors,
         8,
         {0xF1, 2, 3, 0, 0xF1},
         {.size = {5, 1}, .bits = 2, .colorsUsed = 2, .palette = entries, .rows = {0x39, 0x01, 0, 0}}},
        {Gray,
         {},
         8,
         {0x40, 0x80, 0xFF, 0x3F, 0x7F},
         {.size = {5, 1}, .bits = 2, .colorsUsed = 4, .palette = grayPalette(4, 85), .rows = {0x39, 0x01, 0, 0}}},
        {Palette,
         colors,
         8,
         {0xF1, 0xF0, 0xF1},
         {.size = {3, 1}, .bits = 4, .colorsUsed = 2, .palette = entries, .rows = {0x10, 0x10, 0, 0}}},
        {Gray,
         {},
         8,
         {0x1F, 0x20, 0x3A},
         {.size = {3, 1}, .bits = 4, .colorsUsed = 16, .palette = grayPalette(16, 17), .rows = {0x12, 0x30, 0, 0}}},
        {Palette,
         colors,
         8,
         {1, 0, 1},
         {.size = {3, 1}, .bits = 8, .colorsUsed = 2, .palette = entries, .rows = {1, 0, 1, 0}}},
        {Rgb, {}, 32, rgba, {.size = {1, 2}, .bits = 24, .rows = {7, 6, 5, 0, 3, 2, 1, 0}}},
        {Rgb, {}, 32, rgba, {.size = {2, 1}, .bits = 32, .rows = {3, 2, 1, 0, 7, 6, 5, 0}}},
    };
    for (const Case& c : cases) {
        Raster raster(c.file.size, c.rowBits);
        raster.bytes = c.rows;
        start(raster.size, c.kind, c.file.bits, c.palette);
        write(raster);
        // The writer still exists here, so the file has to be complete as soon as writeFrame
        // returns.
        EXPECT_EQ(readFile(folder.path(name)), c.file.bytes()) << c.file.bits << " bits";
    }
}

TEST_F(BmpWrite, PicturesComeBackTheSame) {
    struct Case {
        ColorKind kind;
        int bits;  ///< 0 for the default of the kind
        Bytes palette;
        Raster raster;
    };
    // The odd width makes padding necessary: a row of 501 pixels takes 63 bytes at 1 bit, padded
    // to 64, and 501 at 8 bits, padded to 504.
    const Vector2i size{501, 300};  // The deeper files take several writes.
    const Bytes blackAndWhite{0, 0, 0, 255, 255, 255};
    // The palette of one colour goes with a raster of zeros, as 0 is its only index. The RGB
    // rasters are opaque because the file does not keep their fourth byte.
    const std::vector<Case> cases{
        {Bitonal, 0, blackAndWhite, Raster::noise(size, 1)},
        {Bitonal, 0, randomBytes(2 * 3), Raster::noise(size, 1)},
        {Palette, 1, randomBytes(3), Raster(size, 8)},
        {Palette, 4, randomBytes(16 * 3), Raster::noise(size, 8, 1, 0xF)},
        {Palette, 8, randomBytes(256 * 3), Raster::noise(size, 8)},
        {Gray, 0, {}, Raster::noise(size, 8)},
        {Rgb, 0, {}, Raster::opaqueNoise(size)},
        {Rgb, 32, {}, Raster::opaqueNoise({40'000, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases.data());
        start(c.raster.size, c.kind, c.bits, c.palette);
        write(c.raster);
        writer.reset();
        EXPECT_EQ(codec.identifyFile(folder.file(name), nullptr), ProbeAnswer::Mine);
        auto* read = openFrame();
        ASSERT_TRUE(read);
        // Bits in other colours come back as the indices of a palette of two.
        Raster expected = c.raster;
        // Black followed by white is what lets a bitonal picture come back as bitonal.
        if (c.kind == Bitonal && c.palette != blackAndWhite) {
            // One byte a pixel replaces one bit; i = 502 is column 1 of row 1. Using size is right
            // as long as the bitonal cases have that size.
            expected = Raster(size, 8);
            for (int i = 0; i < size.x * size.y; ++i)
                expected.set(i % size.x, i / size.x, c.raster.at(i % size.x, i / size.x));
        }
        // A bitonal case has 8 expected bits only if the raster was replaced above, and then its
        // kind is Palette.
        EXPECT_EQ(read->getDataModelKind(), expected.bits == 8 && c.kind == Bitonal ? Palette : c.kind);
        if (!c.palette.empty()) {
            EXPECT_EQ(read->getNumPaletteEntries(), std::ssize(c.palette) / 3);
        }
        EXPECT_TRUE(readFrame(*read) == expected);
        Bytes palette(c.palette.size());
        // Without a palette this asks for 0 entries, and the comparison below is of two empty
        // arrays.
        read->getPalette(static_cast<int>(palette.size() / 3), palette.data());
        EXPECT_EQ(palette, c.palette);
    }
}

TEST_F(BmpWrite, TheDensityAndARotatedGeoreferenceComeBack) {
    const Raster raster({5, 3}, 8);
    start(raster.size, Gray, 8);
    const auto defaults = own(frame->getDefaultProperties());
    ASSERT_EQ(defaults->getCount(), 2);
    EXPECT_TRUE(dynamic_cast<FormatCodecDensity&>(*defaults->findById(PropertyId::Density)).setDensity(300, 400));
    auto& given = dynamic_cast<FormatCodecCorrelation&>(*defaults->findById(PropertyId::Correlation));
    given.setOrigin({1000, 2000, 0});
    given.setPixelSize({2, 2});
    given.setRotation(0.25);
    for (const auto& property : defaults->items()) EXPECT_TRUE(frame->setProperty(property.get()));
    const FormatCodecBooleanProperty foreign(true);
    // The || makes this hold only if both the property of a foreign type and the null pointer are
    // refused.
    EXPECT_FALSE(frame->setProperty(&foreign) || frame->setProperty(nullptr));
    write(raster);

    const auto properties = own(openFrame()->getProperties());
    ASSERT_EQ(properties->getCount(), 2);
    Vector2d density;
    // The order matters: the density is the first property and the georeference the second.
    dynamic_cast<FormatCodecDensity&>(*properties->items()[0]).getDensity(density.x, density.y);
    EXPECT_EQ(density, Vector2d(300, 400));
    const auto& found = dynamic_cast<FormatCodecCorrelation&>(*properties->items()[1]);
    double rotation = 0;
    found.getRotation(rotation);
    // The georeference comes back by way of the numbers in the world file, so it is compared with
    // a tolerance, unlike the density.
    EXPECT_NEAR(rotation, 0.25, 1e-5);
    EXPECT_NEAR(found.getOrigin().x, 1000, 1e-4);
    EXPECT_NEAR(found.getOrigin().y, 2000, 1e-4);
}

TEST_F(BmpWrite, AWorldFileIsWrittenOnlyForAGeoreferenceAndBeforeThePicture) {
    const Raster raster = Raster::noise({5, 3}, 8);
    start(raster.size, Gray, 8);
    const auto defaults = own(frame->getDefaultProperties());
    // Handing back the defaults unchanged does not count as giving a georeference, so no world
    // file may follow.
    for (const auto& property : defaults->items()) EXPECT_TRUE(frame->setProperty(property.get()));
    write(raster);
    EXPECT_FALSE(folder.has("image.bmw"));

    start(raster.size, Gray, 8);
    // A world file that is already there must stop the write and keep its contents, and no byte of
    // the picture may have been written by then.
    writeFile(folder.path("image.bmw"), "theirs");
    setPlace();
    EXPECT_TRUE(throws<FileIOException>(FileIOException::SideFile, [&] { write(raster); }));
    EXPECT_EQ(readFile(folder.path("image.bmw")), (Bytes{'t', 'h', 'e', 'i', 'r', 's'}));
    EXPECT_TRUE(readFile(folder.path(name)).empty());
    std::filesystem::remove(folder.path("image.bmw"));
    // The same writer and frame succeed once the obstacle is gone.
    write(raster);
    writer.reset();
    // AFailedWriteThrowsAndLeavesNoFile relies on this size to choose its limits.
    EXPECT_EQ(readFile(folder.path("image.bmw")).size(), 228U);
    EXPECT_TRUE(readFrame(*openFrame()) == raster);
}

TEST_F(BmpWrite, ADepthMustSuitTheColourKind) {
    EXPECT_TRUE(codec.canWriteImage(BitonalModel(), 1, INT_MAX - 1) && codec.canWriteImage(RgbModel(24), 1, 1));
    EXPECT_TRUE(codec.canWriteImage(DataModel(Gray, DataType::Bits8, 2), 1, 1));
    // Both must be false: a side of INT_MAX is too long, and one of 0 is too short.
    EXPECT_FALSE(codec.canWriteImage(RgbModel(24), 1, INT_MAX) || codec.canWriteImage(RgbModel(24), 0, 1));
    EXPECT_FALSE(codec.canWriteImage(DataModel(Rgb, DataType::Bits8), 1, 1));
    EXPECT_FALSE(codec.canWriteImage(DataModel(Gray, DataType::Bits16, 8), 1, 1));

    // Gray is refused at 1 bit although it can be written at 2, 4 and 8, and 16 bits are refused
    // even before a kind is known.
    for (const auto& unfit : {std::pair{None, 16}, {Rgb, 8}, {Palette, 32}, {Gray, 1}, {Bitonal, 8}})
        EXPECT_TRUE(throws<FormatCodecException>(InvalidBitsPerPixel, [&] {
            start({1, 1}, unfit.first, unfit.second);
        }));
    // The other order: 24 bits are accepted while there is no kind, so setting the kind has to
    // check the depth again.
    start({1, 1}, None, 24);
    EXPECT_TRUE(throws<FormatCodecException>(InvalidBitsPerPixel, [&] { frame->setDataModelKind(Gray); }));
}

TEST_F(BmpWrite, ARefusedFrameLeavesTheWriterUsable) {
    const Raster raster({2, 2}, 32);
    // The setters accept these combinations, and the mismatch shows only when the frame is
    // written. Two bits, for example, have room for 4 colours, not 5.
    start(raster.size, Bitonal, 1, Bytes(3));
    EXPECT_TRUE(refuses(raster, ParametersMismatch)) << "a palette of one colour";
    start(raster.size, Palette, 2, Bytes(5 * 3));
    EXPECT_TRUE(refuses(raster, ParametersMismatch));
    start(raster.size, Rgb, 24, Bytes(3));
    EXPECT_TRUE(refuses(raster, ParametersMismatch));
    start(raster.size, Palette, 8);
    EXPECT_TRUE(refuses(raster, ParametersMismatch)) << "a palette of no entries";
    start(raster.size, None, 24);
    EXPECT_TRUE(refuses(raster, ParametersMismatch));

    // This completes the frame made last, and the same writer then has to survive the refusals
    // that follow.
    frame->setDataModelKind(Rgb);
    EXPECT_TRUE(throws<FormatCodecException>(InvalidArgument, [&] { writer->writeFrame(frame.get(), nullptr); }));
    EXPECT_TRUE(refuses(Raster({0, 2}, 32), InvalidIteratorDimensions));
    EXPECT_TRUE(refuses(Raster({2, 3}, 32), IteratorMismatch));
    // Two pixels of 8 bits give 2 bytes, where a row of 32-bit pixels has 8.
    EXPECT_TRUE(refuses(Raster(raster.size, 8), IteratorMismatch)) << "rows too short";
    // The refusals come before the file is created.
    EXPECT_FALSE(folder.has(name));
    write(raster);
    EXPECT_TRUE(refuses(raster, MultipleFrames));
    writer.reset();
    // The refused second frame has changed nothing. Each row has 6 bytes of colour padded to 8, so
    // two rows make 16.
    EXPECT_EQ(readFile(folder.path(name)), (HandMadeBmp{.size = raster.size, .rows = Bytes(16)}.bytes()));
}

TEST_F(BmpWrite, OnlyItsOwnUnfinishedFilesAreRemoved) {
    start({1, 1}, Rgb, 24);
    writer.reset();
    EXPECT_TRUE(folder.isEmpty());

    start({1, 1}, Rgb, 24);
    writeFile(folder.path("old.bmp"), Bytes{1, 2, 3});
    // setFile just returns false; the reason comes with the exception of the next write, whose
    // message names this file.
    EXPECT_FALSE(writer->setFile(folder.file("old.bmp")));
    EXPECT_TRUE(throws<FileIOException>(
        FileIOException::AccessDenied,
        [&] {
            write(Raster({1, 1}, 32));
        },
        "File Create Error: " + folder.path("old.bmp") + ": File exists"));
    writer.reset();
    EXPECT_FALSE(folder.has(name));
    EXPECT_EQ(readFile(folder.path("old.bmp")), (Bytes{1, 2, 3}));
}

TEST_F(BmpWrite, AFailedWriteThrowsAndLeavesNoFile) {
    Raster huge;
    // The raster has a size but no pixels, so the refusal has to come before a row is read. One
    // byte a pixel makes 4,900,000,000 bytes, above the 4,294,967,296 of 4 GiB.
    huge.size = {70'000, 70'000};
    start(huge.size, Gray, 8);
    setPlace();
    EXPECT_TRUE(refuses(huge, ParametersMismatch)) << "more than 4 GiB";
    EXPECT_FALSE(folder.has(name) || folder.has("image.bmw"));
    writer.reset();
    EXPECT_TRUE(folder.isEmpty());

    const Raster raster({8, 8}, 8);
    // The last limit is one byte short: 54 bytes of headers, 1024 of palette and 64 of pixels make
    // 1142, and the limit is 1141.
    for (const int room : {10, 100, 54 + 1024 + 63}) {
        start(raster.size, Gray, 8);
        // The world file comes first and takes 228 bytes.
        if (room > 228) setPlace();
        const auto refused = throws<FileIOException>(
            FileIOException::Other,
            [&] {
                // The limit lives only as long as the write, so the checks after it run without
                // it.
                const FileSizeLimit limit(room);
                write(raster);
            },
            "File Write Error: " + folder.path(name) + ": File too large");
        // The writer still exists, so the failing write itself has to remove the picture, and the
        // world file if there was one.
        EXPECT_TRUE(refused && folder.isEmpty()) << room;
    }
}

}  // namespace
}  // namespace Orvo::test
