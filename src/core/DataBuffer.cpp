/*
 * Holds a block of bytes that resize() replaces with a new one instead of extending it.
 */
#include <orvo/DataBuffer.h>

#include <algorithm>

namespace Orvo {

DataBuffer::DataBuffer(int size) {
    DataBuffer::resize(size);
}

DataBuffer::~DataBuffer() = default;

int DataBuffer::size() const {
    return size_;
}

std::uint8_t* DataBuffer::data() {
    return bytes_;
}

const std::uint8_t* DataBuffer::data() const {
    return bytes_;
}

void DataBuffer::resize(int size) {
    // The new bytes are uninitialised. A size of 0 or less gives a null pointer and a size of 0.
    owned_ = size > 0 ? std::make_unique_for_overwrite<std::uint8_t[]>(size) : nullptr;
    bytes_ = owned_.get();
    size_ = std::max(size, 0);
}

}  // namespace Orvo
