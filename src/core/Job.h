#pragma once

#include <orvo/Geometry.h>

#include <cstdint>

namespace Orvo {

class Job;

/// Hands out the memory in which jobs hold their tiles, and keeps the total near a budget.
class JobManager {
public:
    virtual ~JobManager() = default;

    /// Sets the budget, from the machine's free memory when `kib` is 0 or less. Answers it in granules of 16 KiB.
    virtual int setMemoryLimit(int kib) = 0;
    /// The budget in KiB.
    virtual int memoryLimit() = 0;
    /// Notes what the job will want, and gives it an id.
    virtual int registerJob(Job* job) = 0;
    /// Takes the job's block back. Never throws.
    virtual void unregisterJob(Job* job) = 0;
    /// Gives the job its block unless it has one: all the units that it wants, or half of them when the budget is
    /// spent. The block may hold an earlier job's bytes. Throws SystemException when not even one unit can be had.
    virtual void acquireBuffer(Job* job) = 0;
    /// The job has no use for its block until it acquires it again.
    virtual void releaseBuffer(Job* job) = 0;
};

JobManager* createJobManager();

/// A job's memory: `units` pieces of `bytesPerUnit` bytes, one after the other.
struct JobBuffer {
    int units = 0;
    int bytesPerUnit = 0;
    std::uint8_t* data = nullptr;
};

/// Row work that borrows memory from a JobManager. It runs in the caller's thread.
class Job {
public:
    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    virtual ~Job() {
        if (manager_) manager_->unregisterJob(this);
    }

    virtual int bytesPerUnit() const = 0;
    /// How many times the job will fill its buffer (x), and how many units it wants for that (y).
    virtual Vector2i unitCounts() const = 0;
    virtual void progress(int& position, int& total) const = 0;

    void setJobManager(JobManager* manager) { manager_ = manager; }
    void setId(int id) { id_ = id; }
    int id() const { return id_; }

    const JobBuffer& acquireBuffer() {
        manager_->acquireBuffer(this);
        return buffer_;
    }
    void releaseBuffer() { manager_->releaseBuffer(this); }
    /// Called by the manager with the block that it grants. Answers the bytes of a unit.
    int setBuffer(int units, void* data) {
        buffer_ = {units, bytesPerUnit(), static_cast<std::uint8_t*>(data)};
        return buffer_.bytesPerUnit;
    }

private:
    JobManager* manager_ = nullptr;
    JobBuffer buffer_;
    int id_ = 0;
};

}  // namespace Orvo
