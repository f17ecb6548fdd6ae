#pragma once

#include <orvo/Geometry.h>

#include <cstdint>
#include <vector>

namespace bench {

/// Rows of R, G, B triplets, or of bits.
struct Picture {
    const std::uint8_t* row(int y) const { return &bytes[std::size_t(y) * rowBytes]; }

    Orvo::Vector2i size;
    std::size_t rowBytes;
    std::vector<std::uint8_t> bytes;
};

/// Noise in several octaves, which compresses about as well as a photograph.
Picture drawPhoto(const Orvo::Vector2i& size);
/// The contour lines of a photograph, repeated to the size, which look to a codec like a scanned map.
Picture drawScan(const Picture& photo, const Orvo::Vector2i& size);

}  // namespace bench
