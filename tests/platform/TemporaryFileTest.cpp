/*
 * Tests the store that holds extents of equal slots in one temporary file and moves them together
 * when too much of it is free. The first tests pin down creation, placement, capacity, the
 * threshold for compaction and the rule that a slot can be read only after a successful write. The
 * fixture for failing compactions then lets one transfer after another fail until a run gets
 * through, and looks at what each extent still holds. Both parts use Disk, whose two numbers are
 * the first transfer to fail and how many fail.
 */
#include "platform/TemporaryFile.h"

#include <array>
#include <cstring>

#include "Disk.h"
#include "core/Failures.h"
#include "support/Support.h"

namespace Orvo::test {
namespace {

using Failure = TemporaryFilePagingSystemException;
constexpr int kib = 1024;

class TemporaryFileTest : public testing::Test {
protected:
    TemporaryFileExtent* allocate(int count, int elementBytes) {
        TemporaryFileExtent* extent = nullptr;
        return file->allocate(count, elementBytes, extent) ? extent : nullptr;
    }

    std::int64_t length() const { return statusOfUnlinked(folder.path("store")).st_size; }

    ScratchFolder folder;
    std::unique_ptr<TemporaryFile> file = std::make_unique<TemporaryFile>(folder.file("store"));
};

TEST_F(TemporaryFileTest, CreationSaysWhyItFailedAndHarmsNothing) {
    const std::string lost = folder.path("none/store");
    EXPECT_TRUE(throws<Failure>(
        Failure::PathNotFound, [] { TemporaryFile(FileSpecifier{}); }, "Unable to create file."));
    EXPECT_TRUE(throws<Failure>(
        Failure::PathNotFound, [&] { TemporaryFile(FileSpecifier::onDisk(lost)); },
        "Unable to create file: " + lost + "\n"));
    writeFile(folder.path("taken"), Bytes{1});
    EXPECT_TRUE(throws<Failure>(Failure::AccessDenied, [&] { TemporaryFile(folder.file("taken")); }));
    EXPECT_EQ(readFile(folder.path("taken")), Bytes{1});
}

TEST_F(TemporaryFileTest, TheTightestGapIsReusedButNeverSplit) {
    // The extents lie at 0, 6000, 10900 and 15400. The 601 bytes allocated after them are kept and
    // end at 20000.
    const std::array gaps{allocate(1, 6000), allocate(1, 4900), allocate(1, 4500), allocate(1, 3999)};
    allocate(1, 601);
    for (auto* gap : gaps) file->release(gap);
    // 4000 bytes do not fit into 3999, so the 4500 at 10900 are the tightest gap, and then the
    // 4900 at 6000. The last 5000 bytes go to the end of the file although the gap of 6000 is
    // free.
    EXPECT_EQ(allocate(4, 1000)->offset, 10900);
    EXPECT_EQ(allocate(4, 1000)->offset, 6000);
    EXPECT_EQ(allocate(5, 1000)->offset, 20000);
}

TEST_F(TemporaryFileTest, ExtentsStayBelowTheCapacity) {
    EXPECT_TRUE(file->setSize(5000));
    EXPECT_EQ(length(), 5000);
    // An extent has to end below the capacity and not at it, so 5000 bytes are refused where 4000
    // are taken.
    EXPECT_FALSE(allocate(5, 1000));
    EXPECT_TRUE(allocate(4, 1000));
    EXPECT_FALSE(file->setSize(4000));
    // The refused size limits the file all the same: this byte would end at 4001, well below the
    // earlier 5000.
    EXPECT_FALSE(allocate(1, 1));
}

TEST_F(TemporaryFileTest, CompactsWhenMoreThanAQuarterAndHalfAMebibyteAreFree) {
    // Both limits are exclusive. 512 KiB, and 1024 of 4096 KiB, leave the file as it is, while
    // 513, and 1025 of 4097, compact it.
    for (const auto& [freeKib, usedKib, compacts] :
         {std::array{512, 1, 0}, {513, 1, 1}, {1024, 3072, 0}, {1025, 3072, 1}}) {
        auto* gap = allocate(freeKib, kib);
        auto* kept = allocate(usedKib, kib);
        file->writeSlots(kept, usedKib - 1, 1, Bytes(kib).data());
        file->release(gap);
        EXPECT_EQ(length(), (usedKib + (compacts ? 0 : freeKib)) * kib) << freeKib;
        file->release(kept);
        EXPECT_EQ(length(), 0);
    }
}

TEST_F(TemporaryFileTest, OnlyWhatWasWrittenCanBeRead) {
    Bytes slots(300);
    auto* earlier = allocate(3, 100);
    // This byte stays allocated, so the release below leaves a gap in the file and does not empty
    // it.
    allocate(1, 1);
    file->writeSlots(earlier, 0, 3, slots.data());
    file->release(earlier);

    auto* extent = allocate(3, 100);
    // The new extent fits the gap exactly, so old bytes may lie there, but none of them were
    // written through this extent.
    EXPECT_TRUE(throws<Failure>(Failure::Other, [&] { file->readSlots(extent, 0, 1, slots.data()); }));
    file->writeSlots(extent, 0, 3, slots.data());
    const Disk disk(0, 2);
    EXPECT_TRUE(throws<Failure>(Failure::Other, [&] { file->readSlots(extent, 0, 1, slots.data()); }));
    // The read above met the first failure and this write meets the second. The disk works again
    // from here on, so it is the failed write that bars slot 1 below.
    EXPECT_TRUE(throws<Failure>(Failure::Other, [&] { file->writeSlots(extent, 1, 1, slots.data()); }));
    EXPECT_TRUE(throws<Failure>(Failure::Other, [&] { file->readSlots(extent, 0, 2, slots.data()); }));
    file->readSlots(extent, 2, 1, slots.data());
}

/// Two extents of several chunks each, above a gap that is so small that every chunk overlaps its new place.
class FailingCompactionTest : public TemporaryFileTest {
protected:
    static constexpr int slots = 9;
    static constexpr int slotBytes = 256 * kib;

