/*
 * Writes frames through the codec's writer and checks them with the codec's reader, with libtiff
 * directly, or byte by byte against another state of the file. A draft comes from the writer, is
 * given its kind, depth and properties, and is then passed to write() together with its pixels.
 * The number returned is how many frames the file holds, so a refused frame shows as a count that
 * did not grow, while file errors and mismatched parameters arrive as exceptions.
 */
#include "TiffFiles.h"

#include <orvo/ColorModels.h>
#include <orvo/TiffProperties.h>

namespace Orvo::test {
namespace {

struct TiffWriting : TiffTest {
    Draft grayDraft(WriteImageFileInterface& writer) { return draft(writer, gray.size, ColorKind::Gray, 8); }

    const Raster gray = Raster::noise({21, 18}, 8);
};

TEST_F(TiffWriting, JpegKeepsAFlatColor) {
    // A mask of 0 removes the noise and leaves the same color everywhere: R 0xC0, G 0x40, B 0x80,
    // opaque. A flat block has nothing but its mean to encode, which is why equality can be asked
    // of a lossy compression here.
    const Raster flat = Raster::noise({40, 40}, 32, 1, 0, 0xFF8040C0);
    const auto writer = newWriter();
    for (const Organization organization : {Organization::None, Organization::Strips, Organization::Tiles}) {
        const Draft frame = draft(*writer, flat.size, ColorKind::Rgb, 24);
        setCompression(*frame, "JPEG");
        setOrganization(*frame, organization, 16);
        const int count = write(*writer, frame, flat);
        EXPECT_EQ(readFrame(*open(count - 1)), flat);
    }
    EXPECT_EQ(countFrames(), 3);
}

TEST_F(TiffWriting, StoresWhatOtherReadersExpect) {
    Raster indices({3, 1}, 8);
    // At 4 bits the low halves 1, 2 and 3 are packed into 0x12 and 0x30. The upper half of 0xF2
    // must be dropped rather than spill into its neighbour, and the unused last half byte is zero.
    indices.bytes = {1, 0xF2, 3};
    const auto writer = newWriter();
    write(*writer, draft(*writer, indices.size, ColorKind::Palette, 4), indices);
    const Draft tiled = grayDraft(*writer);
    setOrganization(*tiled, Organization::Tiles, 16);
    write(*writer, tiled, gray);
    const Draft withAlpha = draft(*writer, {2, 2}, ColorKind::Rgb, 24);
    withAlpha->setProperty(own(withAlpha->createProperty(PropertyId::Transparency)).get());
    write(*writer, withAlpha, Raster::noise({2, 2}, 32));

    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
    Bytes row(2);
    std::uint16_t *red, *green, *blue;
    TIFFReadScanline(tiff.get(), row.data(), 0);
    // The three arrays belong to libtiff and hold only until another directory is read, so they
    // are checked before TIFFReadDirectory().
    TIFFGetField(tiff.get(), TIFFTAG_COLORMAP, &red, &green, &blue);
    EXPECT_EQ(row, (Bytes{0x12, 0x30}));
    // Full scale is 65535, so that a byte of 255 stays white.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(red[i], colors[3 * i] * 257);
        EXPECT_EQ(green[i], colors[3 * i + 1] * 257);
        EXPECT_EQ(blue[i], colors[3 * i + 2] * 257);
    }
    // A 4-bit map has 16 entries; those behind the ten colors are filled with zeros.
    EXPECT_EQ(green[10], 0);

