#pragma once

#include <tiffio.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace Orvo {

/// The values of a numeric tag, each widened to a double, with the type that they are stored as. They are read into
/// the type that a tag is known by as libtiff reads them, so that a file that stores a tag with another type than the
/// usual one gives the same values as it does.
struct TiffNumbers {
    /// Widens `count` values of `type` from `values`, in this machine's byte order, where a rational is its two
    /// integers; it becomes their quotient, or 0 over a denominator of 0. Nothing for a type that holds no numbers,
    /// among them the offsets of directories (IFD and IFD8), which libtiff takes for no number tag.
    static std::optional<TiffNumbers> widen(TIFFDataType type, const void* values, std::size_t count);

    /// As a SHORT tag takes them: from integers alone, and none unless every one fits.
    std::vector<std::uint16_t> asShorts() const;

    TIFFDataType type = TIFF_NOTYPE;
    std::vector<double> values;  ///< as a DOUBLE tag takes them, from any type of numbers
};

}  // namespace Orvo
