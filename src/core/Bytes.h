#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orvo {

static_assert(std::endian::native == std::endian::little, "pixel values are stored low byte first");

/// Unit `index` of an array at any alignment: a host's buffer may start anywhere.
template <class Unit>
Unit loadUnit(const void* units, std::ptrdiff_t index = 0) {
    Unit unit;
    std::memcpy(static_cast<void*>(&unit),
                static_cast<const std::uint8_t*>(units) + index * std::ptrdiff_t{sizeof unit}, sizeof unit);
    return unit;
}

template <class Unit>
void storeUnit(void* units, std::ptrdiff_t index, Unit unit) {
    std::memcpy(static_cast<std::uint8_t*>(units) + index * std::ptrdiff_t{sizeof unit}, &unit, sizeof unit);
}

/// Pixel `index` of a 1-bit row, whose first pixel is the top bit of its first byte.
inline bool loadBit(const void* bits, std::ptrdiff_t index) {
    return (static_cast<const std::uint8_t*>(bits)[index >> 3] & (0x80 >> (index & 7))) != 0;
}

inline void storeBit(void* bits, std::ptrdiff_t index, bool bit) {
    std::uint8_t& byte = static_cast<std::uint8_t*>(bits)[index >> 3];
    const int mask = 0x80 >> (index & 7);
    byte = bit ? byte | mask : byte & ~mask;
}

/// For a count of 0 or more.
template <class Integer>
constexpr Integer divideRoundingUp(Integer count, Integer divisor) {
    return count / divisor + (count % divisor != 0 ? 1 : 0);
}

}  // namespace Orvo
