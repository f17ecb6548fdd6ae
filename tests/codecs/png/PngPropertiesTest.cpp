/*
 * Checks how PNG properties such as density, gamma, transparency and texts travel from the chunks
 * of a file to property objects and back. The reading tests build a file from a Picture with
 * hand-made chunks, open it as Opened and ask the frame for properties by list, name or id. The
 * writing tests take a property from the frame of a Draft, change it, hand it back with
 * setProperty and then look at the chunks in the bytes that write returns. copyOf joins both
 * halves, and viewOf reads a file through libpng alone, so a copy can be judged without the codec
 * under test.
 */
#include <png.h>

#include <cmath>
#include <limits>
#include <set>

#include "BarePng.h"
#include "PngFixtures.h"

namespace Orvo::test {
namespace {

using Names = std::vector<std::string>;
using Group = FormatCodecInclusivePropertySetInterface;
using Choice = FormatCodecExclusivePropertySetInterface;

// The names keep the order of the iterator, so tests can compare the order of a list as well as
// its content. They are copied into strings because the iterator and its properties are released
// on return.
Names namesOf(FormatCodecPropertySetIterator* set) {
    const auto properties = own(set);
    Names names;
    for (const auto& property : properties->items()) names.emplace_back(property->getName().text());
    return names;
}

// Looks a property up on the opened frame and hands it to the caller as an owned pointer of the
// expected class. Tests that expect no property ask the frame themselves and compare the raw
// pointer with null.
template <class Class>
std::unique_ptr<Class> named(const Opened& png, const char* name) {
    return as<Class>(png.frame->getPropertyByName(AsciiStringBuffer(name)));
}

/// Gives `draft` the default property of that name, as `change` leaves it.
template <class Class, class Change>
void set(Draft& draft, const char* name, Change&& change) {
    // The property object ends with this function, before a test calls draft.write, so from
    // setProperty on the frame has to answer for the value. A refusal fails the test, so
    // properties that must be refused are set without this helper.
    const auto property = as<Class>(draft.frame->createPropertyByName(AsciiStringBuffer(name)));
    change(*property);
    EXPECT_TRUE(draft.frame->setProperty(property.get()));
}

// The cast to a reference throws std::bad_cast if the item has another class, which ends the test
// instead of giving a wrong value. Nothing is owned here, so callers keep the group alive while
// they use the item.
template <class Class>
Class& member(Group& group, int index) {
    return dynamic_cast<Class&>(*group.getItem(index));
}

std::string textOf(const FormatCodecStringProperty& property) {
    StringBuffer value;
    property.getValue(value);
    return std::string(value.text());
}

/// Reads a file and writes it again with all its properties.
Bytes copyOf(const Bytes& file, int fileBits) {
    // The pixels are read first, as their bits and size shape the draft. The depth of the file is
    // a separate argument because delivered pixels can be deeper: gray of 2 bits is delivered with
    // 8 and has to go back into 2.
    const Opened png(file);
    const Raster pixels = readFrame(*png.frame);
    Draft draft(png.frame->getDataModelKind(), pixels.bits, fileBits, pixels.size);
    const auto properties = own(png.frame->getProperties());
    for (const auto& property : properties->items()) EXPECT_TRUE(draft.frame->setProperty(property.get()));
    return draft.write(pixels);
}

/// What a viewer that applies gAMA shows of a file on a screen of gamma 2.2: each sample of each pixel, whether the
/// pixel matches the key of tRNS, and the background. libpng only reads the file.
struct View {
    // Brightness from 0 to 255 after the gamma step, row by row, with the channels of a pixel side
    // by side.
    std::vector<double> samples;
    // One entry a pixel, decided on the stored samples before any gamma, and false throughout when
    // the file has no key.
    std::vector<bool> keyed;
    // One value a channel, or empty when the file has no bKGD.
    std::vector<double> background;
};

// Samples are read as whole bytes, so the file needs a depth of 8 or 16. It also needs one or
// three channels, since keys and backgrounds are taken either as gray or as red, green and blue.
View viewOf(const Bytes& file) {
    const LibpngReading reading(file);
    png_structp png = reading.png;
    png_infop info = reading.info;
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);

