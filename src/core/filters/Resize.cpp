#include "core/filters/Resize.h"

#include <algorithm>

#include "core/filters/AxisResamplers.h"
#include "core/filters/ConvertModel.h"
#include "core/filters/Scale.h"

namespace Orvo {
namespace {

/// The size to which the kernel works when nearest neighbour may do the rest.
int stepSize(int sourceCount, int targetCount) {
    const double ratio = static_cast<double>(sourceCount) / targetCount;
    if (ratio < 0.125) return targetCount / 4;
    if (ratio < 0.5) return targetCount / 2;
    return ratio > 2.25 ? targetCount * 2 : targetCount;
}

/// Answers the distinct values of an ascending list, and replaces each by its position among them.
std::vector<int> extractDistinct(std::vector<int>& picks) {
    std::vector<int> distinct;
    for (int& pick : picks) {
        if (distinct.empty() || distinct.back() != pick) distinct.push_back(pick);
        pick = static_cast<int>(distinct.size()) - 1;
    }
    return distinct;
}

/// The kernels compute just the pixels that the step after them picks.
template <class AlongX, class AlongY>
Rows resample(Rows rows, const Vector2i& size, const Vector2i& step, const Extent& window, ResamplerKind kind) {
    const Vector2i sourceSize = rows->size();
    PixelPicks picks(step, DataType::Bits8, size, window);
    if (sourceSize.x != size.x) rows = chain<AlongX>(std::move(rows), step.x, kind, extractDistinct(picks.columns));
    if (sourceSize.y != size.y) rows = chain<AlongY>(std::move(rows), step.y, kind, extractDistinct(picks.rows));
    if (picks.areIdentityOf(rows->size())) return rows;
    return chain<Scale>(std::move(rows), std::move(picks));
}

}  // namespace

Rows resizeWindow(Rows rows, const Vector2i& size, const Extent& window, const ResizeMethod& method) {
    const Vector2i sourceSize = rows->size();
    if (sourceSize == size && window.size() == size) return rows;
    if (sourceSize == size || !hasKernel(method.kind) || std::min({sourceSize.x, sourceSize.y, size.x, size.y}) < 2)
        return chain<Scale>(std::move(rows), size, window);

    const Vector2i step =
        method.allowStepScaling ? Vector2i(stepSize(sourceSize.x, size.x), stepSize(sourceSize.y, size.y)) : size;
    rows = withColorKind(std::move(rows));
    const ColorKind kind = mixingKindOf(rows->dataModel(), method.preserveTransparency);
    if (kind == ColorKind::None && rows->dataModel().bitsPerPixel() > 8 && step == size) return nullptr;
    const auto resampleAs =
        kind == ColorKind::Rgb ? resample<RgbXResampler, RgbYResampler> : resample<GrayXResampler, GrayYResampler>;
    return resampleAs(std::move(rows), size, step, window, method.kind);
}

RowProviderInterface* makeResampler(RowProviderInterface* input, const Vector2i& size, ResamplerKind resamplerKind,
                                    bool allowStepScaling, bool preserveTransparency) {
    if (!input || size.x <= 0 || size.y <= 0) return makeScale(input, size);
    return resizeWindow(Rows(input), size, Extent({}, size), {resamplerKind, allowStepScaling, preserveTransparency})
        .release();
}

RowProviderInterface* makeScale(RowProviderInterface* input, const Vector2i& size) {
    Rows rows(input);
    // A scaler to no size at all would leave its input with the caller, who has given it away.
    if (size.x <= 0 || size.y <= 0) rows.reset();
    return new Scale(rows.release(), size);
}

}  // namespace Orvo
