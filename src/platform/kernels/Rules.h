#pragma once

#include <orvo/PixelValue.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/model/Opacity.h"

/// A rule answers what a target pixel becomes when a source pixel lands on it. One that passes over a pixel answers
/// the target's own value, so the loops around it have no branch and can be vectorised.
namespace Orvo {

struct Opaque {
    template <class Pixel>
    Pixel operator()(Pixel source, Pixel /*target*/) const {
        return source;
    }
};

/// Passes over the pixels that equal a key.
template <class Pixel>
class SkipKey {
public:
    explicit SkipKey(const PixelValue& key) : key_(key.as<Pixel>()) {}

    Pixel operator()(Pixel source, Pixel target) const { return source == key_ ? target : source; }

private:
    Pixel key_;
};

/// Passes over the zeros of 1-bit data, any number of them at once. Such data has no key.
struct SkipZeroBits {
    explicit SkipZeroBits(const PixelValue& /*key*/ = PixelValue()) {}

    template <class Bits>
    Bits operator()(Bits source, Bits target) const {
        return source | target;
    }
};

struct SkipZeroAlpha {
    std::uint32_t operator()(std::uint32_t source, std::uint32_t target) const {
        return (source & alphaMask) == 0 ? target : source;
    }
};

/// Mixes the colours at one opacity, from 0 to 255, and keeps the target's alpha.
class Blend {
public:
    explicit Blend(int alpha)
        : sourceWeights_(weigh(std::clamp(alpha, 0, 255))), targetWeights_(weigh(255 - std::clamp(alpha, 0, 255))) {}

    std::uint32_t operator()(std::uint32_t source, std::uint32_t target) const {
        // The two opacities add up to 255 and the weights are truncated, so no channel can overflow into the next.
        const auto channel = [&](int shift) {
            return (sourceWeights_[source >> shift & 0xFF] + targetWeights_[target >> shift & 0xFF]) << shift;
        };
        return (target & alphaMask) | channel(0) | channel(8) | channel(16);
    }

private:
    using Weights = std::array<std::uint8_t, 256>;

    static Weights weigh(int opacity) {
        // The order of the products decides which of them fall just short of a whole number, and so decides pixels.
        // A full opacity would lose a level that way, so that even a blend at 0 changed the target: it keeps them.
        constexpr double unit = 1.0 / 255;
        Weights weights{};
        for (int level = 0; level < 256; ++level)
            weights[level] = opacity == 255 ? static_cast<std::uint8_t>(level)
                                            : static_cast<std::uint8_t>(((level * unit) * (opacity * unit)) * 255.0);
        return weights;
    }

    Weights sourceWeights_;
    Weights targetWeights_;
};

/// Blends all pixels but those of alpha 0.
struct BlendVisible : Blend {
    using Blend::Blend;

    std::uint32_t operator()(std::uint32_t source, std::uint32_t target) const {
        return (source & alphaMask) == 0 ? target : Blend::operator()(source, target);
    }
};

}  // namespace Orvo
