#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace Orvo::os {

/// Whole pages taken straight from the system, so that large buffers do not fragment the host's heap.
class MemoryBlock {
public:
    MemoryBlock() = default;
    /// The block is empty when the system has no such memory.
    explicit MemoryBlock(std::size_t size);
    MemoryBlock(MemoryBlock&& other) noexcept { *this = std::move(other); }
    MemoryBlock& operator=(MemoryBlock&& other) noexcept;
    ~MemoryBlock();

    explicit operator bool() const { return data_ != nullptr; }
    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

/// The bytes of physical memory that could be had without swapping.
std::uint64_t availableMemory();

}  // namespace Orvo::os
