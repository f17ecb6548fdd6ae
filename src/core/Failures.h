#pragma once

#include <orvo/Exceptions.h>

namespace Orvo {

/// The failure of a codec, or of the file under it, for which there is no more exact code.
[[noreturn]] inline void failAsCorrupt() {
    fail<FormatCodecException>("Corrupt image file", FormatCodecException::CorruptFile);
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

}  // namespace Orvo
