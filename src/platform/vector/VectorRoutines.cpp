// Highway includes this file once for each instruction set, into a namespace of its own.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/Bytes.h"
#include "core/model/Opacity.h"
#include "platform/vector/Versions.h"

#undef HWY_TARGET_INCLUDE
// Must name this very file, since foreach_target.h includes it again by this path.
#define HWY_TARGET_INCLUDE "platform/vector/VectorRoutines.cpp"
#define HWY_DISABLED_TARGETS HWY_SSE4
#define HWY_DISABLE_PCLMUL_AES
#define HWY_IS_DEBUG_BUILD 0
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

#if HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3
// From here to HWY_AFTER_NAMESPACE the compiler may use the instructions of the current target.
// The ordinary headers stay above, so that their inline functions are not built with instructions
// that the processor may lack.
HWY_BEFORE_NAMESPACE();
namespace Orvo::HWY_NAMESPACE {
namespace {

using namespace hwy::HWY_NAMESPACE;
using Byte = std::uint8_t;

constexpr ScalableTag<Byte> asBytes;
constexpr ScalableTag<std::int16_t> asShorts;
constexpr ScalableTag<std::int32_t> asInts;
using Bytes = Vec<decltype(asBytes)>;
using Shorts = Vec<decltype(asShorts)>;
using Ints = Vec<decltype(asInts)>;

/// Byte shuffles stay within blocks of 16 bytes.
constexpr int blockBytes = 16;
// 16, 32 or 64 bytes, which makes 1, 2 or 4 blocks and 4, 8 or 16 pixels of four bytes.
constexpr int vectorBytes = MaxLanes(asBytes);
constexpr int blocks = vectorBytes / blockBytes;
constexpr int pixelsPerVector = vectorBytes / 4;
/// In a shuffle, asks for a zero.
constexpr Byte none = 0x80;

HWY_INLINE Bytes everyBlock(const std::array<Byte, blockBytes>& bytes) {
    return LoadDup128(asBytes, bytes.data());
}

/// A vector whose block k is the 16 bytes at `addressOf(first + k)`.
template <class Tag, class AddressOf>
HWY_INLINE Vec<Tag> loadBlocks(Tag tag, AddressOf addressOf, int first = 0) {
    if constexpr (MaxLanes(Tag()) == blockBytes) {
        return LoadU(tag, addressOf(first));
    } else {
        const Half<Tag> half;
        // Splits the vector until a single block is left. For 64 bytes the halves start at blocks
        // 0 and 2, and their halves at 0, 1, 2 and 3. Combine takes the upper half first.
        const int second = first + MaxLanes(half) / blockBytes;
        return Combine(tag, loadBlocks(half, addressOf, second), loadBlocks(half, addressOf, first));
    }
}

#include "platform/vector/Conversions-inl.h"
#include "platform/vector/Resampling-inl.h"

}  // namespace

constexpr RowRoutines routines{widenRgb,    swapRedAndBlue, rgbToGray,    unpackBits, unpackBitsToRgba,
                               packTopBits, resampleGray,   resampleRgba, mixRows};

}  // namespace Orvo::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE
namespace Orvo {

// Compiled in the last pass only, when the namespaces of all targets exist. HWY_CHOOSE yields null
// for a target that was not compiled.
const RowRoutines* vectorRowRoutines(InstructionSet set) {
    switch (set) {
        case InstructionSet::Ssse3: return HWY_CHOOSE_SSSE3(routines);
        case InstructionSet::Avx2: return HWY_CHOOSE_AVX2(routines);
        case InstructionSet::Avx512: return HWY_CHOOSE_AVX3(routines);
        default: return nullptr;
    }
}

}  // namespace Orvo
#endif
