#include "Holdings.h"

#include <algorithm>
#include <filesystem>

#include "Faults.h"

namespace Orvo::test {

Holdings Holdings::now() {
    constexpr int spareBlocks = 4;
    Holdings holdings{memoryInUse(), std::max(mappingsInUse() - spareBlocks, 0)};
    for (const auto& link : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++holdings.descriptors;
        if (read_symlink(link).native().ends_with(".tmp (deleted)")) holdings.temporaryBytes += file_size(link);
    }
    return holdings;
}

std::ostream& operator<<(std::ostream& out, const Holdings& holdings) {
    return out << holdings.memory << " bytes of memory, " << holdings.mappings << " mappings, " << holdings.descriptors
               << " descriptors, " << holdings.temporaryBytes << " bytes of temporary files";
}

}  // namespace Orvo::test
