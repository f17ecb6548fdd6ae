/*
 * Checks that properties read from a file of one format can be handed to a frame of another.
 * Source files are made with the formats' own libraries or by hand, read through a codec for their
 * property, and that property is set on a fresh frame. The written file is then examined without
 * the codecs, by the libraries or from the raw header. One test follows a density through every
 * pairing of formats, the other sets properties that a frame must turn down.
 */
#include <orvo/ColorModels.h>
#include <tiffio.h>

#include <cstring>
#include <functional>

#include "bmp/BmpFiles.h"
#include "codecs/jfif/JfifFormatCodec.h"
#include "codecs/png/PngFormatCodec.h"
#include "codecs/tiff/TiffFormatCodec.h"
#include "jfif/BareJpeg.h"
#include "png/BarePng.h"
#include "support/PngFiles.h"

namespace Orvo::test {
namespace {

constexpr Vector2i size{6, 4};

/// A gray TIFF of that resolution, as libtiff writes it.
void storeTiff(const std::string& path, float x, float y, int unit) {
    // Closing writes the directory, so the file is complete once this function returns.
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "w"), TIFFClose);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, size.x);
    TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, size.y);
    TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff.get(), TIFFTAG_XRESOLUTION, x);
    TIFFSetField(tiff.get(), TIFFTAG_YRESOLUTION, y);
    TIFFSetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, unit);
    Bytes row(size.x);
    for (int line = 0; line < size.y; ++line) TIFFWriteScanline(tiff.get(), row.data(), line);
}

// The codec is held by reference and belongs to the fixture, so a Source must not outlive it.
struct Source {
    const char* name;
    ImageFormatCodec& codec;
    std::function<void(const std::string& path)> store;
};

/// The first property on that subject of the only frame of a file.
std::unique_ptr<FormatCodecPropertyInterface> propertyOf(ImageFormatCodec& codec, const FileSpecifier& file,
                                                         PropertyId id) {
    // Reader and frame are released on return, the frame first, while callers go on using the
    // property. It therefore has to stand on its own.
    const auto reader = own(codec.openForRead(file));
    const auto frame = own(reader->openFrame(0));
    return own(frame->getPropertyById(id));
}

class CopiedProperties : public testing::Test {
protected:
    /// A gray frame of `codec` for `file`, and the writer that it belongs to.
    void startFrame(ImageFormatCodec& codec, std::string_view file) {
        writer = own(codec.createWriteFile());
        ASSERT_TRUE(writer->setFile(folder.file(file)));
        frame = own(writer->createFrame());
        // The height comes first here, unlike in the Vector2i.
        frame->setDimensions(size.y, size.x);
        frame->setDataModelKind(ColorKind::Gray);
        frame->setDataBitsPerPixel(8);
        frame->setFileBitsPerPixel(8);
    }

    // Writes noise through the current frame and returns the bytes of the file. It needs
    // startFrame to have been called with the same name.
    Bytes write(std::string_view file) {
        const Raster pixels = Raster::noise(size, 8);
        RasterIterator rows(pixels);
        writer->writeFrame(frame.get(), &rows);
        return readFile(folder.path(file));
    }

    ScratchFolder folder;
    // The codecs are declared before the writer, the frame and the sources, so they are there when
    // the sources bind to them and are destroyed last.
    PngFormatCodec png;
    JfifFormatCodec jpeg;
    BmpFormatCodec bmp;
    TiffFormatCodec tiff;
    std::unique_ptr<WriteImageFileInterface> writer;
    std::unique_ptr<WriteImageFileFrameInterface> frame;

