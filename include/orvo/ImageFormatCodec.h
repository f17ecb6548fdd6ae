#pragma once

#include <orvo/DataModel.h>
#include <orvo/FileSpecifier.h>
#include <orvo/Properties.h>
#include <orvo/ReadImageFile.h>
#include <orvo/WriteImageFile.h>

namespace Orvo {

/// What a codec says of a file.
enum class ProbeAnswer : int { Mine = 0, Unsupported = 1, NotMine = 2 };

/// When a codec is asked about a file.
enum class ProbeClass : int {
    Signature = 0,  ///< first: the format has a signature
    Structure = 1,  ///< together with those, in the order of registration
    Guess = 2       ///< only when no other codec has claimed the file
};

/// The one capability number that the library asks about. Numbers 0 to 5 are between a codec and its host.
inline constexpr int readsStreamsCapability = 6;

/// Finds the files that lie beside an image and hold its georeference.
class ORVO_API SideFileLocator {
public:
    virtual ~SideFileLocator() = default;
    /// Stores the image's side file with that extension (".tab") in `sideFile`, or answers false.
    virtual bool locateSideFile(ImageFormatCodec* codec, const FileSpecifier& image, const StringBuffer& extension,
                                FileSpecifier& sideFile) = 0;
};

/// An image format. Whatever its operations create belongs to the caller, and is null when memory runs out.
class ORVO_API ImageFormatCodec {
public:
    virtual ~ImageFormatCodec() = default;

    /// The codec's own version.
    virtual void getVersion(int& major, int& minor, int& build) = 0;
    /// The version of this contract that the codec implements. Only major version 1 is ever probed.
    virtual void getApiVersion(int& major, int& minor) = 0;
    /// 17 in every built-in codec.
    virtual int getInterfaceCode() = 0;
    /// Whether a new file can be made at the path. Nothing is left behind.
    virtual bool canCreateFile(const FileSpecifier& file) = 0;
    virtual ProbeClass getProbeClass() = 0;
    /// A codec that claims readsStreamsCapability must also implement ImageFormatCodecStreamingInterface.
    virtual bool supportsCapability(int capability) = 0;
    /// Whether the codec handles such properties. For PropertyId::CodecSpecific, `name` says which one.
    virtual bool supportsProperty(PropertyId propertyId, const StringBuffer* name) = 0;

    /// The texts. A getter answers false, with an empty text, when the file of texts is missing.
    virtual int getNumFileExtensions() = 0;
    virtual bool getFileExtension(int index, StringBuffer& out) = 0;
    virtual bool getName(StringBuffer& out) = 0;
    virtual bool getDescription(StringBuffer& out) = 0;
    virtual bool getCopyrightNotice(StringBuffer& out) = 0;

    /// Looks at the file without building a reader. `locator` may be null. The built-in codecs throw nothing but
    /// SystemException, when memory runs out.
    virtual ProbeAnswer identifyFile(const FileSpecifier& file, SideFileLocator* locator) = 0;
    /// Whether an image of that format and size can be written: the model's data type is that of the rows that the
    /// writer receives, its bits in use those of a pixel in the file. A built-in writer refuses a frame so described
    /// that this answers false for, before it touches the disk. A model has no palette, so a palette image is refused
    /// only by writeFrame, with FormatCodecException 4, when its palette is missing or has more entries than its bits
    /// can index. The PNG, BMP and TIFF codecs answer true for sides beyond 1,000,000 pixels, which no reader of the
    /// module opens.
    virtual bool canWriteImage(const DataModel& model, int rows, int columns) = 0;
    /// A reader whose side files are found through `locator`. A file that cannot be opened gives no reader: the
    /// built-in codecs throw FileIOException, with the system's reason, when it is missing, the user may not read it
    /// or no descriptor is left, as their writers do for what the system refuses.
    virtual ReadImageFileInterface* openForReadWithLocator(const FileSpecifier& file, SideFileLocator* locator) = 0;
    /// A reader whose side files are sought beside the image. It fails as openForReadWithLocator() does.
    virtual ReadImageFileInterface* openForRead(const FileSpecifier& file) = 0;
    /// A writer that still needs WriteImageFileInterface::setFile().
    virtual WriteImageFileInterface* createWriteFile() = 0;
};

/// Bytes that are read or written once, front to back. A stream stays its creator's.
class ORVO_API DataStreamInterface {
public:
    virtual ~DataStreamInterface() = default;

    /// Copies up to `size` bytes and stores their number; 0 or less means that nothing is left.
    virtual void read(int size, void* buffer, int* bytesRead) = 0;
    /// Answers false when the bytes were not written.
    virtual bool write(int size, const void* data) = 0;
    /// Pushes written bytes on.
    virtual void flush() = 0;
};

/// The second face of a codec that also works on streams, found by `dynamic_cast`.
class ORVO_API ImageFormatCodecStreamingInterface {
public:
    virtual ~ImageFormatCodecStreamingInterface() = default;

    /// A reader over `stream`, which must outlive it.
    virtual ReadImageFileInterface* openStreamForRead(DataStreamInterface* stream) = 0;
    /// A writer into `stream`, which must outlive it.
    virtual WriteImageFileInterface* createStreamWriteFile(DataStreamInterface* stream) = 0;
};

/// A version of the codec contract.
class ORVO_API FormatCodecApiVersionInterface {
public:
    virtual int getMajorVersion() const = 0;
    virtual int getMinorVersion() const = 0;

protected:
    ~FormatCodecApiVersionInterface() = default;
};

}  // namespace Orvo
