#pragma once

#include <orvo/Export.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace Orvo {

/// What the payload of a PixelValue holds. The raw units have the numbers of their DataType.
enum class ValueType : int {
    Unit1 = 0,  ///< one byte, 0 or 1
    Unit8 = 1,
    Unit16 = 2,
    Unit32 = 3,
    Unit64 = 4,
    BitonalIndex = 5,  ///< one byte, 0 or 1
    GrayLevel = 6,
    PaletteIndex = 7,
    Rgba = 8
};

/// A colour as it lies in memory.
struct RgbaEntry {
    constexpr bool operator==(const RgbaEntry&) const = default;

    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

/// One pixel with its type: a fill colour, a background or a transparency key.
struct ORVO_API PixelValue {
    /// A zero value.
    explicit PixelValue(ValueType type = ValueType::Unit1) : valueType(type) {}

    /// A value whose payload starts with the bytes of `unit`.
    template <class Unit>
    static PixelValue of(ValueType type, Unit unit) {
        static_assert(sizeof unit <= sizeof payload);
        PixelValue value(type);
        std::memcpy(value.payload.data(), &unit, sizeof unit);
        return value;
    }

    /// The start of the payload as a `Unit`, whatever the type says.
    template <class Unit>
    Unit as() const {
        static_assert(sizeof(Unit) <= sizeof payload);
        Unit unit;
        std::memcpy(static_cast<void*>(&unit), payload.data(), sizeof unit);
        return unit;
    }

    /// Zeroes the payload bytes that the type uses.
    void clear();

    alignas(8) std::array<std::uint8_t, 8> payload{};
    ValueType valueType;
};

}  // namespace Orvo
