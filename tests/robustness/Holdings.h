#pragma once

#include <cstdint>
#include <ostream>

namespace Orvo::test {

/// What the process holds of the things that can leak.
struct Holdings {
    static Holdings now();

    bool operator==(const Holdings&) const = default;

    std::int64_t memory = 0;
    int mappings = 0;  ///< beyond the few that the session keeps for its next job
    int descriptors = 0;
    std::int64_t temporaryBytes = 0;  ///< in the paging file and the temporary copies
};

std::ostream& operator<<(std::ostream& out, const Holdings& holdings);

}  // namespace Orvo::test
