/*
 * Turns kernel formulas into the integer weights with which source pixels add up to a target
 * pixel. The formulas take a distance of 0 or more; Kernel binds one to its support at compile
 * time and deals with the sign and the cut-off. createResampler picks the class, whose
 * buildContributions samples the kernel around the target pixel's centre and folds whatever falls
 * outside the source back in.
 */
#include "core/filters/Resampler.h"

#include <orvo/Exceptions.h>

#include <cmath>
#include <numbers>

namespace Orvo {
namespace {

constexpr double negligibleWeight = 1e-6;

// The order of the operations in these formulas decides the last bit of a weight, and so of some pixels.

double triangle(double x) {
    return 1 - x;
}

double cubic(double x) {
    return 2 * (x * x * x) - 3 * (x * x) + 1;
}

// The two pieces meet at 0.5, where both give 0.5.
double bell(double x) {
    return x < 0.5 ? 0.75 - x * x : 0.5 * ((x - 1.5) * (x - 1.5));
}

double bSpline(double x) {
    return x < 1 ? 0.5 * (x * x * x) - x * x + 2.0 / 3.0 : (2 - x) * (2 - x) * (2 - x) / 6;
}

double sinc(double x) {
    return x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

double lanczos3(double x) {
    return sinc(x) * sinc(x / 3);
}

double mitchell(double x) {
    const double square = x * x;
    const double cube = square * x;
    if (x < 1) return (7 * cube - 12 * square + 16.0 / 3.0) / 6;
    return (-(7.0 / 3.0) * cube + 12 * square - 20 * x + 32.0 / 3.0) / 6;
}

/// An even kernel, whose `shape` is asked only about distances inside the support.
template <double (*shape)(double), int twiceTheSupport>
class Kernel final : public Resampler {
public:
    double support() const override { return twiceTheSupport / 2.0; }
    double weight(double x) const override { return std::abs(x) < support() ? shape(std::abs(x)) : 0; }
};

using TriangleResampler = Kernel<triangle, 2>;
using CubicResampler = Kernel<cubic, 2>;
using BellResampler = Kernel<bell, 3>;
using BSplineResampler = Kernel<bSpline, 4>;
using Lanczos3Resampler = Kernel<lanczos3, 6>;
using MitchellResampler = Kernel<mitchell, 4>;

/// A wide kernel over a short source can reach beyond even the mirror image, and then takes that image's far end.
int mirrored(std::int64_t index, std::int64_t count) {
    // With 4 pixels, -1 becomes 1 but 4 becomes 3: the low end mirrors about the centre of pixel
    // 0, the high end about the outer edge of the last pixel, which is thus repeated.
    const std::int64_t inside = index < 0 ? -index : index >= count ? 2 * count - index - 1 : index;
    return static_cast<int>(std::clamp<std::int64_t>(inside, 0, count - 1));
}

}  // namespace

void Resampler::buildContributions(const double& scale, int sourceCount, int targetIndex, Contributions& out) const {
    // A reduction stretches the kernel by 1 / scale and lowers its weights to match. For a
    // triangle at scale 0.5, target pixel 3 of a long source has centre 6 and distance 2: source
    // pixels 5 to 8 get 0.25, 0.5, 0.25 and 0, and the last is popped at the end.
    const double shrink = std::min(scale, 1.0);
    const double centre = targetIndex / scale;
    const double distance = reach(scale, sourceCount);
    const auto first = static_cast<std::int64_t>(centre - distance + 1);
    const auto last = static_cast<std::int64_t>(centre + distance);

    // The braces make std::minmax return copies; with two plain arguments it would return
    // references to temporaries. Where the window folds at an end of the source, the range has to
    // run up to that end.
    const auto [lower, upper] = std::minmax({mirrored(first, sourceCount), mirrored(last, sourceCount)});
    out.first = first < 0 ? 0 : lower;
    out.weights.assign((last >= sourceCount ? sourceCount - 1 : upper) - out.first + 1, 0);
    for (std::int64_t index = first; index <= last; ++index) {
        const double share = shrink * weight(shrink * (centre - static_cast<double>(index)));
        if (std::abs(share) <= negligibleWeight) continue;
        const double units = static_cast<float>(share) * static_cast<double>(Contributions::one);
        // Adds, because a mirrored index can share its pixel with one from inside.
        out.weights[mirrored(index, sourceCount) - out.first] += static_cast<std::int64_t>(units);
    }
    while (out.count() > 1 && out.weights.back() == 0) out.weights.pop_back();
}

std::unique_ptr<Resampler> createResampler(ResamplerKind kind) {
    // A new kind needs a case here and a place in the range that hasKernel tests.
    switch (kind) {
        case ResamplerKind::Triangle: return std::make_unique<TriangleResampler>();
        case ResamplerKind::Cubic: return std::make_unique<CubicResampler>();
        case ResamplerKind::Bell: return std::make_unique<BellResampler>();
        case ResamplerKind::BSpline: return std::make_unique<BSplineResampler>();
        case ResamplerKind::Lanczos3: return std::make_unique<Lanczos3Resampler>();
        case ResamplerKind::Mitchell: return std::make_unique<MitchellResampler>();
        default: fail<ImageFilterException>("Unknown resampling kernel", ImageFilterException::UnknownKernel);
    }
}

}  // namespace Orvo