    const int depth = png_get_bit_depth(png, info);
    const int channels = png_get_channels(png, info);
    // png_get_gAMA leaves the variable alone when the file has no gAMA. Such a file then counts as
    // made for this screen: the exponent below becomes 1 and its samples are shown unchanged.
    double gamma = 1 / 2.2;
    png_get_gAMA(png, info, &gamma);
    // With a gamma of 0.5 the exponent is 1 / 1.1 = 0.909, so an 8-bit sample of 55 is shown as
    // about 63.
    const auto shown = [&](unsigned sample) {
        return 255 * std::pow(sample / ((1 << depth) - 1.0), 1 / (gamma * 2.2));
    };
    // This pointer and the one for the background stay null unless the file has the chunk. What
    // they point to belongs to libpng, so it has to be used while `reading` lives.
    png_color_16p key = nullptr;
    png_get_tRNS(png, info, nullptr, nullptr, &key);
    png_color_16p background = nullptr;
    png_get_bKGD(png, info, &background);
    const auto samplesOf = [&](const png_color_16& color) {
        return channels == 1 ? std::vector<unsigned>{color.gray}
                             : std::vector<unsigned>{color.red, color.green, color.blue};
    };

    View view;
    png_bytepp rows = png_get_rows(png, info);
    for (unsigned y = 0; y < png_get_image_height(png, info); ++y) {
        for (unsigned x = 0; x < png_get_image_width(png, info); ++x) {
            std::vector<unsigned> pixel;
            for (int channel = 0; channel < channels; ++channel) {
                // The offset is in bytes: with three channels of 16 bits, channel 1 of pixel 2
                // starts at (2 * 3 + 1) * 16 / 8 = 14.
                const png_bytep at = rows[y] + (x * channels + channel) * depth / 8;
                // PNG stores the high byte of a 16-bit sample first.
                pixel.push_back(depth == 16 ? at[0] << 8 | at[1] : at[0]);
                view.samples.push_back(shown(pixel.back()));
            }
            view.keyed.push_back(key && pixel == samplesOf(*key));
        }
    }
    if (background)
        for (const unsigned sample : samplesOf(*background)) view.background.push_back(shown(sample));
    return view;
}

/// The largest difference between two views of samples, which must be as many.
double deviation(const std::vector<double>& actual, const std::vector<double>& expected) {
    // A difference in size is reported but does not end the function, so the loop has to stop at
    // the shorter of the two.
    EXPECT_EQ(actual.size(), expected.size());
    double largest = 0;
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
        largest = std::max(largest, std::abs(actual[i] - expected[i]));
    return largest;
}

TEST(PngProperties, TheCodecKnowsSixteenNamesThatAWriterCanCreate) {
    Draft draft(ColorKind::Gray, 8, 8);
    std::set<std::string> names;
    StringBuffer name;
    // The loop ends at the first index for which the codec has no name, so the names have to be
    // numbered from 0 without a gap.
    for (int index = 0; draft.codec.getCustomPropertyName(index, name); ++index) {
        names.emplace(name.text());
        EXPECT_TRUE(draft.codec.isCustomPropertyIndex(index));
        EXPECT_TRUE(draft.codec.supportsProperty(PropertyId::CodecSpecific, &name));
        const auto property = as<FormatCodecPropertyInterface>(draft.frame->createPropertyByName(name));
        EXPECT_EQ(property->getName().text(), name.text());
        EXPECT_FALSE(property->getDescription().isEmpty());
    }
    // The set drops repeated names, so this counts different ones.
    EXPECT_EQ(names.size(), 16);
    // The call that ended the loop must have left the last name in the buffer.
    EXPECT_EQ(name.text(), "Title");
    name = AsciiStringBuffer("Density");
    EXPECT_FALSE(draft.codec.supportsProperty(PropertyId::CodecSpecific, &name));
    EXPECT_FALSE(draft.codec.supportsProperty(PropertyId::CodecSpecific, nullptr));
}

// The first pixel gets the same samples that tRNS and bKGD name, so key, background and delivered
// pixel must still agree after scaling, gamma and the cut from 16 to 8 bits. The form of the key
// depends on the format: alpha in the rows at 16 bits, a key colour besides the alpha for 8-bit
// Rgb, and a table of alphas by level for shallower gray.
TEST(PngProperties, AKeyAndABackgroundMatchTheDeliveredPixel) {
    const Chunk linear{"gAMA", bigEndian(4, {100000})};
    const std::pair<ColorType, int> formats[] = {{Gray, 1},  {Gray, 2}, {Gray, 4}, {Gray, 8},
                                                 {Gray, 16}, {Rgb, 8},  {Rgb, 16}};
    for (const auto& [type, depth] : formats) {
        for (const unsigned value : {0x0001, 0x00FE, 0x01F6, 0x1234}) {
            for (const int extras : {0, 1, 2}) {
                SCOPED_TRACE(testing::PrintToString(std::tuple(int(type), depth, value, extras)));
                Picture picture(type, depth);
                std::vector<unsigned> key(picture.channels());
                // The channels get different values that wrap at the depth. 0x01F6 is 502, so at 8
                // bits red is 502 % 256 = 246, green 1004 % 256 = 236 and blue 1506 % 256 = 226.
                for (unsigned channel = 0; channel < key.size(); ++channel)
                    picture.samples[channel] = key[channel] = value * (channel + 1) % (1 << depth);
                if (extras > 0) picture.chunks.push_back(linear);
                // sBIT has one byte a channel, and depth / 2 + 1 stays between 1 and the depth: 1
                // for a depth of 1, 3 for 4 and 9 for 16.
                if (extras > 1) picture.chunks.push_back({"sBIT", Bytes(key.size(), depth / 2 + 1)});
                // For gray and Rgb both chunks spend two bytes on a sample, however shallow the
                // image is.
                picture.chunks.push_back({"tRNS", bigEndian(2, key)});
                picture.chunks.push_back({"bKGD", bigEndian(2, key)});

                const Opened png(picture.file());
                const Raster pixels = readFrame(*png.frame);
                const auto transparency = named<FormatCodecTransparency>(png, "Transparency");
                const PixelValue background = named<FormatCodecColorProperty>(png, "Background")->getColor();
                // The whole values are compared, so where the pixel has 32 bits the background
                // must carry the key's alpha of 0 too.
                EXPECT_EQ(background.as<std::uint32_t>(), pixels.at(0, 0));
                if (depth == 16) {
                    // No key of 8-bit samples could stand for it, so the rows carry it as their alpha.
                    EXPECT_EQ(transparency->getTransparencyKind(), TransparencyKind::AlphaChannel);
                    EXPECT_EQ(pixels.at(0, 0) >> 24, 0);
                    EXPECT_EQ(pixels.at(1, 0) >> 24, 255);
                    EXPECT_EQ(png.frame->getBitsPerPixel(), 32);
                    EXPECT_EQ(background.valueType, ValueType::Rgba);
                } else if (type == Rgb) {
                    Raster keys({transparency->getEntryCount(), 1}, 32);
                    EXPECT_TRUE(transparency->getKeyColors(keys.row(0)));
                    EXPECT_EQ(keys, pixels.cut({0, 0}, {1, 1}));  // whose alpha is therefore 0
                    EXPECT_EQ(pixels.at(1, 0) >> 24, 255);
                    EXPECT_EQ(png.frame->getBitsPerPixel(), 32);
                    EXPECT_EQ(background.valueType, ValueType::Rgba);
                } else {
                    // The table is indexed by delivered level, not by sample of the file, and just
                    // one level may be transparent. Without gamma a key of 2 at depth 2 arrives as
                    // 2 * 255 / 3 = 170.
                    Bytes alphas(256), expected(256, 255);
                    expected[pixels.at(0, 0)] = 0;
                    EXPECT_TRUE(transparency->getGrayAlphaTable(alphas.data()));
                    EXPECT_EQ(alphas, expected);
                    EXPECT_EQ(background.valueType, depth == 1 ? ValueType::BitonalIndex : ValueType::GrayLevel);
                }
            }
        }
    }
}

// Asked by id, a plain Rgb frame reports an alpha channel although its list is empty, so the list
// does not tell what getPropertyById returns. GrayAlpha answers with null, in line with its
// pixels, which are delivered without their alpha.
TEST(PngProperties, OnlyRgbAnswersForATransparencyThatNoChunkStates) {
    const std::tuple<ColorType, bool, Names> cases[] = {
        {Rgb, true, {}}, {Rgba, true, {"Transparency"}}, {GrayAlpha, false, {}}, {Indexed, false, {}}};
    for (const auto& [type, answers, listed] : cases) {
        const Opened png(Picture(type, 8).file());
        EXPECT_EQ(namesOf(png.frame->getProperties()), listed);
        FormatCodecPropertyInterface* property = png.frame->getPropertyById(PropertyId::Transparency);
        if (answers)
            EXPECT_EQ(as<FormatCodecTransparency>(property)->getTransparencyKind(), TransparencyKind::AlphaChannel);
        else
            EXPECT_EQ(property, nullptr);
    }
}

// The chunks stand in the file in another order than the names come out. Significant Bits and
// Title are listed although a lookup by name finds neither, while Source is the reverse: found by
// name but not listed.
TEST(PngProperties, ChunksAreListedInAFixedOrderWithTheirValues) {
    Picture picture(Gray, 4);
    // A zero byte ends each keyword. The iTXt has four more, for no compression, method 0, an
    // empty language and an empty translated keyword, and the zTXt has one more for its method.
    picture.chunks = {{"tEXt", bytesOf("Warning") + Bytes{0} + bytesOf("wet paint")},
                      {"iTXt", bytesOf("Source") + Bytes(5) + bytesOf("camera")},
                      {"zTXt", bytesOf("Unheard of") + Bytes(2) + deflated(bytesOf("odd"))},
                      {"oFFs", bigEndian(4, {7, unsigned(-8)}) + Bytes{1}},
                      {"sCAL", bytesOf("\2+0.25") + Bytes{0} + bytesOf("3e2")},
                      {"sRGB", {2}},
                      {"pHYs", bigEndian(4, {2835, 100}) + Bytes{1}}};
    const Opened png(picture.file());
    EXPECT_EQ(namesOf(png.frame->getProperties()),
              (Names{"Density", "sRGB", "Physical Scale", "Page Offset", "Significant Bits", "Warning", "Title"}));

    Vector2d pair;
    DensityUnit unit{};
    named<FormatCodecDensity>(png, "Density")->getDensity(pair.x, pair.y);
    named<FormatCodecDensity>(png, "Density")->getUnit(unit);
    // The chunk counts per metre and the property per centimetre: 2835 / 100 = 28.35 and 100 / 100
    // = 1.
    EXPECT_EQ(pair, Vector2d(28.35, 1.0));
    EXPECT_EQ(unit, DensityUnit::PerCentimeter);
    EXPECT_EQ(named<Choice>(png, "sRGB")->getSelection(), 2);

    const auto scale = named<Group>(png, "Physical Scale");
    member<FormatCodecDoubleProperty>(*scale, 0).getValue(pair.x);
    member<FormatCodecDoubleProperty>(*scale, 1).getValue(pair.y);
    // sCAL holds its numbers as text, so a sign and an exponent have to be understood: 3e2 is 300.
    EXPECT_EQ(pair, Vector2d(0.25, 300.0));
    auto& scaleUnit = member<Choice>(*scale, 2);
    EXPECT_EQ(scaleUnit.getItem(scaleUnit.getSelection())->getName().text(), "Radian");

    const auto offset = named<Group>(png, "Page Offset");
    EXPECT_EQ(member<FormatCodecIntProperty>(*offset, 0).getValue(), 7);
    // Offsets are signed. The stored 0xFFFFFFF8 must not come back as 4294967288.
    EXPECT_EQ(member<FormatCodecIntProperty>(*offset, 1).getValue(), -8);
    EXPECT_EQ(member<Choice>(*offset, 2).getSelection(), 1);

    EXPECT_EQ(textOf(*named<FormatCodecStringProperty>(png, "Warning")), "wet paint");
    // The text has nine characters, and the length counts one more.
    EXPECT_EQ(named<FormatCodecStringProperty>(png, "Warning")->getMaxLength(), 10);
    EXPECT_EQ(textOf(*named<FormatCodecStringProperty>(png, "Source")), "camera");
    for (const char* absent : {"Gamma", "Significant Bits", "Histogram", "Title", "Compression", "Nothing"})
        EXPECT_EQ(png.frame->getPropertyByName(AsciiStringBuffer(absent)), nullptr) << absent;
}

// Values pass through the units of the property objects and must return to the same bytes. A
// density of 29 a metre becomes 0.29 a centimetre, and 0.29 * 100 lies just below 29 in binary, so
// merely cutting off the fraction would write 28.
TEST(PngProperties, WhatWasReadIsWrittenBackTheSame) {
    // In the sCAL text the octal escape ends after three digits, so its first byte is 1, the unit,
    // and the 0 after it begins the number.
    const std::tuple<ColorType, int, std::vector<Chunk>> cases[] = {
        {Gray, 1, {{"tRNS", {0, 1}}, {"bKGD", {0, 1}}}},
        {Gray, 2, {{"tRNS", {0, 2}}, {"bKGD", {0, 1}}, {"pHYs", bigEndian(4, {29, 2835}) + Bytes{1}}}},
        {Gray, 4, {{"tRNS", {0, 15}}, {"sBIT", {3}}, {"oFFs", bigEndian(4, {7, 8}) + Bytes{1}}}},
        {Gray, 8, {{"gAMA", bigEndian(4, {45000})}, {"tRNS", {0, 200}}}},
        {Rgb, 8, {{"sRGB", {3}}, {"tRNS", {0, 1, 0, 2, 0, 3}}, {"bKGD", {0, 10, 0, 20, 0, 30}}}},
        {Rgba, 8, {{"sCAL", bytesOf("\0010.123456789") + Bytes{0} + bytesOf("25")}}},
        {Indexed, 2, {{"tRNS", {9, 0, 255, 7}}, {"bKGD", {3}}}}};
    for (const auto& [type, depth, chunks] : cases) {
        Picture picture(type, depth);
        // The chunks are added, not assigned, because an Indexed picture already holds its
        // palette, which has to come before tRNS and bKGD.
        for (const Chunk& chunk : chunks) picture.chunks.push_back(chunk);
        const Bytes copy = copyOf(picture.file(), depth * picture.channels());
        EXPECT_EQ(chunkOf(copy, "IHDR"), chunkOf(picture.file(), "IHDR"));
        for (const Chunk& chunk : chunks) EXPECT_EQ(chunkOf(copy, chunk.type), chunk.data) << chunk.type << depth;
        // This also covers the cases without sBIT, where both sides are empty. The value that the
        // frame then lists must not turn into a chunk.
        EXPECT_EQ(chunkOf(copy, "sBIT"), chunkOf(picture.file(), "sBIT")) << depth;
    }
}

// The codec delivers levels that are already corrected for gamma, so a copy may hold other samples
// than its source and equal bytes cannot be asked for. What is shown must match within one level
// of 255, which leaves room for rounding, while the key has to hit exactly the same pixels.
TEST(PngProperties, ACopyLooksInAViewerAsTheOriginalDoes) {
    const Chunk gamma{"gAMA", bigEndian(4, {50000})};
    const std::tuple<ColorType, int, std::vector<Chunk>> cases[] = {
        {Gray, 8, {gamma}},
        {Gray, 8, {gamma, {"tRNS", {0, 0x37}}, {"bKGD", {0, 0x4D}}}},
        {Rgb, 8, {gamma, {"tRNS", {0, 0x37, 0, 0x20, 0, 0x60}}, {"bKGD", {0, 0x4D, 0, 0x10, 0, 0xA0}}}}};
    for (const auto& [type, depth, chunks] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::tuple(int(type), depth, chunks.size())));
        Picture picture(type, depth);
        picture.chunks = chunks;
        // Gives the first pixel the colour of the key, which has two bytes a channel with the high
        // one first: 0, 0x37 becomes the sample 0x37.
        if (chunks.size() > 1) {
            const Bytes& key = chunks[1].data;
            for (int channel = 0; channel < picture.channels(); ++channel)
                picture.samples[channel] = key[2 * channel] << 8 | key[2 * channel + 1];
        }
        const Bytes original = picture.file();
        const View before = viewOf(original);
        const View after = viewOf(copyOf(original, picture.channels() == 3 ? 24 : 8));
        EXPECT_LE(deviation(after.samples, before.samples), 1);
        EXPECT_LE(deviation(after.background, before.background), 1);
        EXPECT_EQ(after.keyed, before.keyed);
        // Without this, the comparison before it would also pass if the key matched no pixel at
        // all.
        EXPECT_EQ(before.keyed.front(), chunks.size() > 1);
        double read = 0;
        // The temporary Opened lives to the end of the statement, so the frame is still there when
        // getValue runs.
        named<FormatCodecDoubleProperty>(Opened(original), "Gamma")->getValue(read);
        EXPECT_EQ(read, 0.5);
    }
}

