#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Orvo {

/// The source pixels that make up one target pixel: `weights[k]` belongs to pixel `first + k`.
///
/// A weight is defined as a float above 1e-6, and every such float is a whole multiple of 2^-43. Counted in that
/// unit a weighted sum of bytes is an exact integer, so it does not matter in which order it is added up.
struct Contributions {
    static constexpr int fractionBits = 43;
    static constexpr std::int64_t one = std::int64_t{1} << fractionBits;

    /// The byte nearest to a weighted sum.
    static std::uint8_t levelOf(std::int64_t sum) {
        return static_cast<std::uint8_t>(std::clamp<std::int64_t>((sum + one / 2) >> fractionBits, 0, 255));
    }

    int count() const { return static_cast<int>(weights.size()); }
    int last() const { return first + count() - 1; }

    int first = 0;
    std::vector<std::int64_t> weights;
};

}  // namespace Orvo
