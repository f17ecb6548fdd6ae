#pragma once

#include <array>
#include <cstdint>

#include "core/IdPool.h"
#include "core/Job.h"
#include "os/Memory.h"

namespace Orvo {

/// The blocks of finished jobs. The page faults of a fresh block cost more than the row work that is done in it, but
/// a spare holds memory while the module is idle, so the manager gives spares only the room left in its budget.
class SpareBlocks {
public:
    /// The smallest spare that is large enough and not far too large, else a fresh block, for which all the spares make
    /// way. Empty when the system has no such memory.
    os::MemoryBlock take(std::size_t size);
    /// Keeps `block` as the newest spare, giving up older ones so that all hold no more than `room` bytes.
    void keep(os::MemoryBlock block, std::size_t room);
    /// Gives up the oldest spares until all hold no more than `room` bytes.
    void trim(std::size_t room);

private:
    /// The newest first, and the empty ones last.
    std::array<os::MemoryBlock, 4> blocks_;
};

/// What a job wants and what it has.
struct JobAllocation {
    const Job* job = nullptr;
    int unitsWanted = 0;
    std::int64_t granulesPerUnit = 0;
    /// The size of the block, which counts against the budget. A block that was a spare may be larger than asked.
    std::int64_t granules = 0;
    os::MemoryBlock block;
};

using JobRegistry = IdPool<JobAllocation>;

class WindowsJobManager final : public JobManager {
public:
    WindowsJobManager();

    /// The budget, in granules, of a machine that has so many bytes free: a quarter of them, within bounds.
    static int defaultLimit(std::uint64_t availableBytes);

    int setMemoryLimit(int kib) override;
    int memoryLimit() override;
    int registerJob(Job* job) override;
    void unregisterJob(Job* job) override;
    void acquireBuffer(Job* job) override;
    /// A block stays with its job until the job is unregistered.
    void releaseBuffer(Job* /*job*/) override {}

private:
    /// Null for a job that is not registered here.
    JobAllocation* allocationOf(const Job* job);
    /// The bytes of the budget that the jobs' blocks leave to the spares.
    std::size_t roomForSpares() const;

    int limit_;
    JobRegistry registry_{1};
    /// Those of the jobs' blocks.
    std::int64_t usedGranules_ = 0;
    SpareBlocks spares_;
};

}  // namespace Orvo
