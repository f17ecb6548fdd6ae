#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvo {

enum class ResamplerKind : int {
    NearestNeighbor = 0,
    Triangle = 1,
    Cubic = 2,
    Bell = 3,
    BSpline = 4,
    Lanczos3 = 5,
    Mitchell = 6
};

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

/// A resampling kernel.
class Resampler {
public:
    virtual ~Resampler() = default;

    /// The distance from which on the weight is 0.
    virtual double support() const = 0;
    virtual double weight(double x) const = 0;
    /// The contributions to pixel `targetIndex`, `scale` being target pixels per source pixel. Pixel 0 is centred on
    /// pixel 0, the source is mirrored at its ends, and the weights are not normalised.
    virtual void buildContributions(const double& scale, int sourceCount, int targetIndex, Contributions& out) const;

    /// How far to either side of its centre a target pixel reaches, in source pixels.
    double reach(double scale, int sourceCount) const {
        return std::min<double>(support(), sourceCount) / std::min(scale, 1.0);
    }
    /// No target pixel draws on more source pixels than this, counting one for the mirror at the far end.
    int span(double scale, int sourceCount) const {
        return static_cast<int>(std::min<double>(2 * reach(scale, sourceCount) + 2, sourceCount));
    }
};

constexpr bool hasKernel(ResamplerKind kind) {
    return kind >= ResamplerKind::Triangle && kind <= ResamplerKind::Mitchell;
}

/// Throws ImageFilterException for a kind that has no kernel.
std::unique_ptr<Resampler> createResampler(ResamplerKind kind);

}  // namespace Orvo
