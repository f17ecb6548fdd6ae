#pragma once

#include <orvo/DataModel.h>
#include <orvo/PixelValue.h>

#include <bit>
#include <bitset>

#include "core/Bytes.h"

namespace Orvo {

/// The alpha byte of an R, G, B, A pixel that is loaded as one word.
inline constexpr auto alphaMask = std::bit_cast<std::uint32_t>(RgbaEntry{0, 0, 0, 255});

/// The gray levels or palette indices of a model whose alpha is 0; none for any other kind.
std::bitset<256> transparentValues(const DataModel& model);

/// Whether a model has an alpha channel, or a gray level or palette entry of alpha 0.
inline bool hasTransparency(const DataModel& model) {
    return model.colorKind() == ColorKind::Rgb ? model.bitsUsed() == 32 : transparentValues(model).any();
}

/// RGB without an alpha channel: the alpha bytes carry nothing, yet a codec may leave anything in them.
inline bool hasIdleAlpha(const DataModel& model) {
    return model.colorKind() == ColorKind::Rgb && !hasTransparency(model);
}

/// Gives `count` R, G, B, A pixels an alpha of 255.
inline void makeOpaque(std::uint8_t* pixels, std::ptrdiff_t count) {
    for (std::ptrdiff_t x = 0; x < count; ++x) storeUnit(pixels, x, loadUnit<std::uint32_t>(pixels, x) | alphaMask);
}

}  // namespace Orvo
