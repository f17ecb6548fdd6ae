/*
 * Turns libpng's fatal errors into exceptions. allocate() marks the object when malloc fails, and
 * onError() reads that mark to tell lack of memory from damage.
 */
#include "codecs/png/PngStructures.h"

#include <cstdlib>

namespace Orvo {

void PngStructures::onError(png_structp png, png_const_charp) {
    if (static_cast<PngStructures*>(png_get_error_ptr(png))->memoryRanOut_) failForMemory();
    failAsCorrupt();
}

png_voidp PngStructures::allocate(png_structp png, png_alloc_size_t size) {
    void* block = std::malloc(size);
    if (!block) static_cast<PngStructures*>(png_get_mem_ptr(png))->memoryRanOut_ = true;
    return block;
}

}  // namespace Orvo
