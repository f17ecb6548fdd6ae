#pragma once

#include <cstdint>

namespace Orvo {

/// The loops over whole rows that are worth vector instructions. Rows may lie at any alignment, and no byte beyond
/// their `count` pixels is touched. Every version gives the same bytes.
struct RowRoutines {
    /// Makes opaque R, G, B, A pixels of R, G, B triplets. The rows must not overlap.
    void (*widenRgb)(std::uint8_t* target, const std::uint8_t* source, int count);
    /// Exchanges the first and the third byte of each 32-bit pixel. `target` may be `source`.
    void (*swapRedAndBlue)(std::uint8_t* target, const std::uint8_t* source, int count);
};

/// The version that suits this processor best.
const RowRoutines& rowRoutines();

}  // namespace Orvo
