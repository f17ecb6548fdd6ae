#pragma once

#include <png.h>

#include "core/Failures.h"

namespace Orvo {

/// The two structures of one use of libpng. A fatal error in any call on them throws FormatCodecException, or the
/// library's SystemException when it follows an allocation that the system refused; warnings are ignored.
class PngStructures {
public:
    PngStructures(const PngStructures&) = delete;
    PngStructures& operator=(const PngStructures&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

protected:
    PngStructures() = default;
    ~PngStructures() = default;

    /// What libpng is to hand to onError() and allocate().
    PngStructures* errorPointer() { return this; }

    /// libpng's error function, which needs errorPointer() as its error pointer.
    [[noreturn]] static void onError(png_structp png, png_const_charp);
    static void onWarning(png_structp, png_const_charp) {}
    /// libpng's allocator, which needs errorPointer() as its memory pointer. It notes a refusal for onError(), as
    /// libpng reports one as it reports damage.
    static png_voidp allocate(png_structp png, png_alloc_size_t size);

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;

private:
    bool memoryRanOut_ = false;
};

}  // namespace Orvo
