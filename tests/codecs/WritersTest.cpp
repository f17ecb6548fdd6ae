/*
 * Drives the PNG, JPEG, BMP and TIFF writers through their common codec interface and checks what
 * reaches the disk, above all when a write is refused. A test that writes follows one order of
 * calls: the codec creates a write file, setFile binds it to a path, createFrame gives a frame
 * that takes dimensions, color kind and depths, and writeFrame pulls rows from an iterator.
 * Scratch folders show which files exist afterwards. The two iterators at the top watch from
 * inside: one fails the test if a row is asked for, the other runs a check before it hands over a
 * row.
 */
#include <orvo/ColorModels.h>

#include <cmath>
#include <functional>
#include <tuple>

#include "codecs/bmp/BmpFormatCodec.h"
#include "codecs/jfif/JfifFormatCodec.h"
#include "codecs/png/PngFormatCodec.h"
#include "codecs/tiff/TiffFormatCodec.h"
#include "support/Frames.h"

namespace Orvo::test {
namespace {

using enum FormatCodecException::Code;

/// As many rows as it claims, none of which is ever read.
class UnreadRows final : public RowIteratorInterface {
public:
    // No memory backs the claimed size, so a test can announce 40,000 by 40,000 pixels at no cost,
    // and the row size can disagree with the width on purpose.
    UnreadRows(const Vector2i& size, int rowBytes) : size_(size), rowBytes_(rowBytes) {}

    int getRowBytes() override { return rowBytes_; }
    // Records a failure without throwing, so the writer carries on and the test's later checks
    // still report.
    void copyRow(DataBuffer&) override { ADD_FAILURE() << "a row was read"; }
    bool nextRow() override { return false; }
    int getNumRows() override { return size_.y; }
    int getNumColumns() override { return size_.x; }
    void rewind() override {}
    bool finish() override { return true; }

private:
    Vector2i size_;
    int rowBytes_;
};

struct Writer {
    // A reference, so the codec must outlive the Writer, and its address tells a test which codec
    // it holds.
    ImageFormatCodec& codec;
    const char* name;
};

/// Hands a raster to a writer, and looks at the disk before each row.
class WatchedRows final : public RasterIterator {
public:
    WatchedRows(const Raster& raster, std::function<void()> look) : RasterIterator(raster), look_(std::move(look)) {}

