/*
 * Reads TIFF files that are truncated, inconsistent or oversized and demands a CorruptFile
 * exception or a null frame instead of invented pixels. The files come from libtiff through
 * `Stored`, from `Handmade` or from `DamagedTiff`, and some are then shrunk or patched at known
 * offsets. Where other strips are still readable, they have to come out unchanged, and libtiff's
 * messages must not reach stderr.
 */
#include <algorithm>

#include "TiffFiles.h"
#include "core/Bytes.h"
#include "support/DamagedTiff.h"

namespace Orvo::test {
namespace {

using TiffDamage = TiffTest;

template <class Work>
testing::AssertionResult isCorrupt(Work&& work) {
    return throws<FormatCodecException>(FormatCodecException::CorruptFile, work);
}

TEST_F(TiffDamage, AFileThatShrinksFailsUntilItIsWholeAgain) {
    for (const int compression : {COMPRESSION_NONE, COMPRESSION_LZW}) {
        for (const Vector2i tile : {Vector2i(), Vector2i(16, 16)}) {
            const Frame frame = open({.compression = compression, .tile = tile});
            const auto read = [&] { return tile.x > 0 ? readTiles(*frame) : readFrame(*frame); };
            const Raster expected = read();
            const Bytes whole = readFile(path);
            // Uncompressed strips of 10 rows take 450 bytes each, so 600 bytes end within the
            // second one. The frame is already open and has to recover once the bytes are back, so
            // it may not remember the failure.
            std::filesystem::resize_file(path, 600);
            EXPECT_TRUE(isCorrupt(read));
            EXPECT_TRUE(isCorrupt([&] { readFrame(*frame); }));
            writeFile(path, whole);
            EXPECT_EQ(read(), expected);
        }
    }
}

TEST_F(TiffDamage, PixelsThatCannotBeFetchedAreNeverMadeUp) {
    const auto longs = [](const std::vector<std::uint32_t>& values) { return Handmade::Tag(TIFF_LONG, values); };
    const std::map<int, Handmade::Tag> cases[] = {
        {{TIFFTAG_COMPRESSION, COMPRESSION_LZW}},
        {{TIFFTAG_COMPRESSION, 54321}},
        {{TIFFTAG_STRIPOFFSETS, 1000}},
        {{TIFFTAG_ROWSPERSTRIP, 50},
         {TIFFTAG_STRIPOFFSETS, longs({8, 0})},
         {TIFFTAG_STRIPBYTECOUNTS, longs({1000, 1000})}},
        {{TIFFTAG_ROWSPERSTRIP, 50},
         {TIFFTAG_STRIPOFFSETS, longs({8, 8})},
         {TIFFTAG_STRIPBYTECOUNTS, longs({1000, 999})}},
    };
    // The last two cases make two strips of 50 rows: one has offset 0 for the second strip, the
    // other gives it 999 bytes where the first has 1000. The streamed number is the index of the
    // case.
    for (const auto& tags : cases) EXPECT_TRUE(isCorrupt([&] { readFrame(*open(handmade(tags))); })) << &tags - cases;
}

TEST_F(TiffDamage, DataThatLibtiffReportsAsDamagedFailTheirStripAlone) {
    for (const DamagedTiff& damaged : {DamagedTiff::fax(), DamagedTiff::jpeg()}) {
        damaged.write(path);
        const std::vector<DamagedTiff::Reports> reports = damaged.reportsByStrip(path);
        ASSERT_GT(reports[damaged.damagedStrip].errors, 0);
        ASSERT_EQ(std::ranges::count(reports, 0, &DamagedTiff::Reports::errors), std::ssize(reports) - 1);
        const Raster expected = damaged.decode(path);

        testing::internal::CaptureStderr();
        const auto rows = own(open()->createRowIterator());
        // Starting from the expected raster keeps the damaged strip's rows equal, so the final
        // comparison judges just the rows that were copied.
        Raster delivered = expected;
        DataBuffer row(rows->getRowBytes());
        rows->rewind();
        for (int y = 0; y < expected.size.y; ++y, rows->nextRow()) {
            if (y / damaged.rowsPerStrip != damaged.damagedStrip) {
                rows->copyRow(row);
                delivered.setRow(y, row.data());
            } else {
                EXPECT_TRUE(isCorrupt([&] { rows->copyRow(row); })) << y;
            }
        }
        EXPECT_EQ(delivered, expected);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(TiffDamage, AWarningFailsNothing) {
    DamagedTiff damaged = DamagedTiff::jpeg();
    damaged.damageOffset = 45;
    damaged.write(path);
    const DamagedTiff::Reports reports = damaged.reportsByStrip(path)[damaged.damagedStrip];
    ASSERT_EQ(reports.errors, 0);
    ASSERT_GT(reports.warnings, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(readFrame(*open()), damaged.decode(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(TiffDamage, NothingIsDeliveredBeyondTheFrameOrTheBuffer) {
    const Frame frame = open({.tile = {16, 16}});
    auto& tiles = dynamic_cast<DirectTileReadInterface&>(*frame);
    // A width of 45 in tiles of 16 makes columns 0 to 2, so column 3 lies outside. With a null
    // buffer, the refusal has to come before any pixel is stored.
    EXPECT_FALSE(tiles.readTile(0, 3, nullptr));
    EXPECT_FALSE(tiles.readTile(-1, 0, nullptr));

    const auto rows = own(frame->createRowIterator());
    DataBuffer row(44);
    rows->rewind();
    EXPECT_TRUE(throws<FormatCodecException>(FormatCodecException::InvalidParameter, [&] { rows->copyRow(row); }));
    row.resize(45);
    for (int y = 0; y < 37; ++y) rows->nextRow();
    EXPECT_TRUE(isCorrupt([&] { rows->copyRow(row); }));
}

TEST_F(TiffDamage, AFileThatClaimsMoreThanItHoldsFailsBeforeAnyDecoding) {
    const auto huge = [](std::map<int, Handmade::Tag> tags) {
        // `insert` keeps a tag that the case has already set. 60,000 by 60,000 is 3.6 billion
        // pixels, more than a signed 32-bit count can hold.
        tags.insert({{TIFFTAG_IMAGEWIDTH, 60'000}, {TIFFTAG_IMAGELENGTH, 60'000}});
        return tags;
    };
    const std::map<int, Handmade::Tag> cases[] = {
        {{TIFFTAG_IMAGEWIDTH, 2'000'000'000}, {TIFFTAG_IMAGELENGTH, 1}},
        huge({}),
        huge({{TIFFTAG_COMPRESSION, COMPRESSION_LZW}}),
        huge({{TIFFTAG_COMPRESSION, COMPRESSION_JPEG}}),
        huge({{TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4}, {TIFFTAG_BITSPERSAMPLE, 1}}),
        huge({{TIFFTAG_COMPRESSION, COMPRESSION_LZW}, {TIFFTAG_TILEWIDTH, 16}, {TIFFTAG_TILELENGTH, 16}}),
        {{TIFFTAG_COMPRESSION, COMPRESSION_ZSTD}, {TIFFTAG_TILEWIDTH, 8192}, {TIFFTAG_TILELENGTH, 8192}},
    };
    for (const auto& tags : cases) {
        EXPECT_TRUE(isCorrupt([&] {
            const Frame frame = open(handmade(tags));
            // An edge of 0 means that the frame offers no direct tiles, even in the cases that are
            // tiled.
            EXPECT_EQ(dynamic_cast<DirectTileReadInterface&>(*frame).getTileSize(0), 0);
            own(frame->createRowIterator());
        })) << &tags - cases;
    }
}

TEST_F(TiffDamage, JbigDataCannotClaimASizeOfTheirOwn) {
    if (!TIFFIsCODECConfigured(COMPRESSION_JBIG)) GTEST_SKIP();
    store({{.bits = 1, .compression = COMPRESSION_JBIG, .rowsPerStrip = 37}});
    Bytes bytes = readFile(path);
    // The strip follows the 8-byte file header, so bytes 12 to 19 are bytes 4 to 11 of the JBIG
    // stream, where its own header keeps width and height. All 37 rows are in this one strip.
    std::fill_n(&bytes[12], 8, 0xEE);
    writeFile(path, bytes);
    EXPECT_TRUE(isCorrupt([&] { readFrame(*open()); }));
}

TEST_F(TiffDamage, AChainOfDirectoriesEndsWhereItLoops) {
    Bytes bytes = Handmade().file();
    // Bytes 4 to 7 of the file give the offset of the first directory, and the last four bytes are
    // that directory's link to the next. The copy makes it its own successor.
    std::copy_n(&bytes[4], 4, bytes.end() - 4);
    writeFile(path, bytes);
    EXPECT_EQ(countFrames(), 1);
}

TEST_F(TiffDamage, ADirectoryThatWouldCostFarMoreThanItsFileIsRefused) {
    Handmade crowded;
    for (int tag = 40'000; tag < 41'000; ++tag) crowded.tags.emplace(tag, 1);
    EXPECT_FALSE(open(crowded));

    Handmade few;
    for (int tag = 40'000; tag < 40'010; ++tag) few.tags.emplace(tag, 8);
    ASSERT_TRUE(open(few));
    Bytes bytes = few.file();
    // Now each of the ten has all the pixels for its values.
    for (int entry = 1; entry <= 10; ++entry) storeUnit<std::uint32_t>(&bytes[bytes.size() - 12 * entry], 0, 500);
    writeFile(path, bytes);
    EXPECT_FALSE(open());
}

}  // namespace
}  // namespace Orvo::test
