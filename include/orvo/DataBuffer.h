#pragma once

#include <orvo/Export.h>

#include <cstdint>
#include <memory>

namespace Orvo {

/// A block of bytes, not cleared. Rows travel between codecs and filters in it.
class ORVO_API DataBuffer {
public:
    DataBuffer() = default;
    explicit DataBuffer(int size);
    DataBuffer(const DataBuffer&) = delete;
    DataBuffer& operator=(const DataBuffer&) = delete;
    virtual ~DataBuffer();

    /// The number of bytes.
    virtual int size() const;
    /// The bytes; null when there are none.
    virtual std::uint8_t* data();
    virtual const std::uint8_t* data() const;
    /// Replaces the block by a new one. The old contents are lost; a size of 0 or less leaves no bytes.
    virtual void resize(int size);

protected:
    /// Lies over memory that stays the caller's.
    DataBuffer(void* memory, int size) : bytes_(static_cast<std::uint8_t*>(memory)), size_(size) {}

private:
    std::unique_ptr<std::uint8_t[]> owned_;
    std::uint8_t* bytes_ = nullptr;
    int size_ = 0;
};

/// A DataBuffer over memory that it does not own, so that a row can be delivered straight to where it belongs.
class ORVO_API StaticBuffer : public DataBuffer {
public:
    StaticBuffer(void* memory, int size) : DataBuffer(memory, size) {}
};

}  // namespace Orvo
