/*
 * Reads JPEGs through JfifFormatCodec and compares the outcome with what libjpeg gives for the
 * same bytes. Files come mostly from encodeBare(), some of them patched by claiming(),
 * withEmptyScans() or cutShort(), and the fixture writes them to a scratch folder before it opens
 * them. Damaged files and files that ask for too much work must end in a CorruptFile exception,
 * while a moderate lack of data is padded.
 */
#include <algorithm>

#include "BareJpeg.h"
#include "codecs/jfif/JfifFormatCodec.h"
#include "codecs/jfif/JfifProperties.h"
#include "core/Limits.h"

namespace Orvo::test {
namespace {

constexpr std::uint8_t baselineFrame = 0xC0;
constexpr std::uint8_t progressiveFrame = 0xC2;
constexpr std::uint8_t arithmeticFrame = 0xC9;
constexpr std::uint8_t startOfScan = 0xDA;

void progressive(jpeg_compress_struct& jpeg) {
    jpeg_simple_progression(&jpeg);
}

void arithmetic(jpeg_compress_struct& jpeg) {
    jpeg.arith_code = TRUE;
}

Bytes cutShort(Bytes file, std::size_t bytes) {
    file.resize(file.size() - bytes);
    return file;
}

/// A file of a few hundred bytes whose header says `side` x `side`.
Bytes claiming(int side, std::uint8_t frameMarker, const JpegSettings& settings = {}) {
    Bytes file = encodeBare(Raster({8, 8}, 8), settings);
    // The marker, the segment length and the sample precision take 2 + 2 + 1 bytes, then come
    // height and width, high byte first. A side of 8000 is stored as 0x1F, 0x40 in both.
    const auto size = findMarker(file, frameMarker) + 5;
    size[0] = size[2] = side >> 8;
    size[1] = size[3] = side & 0xFF;
    return file;
}

/// Puts that many scans without data before the end of a gray progressive file.
Bytes withEmptyScans(Bytes file, int count) {
    // The last two bytes are the end marker, so each scan header lands just before it. Its length
    // of 8 covers one component, a table selector, the coefficients 1 to 63 and the bit positions.
    for (int i = 0; i < count; ++i) file.insert(file.end() - 2, {0xFF, startOfScan, 0, 8, 1, 1, 0, 1, 63, 0});
    return file;
}

class JfifReading : public testing::Test {
protected:
    std::unique_ptr<ReadImageFileFrameInterface> open(const Bytes& file) {
        writeFile(folder.path("a.jpg"), file);
        // The fixture holds the reader so that it outlives this call along with the returned
        // frame. The next open() destroys it, so finish with one frame before opening another.
        reader_ = own(codec.openForRead(folder.file("a.jpg")));
        return own(reader_->openFrame(0));
    }

    /// Decodes every row and keeps none.
    bool decodes(const Bytes& file) {
        // The work includes finish(), so an error that shows only at the end of the pass counts as
        // well.
        return !isCorrupt([&] {
            const auto frame = open(file);
            const auto rows = own(frame->createRowIterator());
            rows->rewind();
            for (int y = 0; y < rows->getNumRows(); ++y) rows->nextRow();
            rows->finish();
        });
    }

    static testing::AssertionResult isCorrupt(const std::function<void()>& work) {
        return throws<FormatCodecException>(FormatCodecException::CorruptFile, work, "Corrupt image file");
    }