    /// Files of each format, made by its library or by hand, with a density of 300 by 200 dots an inch.
    const Source sources[4] = {
        {"TIFF", tiff, [](const std::string& path) { storeTiff(path, 300, 200, RESUNIT_INCH); }},
        {"PNG", png,
         [](const std::string& path) {
             Picture picture(Gray, 8, size);
             // pHYs holds two big-endian numbers of four bytes and a unit, where 1 means the
             // metre. 300 dots an inch are 300 / 0.0254 = 11811.02 a metre, and 200 are 7874.02.
             picture.chunks.push_back({"pHYs", bigEndian(4, {11811, 7874}) + Bytes{1}});
             writeFile(path, picture.file());
         }},
        {"JPEG", jpeg,
         [](const std::string& path) {
             writeFile(path, encodeBare(Raster::noise(size, 8), [](jpeg_compress_struct& settings) {
                           // Unit 1 is dots an inch, so JFIF takes the numbers as they are.
                           settings.density_unit = 1;
                           settings.X_density = 300;
                           settings.Y_density = 200;
                       }));
         }},
        {"BMP", bmp, [](const std::string& path) {
             HandMadeBmp file{.size = size, .bits = 8, .density = {11811, 7874}, .colorsUsed = 256};
             file.palette = grayPalette(256);
             // Rows of a BMP are padded to a multiple of four bytes, so six pixels take eight.
             file.rows = Bytes(std::size_t{8} * size.y);
             writeFile(path, file.bytes());
         }}};
};

/// pHYs as libpng reads it.
std::optional<std::tuple<png_uint_32, png_uint_32, int>> densityOfPng(const Bytes& file) {
    const LibpngReading reading(file);
    png_read_info(reading.png, reading.info);
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = 0;
    // Without the chunk libpng returns 0, which becomes an empty result and not a density of zero.
    if (!png_get_pHYs(reading.png, reading.info, &x, &y, &unit)) return std::nullopt;
    return std::tuple(x, y, unit);
}

/// The density of the JFIF header as libjpeg reads it.
std::optional<std::tuple<int, int, int>> densityOfJpeg(const Bytes& file) {
    JpegObject<jpeg_decompress_struct> jpeg;
    jpeg_mem_src(&jpeg, file.data(), file.size());
    // The header has to be read first, as that is what fills in the marker flag and the density.
    jpeg_read_header(&jpeg, TRUE);
    if (!jpeg.saw_JFIF_marker) return std::nullopt;
    return std::tuple(int(jpeg.density_unit), int(jpeg.X_density), int(jpeg.Y_density));
}

/// The pixels per metre of a BMP's header.
std::pair<std::int32_t, std::int32_t> densityOfBmp(const Bytes& file) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    // The file header takes 14 bytes, and the two densities stand 24 and 28 bytes into the info
    // header after it. Copying them straight into integers relies on a little-endian machine.
    std::memcpy(&x, &file.at(38), 4);
    std::memcpy(&y, &file.at(42), 4);
    return {x, y};
}

/// The resolution of a TIFF's first directory as libtiff reads it, in dots an inch.
std::optional<std::pair<double, double>> dotsPerInchOfTiff(const std::string& path) {
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
    float x = 0;
    float y = 0;
    std::uint16_t unit = 0;
    if (!tiff || !TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &x) ||
        !TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &y))
        return std::nullopt;
    // The defaulted getter answers inches when the tag is absent, as the TIFF standard has it.
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    // A centimetre's count times 2.54 is an inch's. A file without a unit gives 0 by 0, which no
    // expected density matches.
    const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : unit == RESUNIT_INCH ? 1 : 0;
    return std::pair(x * factor, y * factor);
}

// Every source holds the same density, in dots an inch or pixels a metre, so each target has one
// expected result whichever source it came from.
TEST_F(CopiedProperties, ADensityFromAnyCodecIsWrittenInTheTargetsUnit) {
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const std::string name = std::string("source.") + source.name;
        source.store(folder.path(name));
        const auto density = propertyOf(source.codec, folder.file(name), PropertyId::Density);
        ASSERT_TRUE(density);

        startFrame(png, "copy.png");
        EXPECT_TRUE(frame->setProperty(density.get()));
        EXPECT_EQ(densityOfPng(write("copy.png")), std::tuple(11811, 7874, PNG_RESOLUTION_METER));

        startFrame(jpeg, "copy.jpg");
        EXPECT_TRUE(frame->setProperty(density.get()));
        // From PNG and BMP the value arrives as 11811 a metre, or 299.9994 an inch. It has to be
        // rounded to reach 300, as cutting would give 299.
        EXPECT_EQ(densityOfJpeg(write("copy.jpg")), std::tuple(1, 300, 200));

        startFrame(bmp, name + ".bmp");
        EXPECT_TRUE(frame->setProperty(density.get()));
        EXPECT_EQ(densityOfBmp(write(name + ".bmp")), std::pair(11811, 7874));

        // A TIFF frame answers false for what it writes at once.
        startFrame(tiff, name + ".tif");
        frame->setProperty(density.get());
        write(name + ".tif");
        // The writer is let go before libtiff opens the file, so that the TIFF is finished by
        // then. The bytes returned by write are not used here.
        writer.reset();
        const auto dotsPerInch = dotsPerInchOfTiff(folder.path(name + ".tif"));
        ASSERT_TRUE(dotsPerInch);
        // The tolerance leaves room for whole pixels a metre, which are off by less than 0.001
        // dots an inch.
        EXPECT_NEAR(dotsPerInch->first, 300, 0.01);
        EXPECT_NEAR(dotsPerInch->second, 200, 0.01);
    }
}

