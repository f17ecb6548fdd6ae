/*
 * Checks how the job manager shares a memory budget among jobs and which freed blocks it keeps for
 * reuse. The tests register TileJobs of chosen sizes and look at the units and addresses they get.
 * The mmap and munmap wrappers below count the mapped bytes and refuse mappings above a limit,
 * through two globals that the tests read and set.
 */
#include <sys/mman.h>

#include <climits>
#include <cstring>

#include "platform/WindowsJobManager.h"
#include "support/Support.h"

namespace Orvo::test {
namespace {

constexpr int kib = 1024;
constexpr int mib = 1024 * kib;

std::size_t largestMapping = SIZE_MAX;
/// The bytes that the library has mapped and not given back.
std::size_t bytesMapped = 0;

class TileJob : public Job {
public:
    TileJob(JobManager& manager, int units, int unitBytes) : units_(units), unitBytes_(unitBytes) {
        setJobManager(&manager);
        // Registering comes last, when both sizes are set, so that the manager may ask for them at
        // once.
        manager.registerJob(this);
    }

    int bytesPerUnit() const override { return unitBytes_; }
    Vector2i unitCounts() const override { return {1, units_}; }
    void progress(int&, int&) const override {}

private:
    int units_;
    int unitBytes_;
};

TEST(JobManager, BudgetsAreCountedInGranules) {
    EXPECT_EQ(WindowsJobManager::defaultLimit(80 * kib), 2);
    EXPECT_EQ(WindowsJobManager::defaultLimit(200 * kib), 4);
    EXPECT_EQ(WindowsJobManager::defaultLimit(std::uint64_t{1} << 44), 640);

    const auto manager = own(createJobManager());
    // Limits are in KiB and a granule is 16 KiB: 100000 / 16 is 6250, and 33 rounds up to 3. Two
    // granules are the least. INT_MAX rounds up to 2^27 granules, which would be 2^31 KiB, so the
    // limit read back stays at INT_MAX.
    EXPECT_EQ(manager->setMemoryLimit(100000), 6250);
    EXPECT_EQ(manager->setMemoryLimit(33), 3);
    EXPECT_EQ(manager->setMemoryLimit(10), 2);
    EXPECT_EQ(manager->memoryLimit(), 32);
    EXPECT_EQ(manager->setMemoryLimit(INT_MAX), 1 << 27);
    EXPECT_EQ(manager->memoryLimit(), INT_MAX);
    EXPECT_EQ(manager->setMemoryLimit(0), 640);
}

TEST(JobManager, JobsGetHalfTheirUnitsWhileTheBudgetIsSpent) {
    WindowsJobManager manager;
    manager.setMemoryLimit(512);
    auto first = std::make_unique<TileJob>(manager, 8, 64 * kib);
    TileJob second(manager, 8, 16 * kib), single(manager, 1, 16 * kib);
    EXPECT_EQ(std::tuple(first->id(), second.id()), std::tuple(1, 2));
    // 8 units of 64 KiB spend the whole 512 KiB, so the second job gets 4 of its 8 units, and a
    // job of one unit still gets that one.
    EXPECT_EQ(first->acquireBuffer().units, 8);
    const JobBuffer halved = second.acquireBuffer();
    EXPECT_EQ(halved.units, 4);
    EXPECT_EQ(single.acquireBuffer().units, 1);

    first.reset();
    second.releaseBuffer();
    // The job keeps its halved block over a release, even though the budget has room again. Only a
    // new job gets its full count.
    EXPECT_EQ(second.acquireBuffer().data, halved.data);
    EXPECT_EQ(second.acquireBuffer().units, 4);

    TileJob small(manager, 1, 16 * kib), last(manager, 8, 16 * kib);
    EXPECT_EQ(small.id(), 1);
    small.acquireBuffer();
    EXPECT_EQ(last.acquireBuffer().units, 8);
}

TEST(JobManager, SpareBlocksStayWithinTheBudget) {
    const std::size_t before = bytesMapped;
    const auto mapped = [&] { return (bytesMapped - before) / kib; };
    WindowsJobManager manager;
    manager.setMemoryLimit(1024);
    auto first = std::make_unique<TileJob>(manager, 4, 128 * kib);
    auto second = std::make_unique<TileJob>(manager, 4, 128 * kib);
    first->acquireBuffer();
    second->acquireBuffer();
    auto third = std::make_unique<TileJob>(manager, 4, 128 * kib);
    std::uint8_t* const thirdBlock = third->acquireBuffer().data;
    EXPECT_EQ(mapped(), 1280u) << "over the budget a job still gets half a block";

    // Keeping the first job's 512 KiB would make 1280 of 1024 KiB, so they are unmapped. The third
    // job's 256 KiB make 768 with the second job's block, and stay.
    first.reset();
    EXPECT_EQ(mapped(), 768u) << "no room is left for a spare";
    third.reset();
    EXPECT_EQ(mapped(), 768u) << "the spare fits beside the second job";
    TileJob fourth(manager, 1, 128 * kib);
    EXPECT_EQ(fourth.acquireBuffer().data, thirdBlock);
    EXPECT_EQ(mapped(), 768u) << "it took the spare, which it is charged for whole";
    second.reset();
    EXPECT_EQ(mapped(), 768u);
    manager.setMemoryLimit(600);
    EXPECT_EQ(mapped(), 256u) << "a smaller budget gives the spare back";
}

TEST(JobManager, AUnitIsRoundedUpToWholeGranules) {
    WindowsJobManager manager;
    manager.setMemoryLimit(48);
    // A unit of 16 KiB + 4097 bytes needs two granules. Writing all of it reaches more than a 4
    // KiB page past the first granule, so a block rounded down would be overrun.
    TileJob job(manager, 3, 512), next(manager, 2, 16 * kib + 4097);
    std::memset(job.acquireBuffer().data, 1, 3 * 512);
    ASSERT_EQ(next.acquireBuffer().units, 1);
    std::memset(next.acquireBuffer().data, 1, next.bytesPerUnit());
}

TEST(JobManager, ShortOfMemoryAJobGetsOneUnitOrAnException) {
    WindowsJobManager manager;
    TileJob modest(manager, 4, mib), greedy(manager, 4, 2 * mib);
    // The modest job's 4 MiB are refused but one unit just fits, while one unit of the greedy job
    // is already too large. The limit is global and must be lifted again for later tests.
    largestMapping = mib;
    EXPECT_EQ(modest.acquireBuffer().units, 1);
    EXPECT_TRUE(throws<SystemException>(SystemException::OutOfMemory, [&] { greedy.acquireBuffer(); }));
    largestMapping = SIZE_MAX;
    EXPECT_EQ(greedy.acquireBuffer().units, 4);
}

TEST(JobManager, SpareBlocksAreReusedWithinBounds) {
    // A fresh block is all zeros, so a mark tells which spare came back.
    SpareBlocks spares;
    const auto keep = [&](int mibs) {
        os::MemoryBlock block(mibs * mib);
        *block.data() = mibs;
        spares.keep(std::move(block), std::size_t{32} * mib);
    };
    const auto take = [&](int mibs) { return int{*spares.take(mibs * mib).data()}; };

    // 33 MiB exceed the bound and are not kept. Of the other five the oldest, 1, makes way, which
    // leaves 4, 2, 8 and 3. After 2 and 4 are taken, keeping 24 would make 35 MiB, so the 8 goes.
    for (const int mibs : {1, 4, 2, 33, 8, 3}) keep(mibs);
    EXPECT_EQ(take(1), 2) << "only four are kept, and the smallest that will do is taken";
    EXPECT_EQ(take(4), 4);
    keep(24);
    EXPECT_EQ(take(20), 24);
    EXPECT_EQ(take(4), 0) << "the oldest went to stay within 32 MiB";
    EXPECT_EQ(take(1), 0) << "a fresh block puts the spares out";
    keep(24);
    EXPECT_EQ(take(1), 0) << "a small job does not get a huge block";
}

}  // namespace

// The linker sends the library's calls here, and gives the system's own function this name.
extern "C" void* __real_mmap(void* address, std::size_t size, int access, int flags, int descriptor, off_t offset);

extern "C" int __real_munmap(void* address, std::size_t size);

extern "C" void* __wrap_mmap(void* address, std::size_t size, int access, int flags, int descriptor, off_t offset) {
    if (size > largestMapping) return MAP_FAILED;
    void* pages = __real_mmap(address, size, access, flags, descriptor, offset);
    // A refused mapping is not counted, since no munmap will follow it.
    if (pages != MAP_FAILED) bytesMapped += size;
    return pages;
}

extern "C" int __wrap_munmap(void* address, std::size_t size) {
    bytesMapped -= size;
    return __real_munmap(address, size);
}

}  // namespace Orvo::test
