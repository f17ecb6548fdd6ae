/*
 * Checks that the BMP, TIFF, PNG and JPEG writers do what canWriteImage() promises, over
 * combinations of colour kind, file depth and row depth. A table worked out by hand says what each
 * should accept; canWriteImage() and writeFrame() are both held to it. What was written is decoded
 * by other means than the writer's own codec and compared with colours computed from the same
 * rows. Further tests feed rows whose answers change after the first time, and JPEG sides on
 * either edge of the limit.
 */
#include <tiffio.h>

#include <algorithm>
#include <utility>

#include "codecs/bmp/BmpFormatCodec.h"
#include "codecs/jfif/JfifFormatCodec.h"
#include "codecs/png/PngFormatCodec.h"
#include "codecs/tiff/TiffFormatCodec.h"
#include "jfif/BareJpeg.h"
#include "png/BarePng.h"
#include "support/Frames.h"

namespace Orvo::test {
namespace {

using enum ColorKind;

// Thirteen columns end a row in the middle of a byte at 1, 2 and 4 bits, and leave padding in BMP
// rows: 13 pixels of 24 bits are 39 bytes, stored as 40.
constexpr Vector2i size{13, 5};

/// What a written file shows: its pixels as R, G, B, A, and the bits of a gray sample in it.
struct Decoded {
    Raster colors;
    int grayBits = 8;
};

// A file that libtiff cannot open gives an empty raster, which then fails the comparison of
// colours instead of stopping the test.
Decoded decodedByLibtiff(const std::string& path) {
    const std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
    if (!tiff) return {};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bits = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    // The tag may be left out of a file of 1 bit, its default, which the plain TIFFGetField()
    // would not fill in.
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    std::vector<std::uint32_t> abgr(std::size_t{width} * height);
    // The orientation is asked for because libtiff's plain RGBA call puts the bottom row first,
    // while row 0 of a Raster is the top one.
    EXPECT_EQ(TIFFReadRGBAImageOriented(tiff.get(), width, height, abgr.data(), ORIENTATION_TOPLEFT, 0), 1);
    Decoded decoded{Raster({int(width), int(height)}, 32), bits};
    for (std::uint32_t i = 0; i < abgr.size(); ++i)
        decoded.colors.set(int(i % width), int(i / width),
                           rgba(TIFFGetR(abgr[i]), TIFFGetG(abgr[i]), TIFFGetB(abgr[i]), TIFFGetA(abgr[i])));
    return decoded;
}

Decoded decodedPng(const Bytes& file) {
    // The signature takes 8 bytes and the IHDR chunk 25, in all 33. The depth follows the
    // signature, the chunk's length and type, and two sides of 4 bytes: 8 + 8 + 8 = 24.
    if (file.size() < 33) return {};
    return {decodedByLibpng(file), file.at(24)};  // the depth in IHDR
}

/// A plain reading of the fields of an uncompressed file with an info header, rows bottom-up. 2-bit pixels have the
/// first in their lowest bits, the other depths in their highest.
Decoded parsedBmp(const Bytes& file) {
    // Numbers are little-endian, so the bytes are taken from the last to the first: 36 00 in hex
    // gives 54.
    const auto number = [&](std::size_t offset, int bytes) {
        std::int64_t value = 0;
        for (int i = bytes - 1; i >= 0; --i) value = value << 8 | file.at(offset + i);
        return value;
    };
    // The two headers take 14 + 40 = 54 bytes, and the size that the file states must be its real
    // one.
    if (file.size() < 54 || number(2, 4) != std::ssize(file)) return {};
    const Vector2i pixels(int(number(18, 4)), int(number(22, 4)));
    const int bits = int(number(28, 2));
    const std::int64_t entries = number(46, 4);
    // Rows are padded to whole groups of 4 bytes: 13 pixels of 1 bit give (13 + 31) / 32 * 4 = 4
    // bytes, and of 24 bits 40.
    const std::int64_t stride = (std::int64_t{bits} * pixels.x + 31) / 32 * 4;
    Decoded decoded{Raster(pixels, 32), bits};
    for (int y = 0; y < pixels.y; ++y) {
        // The top row is stored last: of 5 rows, y = 0 lies 4 strides after the start of the
        // pixels.
        const std::size_t row = number(10, 4) + stride * (pixels.y - 1 - y);
        for (int x = 0; x < pixels.x; ++x) {
            const std::int64_t bit = std::int64_t{x} * bits;
            const std::uint8_t* pixel = &file.at(row + bit / 8);
            if (bits >= 24) {
                decoded.colors.set(x, y, rgba(pixel[2], pixel[1], pixel[0]));
                continue;
            }
            // At 4 bits, x = 1 starts at bit 4 and is shifted by 8 - 4 - 4 = 0, so it is the low
            // half of the byte. At 2 bits, x = 1 is shifted by 2.
            const int shift = bits == 2 ? x % 4 * 2 : 8 - bits - int(bit % 8);
            const std::int64_t index = *pixel >> shift & ((1 << bits) - 1);
            EXPECT_LT(index, entries);
            // An index beyond the palette has just been reported; min() then takes the last entry,
            // so that the reading can go on. Entries hold blue, green, red and a spare byte.
            const std::uint8_t* entry = &file.at(54 + 4 * std::min(index, entries - 1));
            decoded.colors.set(x, y, rgba(entry[2], entry[1], entry[0]));
        }
    }
    return decoded;
}

/// The colours that rows of that kind stand for, where a gray level keeps the top `grayBits` of its 8.
Raster colorsOf(ColorKind kind, const Raster& rows, const Bytes& palette, int grayBits) {
    Raster colors(rows.size, 32);
    // A level is cut to the bits kept and spread over 0 to 255 again: with 2 bits, 100 becomes 1
    // and then 85, and 200 becomes 3 and then 255. Bitonal values are 0 or 1 already and are only
    // scaled.
    const int kept = std::min(grayBits, 8);
    for (int y = 0; y < rows.size.y; ++y) {
        for (int x = 0; x < rows.size.x; ++x) {
            const auto value = static_cast<unsigned>(rows.at(x, y));
            const auto level = static_cast<std::uint8_t>(
                kind == Bitonal ? 255 * value : (value >> (8 - kept)) * 255 / ((1 << kept) - 1));
            // Computed for every kind, though only palettes use it; the mask keeps it inside the
            // 256 entries when the value is a whole colour.
            const std::uint8_t* entry = &palette[3 * (value & 0xFF)];
            colors.set(x, y,
                       kind == Rgb       ? value
                       : kind == Palette ? rgba(entry[0], entry[1], entry[2])
                                         : rgba(level, level, level));
        }
    }
    return colors;
}

/// Rows of the kind: levels of 8 bits, indices that the palette of `bitsUsed` can name, opaque colours.
Raster rowsOf(ColorKind kind, int bitsUsed, int pixelBits) {
    if (pixelBits == 32) return Raster::opaqueNoise(size);
    // Only 8-bit rows can hold an index that is too large, so only they are limited: for a file of
    // 2 bits to 3. A 1-bit index fits every palette.
    const bool indices = kind == Palette && pixelBits == 8;
    return Raster::noise(size, pixelBits, 3, indices ? (1U << bitsUsed) - 1 : ~0ULL);
}

struct Writer {
    ImageFormatCodec& codec;
    const char* name;
    /// Whether it writes rows of that kind and depth, as a host hands them: for the kind's own pixels, worked out by
    /// hand from what each format holds.
    bool (*writes)(ColorKind kind, int bitsUsed, DataType rows);
};

DataType ownRowsOf(ColorKind kind) {
    return kind == Bitonal ? DataType::Bits1 : kind == Rgb ? DataType::Bits32 : DataType::Bits8;
}

/// Colour kinds, with the bits of the files made of them.
constexpr std::pair<ColorKind, int> kinds[] = {{Bitonal, 1}, {Gray, 1},    {Gray, 2},    {Gray, 4},
                                               {Gray, 8},    {Palette, 1}, {Palette, 2}, {Palette, 4},
                                               {Palette, 8}, {Rgb, 24},    {Rgb, 32}};
// No kind has rows of 16 bits, so these have to be refused by every writer.
constexpr DataType rowTypes[] = {DataType::Bits1, DataType::Bits8, DataType::Bits16, DataType::Bits32};

/// Describes a frame of rows of that kind and pixel size, for a file of `bitsUsed`.
void describe(WriteImageFileFrameInterface& frame, ColorKind kind, int bitsUsed, int pixelBits, const Bytes& palette) {
    frame.setDimensions(size.y, size.x);
    frame.setDataModelKind(kind);
    frame.setDataBitsPerPixel(pixelBits);
    frame.setFileBitsPerPixel(bitsUsed);
    if (kind == Palette) {
        // setPalette() gets a bare pointer, so the count is given first: 4 entries for 2 bits, of
        // the 256 in `palette`.
        frame.setPaletteSize(1 << bitsUsed);
        frame.setPalette(palette.data());
    }
}

/// What a host's rows answer to a question after their first, true, answer.
using Later = int (*)(int truth);

struct Lie {
    const char* name;
    Later rowBytes, rowCount, columns;
};

constexpr Later truly = [](int truth) { return truth; };

/// Rows of a raster, which must outlive them, whose answers change as `lie` says. A row is copied only as far as the
/// buffer holds it, and past the last row the buffer is cleared.
class LyingRows final : public RowIteratorInterface {
public:
    LyingRows(const Raster& raster, const Lie& lie) : raster_(raster), lie_(lie) {}

