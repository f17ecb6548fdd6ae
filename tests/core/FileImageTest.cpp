/*
 * Checks how images take their pixels from a file, using an in-memory codec whose settings decide
 * what it offers and whose counters show how much it had to do. A test sets up codec and session,
 * opens a descriptor or an image, and compares what it reads with the codec's frames. Settings
 * that choose the pager have to be in place before opening, since a whole decode already happens
 * there.
 */
#include "core/FileReadDescriptor.h"
#include "core/image/TiledImage.h"
#include "support/Images.h"
#include "support/MemoryCodec.h"

namespace Orvo::test {
namespace {

/// One pixel row more than is decoded at once.
constexpr Vector2i large(1024, 1025);

// The ways an image gets its pixels: decoded in full on opening, decoded when read and then kept,
// decoded afresh at each read, or fetched as the codec's own tiles.
enum class Pager { Whole, Delayed, DelayedUncached, Direct };

class FileImages : public SessionTest {
protected:
    FileImages() { session().registerFormatCodec(&codec); }
    // The test's images and descriptors are gone by now while the codec still exists, so a reader
    // counted here was left open.
    ~FileImages() override { EXPECT_EQ(codec.openReaders, 0); }

    static Image open(TileClass tileClass = TileClass::Automatic) {
        return {FileReadDescriptor(MemoryCodec::file()), tileClass};
    }

    void choose(Pager pager) {
        // Delayed paging also needs a frame of more than 1024 rows; a smaller one is decoded whole
        // even with these settings.
        codec.tileEdge = pager == Pager::Direct ? 256 : 0;
        codec.readsRegions = pager != Pager::Whole;
        session().setPagingMode(pager == Pager::DelayedUncached ? PagingMode::NeverCache : PagingMode::Default);
    }

    /// Tells the pagers apart by when, and how often, the codec has to work.
    Pager pagerOf(TileClass tileClass) {
        // Passes counted on opening mean a whole decode. Otherwise one pixel is read twice: two
        // tile reads mean direct reading, a single pass means that the second read found what the
        // first had kept, and the rest is uncached.
        codec.passes = codec.tilesRead = 0;
        const Image image = open(tileClass);
        if (codec.passes > 0) return Pager::Whole;
        for (int time = 0; time < 2; ++time) drain(image->read({1, 1}, {}));
        return codec.tilesRead == 2 ? Pager::Direct : codec.passes == 1 ? Pager::Delayed : Pager::DelayedUncached;
    }

