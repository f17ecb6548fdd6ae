/*
 * Writes JPEGs with JfifFormatCodec and compares them, often byte for byte, with what encodeBare()
 * makes of the same raster and settings. startFile() or startStream() makes a writer and a first
 * frame, the test then sets properties on the frame, and write() sends a raster through.
 * describe() replaces the frame but keeps the writer, so it has to come before the properties.
 * Tests of failures also look at what is left on disk: the old picture, the world file and stray
 * files.
 */
#include <climits>
#include <limits>

#include "BareJpeg.h"
#include "codecs/jfif/JfifFormatCodec.h"
#include "codecs/jfif/JfifProperties.h"

namespace Orvo::test {
namespace {

class JfifWriting : public testing::Test {
protected:
    JfifWriting() { startFile("a.jpg"); }

    void startFile(std::string_view name) {
        writer = own(codec.createWriteFile());
        writer->setFile(folder.file(name));
        describe(color.size, ColorKind::Rgb);
    }

    void startStream(MemoryStream& stream) {
        writer = own(codec.createStreamWriteFile(&stream));
        describe(color.size, ColorKind::Rgb);
    }

    void describe(const Vector2i& size, ColorKind kind) {
        frame = own(writer->createFrame());
        // Rows come first here, whereas the raster's size has x first.
        frame->setDimensions(size.y, size.x);
        frame->setDataModelKind(kind);
    }

    void write(const Raster& raster) {
        RasterIterator rows(raster);
        // The answer is the index of the frame, which stays 0 even when the same writer writes
        // again.
        EXPECT_EQ(writer->writeFrame(frame.get(), &rows), 0);
    }

    testing::AssertionResult refuses(const Raster& raster) {
        return throws<FormatCodecException>(FormatCodecException::CorruptFile, [&] { write(raster); });
    }

    void setComment(const StringBuffer& text) {
        const auto comment = own(frame->createPropertyByName(AsciiStringBuffer("Comment")));
        // Each call makes a new property, so a second comment adds to the first and does not
        // replace it.
        dynamic_cast<FormatCodecStringProperty&>(*comment).setValue(text);
        EXPECT_TRUE(frame->setProperty(comment.get()));
    }

    /// Hands the frame a georeference, so that a write would also make a world file.
    void setPlace() {
        const auto world = own(frame->createProperty(PropertyId::Correlation));
        dynamic_cast<FormatCodecCorrelation&>(*world).setOrigin({10, 20, 0});
        EXPECT_TRUE(frame->setProperty(world.get()));
    }

    void setQuality(int value) {
        const auto quality = own(frame->createProperty(PropertyId::Compression));
        dynamic_cast<FormatCodecIntProperty&>(*quality).setValue(value);
        EXPECT_TRUE(frame->setProperty(quality.get()));
    }

    Bytes written() const { return readFile(folder.path("a.jpg")); }