TEST(PngProperties, APaletteIsOpaqueBeyondItsAlphasAndHasAHistogramOnlyByName) {
    Picture picture(Indexed, 2);
    // A 2-bit palette has four entries, of which three get an alpha here. Entry 3 and the 252
    // places beyond the palette must read 255. The histogram spends two bytes on an entry, hence
    // its 8.
    picture.chunks.push_back({"tRNS", {9, 0, 7}});
    picture.chunks.push_back({"hIST", Bytes(8, 1)});
    const Opened png(picture.file());
    Bytes alphas(256);
    EXPECT_TRUE(named<FormatCodecTransparency>(png, "Transparency")->getPaletteAlphaTable(alphas.data()));
    EXPECT_EQ(alphas, (Bytes{9, 0, 7} + Bytes(253, 255)));
    EXPECT_EQ(namesOf(png.frame->getProperties()), Names{"Transparency"});
    EXPECT_EQ(named<FormatCodecPropertyInterface>(png, "Histogram")->getValueKind(), ValueKind::None);
}

TEST(PngProperties, DensitiesAreStoredPerMetreOrAsAnAspect) {
    // With a unit the numbers become whole counts a metre: 72 / 0.0254 = 2834.6 is stored as 2834.
    // Without one only the ratio matters, so both terms get the same factor. It is 1000 as long as
    // the result fits, but 10 for 0.5 and 1e8, since 100 would already give 1e10, above the
    // 2147483647 that a term can hold.
    const std::tuple<DensityUnit, double, double, std::vector<unsigned>> cases[] = {
        {DensityUnit::PerInch, 300, 72, {11811, 2834}},
        {DensityUnit::PerCentimeter, 21474836.47, 0.01, {0x7FFFFFFF, 1}},
        {DensityUnit::None, 1, 2, {1000, 2000}},
        {DensityUnit::None, 1, 12, {1000, 12000}},
        {DensityUnit::None, 9, 200, {9000, 200000}},
        {DensityUnit::None, 0.5, 1e8, {5, 1000000000}},  // the larger term limits the factor
        {DensityUnit::None, 0, 9, {0, 9000}}};
    for (const auto& [unit, x, y, stored] : cases) {
        Draft draft(ColorKind::Gray, 8, 8);
        const auto density = as<FormatCodecDensity>(draft.frame->createProperty(PropertyId::Density));
        // The unit comes first, as the values that the chunk can hold depend on it.
        EXPECT_TRUE(density->setUnit(unit) && density->setDensity(x, y)) << x;
        draft.frame->setProperty(density.get());
        // The last byte of the chunk is 1 for counts a metre and 0 for a bare aspect.
        EXPECT_EQ(chunkOf(draft.write(Raster({13, 11}, 8)), "pHYs"),
                  bigEndian(4, stored) + Bytes{unit != DensityUnit::None});
    }
}

