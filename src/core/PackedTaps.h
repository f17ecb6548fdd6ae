#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/Contributions.h"

/// Contributions laid out for the vector units, which multiply 16-bit numbers and add the products up in 32 bits.
///
/// A weight is cut into three signed 16-bit limbs, worth 2^-14, 2^-30 and 2^-46. Each limb has a sum of its own, and
/// the sums are put together at the end, so nothing is ever rounded. Where every last limb is zero, as it is when an
/// image is halved, that third of the work is left out.
namespace Orvo {

inline constexpr int maxLimbs = 3;
inline constexpr int limbBits = 16;
inline constexpr int firstLimbFractionBits = 14;
/// More products of a byte and a limb could overflow their sum.
inline constexpr int maxPackedTaps = 256;

/// The contributions to every pixel of a row.
struct ColumnTaps {
    /// The target pixels whose weights lie side by side.
    static constexpr int groupSize = 4;
    /// One step of the sum loads 16 source bytes and eight limbs: of eight gray taps, or of four RGBA taps twice.
    static constexpr int stepBytes = 16;
    static constexpr int stepLimbs = 8;

    /// One limb of one step, for each pixel of a group. It is a cache line, and the widest vector.
    struct alignas(64) Line {
        bool operator==(const Line&) const = default;

        std::array<std::array<std::int16_t, stepLimbs>, groupSize> ofPixel{};
    };

    ColumnTaps() = default;
    /// No pixel may have more than maxPackedTaps contributions.
    ColumnTaps(std::span<const Contributions> pixels, int bytesPerPixel);

    static constexpr int tapsPerStep(int bytesPerPixel) { return bytesPerPixel == 1 ? stepLimbs : stepLimbs / 2; }
    /// How far beyond its last pixel a source row is read.
    int overrun() const { return (steps + 1) * stepBytes; }

    int count = 0;
    int steps = 0;
    int limbs = 0;
    std::vector<int> sourceOffsets;  ///< in bytes, for each pixel of each group
    /// The first of each group's lines, which follow by step and then by limb. Neighbours that have the same weights
    /// share them.
    std::vector<int> firstLines;
    std::vector<Line> lines;
};

/// The contributions of whole rows to one row, in pairs.
struct RowTaps {
    /// How far beyond its last byte a source row is read.
    static constexpr int overrun = 64;

    /// Rows are read fastest when they are made of these.
    struct alignas(overrun) Piece {
        std::array<std::uint8_t, overrun> bytes;
    };

    struct Pair {
        std::array<const std::uint8_t*, 2> rows;
        std::array<std::array<std::int16_t, 2>, maxLimbs> weights;  ///< by limb, then by row
    };

    void clear();
    /// At most maxPackedTaps times.
    void add(const std::uint8_t* row, std::int64_t weight);

    int count = 0;
    int limbs = 0;
    std::vector<Pair> pairs;
};

}  // namespace Orvo