TEST_F(CopiedProperties, WhatAFrameCannotHoldIsRefused) {
    // JFIF keeps its densities in 16 bits, so 70,000 is beyond the 65,535 that fit.
    storeTiff(folder.path("dense.tif"), 70'000, 200, RESUNIT_INCH);
    storeTiff(folder.path("plain.tif"), 300, 200, RESUNIT_INCH);
    storeTiff(folder.path("sparse.tif"), 0.02F, 200, RESUNIT_INCH);  // less than a pixel a metre
    // Without a unit the two numbers say only how wide a pixel is for its height. PNG and JFIF
    // have a way to say that, but a BMP counts per metre, so only the BMP case lists it.
    storeTiff(folder.path("aspect.tif"), 1, 2, RESUNIT_NONE);
    // A BMP without a density says 0 pixels a metre.
    HandMadeBmp unknown{.size = size, .bits = 8, .colorsUsed = 256};
    unknown.palette = grayPalette(256);
    unknown.rows = Bytes(std::size_t{8} * size.y);
    writeFile(folder.path("plain.bmp"), unknown.bytes());
    const auto dense = propertyOf(tiff, folder.file("dense.tif"), PropertyId::Density);
    const auto sparse = propertyOf(tiff, folder.file("sparse.tif"), PropertyId::Density);
    const auto aspect = propertyOf(tiff, folder.file("aspect.tif"), PropertyId::Density);
    const auto none = propertyOf(bmp, folder.file("plain.bmp"), PropertyId::Density);
    const auto tiffCompression = propertyOf(tiff, folder.file("plain.tif"), PropertyId::Compression);
    startFrame(jpeg, "a.jpg");
    // This property is used after the next startFrame has replaced the frame that made it.
    const auto quality = own(frame->createProperty(PropertyId::Compression));
    startFrame(png, "a.png");
    const auto pngCompression = own(frame->createProperty(PropertyId::Compression));
    ASSERT_TRUE(dense && sparse && aspect && none && tiffCompression && quality && pngCompression);

    // Each frame is offered the compression of other formats, plus densities that its own format
    // cannot express.
    const std::tuple<const char*, ImageFormatCodec&, std::vector<const FormatCodecPropertyInterface*>> cases[] = {
        {"a.png", png, {tiffCompression.get(), quality.get(), sparse.get(), none.get()}},
        {"a.jpg", jpeg, {tiffCompression.get(), pngCompression.get(), dense.get(), none.get()}},
        {"a.bmp", bmp, {aspect.get(), tiffCompression.get()}}};
    for (const auto& [file, codec, refused] : cases) {
        SCOPED_TRACE(file);
        startFrame(codec, file);
        for (const FormatCodecPropertyInterface* property : refused)
            EXPECT_FALSE(frame->setProperty(property)) << property->getName().text();
        // A refusal must leave the frame usable and unchanged, so the file is still written and
        // then searched for traces of a density.
        const Bytes written = write(file);
        if (&codec == &png) {
            EXPECT_EQ(densityOfPng(written), std::nullopt);
        } else if (&codec == &jpeg) {
            // Unit 0 with 1 by 1 is how JFIF says that no density is known and the pixels are
            // square.
            EXPECT_EQ(densityOfJpeg(written), std::tuple(0, 1, 1));
        }
    }
}

}  // namespace
}  // namespace Orvo::test
