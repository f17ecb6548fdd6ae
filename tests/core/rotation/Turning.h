#pragma once

#include <numbers>

#include "support/Images.h"

namespace Orvo::test {

using std::numbers::pi;

inline PixelValue gray(std::uint8_t level) {
    return PixelValue::of(ValueType::GrayLevel, level);
}

inline Raster plain(const Vector2i& size, int bits, std::uint64_t pixel) {
    return Raster::noise(size, bits, 1, 0, pixel);
}

/// Zero but for a square of three by three pixels.
inline Raster marked(const Vector2i& size, int bits, const Vector2i& mark) {
    Raster raster(size, bits);
    for (int i = 0; i < 9; ++i) raster.set(mark.x + i % 3 - 1, mark.y + i / 3 - 1, ~0ULL >> (64 - bits));
    return raster;
}

/// How far the centre of what is not zero lies from `expected`.
inline double missOfMark(const Raster& raster, const Vector2d& expected) {
    Vector2d sum;
    double mass = 0;
    for (int y = 0; y < raster.size.y; ++y)
        for (int x = 0; x < raster.size.x; ++x) {
            const double weight = raster.at(x, y) & 0xFF;
            sum = sum + Vector2d(x * weight, y * weight);
            mass += weight;
        }
    return (Vector2d(sum.x / mass, sum.y / mass) - expected).length();
}

/// Taking one of these colours for an index gives another of them.
inline RgbPaletteModel threeColors() {
    const std::array entries{rgba(2, 50, 60), rgba(0, 100, 110), rgba(1, 200, 210)};
    return {static_cast<int>(entries.size()), entries.data()};
}

}  // namespace Orvo::test
