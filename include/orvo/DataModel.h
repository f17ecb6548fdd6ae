#pragma once

#include <orvo/PixelValue.h>

namespace Orvo {

/// The unit that holds one pixel. The first of eight 1-bit pixels is the top bit of their byte.
enum class DataType : int { Bits1 = 0, Bits8 = 1, Bits16 = 2, Bits32 = 3, Bits64 = 4 };

/// How the bits of a pixel are read as colour.
enum class ColorKind : int { None = 0, Rgb = 1, Palette = 2, Gray = 3, Bitonal = 4 };

/// The edge of an image's square tiles. The last two are requests that an image resolves when it is built.
enum class TileClass : int {
    Edge64 = 0,
    Edge128 = 1,
    Edge256 = 2,
    Edge512 = 3,
    Edge1024 = 4,
    Automatic = 5,  ///< the file's own tiles where they can be read directly, else the model's default
    Default = 6     ///< the model's default
};

/// 1, 8, 16, 32 or 64. An unknown code is answered with its own number.
ORVO_API int bitsOfDataType(DataType type);

/// The bytes of a row of `width` pixels, padded to a multiple of 8; 0 for an unknown type.
/// Throws SystemException when `width` is negative or the result does not fit an int.
ORVO_API int computeRowBytes(int width, DataType type);

/// Sets both sides to the edge of the class. A class that is only a request leaves them as they were.
ORVO_API void tileClassEdge(TileClass tileClass, int& width, int& height);

/// The facts about a pixel format.
class ORVO_API DataModelAttributes {
public:
    virtual DataType dataType() const = 0;
    /// The bits of a pixel that carry information: 24 for RGB whose alpha byte means nothing.
    virtual int bitsUsed() const = 0;
    virtual ColorKind colorKind() const = 0;
    /// The type of a PixelValue that holds one such pixel.
    virtual ValueType valueType() const = 0;
    virtual ~DataModelAttributes() = default;
};

/// A pixel format. On its own it is plain data; the classes of ColorModels.h add the colour meaning.
class ORVO_API DataModel : public DataModelAttributes {
public:
    DataModel(ColorKind colorKind, DataType dataType);
    DataModel(DataType dataType, int bitsUsed);
    DataModel(ColorKind colorKind, DataType dataType, int bitsUsed);

    DataType dataType() const override;
    int bitsUsed() const override;
    ColorKind colorKind() const override;
    ValueType valueType() const override;

    /// A new model of the same class and content, owned by the caller.
    virtual DataModel* clone() const;
    /// The tiles that an image of this format gets unless it asks for others.
    virtual TileClass defaultTileClass() const;
    /// Whether an image of this format may have such tiles.
    virtual bool isTileClassValid(TileClass tileClass) const;
    virtual bool isDataType(DataType dataType) const;
    /// Compares the colour kind, the data type and the bits in use, but no palette or alpha table.
    virtual bool operator==(const DataModel& other) const;
    virtual bool operator!=(const DataModel& other) const;

    /// The bits of the unit that holds a pixel.
    int bitsPerPixel() const { return bitsOfDataType(dataType_); }

private:
    ColorKind colorKind_;
    DataType dataType_;
    int bitsUsed_;
};

}  // namespace Orvo