    ASSERT_TRUE(TIFFReadDirectory(tiff.get()));
    Raster corner({16, 16}, 8);
    // A picture of 21 by 18 takes two by two tiles of 16, and number 3 is the one at the bottom
    // right. Only 21 - 16 = 5 columns and 18 - 16 = 2 rows of it are picture; the rest must be
    // zero.
    TIFFReadEncodedTile(tiff.get(), 3, corner.bytes.data(), 256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(corner.at(x, y), x < 5 && y < 2 ? gray.at(16 + x, 16 + y) : 0);

    ASSERT_TRUE(TIFFReadDirectory(tiff.get()));
    std::uint16_t count = 0;
    std::uint16_t* types = nullptr;
    ASSERT_TRUE(TIFFGetField(tiff.get(), TIFFTAG_EXTRASAMPLES, &count, &types));
    EXPECT_EQ(std::vector(types, types + count), std::vector<std::uint16_t>{EXTRASAMPLE_UNASSALPHA});
}

TEST_F(TiffWriting, ThePhotometricPropertyOnlyChoosesHowAGrayFrameIsStored) {
    // What a converter that keeps its source's properties hands on from a gray file whose white is zero.
    const auto whiteIsZero = own(open(Stored{.photometric = PHOTOMETRIC_MINISWHITE})
                                     ->getPropertyByName(AsciiStringBuffer("Photometric interpretation")));
    ASSERT_TRUE(whiteIsZero);
    const Vector2i size{19, 7};
    // The mask 7 keeps each index within the ten colors that the palette defines.
    const Raster indices = Raster::noise(size, 8, 1, 7);
    const std::tuple<ColorKind, int, Raster, int> cases[] = {
        {ColorKind::Rgb, 24, Raster::opaqueNoise(size), PHOTOMETRIC_RGB},
        {ColorKind::Palette, 8, indices, PHOTOMETRIC_PALETTE},
        {ColorKind::Gray, 8, Raster::noise(size, 8), PHOTOMETRIC_MINISWHITE},
        {ColorKind::Bitonal, 1, Raster::noise(size, 1), PHOTOMETRIC_MINISWHITE}};
    const auto writer = newWriter();
    for (const auto& [kind, bits, pixels, photometric] : cases) {
        const Draft frame = draft(*writer, size, kind, bits);
        frame->setProperty(whiteIsZero.get());
        write(*writer, frame, pixels);
    }
    ASSERT_EQ(countFrames(), 4);

    // libtiff draws each directory as its tags say.
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
    for (int index = 0; const auto& [kind, bits, pixels, photometric] : cases) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(TIFFSetDirectory(tiff.get(), index));
        std::uint16_t stored = 0;
        TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &stored);
        EXPECT_EQ(stored, photometric);
        Raster drawn(size, 32);
        ASSERT_TRUE(TIFFReadRGBAImageOriented(tiff.get(), size.x, size.y,
                                              reinterpret_cast<std::uint32_t*>(drawn.row(0)), ORIENTATION_TOPLEFT, 0));
        Raster expected(size, 32);
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                const auto pixel = static_cast<std::uint8_t>(pixels.at(x, y));
                const std::uint8_t* color = &colors[3 * pixel];
                // The expected levels are inverted because the pixels are stored as they are and
                // only the tag changes: under MINISWHITE a gray of 200 is drawn as 255 - 200 = 55,
                // and a set bit as black. RGB and palette frames ignore the property and are drawn
                // unchanged.
                const std::uint8_t level = kind == ColorKind::Bitonal ? (pixel ? 0 : 255) : 255 - pixel;
                expected.set(x, y,
                             kind == ColorKind::Rgb       ? pixels.at(x, y)
                             : kind == ColorKind::Palette ? rgba(color[0], color[1], color[2])
                                                          : rgba(level, level, level));
            }
        }
        EXPECT_EQ(drawn, expected);
        EXPECT_EQ(open(index++)->getDataModelKind(), kind);
    }
}

