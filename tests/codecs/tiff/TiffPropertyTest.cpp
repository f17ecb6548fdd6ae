/*
 * Checks the properties of TIFF frames in both directions: what the reader reports for a given
 * directory, and what ends up in a file after properties were set on a draft. A property is
 * created or fetched, changed, and handed to `setProperty`; writing the frame then turns it into
 * tags. Results are read through the codec or, where the exact tag counts, with libtiff directly.
 * Files are read while their writer still exists, so each written frame must already be complete
 * on disk.
 */
#include <numeric>

#include "TiffFiles.h"

namespace Orvo::test {
namespace {

using Choices = FormatCodecExclusivePropertySetInterface;

/// The names of all items, each followed by a semicolon.
std::string namesOf(FormatCodecPropertySetIterator* set) {
    const auto properties = own(set);
    std::string names;
    for (const auto& property : properties->items()) (names += property->getName().text()) += ';';
    return names;
}

// Throws if the frame has no such property, because `as` also rejects null.
std::string textOf(ReadImageFileFrameInterface& frame, const char* name) {
    StringBuffer text;
    as<FormatCodecStringProperty>(frame.getPropertyByName(AsciiStringBuffer(name)))->getValue(text);
    return std::string(text.text());
}

// Adding 100,000 and dropping the first digit pads the number to five digits: 700 becomes 100700
// and then "00700".
AsciiStringBuffer privateName(int tag) {
    return AsciiStringBuffer("$TIFF_Private_Tag#" + std::to_string(100'000 + tag).substr(1));
}

// The bytes as they lie in memory, so values compare in the host's byte order whatever the order
// in the file.
Bytes bytesOf(const TiffPrivateTag& tag) {
    const auto* first = static_cast<const std::uint8_t*>(tag.getValue());
    return {first, first + tag.getValueSize()};
}

struct TiffProperties : TiffTest {
    const Raster gray = Raster::noise({21, 18}, 8);
};

TEST_F(TiffProperties, ABareDirectoryHasTheDefaults) {
    const Frame frame = open(Handmade(), true);
    EXPECT_EQ(namesOf(frame->getProperties()),
              "Density;Photometric interpretation;Compression;Data organization;Byte order;");
    EXPECT_EQ(textOf(*frame, "Byte order"), "Big-endian");
    EXPECT_EQ(as<FormatCodecDataOrganization>(frame->getPropertyById(PropertyId::DataOrganization))->getOrganization(),
              Organization::None);

    Vector2d density;
    DensityUnit unit{};
    const auto property = as<FormatCodecDensity>(frame->getPropertyById(PropertyId::Density));
    property->getDensity(density.x, density.y);
    property->getUnit(unit);
    EXPECT_TRUE(density == Vector2d(1, 1) && unit == DensityUnit::PerInch);
    // A text tag that the directory lacks gives null, not an empty property.
    EXPECT_FALSE(frame->getPropertyByName(AsciiStringBuffer("Artist")));
}

// The number of choices depends on the frame's depth. A compression that the reader handles need
// not be among them: the LZW and Deflate frames here report "None", so the selection does not tell
// how such data are stored.
TEST_F(TiffProperties, TheCompressionsOfferedSuitTheDepth) {
    const std::tuple<Stored, int, std::string> cases[] = {
        {{.bits = 1, .compression = COMPRESSION_CCITTFAX4}, 5, "CCITT Group 4"},
        {{.bits = 1, .compression = COMPRESSION_LZW}, 5, "None"},
        {{.compression = COMPRESSION_PACKBITS}, 3, "PackBits"},
        {{PHOTOMETRIC_RGB, 8, 3, {}, COMPRESSION_ADOBE_DEFLATE}, 5, "None"},
    };
    for (const auto& [stored, count, selected] : cases) {
        const auto choices = as<Choices>(open(stored)->getPropertyById(PropertyId::Compression));
        EXPECT_EQ(choices->getCount(), count);
        EXPECT_EQ(choices->getItem(choices->getSelection())->getName().text(), selected);
    }
}

// The default tile edge shrinks as the depth grows: 512 at 1 bit makes 32,768 bytes a tile, 256 at
// 8 bits makes 65,536, and 128 at 24 bits makes 49,152. The list of names varies with the kind
// too, as only gray has a response curve and only bitonal a fill order.
TEST_F(TiffProperties, TheWritersDefaultsSuitTheFrame) {
    const std::string texts = "Artist;Copyright;Host computer;Image description;Make;Model;Software;Date and time;";
    const std::string monochrome = "Photometric interpretation;Compression;Data organization;";
    const std::tuple<ColorKind, int, int, std::string> cases[] = {
        {ColorKind::Rgb, 24, 128, "Transparency;Compression;Data organization;" + texts},
        {ColorKind::Gray, 8, 256, monochrome + texts + "Gray response curve;"},
        {ColorKind::Bitonal, 1, 512, monochrome + "Fill order;" + texts},
    };
    const auto writer = newWriter();
    for (const auto& [kind, bits, edge, names] : cases) {
        const Draft frame = draft(*writer, {5, 5}, kind, bits);
        EXPECT_EQ(namesOf(frame->getDefaultProperties()), "Association;Density;" + names + "World File Correlation;");
        const auto tiles = as<FormatCodecDataOrganization>(frame->createProperty(PropertyId::DataOrganization));
        Vector2i size;
        // TIFF wants tile edges that are multiples of 16, which 100 is not. The refused call must
        // leave the default in place.
        EXPECT_FALSE(tiles->setTileSize(100, 100));
        tiles->getTileSize(size.x, size.y);
        EXPECT_EQ(size, Vector2i(edge, edge));
    }
}

TEST_F(TiffProperties, SettingsComeBack) {
    const Raster pixels = Raster::noise({21, 18}, 1);
    const auto writer = newWriter();
    const Draft frame = draft(*writer, pixels.size, ColorKind::Bitonal, 1);
    const auto defaults = own(frame->getDefaultProperties());
    // Gives a reference into `defaults`, which has to live until the properties are set on the
    // frame.
    const auto named = [&](const char* name) -> auto& {
        return *defaults->findByName(AsciiStringBuffer(name));
    };
    dynamic_cast<FormatCodecAssociation&>(named("Association")).setAssociationType(AssociationType::ReducedResolution);
    dynamic_cast<FormatCodecDensity&>(named("Density")).setDensity(118.5, 40);
    dynamic_cast<FormatCodecDensity&>(named("Density")).setUnit(DensityUnit::PerCentimeter);
    dynamic_cast<Choices&>(named("Photometric interpretation")).setSelection(0);
    dynamic_cast<Choices&>(named("Fill order")).setSelection(1);
    // The count of 4 is the only end of this text, so reading on to a terminator would give more
    // than "Acme".
    dynamic_cast<FormatCodecStringProperty&>(named("Make")).setValue(StringBuffer(4, "Acme, unterminated", nullptr));
    for (const auto& property : defaults->items())
        if (property->getPropertyId() != PropertyId::Correlation) frame->setProperty(property.get());
    // This follows the loop because the loop sets the default data organization too, which would
    // otherwise replace the strips of 7 rows.
    setOrganization(*frame, Organization::Strips, 7);
    ASSERT_EQ(write(*writer, frame, pixels), 1);

    const Frame back = open();
    EXPECT_EQ(readFrame(*back), pixels);
    // Byte 8 follows the file header and is the first byte of pixel data. The photometric
    // interpretation and fill order chosen above change how the bits are stored, and the reader
    // has to undo both.
    EXPECT_NE(readFile(path)[8], pixels.bytes[0]);
    EXPECT_EQ(textOf(*back, "Make"), "Acme");
    EXPECT_EQ(textOf(*back, "Software"), "Veltrane");
    EXPECT_EQ(as<Choices>(back->getPropertyByName(AsciiStringBuffer("Photometric interpretation")))->getSelection(), 0);
    EXPECT_EQ(as<FormatCodecAssociation>(back->getPropertyById(PropertyId::Association))->getAssociationType(),
              AssociationType::ReducedResolution);
    int rows = 0;
    as<FormatCodecDataOrganization>(back->getPropertyById(PropertyId::DataOrganization))->getRowsPerStrip(rows);
    EXPECT_EQ(rows, 7);
    Vector2d density;
    DensityUnit unit{};
    const auto property = as<FormatCodecDensity>(back->getPropertyById(PropertyId::Density));
    property->getDensity(density.x, density.y);
    property->getUnit(unit);
    EXPECT_TRUE(density == Vector2d(118.5, 40.0) && unit == DensityUnit::PerCentimeter);
}

// Writes one frame per case, each with a valid density first and the case's own after it. A
// refused density must leave the earlier one to be written, neither clamped nor dropped.
TEST_F(TiffProperties, ADensityIsWrittenAsGivenOrRefusedForTheOneBefore) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Vector2d density;
        DensityUnit unit;
        bool taken;
    };
    // A RATIONAL holds 0, and 1 / 4294967295 to 4294967295, but libtiff keeps the value in a float first.
    const Case cases[] = {
        {{72.5, 4294967040.0}, DensityUnit::PerCentimeter, true},
        {{0.0, 0.5}, DensityUnit::None, true},
        {{5e9, 5e9}, DensityUnit::PerInch, false},
        {{4294967295.0, 1.0}, DensityUnit::PerInch, false},
        {{1e-10, 1.0}, DensityUnit::PerInch, false},
        {{-1.0, 72.0}, DensityUnit::PerInch, false},
        {{nan, 72.0}, DensityUnit::PerInch, false},
        {{300.0, 200.0}, DensityUnit(9), false},
    };
    const Vector2d before(300, 200);
    const auto writer = newWriter();
    for (const Case& given : cases) {
        const Draft frame = draft(*writer, gray.size, ColorKind::Gray, 8);
        const auto density = as<FormatCodecDensity>(frame->createProperty(PropertyId::Density));
        ASSERT_TRUE(density->setDensity(before.x, before.y));
        const bool taken = density->setDensity(given.density.x, given.density.y);
        // After a refused density the unit is not tried at all, so it keeps its default, which is
        // per inch.
        EXPECT_EQ(taken && density->setUnit(given.unit), given.taken) << given.density.x;
        frame->setProperty(density.get());
        write(*writer, frame, gray);
    }

    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
    for (int index = 0; const Case& given : cases) {
        // Frames were written in the order of the cases, so the index of a case is that of its
        // directory.
        ASSERT_TRUE(TIFFSetDirectory(tiff.get(), index++));
        const Vector2d expected = given.taken ? given.density : before;
        float x = 0;
        float y = 0;
        std::uint16_t unit = 0;
        // `TIFFGetField` fails for a tag that is not in the file instead of giving a default, so
        // this also proves that all three were written.
        ASSERT_TRUE(TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &x) &&
                    TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &y) &&
                    TIFFGetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &unit))
            << given.density.x;
        // libtiff hands out resolutions as floats, so the expected value is narrowed in the same
        // way before an exact comparison.
        EXPECT_EQ(x, static_cast<float>(expected.x)) << given.density.x;
        EXPECT_EQ(y, static_cast<float>(expected.y)) << given.density.x;
        const DensityUnit expectedUnit = given.taken ? given.unit : DensityUnit::PerInch;
        EXPECT_EQ(unit, expectedUnit == DensityUnit::PerCentimeter ? RESUNIT_CENTIMETER
                        : expectedUnit == DensityUnit::PerInch     ? RESUNIT_INCH
                                                                   : RESUNIT_NONE)
            << given.density.x;
    }
}