    int getRowBytes() override { return answer(rowBytesAsked_, raster_.rowBytes(), lie_.rowBytes); }
    void copyRow(DataBuffer& row) override {
        std::fill_n(row.data(), row.size(), 0);
        if (y_ < raster_.size.y) std::copy_n(raster_.row(y_), std::min(raster_.rowBytes(), row.size()), row.data());
    }
    bool nextRow() override { return ++y_ < raster_.size.y; }
    int getNumRows() override { return answer(rowCountAsked_, raster_.size.y, lie_.rowCount); }
    int getNumColumns() override { return answer(columnsAsked_, raster_.size.x, lie_.columns); }
    // Only the position goes back. The questions stay asked, so a writer that rewinds and asks
    // again gets the later answer.
    void rewind() override { y_ = 0; }
    bool finish() override { return true; }

private:
    // The exchange marks the question as asked and yields whether it was before. With "a column
    // more", 13 columns are answered as 13 once and as 14 from then on.
    static int answer(bool& asked, int truth, Later later) { return std::exchange(asked, true) ? later(truth) : truth; }

    const Raster& raster_;
    Lie lie_;
    int y_ = 0;
    bool rowBytesAsked_ = false;
    bool rowCountAsked_ = false;
    bool columnsAsked_ = false;
};

class WriterAgreement : public testing::Test {
protected:
    // The codecs stand above `writers`, whose entries refer to them, and so are made first and
    // destroyed last.
    BmpFormatCodec bmp;
    TiffFormatCodec tiff;
    PngFormatCodec png;
    JfifFormatCodec jpeg;
    const Writer writers[4] = {
        {bmp, "a.bmp",
         [](ColorKind kind, int bits, DataType rows) {
             return rows == ownRowsOf(kind) && !(kind == Gray && bits == 1);
         }},
        {tiff, "a.tif", [](ColorKind kind, int, DataType rows) { return rows == ownRowsOf(kind); }},
        {png, "a.png",
         [](ColorKind kind, int, DataType rows) {
             // PNG alone also takes 1-bit rows of a palette, whatever the depth of the file.
             return rows == ownRowsOf(kind) || (kind == Palette && rows == DataType::Bits1);
         }},
        {jpeg, "a.jpg", [](ColorKind kind, int bits, DataType rows) {
             return rows == ownRowsOf(kind) && ((kind == Gray && bits == 8) || (kind == Rgb && bits == 24));
         }}};
    const Bytes palette = randomBytes(3 * 256);
};

// The table, canWriteImage() and writeFrame() must agree in each case. A refusal must leave the
// folder empty, so each case has a folder of its own.
TEST_F(WriterAgreement, EveryWriterWritesRightWhatItSaysItCanAndRefusesTheRestBeforeTheDisk) {
    for (const Writer& writer : writers) {
        for (const auto& [kind, bitsUsed] : kinds) {
            for (const DataType type : rowTypes) {
                const int pixelBits = bitsOfDataType(type);
                SCOPED_TRACE(
                    testing::PrintToString(std::tuple(std::string(writer.name), int(kind), bitsUsed, pixelBits)));
                const bool writable = writer.writes(kind, bitsUsed, type);
                EXPECT_EQ(writer.codec.canWriteImage(DataModel(kind, type, bitsUsed), size.y, size.x), writable);

                const ScratchFolder folder;
                const Raster rows = rowsOf(kind, bitsUsed, pixelBits);
                bool written = false;
                {
                    // Writer and frame live in this block only, so the folder is looked at after
                    // they are gone.
                    const auto file = own(writer.codec.createWriteFile());
                    ASSERT_TRUE(file->setFile(folder.file(writer.name)));
                    const auto frame = own(file->createFrame());
                    // Tells a refusal by a setter of the frame from one by writeFrame(); the
                    // message is fixed only for the latter.
                    bool described = false;
                    try {
                        describe(*frame, kind, bitsUsed, pixelBits, palette);
                        described = true;
                        RasterIterator iterator(rows);
                        file->writeFrame(frame.get(), &iterator);
                        written = true;
                    } catch (ORVOException* caught) {
                        // Exceptions are thrown as pointers, and own() sees to it that this one is
                        // freed.
                        const auto refusal = own(caught);
                        // A frame that could be described is refused for its rows.
                        if (described) {
                            EXPECT_EQ(caught->message().text(), "Parameters Set mismatch");
                        }
                    }
                }
                EXPECT_EQ(written, writable);
                if (!written) {
                    EXPECT_TRUE(folder.isEmpty());
                    continue;
                }
                const std::string path = folder.path(writer.name);
                ASSERT_TRUE(folder.has(writer.name));
                if (&writer.codec == &jpeg) {
                    // JPEG changes the pixels, so the file is compared with what a separate
                    // encoder makes of the same rows, both decoded alike.
                    EXPECT_TRUE(decodeBare(readFile(path)) == decodeBare(encodeBare(rows)));
                    continue;
                }
                const Decoded decoded = &writer.codec == &tiff  ? decodedByLibtiff(path)
                                        : &writer.codec == &png ? decodedPng(readFile(path))
                                                                : parsedBmp(readFile(path));
                if (kind == Gray) {
                    // A file may hold more gray bits than were asked for, but not fewer. The depth
                    // found also decides how finely the levels are compared below.
                    EXPECT_GE(decoded.grayBits, bitsUsed);
                }
                EXPECT_TRUE(decoded.colors == colorsOf(kind, rows, palette, decoded.grayBits));
            }
        }
    }
}

// A writer that sized its buffer by one answer and its loop by a later one would cut rows short or
// run past them. Each lie must give the very bytes that truthful rows give, so only the first
// answers may count.
TEST_F(WriterAgreement, EveryWriterKeepsToTheRowsItCheckedWhateverTheyAnswerLater) {
    const Lie lies[] = {
        {"row bytes 1", [](int) { return 1; }, truly, truly},
        {"row bytes 0", [](int) { return 0; }, truly, truly},
        {"row bytes -1", [](int) { return -1; }, truly, truly},
        {"no rows", truly, [](int) { return 0; }, truly},
        {"a row more", truly, [](int rows) { return rows + 1; }, truly},
        {"no columns", truly, truly, [](int) { return 0; }},
        {"a column more", truly, truly, [](int columns) { return columns + 1; }},
        // The rows are copied as far as the buffer of the size checked holds them.
        {"longer rows", [](int bytes) { return bytes + 64; }, truly, truly},
    };
    for (const Writer& writer : writers) {
        for (const auto& [kind, bitsUsed] : kinds) {
            for (const DataType type : rowTypes) {
                if (!writer.writes(kind, bitsUsed, type)) continue;
                const int pixelBits = bitsOfDataType(type);
                const Raster raster = rowsOf(kind, bitsUsed, pixelBits);
                // What the writer refuses the rows with, or nothing when it writes them.
                const auto write = [&](const ScratchFolder& folder, RowIteratorInterface& rows) -> std::string {
                    const auto file = own(writer.codec.createWriteFile());
                    EXPECT_TRUE(file->setFile(folder.file(writer.name)));
                    const auto frame = own(file->createFrame());
                    describe(*frame, kind, bitsUsed, pixelBits, palette);
                    try {
                        file->writeFrame(frame.get(), &rows);
                        return {};
                    } catch (ORVOException* caught) {
                        return std::string(own(caught)->message().text());
                    }
                };
                const ScratchFolder truthful;
                RasterIterator truth(raster);
                // The truthful file is the measure for all the lies, so nothing can be compared
                // without it.
                ASSERT_EQ(write(truthful, truth), "");
                const Bytes expected = readFile(truthful.path(writer.name));

                for (const Lie& lie : lies) {
                    SCOPED_TRACE(testing::PrintToString(
                        std::tuple(std::string(writer.name), int(kind), bitsUsed, pixelBits, std::string(lie.name))));
                    const ScratchFolder folder;
                    // Made anew for each lie, as the first answers are true only once.
                    LyingRows rows(raster, lie);
                    EXPECT_EQ(write(folder, rows), "");
                    EXPECT_TRUE(folder.has(writer.name) && readFile(folder.path(writer.name)) == expected);
                }
            }
        }
    }
}

// Tries the longest side and one pixel more, as width and as height. canWriteImage() and
// writeFrame() must draw the line at the same place, and the refusal must come before a file is
// made.
TEST_F(WriterAgreement, AJpegSideBeyondWhatTheFormatHoldsIsRefusedByBothBeforeTheDisk) {
    constexpr int longestSide = 65'500;
    for (const int side : {longestSide, longestSide + 1}) {
        for (const Vector2i& pixels : {Vector2i(side, 1), Vector2i(1, side)}) {
            SCOPED_TRACE(testing::PrintToString(std::pair(pixels.x, pixels.y)));
            const bool holds = side == longestSide;
            EXPECT_EQ(jpeg.canWriteImage(DataModel(Gray, DataType::Bits8, 8), pixels.y, pixels.x), holds);
            const ScratchFolder folder;
            const auto writer = own(jpeg.createWriteFile());
            ASSERT_TRUE(writer->setFile(folder.file("a.jpg")));
            const auto frame = own(writer->createFrame());
            frame->setDimensions(pixels.y, pixels.x);
            frame->setDataModelKind(Gray);
            const Raster levels = Raster::noise(pixels, 8);
            RasterIterator rows(levels);
            if (holds) {
                writer->writeFrame(frame.get(), &rows);
                EXPECT_TRUE(decodeBare(readFile(folder.path("a.jpg"))) == decodeBare(encodeBare(levels)));
            } else {
                // The refusal is expected from writeFrame(); setDimensions() has already taken the
                // side without complaint.
                EXPECT_TRUE(throws<FormatCodecException>(
                    FormatCodecException::ParametersMismatch, [&] { writer->writeFrame(frame.get(), &rows); },
                    "Parameters Set mismatch"));
                EXPECT_TRUE(folder.isEmpty());
            }
        }
    }
}

}  // namespace
}  // namespace Orvo::test