TEST_F(TiffWriting, LaterSettingsReplaceEarlierOnes) {
    // Noise would not survive JPEG, so equality proves that LZW took its place. The noise fills
    // the fourth byte as well, which comes back only if alpha was stored.
    const Raster pixels = Raster::noise({21, 18}, 32);
    const auto writer = newWriter();
    const Draft frame = draft(*writer, pixels.size, ColorKind::Rgb, 24);
    const auto defaults = own(frame->getDefaultProperties());
    // Setting every default first makes sure that the settings below win over properties already
    // present, whatever order the frame keeps them in.
    for (const auto& property : defaults->items()) frame->setProperty(property.get());
    frame->setDataModelKind(ColorKind::Rgb);
    setCompression(*frame, "JPEG");
    setCompression(*frame, "LZW");
    setOrganization(*frame, Organization::Strips, 5);
    ASSERT_EQ(write(*writer, frame, pixels), 1);
    EXPECT_FALSE(open()->isTiled(0, 0));
    EXPECT_EQ(readFrame(*open()), pixels);
}

TEST_F(TiffWriting, FourBitsCanBeTakenBack) {
    // The noise uses all 8 bits, so pixels stored at the 4 bits first asked for would come back
    // changed.
    const Raster pixels = Raster::noise({21, 18}, 8);
    const auto writer = newWriter();
    const Draft frame = draft(*writer, pixels.size, ColorKind::Gray, 4);
    frame->setFileBitsPerPixel(8);
    ASSERT_EQ(write(*writer, frame, pixels), 1);
    EXPECT_EQ(readFrame(*open()), pixels);
}