// The file keeps integers and a unit, and a density is the integer divided by the unit's divisor:
// the last value, 1255, means 125.5 with divisor 10 and 0.01255 with divisor 100,000. The second
// frame goes into the same file after the first has been read from it, and must keep its own
// divisor.
TEST_F(TiffProperties, TheGrayResponseCurveComesBackInEveryFrame) {
    const AsciiStringBuffer name("Gray response curve");
    std::vector<std::uint16_t> values(256);
    std::iota(values.begin(), values.end(), 1000);
    const auto writer = newWriter();
    for (const int divisor : {10, 100'000}) {
        const Draft frame = draft(*writer, gray.size, ColorKind::Gray, 8);
        const auto curve = as<TiffGrayResponseCurve>(frame->createPropertyByName(name));
        curve->setValues(256, values.data(), divisor);
        frame->setProperty(curve.get());

        // The frame is a temporary that ends with this statement, so the property has to stand on
        // its own from here on.
        const auto back = as<TiffGrayResponseCurve>(open(write(*writer, frame, gray) - 1)->getPropertyByName(name));
        ASSERT_EQ(back->getCount(), 256);
        EXPECT_EQ(back->getUnitDivisor(), divisor);
        std::vector<float> densities(256);
        back->getValues(densities.data());
        EXPECT_FLOAT_EQ(densities[255], 1255.0F / divisor);
    }

    // A unit of 3 stands for thousandths, 10 to the power of 3. The file is big-endian, yet the
    // raw values must arrive in the host's order.
    const auto inThousandths = handmade({{TIFFTAG_GRAYRESPONSEUNIT, {TIFF_SHORT, std::vector<std::uint16_t>{3}}},
                                         {TIFFTAG_GRAYRESPONSECURVE, {TIFF_SHORT, values}}});
    const auto foreign = as<TiffGrayResponseCurve>(open(inThousandths, true)->getPropertyByName(name));
    EXPECT_EQ(foreign->getUnitDivisor(), 1000);
    EXPECT_TRUE(std::equal(values.begin(), values.end(), foreign->getRawValues()));
}

// At least five characters must follow the prefix, and the leading digits among them make the
// number: "7abcd" gives 7, while "700" is too short. A result of 0 means that the name is none of
// a private tag, which is also why "00000" and a sign are no numbers here.
TEST_F(TiffProperties, PrivateTagNamesAreParsed) {
    const std::pair<std::string, int> cases[] = {{"00700", 700}, {"00700xyz", 700}, {"7abcd", 7}, {"70000", 70000},
                                                 {"700", 0},     {"00000", 0},      {"-0700", 0}};
    for (const auto& [digits, number] : cases)
        EXPECT_EQ(getPrivateTagNumber(AsciiStringBuffer("$TIFF_Private_Tag#" + digits)), number) << digits;
    // The characters are right, but the text is not marked as ASCII. The length of 24 is 18 for
    // the prefix, 5 for the digits and 1 for the terminator.
    EXPECT_FALSE(isPrivateTagName(StringBuffer(24, privateName(700).bytes(), userDataOf(TextTag::CodecText))));
}

// Reads tags from a big-endian file, sets them on the second of three frames and compares type and
// bytes after a second reading. The first frame must not show them, and the third must still be
// written. The packet of 70,000 bytes is there because its count does not fit into 16 bits.
TEST_F(TiffProperties, PrivateTagsOfEveryTypeAreCopiedFromFileToFile) {
    // Beside unknown numbers, some that libtiff knows and passes in ways of their own.
    std::map<int, Handmade::Tag> tags{
        {TIFFTAG_DOCUMENTNAME, {TIFF_ASCII, std::vector{'d', 'o', 'c', '\0'}}},
        {TIFFTAG_WHITEPOINT, {TIFF_RATIONAL, std::vector{1, 4, 3, 8}}},
        {TIFFTAG_DOTRANGE, {TIFF_SHORT, std::vector<std::uint16_t>{2, 250}}},
        {TIFFTAG_XMLPACKET, {TIFF_UNDEFINED, randomBytes(70'000)}},
        {TIFFTAG_PIXAR_IMAGEFULLWIDTH, 640},
        {40'002, {TIFF_ASCII, std::vector{'a', '\0', 'b', 'c', 'd', '\0'}}},
        {40'010, {TIFF_SRATIONAL, std::vector{-5, 2}}},
        {40'011, {TIFF_FLOAT, std::vector{1.5F, -2.0F}}},
        {65'534, {TIFF_DOUBLE, std::vector{0.1, 1e300}}},
    };
    // The number of each tag is 40,000 plus its type, and the entries 40,002, 40,010 and 40,011
    // above follow the same pattern, so none of them collide. The type also seeds the noise.
    for (const TIFFDataType type : {TIFF_BYTE, TIFF_SHORT, TIFF_LONG, TIFF_SBYTE, TIFF_SSHORT, TIFF_SLONG})
        tags.emplace(40'000 + type, Handmade::Tag(type, randomBytes(3 * TIFFDataWidth(type), type)));
    const Frame source = open(handmade(tags), true);
    EXPECT_FALSE(source->getPropertyByName(privateName(50'000)));
    // The width is in the file, but a tag that describes the image is not offered as a private
    // one.
    EXPECT_FALSE(source->getPropertyByName(privateName(TIFFTAG_IMAGEWIDTH)));
    // Only the low 16 bits of the number count: 65,536 + 700 = 66,236 still finds tag 700.
    EXPECT_TRUE(own(source->getPropertyByName(privateName(65'536 + TIFFTAG_XMLPACKET))));

    const auto writer = newWriter();
    write(*writer, draft(*writer, gray.size, ColorKind::Gray, 8), gray);
    const Draft second = draft(*writer, gray.size, ColorKind::Gray, 8);
    for (const auto& [number, tag] : tags)
        second->setProperty(own(source->getPropertyByName(privateName(number))).get());
    const std::uint32_t wrongWidth = 5;
    // An image width set as a private tag must have no effect. If it were written, the second
    // frame would be 5 pixels wide instead of 21 and the comparison of its pixels would fail.
    second->setProperty(own(makePrivateTagProperty(TIFFTAG_IMAGEWIDTH, TiffFieldType::Long, 1, &wrongWidth)).get());
    write(*writer, second, gray);
    write(*writer, draft(*writer, gray.size, ColorKind::Gray, 8), gray);

    // libtiff passes rationals as floats, so the fractions 1/4, 3/8 and -5/2 come back as 0.25,
    // 0.375 and -2.5, under their old type.
    tags.at(TIFFTAG_WHITEPOINT) = {TIFF_RATIONAL, std::vector{0.25F, 0.375F}};
    tags.at(40'010) = {TIFF_SRATIONAL, std::vector{-2.5F}};
    for (const auto& [number, tag] : tags) {
        const auto copy = as<TiffPrivateTag>(open(1)->getPropertyByName(privateName(number)));
        EXPECT_EQ(int(copy->getDataType()), tag.type) << number;
        EXPECT_EQ(bytesOf(*copy), tag.bytes) << number;
        EXPECT_FALSE(open(0)->getPropertyByName(privateName(number)));
    }
    EXPECT_EQ(readFrame(*open(1)), gray);
    EXPECT_EQ(countFrames(), 3);
    EXPECT_FALSE(makePrivateTagProperty(40'000, TiffFieldType(TIFF_IFD), 1, &wrongWidth));
}

// The software text can be set by its named property or as private tag 305's equivalent,
// `TIFFTAG_SOFTWARE`. Both ways lead to one tag in the file, so each order is tried in a frame of
// its own and the later call has to win.
TEST_F(TiffProperties, OfATagThatTheWriterAlsoSetsTheLaterValueIsWritten) {
    const auto software = [](Draft& frame, bool privately, const std::string& text) {
        if (privately) {
            frame->setProperty(
                own(makePrivateTagProperty(TIFFTAG_SOFTWARE, TiffFieldType::Ascii, int(text.size()) + 1, text.c_str()))
                    .get());
            return;
        }
        const auto property = as<FormatCodecStringProperty>(frame->createPropertyByName(AsciiStringBuffer("Software")));
        property->setValue(AsciiStringBuffer(text));
        frame->setProperty(property.get());
    };
    const auto writer = newWriter();
    for (const bool privateFirst : {false, true}) {
        Draft frame = draft(*writer, gray.size, ColorKind::Gray, 8);
        software(frame, privateFirst, "first");
        software(frame, !privateFirst, "second");
        write(*writer, frame, gray);
    }

    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
    for (int directory = 0; directory < 2; ++directory) {
        ASSERT_TRUE(TIFFSetDirectory(tiff.get(), directory));
        const char* text = nullptr;
        ASSERT_TRUE(TIFFGetField(tiff.get(), TIFFTAG_SOFTWARE, &text));
        EXPECT_STREQ(text, "second") << directory;
    }
}

// Applies properties to a handle that the test opened with libtiff itself, without a frame of the
// codec being written. Tag 40,000 is unknown to libtiff, which refuses to set a tag that has not
// been registered with the handle, so `applyToTiff` has to see to that as well.
TEST_F(TiffProperties, AreWrittenIntoAHostsHandle) {
    const auto writer = newWriter();
    const Draft frame = draft(*writer, gray.size, ColorKind::Gray, 8);
    const auto artist = as<FormatCodecStringProperty>(frame->createPropertyByName(AsciiStringBuffer("Artist")));
    artist->setValue(AsciiStringBuffer("someone"));
    const auto density = as<FormatCodecDensity>(frame->createProperty(PropertyId::Density));
    density->setDensity(72, 96);
    const std::uint32_t longs[] = {7, 8, 9};
    const auto privateTag = own(makePrivateTagProperty(40'000, TiffFieldType::Long, 3, longs));
    const auto software = own(makePrivateTagProperty(TIFFTAG_SOFTWARE, TiffFieldType::Ascii, 4, "abc"));

    const std::string hostPath = folder.path("host.tif");
    {
        // The handle lives in a block of its own, because closing it writes the directory, and
        // that must happen before the file is opened again below.
        const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(hostPath.c_str(), "w"), TIFFClose);
        TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, 1);
        TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, 1);
        TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        for (const FormatCodecPropertyInterface* property : std::initializer_list<const FormatCodecPropertyInterface*>{
                 artist.get(), density.get(), privateTag.get(), software.get()})
            EXPECT_TRUE(dynamic_cast<const TiffProperty&>(*property).applyToTiff(tiff.get()));
        std::uint8_t pixel = 0;
        ASSERT_EQ(TIFFWriteScanline(tiff.get(), &pixel, 0), 1);
    }

    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(hostPath.c_str(), "r"), TIFFClose);
    const char* text = nullptr;
    ASSERT_TRUE(TIFFGetField(tiff.get(), TIFFTAG_ARTIST, &text));
    EXPECT_STREQ(text, "someone");
    ASSERT_TRUE(TIFFGetField(tiff.get(), TIFFTAG_SOFTWARE, &text));
    EXPECT_STREQ(text, "abc");
    float resolution = 0;
    // The vertical value is checked because 96 differs from the horizontal 72, so swapped axes
    // would show.
    ASSERT_TRUE(TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &resolution));
    EXPECT_EQ(resolution, 96);
    std::uint32_t count = 0;
    const std::uint32_t* values = nullptr;
    // For a tag it does not know, libtiff gives a count and a pointer to values that it owns, so
    // they are copied for the comparison while the handle is open.
    ASSERT_TRUE(TIFFGetField(tiff.get(), 40'000, &count, &values));
    EXPECT_EQ(std::vector(values, values + count), std::vector<std::uint32_t>(std::begin(longs), std::end(longs)));
}

}  // namespace
}  // namespace Orvo::test
