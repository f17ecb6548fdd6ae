/*
 * Exercises the pager that keeps volumes of equally sized pages in temporary files, through its
 * interface alone. The fixture gives each test an empty folder and a pager with one file in it,
 * and a Disk object counts the transfers made while it lives and can make some of them fail. The
 * tests go from page numbers and releases through refused arguments and further files to
 * compaction, where a volume moves down into the room that another one left. The last test checks
 * a long random run against a model in memory.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <random>

#include "Disk.h"
#include "core/paging/PagingSystem.h"
#include "support/Support.h"

namespace Orvo::test {
namespace {

using Failure = TemporaryFilePagingSystemException;
using Pages = std::vector<PagingHandle>;
constexpr int mib = 1 << 20;

class TempPagingSystem : public testing::Test {
protected:
    // A volume goes when its last held page is released, so taking page 0 and releasing it at once
    // removes a volume whose pages were only written or read.
    void remove(PagingHandle volume) { pager->releasePage(volume, pager->getPage(volume, 0, 0)); }
    struct stat status(std::string_view name = "first") const {
        return statusOfUnlinked(folder.path(name));
    }

    ScratchFolder folder;
    std::unique_ptr<TemporaryFilePagingSystemInterface> pager{createTemporaryFilePagingSystem(folder.file("first"))};
};

TEST_F(TempPagingSystem, AVolumeGoesWithItsLastPageAndLeavesItsHandle) {
    EXPECT_TRUE(folder.isEmpty());
    EXPECT_EQ(pager->createVolume(3, 4, 100), 0);
    EXPECT_EQ(pager->createVolume(1, 1, 7), 1);
    // Pages are numbered row by row: with 4 columns, row 2 and column 1 give 2 * 4 + 1 = 9.
    EXPECT_EQ(pager->getPage(0, 2, 1), 9);
    pager->getPage(0, 2, 1);
    pager->getPage(0, 0, 0);
    pager->releasePage(0, 0);
    // Page 0 was taken once and is now released twice. The extra release must not count against
    // page 9, so 12 * 100 + 7 bytes stay in use.
    pager->releasePage(0, 0);
    EXPECT_EQ(pager->bytesInUse(), 1207);
    // One release is enough for page 9 although it was taken twice.
    pager->releasePage(0, 9);
    EXPECT_EQ(pager->bytesInUse(), 7);
    EXPECT_EQ(pager->createVolume(1, 1, 1), 0);
    EXPECT_EQ(pager->createVolume(1, 1, 1), 2);
}

TEST_F(TempPagingSystem, AscendingPagesMoveInOneTransfer) {
    const PagingHandle volume = pager->createVolume(3, 4, 1);
    const Disk disk;
    // The runs 4 to 6 and 9 to 10 make two transfers. The read below adds three: 5, then 4 because
    // it descends, then 9 and 10 together.
    pager->writePages(volume, Pages{4, 5, 6, 9, 10}.data(), 5, Bytes{4, 5, 6, 9, 10}.data());
    EXPECT_EQ(disk.transfers, 2);
    Bytes read(4);
    pager->readPages(volume, 4, Pages{5, 4, 9, 10}.data(), read.data());
    EXPECT_EQ(disk.transfers, 5);
    EXPECT_EQ(read, (Bytes{5, 4, 9, 10}));
}

TEST_F(TempPagingSystem, WrongHandlesAndSizesTouchNoFile) {
    const PagingHandle volume = pager->createVolume(2, 2, 1);
    const Disk disk;
    Bytes data(2);
    // The last handle equals the valid one in its low 32 bits, so a handle cut to 32 bits would
    // pass for it.
    for (const PagingHandle wrong : {pager->invalidHandle(), volume + 1, volume + (PagingHandle{1} << 32)}) {
        EXPECT_TRUE(throws<Failure>(
            Failure::Other, [&] { pager->writePage(wrong, 0, data.data()); }, "Invalid Page Volume"));
        pager->releasePage(wrong, 0);
    }
    EXPECT_TRUE(throws<Failure>(
        Failure::Other,
        [&] {
            // The volume has pages 0 to 3. Page 4 has to be found out before anything is written
            // for the valid page 0, or a transfer would be counted.
            pager->writePages(volume, Pages{0, 4}.data(), 2, data.data());
        },
        "No such page in temporary file"));
    // Row 0 and column 2 would give page number 2, which exists, so the column needs a check of
    // its own.
    EXPECT_TRUE(throws<Failure>(
        Failure::Other, [&] { pager->getPage(volume, 0, 2); }, "No such page in temporary file"));
    // These are 2^32 pages, a product that becomes 0 when it is kept in 32 bits.
    EXPECT_TRUE(pager->isInvalidHandle(pager->createVolume(1 << 16, 1 << 16, 1)));
    EXPECT_TRUE(pager->isInvalidHandle(pager->createVolume(1, 1, -1)));
    EXPECT_FALSE(pager->setTemporaryFileSize(1, 100));
    EXPECT_EQ(disk.transfers, 0);
    EXPECT_EQ(pager->bytesInUse(), 4);
}

TEST_F(TempPagingSystem, FurtherFilesTakeWhatTheFirstCannot) {
    struct Provider : TemporaryFileProvider {
        bool provideFile(int bytesNeeded, FileSpecifier& path, int& fileSize) override {
            path = next;
            fileSize = bytesNeeded;
            return !next.path().isEmpty();
        }
        FileSpecifier next;
    } provider;
    const Bytes page = randomBytes(1000);
    EXPECT_TRUE(pager->setTemporaryFileSize(0, 100));
    EXPECT_TRUE(pager->isInvalidHandle(pager->createVolume(1, 1, 1000)));

    int fileCount = 0;
    EXPECT_FALSE(pager->addTemporaryFile(folder.file("none/second"), 2000, fileCount));
    EXPECT_TRUE(pager->addTemporaryFile(folder.file("second"), 2000, fileCount));
    EXPECT_EQ(fileCount, 2);
    pager->writePage(pager->createVolume(1, 1, 1000), 0, page.data());
    // Blocks are looked at rather than the length, since a file can have a length without holding
    // any data.
    EXPECT_GT(status("second").st_blocks, 0);

    EXPECT_EQ(pager->setTemporaryFileProvider(&provider), nullptr);
    // 25 pages of 1000 bytes exceed what the second file has left, and the provider refuses while
    // its path is empty.
    EXPECT_TRUE(pager->isInvalidHandle(pager->createVolume(5, 5, 1000)));
    provider.next = folder.file("third");
    pager->writePage(pager->createVolume(5, 5, 1000), 24, page.data());
    EXPECT_GT(status("third").st_blocks, 0);
    EXPECT_EQ(pager->bytesInUse(), 26000);
}

TEST_F(TempPagingSystem, AHugeVolumeCostsOnlyThePagesThatWereWritten) {
    constexpr int side = 400;
    constexpr int pageBytes = 65536;
    const PagingHandle below = pager->createVolume(side, side, pageBytes);
    const PagingHandle volume = pager->createVolume(side, side, pageBytes);
    const Pages pages{0, 70000, side * side - 1};
    const Bytes written = randomBytes(3 * pageBytes);
    pager->writePages(volume, pages.data(), 3, written.data());

    const Disk disk;
    remove(below);
    // The move reads and writes each of the three written pages once, 2 * 196608 bytes, out of a
    // volume of 10485760000 bytes.
    EXPECT_EQ(disk.bytes, 2 * std::ssize(written));
    EXPECT_EQ(status().st_size, std::int64_t{side} * side * pageBytes);
    Bytes read(written.size());
    pager->readPages(volume, 3, pages.data(), read.data());
    EXPECT_TRUE(read == written);
}

TEST_F(TempPagingSystem, ALongRandomRunEqualsAModelInMemoryAndTheFileStaysFlat) {
    struct Volume {
        int pageCount;
        int pageBytes;
        /// Where in the noise each written page's bytes came from.
        std::map<PagingHandle, int> pages;
    };
    std::map<PagingHandle, Volume> model;
    const Bytes noise = randomBytes(mib);
    Bytes read(mib);
    std::mt19937 dice(7);
    const auto below = [&](std::size_t limit) { return static_cast<int>(dice() % limit); };
    const auto anyVolume = [&] { return std::next(model.begin(), below(model.size())); };

    for (int round = 0; round < 10000; ++round) {
        // One write covers at most 12 pages of 20000 bytes. From a start below 524288, those
        // 240000 bytes stay inside the noise of 1048576.
        const Volume made{1 + below(12), below(2) ? 4096 : 1 + below(20000), {}};
        // The insertion fails if the pager hands out a handle that a live volume still has.
        ASSERT_TRUE(model.emplace(pager->createVolume(1, made.pageCount, made.pageBytes), made).second);

        auto& [handle, volume] = *anyVolume();
        Pages pages(1 + below(volume.pageCount));
        std::iota(pages.begin(), pages.end(), below(volume.pageCount - pages.size() + 1));
        if (below(4) == 0) std::ranges::shuffle(pages, dice);
        const int start = below(mib / 2);
        pager->writePages(handle, pages.data(), std::ssize(pages), &noise[start]);
        for (int i = 0; i < std::ssize(pages); ++i) volume.pages[pages[i]] = start + i * volume.pageBytes;

        // The limit is drawn again on each pass. Once 20 volumes have gathered, between 20 and 39
        // are left after the loop.
        while (std::ssize(model) > 20 + below(20)) {
            const auto leaving = anyVolume();
            for (const auto& [page, from] : leaving->second.pages) {
                pager->readPage(leaving->first, page, read.data());
                ASSERT_EQ(std::memcmp(read.data(), &noise[from], leaving->second.pageBytes), 0) << round;
            }
            // A compaction that fails must neither throw out of a release nor lose a page.
            const Disk disk(below(40), 1);
            remove(leaving->first);
            model.erase(leaving);
        }
        std::int64_t inUse = 0;
        for (const auto& [id, live] : model) inUse += live.pageCount * live.pageBytes;
        ASSERT_EQ(pager->bytesInUse(), inUse);
        ASSERT_LT(status().st_size, inUse + 3 * mib) << round;
    }
    for (const auto& [handle, volume] : model) remove(handle);
    EXPECT_EQ(status().st_size, 0);
}

}  // namespace
}  // namespace Orvo::test
