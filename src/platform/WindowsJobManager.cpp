/*
 * Hands each registered job one block of memory for its units and keeps the blocks of finished
 * jobs as spares, with the budget counted in granules of 16 KiB. A job is registered, given its
 * buffer once and then unregistered, which passes its block on to the spares. Jobs come first:
 * they may go past the budget, while spares get only what the jobs' blocks leave of it.
 */
#include "platform/WindowsJobManager.h"

#include <orvo/Exceptions.h>

#include <algorithm>
#include <climits>

#include "core/Bytes.h"

namespace Orvo {
namespace {

constexpr int granuleKib = 16;
constexpr int granuleBytes = granuleKib * 1024;

// A budget of 100 KiB becomes 7 granules, and anything up to 32 KiB becomes 2.
int granulesOfBudget(int kib) {
    constexpr int leastGranules = 2;
    return std::max(divideRoundingUp(kib, granuleKib), leastGranules);
}

}  // namespace

os::MemoryBlock SpareBlocks::take(std::size_t size) {
    const auto best = std::ranges::min_element(
        blocks_, {}, [size](const os::MemoryBlock& block) { return block.size() >= size ? block.size() : SIZE_MAX; });
    // A small job must not sit on a huge block, or the next large job would map a second one beside it.
    constexpr std::size_t mostUnusedBytes = 8 << 20;
    if (best->size() < size || best->size() - size > mostUnusedBytes) {
        // The spares go before the new block is mapped, so that the two never add up.
        blocks_ = {};
        return os::MemoryBlock(size);
    }
    // Puts the chosen block behind the others without changing their order, so that the place it
    // leaves empty is the last.
    std::rotate(best, best + 1, blocks_.end());
    return std::move(blocks_.back());
}

void SpareBlocks::keep(os::MemoryBlock block, std::size_t room) {
    if (!block || block.size() > room) return;
    // The oldest spare moves out into `block` and is given up with it.
    for (os::MemoryBlock& place : blocks_) std::swap(place, block);
    trim(room);
}

void SpareBlocks::trim(std::size_t room) {
    std::size_t total = 0;
    for (os::MemoryBlock& block : blocks_) {
        // A dropped block still counts, so every older one goes too: with room for 10 MiB, spares
        // of 6, 5 and 1 MiB leave only the first.
        total += block.size();
        if (total > room) block = {};
    }
}

WindowsJobManager::WindowsJobManager() : limit_(defaultLimit(os::availableMemory())) {}

int WindowsJobManager::defaultLimit(std::uint64_t availableBytes) {
    constexpr std::uint64_t bytesPerBudgetKib = 4048;
    constexpr std::uint64_t mostKib = 10240;
    return granulesOfBudget(static_cast<int>(std::min(availableBytes / bytesPerBudgetKib, mostKib)));
}

int WindowsJobManager::setMemoryLimit(int kib) {
    limit_ = kib > 0 ? granulesOfBudget(kib) : defaultLimit(os::availableMemory());
    spares_.trim(roomForSpares());
    return limit_;
}

int WindowsJobManager::memoryLimit() {
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{limit_} * granuleKib, INT_MAX));
}

int WindowsJobManager::registerJob(Job* job) {
    JobAllocation allocation;
    allocation.job = job;
    allocation.unitsWanted = std::max(job->unitCounts().y, 1);
    allocation.granulesPerUnit = divideRoundingUp(std::max(job->bytesPerUnit(), 1), granuleBytes);
    job->setId(registry_.add(std::move(allocation)));
    return job->id();
}

void WindowsJobManager::unregisterJob(Job* job) {
    JobAllocation* allocation = allocationOf(job);
    if (!allocation) return;
    // Taken off first, so that the room offered to the block includes the share it held itself.
    usedGranules_ -= allocation->granules;
    spares_.keep(std::move(allocation->block), roomForSpares());
    registry_.remove(job->id());
}

void WindowsJobManager::acquireBuffer(Job* job) {
    JobAllocation* allocation = allocationOf(job);
    if (!allocation || allocation->block) return;
    const std::size_t unitBytes = allocation->granulesPerUnit * granuleBytes;
    // Once the budget is used up, a job that wants 5 units asks for 2, but the budget alone never
    // refuses a job.
    int units = usedGranules_ < limit_ ? allocation->unitsWanted : std::max(allocation->unitsWanted / 2, 1);
    allocation->block = spares_.take(units * unitBytes);
    if (!allocation->block && units > 1) {
        units = 1;
        allocation->block = spares_.take(unitBytes);
    }
    if (!allocation->block) fail<SystemException>("WindowsJobManager::acquireBuffer", SystemException::OutOfMemory);
    allocation->granules = divideRoundingUp<std::int64_t>(allocation->block.size(), granuleBytes);
    usedGranules_ += allocation->granules;
    spares_.trim(roomForSpares());
    job->setBuffer(units, allocation->block.data());
}

JobAllocation* WindowsJobManager::allocationOf(const Job* job) {
    JobAllocation* allocation = registry_.find(job->id());
    // The id alone is not enough, since it may belong to the entry of another job.
    return allocation && allocation->job == job ? allocation : nullptr;
}

std::size_t WindowsJobManager::roomForSpares() const {
    // Jobs may exceed the budget, and a negative difference would turn into a huge unsigned size.
    return static_cast<std::size_t>(std::max<std::int64_t>(limit_ - usedGranules_, 0)) * granuleBytes;
}

JobManager* createJobManager() {
    return new WindowsJobManager;
}

}  // namespace Orvo
