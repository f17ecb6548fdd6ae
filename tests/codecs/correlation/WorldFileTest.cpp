/*
 * Checks world files, six lines of numbers that map columns and rows to coordinates, both as they
 * are read and as they are written. The reading tests pass text to readSideFile and compare the
 * result with a Place or with corners worked out separately. WorldPlace is the reference for the
 * corners: it holds the six numbers and derives the corners, the text and the correlation from
 * them, so that neither reader nor writer is its own judge. The writing tests share a fixture with
 * a scratch folder, and look at the bytes, at the numbers, and at what is left in the folder after
 * a refusal.
 */
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>

#include "SideFiles.h"
#include "codecs/correlation/WorldCorrelation.h"
#include "codecs/png/PngFormatCodec.h"
#include "support/Frames.h"

namespace Orvo::test {
namespace {

using std::numbers::pi;

TEST(WorldFile, IsRead) {
    // The centre of the upper left pixel is (100.5, 200.5), so the left edge is at 100 and the
    // lower edge of the 10 rows at 200.5 + 0.5 - 10 = 191.
    const Place upright{{100, 191}};
    // The lines hold, in this order, the steps in x and y from one column to the next, the steps
    // in x and y from one row to the next, and the centre of the upper left pixel.
    const std::string plain = "1\n0\n0\n-1\n100.5\n200.5";
    // A file of exactly 1 << 20 bytes is read, and a longer one is not. A number that underflows,
    // such as 1e-400, counts as zero, but 1e999 overflows and makes the file invalid. In the last
    // two cases the columns and rows run along the same line, as 0.5 * 1 equals 0.25 * 2, so the
    // pixels have no area.
    const std::pair<std::string, std::optional<Place>> cases[] = {
        {plain, upright},
        {"1\r\n0\r\n0\r\n-1\r\n100.5\r\n200.5\r\n", upright},
        {"1\r0\r0\r-1\r100.5\r200.5\r", upright},
        {"\n +1.\n\n\t.0 metres\n \n-0\n-0x1p0\n1.005E+2\n+200.5", upright},
        {"1\n-1e-12\n0\n-1\n100.5\n200.5", upright},
        // Numbers nearer to zero than any other double.
        {"1\n-1e-400\n0x1p-2000\n-1\n100.5\n200.5", upright},
        {"1\n0\n0\n-1\n100.5\n1e-400", Place{{100.0, -9.5}}},
        {"1\n0\n0\n-1\n100.5\n0." + std::string(400, '0') + "1e+3", Place{{100.0, -9.5}}},
        {"0\n2\n3\n0\n0\n0", Place{{28.5, -1.0}, {2, 3}, pi / 2}},
        // Mirrored: the rows run up, or the columns to the west, or the columns south and the rows east.
        {"1\n0\n0\n1\n100.5\n200.5", Place{{100, 210}, {1, -1}}},
        {"-1\n0\n0\n-1\n100.5\n200.5", Place{{101, 191}, {1, -1}, pi}},
        {"0\n-2\n3\n0\n0\n0", Place{{28.5, 1.0}, {2, -3}, 3 * pi / 2}},
        // A rotation whose b has the wrong sign, and mirrored ones where it is right.
        {"0.8\n0.6\n0.6\n-0.8\n100.5\n200.5", Place{{105.8, 192.6}, {1, 1}, std::atan2(0.6, 0.8)}},
        {"0.8\n0.6\n-0.6\n-0.8\n100.5\n200.5", Place{{105.8, 192.6}, {1, 1}, std::atan2(0.6, 0.8)}},
        {"1\n-0.5\n0.5\n-1\n100.5\n200.5",
         Place{{95.25, 191.25}, {std::sqrt(1.25), std::sqrt(1.25)}, 2 * pi - std::atan2(0.5, 1)}},
        {"0.8\n0.6\n-0.6\n0.8\n100.5\n200.5", Place{{94.4, 207.8}, {1, -1}, std::atan2(0.6, 0.8)}},
        {"0\n2\n-2\n0\n999\n5001", Place{{980, 5000}, {2, -2}, pi / 2}},
        // A comma between digits is a decimal mark, as programs in many languages write it; a number that it or a
        // point would cut is none.
        {"2,5\n0\n0\n-3\n100,5\n200,5", Place{{99.25, 172.0}, {2.5, 3.0}}},
        {"1\n0\n-0,0\n-1\n+1,005E2 metres\n200,5\r\n", upright},
        {"1\n0\n0\n-1\n1,000.5\n200.5", {}},
        {"1\n0\n0\n-1\n100.5\n1.000,5", {}},
        {"1\n0\n0\n-1\n100,5,5\n200.5", {}},
        {"1\n0\n0\n-1\n100.5.5\n200.5", {}},
        {plain + std::string((1 << 20) - plain.size(), ' '), upright},
        {plain + std::string(1 << 20, ' '), {}},
        {"", {}},
        {"1\n0\n0\n-1\n100.5\n", {}},
        {"1 0 0 -1 100.5 200.5", {}},
        {"1\n0\n0\n-1\n100.5\n+-2", {}},
        {"1\n0\n0\n-1\n100.5\nnan", {}},
        {"1\n0\n0\n-1\n1e999\n2", {}},
        {"1\n0\n0\n-1\n1" + std::string(400, '0') + "e-9\n2", {}},
        {"1e308\n0\n0\n-1\n1\n2", {}},
        {"0\n0\n0\n0\n1\n2", {}},
        // Pixels that span nothing: no height, no width, or no pixel east or west of another.
        {"1\n0\n0\n0\n100.5\n200.5", {}},
        {"0\n0\n0\n-1\n100.5\n200.5", {}},
        {"0\n1\n0\n-1\n100.5\n200.5", {}},
        {"0.5\n0.25\n2\n1\n123456.789\n9876543.21", {}},
        {"0.1\n0.3\n0.2\n0.6\n123456.789\n9876543.21", {}},
    };
    for (const auto& [text, place] : cases) {
        // Two of the texts are a megabyte or more, so the trace shows only the start.
        SCOPED_TRACE(text.substr(0, 60));
        expectPlace(readSideFile<FormatCodecWorldCorrelation>(text), place);
    }
}

/// A world file of an image of 20 columns and 10 rows, and where it puts the outer corners of the image.
struct WorldPlace {
    /// The pixel's width and height are `size` and 1.5 `size`, and its rows run up the image when it is mirrored.
    WorldPlace(double size, int degrees, bool mirrored)
        : turn(degrees * pi / 180), pixel(size, (mirrored ? -1.5 : 1.5) * size) {
        // A size of 2 at 0 degrees gives 2, 0, 0, -3: each row further down lowers y by 3. The
        // negative height of a mirrored place changes the sign of both row steps, so the -3
        // becomes 3.
        coefficients = {std::cos(turn) * pixel.x,
                        std::sin(turn) * pixel.x,
                        std::sin(turn) * pixel.y,
                        -std::cos(turn) * pixel.y,
                        4'000'000.25,
                        500'000.75};
    }
    /// As the numbers of `text` put them.
    explicit WorldPlace(const std::string& text) {
        // `turn` and `pixel` are not worked out from the text, so only corners() and text() have a
        // meaning for such a place.
        std::istringstream lines(text);
        for (double& number : coefficients) lines >> number;
    }

    /// Upper left, upper right, lower left, lower right.
    std::vector<Vector2d> corners() const {
        // The names follow the lines of the file, where d comes before b.
        const auto [a, d, b, e, c, f] = coefficients;
        std::vector<Vector2d> corners;
        // The numbers place the centres of pixels, so the outer edges lie half a pixel beyond
        // them: columns 0 to 19 reach from -0.5 to 19.5, and rows 0 to 9 from -0.5 to 9.5.
        for (const double row : {-0.5, 9.5})
            for (const double column : {-0.5, 19.5})
                corners.emplace_back(a * column + b * row + c, d * column + e * row + f);
        return corners;
    }
    /// The same place, as a host would give it to a writer.
    FormatCodecCorrelation correlation() const {
        FormatCodecCorrelation correlation;
        // The origin of a correlation is the corner below the last row, third in the order of
        // corners(). This holds for a mirrored image too, whose last row has the greatest y at 0
        // degrees.
        const Vector2d lowerLeft = corners()[2];
        correlation.setOrigin({lowerLeft.x, lowerLeft.y, 0});
        // The height keeps its negative sign, since no rotation alone can express a mirror.
        correlation.setPixelSize(pixel);
        correlation.setRotation(turn);
        return correlation;
    }
    /// Lines as a person or another program might print them.
    std::string text() const {
        std::string text;
        for (const double number : coefficients) {
            std::array<char, 64> line{};
            // Ten decimals round each number by at most 5e-11. Over 20 columns that grows to about
            // 1e-9, far within the 5e-7 that expectCorners allows for the smallest pixels.
            std::snprintf(line.data(), line.size(), "%.10f\n", number);
            text += line.data();
        }
        return text;
    }

    double turn = 0;
    Vector2d pixel;
    std::array<double, 6> coefficients{};
};

/// As a correlation puts them.
std::vector<Vector2d> cornersOf(const FormatCodecCorrelation& correlation) {
    double turn = 0;
    correlation.getRotation(turn);
    const Vector2d origin(correlation.getOrigin().x, correlation.getOrigin().y);
    // The image is taken to have the 20 columns and 10 rows that readSideFile sets. The size of a
    // pixel on the ground is its own size times the unit scale.
    const double width = correlation.getPixelSize().x * correlation.getUnitScale().x * 20;
    const double height = correlation.getPixelSize().y * correlation.getUnitScale().y * 10;
    const Vector2d across(std::cos(turn) * width, std::sin(turn) * width);
    // This is the direction of `across` turned a quarter to the left. A negative height reverses
    // it, which is how a mirrored image gets its corners.
    const Vector2d up(-std::sin(turn) * height, std::cos(turn) * height);
    // The order is that of WorldPlace::corners(), because expectCorners compares the two lists
    // index by index.
    return {origin + up, origin + up + across, origin, origin + across};
}

void expectCorners(const std::vector<Vector2d>& corners, const WorldPlace& place) {
    const std::vector<Vector2d> expected = place.corners();
    // The height can be negative, hence the absolute values. The tolerance follows the shorter
    // side: a pixel of 0.5 by 0.75 allows a corner to be 5e-7 off, and one of 100 by 150 allows
    // 1e-4.
    const double pixel = std::min(std::abs(place.pixel.x), std::abs(place.pixel.y));
    ASSERT_EQ(corners.size(), expected.size());
    for (std::size_t i = 0; i < corners.size(); ++i)
        EXPECT_LT((corners[i] - expected[i]).length(), 1e-6 * pixel) << "corner " << i;
}

/// Pixels of three sizes at every quarter turn and the turns between them in steps of 15 degrees, each with and
/// without a mirror.
template <class Check>
void forEveryPlace(const Check& check) {
    // Three sizes, 24 angles and two mirrors make 144 places. A failed ASSERT inside `check`
    // leaves only that call, so the remaining places are still tried.
    for (const double size : {0.5, 2.0, 100.0})
        for (int degrees = 0; degrees < 360; degrees += 15)
            for (const bool mirrored : {false, true}) {
                SCOPED_TRACE(testing::Message() << size << " " << degrees << (mirrored ? " mirrored" : ""));
                check(WorldPlace(size, degrees, mirrored));
            }
}

TEST(WorldFile, IsReadAsItWasWritten) {
    forEveryPlace([](const WorldPlace& place) {
        const std::string text = place.text();
        SCOPED_TRACE(text);
        const auto read = readSideFile<FormatCodecWorldCorrelation>(text);
        ASSERT_TRUE(read.isValid());
        // Corners are compared, not rotations and sizes, because one place has two descriptions: a
        // height of -1 with a half turn puts the image where a width of -1 without a turn does.
        expectCorners(cornersOf(read), place);
    });
}

// A rotation of 1e-7 degrees is about 1.7e-9 radians, and its cosine rounds to exactly 1 in a
// double, so only the sines carry it. Across 20,000 pixels it moves a corner by about 3.5e-5,
// which is 35 times the limit of 1e-6, so a reader that dropped it would fail here.
TEST(WorldFile, KeepsTheSmallestRotationsOfAHugeImage) {
    // The corners of an image of 20,000 by 20,000 pixels, from the numbers as they are read and in long double.
    constexpr long double far = 19'999.5L;
    const auto exactCorners = [&](const std::array<double, 6>& file) {
        const auto [a, d, b, e, c, f] = file;
        std::vector<std::array<long double, 2>> corners;
        for (const long double row : {-0.5L, far})
            for (const long double column : {-0.5L, far})
                corners.push_back({a * column + b * row + c, d * column + e * row + f});
        return corners;
    };
    const auto cornersRead = [&](const FormatCodecCorrelation& correlation) {
        double turn = 0;
        correlation.getRotation(turn);
        // The unit scale is left out, since a world file is expected to be read with a scale of 1.
        const long double width = correlation.getPixelSize().x * 20'000.0L;
        const long double height = correlation.getPixelSize().y * 20'000.0L;
        const long double x = correlation.getOrigin().x;
        const long double y = correlation.getOrigin().y;
        // The angle is widened before its cosine is taken, so that where long double is the wider
        // type, the rounding of this check stays out of the difference it measures.
        const long double cosine = std::cos(static_cast<long double>(turn));
        const long double sine = std::sin(static_cast<long double>(turn));
        std::vector<std::array<long double, 2>> corners;
        for (const long double up : {1.0L, 0.0L})
            for (const long double across : {0.0L, 1.0L})
                corners.push_back({x + across * width * cosine - up * height * sine,
                                   y + across * width * sine + up * height * cosine});
        return corners;
    };
    for (const long double degrees : {1e-6L, 1e-7L, -1e-7L, 180 + 1e-7L, 180 - 1e-6L}) {
        SCOPED_TRACE(static_cast<double>(degrees));
        const long double turn = degrees * std::numbers::pi_v<long double> / 180;
        const std::array<double, 6> file{static_cast<double>(std::cos(turn)),
                                         static_cast<double>(std::sin(turn)),
                                         static_cast<double>(std::sin(turn)),
                                         static_cast<double>(-std::cos(turn)),
                                         500'000.5,
                                         4'000'000.5};
        std::string text;
        for (const double number : file) {
            std::array<char, 64> line{};
            // Seventeen significant digits give back the same double, so the reader starts from
            // exactly the numbers that exactCorners uses.
            std::snprintf(line.data(), line.size(), "%.17g\n", number);
            text += line.data();
        }
        const ScratchFolder folder;
        const FileSpecifier image = folder.file("map.tif");
        FormatCodecWorldCorrelation read(nullptr, &image, nullptr);
        writeFile(folder.path("map.tiw"), text);
        // readSideFile cannot serve here, as it fixes the size at 10 by 20. The origin depends on
        // the number of rows, so the size is set before the file is read.
        read.setImageSize(20'000, 20'000);
        read.readSideFile();
        ASSERT_TRUE(read.isValid());
        const auto expected = exactCorners(file);
        const auto corners = cornersRead(read);
        for (std::size_t i = 0; i < corners.size(); ++i)
            EXPECT_LT(std::hypot(corners[i][0] - expected[i][0], corners[i][1] - expected[i][1]), 1e-6L)
                << "corner " << i;
    }
}

TEST(WorldFile, AWrittenOneReadsBackAsItWasGiven) {
    PngFormatCodec png;
    const Raster pixels = Raster::noise({20, 10}, 8);
    forEveryPlace([&](const WorldPlace& place) {
        const ScratchFolder folder;
        const auto writer = own(png.createWriteFile());
        ASSERT_TRUE(writer->setFile(folder.file("a.png")));
        const auto frame = own(writer->createFrame());
        frame->setDimensions(10, 20);
        frame->setDataModelKind(ColorKind::Gray);
        frame->setDataBitsPerPixel(8);
        frame->setFileBitsPerPixel(8);
        const FormatCodecCorrelation given = place.correlation();
        frame->setProperty(&given);
        RasterIterator rows(pixels);
        writer->writeFrame(frame.get(), &rows);
        // The world file has to be there as soon as writeFrame returns, while the writer still
        // exists. Its extension is that of the image with a w as the last letter.
        const Bytes written = readFile(folder.path("a.pnw"));
        const std::string text(written.begin(), written.end());
        SCOPED_TRACE(text);
        // A plain stream reads the numbers first, and the codec only afterwards. An error that the
        // writer and the reader had in common would cancel out in the second check.
        expectCorners(WorldPlace(text).corners(), place);

        const auto reader = own(png.openForRead(folder.file("a.png")));
        const auto read = own(own(reader->openFrame(0))->getPropertyById(PropertyId::Correlation));
        ASSERT_TRUE(read);
        expectCorners(cornersOf(dynamic_cast<FormatCodecCorrelation&>(*read)), place);
    });
}

/// The six numbers of a world file, one on each line.
std::vector<double> coefficientsOf(const std::string& text) {
    // Numbers missing from the text stay 0, so a file that is too short shows up as wrong values.
    std::istringstream lines(text);
    std::vector<double> numbers(6);
    for (double& number : numbers) lines >> number;
    return numbers;
}

void expectCoefficients(const Bytes& written, const std::string& expected) {
    const std::vector<double> numbers = coefficientsOf(std::string(written.begin(), written.end()));
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_NEAR(numbers[i], coefficientsOf(expected)[i], 1e-9) << i;
}

// The order of the members matters: `image` is made from `folder`, and `world` is given the
// address of `image`, so each must be built before the next and destroyed after it.
struct WorldFileWriting : testing::Test {
    // The rows and columns are those that readSideFile uses; with others, the origin would not
    // come back the same.
    void write() { writeSideFileOf(world, image, 10, 20); }

