#pragma once

#include <iterator>
#include <memory>

#include "core/IdPool.h"
#include "core/Ownership.h"
#include "core/RunTime.h"

namespace Orvo {

/// A registry of objects that it does not own. Ids start at 1, and those of removed entries are given out again.
/// It works with std::lock_guard; the run-time object that it is given makes its mutex when it is first locked.
template <class Item>
class IdList {
public:
    explicit IdList(RunTimeInterface& runTime) : runTime_(runTime) {}

    int add(Item* item) { return pool_.add(item); }
    /// An id or item that is not listed changes nothing.
    void removeById(int id) { pool_.remove(id); }
    void remove(const Item* item) {
        for (const auto& entry : entries())
            if (entry.item == item) return removeById(entry.id);
    }

    /// Index 0 is the newest entry.
    Item* at(int index) const { return std::next(entries().begin(), index)->item; }
    int count() const { return static_cast<int>(entries().size()); }
    const auto& entries() const { return pool_.entries(); }

    void lock() {
        if (!mutex_) mutex_ = owned(runTime_.createMutexLock());
        mutex_->lock();
    }
    void unlock() { mutex_->unlock(); }

private:
    IdPool<Item*> pool_{1};
    RunTimeInterface& runTime_;
    std::unique_ptr<MutexLock> mutex_;
};

}  // namespace Orvo
