#pragma once

#include <cstdint>

namespace Orvo::test {

enum class Resource {
    Objects,  ///< operator new alone
    Memory,   ///< also malloc() and mmap(), and with them the codec libraries
    Disk      ///< opening, measuring, reading, writing, resizing and closing files
};

/// Refuses one request for a resource, whoever in the process makes it, and if it is lasting all later ones too.
struct Fault {
    /// Requests are counted and refused only in here.
    template <class Work>
    auto during(Work&& work) {
        const Activation activation(this);
        return work();
    }

    bool hasStruck() const { return requests > first; }

    Resource resource = Resource::Memory;
    int first = INT32_MAX;
    bool lasting = false;
    int requests = 0;

private:
    struct Activation {
        explicit Activation(Fault* fault);
        ~Activation();
    };
};

/// The bytes that are allocated, counted from an arbitrary level.
std::int64_t memoryInUse();
/// The blocks that have come from mmap().
int mappingsInUse();

}  // namespace Orvo::test