    /// Answers whether the compaction got as far as the failure.
    bool compactFailingAt(int transfer, int failures) {
        file.reset();
        file = std::make_unique<TemporaryFile>(folder.file("store"));
        auto* gap = allocate(1, gapBytes);
        for (const int i : {0, 1}) {
            extents[i] = allocate(slots, slotBytes);
            file->writeSlots(extents[i], 0, slots, &content[i]);
        }
        // 300 KiB are too few to start a compaction on release, so the move waits for compact()
        // and meets the failure that is set up before it.
        file->release(gap);
        const Disk disk(transfer, failures);
        const bool finished = attempt([&] { file->compact(); });
        // A failed transfer has to come out as an exception, and nothing else may stop the
        // compaction.
        EXPECT_NE(finished, disk.hasFailed());
        return !finished;
    }

    /// Any slot that can be read must be right.
    int lostSlots() {
        int lost = 0;
        for (const int i : {0, 1}) {
            for (int slot = 0; slot < slots; ++slot) {
                if (attempt([&] { file->readSlots(extents[i], slot, 1, read.data()); }))
                    EXPECT_EQ(std::memcmp(read.data(), &content[i + slot * slotBytes], slotBytes), 0);
                else
                    ++lost;
            }
        }
        return lost;
    }

    static constexpr int gapBytes = 300 * kib;
    // Two bytes longer than an extent, so that the starts 0, 1 and 2 yield three different
    // contents of full length.
    const Bytes content = randomBytes(slots * slotBytes + 2);
    Bytes read = Bytes(slots * slotBytes);
    std::array<TemporaryFileExtent*, 2> extents{};
};

TEST_F(FailingCompactionTest, OneFailureLosesNothingAndTheWorkIsTakenUpAgain) {
    int transfer = 0;
    for (; compactFailingAt(transfer, 1); ++transfer) {
        SCOPED_TRACE(transfer);
        // After an interrupted move, a new extent must not be given room that still holds slots of
        // the others. Writing to it would show up as wrong bytes in lostSlots().
        auto* newcomer = allocate(1, gapBytes);
        file->writeSlots(newcomer, 0, 1, content.data());
        file->release(newcomer);
        EXPECT_EQ(lostSlots(), 0);

        // One transfer can now span slots that have moved and slots that have not.
        for (auto* extent : extents) {
            file->writeSlots(extent, 0, slots, &content[2]);
            file->readSlots(extent, 0, slots, read.data());
            EXPECT_EQ(std::memcmp(read.data(), &content[2], read.size()), 0);
        }
        // lostSlots() compares extent i with the content from i on, so each extent gets its own
        // bytes back first.
        for (const int i : {0, 1}) file->writeSlots(extents[i], 0, slots, &content[i]);
        file->compact();
        EXPECT_EQ(lostSlots(), 0);
        EXPECT_EQ(length(), 2 * slots * slotBytes);
    }
    EXPECT_EQ(transfer, 12) << "a read and a write for each of the six chunks";
}

TEST_F(FailingCompactionTest, SlotsThatCannotBePutBackAreNeverReadAsGood) {
    int lost = 0;
    for (int transfer = 0; compactFailingAt(transfer, 2); ++transfer) {
        SCOPED_TRACE(transfer);
        const int lostNow = lostSlots();
        EXPECT_LE(lostNow, 4);
        file->compact();
        // Another compaction must neither lose more slots nor make a lost one readable again.
        EXPECT_EQ(lostSlots(), lostNow);
        lost += lostNow;
    }
    EXPECT_GT(lost, 0);
}

}  // namespace
}  // namespace Orvo::test
