#include "core/image/KeyColorMapper.h"

#include <orvo/ColorModels.h>

#include "core/Bytes.h"
#include "core/model/Opacity.h"

namespace Orvo {

KeyColorMapper::KeyColorMapper(RowProviderInterface* input, const DataModel* target) : InPlaceFilter(input) {
    const DataModel& model = dataModel();
    active_ = hasTransparency(target && model.colorKind() == ColorKind::Rgb ? *target : model);
    key_ = PixelValue::of(model.valueType(), RgbaEntry{});

    const std::bitset<256> transparent = transparentValues(model);
    for (int value = 255; value >= 0; --value)
        if (transparent[value]) key_.payload[0] = value;
    for (int value = 0; value < 256; ++value) remap_[value] = transparent[value] ? key_.payload[0] : value;
}

void KeyColorMapper::changeRow(std::uint8_t* row, int width) {
    if (!active_) return;
    if (dataModel().colorKind() == ColorKind::Rgb) {
        // The key has alpha 0 too, so no pixel that is seen can be taken for it. Storing every pixel lets the compiler
        // use vectors, where a branch on random alphas would be mispredicted half the time.
        for (int x = 0; x < width; ++x) {
            const auto pixel = loadUnit<std::uint32_t>(row, x);
            storeUnit(row, x, (pixel & alphaMask) == 0 ? 0 : pixel);
        }
    } else {
        for (int x = 0; x < width; ++x) row[x] = remap_[row[x]];
    }
}

}  // namespace Orvo
