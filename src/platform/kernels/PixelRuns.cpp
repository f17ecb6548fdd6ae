#include <cstring>

#include "core/Kernels.h"
#include "platform/kernels/Pen.h"

namespace Orvo {
namespace {

template <class Pixel>
void fillPixels(void* target, Pixel value, int count) {
    for (int i = 0; i < count; ++i) storeUnit(target, i, value);
}

}  // namespace

void copyBlock(void* target, const void* source, unsigned length) {
    // The C library picks the widest moves that the processor has. Stores that bypass the cache would not pay: the
    // next filter reads the row at once.
    if (length > 0) std::memcpy(target, source, length);
}

void copyEightBitPixels(void* target, const void* source, int count) {
    Pen<std::uint8_t>().copy(target, 0, source, 0, count);
}

void copyThirtyTwoBitPixels(void* target, const void* source, int count) {
    Pen<std::uint32_t>().copy(target, 0, source, 0, count);
}

void fillEightBitPixels(void* target, std::uint8_t value, int count) {
    fillPixels(target, value, count);
}

void fillSixteenBitPixels(void* target, std::uint16_t value, int count) {
    fillPixels(target, value, count);
}

void fillThirtyTwoBitPixels(void* target, std::uint32_t value, int count) {
    fillPixels(target, value, count);
}

void fillSixtyFourBitPixels(void* target, std::uint32_t low, std::uint32_t high, int count) {
    fillPixels(target, std::uint64_t{high} << 32 | low, count);
}

}  // namespace Orvo