TEST_F(TiffWriting, AHostsTagNeverSaysHowThePixelsAreStored) {
    struct Case {
        const char* name;
        ColorKind kind;
        std::uint16_t tag;
        std::uint16_t value;
        bool lzw = false;
    };
    const Case cases[] = {{"Predictor", ColorKind::Gray, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL, true},
                          {"FillOrder", ColorKind::Bitonal, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB},
                          {"TileWidth", ColorKind::Gray, TIFFTAG_TILEWIDTH, 16},
                          {"TileLength", ColorKind::Gray, TIFFTAG_TILELENGTH, 16},
                          {"ExtraSamples", ColorKind::Gray, TIFFTAG_EXTRASAMPLES, EXTRASAMPLE_UNASSALPHA},
                          {"SampleFormat", ColorKind::Gray, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Raster pixels = Raster::noise({37, 9}, c.kind == ColorKind::Bitonal ? 1 : 8);
        // Writes the same pixels with or without the host's tag and returns the bytes of the file.
        // The old file is removed first because setFile() refuses a path that is taken. The checks
        // inside are EXPECT, as gtest's ASSERT cannot be used in a function that returns a value.
        const auto writeTo = [&](std::string_view name, bool withTag) {
            std::filesystem::remove(folder.path(name));
            const auto writer = own(codec.createWriteFile());
            EXPECT_TRUE(writer->setFile(folder.file(name)));
            const Draft frame = draft(*writer, pixels.size, c.kind, c.kind == ColorKind::Bitonal ? 1 : 8);
            if (c.lzw) setCompression(*frame, "LZW");
            const auto tag = own(makePrivateTagProperty(c.tag, TiffFieldType::Short, 1, &c.value));
            if (withTag) frame->setProperty(tag.get());
            EXPECT_EQ(write(*writer, frame, pixels), 1);
            return readFile(folder.path(name));
        };
        // Equal bytes mean that the tag had no influence at all, neither on the directory nor on
        // the pixels. The predictor is tried with LZW because it has no meaning for uncompressed
        // data.
        EXPECT_EQ(writeTo("image.tif", true), writeTo("plain.tif", false));

        const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
        ASSERT_TRUE(tiff);
        Raster stored(pixels.size, pixels.bits);
        for (int y = 0; y < pixels.size.y; ++y) EXPECT_EQ(TIFFReadScanline(tiff.get(), stored.row(y), y), 1);
        EXPECT_EQ(stored, pixels);
    }
}

TEST_F(TiffWriting, AHostsTagNeverPointsAtADirectory) {
    using Handle = std::unique_ptr<TIFF, void (*)(TIFF*)>;
    const Handle host(TIFFOpen(folder.path("host.tif").c_str(), "w"), TIFFClose);
    // libtiff's own list of the tags whose values are offsets of directories.
    std::vector<std::uint16_t> pointers;
    // The counter is wider than a tag on purpose: a 16-bit one would wrap from 65535 to 0 and the
    // loop would never end.
    for (unsigned tag = 1; tag <= UINT16_MAX; ++tag) {
        const TIFFField* field = TIFFFieldWithTag(host.get(), tag);
        if (field && (TIFFFieldDataType(field) == TIFF_IFD || TIFFFieldDataType(field) == TIFF_IFD8))
            pointers.push_back(static_cast<std::uint16_t>(tag));
    }
    EXPECT_EQ(pointers.size(), 5);  // SubIFDs, GlobalParametersIFD, Exif, GPS and Interoperability
    for (const std::uint16_t pointer : pointers) {
        SCOPED_TRACE(pointer);
        const std::uint32_t offset = 8;
        const auto tag = own(makePrivateTagProperty(pointer, TiffFieldType::Long, 1, &offset));
        // The tag is refused in both ways it can arrive: applied directly to a libtiff handle, and
        // set on a frame. In the second case the frame is still written, just without the tag.
        EXPECT_FALSE(tag->applyToTiff(host.get()));
        auto writer = newWriter();
        const Draft frame = grayDraft(*writer);
        frame->setProperty(tag.get());
        EXPECT_EQ(write(*writer, frame, gray), 1);
        writer.reset();

        const Handle tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
        ASSERT_TRUE(tiff);
        EXPECT_EQ(TIFFNumberOfDirectories(tiff.get()), 1);
        std::uint16_t count = 0;
        void* values = nullptr;
        EXPECT_EQ(TIFFGetField(tiff.get(), pointer, &count, &values), 0);
    }
}

TEST_F(TiffWriting, GrayLevelsKeepTheirTopBits) {
    EXPECT_FALSE(codec.canWriteImage(DataModel(ColorKind::Gray, DataType::Bits1), 1, 1));
    EXPECT_FALSE(codec.canWriteImage(DataModel(ColorKind::Gray, DataType::Bits32), 1, 1));
    EXPECT_TRUE(codec.canWriteImage(DataModel(ColorKind::Gray, DataType::Bits8), 1, 1));
    Raster levels({7, 3}, 8);
    for (std::size_t i = 0; i < levels.bytes.size(); ++i) levels.bytes[i] = static_cast<std::uint8_t>(i * 5 + i % 3);
    for (const int fileBits : {2, 4, 8}) {
        SCOPED_TRACE(fileBits);
        const auto writer = newWriter();
        ASSERT_EQ(write(*writer, draft(*writer, levels.size, ColorKind::Gray, fileBits), levels), 1);
        const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
        std::uint16_t bits = 0;
        TIFFGetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
        Raster stored(levels.size, bits);
        Raster expected(levels.size, bits);
        for (int y = 0; y < levels.size.y; ++y) {
            EXPECT_EQ(TIFFReadScanline(tiff.get(), stored.row(y), y), 1);
            for (int x = 0; x < levels.size.x; ++x) {
                // Keeps the top bits and packs them from the highest bit down, at the depth the
                // file declares. With 4 bits, the level 102 = 0x66 at x = 6, y = 2 becomes 6 and
                // is shifted by 8 - 4 - 24 % 8 = 4, so byte 3 of the row is 0x60.
                const int kept = static_cast<int>(levels.at(x, y)) >> (8 - bits);
                expected.row(y)[x * bits / 8] |= kept << (8 - bits - x * bits % 8);
            }
        }
        EXPECT_EQ(stored, expected);
    }
}

// A copy of a 16-bit file asks for the depth of its source, which the writer stores at 8 bits a sample.
TEST_F(TiffWriting, DeeperFilesAreWrittenAtEightBitsASample) {
    const Raster rgba = Raster::noise({5, 3}, 32);
    struct Case {
        ColorKind kind;
        int fileBits;
        int bitsPerSample;
        int samples;
    };
    for (const Case& c : {Case{ColorKind::Gray, 16, 8, 1}, Case{ColorKind::Rgb, 48, 8, 3}}) {
        SCOPED_TRACE(c.fileBits);
        const Raster& pixels = c.kind == ColorKind::Gray ? gray : rgba;
        const auto writer = newWriter();
        ASSERT_EQ(write(*writer, draft(*writer, pixels.size, c.kind, c.fileBits), pixels), 1);
        const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
        std::uint16_t bits = 0;
        std::uint16_t samples = 0;
        TIFFGetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
        EXPECT_EQ(bits, c.bitsPerSample);
        EXPECT_EQ(samples, c.samples);
        Bytes row(static_cast<std::size_t>(TIFFScanlineSize(tiff.get())));
        for (int y = 0; y < pixels.size.y; ++y) {
            ASSERT_EQ(TIFFReadScanline(tiff.get(), row.data(), y), 1);
            for (int x = 0; x < pixels.size.x; ++x)
                for (int s = 0; s < c.samples; ++s)
                    EXPECT_EQ(row[x * c.samples + s], pixels.row(y)[x * pixels.bits / 8 + s]);
        }
    }
}

TEST_F(TiffWriting, PaletteRowsMustBeIndicesOfEightBits) {
    EXPECT_FALSE(codec.canWriteImage(DataModel(ColorKind::Palette, DataType::Bits1), 1, 1));
    EXPECT_TRUE(codec.canWriteImage(RgbPaletteModel(16), 1, 1));
    const Raster packed = Raster::noise({64, 4}, 1);
    const auto writer = newWriter();
    const Draft frame = draft(*writer, packed.size, ColorKind::Palette, 8);
    // Announces rows of one bit, which match the raster but not what a palette frame accepts. The
    // mismatch has to be reported as an exception, and no image.tif may be left behind by the
    // attempt.
    frame->setDataBitsPerPixel(1);
    EXPECT_TRUE(throws<FormatCodecException>(
        FormatCodecException::ParametersMismatch, [&] { write(*writer, frame, packed); }, "Parameters Set mismatch"));
    EXPECT_FALSE(folder.has("image.tif"));
}

TEST_F(TiffWriting, NeverTouchesAFileThatExistsAndLeavesNoEmptyOne) {
    // The writer is a temporary that goes at the end of the statement, so closing it without a
    // frame must leave nothing in the folder.
    newWriter();
    EXPECT_TRUE(folder.isEmpty());

    writeFile(path, "precious");
    auto writer = own(codec.createWriteFile());
    EXPECT_FALSE(writer->setFile(file));
    // Still a frame to fill, whose writing then says why the file cannot be made.
    EXPECT_TRUE(own(writer->createFrame()));
    // Destroying the writer after its refused setFile() must not remove or truncate the file;
    // "precious" is still 8 bytes long.
    writer.reset();
    EXPECT_EQ(readFile(path).size(), 8U);
}

TEST_F(TiffWriting, AFrameThatIsNotCountedLeavesNoTrace) {
    const auto writer = newWriter();
    const Draft first = grayDraft(*writer);
    ASSERT_EQ(write(*writer, first, gray), 1);
    const Bytes before = readFile(path);
    // A refusal is silent: write() returns the old count of 1 instead of throwing, and the file is
    // the same to the last byte, with no trace of a half-written directory.
    const auto expectRefusal = [&](const Draft& frame, const Raster& pixels) {
        EXPECT_EQ(write(*writer, frame, pixels), 1);
        EXPECT_EQ(readFile(path), before);
    };

    expectRefusal(nullptr, gray);
    expectRefusal(first, gray);
    // One row more than the draft's 18 is enough to be refused, and so are 8-bit rows for an RGB
    // frame or a frame of kind None.
    expectRefusal(grayDraft(*writer), Raster({21, 19}, 8));
    expectRefusal(draft(*writer, gray.size, ColorKind::Rgb, 24), gray);
    expectRefusal(draft(*writer, gray.size, ColorKind::None, 8), gray);

    const Draft sizeless = grayDraft(*writer);
    const Draft plainData = draft(*writer, gray.size, ColorKind::Rgb, 4);
    sizeless->setProperty(own(plainData->createProperty(PropertyId::DataOrganization)).get());
    expectRefusal(sizeless, gray);

    for (const Organization organization : {Organization::Strips, Organization::Tiles}) {
        const Draft unwritable = draft(*writer, gray.size, ColorKind::Rgb, 24);
        // libtiff can read old-style JPEG but has no encoder for it, so the pixels cannot be
        // written. Strips and tiles are both tried, and neither may leave anything in the file.
        setCompression(*unwritable, "Old-style JPEG");
        setOrganization(*unwritable, organization, 16);
        expectRefusal(unwritable, Raster(gray.size, 32));
    }

    // The refused frames must not have harmed the writer either, which goes on to add the second
    // frame.
    EXPECT_EQ(write(*writer, grayDraft(*writer), gray), 2);
    EXPECT_EQ(readFrame(*open(1)), gray);
}

TEST_F(TiffWriting, FindsOutAboutAFullDiskWhereverItStrikes) {
    for (const Organization organization : {Organization::Strips, Organization::Tiles}) {
        const auto writer = newWriter();
        write(*writer, grayDraft(*writer), gray);
        const Bytes before = readFile(path);
        // Gives the file one byte more room each time until the frame fits and the count becomes
        // 2, so the limit strikes at each possible position once. After each failure the next
        // round finds the file as it was before. The bound of 2000 keeps the loop finite should no
        // attempt succeed.
        for (int room = 0, count = 1; count == 1; ++room) {
            ASSERT_EQ(readFile(path), before);
            ASSERT_LT(room, 2000);
            const Draft frame = grayDraft(*writer);
            setCompression(*frame, "LZW");
            setOrganization(*frame, organization, 16);
            frame->setProperty(own(frame->createPropertyByName(AsciiStringBuffer("Artist"))).get());
            const FileSizeLimit limit(before.size() + room);
            try {
                count = write(*writer, frame, gray);
            } catch (FileIOException* failure) {
                // The exception is thrown as a pointer, and own() takes charge of deleting it.
                EXPECT_EQ(own(failure)->message().text(), "File Write Error: " + path + ": File too large");
            }
        }
        EXPECT_EQ(readFrame(*open(1)), gray);
        // A frame may only be counted once its tags have reached the file too, not just its
        // pixels.
        EXPECT_TRUE(own(open(1)->getPropertyByName(AsciiStringBuffer("Artist"))));
    }
}

TEST_F(TiffWriting, PutsTheGeoreferenceIntoAWorldFile) {
    const auto writer = newWriter();
    const auto placed = [&](double y = 200) {
        Draft frame = grayDraft(*writer);
        const auto defaults = own(frame->getDefaultProperties());
        // Starts from the frame's own default correlation and changes only its origin, so placed()
        // and placed(300) differ in a single number.
        auto& world = dynamic_cast<FormatCodecCorrelation&>(*defaults->findById(PropertyId::Correlation));
        world.setOrigin({100, y, 0});
        EXPECT_TRUE(frame->setProperty(&world));
        return frame;
    };
    EXPECT_EQ(write(*writer, placed(), gray), 1);
    EXPECT_EQ(as<FormatCodecExternalCorrelation>(open()->getPropertyById(PropertyId::Correlation))->getOrigin().y, 200);

    // The world file holds the numbers of the second frame already, but not those of the third.
    EXPECT_EQ(write(*writer, placed(), gray), 2);
    // The frames of a file share one world file, so a third frame with y = 300 contradicts the 200
    // already there. That conflict must be raised before the frame is counted: two frames remain.
    EXPECT_TRUE(throws<FileIOException>(FileIOException::SideFile, [&] { write(*writer, placed(300), gray); }));
    EXPECT_EQ(countFrames(), 2);
}

}  // namespace
}  // namespace Orvo::test
