/*
 * Checks the single session object from creation to destruction: the error codes when its paging
 * file cannot be made, the order in which registered codecs are asked about a file, the paging
 * mode that a live image locks, and paging into a second file. The fixture tests begin with a
 * session already made, so a test that needs another paging file or a fresh codec list destroys it
 * and creates a new one.
 */
#include "support/Images.h"
#include "support/MemoryCodec.h"

namespace Orvo::test {
namespace {

using Session = SessionTest;
using enum ProbeAnswer;
using enum ProbeClass;

TEST(SessionStart, FailsWithTheReasonWhenThePagingFileCannotBeMade) {
    const ScratchFolder scratch;
    writeFile(scratch.path("taken"), "keep");
    for (const auto& [name, code] :
         {std::pair{"missing/paging", FileIOException::PathNotFound}, {"taken", FileIOException::AccessDenied}}) {
        const FileSpecifier file = scratch.file(name);
        EXPECT_TRUE(throws<FileIOException>(
            code, [&] { ORVOSession::createInstance(file, 0); }, "Unable to create temporary file"));
        EXPECT_EQ(ORVOSession::instance(), nullptr);
    }
    // The failed attempt must leave the existing file alone, with the four bytes of "keep" still
    // in it.
    EXPECT_EQ(readFile(scratch.path("taken")).size(), 4U);
}

TEST_F(Session, IsMadeOnceAndKnowsItsVersion) {
    const ORVOSession* first = ORVOSession::instance();
    EXPECT_EQ(ORVOSession::createInstance(FileSpecifier(), 0), first);
    std::vector<int> fields(5);
    session().version(fields[0], fields[1], fields[2], fields[3], fields[4]);
    EXPECT_EQ(fields, (std::vector{1, 1, 1, 0, 306}));
}

TEST_F(Session, AsksItsCodecsInThreePasses) {
    // The class decides a codec's turn, not its place in the list: in the third case a Structure
    // codec at index 2 beats a Guess codec at index 0. Among guesses, Mine beats an earlier
    // Unsupported, and without a Mine the first Unsupported is chosen. A class of 3 belongs to no
    // pass.
    const struct {
        std::vector<std::pair<ProbeClass, ProbeAnswer>> codecs;
        int chosen;
        ProbeAnswer answer;
    } cases[] = {
        {{}, -1, NotMine},
        {{{Structure, Unsupported}, {Signature, Mine}}, 0, Unsupported},
        {{{Guess, Mine}, {Signature, NotMine}, {Structure, Mine}}, 2, Mine},
        {{{Guess, Unsupported}, {Guess, Mine}, {Signature, NotMine}}, 1, Mine},
        {{{Guess, NotMine}, {Guess, Unsupported}, {Guess, Unsupported}}, 1, Unsupported},
        {{{ProbeClass{3}, Mine}}, -1, NotMine},
    };
    for (const auto& [answers, chosen, answer] : cases) {
        std::vector<MemoryCodec> codecs(answers.size());
        for (std::size_t i = 0; i < codecs.size(); ++i) {
            std::tie(codecs[i].probeClass, codecs[i].answer) = answers[i];
            session().registerFormatCodec(&codecs[i]);
        }
        ImageFormatCodec* found = nullptr;
        EXPECT_EQ(session().findCodec(MemoryCodec::file(), found), answer);
        EXPECT_EQ(found, chosen < 0 ? nullptr : &codecs[chosen]);
        // The session holds the addresses of codecs that end with this round, so it has to go
        // before they do.
        ORVOSession::destroyInstance();
        ORVOSession::createInstance(scratch.file("paging"), 0);
    }
}

TEST_F(Session, ChangesItsPagingModeOnlyWhileThereIsNoImage) {
    const auto change = [] { session().setPagingMode(PagingMode::DecodeWhole); };
    {
        const Image image(rowsOf(Raster({2, 2}, 8), RgbGrayModel()), TileClass::Default);
        EXPECT_TRUE(throws<ORVOSettingsException>(ORVOSettingsException::ImagesAlreadyLoaded, change));
        EXPECT_EQ(session().pagingMode(), PagingMode::Default);
    }
    change();
    EXPECT_EQ(session().pagingMode(), PagingMode::DecodeWhole);
}

TEST_F(Session, PagesToASecondFileWhenTheFirstIsFull) {
    ORVOSession::destroyInstance();
    ORVOSession::createInstance(scratch.file("small"), 1000);
    const Raster raster = Raster::noise({20, 20}, 8);
    const auto build = [&] { return pixelsOf(Image(rowsOf(raster, RgbGrayModel()), TileClass::Default)); };
    // The pixels take 400 bytes and still do not fit into 1000, so an image needs room for more
    // than its bare pixels.
    EXPECT_TRUE(throws<ImageConstructionException>(ImageConstructionException::NoVolume, build));
    ASSERT_TRUE(session().addTemporaryFile(scratch.file("large"), 1 << 20));
    EXPECT_EQ(build(), raster);
}

}  // namespace
}  // namespace Orvo::test
