#pragma once

#include <algorithm>
#include <memory>

#include "core/Contributions.h"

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
