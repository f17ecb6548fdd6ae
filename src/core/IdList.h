#pragma once

#include <iterator>
#include <memory>

#include "core/IdPool.h"
#include "core/RunTime.h"

namespace Orvo {

/// A mutex from the session's run-time object.
std::unique_ptr<MutexLock> createSessionMutex();

/// A registry of objects that it does not own. Ids start at 1, and those of removed entries are given out again.
/// It works with std::lock_guard.
template <class Item>
class IdList {
public:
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
        if (!mutex_) mutex_ = createSessionMutex();
        mutex_->lock();
    }
    void unlock() { mutex_->unlock(); }

private:
    IdPool<Item*> pool_{1};
    std::unique_ptr<MutexLock> mutex_;
};

}  // namespace Orvo
