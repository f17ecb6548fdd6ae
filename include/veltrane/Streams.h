#pragma once

#include <orvo/Export.h>

#include <cstdint>

namespace LumoCore {

/// A host's source of bytes, for Veltrane::Connect().
class ORVO_API LumoInputStream {
public:
    virtual ~LumoInputStream() = default;
    /// Delivers up to `size` bytes and answers their number. Fewer than `size` ends the stream; a negative number
    /// is a failure.
    virtual int read(void* buffer, int size) = 0;
};

}  // namespace LumoCore

namespace Veltrane {

/// What the module may ask an IUnknown for.
enum InterfaceId : int { IID_IStream = 12 };  // NOLINT(readability-identifier-naming)

/// The status with which IStream::Read() may say that it has reached the end.
inline constexpr long EndOfStream = 1;

/// The `origin` of IStream::Seek() that counts from the start.
inline constexpr int SeekFromStart = 0;

}  // namespace Veltrane

/// A host's object that counts its references. A status of 0 is success.
class ORVO_API IUnknown {
public:
    /// Stores a new reference to that face of the object, such as an `IStream*`.
    virtual long QueryInterface(Veltrane::InterfaceId id, void** face) = 0;
    /// Gives a reference back, and answers how many are left.
    virtual unsigned long Release() = 0;

protected:
    ~IUnknown() = default;
};

/// A host's source of bytes that can start over, for the bitmap functions.
class ORVO_API IStream : public IUnknown {
public:
    /// Delivers up to `size` bytes and stores their number; a number larger than `size` is a failure. A PNG is read
    /// from where the stream stands, by the number alone: the status is not looked at, and fewer bytes than asked for
    /// end the data. Any other image is first copied from the start, and there any status but 0 and
    /// Veltrane::EndOfStream fails the call, before the bytes that came with it are used; Veltrane::EndOfStream, or
    /// fewer bytes than asked for, ends the copy.
    virtual long Read(void* buffer, std::uint32_t size, std::uint32_t* bytesRead) = 0;
    /// Moves to `offset` and stores the new position. The module only ever goes back to the start.
    virtual long Seek(std::int64_t offset, int origin, std::uint64_t* position) = 0;

protected:
    ~IStream() = default;
};
