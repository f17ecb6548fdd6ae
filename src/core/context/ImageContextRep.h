#pragma once

#include <orvo/PixelValue.h>

#include <cstdint>

namespace Orvo {

/// Random access to the pixels of an image, for one caller at a time. Its failures are ImageContextException.
///
/// A single pixel or unit that is written reaches a tiled image with flush(), when its tile leaves the context's
/// cache, or before anyone else writes the image. Rows and tiles reach it at once.
class ImageContextRep {
public:
    virtual ~ImageContextRep() = default;

    virtual ValueType valueType() const = 0;
    /// Whether reading a unit outside the region throws, as it does at first, or answers the out-of-bounds value.
    /// Sets that value to zero.
    virtual void setStrictBounds(bool strict) = 0;
    virtual void setOutOfBoundsValue(PixelValue value) = 0;

    /// These see row `y` as an array of units of so many bits, whatever the depth of its pixels; `x` counts units.
    virtual int getPixel1(int x, int y) = 0;
    virtual int getPixel8(int x, int y) = 0;
    virtual int getPixel16(int x, int y) = 0;
    virtual int getPixel32(int x, int y) = 0;
    virtual std::uint64_t getPixel64(int x, int y) = 0;
    /// Any value but 0 sets the bit.
    virtual void setPixel1(int x, int y, int value) = 0;
    virtual void setPixel8(int x, int y, int value) = 0;
    virtual void setPixel16(int x, int y, int value) = 0;
    virtual void setPixel32(int x, int y, int value) = 0;
    virtual void setPixel64(int x, int y, std::uint64_t value) = 0;
    /// Writes back what has been changed, and empties the cache. The destructor does so too, but cannot tell of a
    /// failure.
    virtual void flush() = 0;

    virtual PixelValue getValue(int x, int y) = 0;
    /// Takes the payload as a pixel of the image, whatever type the value has.
    virtual void setValue(int x, int y, PixelValue value) = 0;

    /// `count` pixels of row `y` from column `x` on. No tile may be given out meanwhile.
    virtual void readRow(int y, int x, int count, void* target) = 0;
    virtual void writeRow(int y, int x, int count, const void* source) = 0;
    virtual void fillRow(int y, int x, int count, PixelValue value) = 0;

    /// Gives out a copy of a tile, one at a time. Units that are written into that tile meanwhile go into the copy as
    /// well. A static image gives out its buffer itself, any number of times.
    virtual bool acquireTile(int tileRow, int tileColumn, void** data) = 0;
    /// Drops the copy.
    virtual void releaseTile() = 0;
    /// Replaces the whole tile by the copy, and drops that.
    virtual bool commitTile() = 0;
    /// False for a tile that reads as the fill value because nothing was written to it.
    virtual bool tileHasData(int tileRow, int tileColumn) = 0;
};

}  // namespace Orvo
