/*
 * Holds an image and makes its reduced copies on demand, keeping them while the conditions they
 * were made under last. prepareFor() has to come before reduction() in each read, because it drops
 * outdated copies and settles whether index 0 is the source itself or a flattened copy. Deeper
 * copies are resampled from index 0, not from one another, so they inherit the flattening.
 */
#include "host/ReductionCache.h"

#include <orvo/ColorModels.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/filters/Resize.h"
#include "host/Transparency.h"

using namespace Orvo;

ReductionCache::ReductionCache(std::unique_ptr<Image> source) : source_(std::move(source)) {}

ReductionCache::~ReductionCache() {
    dropCopies();
}

void ReductionCache::dropCopies() {
    // The deeper reductions tend to lie further on in the paging file, which would move them down if they went last.
    std::for_each(copies_.rbegin(), copies_.rend(), [](auto& copy) { copy.reset(); });
}

void ReductionCache::prepareFor(bool transparent, RgbaEntry background, std::array<bool, 2> transparentValues) {
    const DataModel& model = (*source_)->dataModel();
    const bool flattened = transparent && model == RgbModel(32);
    const bool bitonal = model.colorKind() == ColorKind::Bitonal;
    // Values that do not affect this image are recorded as defaults, so that changing them does
    // not cost the copies.
    const Conditions conditions{transparent, bitonal ? transparentValues : std::array<bool, 2>{}, flattened,
                                flattened ? background : RgbaEntry{}};
    if (conditions != conditions_) dropCopies();
    conditions_ = conditions;

    if (bitonal) {
        // Starting from a fresh model gives back the alpha of a value that was transparent before.
        BitonalModel values;
        for (const int value : {0, 1})
            if (transparentValues[value]) values.clearAlpha(value);
        (*source_)->setDataModel(values);
    }
}

Image& ReductionCache::reduction(int index) {
    if (index == 0 && !conditions_.flattened) return *source_;
    std::unique_ptr<Image>& copy = copies_[index];
    if (copy) return *copy;

    if (index == 0) {
        copy = imageOf(chain<MapTransparentToBackground>(source_->readWhole(),
                                                         std::bit_cast<std::uint32_t>(conditions_.background)));
    } else {
        const Vector2i whole = (*source_)->size();
        // A thin image keeps at least one pixel: 1000 x 3 at index 2 becomes 250 x 1.
        const Vector2i size(std::max(whole.x >> index, 1), std::max(whole.y >> index, 1));
        copy = imageOf(Rows(makeResampler(reduction(0).readWhole().release(), size, ResamplerKind::Mitchell, true,
                                          conditions_.transparent)));
    }
    return *copy;
}

int ReductionCache::reductionFor(const Vector2i& targetSize) const {
    const Vector2i whole = (*source_)->size();
    // The larger ratio decides, so that neither side falls short: 4000 x 3000 drawn at 900 x 600
    // gives 0.225, log2(1 / 0.225) = 2.15 and index 2, which is 1000 x 750.
    const double scale =
        std::max(static_cast<double>(targetSize.x) / whole.x, static_cast<double>(targetSize.y) / whole.y);
    return scale > 1 ? 0 : std::min(static_cast<int>(std::log(1 / scale) / std::log(2.0)), deepestReduction);
}
