#pragma once

#include <orvo/StringBuffer.h>

namespace Orvo {

/// The root of the library's exceptions. They are thrown as pointers, and whoever catches one deletes it:
///
///     try { ... } catch (Orvo::ORVOException* caught) { std::unique_ptr<Orvo::ORVOException> error(caught); ... }
class ORVO_API ORVOException {
public:
    ORVOException() = default;
    explicit ORVOException(const StringBuffer& message) : message_(message) {}
    virtual ~ORVOException();

    virtual const StringBuffer& message() const;

private:
    StringBuffer message_;
};

/// What the members of the family share: a code beside the message. Each member names its own codes.
class ORVO_API CodedException : public ORVOException {
public:
    CodedException(const StringBuffer& message, int code) : ORVOException(message), code_(code) {}

    virtual int code() const;

private:
    int code_;
};

/// A filter was built or used wrongly.
class ORVO_API ImageFilterException : public CodedException {
public:
    enum Code {
        NotInitialized = 0,
        NoValidInputs = 1,
        WrongFillType = 2,
        TooManyInputs = 3,
        AlreadyInitialized = 4,
        UnknownKernel = 5  ///< a resampling kind without a kernel
    };
    using CodedException::CodedException;
};

/// An image could not be built.
class ORVO_API ImageConstructionException : public CodedException {
public:
    enum Code {
        InvalidTileClass = 0,
        WrongFillType = 1,
        InvalidSize = 2,
        SourceNotTiled = 3,
        SourceLocked = 4,
        NoVolume = 5,
        UnknownOrientation = 6,
        NullBuffer = 7
    };
    using CodedException::CodedException;
};

/// An operation does not fit the image.
class ORVO_API ImageException : public CodedException {
public:
    enum Code { OutOfBounds = 0, IncompatibleModel = 1, ReactorsUnsupported = 2, NotRgb = 3 };
    using CodedException::CodedException;
};

/// A pixel context was used wrongly.
class ORVO_API ImageContextException : public CodedException {
public:
    enum Code { TileAlreadyAcquired = 0, ReadOnly = 1, OutOfBounds = 2 };
    using CodedException::CodedException;
};

/// Palette entries that do not exist were asked for.
class ORVO_API RgbPaletteModelException : public CodedException {
public:
    enum Code { InvalidEntries = 0 };
    using CodedException::CodedException;
};

/// A file could not be opened through a codec.
class ORVO_API FileDescriptorException : public CodedException {
public:
    enum Code { UnknownFormat = 4, UnsupportedFormat = 5, NoFrame = 6, NotCopyable = 7, EmptyPath = 8 };
    using CodedException::CodedException;
};

/// A setting came too late.
class ORVO_API ORVOSettingsException : public CodedException {
public:
    enum Code { ImagesAlreadyLoaded = 0 };
    using CodedException::CodedException;
};

/// The machine cannot give what the work needs.
class ORVO_API SystemException : public CodedException {
public:
    enum Code { OutOfMemory = 0, TooLarge = 1, InvalidPageVolume = 2 };
    using CodedException::CodedException;
};

/// The paging file, a written file or a side file could not be made, written or named. For a written file the message
/// names the step ("File Create Error", "File Write Error" or "File Rename Error"), the path and the system's reason,
/// as in "File Create Error: /maps/a.png: No such file or directory".
class ORVO_API FileIOException : public CodedException {
public:
    enum Code {
        PathNotFound = 1,    ///< a folder of the path is missing, or is not a folder
        AccessDenied = 3,    ///< the system would not let the process make the file: permissions, an immutable flag
        SideFile = 5,        ///< any failure of a world file, such as "File Create Error: /maps/a.pnw exists, and does
                             ///< not hold these numbers"
        WriteProtected = 9,  ///< a read-only file system
        Other = 10           ///< any other reason of the system
    };
    using CodedException::CodedException;
};

/// A temporary file failed.
class ORVO_API TemporaryFilePagingSystemException : public CodedException {
public:
    enum Code { PathNotFound = 0, AccessDenied = 1, WriteProtected = 2, Other = 3 };
    using CodedException::CodedException;
};

/// A codec cannot read or write what it was given.
class ORVO_API FormatCodecException : public CodedException {
public:
    enum Code {
        InvalidArgument = 0,
        RequiredPropertiesNotSet = 1,
        InvalidIteratorDimensions = 2,
        IteratorMismatch = 3,
        ParametersMismatch = 4,
        MultipleFrames = 5,
        InvalidParameter = 6,
        InvalidBitsPerPixel = 7,
        CorruptFile = 8,
        RowsAlreadyRead = 9  ///< the rows of a stream, which cannot be read again
    };
    using CodedException::CodedException;
};

/// Throws a member of the family the way the library does.
template <class Exception>
[[noreturn]] void fail(std::string_view message, typename Exception::Code code) {
    throw new Exception(AsciiStringBuffer(message), code);
}

}  // namespace Orvo