    ScratchFolder folder;
    FileSpecifier image = folder.file("map.tif");
    FormatCodecWorldCorrelation world{nullptr, &image, nullptr};
};

TEST_F(WorldFileWriting, MakesSixLinesOfOneWidth) {
    world.setOrigin({100, 191, 0});
    write();
    const Bytes bytes = readFile(folder.path("map.tiw"));
    // The last number is 191 + 10 - 0.5 = 200.5, the centre of the top row. Each line has 37
    // characters and a line break, so a file has 6 * 38 = 228 bytes, the size that later tests
    // expect.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "                     1.00000000000000\n"
              "                     0.00000000000000\n"
              "                     0.00000000000000\n"
              "                    -1.00000000000000\n"
              "                   100.50000000000000\n"
              "                   200.50000000000000\n");
}

TEST_F(WorldFileWriting, KeepsARotationInEachQuadrant) {
    world.setOrigin({-300.25, 4000, 0});
    world.setPixelSize({0.5, 2.0});
    world.setUnitScale({3, 5});
    // The angles lie in the first, second, third and fourth quadrant. A world file has no line for
    // the unit scale, so it comes back as part of the pixel size: 0.5 * 3 = 1.5 and 2 * 5 = 10.
    for (const double rotation : {0.3, 2.0, 4.0, 6.0}) {
        // Each rotation gets a new folder, because a file that holds other numbers would be
        // refused and not replaced.
        const ScratchFolder elsewhere;
        world.setWriteLocation(elsewhere.file(""));
        world.setRotation(rotation);
        write();
        expectPlace(readSideFile<FormatCodecWorldCorrelation>(readFile(elsewhere.path("map.tiw"))),
                    Place{{-300.25, 4000.0}, {1.5, 10.0}, rotation});
    }
    // The write location takes the place of the image's folder, so nothing may appear beside the
    // image.
    EXPECT_TRUE(folder.isEmpty());
}

TEST_F(WorldFileWriting, KeepsTheFlipOfAMirroredImage) {
    // The third text has pixels 2 wide and 1 high. Without a mirror its row steps would be 0.6 and
    // -0.8, so the opposite signs mean a height of -1, and writing must restore the signs of all
    // four steps.
    for (const std::string text :
         {"1\n0\n0\n1\n100.5\n200.5", "-1\n0\n0\n-1\n100.5\n200.5", "1.6\n1.2\n-0.6\n0.8\n100.5\n200.5"}) {
        SCOPED_TRACE(text);
        const ScratchFolder elsewhere;
        auto read = readSideFile<FormatCodecWorldCorrelation>(text);
        read.setWriteLocation(elsewhere.file(""));
        writeSideFileOf(read, image, 10, 20);
        expectCoefficients(readFile(elsewhere.path("map.tiw")), text);
    }
}

TEST_F(WorldFileWriting, UsesAPointWhereTheHostsLocaleHasAComma) {
    // Builds a locale with a decimal comma in the scratch folder, so that the test does not need
    // one installed under a known name. LOCPATH makes the C library look for it there.
    ASSERT_EQ(std::system(("localedef -i de_DE -f ISO-8859-1 '" + folder.path("comma") + "'").c_str()), 0);
    setenv("LOCPATH", folder.path().c_str(), 1);
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "comma"));
    // Proves that the locale is in force; otherwise the points counted below would say nothing.
    EXPECT_EQ(std::to_string(0.5), "0,500000");

