#include "core/image/KeyColorMapper.h"

#include <orvo/ColorModels.h>

#include <bitset>

#include "core/Bytes.h"

namespace Orvo {
namespace {

constexpr RgbaEntry rgbKey{0, 1, 0, 0};

std::bitset<256> transparentValues(const DataModel& model) {
    const auto* palette = dynamic_cast<const RgbPaletteModel*>(&model);
    const auto* gray = model.colorKind() == ColorKind::Gray ? dynamic_cast<const RgbGrayModel*>(&model) : nullptr;
    std::bitset<256> values;
    for (int value = 0; value < 256; ++value)
        values[value] = (palette && palette->alpha(value) == 0) || (gray && gray->alpha(value) == 0);
    return values;
}

RgbaEntry keyed(RgbaEntry pixel) {
    if (pixel.a == 0) return rgbKey;
    const bool resemblesKey = RgbaEntry{pixel.r, pixel.g, pixel.b, 0} == rgbKey;
    return resemblesKey ? RgbaEntry{} : RgbaEntry{pixel.r, pixel.g, pixel.b, 255};
}

}  // namespace

bool hasTransparency(const DataModel& model) {
    return model.colorKind() == ColorKind::Rgb ? model.bitsUsed() == 32 : transparentValues(model).any();
}

KeyColorMapper::KeyColorMapper(RowProviderInterface* input) : InPlaceFilter(input) {
    const DataModel& model = dataModel();
    active_ = hasTransparency(model);
    key_ = PixelValue::of(model.valueType(), model.colorKind() == ColorKind::Rgb ? rgbKey : RgbaEntry{});

    const std::bitset<256> transparent = transparentValues(model);
    for (int value = 255; value >= 0; --value)
        if (transparent[value]) key_.payload[0] = value;
    for (int value = 0; value < 256; ++value) remap_[value] = transparent[value] ? key_.payload[0] : value;
}

void KeyColorMapper::changeRow(std::uint8_t* row, int width) {
    if (!active_) return;
    if (dataModel().colorKind() == ColorKind::Rgb)
        for (int x = 0; x < width; ++x) storeUnit(row, x, keyed(loadUnit<RgbaEntry>(row, x)));
    else
        for (int x = 0; x < width; ++x) row[x] = remap_[row[x]];
}

}  // namespace Orvo
