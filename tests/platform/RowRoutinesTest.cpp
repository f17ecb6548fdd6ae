/*
 * Holds the row routines of each instruction set to the exact bytes of the plain ones. The tests
 * run once per set and are skipped where the processor lacks it. They hand expectPlainBytes a
 * call, which it makes with both versions on equal noisy rows before it compares these with their
 * margins.
 */
#include <orvo/ColorModels.h>

#include "core/filters/Resampler.h"
#include "platform/vector/Versions.h"
#include "support/Support.h"

namespace Orvo::test {
namespace {

// More than the 64 bytes of the widest vector, so that a write one vector too far stays in the
// buffer and shows up in the comparison.
constexpr int guardBytes = 70;

class RowRoutinesOf : public testing::TestWithParam<InstructionSet> {
protected:
    void SetUp() override {
        // Skipping here keeps the test bodies from running, which use vector_ without a check.
        if (!vector_) GTEST_SKIP() << "this processor lacks the instruction set";
    }

    /// `write(routines, target)` must leave the same bytes as the plain version, in a guarded row that is misaligned.
    template <class Write>
    void expectPlainBytes(int targetBytes, Write write) {
        Bytes expected = randomBytes(targetBytes + 2 * guardBytes);
        // Both rows start with the same noise, so a byte that only one version writes is likely to
        // differ. Routines that work in place also get equal input this way.
        Bytes actual = expected;
        // The start moves between 64 and 70 with the length, so at least 64 guard bytes lie before
        // the row and 70 after it.
        const int start = guardBytes - targetBytes % 7;
        write(plainRowRoutines, &expected[start]);
        write(*vector_, &actual[start]);
        ASSERT_EQ(actual, expected) << targetBytes << " bytes";
    }

private:
    const RowRoutines* vector_ = usableRowRoutines(GetParam());
};

std::vector<Contributions> contributionsOf(ResamplerKind kind, int from, int to) {
    std::vector<Contributions> pixels(to);
    for (int i = 0; i < to; ++i) createResampler(kind)->buildContributions(double(to) / from, from, i, pixels[i]);
    return pixels;
}

TEST_P(RowRoutinesOf, ConversionsEqualThePlainOnes) {
    // Each source is exactly as long as its pixels, so that the sanitizer sees any read beyond them.
    for (int count = 0; count < 200; ++count) {
        const Bytes bits = randomBytes((count + 7) / 8, count);
        const Bytes levels = randomBytes(count, count);
        const Bytes rgb = randomBytes(3 * count, count);
        const Bytes rgba = randomBytes(4 * count, count);
        expectPlainBytes(4 * count, [&](auto& with, auto* target) { with.widenRgb(target, rgb.data(), count); });
        // Source and target are the same row here, so this also covers working in place.
        expectPlainBytes(4 * count, [&](auto& with, auto* target) { with.swapRedAndBlue(target, target, count); });
        expectPlainBytes(count, [&](auto& with, auto* target) { with.rgbToGray(target, rgba.data(), count); });
        expectPlainBytes(count, [&](auto& with, auto* target) { with.unpackBits(target, bits.data(), count, 0x71); });
        expectPlainBytes(4 * count, [&](auto& with, auto* target) {
            with.unpackBitsToRgba(target, bits.data(), count, {1, 2, 3, 4}, {9, 8, 7, 200});
        });
        expectPlainBytes(int(bits.size()),
                         [&](auto& with, auto* target) { with.packTopBits(target, levels.data(), count); });
    }
}

TEST_P(RowRoutinesOf, LumaIsExactWhereRoundingIsClosest) {
    Bytes pixels;
    for (int color = 0; color < 1 << 24; ++color) {
        const std::uint8_t red = color, green = color >> 8, blue = color >> 16;
        // Keeps the colors whose luma is a whole level: 10, 10, 10 gives 10000 / 1000 = 10. Where
        // a fraction is cut off, the slightest shortfall would give the level below.
        if ((299 * red + 587 * green + 114 * blue) % 1000 == 0) pixels.insert(pixels.end(), {red, green, blue, 0});
    }
    const int count = int(pixels.size() / 4);
    expectPlainBytes(count, [&](auto& with, auto* target) { with.rgbToGray(target, pixels.data(), count); });
}

TEST_P(RowRoutinesOf, ResamplingEqualsThePlainOne) {
    for (const ResamplerKind kind : {ResamplerKind::Lanczos3, ResamplerKind::Mitchell})
        for (int count = 2; count < 40; ++count)
            for (const int from : {3, count * 2, count * 3 + 1, count * 41}) {
                const std::vector<Contributions> pixels = contributionsOf(kind, from, count);
                const ColumnTaps gray(pixels, 1);
                const ColumnTaps rgba(pixels, 4);
                // The routines may read past the last pixel by the overrun that the taps report,
                // so the source is longer by that much.
                const Bytes levels = randomBytes(from + gray.overrun(), from);
                const Bytes colors = randomBytes(4 * from + rgba.overrun(), from);
                expectPlainBytes(count,
                                 [&](auto& with, auto* target) { with.resampleGray(target, levels.data(), gray); });
                expectPlainBytes(4 * count, [&](auto& with, auto* target) {
                    with.resampleRgba(target, colors.data(), rgba, count % 2);
                });

                const int rowBytes = 5 * count;
                const Bytes rows = randomBytes(from + rowBytes + RowTaps::overrun, from);
                RowTaps taps;
                taps.clear();
                // Pixel 1 exists because count starts at 2. Its weights serve for mixing rows, and
                // each row starts one byte after the one before, so a single buffer holds them
                // all.
                for (int tap = 0; tap < pixels[1].count(); ++tap) taps.add(&rows[tap], pixels[1].weights[tap]);
                expectPlainBytes(rowBytes,
                                 [&](auto& with, auto* target) { with.mixRows(target, taps, rowBytes, count % 2); });
            }
}

INSTANTIATE_TEST_SUITE_P(EachInstructionSet, RowRoutinesOf,
                         testing::Values(InstructionSet::Ssse3, InstructionSet::Avx2, InstructionSet::Avx512));

}  // namespace
}  // namespace Orvo::test
