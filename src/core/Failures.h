#pragma once

#include <orvo/Exceptions.h>

#include <new>

namespace Orvo {

/// The failure of a codec, or of the file under it, for which there is no more exact code.
[[noreturn]] inline void failAsCorrupt() {
    fail<FormatCodecException>("Corrupt image file", FormatCodecException::CorruptFile);
}

/// The library's own failure for memory that has run out, which a host can tell from damage.
[[noreturn]] inline void failForMemory() {
    fail<SystemException>("Out of memory", SystemException::OutOfMemory);
}

/// Whether the library's exception says that memory ran out.
inline bool ranOutOfMemory(const ORVOException* failure) {
    const auto* system = dynamic_cast<const SystemException*>(failure);
    return system && system->code() == SystemException::OutOfMemory;
}

/// Runs `work`, and turns a std::bad_alloc that leaves it into failForMemory(), so that a host that catches the
/// library's exceptions learns of it.
template <class Work>
decltype(auto) reportingMemory(Work&& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        failForMemory();
    }
}

/// Runs `work` where no exception may leave, such as in a destructor. Answers whether it came to its end.
template <class Work>
bool attempt(Work&& work) noexcept {
    try {
        work();
        return true;
    } catch (ORVOException* failure) {
        delete failure;
    } catch (...) {
    }
    return false;
}

/// Runs `work` as attempt() does, except that memory that runs out leaves as failForMemory(), so that it is not taken
/// for what `work` would have found.
template <class Work>
bool attemptUnlessMemoryRunsOut(Work&& work) {
    try {
        work();
        return true;
    } catch (ORVOException* failure) {
        if (ranOutOfMemory(failure)) throw;
        delete failure;
    } catch (const std::bad_alloc&) {
        failForMemory();
    } catch (...) {
    }
    return false;
}

}  // namespace Orvo
