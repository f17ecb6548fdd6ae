/*
 * Zeroes only the payload bytes that the value's type uses, such as four for Rgba, and keeps the
 * type.
 */
#include <orvo/PixelValue.h>

#include <algorithm>

namespace Orvo {
namespace {

int payloadBytes(ValueType type) {
    switch (type) {
        case ValueType::Unit1:
        case ValueType::Unit8:
        case ValueType::BitonalIndex:
        case ValueType::GrayLevel:
        case ValueType::PaletteIndex: return 1;
        case ValueType::Unit16: return 2;
        case ValueType::Unit32:
        case ValueType::Rgba: return 4;
        case ValueType::Unit64: return 8;
    }
    // For a type outside the list, clear() changes nothing.
    return 0;
}

}  // namespace

void PixelValue::clear() {
    std::fill_n(payload.begin(), payloadBytes(valueType), 0);
}

}  // namespace Orvo