    world.setOrigin({0.25, 7.5, 0});
    write();
    const Bytes bytes = readFile(folder.path("map.tiw"));
    EXPECT_EQ(std::ranges::count(bytes, '.'), 6);
    expectPlace(readSideFile<FormatCodecWorldCorrelation>(bytes), Place{{0.25, 7.5}});
    // The locale belongs to the whole process. If it stayed, snprintf would print commas in the
    // texts of other tests.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
}

TEST_F(WorldFileWriting, NeverReplacesAFileUnlessItHoldsTheNumbersAlready) {
    world.setOrigin({100, 191, 0});
    const std::string refusal =
        "File Create Error: " + folder.path("map.tiw") + " exists, and does not hold these numbers";
    // The last one places the far corner a hundredth of a pixel away.
    for (const std::string& other : {std::string(1, '\7'), std::string("1\n0\n0\n-1\n100.5\n200.6"),
                                     std::string("1.00001\n0\n0\n-1\n100.5\n200.5")}) {
        writeFile(folder.path("map.tiw"), other);
        EXPECT_TRUE(throws<FileIOException>(
            FileIOException::SideFile, [&] { write(); }, refusal))
            << other;
        // A refusal must leave the bytes as they were, even where the file holds no number at all.
        EXPECT_EQ(readFile(folder.path("map.tiw")), Bytes(other.begin(), other.end()));
    }
    // Numbers written another way, or rounded differently, are the same numbers.
    for (const std::string& same :
         {std::string("1\n0\n0\n-1\n100.5\n200.5"), std::string("1.0000000000001\n0\n0\n-1\n100.5\n200.5000000001")}) {
        writeFile(folder.path("map.tiw"), same);
        // The result is true although the file keeps its own bytes. A step of 1.0000000000001
        // moves the far edge by only about 2e-12 of a pixel, so it counts as the same number.
        EXPECT_TRUE(writeSideFileOf(world, image, 10, 20));
        EXPECT_EQ(readFile(folder.path("map.tiw")), Bytes(same.begin(), same.end()));
    }
    // Only the world file is in the folder, so neither a refusal nor a match leaves another file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(WorldFileWriting, OnlyAGeoreferenceThatWasSetOrReadIsWritten) {
    world.setUnit(CorrelationUnit::Meter);
    EXPECT_TRUE(world.isValid());
    // Being valid is not enough to be written: a unit alone does not say where the image lies, so
    // the result is false and no file appears.
    EXPECT_FALSE(writeSideFileOf(world, image, 10, 20));
    EXPECT_TRUE(folder.isEmpty());

    using Setter = void (*)(FormatCodecCorrelation&);
    // These setters pass the values that a new correlation has anyway, so it is the call that
    // counts and not a change of value.
    const Setter setters[] = {[](FormatCodecCorrelation& c) { c.setOrigin({}); },
                              [](FormatCodecCorrelation& c) {
                                  c.setUnitScale({1, 1});
                              },
                              [](FormatCodecCorrelation& c) { c.setRotation(0); },
                              [](FormatCodecCorrelation& c) {
                                  c.setPixelSize({1, 1});
                              }};
    for (const Setter set : setters) {
        const auto copy = own(world.clone());
        set(dynamic_cast<FormatCodecCorrelation&>(*copy));
        // The second clone shows that a copy also remembers that the georeference was set.
        const auto again = own(copy->clone());
        const ScratchFolder elsewhere;
        dynamic_cast<FormatCodecExternalCorrelation&>(*again).setWriteLocation(elsewhere.file(""));
        EXPECT_TRUE(writeSideFileOf(*again, image, 10, 20));
        expectPlace(readSideFile<FormatCodecWorldCorrelation>(readFile(elsewhere.path("map.tiw"))), Place{{0, 0}});
    }

    writeFile(folder.path("map.tiw"), "1\n0\n0\n-1\n100.5\n200.5");
    FormatCodecWorldCorrelation read(nullptr, &image, nullptr);
    read.setImageSize(10, 20);
    // Reading a side file counts as well, without a call to any of the setters above.
    read.readSideFile();
    const ScratchFolder elsewhere;
    read.setWriteLocation(elsewhere.file(""));
    EXPECT_TRUE(writeSideFileOf(read, image, 10, 20));
    expectPlace(readSideFile<FormatCodecWorldCorrelation>(readFile(elsewhere.path("map.tiw"))), Place{{100, 191}});
}