    MemoryCodec codec{{Raster({5, 3}, 8)}};
};

TEST_F(FileImages, ADescriptorSaysWhyItCannotOpen) {
    using Exception = FileDescriptorException;
    const auto refuses = [](Exception::Code code, const char* path) {
        return throws<Exception>(
            code, [&] { FileReadDescriptor{FileSpecifier::onDisk(path)}; }, "FileReadDescriptorImp::construct");
    };
    EXPECT_TRUE(refuses(Exception::EmptyPath, ""));
    EXPECT_EQ(codec.probes, 0);
    EXPECT_TRUE(refuses(Exception::UnknownFormat, "other"));
    codec.frames = {Raster({1'000'001, 1}, 8)};
    EXPECT_TRUE(refuses(Exception::NoFrame, "memory"));
    // The frame is still too wide, so this also shows that the probe's answer is judged before the
    // frames are.
    codec.answer = ProbeAnswer::Unsupported;
    EXPECT_TRUE(refuses(Exception::UnsupportedFormat, "memory"));

    MemoryStream stream;
    const FileReadDescriptor withoutReader(&stream, &codec);
    EXPECT_TRUE(throws<Exception>(
        Exception::NoFrame, [&] { withoutReader.size(); }, "FileReadDescriptorImp::reopen"));
    EXPECT_TRUE(throws<Exception>(
        Exception::NotCopyable, [&] { return FileReadDescriptor(withoutReader); },
        "FileReadDescriptor::FileReadDescriptor"));

    // Later failures name the operation.
    codec.answer = ProbeAnswer::Mine;
    codec.frames = {Raster({2, 2}, 8)};
    codec.decodesOnce = true;
    const FileReadDescriptor file(MemoryCodec::file());
    // Taking a provider uses up the one decode the codec grants, even with no row read, so both
    // requests below fail.
    delete file.rowProvider();
    EXPECT_TRUE(throws<Exception>(
        Exception::UnsupportedFormat, [&] { delete file.rowProvider(); }, "FileReadDescriptorImp::rowProvider"));
    EXPECT_TRUE(throws<Exception>(
        Exception::UnsupportedFormat,
        [&] {
            delete file.getImp()->readRegion({1, 1}, {});
        },
        "FileReadDescriptorImp::readRegion"));
}

TEST_F(FileImages, ADescriptorKeepsItsFrameAcrossClosingAndAFailedChoice) {
    codec.frames.push_back(Raster::noise({8, 6}, 8));
    FileReadDescriptor descriptor(MemoryCodec::file());
    FileReadDescriptorImp& file = *descriptor.getImp();
    EXPECT_TRUE(file.selectFrame(1));
    EXPECT_FALSE(file.selectFrame(2));
    descriptor.close();
    EXPECT_EQ(codec.openReaders, 0);
    EXPECT_EQ(file.frameIndex(), 1);
    EXPECT_EQ(file.frameCount(), 2);
    EXPECT_EQ(drain(descriptor.rowProvider()), codec.frames[1]);
    EXPECT_EQ(drain(file.scaledRowProvider(0.5, ResamplerKind::NearestNeighbor)).at(3, 2), codec.frames[1].at(6, 4));
    // A copy starts at frame 0 again, which is 5 by 3, not at the chosen 8 by 6 frame.
    EXPECT_EQ(FileReadDescriptor(descriptor).size(), Vector2i(5, 3));
}

TEST_F(FileImages, AskingUsesNoReaderUpAndDeletingHalfWayNeverThrows) {
    codec.decodesOnce = codec.finishFails = true;
    const FileReadDescriptor descriptor(MemoryCodec::file());
    // Had either question started the codec's single decode, rowProvider() below would throw.
    EXPECT_FALSE(descriptor.getImp()->supports(ReadFeature::SubRegions));
    EXPECT_EQ(descriptor.getImp()->accessMode(), AccessMode::RowsOnly);
    // The provider is destroyed with its three rows unread, and the codec's failure to finish must
    // not escape from that.
    EXPECT_EQ(own(descriptor.rowProvider())->rowsRemaining(), 3);
}

TEST_F(FileImages, AnOverlongPaletteIsCut) {
    codec.colorKind = ColorKind::Palette;
    codec.palette = randomBytes(3 * 300);
    const FileReadDescriptor descriptor(MemoryCodec::file());
    const auto& palette = dynamic_cast<const RgbPaletteModel&>(*descriptor.dataModel());
    EXPECT_EQ(palette.entryCount(), 256);
    // Entry 255 is the last one kept. Its colour starts at byte 3 * 255 = 765, and its alpha is
    // 255.
    EXPECT_EQ(palette.entry(255), (RgbaEntry{codec.palette[765], codec.palette[766], codec.palette[767], 255}));
}

TEST_F(FileImages, ThePagerFollowsTheCodecTheSizeAndTheSettings) {
    using enum TileClass;
    // Direct reading comes first if the codec's tiles suit the class: Automatic takes an edge of
    // 512 but not 64, Default takes 256 but not 512. Otherwise the paging mode and the height
    // decide, with 1025 rows delayed and 1024 decoded whole.
    const struct {
        Vector2i size;
        int tileEdge;
        TileClass tileClass;
        PagingMode mode;
        Pager expected;
    } cases[] = {
        {large, 0, Automatic, PagingMode::Default, Pager::Delayed},
        {{1024, 1024}, 0, Automatic, PagingMode::Default, Pager::Whole},
        {large, 0, Automatic, PagingMode::NeverCache, Pager::DelayedUncached},
        {large, 0, Automatic, PagingMode::DecodeWhole, Pager::Whole},
        {{9, 9}, 512, Automatic, PagingMode::DecodeWhole, Pager::Direct},
        {{9, 9}, 256, Default, PagingMode::Default, Pager::Direct},
        {{9, 9}, 512, Default, PagingMode::Default, Pager::Whole},
        {large, 256, Edge512, PagingMode::Default, Pager::Delayed},
        {{9, 9}, 64, Automatic, PagingMode::Default, Pager::Whole},
    };
    codec.readsRegions = true;
    for (const auto& [size, tileEdge, tileClass, mode, expected] : cases) {
        codec.frames = {Raster(size, 8)};
        codec.tileEdge = tileEdge;
        session().setPagingMode(mode);
        EXPECT_EQ(pagerOf(tileClass), expected) << size.y << " rows, tiles of " << tileEdge;
    }
    codec.tileEdge = 256;
    session().setDirectTileReadDisabled(true);
    EXPECT_EQ(pagerOf(Automatic), Pager::Whole);
}

TEST_F(FileImages, EveryPagerShowsTheSelectedFrameTakesWritesAndLetsGoOfTheFile) {
    codec.frames.push_back(Raster::noise(large, 8));
    const Raster patch = Raster::noise({300, 1}, 8, 2);
    Raster patched = codec.frames[1];
    std::ranges::copy(patch.bytes, patched.row(600) + 200);

    for (const Pager pager : {Pager::Whole, Pager::Delayed, Pager::DelayedUncached, Pager::Direct}) {
        SCOPED_TRACE(int(pager));
        choose(pager);
        auto descriptor = std::make_unique<FileReadDescriptor>(MemoryCodec::file());
        descriptor->getImp()->selectFrame(1);
        const Image image(*descriptor, TileClass::Automatic);
        descriptor.reset();
        EXPECT_EQ(drain(image->read({300, 9}, {400, 250})), codec.frames[1].cut({400, 250}, {300, 9}));
        // Both copies are made before the first write, so a write to one image that reached
        // another would show below.
        const Image copy(image);
        const Image cleared(image);
        cleared->clear();
        image->paste(rowsOf(patch, RgbGrayModel()), {200, 600}, false);

        // No reader may stay open after this call, although three images are alive and are read in
        // full below.
        session().detachImageSource(copy);
        EXPECT_EQ(codec.openReaders, 0);
        EXPECT_EQ(pixelsOf(image), patched);
        EXPECT_EQ(pixelsOf(copy), codec.frames[1]);
        EXPECT_EQ(pixelsOf(cleared), Raster(large, 8));
    }
}

TEST_F(FileImages, ADelayedImageDecodesRunsOfTilesOnlyWhereItIsReadAndLeavesNothing) {
    codec.frames = {Raster::noise(large, 8)};
    choose(Pager::Delayed);
    const Image image = open();
    drain(image->read({1, 1}, {300, 600}));
    RowProviderInterface* rows = image->read({1024, 700}, {});
    for (int y = 0; y < 512; ++y) dynamic_cast<RowSkipper&>(*rows).skipRow();
    EXPECT_EQ(drain(rows), codec.frames[0].cut({0, 512}, {1024, 188}));
    // The first read costs one pass. With tiles of 256 pixels, rows 512 to 699 lie in the same row
    // of tiles, so the tile left of the one already held takes a second pass and the two on its
    // right a third. The skipped rows cost nothing.
    EXPECT_EQ(codec.passes, 3);
}

TEST_F(FileImages, ATileThatCannotBeReadIsAFailure) {
    choose(Pager::Direct);
    const Image image = open();
    const Rows rows = image.readWhole();
    DataBuffer row(rows->rowBytes());
    // The provider exists before the tiles begin to fail. The second attempt must fail too, so a
    // failed tile may not pass for a loaded one.
    codec.tilesFail = true;
    for (int time = 0; time < 2; ++time)
        EXPECT_TRUE(throws<FormatCodecException>(FormatCodecException::CorruptFile, [&] { rows->readRow(row); }));
}

TEST_F(FileImages, AFrameIsTurnedUprightOrRefused) {
    const Raster picture = Raster::noise({7, 4}, 8);
    choose(Pager::Direct);
    for (const auto& [order, orientation] : {std::pair{RowOrder::TopDownMirrored, Orientation::TopDownMirrored},
                                             {RowOrder::RightLeft, Orientation::RightLeft}}) {
        codec.frames = {inOrientation(picture, orientation)};
        codec.order = order;
        EXPECT_EQ(pixelsOf(open()), picture);
    }
    codec.order = RowOrder{8};
    EXPECT_TRUE(throws<ImageConstructionException>(ImageConstructionException::UnknownOrientation, [] { open(); }));
}

TEST_F(FileImages, ASubSampledRegionComesFromItsOwnPlace) {
    codec.frames = {Raster::noise({8, 6}, 8)};
    codec.subSamples = true;
    // Going from 6 by 4 to 3 by 2 takes steps of 2, so result pixel (2, 1) comes from (6, 3).
    Raster expected({3, 2}, 8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) expected.set(x, y, codec.frames[0].at(2 + 2 * x, 1 + 2 * y));
    const FileReadDescriptor file(MemoryCodec::file());
    EXPECT_EQ(drain(file.getImp()->readSubsampledRegion({6, 4}, {2, 1}, {3, 2})), expected);
}

TEST_F(FileImages, AFileThatSubSamplesIsReadDirectlyUntilTheImageIsWritten) {
    codec.frames = {Raster::noise({8, 6}, 8)};
    codec.subSamples = true;
    session().setKeepFileReadDescriptor(true);
    const Image image = open();
    // Mitchell resampling would mix neighbouring pixels, so an exact match with pixel (2, 2) shows
    // that the codec did the subsampling.
    EXPECT_EQ(drain(image->fileReadDescriptor()->getImp()->scaledRowProvider(0.5, ResamplerKind::Mitchell)).at(1, 1),
              codec.frames[0].at(2, 2));

    codec.frames = {Raster::noise(large, 8)};
    const Image delayed = open();
    codec.passes = 0;
    EXPECT_EQ(drain(delayed->read({600, 600}, {7, 9})), codec.frames[0].cut({7, 9}, {600, 600}));
    EXPECT_EQ(codec.passes, 1);
    delayed->paste(rowsOf(rowOf(8, {1, 2}), RgbGrayModel()), {}, false);
    // The file still holds the old pixels, so a written image, and a copy of it, must stop reading
    // from there.
    EXPECT_EQ(drain(Image(delayed)->read({2, 1}, {})), rowOf(8, {1, 2}));
}

}  // namespace
}  // namespace Orvo::test
