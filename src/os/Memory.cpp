#include "os/Memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "os/File.h"

namespace Orvo::os {

MemoryBlock::MemoryBlock(std::size_t size) {
    void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return;
    data_ = static_cast<std::uint8_t*>(pages);
    size_ = size;
}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
}

MemoryBlock::~MemoryBlock() {
    if (data_) ::munmap(data_, size_);
}

std::uint64_t availableMemory() {
    // The count of free pages leaves out the page cache, which fills the memory of any machine that has run a while.
    constexpr char label[] = "MemAvailable:";
    std::array<char, 512> text{};
    if (File::openForReading("/proc/meminfo").readSome(0, text.data(), text.size() - 1) > 0) {
        if (const char* line = std::strstr(text.data(), label))
            return std::strtoull(line + std::strlen(label), nullptr, 10) * 1024;
    }
    return static_cast<std::uint64_t>(::sysconf(_SC_AVPHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
}

}  // namespace Orvo::os