    ScratchFolder folder;
    JfifFormatCodec codec;
    // Neither side is a multiple of 8, so the blocks at the right and bottom edges are only partly
    // covered. The noise is opaque because decodeBare() sets alpha to 255.
    const Raster color = Raster::opaqueNoise({37, 21});

private:
    std::unique_ptr<ReadImageFileInterface> reader_;
};

TEST_F(JfifReading, TheProbeWantsFourBytes) {
    const auto probe = [&](const Bytes& file, FileKind kind = FileKind::Disk) {
        writeFile(folder.path("a"), file);
        return codec.identifyFile({AsciiStringBuffer(folder.path("a")), kind}, nullptr);
    };
    EXPECT_EQ(probe({0xFF, 0xD8, 0xFF, 0}), ProbeAnswer::Mine);
    // The three bytes are right here, but the fourth is missing. Its value does not have to be a
    // known marker, as the 0 above shows.
    EXPECT_EQ(probe({0xFF, 0xD8, 0xFF}), ProbeAnswer::NotMine);
    EXPECT_EQ(probe({0xFF, 0xD8, 0xFE, 0}), ProbeAnswer::NotMine);
    EXPECT_EQ(probe({0xFF, 0xD8, 0xFF, 0}, FileKind::Other), ProbeAnswer::NotMine);
}

TEST_F(JfifReading, GivesThePixelsOfTheBareLibraryFromFilesAndStreams) {
    struct Trickle : MemoryStream {
        using MemoryStream::MemoryStream;
        // Asks for three bytes whatever length the caller named, so the decoder has to cope with
        // short reads that split markers and lengths.
        void read(int, void* buffer, int* bytesRead) override { MemoryStream::read(3, buffer, bytesRead); }
    };
    for (const Raster& raster : {color, Raster::noise({1, 1}, 8), Raster::noise({500, 400}, 8)}) {
        for (const JpegSettings& settings : std::vector<JpegSettings>{{}, progressive, arithmetic}) {
            // The segment inserted below goes right after the two-byte start marker. Its length of
            // 8 counts itself and three pairs of FF D9.
            Bytes file = encodeBare(raster, settings);
            // A segment to be skipped, whose contents look like the end of the image.
            file.insert(file.begin() + 2, {0xFF, 0xE5, 0, 8, 0xFF, 0xD9, 0xFF, 0xD9, 0xFF, 0xD9});
            const Raster expected = decodeBare(file);
            const auto frame = open(file);
            EXPECT_EQ(frame->getDataModelKind(), raster.bits == 8 ? ColorKind::Gray : ColorKind::Rgb);
            EXPECT_EQ(frame->getBitsPerPixel(), raster.bits == 8 ? 8 : 24);
            EXPECT_TRUE(readFrame(*frame) == expected);

            Trickle stream(file);
            const auto reader = own(codec.openStreamForRead(&stream));
            EXPECT_EQ(reader->openFrame(1), nullptr);
            EXPECT_TRUE(readFrame(*own(reader->openFrame(0))) == expected);
        }
    }
}

TEST_F(JfifReading, AFrameIsDecodedOnEachPass) {
    const Bytes file = encodeBare(color);
    const auto frame = open(file);
    // An iterator that is dropped unused must not use up the frame.
    delete frame->createRowIterator();
    const auto rows = own(frame->createRowIterator());
    EXPECT_EQ(readRows(*rows, 32), decodeBare(file));

    // The buffer is five bytes longer than a row and filled with ones. After the last row,
    // copyRow() has to clear all of it, not just the length of a row.
    Bytes beyond(rows->getRowBytes() + 5, 1);
    StaticBuffer buffer(beyond.data(), beyond.size());
    rows->copyRow(buffer);
    EXPECT_EQ(beyond, Bytes(beyond.size(), 0));
    EXPECT_EQ(readRows(*rows, 32), decodeBare(file));
}

TEST_F(JfifReading, APassCannotBeEndedEarlyOrResumedAfterAFailureButStartsAgain) {
    const Bytes file = encodeBare(color);
    const auto frame = open(file);
    const auto rows = own(frame->createRowIterator());
    rows->rewind();
    EXPECT_TRUE(rows->nextRow());
    // Only one of the 21 rows has been read. The failure sticks to the pass, so nextRow() fails
    // too, until readRows() begins a new one.
    EXPECT_TRUE(isCorrupt([&] { rows->finish(); }));
    EXPECT_TRUE(isCorrupt([&] { rows->nextRow(); }));
    EXPECT_EQ(readRows(*rows, 32), decodeBare(file));
}

TEST_F(JfifReading, WhatHasNoHeaderHasNoFrame) {
    const Bytes good = encodeBare(color);
    // In turn: nothing, noise, a header cut off after 100 bytes, and a comment that claims 65535
    // bytes but has one.
    for (const Bytes& file : {Bytes(), randomBytes(100), Bytes(good.begin(), good.begin() + 100),
                              Bytes{0xFF, 0xD8, 0xFF, JPEG_COM, 0xFF, 0xFF, 'a'}})
        EXPECT_TRUE(isCorrupt([&] { open(file); }));
}

TEST_F(JfifReading, OtherColourSpacesGiveNoRows) {
    // 16 bits per pixel make two components, for which encodeBare() names no colour space.
    const auto twoComponents = open(encodeBare(Raster({8, 8}, 16)));
    EXPECT_EQ(twoComponents->getDataModelKind(), ColorKind::None);
    EXPECT_EQ(twoComponents->getBitsPerPixel(), 0);
    EXPECT_EQ(twoComponents->createRowIterator(), nullptr);

    const auto inks = open(encodeBare(color, [](jpeg_compress_struct& jpeg) {
        // The raster's four bytes per pixel serve as four inks. The file's colour space was
        // already derived from RGBX by the defaults, so it has to be derived again.
        jpeg.in_color_space = JCS_CMYK;
        jpeg_default_colorspace(&jpeg);
    }));
    EXPECT_EQ(inks->getDataModelKind(), ColorKind::Rgb);
    EXPECT_TRUE(isCorrupt([&] { own(inks->createRowIterator())->rewind(); }));
}

TEST_F(JfifReading, ListsTheDensityTheCommentsAndTheSideFiles) {
    // The header libjpeg writes by default has no density unit and a 1 to 1 ratio, which is not
    // listed as a density.
    EXPECT_EQ(own(open(encodeBare(color))->getProperties())->getCount(), 0);

    Bytes file = encodeBare(color, [](jpeg_compress_struct& jpeg) {
        jpeg.density_unit = 1;
        jpeg.X_density = 4;
        jpeg.Y_density = 2;
    });
    // The second comment has an impossible length, and the third is empty.
    file.insert(findMarker(file, startOfScan),
                {0xFF, JPEG_COM, 0, 5, 'a', 0, 'b', 0xFF, JPEG_COM, 0, 1, 0xFF, JPEG_COM, 0, 2});
    writeFile(folder.path("a.tab"), "(0,0) (0,0)");
    const auto frame = open(file);
    const auto properties = own(frame->getProperties());
    std::vector<std::string_view> names;
    for (const auto& property : properties->items()) names.push_back(property->getName().text());
    // The comment of length 1 is missing, since a length counts its own two bytes. The empty one,
    // of length 2, is listed.
    EXPECT_EQ(names, (std::vector<std::string_view>{"Density", "Comment", "Comment", "Tab File Correlation"}));

    StringBuffer text;
    dynamic_cast<JfifComment&>(*own(frame->getPropertyByName(AsciiStringBuffer("Comment")))).getValue(text);
    EXPECT_EQ(std::string(text.bytes(), text.length()), std::string("a\0b", 3));
    DensityUnit unit{};
    dynamic_cast<FormatCodecDensity&>(*own(frame->getPropertyById(PropertyId::Density))).getUnit(unit);
    EXPECT_EQ(unit, DensityUnit::PerInch);
    const auto correlation = own(frame->getPropertyById(PropertyId::Correlation));
    // 1/4 and 1/2, the inverse of the densities 4 and 2 set above.
    EXPECT_TRUE(dynamic_cast<FormatCodecCorrelation&>(*correlation).getPixelSize() == Vector2d(0.25, 0.5));
    // The correlation answers to its id but not to its name, and the id CodecSpecific finds
    // nothing although two comments are listed.
    EXPECT_EQ(frame->getPropertyByName(correlation->getName()), nullptr);
    EXPECT_EQ(frame->getPropertyById(PropertyId::CodecSpecific), nullptr);
}

TEST_F(JfifReading, ATruncatedFileIsPaddedInSilence) {
    for (const JpegSettings& settings : std::vector<JpegSettings>{{}, progressive, arithmetic}) {
        // Noise compresses badly, so losing 300 bytes costs picture data and still leaves a
        // readable header.
        const Bytes file = cutShort(encodeBare(Raster::noise({64, 64}, 8), settings), 300);
        // libjpeg prints its warnings to stderr unless told otherwise. The capture ends before
        // decodeBare() runs, so only the codec's output is judged.
        testing::internal::CaptureStderr();
        const Raster padded = readFrame(*open(file));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(padded, decodeBare(file));
    }
}

TEST_F(JfifReading, PaddingIsLimitedByTheLengthOfTheFile) {
    // The file holds data for 8 x 8 pixels, so nearly all of the 64,000,000 are padding, which is
    // still accepted. 65500 x 65500 is over four thousand million and is not, with or without the
    // end marker.
    EXPECT_TRUE(decodes(claiming(8000, baselineFrame)));
    EXPECT_FALSE(decodes(claiming(65500, baselineFrame)));
    EXPECT_FALSE(decodes(cutShort(claiming(65500, baselineFrame), 2)));
    EXPECT_FALSE(decodes(claiming(9000, arithmeticFrame, arithmetic)));
    EXPECT_FALSE(decodes(claiming(9000, progressiveFrame, progressive)));
}

TEST_F(JfifReading, AHugeFlatPictureIsNotTakenForPadding) {
    constexpr int side = 8400;
    // Keeps the test meaningful if the limit is raised: the 70,560,000 pixels here must exceed it,
    // or the picture would pass whatever the decoder took for padding.
    static_assert(side * side > limits::jpegPaddedPixels);
    const Raster row({side, 1}, 8);
    const Bytes huffman = encodeBare(row, {}, side);
    EXPECT_TRUE(decodes(huffman));
    // With half of the data gone, about 35,000,000 pixels are really padded, which is below the
    // limit.
    EXPECT_TRUE(decodes(cutShort(huffman, huffman.size() / 2)));
}

TEST_F(JfifReading, MemoryAndScansAreLimited) {
    const auto both = [](jpeg_compress_struct& jpeg) {
        arithmetic(jpeg);
        progressive(jpeg);
    };
    // The frame code becomes 0xCA, progressive with arithmetic coding. libjpeg keeps all
    // coefficients of such a picture, at two bytes each: 21000 x 21000 x 2 is 882 MB.
    EXPECT_FALSE(decodes(claiming(21000, arithmeticFrame + 1, both)));
    EXPECT_TRUE(decodes(withEmptyScans(claiming(8, progressiveFrame, progressive), 200)));
    EXPECT_FALSE(decodes(withEmptyScans(claiming(8, progressiveFrame, progressive), limits::jpegScans)));
    // The same 200 scans that pass at 8 x 8 fail at 4000 x 4000, so it is not their number alone
    // that counts: they would go over 3,200,000,000 pixels.
    EXPECT_FALSE(decodes(withEmptyScans(claiming(4000, progressiveFrame, progressive), 200)));
}

}  // namespace
}  // namespace Orvo::test