TEST(PngProperties, ADensityThatTheChunkCannotHoldIsRefusedAndTheOneBeforeKept) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<unsigned> before{11811, 7874};
    const std::tuple<DensityUnit, double, double, std::vector<unsigned>> cases[] = {
        {DensityUnit::PerInch, nan, 72, before},
        {DensityUnit::PerInch, -1, 72, before},
        {DensityUnit::PerInch, 72, 1e300, before},
        {DensityUnit::PerInch, 0.02, 72, before},  // less than one a metre
        {DensityUnit(9), 300, 200, before},
        // Taken per inch, but more per metre than the chunk holds when it is per centimetre.
        {DensityUnit::PerCentimeter, 30'000'000, 1, {1'181'102'362, 39}},
    };
    for (const auto& [unit, x, y, stored] : cases) {
        Draft draft(ColorKind::Gray, 8, 8);
        const auto density = as<FormatCodecDensity>(draft.frame->createProperty(PropertyId::Density));
        // The cases need a known density to fall back on, 300 / 0.0254 = 11811 and 200 / 0.0254 =
        // 7874, so the test ends here if it cannot be set.
        ASSERT_TRUE(density->setUnit(DensityUnit::PerInch) && density->setDensity(300, 200));
        // A refused density skips setUnit, so the unit is tried in the last two cases alone.
        // There, 30000000 an inch is 1181102362 a metre and is taken, but per centimetre it would
        // be 3000000000. The unit is refused and the new numbers stay per inch.
        EXPECT_FALSE(density->setDensity(x, y) && density->setUnit(unit)) << x;
        draft.frame->setProperty(density.get());
        EXPECT_EQ(chunkOf(draft.write(Raster({13, 11}, 8)), "pHYs"), bigEndian(4, stored) + Bytes{1}) << x;
    }
}

TEST(PngProperties, AllDefaultsTogetherGiveAValidFile) {
    // A case holds the kind, the bits of a pixel in memory, the bits of a pixel in the file and
    // the number of default properties.
    const std::tuple<ColorKind, int, int, int> cases[] = {{ColorKind::Rgb, 32, 32, 18},
                                                          {ColorKind::Palette, 8, 4, 18},
                                                          {ColorKind::Gray, 8, 8, 19},
                                                          {ColorKind::Bitonal, 1, 1, 19}};
    for (const auto& [kind, dataBits, fileBits, count] : cases) {
        Draft draft(kind, dataBits, fileBits);
        const auto defaults = own(draft.frame->getDefaultProperties());
        EXPECT_EQ(defaults->getCount(), count);
        for (const auto& property : defaults->items()) EXPECT_TRUE(draft.frame->setProperty(property.get()));
        // The palette case writes 8-bit indices into 4 bits, so only indices up to 15 can come
        // back equal.
        const Raster pixels = Raster::noise({13, 11}, dataBits, 1, 0x0F0F0F, 0xFF000000);
        const Bytes file = draft.write(pixels);
        EXPECT_EQ(readFrame(*Opened(file).frame), pixels);
        // The frame has accepted every default by now, yet these three chunks must stay out while
        // the five below must be there.
        for (const char* absent : {"tRNS", "bKGD", "sCAL"}) EXPECT_FALSE(chunkOf(file, absent)) << absent;
        for (const char* present : {"gAMA", "cHRM", "sRGB", "pHYs", "oFFs"})
            EXPECT_TRUE(chunkOf(file, present)) << present;
    }
}

TEST(PngProperties, ValuesThatDoNotFitTheImageAreLeftOut) {
    Draft draft(ColorKind::Gray, 8, 2);
    // Five bits are more than the 2 that a sample of this file has.
    set<FormatCodecIntProperty>(draft, "Significant Bits", [](auto& bits) { bits.setValue(5); });
    // A level keeps its top bits, as the pixels do.
    set<FormatCodecColorProperty>(draft, "Background", [](auto& background) {
        background.setColor(PixelValue::of(ValueType::GrayLevel, 100), ColorUsage::Background);
    });
    // Its transparent levels are three samples of the file, of which tRNS holds one.
    const auto alphas =
        as<FormatCodecTransparency>(draft.frame->createPropertyByName(AsciiStringBuffer("Transparency")));
    // Levels 100 to 255 are transparent. A sample of the file is the level >> 6, so they fall on
    // samples 1, 2 and 3, and sample 1 also stands for the opaque levels 64 to 99.
    alphas->setGrayAlphaTable((Bytes(100, 255) + Bytes(156)).data());
    EXPECT_FALSE(draft.frame->setProperty(alphas.get()));
    // An offset that lacks one of its two numbers must not lead to a chunk.
    set<Group>(draft, "Page Offset", [](auto& offset) { offset.replaceItem(1, nullptr); });
    // With its own terminator the literal has four bytes, a letter and three zeros, and it is
    // tagged as wide. Such a text must leave no zTXt behind.
    set<FormatCodecStringProperty>(draft, "Author", [](auto& text) {
        text.setValue({4, "a\0\0", userDataOf(TextTag::Wide)});
    });
    const Bytes file = draft.write(Raster({13, 11}, 8));
    for (const char* absent : {"sBIT", "tRNS", "oFFs", "zTXt"}) EXPECT_FALSE(chunkOf(file, absent)) << absent;
    // 100 is 01100100 in binary, and its top two bits give the sample 1.
    EXPECT_EQ(chunkOf(file, "bKGD"), bigEndian(2, {100 >> 6}));
}

// A value that a host sets is written even if it equals the depth, as in the Bitonal case. A value
// that the reader took from the depth is not, so the two have to be told apart although the
// numbers are the same.
TEST(PngProperties, SignificantBitsThatAHostSetsAreWrittenAtAnyDepth) {
    const std::tuple<ColorKind, int, int> cases[] = {
        {ColorKind::Gray, 8, 1}, {ColorKind::Gray, 8, 2}, {ColorKind::Gray, 8, 4}, {ColorKind::Bitonal, 1, 1}};
    for (const auto& [kind, depth, bits] : cases) {
        Draft draft(kind, depth, depth);
        set<FormatCodecIntProperty>(draft, "Significant Bits", [&](auto& value) { EXPECT_TRUE(value.setValue(bits)); });
        EXPECT_EQ(chunkOf(draft.write(Raster({13, 11}, depth)), "sBIT"), Bytes{std::uint8_t(bits)}) << depth << bits;
    }
    // A file without the chunk has its depth for a value, which a copy does not write.
    for (const int depth : {1, 2, 4})
        EXPECT_FALSE(chunkOf(copyOf(Picture(Gray, depth).file(), depth), "sBIT")) << depth;
}

TEST(PngProperties, EveryTextIsWrittenUnderItsKeyword) {
    const Names keywords{"Title",    "Author",     "Description", "Copyright", "Creation Time",
                         "Software", "Disclaimer", "Warning",     "Source",    "Comment"};
    for (const std::string& keyword : keywords) {
        Draft draft(ColorKind::Gray, 8, 8);
        const std::string text(5000, 'a');
        set<FormatCodecStringProperty>(draft, keyword.c_str(),
                                       [&](auto& value) { value.setValue(AsciiStringBuffer(text)); });
        const Bytes file = draft.write(Raster({13, 11}, 8));
        // The keyword comes first in the chunk and ends in a zero byte, so the data can be
        // compared as a C string.
        EXPECT_EQ(reinterpret_cast<const char*>(chunkOf(file, "zTXt").value().data()), keyword);
        EXPECT_EQ(textOf(*named<FormatCodecStringProperty>(Opened(file), keyword.c_str())), text);
    }
}

TEST(PngProperties, TheSelectedCompressionReachesTheFile) {
    // The top two bits of a zlib stream's second byte grade its level.
    const std::pair<int, int> grades[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {99, 2}};
    // Each pair is a selection and the grade it must leave in the stream. The far-off selection 99
    // gives grade 2, just as selection 3 does.
    for (const auto& [selection, grade] : grades) {
        Draft draft(ColorKind::Gray, 8, 8);
        set<Choice>(draft, "Compression", [index = selection](auto& levels) {
            EXPECT_EQ(levels.getItem(levels.getSelection())->getName().text(), "Balanced");
            levels.setSelection(index);
        });
        // The zlib stream begins with the first byte of IDAT, so index 1 is its second byte, and
        // the shift by 6 leaves the two bits of the grade.
        EXPECT_EQ(chunkOf(draft.write(Raster({13, 11}, 8)), "IDAT").value()[1] >> 6, grade);
    }
}

TEST(PngProperties, AFrameTakesOnlyWhatSuitsItsKindAndForgetsItWithTheKind) {
    Draft draft(ColorKind::Gray, 8, 8);
    const auto bits = own(draft.frame->createPropertyByName(AsciiStringBuffer("Significant Bits")));
    // A Gray frame can create a histogram but refuses to take it. That the same object is accepted
    // once the kind is Palette shows that the kind was the reason.
    const auto histogram = own(draft.frame->createPropertyByName(AsciiStringBuffer("Histogram")));
    const FormatCodecBooleanProperty foreign(true);
    EXPECT_TRUE(draft.frame->setProperty(bits.get()));
    EXPECT_FALSE(draft.frame->setProperty(histogram.get()));
    // Both calls have to refuse, since a single success makes the condition true.
    EXPECT_FALSE(draft.frame->setProperty(&foreign) || draft.frame->setProperty(nullptr));

    draft.frame->setDataModelKind(ColorKind::Palette);
    EXPECT_FALSE(draft.frame->setProperty(bits.get()));
    EXPECT_TRUE(draft.frame->setProperty(histogram.get()));
    EXPECT_EQ(draft.frame->createPropertyByName(bits->getName()), nullptr);

    // Significant Bits was accepted under Gray before the kind changed. Going back to Gray must
    // not revive it.
    draft.frame->setDataModelKind(ColorKind::Gray);
    EXPECT_FALSE(chunkOf(draft.write(Raster({13, 11}, 8)), "sBIT"));
}

}  // namespace
}  // namespace Orvo::test
