#include <xtiffio.h>

#include <cmath>
#include <sstream>

#include "SideFiles.h"
#include "codecs/jfif/JfifFormatCodec.h"
#include "codecs/png/PngFormatCodec.h"
#include "codecs/tiff/TiffFormatCodec.h"
#include "support/Frames.h"
#include "support/HandmadeTiff.h"

namespace Orvo::test {
namespace {

const Vector2i size{20, 100};

/// The six numbers of a world file, one on each line.
std::vector<double> coefficientsOf(const Bytes& text) {
    std::istringstream lines(std::string(text.begin(), text.end()));
    std::vector<double> numbers(6);
    for (double& number : numbers) lines >> number;
    return numbers;
}

void expectCoefficients(const Bytes& written, const std::vector<double>& expected) {
    const std::vector<double> numbers = coefficientsOf(written);
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_NEAR(numbers[i], expected[i], 1e-9) << i;
}

/// Writes a gray image of `size` with `codec`.
void writeGray(ImageFormatCodec& codec, const FileSpecifier& file) {
    const auto writer = own(codec.createWriteFile());
    ASSERT_TRUE(writer->setFile(file));
    const auto frame = own(writer->createFrame());
    frame->setDimensions(size.y, size.x);
    frame->setDataModelKind(ColorKind::Gray);
    frame->setDataBitsPerPixel(8);
    frame->setFileBitsPerPixel(8);
    const Raster pixels = Raster::noise(size, 8);
    RasterIterator rows(pixels);
    writer->writeFrame(frame.get(), &rows);
}

/// Copies the first frame of `source` to `target` as a host would: its description and every property that it has,
/// then its rows.
void copy(ImageFormatCodec& from, const FileSpecifier& source, ImageFormatCodec& to, const FileSpecifier& target) {
    const auto reader = own(from.openForRead(source));
    const auto original = own(reader->openFrame(0));
    const auto writer = own(to.createWriteFile());
    ASSERT_TRUE(writer->setFile(target));
    const auto frame = own(writer->createFrame());
    int rows = 0;
    int columns = 0;
    original->getDimensions(rows, columns);
    frame->setDimensions(rows, columns);
    frame->setDataModelKind(original->getDataModelKind());
    frame->setDataBitsPerPixel(original->getBitsPerPixel());
    frame->setFileBitsPerPixel(original->getBitsPerPixel());
    const auto properties = own(original->getProperties());
    for (const auto& property : properties->items()) frame->setProperty(property.get());
    const auto pixels = own(original->createRowIterator());
    writer->writeFrame(frame.get(), pixels.get());
}

TEST(Copy, WritesTheWorldFileBesideTheCopy) {
    PngFormatCodec png;
    JfifFormatCodec jpeg;
    const struct {
        ImageFormatCodec& codec;
        std::string image;
        std::string worldFile;
        std::string copy;
        std::string copysWorldFile;
    } cases[] = {{png, "a.png", "a.pnw", "b.png", "b.pnw"},
                 {jpeg, "a.jpg", "a.jpw", "b.jpg", "b.jpw"},
                 // Beside a name in capitals, that of its side file is in capitals too, or as it was written before.
                 {png, "MAP.PNG", "MAP.PNW", "OUT.PNG", "OUT.PNW"},
                 {jpeg, "DSC001.JPG", "DSC001.JPW", "b.jpg", "b.jpw"},
                 {jpeg, "DSC001.JPG", "DSC001.JPw", "OUT.JPG", "OUT.JPW"}};
    // The second and third are mirrored: their rows run north, or their columns west.
    const std::vector<double> worlds[] = {{2, 0, 0, -3, 100.5, 200.5},
                                          {2, 0, 0, 3, 100.5, 200.5},
                                          {-2, 0, 0, -3, 100.5, 200.5},
                                          {1.6, 1.2, 0.6, -0.8, 7, 9}};
    for (const auto& c : cases)
        for (const auto& world : worlds) {
            SCOPED_TRACE(c.image + " " + testing::PrintToString(world));
            const ScratchFolder folder;
            writeGray(c.codec, folder.file(c.image));
            std::ostringstream text;
            for (const double number : world) text << number << '\n';
            writeFile(folder.path(c.worldFile), text.str());
            const Bytes original = readFile(folder.path(c.worldFile));

            copy(c.codec, folder.file(c.image), c.codec, folder.file(c.copy));
            ASSERT_TRUE(folder.has(c.copy));
            expectCoefficients(readFile(folder.path(c.copysWorldFile)), world);
            EXPECT_EQ(readFile(folder.path(c.worldFile)), original);
        }
}

TEST(Copy, WritesAGeoTiffOrTabGeoreferenceAsAWorldFile) {
    TiffFormatCodec tiff;
    PngFormatCodec png;
    const auto doubles = [](const std::vector<double>& values) { return Handmade::Tag(TIFF_DOUBLE, values); };
    const Handmade::Tag tiePoint = doubles({0, 0, 0, 500'000, 4'000'000, 0});
    const struct {
        std::map<int, Handmade::Tag> tags;
        std::string sideFile;
        std::string sideText;
        std::vector<double> world;
    } cases[] = {
        {{{TIFFTAG_GEOTIEPOINTS, tiePoint}, {TIFFTAG_GEOPIXELSCALE, doubles({10, 30, 0})}},
         "",
         "",
         {10, 0, 0, -30, 500'005, 3'999'985}},
        // Mirrored: the rows run north.
        {{{TIFFTAG_GEOTIEPOINTS, tiePoint}, {TIFFTAG_GEOPIXELSCALE, doubles({10, -30, 0})}},
         "",
         "",
         {10, 0, 0, 30, 500'005, 4'000'015}},
        // Sheared, each row a fifth of a pixel east of the one above it: the copy has no shear, and its left edge
        // stands square on the bottom one.
        {{{TIFFTAG_GEOTRANSMATRIX, doubles({1, 0.2, 0, 1000, 0, -1, 0, 5000, 0, 0, 0, 0, 0, 0, 0, 1})}},
         "",
         "",
         {1, 0, 0, -std::sqrt(1.04), 1020.5, 4900 + 99.5 * std::sqrt(1.04)}},
        // The georeference of the image itself comes first.
        {{{TIFFTAG_GEOTIEPOINTS, tiePoint}, {TIFFTAG_GEOPIXELSCALE, doubles({10, 30, 0})}},
         "a.tiw",
         "1\n0\n0\n-1\n0.5\n0.5",
         {10, 0, 0, -30, 500'005, 3'999'985}},
        // Control points, the second of them 4 columns right of the first and 40 rows below it.
        {{}, "a.tab", "(1000, 2000) (0, 0)\n(1008, 1920) (4, 40) a label", {2, 0, 0, -2, 1000, 2000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sideFile + testing::PrintToString(c.world));
        const ScratchFolder folder;
        writeFile(folder.path("a.tif"), handmade(c.tags).file());
        if (!c.sideFile.empty()) writeFile(folder.path(c.sideFile), c.sideText);
        copy(tiff, folder.file("a.tif"), png, folder.file("b.png"));
        ASSERT_TRUE(folder.has("b.png"));
        expectCoefficients(readFile(folder.path("b.pnw")), c.world);
    }
}

}  // namespace
}  // namespace Orvo::test
