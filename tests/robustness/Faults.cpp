// A program's own definitions of these functions take the place of the system's in every library that it loads.

#include "Faults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <new>

// The allocator behind ours is the address sanitizer's where there is one. dlsym() cannot find it, for it allocates.
extern "C" {
decltype(malloc) __libc_malloc, __interceptor_malloc [[gnu::weak]];
decltype(calloc) __libc_calloc, __interceptor_calloc [[gnu::weak]];
decltype(realloc) __libc_realloc, __interceptor_realloc [[gnu::weak]];
decltype(free) __libc_free, __interceptor_free [[gnu::weak]];
[[gnu::weak]] std::size_t __sanitizer_get_current_allocated_bytes();
}
#define ALLOCATOR(name) (__interceptor_##name ? __interceptor_##name : __libc_##name)
#define SYSTEM(name) reinterpret_cast<decltype(&name)>(dlsym(RTLD_NEXT, #name))

namespace Orvo::test {
namespace {

Fault* active = nullptr;
std::int64_t allocatedBytes = 0;
int mappings = 0;

bool refuses(Resource resource) {
    if (!active || active->resource != resource) return false;
    const int request = active->requests++;
    if (request < active->first || (request > active->first && !active->lasting)) return false;
    errno = resource == Resource::Disk ? EIO : ENOMEM;
    return true;
}

std::int64_t sizeOf(void* block) {
    return __sanitizer_get_current_allocated_bytes ? 0 : malloc_usable_size(block);
}

void* counted(void* block) {
    allocatedBytes += sizeOf(block);
    return block;
}

}  // namespace

Fault::Activation::Activation(Fault* fault) {
    active = fault;
}

Fault::Activation::~Activation() {
    active = nullptr;
}

std::int64_t memoryInUse() {
    return __sanitizer_get_current_allocated_bytes ? __sanitizer_get_current_allocated_bytes() : allocatedBytes;
}

int mappingsInUse() {
    return mappings;
}

}  // namespace Orvo::test

using namespace Orvo::test;

#pragma GCC visibility push(default)

extern "C" {

void* malloc(std::size_t size) noexcept {
    return refuses(Resource::Memory) ? nullptr : counted(ALLOCATOR(malloc)(size));
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    return refuses(Resource::Memory) ? nullptr : counted(ALLOCATOR(calloc)(count, size));
}

void* realloc(void* block, std::size_t size) noexcept {
    if (refuses(Resource::Memory)) return nullptr;
    allocatedBytes -= sizeOf(block);
    return counted(ALLOCATOR(realloc)(block, size));
}

void free(void* block) noexcept {
    allocatedBytes -= sizeOf(block);
    ALLOCATOR(free)(block);
}

void* mmap(void* address, std::size_t size, int protection, int flags, int descriptor, off_t offset) noexcept {
    if (refuses(Resource::Memory)) return MAP_FAILED;
    ++mappings;
    return SYSTEM(mmap)(address, size, protection, flags, descriptor, offset);
}

int munmap(void* address, std::size_t size) noexcept {
    --mappings;
    return SYSTEM(munmap)(address, size);
}

int open(const char* path, int flags, ...) {
    std::va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    return refuses(Resource::Disk) ? -1 : SYSTEM(open)(path, flags, mode);
}

int fstat(int descriptor, struct stat* status) noexcept {
    return refuses(Resource::Disk) ? -1 : SYSTEM(fstat)(descriptor, status);
}

ssize_t pread(int descriptor, void* buffer, std::size_t count, off_t offset) {
    static const auto read = SYSTEM(pread);
    return refuses(Resource::Disk) ? -1 : read(descriptor, buffer, count, offset);
}

ssize_t pwrite(int descriptor, const void* data, std::size_t count, off_t offset) {
    static const auto write = SYSTEM(pwrite);
    if (!refuses(Resource::Disk)) return write(descriptor, data, count, offset);
    // A write that fails may have done part of its work.
    write(descriptor, data, count / 2, offset);
    return -1;
}

int ftruncate(int descriptor, off_t size) noexcept {
    return refuses(Resource::Disk) ? -1 : SYSTEM(ftruncate)(descriptor, size);
}

int close(int descriptor) {
    const int status = SYSTEM(close)(descriptor);
    return refuses(Resource::Disk) ? -1 : status;
}
}

// A sanitizer's own operators would not come by malloc(), so every form in use is replaced.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return refuses(Resource::Objects) ? nullptr : malloc(size);
}

void* operator new(std::size_t size) {
    if (void* block = operator new(size, std::nothrow)) return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}

void* operator new[](std::size_t size) {
    return operator new(size);
}

void* operator new(std::size_t size, std::align_val_t alignment) {
    if (refuses(Resource::Objects) || refuses(Resource::Memory)) throw std::bad_alloc();
    return counted(memalign(static_cast<std::size_t>(alignment), size));
}

void operator delete(void* block, std::align_val_t) noexcept {
    free(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    free(block);
}

void operator delete(void* block) noexcept {
    free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    free(block);
}

void operator delete[](void* block) noexcept {
    free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    free(block);
}

#pragma GCC visibility pop
