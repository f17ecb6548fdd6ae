#pragma once

#include <png.h>

#include "core/Failures.h"

namespace Orvo {

/// The two structures of one use of libpng. A fatal error in any call on them throws FormatCodecException, and
/// warnings are ignored.
class PngStructures {
public:
    PngStructures(const PngStructures&) = delete;
    PngStructures& operator=(const PngStructures&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

protected:
    PngStructures() = default;
    ~PngStructures() = default;

    [[noreturn]] static void onError(png_structp, png_const_charp) { failAsCorrupt(); }
    static void onWarning(png_structp, png_const_charp) {}

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

}  // namespace Orvo
