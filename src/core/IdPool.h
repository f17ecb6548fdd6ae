#pragma once

#include <algorithm>
#include <list>
#include <utility>

namespace Orvo {

/// Items under small ids, newest first. The id that was given up last is the next to be given out. An item never
/// moves, and removing one never allocates.
template <class Item>
class IdPool {
public:
    struct Entry {
        int id;
        Item item;
    };

    explicit IdPool(int firstId) : nextId_(firstId) {}

    int add(Item item) {
        if (spare_.empty()) {
            live_.push_front({nextId_, std::move(item)});
            return nextId_++;
        }
        live_.splice(live_.begin(), spare_, spare_.begin());
        live_.front().item = std::move(item);
        return live_.front().id;
    }

    /// An id that is not in use changes nothing.
    void remove(int id) {
        const auto entry = std::ranges::find(live_, id, &Entry::id);
        if (entry == live_.end()) return;
        spare_.splice(spare_.begin(), live_, entry);
        entry->item = Item();
    }

    /// Null for an id that is not in use.
    Item* find(int id) {
        const auto entry = std::ranges::find(live_, id, &Entry::id);
        return entry == live_.end() ? nullptr : &entry->item;
    }

    const std::list<Entry>& entries() const { return live_; }

private:
    std::list<Entry> live_;
    std::list<Entry> spare_;
    int nextId_;
};

}  // namespace Orvo
