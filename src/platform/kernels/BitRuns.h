#pragma once

#include <cstdint>

namespace Orvo {

/// Copies `count` bits between any two positions. Unlike copyBits(), these take the source first.
void copyBitsUnaligned(const std::uint8_t* source, int sourceBit, std::uint8_t* target, int targetBit, int count);
/// The same, but the target keeps its bit wherever the source has a zero.
void copySetBits(const std::uint8_t* source, int sourceBit, std::uint8_t* target, int targetBit, int count);

}  // namespace Orvo