    // Runs inside writeFrame, so the check sees the disk while the write is under way and not just
    // before and after it.
    void copyRow(DataBuffer& row) override {
        look_();
        RasterIterator::copyRow(row);
    }

private:
    std::function<void()> look_;
};

// Looks at the target after setFile, before each row and after writeFrame. A writer that opened
// the target under its final name too early would show up as a changed old file or as a name
// already taken.
TEST(Writers, NoFileHasTheTargetsNameUntilItIsWholeAndAnOldOneStaysUntilThen) {
    PngFormatCodec png;
    JfifFormatCodec jpeg;
    BmpFormatCodec bmp;
    TiffFormatCodec tiff;
    const Raster pixels = Raster::opaqueNoise({40, 30});
    for (const Writer& target :
         {Writer{png, "a.png"}, Writer{jpeg, "a.jpg"}, Writer{bmp, "a.bmp"}, Writer{tiff, "a.tif"}}) {
        SCOPED_TRACE(target.name);
        const ScratchFolder folder;
        // The BMP and TIFF writers never replace a file.
        const bool replaces = &target.codec == &png || &target.codec == &jpeg;
        const Bytes old = randomBytes(100);
        if (replaces) writeFile(folder.path(target.name), old);
        // Where the writer replaces, the old bytes must still be there; otherwise the name must
        // still be free. It refers to locals of this loop pass and may not be kept beyond it.
        const auto unchanged = [&] {
            if (replaces)
                EXPECT_EQ(readFile(folder.path(target.name)), old);
            else
                EXPECT_FALSE(folder.has(target.name));
        };
        const auto writer = own(target.codec.createWriteFile());
        ASSERT_TRUE(writer->setFile(folder.file(target.name)));
        unchanged();
        const auto frame = own(writer->createFrame());
        // Rows come first and columns second, the reverse of a Vector2i: the size {40, 30} is
        // passed as 30, 40.
        frame->setDimensions(pixels.size.y, pixels.size.x);
        frame->setDataModelKind(ColorKind::Rgb);
        frame->setDataBitsPerPixel(32);
        frame->setFileBitsPerPixel(24);
        WatchedRows rows(pixels, unchanged);
        writer->writeFrame(frame.get(), &rows);
        // Asked while the writer and its frame are still alive, so the file has to be complete
        // when writeFrame returns, not first when they are destroyed.
        EXPECT_EQ(target.codec.identifyFile(folder.file(target.name), nullptr), ProbeAnswer::Mine);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    }
}

TEST(Writers, APaletteThatTheFileCannotHoldIsRefusedAlikeBeforeTheDisk) {
    PngFormatCodec png;
    BmpFormatCodec bmp;
    TiffFormatCodec tiff;
    // Three bytes for each of 256 entries, more than a case announces, so the refusal comes from
    // the entry count and not from a short buffer.
    const Bytes palette = randomBytes(3 * 256);
    const Raster indices = Raster::noise({9, 5}, 8, 1, 0x0F);
    struct Case {
        int entries, fileBits;
    };
    for (const Writer& target : {Writer{png, "a.png"}, Writer{bmp, "a.bmp"}, Writer{tiff, "a.tif"}}) {
        // Indices of 4 bits reach 16 entries, so 20 are too many. Indices of 8 bits reach 256, but
        // a palette without entries gives them nothing to refer to.
        for (const Case c : {Case{20, 4}, Case{0, 8}}) {
            SCOPED_TRACE(testing::PrintToString(std::tuple(target.name, c.entries, c.fileBits)));
            const ScratchFolder folder;
            const auto writer = own(target.codec.createWriteFile());
            ASSERT_TRUE(writer->setFile(folder.file(target.name)));
            const auto frame = own(writer->createFrame());
            frame->setDimensions(indices.size.y, indices.size.x);
            frame->setDataModelKind(ColorKind::Palette);
            frame->setDataBitsPerPixel(8);
            frame->setFileBitsPerPixel(c.fileBits);
            frame->setPaletteSize(c.entries);
            frame->setPalette(palette.data());
            RasterIterator rows(indices);
            EXPECT_TRUE(throws<FormatCodecException>(
                ParametersMismatch, [&] { writer->writeFrame(frame.get(), &rows); }, "Parameters Set mismatch"));
            EXPECT_FALSE(folder.has(target.name));
        }
    }
}

TEST(Writers, AGeoreferenceThatItsWorldFileWouldNotPlaceIsRefusedBeforeTheDisk) {
    PngFormatCodec png;
    JfifFormatCodec jpeg;
    BmpFormatCodec bmp;
    TiffFormatCodec tiff;
    const Raster pixels = Raster::opaqueNoise({9, 5});
    const Vector3d origin{500'000, 4'000'000, 0};
    const std::string noArea = "its pixels span no area in the 14 decimals written";
    // With 14 decimals the smallest step is 1e-14, so 4e-15 rounds to zero and the pixel loses its
    // width or height. 1e30 takes 31 digits, a point and 14 decimals, 46 characters. The double
    // nearest to -1e23 lies just short of it and takes a sign, 23 digits, a point and 14 decimals,
    // 39 characters.
    const struct {
        Vector3d origin;
        Vector2d pixel;
        std::string reason;
    } cases[] = {
        {origin, {0.0, 1.0}, noArea},
        // Printed as 0.00000000000000.
        {origin, {4e-15, 1.0}, noArea},
        {origin, {1.0, 4e-15}, noArea},
        {origin, {std::nan(""), 1.0}, "its numbers are not all finite"},
        {{std::nan(""), 0, 0}, {1.0, 1.0}, "its numbers are not all finite"},
        {{1e30, 0, 0}, {1.0, 1.0}, "1e+30 is wider than the 37 characters of a line"},
        {{0, -1e23, 0}, {1.0, 1.0}, "-1e+23 is wider than the 37 characters of a line"},
    };
    for (const auto& [codec, name, worldFile] :
         {std::tuple<ImageFormatCodec&, const char*, const char*>{png, "a.png", "a.pnw"},
          {jpeg, "a.jpg", "a.jpw"},
          {bmp, "a.bmp", "a.bmw"},
          {tiff, "a.tif", "a.tiw"}}) {
        const ScratchFolder folder;
        // Takes a new writer for each attempt, so a refused one passes no state on to the next. A
        // failed ASSERT_TRUE in here ends just the lambda, not the test.
        const auto save = [&](const Vector3d& place, const Vector2d& pixel) {
            const auto writer = own(codec.createWriteFile());
            ASSERT_TRUE(writer->setFile(folder.file(name)));
            const auto frame = own(writer->createFrame());
            frame->setDimensions(pixels.size.y, pixels.size.x);
            frame->setDataModelKind(ColorKind::Rgb);
            frame->setDataBitsPerPixel(32);
            frame->setFileBitsPerPixel(24);
            FormatCodecCorrelation correlation;
            correlation.setOrigin(place);
            correlation.setPixelSize(pixel);
            frame->setProperty(&correlation);
            RasterIterator rows(pixels);
            writer->writeFrame(frame.get(), &rows);
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::PrintToString(std::tuple(name, c.origin.x, c.origin.y, c.pixel.x, c.pixel.y)));
            EXPECT_TRUE(throws<FileIOException>(
                FileIOException::SideFile, [&] { save(c.origin, c.pixel); },
                "Georeference Error: " + folder.path(worldFile) + " would not place the image: " + c.reason));
            EXPECT_TRUE(folder.isEmpty());
        }
        // Nothing is left in the way of a georeference that places the image.
        save(origin, {2.0, 2.0});
        // Six lines of 37 characters, each with a line end: 6 * 38 = 228.
        EXPECT_EQ(readFile(folder.path(worldFile)).size(), 228U);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
    }
}

TEST(Writers, RowsTooShortForTheFrameAreNamedAsSuch) {
    PngFormatCodec png;
    BmpFormatCodec bmp;
    for (const Writer& target : {Writer{png, "a.png"}, Writer{bmp, "a.bmp"}}) {
        SCOPED_TRACE(target.name);
        const ScratchFolder folder;
        const auto writer = own(target.codec.createWriteFile());
        ASSERT_TRUE(writer->setFile(folder.file(target.name)));
        const auto frame = own(writer->createFrame());
        frame->setDimensions(5, 9);
        frame->setDataModelKind(ColorKind::Rgb);
        frame->setDataBitsPerPixel(32);
        frame->setFileBitsPerPixel(24);
        // Nine pixels of 32 bits need 36 bytes, and these rows claim 27. Width and height agree
        // with the frame, so the row size alone must cause the refusal.
        UnreadRows rows({9, 5}, 9 * 3);
        EXPECT_TRUE(throws<FormatCodecException>(
            IteratorMismatch, [&] { writer->writeFrame(frame.get(), &rows); }, "RowIterator-Set Parameters mismatch"));
        EXPECT_FALSE(folder.has(target.name));
    }
}

// A property created by name or by subject must have the concrete class that the defaults hold.
// The dynamic types are compared, since a wrong class would still convert to the base pointer.
TEST(Writers, EveryDefaultPropertyIsFoundByItsNameAndByItsSubject) {
    PngFormatCodec png;
    JfifFormatCodec jpeg;
    BmpFormatCodec bmp;
    TiffFormatCodec tiff;
    for (const Writer& target :
         {Writer{png, "a.png"}, Writer{jpeg, "a.jpg"}, Writer{bmp, "a.bmp"}, Writer{tiff, "a.tif"}}) {
        for (const ColorKind kind : {ColorKind::Rgb, ColorKind::Palette, ColorKind::Gray, ColorKind::Bitonal}) {
            SCOPED_TRACE(testing::PrintToString(std::tuple(std::string(target.name), int(kind))));
            const ScratchFolder folder;
            const auto writer = own(target.codec.createWriteFile());
            ASSERT_TRUE(writer->setFile(folder.file(target.name)));
            const auto frame = own(writer->createFrame());
            frame->setDimensions(5, 9);
            frame->setDataModelKind(kind);
            const auto defaults = own(frame->getDefaultProperties());
            // Checked apart from the loop below, which would pass over an empty list without a
            // failure.
            EXPECT_TRUE(defaults->findById(PropertyId::Correlation));
            for (const auto& property : defaults->items()) {
                SCOPED_TRACE(property->getName().text());
                const auto& expected = *property;
                const auto byName = own(frame->createPropertyByName(property->getName()));
                EXPECT_TRUE(byName && typeid(*byName) == typeid(expected)) << "by name";
                // Codec-specific properties share their subject, and are known by name alone.
                if (property->getPropertyId() == PropertyId::CodecSpecific) continue;
                // Compared with the first property of the subject and not with the current one,
                // because a subject alone cannot tell apart two properties that share it.
                const auto& first = *defaults->findById(property->getPropertyId());
                const auto bySubject = own(frame->createProperty(property->getPropertyId()));
                EXPECT_TRUE(bySubject && typeid(*bySubject) == typeid(first)) << "by subject";
            }
        }
    }
}

TEST(Writers, ABmpSaysWhyItCannotBeWritten) {
    BmpFormatCodec bmp;
    const ScratchFolder folder;
    writeFile(folder.path("a.bmp"), "old");
    const auto writer = own(bmp.createWriteFile());
    EXPECT_FALSE(writer->setFile(folder.file("a.bmp")));
    // The refused writer still hands out a frame; the reason for the refusal surfaces when
    // writeFrame throws.
    const auto unbound = own(writer->createFrame());
    unbound->setDimensions(5, 9);
    unbound->setDataModelKind(ColorKind::Rgb);
    const Raster pixels({9, 5}, 32);
    RasterIterator rows(pixels);
    EXPECT_TRUE(throws<FileIOException>(
        FileIOException::AccessDenied, [&] { writer->writeFrame(unbound.get(), &rows); },
        "File Create Error: " + folder.path("a.bmp") + ": File exists"));
    EXPECT_EQ(readFile(folder.path("a.bmp")), (Bytes{'o', 'l', 'd'}));

    // At 24 bits the pixels take 40,000 * 40,000 * 3 = 4.8e9 bytes, more than the 4,294,967,295
    // that a BMP's 32-bit size field can hold. With 30,000 rows they take 3.6e9, which fits,
    // though it is past the signed limit of 2,147,483,647.
    const Vector2i huge{40'000, 40'000};
    EXPECT_FALSE(bmp.canWriteImage(RgbModel(24), huge.y, huge.x));
    EXPECT_TRUE(bmp.canWriteImage(RgbModel(24), 30'000, 40'000));
    const auto large = own(bmp.createWriteFile());
    ASSERT_TRUE(large->setFile(folder.file("b.bmp")));
    const auto frame = own(large->createFrame());
    frame->setDimensions(huge.y, huge.x);
    frame->setDataModelKind(ColorKind::Rgb);
    UnreadRows unread(huge, huge.x * 4);
    EXPECT_TRUE(throws<FormatCodecException>(
        ParametersMismatch, [&] { large->writeFrame(frame.get(), &unread); }, "Parameters Set mismatch"));
    EXPECT_FALSE(folder.has("b.bmp"));
}

}  // namespace
}  // namespace Orvo::test