    const Raster color = Raster::noise({150, 70}, 32);
    ScratchFolder folder;
    JfifFormatCodec codec;
    std::unique_ptr<WriteImageFileInterface> writer;
    // Members are destroyed in reverse order, so the frame goes first, then the writer, the codec
    // and the folder. Keep this order when adding members.
    std::unique_ptr<WriteImageFileFrameInterface> frame;
};

TEST_F(JfifWriting, TheCodecSaysWhatItCanDo) {
    // Colour has 32 bits per pixel in memory but 24 in the file. The model with 32 bits in the
    // file is refused below.
    const DataModel rgb(ColorKind::Rgb, DataType::Bits32, 24);
    EXPECT_TRUE(codec.canWriteImage(rgb, 1, 1));
    EXPECT_TRUE(codec.canWriteImage(DataModel(ColorKind::Gray, DataType::Bits8, 8), 1, 1));
    EXPECT_FALSE(codec.canWriteImage(DataModel(ColorKind::Rgb, DataType::Bits32, 32), 1, 1));
    EXPECT_FALSE(codec.canWriteImage(DataModel(ColorKind::Palette, DataType::Bits8, 8), 1, 1));
    EXPECT_FALSE(codec.canWriteImage(rgb, 0, 1) || codec.canWriteImage(rgb, 1, INT_MAX));

    StringBuffer name;
    // The left side of && fills `name` before the right side uses it. Indices 0 and 1 have names.
    // The second can be created on a frame, yet the codec does not report it as supported.
    EXPECT_TRUE(codec.getCustomPropertyName(0, name) && codec.supportsProperty(PropertyId::CodecSpecific, &name));
    EXPECT_TRUE(codec.getCustomPropertyName(1, name) && own(frame->createPropertyByName(name)));
    EXPECT_FALSE(codec.supportsProperty(PropertyId::CodecSpecific, &name));
    EXPECT_FALSE(codec.supportsProperty(PropertyId::CodecSpecific, nullptr));
    EXPECT_FALSE(codec.getCustomPropertyName(2, name) || codec.getCustomPropertyName(-1, name));
}

TEST_F(JfifWriting, GivesTheBytesOfTheBareLibraryToFilesAndStreams) {
    const Raster gray = Raster::noise({33, 9}, 8);
    const std::pair<ColorKind, const Raster&> cases[] = {{ColorKind::Rgb, color}, {ColorKind::Gray, gray}};
    for (const auto& [kind, raster] : cases) {
        startFile("a.jpg");
        describe(raster.size, kind);
        EXPECT_TRUE(frame->isComplete());
        write(raster);
        // Without a compression property the file has libjpeg's own default quality, as
        // encodeBare() has without settings.
        EXPECT_TRUE(written() == encodeBare(raster));

        MemoryStream stream;
        startStream(stream);
        describe(raster.size, kind);
        write(raster);
        // The second write must replace the first in the stream: the bytes have to equal a single
        // file, not two in a row.
        write(raster);
        EXPECT_TRUE(stream.bytes == written());
    }
}

TEST_F(JfifWriting, AGrayFramesPaletteIsTakenAndIgnoredAndAColourFramesRefused) {
    // What a reader reports for a BMP whose 256 colours are the gray levels.
    Bytes ramp;
    // Three equal bytes per level give 768 bytes for 256 gray entries.
    for (int level = 0; level < 256; ++level) ramp.insert(ramp.end(), 3, static_cast<std::uint8_t>(level));
    const Raster gray = Raster::noise({33, 9}, 8);
    describe(gray.size, ColorKind::Gray);
    frame->setDataBitsPerPixel(8);
    frame->setFileBitsPerPixel(8);
    frame->setPaletteSize(256);
    frame->setPalette(ramp.data());
    write(gray);
    EXPECT_TRUE(written() == encodeBare(gray));

    // The kind None is refused like colour, so a palette is taken only once the frame is known to
    // be gray.
    for (const ColorKind kind : {ColorKind::Rgb, ColorKind::None}) {
        describe(color.size, kind);
        const auto refused = [&](auto&& set) {
            return throws<FormatCodecException>(FormatCodecException::InvalidParameter, set, "A JPEG has no palette");
        };
        EXPECT_TRUE(refused([&] { frame->setPaletteSize(256); }));
        EXPECT_TRUE(refused([&] { frame->setPalette(ramp.data()); }));
    }
}

TEST_F(JfifWriting, DropsWhatLiesOutsideTheFrame) {
    // The raster is 150 x 70, so each row is too long and 60 rows are left over. What remains is
    // the top left corner.
    describe({20, 10}, ColorKind::Rgb);
    write(color);
    EXPECT_EQ(written(), encodeBare(color.cut({}, {20, 10})));
}

TEST_F(JfifWriting, AppliesTheLastQualityAndEveryCommentButStaysSequential) {
    setComment(AsciiStringBuffer("forgotten"));
    // Choosing a data model discards the properties set so far, so "forgotten" is absent from the
    // expected bytes. The kind Palette is still written as full colour.
    frame->setDataModelKind(ColorKind::Palette);
    setQuality(90);
    setComment(AsciiStringBuffer("one"));
    setQuality(5);
    // This text is exactly one byte long and has no terminator, unlike the one above, which shows
    // in the lengths expected below.
    setComment(StringBuffer(1, "2", nullptr));
    JfifProgressiveOutput progressive;
    progressive.setValue(true);
    // The property is accepted, yet the expected file comes from an encoder without progression.
    EXPECT_TRUE(frame->setProperty(&progressive));
    const FormatCodecBooleanProperty foreign(true);
    EXPECT_FALSE(frame->setProperty(&foreign) || frame->setProperty(nullptr));
    write(color);

    // TRUE caps the quantization steps at 255, which a quality as low as 5 reaches.
    Bytes expected = encodeBare(color, [](jpeg_compress_struct& jpeg) { jpeg_set_quality(&jpeg, 5, TRUE); });
    constexpr std::uint8_t quantizationTable = 0xDB;
    // Comments stand before the first quantization table, in the order they were set. Length 6 is
    // 2 for itself, 3 letters and a terminating zero. Length 3 is 2 and a single letter.
    expected.insert(findMarker(expected, quantizationTable),
                    {0xFF, JPEG_COM, 0, 6, 'o', 'n', 'e', 0, 0xFF, JPEG_COM, 0, 3, '2'});
    EXPECT_EQ(written(), expected);
}

TEST_F(JfifWriting, StoresADensityThatTheHeaderCanHold) {
    // No unit and a ratio of 1 to 1, which is what a density that does not fit turns into.
    const Bytes none{0, 0, 1, 0, 1};
    const std::tuple<DensityUnit, double, double, Bytes> cases[] = {
        {DensityUnit::PerInch, 300.7, 72.2, {1, 1, 44, 0, 72}},
        {DensityUnit::PerCentimeter, 1, 65535.9, {2, 0, 1, 255, 255}},
        {DensityUnit::None, 2, 3, {0, 0, 2, 0, 3}},
        {DensityUnit::PerInch, 0.5, 72, none},
        {DensityUnit::PerInch, 72, 65536, none},
    };
    // Fractions are cut off, not rounded: 300.7 becomes 300, stored as 1, 44 because 256 + 44 is
    // 300. 65535.9 still fits as 255, 255, but 0.5 would become 0 and 65536 needs more than two
    // bytes, so both of those fall back to `none`.
    for (const auto& [unit, x, y, header] : cases) {
        startFile("a.jpg");
        // As a reader stores a file's values, which the setter may refuse.
        JfifDensity density;
        density.storeUnit(unit);
        density.storeDensity(x, y);
        frame->setProperty(&density);
        write(color);
        const Bytes file = written();
        // The start marker, the segment marker, its length, the five bytes of "JFIF" with its zero
        // and the version take 2 + 2 + 2 + 5 + 2 = 13 bytes. The unit and two densities of two
        // bytes follow.
        EXPECT_EQ(Bytes(&file[13], &file[18]), header);
    }
}

TEST_F(JfifWriting, ADensityThatTheHeaderCannotHoldIsRefusedAndTheOneBeforeKept) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::tuple<DensityUnit, double, double> cases[] = {
        {DensityUnit::PerInch, 0, 72},   {DensityUnit::PerInch, -1, 72}, {DensityUnit::PerInch, 300, 65536},
        {DensityUnit::PerInch, nan, 72}, {DensityUnit(9), 300, 72},
    };
    for (const auto& [unit, x, y] : cases) {
        startFile("a.jpg");
        const auto density = own(dynamic_cast<FormatCodecDensity*>(frame->createProperty(PropertyId::Density)));
        ASSERT_TRUE(density && density->setUnit(DensityUnit::PerInch) && density->setDensity(300, 72));
        // One refusal of the two is enough. With the unit 9 the density itself is valid, so only
        // setUnit() can refuse. In the case 300 by 65536 the good half must not be stored either.
        EXPECT_FALSE(density->setDensity(x, y) && density->setUnit(unit)) << x;
        frame->setProperty(density.get());
        write(color);

        const Bytes file = written();
        // Only the header is read, and the fields are compared as libjpeg sees them.
        JpegObject<jpeg_decompress_struct> jpeg;
        jpeg_mem_src(&jpeg, file.data(), file.size());
        jpeg_read_header(&jpeg, TRUE);
        EXPECT_TRUE(jpeg.saw_JFIF_marker);
        EXPECT_EQ(std::tuple(jpeg.density_unit, jpeg.X_density, jpeg.Y_density), std::tuple(1, 300, 72)) << x;
    }
}

TEST_F(JfifWriting, DefaultPropertiesAndARotatedWorldFileComeBack) {
    const auto defaults = own(frame->getDefaultProperties());
    ASSERT_EQ(defaults->getCount(), 5);
    // Refers to the property inside `defaults`, so the loop below hands over the changed origin
    // and rotation.
    auto& world = dynamic_cast<FormatCodecCorrelation&>(*defaults->findById(PropertyId::Correlation));
    world.setOrigin({10, 20, 0});
    world.setRotation(0.5);
    for (const auto& property : defaults->items()) {
        EXPECT_FALSE(property->getDescription().isEmpty());
        EXPECT_TRUE(frame->setProperty(property.get()));
    }
    write(color);

    const auto reader = own(codec.openForRead(folder.file("a.jpg")));
    const auto read = own(reader->openFrame(0));
    // The default compression property stands for quality 100, unlike a frame that is given no
    // such property and gets libjpeg's default.
    const auto best = [](jpeg_compress_struct& jpeg) { jpeg_set_quality(&jpeg, 100, TRUE); };
    EXPECT_TRUE(readFrame(*read) == decodeBare(encodeBare(color, best)));
    const auto property = own(read->getPropertyById(PropertyId::Correlation));
    const auto& correlation = dynamic_cast<FormatCodecCorrelation&>(*property);
    double rotation = 0;
    correlation.getRotation(rotation);
    // The values have been through the world file, so they are compared with a tolerance.
    EXPECT_NEAR(rotation, 0.5, 1e-9);
    EXPECT_NEAR(correlation.getOrigin().x, 10, 1e-9);
    EXPECT_NEAR(correlation.getOrigin().y, 20, 1e-9);
}

TEST_F(JfifWriting, BitsMustFitTheColourKind) {
    // Tries five depths on one frame and returns those accepted. A refused depth must therefore
    // leave the frame usable for the next.
    const auto taken = [&](ColorKind kind, void (WriteImageFileFrameInterface::*set)(int)) {
        describe({1, 1}, kind);
        std::vector<int> depths;
        for (const int bits : {1, 8, 16, 24, 32})
            if (!throws<FormatCodecException>(FormatCodecException::InvalidBitsPerPixel, [&] { (*frame.*set)(bits); }))
                depths.push_back(bits);
        return depths;
    };
    const auto data = &WriteImageFileFrameInterface::setDataBitsPerPixel;
    const auto file = &WriteImageFileFrameInterface::setFileBitsPerPixel;
    EXPECT_EQ(taken(ColorKind::Gray, data), std::vector{8});
    EXPECT_EQ(taken(ColorKind::Rgb, data), std::vector{32});
    EXPECT_EQ(taken(ColorKind::Rgb, file), std::vector{24});
    // While the kind is open, both depths that a JPEG file can have here are accepted.
    EXPECT_EQ(taken(ColorKind::None, file), (std::vector{8, 24}));
    // The frame is the one left by the last call of taken(), whose kind is None.
    EXPECT_TRUE(
        throws<FormatCodecException>(FormatCodecException::InvalidParameter, [&] { frame->setPaletteSize(2); }));
}

TEST_F(JfifWriting, TheDefaultsHandedBackMakeNoWorldFileAndCanBeSavedTwice) {
    // The second round writes over the file of the first. The defaults include a correlation, but
    // unchanged it must not lead to a world file.
    for (int save = 0; save < 2; ++save) {
        startFile("a.jpg");
        const auto defaults = own(frame->getDefaultProperties());
        for (const auto& property : defaults->items()) EXPECT_TRUE(frame->setProperty(property.get()));
        write(color);
    }
    const auto best = [](jpeg_compress_struct& jpeg) { jpeg_set_quality(&jpeg, 100, TRUE); };
    EXPECT_TRUE(decodeBare(written()) == decodeBare(encodeBare(color, best)));
    EXPECT_FALSE(folder.has("a.jpw"));
}

TEST_F(JfifWriting, ARefusalKeepsTheOldFileMakesNoWorldFileAndLeavesTheWriterReady) {
    using enum FormatCodecException::Code;
    writeFile(folder.path("a.jpg"), "old");
    const auto untouched = [&] { return readFile(folder.path("a.jpg")) == Bytes{'o', 'l', 'd'}; };
    const auto refusal = [&](const Vector2i& size, ColorKind kind, const Raster& raster,
                             FormatCodecException::Code code) {
        // Gives the same writer a new frame, so each case also shows that the refusal before it
        // did no lasting harm.
        describe(size, kind);
        setPlace();
        const bool refused = throws<FormatCodecException>(code, [&] { write(raster); });
        return refused && untouched() && !folder.has("a.jpw");
    };
    EXPECT_TRUE(refusal(color.size, ColorKind::Rgb, Raster({150, 5}, 32), IteratorMismatch)) << "too few rows";
    // 149 pixels of 8 bytes are 1192 bytes, more than the 600 needed, so only a check of the
    // columns catches this. The next case has all 150 columns but 450 bytes.
    EXPECT_TRUE(refusal(color.size, ColorKind::Rgb, Raster({149, 70}, 64), IteratorMismatch)) << "too few columns";
    EXPECT_TRUE(refusal(color.size, ColorKind::Rgb, Raster({150, 70}, 24), IteratorMismatch)) << "rows too short";
    EXPECT_TRUE(refusal({-1, 70}, ColorKind::Rgb, color, RequiredPropertiesNotSet));
    EXPECT_TRUE(refusal(color.size, ColorKind::None, color, RequiredPropertiesNotSet));
    // One column more than libjpeg allows. The raster matches the frame, so nothing but the size
    // can be the cause.
    const Raster wide({JPEG_MAX_DIMENSION + 1, 1}, 8);
    EXPECT_TRUE(refusal(wide.size, ColorKind::Gray, wide, ParametersMismatch));

    describe(color.size, ColorKind::Rgb);
    // A segment's length has 16 bits and counts its own two bytes, so 65535 - 2 = 65533 is the
    // longest comment. The next one is a byte too long. The frame accepts both, and the refusal
    // comes with the write.
    setComment(StringBuffer(65533, nullptr));
    setComment(StringBuffer(65534, nullptr));
    EXPECT_TRUE(refuses(color) && untouched());

    // A world file that already exists is not overwritten, and the picture is not replaced either.
    writeFile(folder.path("a.jpw"), "theirs");
    describe(color.size, ColorKind::Rgb);
    setPlace();
    EXPECT_TRUE(throws<FileIOException>(FileIOException::SideFile, [&] { write(color); }));
    EXPECT_TRUE(untouched());
    EXPECT_EQ(readFile(folder.path("a.jpw")), (Bytes{'t', 'h', 'e', 'i', 'r', 's'}));

    std::filesystem::remove(folder.path("a.jpw"));
    // The frame and the writer of the failed attempt are used again as they are, once the obstacle
    // is gone.
    write(color);
    EXPECT_TRUE(written() == encodeBare(color));
    EXPECT_TRUE(folder.has("a.jpw"));
}

TEST_F(JfifWriting, SavingOverItsOwnSourceKeepsThePictureAndAFailureKeepsTheOldFile) {
    // The colours change slowly, up to 255, 255 and (3999 + 2999) / 28 = 249, so a second lossy
    // compression alters them little.
    Raster gradient({4000, 3000}, 32);
    for (int y = 0; y < gradient.size.y; ++y)
        for (int x = 0; x < gradient.size.x; ++x)
            gradient.set(x, y, rgba(x * 255 / 3999, y * 255 / 2999, (x + y) / 28));
    const Bytes original = encodeBare(gradient);
    writeFile(folder.path("a.jpg"), original);
    // The rows are still being decoded from a.jpg while the writer has the same path as its
    // target. The old file must stay readable until the last row is taken.
    const auto save = [&] {
        const auto reader = own(codec.openForRead(folder.file("a.jpg")));
        const auto source = own(reader->openFrame(0));
        const auto rows = own(source->createRowIterator());
        startFile("a.jpg");
        describe(gradient.size, ColorKind::Rgb);
        setComment(AsciiStringBuffer("changed"));
        setQuality(95);
        EXPECT_EQ(writer->writeFrame(frame.get(), rows.get()), 0);
    };

    {
        // Holds only within these braces, so the save after them can write a file of full size.
        const FileSizeLimit limit(original.size() / 2);
        EXPECT_TRUE(throws<FileIOException>(FileIOException::Other, save,
                                            "File Write Error: " + folder.path("a.jpg") + ": File too large"));
    }
    EXPECT_TRUE(written() == original);
    save();
    Bytes saved = written();
    // The original has no comment, so finding one proves that the file was replaced.
    EXPECT_NE(findMarker(saved, JPEG_COM), saved.end());
    const Raster before = decodeBare(original);
    const Raster after = decodeBare(saved);
    ASSERT_EQ(after.size, before.size);
    int worst = 0;
    for (std::size_t i = 0; i < before.bytes.size(); ++i)
        worst = std::max(worst, std::abs(before.bytes[i] - after.bytes[i]));
    EXPECT_LE(worst, 12);
    // Just a.jpg may remain: neither the failed save nor the good one leaves a temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(JfifWriting, AnOutputThatFailsIsReported) {
    // The folder does not exist, but naming the file raises nothing. The error comes with the
    // write.
    startFile("missing/a.jpg");
    EXPECT_TRUE(throws<FileIOException>(
        FileIOException::PathNotFound, [&] { write(color); },
        "File Create Error: " + folder.path("missing/a.jpg") + ": No such file or directory"));
    // Failure at the very first byte, and one byte before the end, where all rows have already
    // been handed over.
    for (const std::size_t capacity : {std::size_t{0}, encodeBare(color).size() - 1}) {
        MemoryStream stream;
        stream.capacity = capacity;
        startStream(stream);
        EXPECT_TRUE(refuses(color));
    }
}

}  // namespace
}  // namespace Orvo::test
