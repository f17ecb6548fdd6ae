#include <orvo/PixelValue.h>

#include "core/Bytes.h"
#include "core/RowRoutines.h"

namespace Orvo {
namespace {

void widenRgb(std::uint8_t* target, const std::uint8_t* source, int count) {
    for (int x = 0; x < count; ++x, source += 3) storeUnit(target, x, RgbaEntry{source[0], source[1], source[2], 255});
}

void swapRedAndBlue(std::uint8_t* target, const std::uint8_t* source, int count) {
    for (int x = 0; x < count; ++x) {
        const auto pixel = loadUnit<RgbaEntry>(source, x);
        storeUnit(target, x, RgbaEntry{pixel.b, pixel.g, pixel.r, pixel.a});
    }
}

}  // namespace

const RowRoutines& rowRoutines() {
    static constexpr RowRoutines routines{widenRgb, swapRedAndBlue};
    return routines;
}

}  // namespace Orvo
