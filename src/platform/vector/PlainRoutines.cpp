/*
 * Converts, resamples and mixes rows one value at a time, without vector instructions. The
 * functions are reached through the table at the end, which serves as a version of its own and
 * also finishes the rows that the vector loops leave incomplete. The resamplers add up weight
 * times level for each limb separately and join the limbs only at the end, where the total is
 * rounded and cut to a byte.
 */
#include <orvo/ColorModels.h>

#include <algorithm>

#include "core/Bytes.h"
#include "platform/vector/Versions.h"

namespace Orvo {
namespace {

using Byte = std::uint8_t;

void widenRgb(Byte* target, const Byte* source, int count) {
    for (int x = 0; x < count; ++x, source += 3) storeUnit(target, x, RgbaEntry{source[0], source[1], source[2], 255});
}

void swapRedAndBlue(Byte* target, const Byte* source, int count) {
    for (int x = 0; x < count; ++x) {
        // The pixel is copied before anything is stored, so target and source may be the same row.
        const auto pixel = loadUnit<RgbaEntry>(source, x);
        storeUnit(target, x, RgbaEntry{pixel.b, pixel.g, pixel.r, pixel.a});
    }
}

void rgbToGray(Byte* target, const Byte* source, int count) {
    for (int x = 0; x < count; ++x, source += 4) target[x] = rgbToGrayLevel(source[0], source[1], source[2]);
}

void unpackBits(Byte* target, const Byte* source, int count, Byte one) {
    for (int x = 0; x < count; ++x) target[x] = loadBit(source, x) ? one : 0;
}

void unpackBitsToRgba(Byte* target, const Byte* source, int count, RgbaEntry zero, RgbaEntry one) {
    for (int x = 0; x < count; ++x) storeUnit(target, x, loadBit(source, x) ? one : zero);
}

void packTopBits(Byte* target, const Byte* source, int count) {
    // Clears the last byte as a whole, so the bits after the last pixel are zero: 10 pixels take
    // two bytes, of which six bits stay clear.
    std::fill_n(target, divideRoundingUp(count, 8), 0);
    for (int x = 0; x < count; ++x) storeBit(target, x, source[x] >= 128);
}

/// The sums of the limbs, from the most significant one down.
class LimbSums {
public:
    void add(int limb, int weight, Byte level) { sums_[limb] += weight * level; }

    Byte level() const {
        // Carries go from the least significant limb upwards, and each shift drops what is too
        // fine for the next limb. When fewer limbs are in use, the last sum is still zero and adds
        // nothing.
        const int whole = sums_[0] + ((sums_[1] + (sums_[2] >> limbBits)) >> limbBits);
        // Adding half a unit before the shift rounds to the nearest level. The clamp comes last
        // because a sum can lie below 0 or above 255.
        return std::clamp((whole + (1 << (firstLimbFractionBits - 1))) >> firstLimbFractionBits, 0, 255);
    }

private:
    std::array<int, maxLimbs> sums_{};
};

// One channel of target pixel x. The pixels of a group share their lines: each step has one line
// per limb, and a line holds the weights for every pixel of the group, so x % groupSize picks the
// pixel's own.
template <int channels>
Byte resampledLevel(const Byte* source, const ColumnTaps& taps, int x) {
    constexpr int perStep = ColumnTaps::tapsPerStep(channels);
    const ColumnTaps::Line* line = &taps.lines[taps.firstLines[x / ColumnTaps::groupSize]];
    source += taps.sourceOffsets[x];
    LimbSums sums;
    for (int step = 0; step < taps.steps; ++step, source += perStep * channels)
        for (int limb = 0; limb < taps.limbs; ++limb, ++line)
            for (int tap = 0; tap < perStep; ++tap)
                sums.add(limb, line->ofPixel[x % ColumnTaps::groupSize][tap], source[tap * channels]);
    return sums.level();
}

void resampleGray(Byte* target, const Byte* source, const ColumnTaps& taps) {
    for (int x = 0; x < taps.count; ++x) target[x] = resampledLevel<1>(source, taps, x);
}

// Starting at source + channel and striding by four keeps each sum within one channel. For an
// opaque image the alpha is set without being computed.
void resampleRgba(Byte* target, const Byte* source, const ColumnTaps& taps, bool opaque) {
    for (int x = 0; x < taps.count; ++x)
        for (int channel = 0; channel < 4; ++channel)
            *target++ = opaque && channel == 3 ? 255 : resampledLevel<4>(source + channel, taps, x);
}

// Here count is in bytes, not pixels, so every fourth one is an alpha when the rows are opaque.
void mixRows(Byte* target, const RowTaps& taps, int count, bool opaque) {
    for (int i = 0; i < count; ++i) {
        LimbSums sums;
        for (const RowTaps::Pair& pair : taps.pairs)
            for (int limb = 0; limb < taps.limbs; ++limb)
                for (const int side : {0, 1}) sums.add(limb, pair.weights[limb][side], pair.rows[side][i]);
        target[i] = opaque && i % 4 == 3 ? 255 : sums.level();
    }
}

}  // namespace

// The order must follow the members of RowRoutines. Several functions have the same signature, so
// the compiler would not notice two of them changing places.
const RowRoutines plainRowRoutines{widenRgb,    swapRedAndBlue, rgbToGray,    unpackBits, unpackBitsToRgba,
                                   packTopBits, resampleGray,   resampleRgba, mixRows};

}  // namespace Orvo
