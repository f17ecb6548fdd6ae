#pragma once

#include <orvo/DataModel.h>
#include <orvo/FileSpecifier.h>
#include <orvo/PropertySet.h>
#include <orvo/RowIterator.h>

namespace Orvo {

class ImageFormatCodec;

/// The order in which rows arrive, relative to the picture as it is meant to be seen.
enum class RowOrder : int {
    TopDown = 0,
    TopDownMirrored = 1,
    BottomUp = 2,
    BottomUpMirrored = 3,
    LeftRight = 4,  ///< each row is a column of the picture, from its top
    RightLeft = 5,
    LeftRightUpward = 6,  ///< each row is a column of the picture, from its bottom
    RightLeftUpward = 7
};

/// One picture of a file. Iterators, properties and sets that it hands out belong to the caller; an iterator is
/// deleted before its frame. Damaged data throws FormatCodecException.
class ORVO_API ReadImageFileFrameInterface {
public:
    virtual ~ReadImageFileFrameInterface() = default;

    virtual int getFrameIndex() = 0;
    virtual void getDimensions(int& rows, int& columns) = 0;
    /// The colour kind of the delivered pixels.
    virtual ColorKind getDataModelKind() = 0;
    /// The unit of the delivered pixels.
    virtual DataType getPixelDataSize() = 0;
    /// The significant bits of a delivered pixel: 24 for RGB without alpha, whose fourth bytes are then read as 255.
    virtual int getBitsPerPixel() = 0;
    virtual RowOrder getOrientation() = 0;
    virtual int getNumPaletteEntries() = 0;
    /// Copies `count` entries as R, G, B triplets.
    virtual void getPalette(int count, unsigned char* rgb) = 0;
    /// An iterator over the whole frame, or null when its pixels cannot be delivered. It may also be a
    /// SubRegionRowIteratorInterface.
    virtual RowIteratorInterface* createRowIterator() = 0;
    /// Whether the file stores this frame in tiles. The arguments are reserved.
    virtual bool isTiled(int, int) = 0;
    /// Copies of all the frame's properties, valid correlations included.
    virtual FormatCodecPropertySetIterator* getProperties() = 0;
    /// A copy of the first property of that name, or null.
    virtual FormatCodecPropertyInterface* getPropertyByName(const StringBuffer& name) = 0;
    /// A copy of a property on that subject, or null.
    virtual FormatCodecPropertyInterface* getPropertyById(PropertyId propertyId) = 0;
};

/// A second face of a frame whose file is tiled, found by `dynamic_cast`.
class ORVO_API DirectTileReadInterface {
public:
    virtual ~DirectTileReadInterface() = default;

    /// The edge of the file's tiles when they are square, else 0. The argument is reserved.
    virtual int getTileSize(int) = 0;
    /// Decodes one whole tile into `buffer`, in the format of the frame's rows. Answers false when the frame has no
    /// such tile to deliver; damaged data throws FormatCodecException.
    virtual bool readTile(int tileRow, int tileColumn, void* buffer) = 0;
};

/// A second face of a frame that can decode a region at a reduced size. No built-in codec has it.
class ORVO_API SubSamplingInterface {
public:
    virtual ~SubSamplingInterface() = default;

    /// Names the two sizes nearest to `wanted` at which a region can be decoded, or answers false.
    virtual bool computeSubSampledRegion(const Vector2i& regionSize, const Vector2i& wanted, Vector2i& first,
                                         Vector2i& second) = 0;
};

/// A file or stream opened for reading. Its frames belong to the caller and are deleted before it.
class ORVO_API ReadImageFileInterface {
public:
    virtual ~ReadImageFileInterface() = default;

    /// The codec that opened the file.
    virtual ImageFormatCodec* getCodec() = 0;
    /// The file; for a stream, an empty path of kind FileKind::Other.
    virtual const FileSpecifier* getFileSpecifier() = 0;
    virtual int getNumFrames() = 0;
    /// A new frame, or null when the file has no such frame. Memory that runs out in the library's own readers
    /// throws SystemException OutOfMemory.
    virtual ReadImageFileFrameInterface* openFrame(int index) = 0;
    /// 1 in every built-in reader.
    virtual int getReservedValue() = 0;
    virtual FileSpecifier copyFileSpecifier() = 0;
};

}  // namespace Orvo
