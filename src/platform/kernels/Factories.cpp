/*
 * Creates the kernels that copy, blend, split, stitch and shear rows of pixels, and hands them out
 * behind their interfaces. Each public function turns run-time choices such as depth, direction
 * and transparency into one concrete class. The rule and the path are settled first, and
 * newForDepth() then picks the class for the pixel size. A depth that has no class gives a null
 * pointer, so callers must check for it.
 */
#include "core/Kernels.h"
#include "core/Ownership.h"
#include "platform/Processor.h"
#include "platform/kernels/Copiers.h"
#include "platform/kernels/Shearers.h"
#include "platform/kernels/Splitters.h"
#include "platform/kernels/Stitchers.h"

namespace Orvo {
namespace {

// The five classes must be listed from 1 to 64 bits: a swapped pair could still compile and would
// then work at the wrong depth. The arguments go to whichever constructor is chosen, so all five
// must accept the same list.
template <class Interface, class For1, class For8, class For16, class For32, class For64>
Interface* newForDepth(DataType dataType, const auto&... arguments) {
    switch (dataType) {
        case DataType::Bits1: return newOrNull<For1>(arguments...);
        case DataType::Bits8: return newOrNull<For8>(arguments...);
        case DataType::Bits16: return newOrNull<For16>(arguments...);
        case DataType::Bits32: return newOrNull<For32>(arguments...);
        case DataType::Bits64: return newOrNull<For64>(arguments...);
    }
    // Reached by a data type outside the five depths.
    return nullptr;
}

bool runsAlongColumns(Direction direction) {
    return direction == Direction::ColumnForward || direction == Direction::ColumnBackward;
}

/// The callers of a 1-bit kernel need not have a key.
PixelValue keyOrZero(const PixelValue* key) {
    // The copy lives as a temporary until the function it is passed to returns. That is long
    // enough, since SkipKey keeps only the pixel it takes from the key.
    return key ? *key : PixelValue();
}

RowStitcher* createOpaqueStitcher(DataType dataType, Direction direction) {
    // The two row directions are part of the class, so those constructors take no argument.
    // Whatever is left goes to the column stitchers, so values outside the enumeration must be
    // refused before this call.
    if (direction == Direction::LeftToRight) {
        return newForDepth<RowStitcher, OneBitLeftRightRowStitcher, EightBitLeftRightRowStitcher,
                           SixteenBitLeftRightRowStitcher, ThirtyTwoBitLeftRightRowStitcher,
                           SixtyFourBitLeftRightRowStitcher>(dataType);
    }
    if (direction == Direction::RightToLeft) {
        return newForDepth<RowStitcher, OneBitRightLeftRowStitcher, EightBitRightLeftRowStitcher,
                           SixteenBitRightLeftRowStitcher, ThirtyTwoBitRightLeftRowStitcher,
                           SixtyFourBitRightLeftRowStitcher>(dataType);
    }
    return newForDepth<RowStitcher, OneBitColumnRowStitcher, EightBitColumnRowStitcher, SixteenBitColumnRowStitcher,
                       ThirtyTwoBitColumnRowStitcher, SixtyFourBitColumnRowStitcher>(dataType, direction);
}

RowStitcher* createTransparentStitcher(DataType dataType, Direction direction, const PixelValue& key) {
    // At 32 bits the key's type picks the test. A Unit32 key is compared with the whole pixel,
    // while a key of another type makes the stitcher skip the pixels of alpha 0, whatever value it
    // holds.
    const bool byAlpha = dataType == DataType::Bits32 && key.valueType != ValueType::Unit32;
    if (runsAlongColumns(direction)) {
        // The alpha rule has no key to hold, so only the direction is passed.
        if (byAlpha) return newOrNull<RgbaTransparentColumnRowStitcher>(direction);
        return newForDepth<RowStitcher, OneBitTransparentColumnRowStitcher, EightBitTransparentColumnRowStitcher,
                           SixteenBitTransparentColumnRowStitcher, ThirtyTwoBitTransparentColumnRowStitcher,
                           SixtyFourBitTransparentColumnRowStitcher>(dataType, direction, key);
    }
    if (byAlpha) return newOrNull<RgbaTransparentRowRowStitcher>(direction);
    return newForDepth<RowStitcher, OneBitTransparentRowRowStitcher, EightBitTransparentRowRowStitcher,
                       SixteenBitTransparentRowRowStitcher, ThirtyTwoBitTransparentRowRowStitcher,
                       SixtyFourBitTransparentRowRowStitcher>(dataType, direction, key);
}

RowSplitter* createOpaqueSplitter(DataType dataType, Direction direction) {
    // The branch settles only row or column. The direction is passed on as well, because the class
    // still has to learn whether it runs reversed.
    if (runsAlongColumns(direction)) {
        return newForDepth<RowSplitter, OneBitColumnRowSplitter, EightBitColumnRowSplitter, SixteenBitColumnRowSplitter,
                           ThirtyTwoBitColumnRowSplitter, SixtyFourBitColumnRowSplitter>(dataType, direction);
    }
    return newForDepth<RowSplitter, OneBitRowSplitter, EightBitRowSplitter, SixteenBitRowSplitter,
                       ThirtyTwoBitRowSplitter, SixtyFourBitRowSplitter>(dataType, direction);
}

// The key's type plays no part here: 32-bit pixels are compared with the key as a whole, alpha
// included.
RowSplitter* createTransparentSplitter(DataType dataType, Direction direction, const PixelValue& key) {
    if (runsAlongColumns(direction)) {
        return newForDepth<RowSplitter, OneBitTransparentColumnRowSplitter, EightBitTransparentColumnRowSplitter,
                           SixteenBitTransparentColumnRowSplitter, ThirtyTwoBitTransparentColumnRowSplitter,
                           SixtyFourBitTransparentColumnRowSplitter>(dataType, direction, key);
    }
    return newForDepth<RowSplitter, OneBitTransparentRowSplitter, EightBitTransparentRowSplitter,
                       SixteenBitTransparentRowSplitter, ThirtyTwoBitTransparentRowSplitter,
                       SixtyFourBitTransparentRowSplitter>(dataType, direction, key);
}

PixelCopier* createTransparentCopier(DataType dataType, const PixelValue& key) {
    // A key of type Rgba selects the alpha test, and its own value is then not used. With other
    // types a 32-bit pixel is skipped only if it equals the key in all its bits.
    if (dataType == DataType::Bits32 && key.valueType == ValueType::Rgba)
        return newOrNull<RgbaTransparentPixelCopier>();
    return newForDepth<PixelCopier, OneBitTransparentPixelCopier, EightBitTransparentPixelCopier,
                       SixteenBitTransparentPixelCopier, ThirtyTwoBitTransparentPixelCopier,
                       SixtyFourBitTransparentPixelCopier>(dataType, key);
}

// Both classes must give the same bytes, so that the processor decides nothing but the speed.
template <class Vectorised, class Plain>
RowShearer* newShearer(int length) {
    if (isMmxUsable()) return newOrNull<Vectorised>(length);
    return newOrNull<Plain>(length);
}

}  // namespace

RowStitcher* createRowStitcher(DataType dataType, Direction direction, bool transparent, const PixelValue* key) {
    // Relies on the order of the enumeration, with LeftToRight as its lowest value and
    // ColumnBackward as its highest.
    if (direction < Direction::LeftToRight || direction > Direction::ColumnBackward) return nullptr;
    if (transparent) return createTransparentStitcher(dataType, direction, keyOrZero(key));
    return createOpaqueStitcher(dataType, direction);
}

RowSplitter* createRowSplitter(DataType dataType, Direction direction, bool transparent, const PixelValue* key) {
    if (transparent) return createTransparentSplitter(dataType, direction, keyOrZero(key));
    return createOpaqueSplitter(dataType, direction);
}

// Serves 32-bit pixels along a row. The direction only chooses between a straight and a mirrored
// copy. The key goes unused, since transparency means an alpha of 0 here.
RowSplitter* createBlendRowSplitter(Direction direction, int alpha, bool transparent, const PixelValue* /*key*/) {
    if (transparent) return newOrNull<RgbaTransparentBlendRowSplitter>(direction, alpha);
    return newOrNull<RgbaBlendRowSplitter>(direction, alpha);
}

PixelCopier* createPixelCopier(DataType dataType, bool transparent, const PixelValue* key) {
    if (transparent) return createTransparentCopier(dataType, keyOrZero(key));
    return newForDepth<PixelCopier, OneBitPixelCopier, EightBitPixelCopier, SixteenBitPixelCopier,
                       ThirtyTwoBitPixelCopier, SixtyFourBitPixelCopier>(dataType);
}

// The rule clamps the opacity to 0 to 255, so 300 blends like 255. With `transparent` set, copy()
// leaves the target alone under a source pixel of alpha 0, while fill() blends its value
// regardless.
PixelCopier* createBlender(int alpha, bool transparent, const PixelValue* /*key*/) {
    if (transparent) return newOrNull<RgbaTransparentBlender>(alpha);
    return newOrNull<RgbaBlender>(alpha);
}

PixelColumnCopier* createPixelColumnCopier(DataType dataType, Direction direction) {
    return newForDepth<PixelColumnCopier, OneBitColumnPixelCopier, EightBitColumnPixelCopier,
                       SixteenBitColumnPixelCopier, ThirtyTwoBitColumnPixelCopier, SixtyFourBitColumnPixelCopier>(
        dataType, direction);
}

// The length is in bytes and stays fixed for the life of the kernel. It is cut down to whole
// pixels: at 32 bits a length of 10 covers two pixels, and the last two bytes are not written.
RowShearer* createRowShearer(DataType dataType, int length) {
    if (dataType == DataType::Bits8) return newShearer<EightBitRowMMXShearer, EightBitRowShearer>(length);
    if (dataType == DataType::Bits32) return newShearer<ThirtyTwoBitRowMMXShearer, ThirtyTwoBitRowShearer>(length);
    return nullptr;
}

}  // namespace Orvo
