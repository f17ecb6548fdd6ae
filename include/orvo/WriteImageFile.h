#pragma once

#include <orvo/DataModel.h>
#include <orvo/FileSpecifier.h>
#include <orvo/PropertySet.h>
#include <orvo/RowIterator.h>

namespace Orvo {

class ImageFormatCodec;

/// Describes a frame that is to be written. Set the dimensions, the colour kind, the bits, the palette and the
/// properties, in that order. Properties and sets that it hands out belong to the caller.
class ORVO_API WriteImageFileFrameInterface {
public:
    virtual ~WriteImageFileFrameInterface() = default;

    virtual void setDimensions(int rows, int columns) = 0;
    /// The colour kind of the rows. A JPEG or PNG frame forgets the properties that it was given before.
    virtual void setDataModelKind(ColorKind colorKind) = 0;
    /// The bits of a pixel in the rows that the writer will receive. May throw FormatCodecException.
    virtual void setDataBitsPerPixel(int bits) = 0;
    /// The bits of a pixel in the file. May throw FormatCodecException.
    virtual void setFileBitsPerPixel(int bits) = 0;
    virtual void setPaletteSize(int entries) = 0;
    /// As many R, G, B triplets as setPaletteSize() announced. A JPEG frame takes and ignores the palette of a gray
    /// frame, and refuses that of any other with FormatCodecException InvalidParameter, as setPaletteSize() does.
    virtual void setPalette(const unsigned char* rgb) = 0;
    /// Every property that the codec can write, at its default.
    virtual FormatCodecPropertySetIterator* getDefaultProperties() = 0;
    /// A default property of that name, or null.
    virtual FormatCodecPropertyInterface* createPropertyByName(const StringBuffer& name) = 0;
    /// A default property on that subject, or null.
    virtual FormatCodecPropertyInterface* createProperty(PropertyId propertyId) = 0;
    /// Keeps a copy of the property, or answers false when the codec does not take it. A TIFF frame applies its own
    /// properties at once instead of keeping them, and answers false for those too. A PNG frame throws
    /// FormatCodecException InvalidParameter for a transparency whose entry count its kind cannot have.
    virtual bool setProperty(const FormatCodecPropertyInterface* property) = 0;
    /// Forgets the properties kept so far.
    virtual void clearProperties() = 0;
    /// Whether all that writing needs has been set.
    virtual bool isComplete() = 0;
};

/// A file or stream that is being written.
class ORVO_API WriteImageFileInterface {
public:
    virtual ~WriteImageFileInterface() = default;

    /// A new description, owned by the caller. Call setFile() first.
    virtual WriteImageFileFrameInterface* createFrame() = 0;
    /// The codec that made the writer.
    virtual ImageFormatCodec* getCodec() = 0;
    /// Binds the writer to a file on disk. The BMP and TIFF writers answer false when it exists or cannot be made.
    virtual bool setFile(const FileSpecifier& file) = 0;
    virtual const FileSpecifier* getFileSpecifier() = 0;
    /// 1 in every built-in writer.
    virtual int getReservedValue() = 0;
    virtual FileSpecifier copyFileSpecifier() = 0;
    /// Writes one frame; both arguments stay the caller's. A failure throws FormatCodecException for what the format
    /// cannot write, or FileIOException for a file that the system would not let it make, write or name, with the
    /// system's reason, and for a world file. Memory that runs out in the built-in writers, also in their format's
    /// library, throws SystemException OutOfMemory. The PNG and JPEG writers answer 0, the BMP writer 1. A TIFF writer
    /// answers the number of frames written, and reports a frame that its library could not store by not counting it:
    /// one whose compression is "Old-style JPEG" is answered so, with no file made and nothing thrown.
    virtual int writeFrame(WriteImageFileFrameInterface* frame, RowIteratorInterface* rows) = 0;
};

}  // namespace Orvo