TEST_F(WorldFileWriting, AFrameThatFailsLeavesNoneOfItsFilesAndPlacesThemAllOrNone) {
    world.setOrigin({100, 191, 0});
    // Nothing places this one, so adding it neither throws nor makes a file.
    FormatCodecWorldCorrelation unplaced{nullptr, &image, nullptr};
    const auto elsewhere = [&](const ScratchFolder& other) {
        auto copy = own(world.clone());
        dynamic_cast<FormatCodecExternalCorrelation&>(*copy).setWriteLocation(other.file(""));
        return copy;
    };
    const ScratchFolder theirs;
    const auto other = elsewhere(theirs);
    writeFile(theirs.path("map.tiw"), "theirs");
    {
        // The block ends without a call to place(), so the destructor has to clear away what was
        // added. That is why the folder is examined only after the block.
        SideFileWrite sideFiles(image, 10, 20);
        sideFiles.add(unplaced);
        sideFiles.add(world);
        // add() leaves the final name unused; the file takes it in place().
        EXPECT_FALSE(folder.has("map.tiw"));
        EXPECT_TRUE(throws<FileIOException>(FileIOException::SideFile, [&] { sideFiles.add(*other); }));
    }
    EXPECT_TRUE(folder.isEmpty());
    EXPECT_EQ(readFile(theirs.path("map.tiw")), (Bytes{'t', 'h', 'e', 'i', 'r', 's'}));

    // A file that takes the second name after the check keeps it, and the first is taken back.
    const ScratchFolder late;
    const auto second = elsewhere(late);
    {
        SideFileWrite both(image, 10, 20);
        both.add(world);
        both.add(*second);
        // Both names were free when they were added, so this conflict can only come to light in
        // place(). The message then ends with the system's own reason instead of the one about
        // other numbers.
        writeFile(late.path("map.tiw"), "late");
        EXPECT_TRUE(throws<FileIOException>(
            FileIOException::SideFile, [&] { both.place(); },
            "File Create Error: " + late.path("map.tiw") + ": File exists"));
    }
    EXPECT_TRUE(folder.isEmpty());
    EXPECT_EQ(readFile(late.path("map.tiw")), (Bytes{'l', 'a', 't', 'e'}));

    {
        SideFileWrite kept(image, 10, 20);
        kept.add(world);
        // After place() the destructor must leave the file alone, which the checks below the block
        // confirm.
        kept.place();
    }
    EXPECT_EQ(readFile(folder.path("map.tiw")).size(), 228U);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(WorldFileWriting, RefusesValuesThatCouldNotBeReadBack) {
    // Near 1e21 neighbouring doubles are 131,072 apart, so pixels of size 1 cannot be told apart
    // there. Both large values would also need 38 characters with 14 decimals, one more than a
    // line has. NaN is no place at all.
    for (const double x : {1e22, -1e21, std::nan("")}) {
        world.setOrigin({x, 0, 0});
        EXPECT_TRUE(throws<FileIOException>(FileIOException::SideFile, [&] { write(); }));
        EXPECT_TRUE(folder.isEmpty());
    }
    // Pixels large enough to be told apart so far out.
    world.setPixelSize({1e7, 1e7});
    // Doubles near 9e21 are 1,048,576 apart, less than the pixel's 1e7. Its 22 digits, the point
    // and 14 decimals fill the 37 characters of a line exactly, so the file keeps its 228 bytes.
    world.setOrigin({9e21, 0, 0});
    write();
    EXPECT_EQ(readFile(folder.path("map.tiw")).size(), 228U);
}

}  // namespace
}  // namespace Orvo::test
