/*
 * Puts bounds and write checks in front of the row and tile operations of the base class. Row
 * writes first ask for the right to write, then check the segment, and only then pass the work on,
 * so a call refused here changes no pixel. The region is also kept in bits, since a unit need not
 * be as wide as a pixel.
 */
#include "core/context/ThreadSafeContextImp.h"

namespace Orvo {

ThreadSafeContextImp::ThreadSafeContextImp(ImageImp* image, const Vector2i& size, const Vector2i& origin,
                                           ContextAccess access, int bufferCount)
    : ContextWithUnits(*image, access == ContextAccess::Write ? 1 : bufferCount,
                       access == ContextAccess::Write || image->isStatic()),
      region_(origin, size),
      firstBit_(std::int64_t{origin.x} * image->dataModel().bitsPerPixel()),
      bitCount_(std::int64_t{size.x} * image->dataModel().bitsPerPixel()) {}

void ThreadSafeContextImp::setStrictBounds(bool strict) {
    strict_ = strict;
    // A value set before this call is lost, so set it afterwards.
    outOfBoundsValue_.clear();
}

void ThreadSafeContextImp::requireSegment(int y, int x, int count) const {
    // Widened so that x + count cannot overflow. With region columns 10 to 19, x = 15 and count =
    // 5 end at 19 and pass, while count = 6 throws.
    const std::int64_t last = std::int64_t{x} + count - 1;
    if (!region_.contains({x, y}) || last < region_.min.x || last > region_.max.x) failAsOutOfBounds();
}

void ThreadSafeContextImp::readRow(int y, int x, int count, void* target) {
    requireSegment(y, x, count);
    ContextWithUnits::readRow(y, x, count, target);
}

void ThreadSafeContextImp::writeRow(int y, int x, int count, const void* source) {
    requireWritable();
    requireSegment(y, x, count);
    ContextWithUnits::writeRow(y, x, count, source);
}

void ThreadSafeContextImp::fillRow(int y, int x, int count, PixelValue value) {
    requireWritable();
    requireSegment(y, x, count);
    ContextWithUnits::fillRow(y, x, count, value);
}

bool ThreadSafeContextImp::acquireTile(int tileRow, int tileColumn, void** data) {
    // The copy is to hold every unit written before, but a call that is refused writes nothing.
    if (isWritable()) {
        requireTileToGive(tileRow, tileColumn);
        flush();
    }
    return ContextWithUnits::acquireTile(tileRow, tileColumn, data);
}

}  // namespace Orvo
