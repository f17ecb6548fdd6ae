/*
 * Cuts fixed-point weights into signed 16-bit limbs and lays them out for summing. For columns, a
 * first pass finds the step and limb counts that all groups share, and a second fills the lines
 * group by group. For rows, taps are paired as they are added.
 */
#include "core/PackedTaps.h"

#include "core/Bytes.h"

namespace Orvo {
namespace {

std::array<std::int16_t, maxLimbs> limbsOf(std::int64_t weight) {
    constexpr int allFractionBits = firstLimbFractionBits + (maxLimbs - 1) * limbBits;
    std::int64_t rest = weight * (1 << (allFractionBits - Contributions::fractionBits));
    std::array<std::int16_t, maxLimbs> limbs{};
    for (int limb = maxLimbs - 1; limb >= 0; --limb) {
        // The cast keeps the low 16 bits as a signed number, and the subtraction carries the
        // difference into the next limb: 98304 gives -32768 and leaves 2, as 2 * 65536 - 32768 =
        // 98304.
        limbs[limb] = static_cast<std::int16_t>(rest);
        rest = (rest - limbs[limb]) >> limbBits;
    }
    return limbs;
}

int limbsNeededFor(std::int64_t weight) {
    return limbsOf(weight).back() == 0 ? maxLimbs - 1 : maxLimbs;
}

}  // namespace

ColumnTaps::ColumnTaps(std::span<const Contributions> pixels, int bytesPerPixel)
    : count(static_cast<int>(pixels.size())) {
    const int perStep = tapsPerStep(bytesPerPixel);
    for (const Contributions& pixel : pixels) {
        steps = std::max(steps, divideRoundingUp(pixel.count(), perStep));
        for (const std::int64_t weight : pixel.weights) limbs = std::max(limbs, limbsNeededFor(weight));
    }

    // Padded to whole groups; a spare member keeps offset 0 and zero weights.
    sourceOffsets.resize(std::size_t{groupSize} * divideRoundingUp(count, groupSize));
    std::vector<Line> group(steps * limbs);
    for (int first = 0; first < count; first += groupSize) {
        std::ranges::fill(group, Line());
        for (int member = 0; member < std::min(groupSize, count - first); ++member) {
            const Contributions& pixel = pixels[first + member];
            sourceOffsets[first + member] = pixel.first * bytesPerPixel;
            for (int tap = 0; tap < pixel.count(); ++tap) {
                const auto parts = limbsOf(pixel.weights[tap]);
                for (int limb = 0; limb < limbs; ++limb) {
                    // With four taps a step, tap 5 falls in step 1 and fills lanes 1 and 5.
                    auto& slot = group[tap / perStep * limbs + limb].ofPixel[member];
                    for (int lane = tap % perStep; lane < stepLimbs; lane += perStep) slot[lane] = parts[limb];
                }
            }
        }
        // The previous group's lines are always the last ones, even when it shared them, so
        // comparing from the back finds a repeat. Either way this group's lines then end the list.
        if (lines.empty() || !std::equal(group.rbegin(), group.rend(), lines.rbegin()))
            lines.insert(lines.end(), group.begin(), group.end());
        firstLines.push_back(static_cast<int>(lines.size() - group.size()));
    }
}

void RowTaps::clear() {
    pairs.clear();
    count = 0;
    limbs = maxLimbs - 1;
}

void RowTaps::add(const std::uint8_t* row, std::int64_t weight) {
    const int side = count++ % 2;
    // Both pointers start at this row, so an unpaired last tap has a valid second row, with zero
    // weights.
    if (side == 0) pairs.push_back({{row, row}, {}});
    pairs.back().rows[side] = row;
    const auto parts = limbsOf(weight);
    for (int limb = 0; limb < maxLimbs; ++limb) pairs.back().weights[limb][side] = parts[limb];
    limbs = std::max(limbs, limbsNeededFor(weight));
}

}  // namespace Orvo
