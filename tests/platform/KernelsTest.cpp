/*
 * Compares the pixel kernels with plain loops that handle one pixel at a time. forEachCase runs
 * through depths, directions, transparency, lengths and alignments. For each case a test fills
 * Pixels with repeatable noise, draws the expected result with get, set and Case::draw, runs the
 * kernel on an equal copy and compares the whole buffers, so that bytes changed outside the run
 * count as errors too. Blending, bit scans and shearing have reference calculations of their own.
 */
#include "core/Kernels.h"

#include <algorithm>
#include <random>

#include "core/Bytes.h"
#include "platform/kernels/BitRuns.h"
#include "platform/kernels/Shearers.h"
#include "support/Support.h"

namespace Orvo::test {
namespace {

using Pixel = std::uint64_t;
// The bytes all differ, so a swapped or misplaced one shows. Each depth uses the low end: 0x11 for
// 8 bits, 0x2211 for 16.
constexpr Pixel keyPixel = 0x8877665544332211;

/// Pixels at an odd address, with nothing after the last one, so that the sanitizers see a step too far.
class Pixels {
public:
    /// Noise in which many pixels are the key, or miss it by one byte, or have an alpha of 0 or 1.
    Pixels(int bits, int count, unsigned seed) : bits_(bits), lead_(bits == 1 ? 0 : seed % 8) {
        // The lead of 0 to 7 bytes shifts the first pixel off its alignment. Bits need none, as
        // their cases start at different bit positions.
        bytes_ = randomBytes(lead_ + divideRoundingUp(count * bits, 8), seed);
        // The inverted seed keeps a pixel's kind independent of the noise already in it.
        const Bytes kinds = randomBytes(count, ~seed);
        for (int i = 0; i < count && bits > 1; ++i) {
            if (kinds[i] % 4 == 0) set(i, keyPixel);
            // Flips the lowest bit of one byte. A kind of 13 at 16 bits gives 13 / 4 * 8 % 16 = 8,
            // which turns 0x2211 into 0x2311. A kernel that compares only part of the pixel would
            // take it for the key.
            if (kinds[i] % 4 == 1) set(i, keyPixel ^ Pixel{1} << kinds[i] / 4 * 8 % bits);
            // 4 << 22 is 1 << 24, so the alpha becomes 0 or 1. At 8 and 16 bits the pixel stays as
            // it was, because set() stores only its low bytes.
            if (kinds[i] % 4 == 2) set(i, (get(i) & 0xFFFFFF) | (kinds[i] & 4) << 22);
        }
    }

    Pixel get(int index) const {
        if (bits_ == 1) return loadBit(bytes_.data(), index);
        Pixel pixel = 0;
        // The pixel may be misaligned, hence memcpy. Shorter pixels fill the low bytes and the
        // rest stays zero, which the comparisons with the cut key in draw() rely on.
        std::memcpy(&pixel, &bytes_[lead_ + index * bits_ / 8], bits_ / 8);
        return pixel;
    }

    void set(int index, Pixel pixel) {
        // A low byte other than 0 sets the bit, so keyPixel counts as 1.
        if (bits_ == 1) return storeBit(bytes_.data(), index, (pixel & 0xFF) != 0);
        std::memcpy(&bytes_[lead_ + index * bits_ / 8], &pixel, bits_ / 8);
    }

    std::uint8_t* data() { return bytes_.data() + lead_; }
    // Includes the lead, so that a comparison also finds writes before the first pixel.
    const Bytes& bytes() const { return bytes_; }

private:
    int bits_;
    int lead_;
    Bytes bytes_;
};

// The reference for blending: colors are mixed in floating point and truncated, and the target
// keeps its alpha byte. The two ends return early because they must be exact, and alphas outside 0
// to 255 count as the nearer end.
Pixel blend(Pixel source, Pixel target, int alpha) {
    if (alpha <= 0) return target;
    if (alpha >= 255) return (target & 0xFF000000) | (source & 0x00FFFFFF);
    const auto weigh = [](Pixel level, int opacity) {
        // The order of the factors matters: another order can round differently and fall on the
        // other side of a whole number before the truncation.
        return static_cast<Pixel>(level * (1.0 / 255) * (std::clamp(opacity, 0, 255) * (1.0 / 255)) * 255.0);
    };
    Pixel mixed = target & 0xFF000000;
    for (const int shift : {0, 8, 16}) {
        const Pixel sum = weigh(source >> shift & 0xFF, alpha) + weigh(target >> shift & 0xFF, 255 - alpha);
        // The cap keeps a sum from carrying into the next channel.
        mixed |= std::min<Pixel>(sum, 255) << shift;
    }
    return mixed;
}

/// One depth, direction and transparency, and one place of a run.
struct Case {
    /// What the kernel should do with one pixel.
    void draw(Pixels& target, int index, Pixel pixel, bool byAlpha = false) const {
        // Without byAlpha the key is cut to the depth: 16 bits shift the mask by 48, which leaves
        // 0xFFFF and so 0x2211. For single bits 0 is the transparent value.
        const bool skipped =
            byAlpha ? pixel >> 24 == 0 : pixel == (bits == 1 ? 0 : keyPixel & ~Pixel{0} >> (64 - bits));
        if (!transparent || !skipped) target.set(index, pixel);
    }

    // The same salt gives the same pixels. Another salt changes both the noise and the lead, so
    // that source and target are aligned differently.
    Pixels pixels(int length, int salt = 0) const { return {bits, length, seed + salt}; }
    Direction alongRow() const { return reversed ? Direction::RightToLeft : Direction::LeftToRight; }
    Direction alongColumn() const { return reversed ? Direction::ColumnBackward : Direction::ColumnForward; }
    /// Where pixel `i` of the run goes.
    int turned(int i) const { return reversed ? count - 1 - i : i; }
    /// The kernels that take a row in pieces get it in two, cut here.
    int cut() const { return count / 3; }
    // The key's type matters at 32 bits only. There it decides whether stitchers and copiers go by
    // the key or by the alpha.
    bool isKey(ValueType valueType) const { return bits == 32 && key.valueType == valueType; }
    // Kernels for columns can move a second column beside the first in these cases only, and the
    // tests demand the paired class exactly then.
    bool takesNeighbors() const { return bits > 1 && !transparent; }

    DataType type;
    int bits;
    bool reversed;
    bool transparent;
    PixelValue key;
    int to;
    int from;
    int count;
    unsigned seed;
};

/// Stops at the first case that fails. Bits go through every pair of alignments.
template <class Check>
void forEachCase(Check check) {
    // The fixed seed makes each run draw the same cases, so a failure can be repeated.
    std::mt19937 dice(1);
    for (const auto type : {DataType::Bits1, DataType::Bits8, DataType::Bits16, DataType::Bits32, DataType::Bits64}) {
        // Bits start at 0 to 8, which covers the positions in a byte and the start of the next
        // one. Larger pixels start at 0 or 1.
        const int places = type == DataType::Bits1 ? 9 : 2;
        for (const int count : {0, 1, 2, 7, 8, 9, 17, 33, 57, 63, 64, 65, 71, 128, 203}) {
            // The two low bits give direction and transparency, the rest the places. For bits,
            // variant 47 is reversed and transparent, and 47 / 4 = 11 gives to = 2 and from = 1.
            for (int variant = 0; variant < 4 * places * places; ++variant) {
                const auto keyType = std::array{ValueType::Unit32, ValueType::Rgba, ValueType::GrayLevel}[dice() % 3];
                const Case c{type,
                             bitsOfDataType(type),
                             (variant & 1) != 0,
                             (variant & 2) != 0,
                             PixelValue::of(keyType, keyPixel),
                             variant / 4 % places,
                             variant / 4 / places,
                             count,
                             static_cast<unsigned>(dice())};
                check(c);
                // EXPECT lets a check go on after a failure, so the stop has to be made here.
                ASSERT_FALSE(testing::Test::HasFailure())
                    << c.bits << " bits, reversed " << c.reversed << ", transparent " << c.transparent << ", " << count
                    << " pixels from " << c.from << " to " << c.to;
            }
        }
    }
}

/// The source and target tiles of the column kernels.
constexpr int tileWidth = 24;

int columnOf(const Case& c) {
    // Gives 1 to 22, so that the columns on both sides still lie within the tile's 24.
    return 1 + c.seed % (tileWidth - 2);
}

TEST(Kernels, RowStitchersEqualAPlainLoop) {
    forEachCase([](const Case& c) {
        // The layout below selects row 2 of a tile 24 pixels wide, so the run starts 48 pixels
        // further on.
        const int start = 2 * tileWidth + c.from;
        Pixels source = c.pixels(start + c.count), row = c.pixels(c.to + c.count, 1), expected = row;
        for (int i = 0; i < c.count; ++i)
            c.draw(expected, c.to + c.turned(i), source.get(start + i), c.bits == 32 && !c.isKey(ValueType::Unit32));

        const auto stitcher = own(createRowStitcher(c.type, c.alongRow(), c.transparent, &c.key));
        stitcher->setSourceLayout(tileWidth * c.bits / 8, 2);
        // beginRow gets the whole run and stitch gets no target place, so the stitcher has to
        // remember between the pieces how far it is. From right to left the first piece lands at
        // the far end.
        stitcher->beginRow(row.data(), c.to, c.count);
        stitcher->stitch(source.data(), c.from, c.cut());
        // A negative count must change nothing, not even the place where the next piece goes.
        stitcher->stitch(source.data(), c.from, -3);
        stitcher->stitch(source.data(), c.from + c.cut(), c.count - c.cut());
        EXPECT_EQ(row.bytes(), expected.bytes());
    });
}

TEST(Kernels, ColumnStitchersEqualAPlainLoop) {
    forEachCase([](const Case& c) {
        Pixels tile = c.pixels((c.from + c.count) * tileWidth);
        const auto stitcher = own(createRowStitcher(c.type, c.alongColumn(), c.transparent, &c.key));
        auto* paired = dynamic_cast<ColumnStitcher*>(stitcher.get());
        ASSERT_EQ(paired != nullptr, c.takesNeighbors());
        stitcher->setSourceLayout(tileWidth * c.bits / 8, columnOf(c));

        Pixels neighbor = c.pixels(c.to + c.count, 2), expectedNeighbor = neighbor;
        for (const int side : {1, -1, 0}) {
            Pixels row = c.pixels(c.to + c.count, 1), expected = row;
            // The earlier passes left the tile's pixels in the neighbor, where writing them again
            // would not show. Fresh noise reveals a stitcher that still uses the old neighbor
            // target.
            if (side == 0) neighbor = expectedNeighbor = row;
            for (int i = 0; i < c.count; ++i) {
                const int from = (c.from + i) * tileWidth + columnOf(c);
                c.draw(expected, c.to + c.turned(i), tile.get(from), c.bits == 32 && !c.isKey(ValueType::Unit32));
                if (paired && side != 0) expectedNeighbor.set(c.to + c.turned(i), tile.get(from + side));
            }
            stitcher->beginRow(row.data(), c.to, c.count);
            // The neighbor is set after beginRow and holds for that row. The last pass sets none
            // and expects a single column.
            if (paired && side != 0) paired->setNeighborTarget(neighbor.data(), side);
            stitcher->stitch(tile.data(), c.from, c.cut());
            stitcher->stitch(tile.data(), c.from + c.cut(), c.count - c.cut());
            EXPECT_EQ(row.bytes(), expected.bytes());
            EXPECT_EQ(neighbor.bytes(), expectedNeighbor.bytes());
        }
    });
}

/// Splits a row of `from + count` pixels in two pieces, leaving out the `from` pixels that come first.
void splitInTwo(RowSplitter& splitter, const Case& c, Pixels& target) {
    splitter.split(target.data(), c.to, c.from, c.cut());
    splitter.split(target.data(), c.to + c.cut(), c.from + c.cut(), c.count - c.cut());
}

Pixel splitPixel(const Case& c, const Pixels& source, int i) {
    // Reversed, the offset counts from the source's end. With from 1 and count 7 the source has 8
    // pixels; the last is left out and i = 0 reads pixel 6, which is turned(0).
    return source.get(c.reversed ? c.turned(i) : c.from + i);
}

TEST(Kernels, RowSplittersEqualAPlainLoop) {
    forEachCase([](const Case& c) {
        Pixels source = c.pixels(c.from + c.count), row = c.pixels(c.to + c.count, 1), expected = row;
        // Unlike the stitchers, splitters compare 32-bit pixels with the key whatever type it has,
        // so byAlpha stays off.
        for (int i = 0; i < c.count; ++i) c.draw(expected, c.to + i, splitPixel(c, source, i));

        const auto splitter = own(createRowSplitter(c.type, c.alongRow(), c.transparent, &c.key));
        splitter->setSource(source.data(), c.from + c.count);
        splitInTwo(*splitter, c, row);
        EXPECT_EQ(row.bytes(), expected.bytes());
    });
}

TEST(Kernels, ColumnSplittersEqualAPlainLoop) {
    forEachCase([](const Case& c) {
        Pixels source = c.pixels(c.from + c.count), neighbor = c.pixels(c.from + c.count, 2);
        const auto splitter = own(createRowSplitter(c.type, c.alongColumn(), c.transparent, &c.key));
        auto* paired = dynamic_cast<ColumnSplitter*>(splitter.get());
        ASSERT_EQ(paired != nullptr, c.takesNeighbors());
        // For bits the width is in pixels and rounds up to whole bytes: 23 take 3 bytes, so rows
        // are still 24 pixels apart as the loop below expects.
        splitter->setTargetLayout(c.bits == 1 ? tileWidth - 1 : tileWidth, columnOf(c));

        for (const int side : {1, -1, 0}) {
            Pixels tile = c.pixels((c.to + c.count) * tileWidth, 1), expected = tile;
            for (int i = 0; i < c.count; ++i) {
                const int to = (c.to + i) * tileWidth + columnOf(c);
                c.draw(expected, to, splitPixel(c, source, i));
                if (paired && side != 0) expected.set(to + side, splitPixel(c, neighbor, i));
            }
            splitter->setSource(source.data(), c.from + c.count);
            // The neighbor is set after setSource. The last pass sets only the source, after which
            // the splitter must leave the columns beside it alone.
            if (paired && side != 0) paired->setNeighborSource(neighbor.data(), side);
            splitInTwo(*splitter, c, tile);
            EXPECT_EQ(tile.bytes(), expected.bytes());
        }
    });
}

TEST(Kernels, CopiersEqualAPlainLoopAndFillEvenWithTheKey) {
    forEachCase([](const Case& c) {
        Pixels source = c.pixels(c.from + c.count), row = c.pixels(c.to + c.count, 1), expected = row;
        const auto copier = own(createPixelCopier(c.type, c.transparent, c.bits == 1 ? nullptr : &c.key));
        for (int i = 0; i < c.count; ++i) c.draw(expected, c.to + i, source.get(c.from + i), c.isKey(ValueType::Rgba));
        copier->copy(row.data(), c.to, source.data(), c.from, c.count);
        copier->copy(row.data(), 0, source.data(), 0, -1);
        EXPECT_EQ(row.bytes(), expected.bytes());

        // A copier has no direction, so the flag picks the fill value here. fill() must write the
        // key even if copy() would skip it.
        const Pixel value = c.reversed ? keyPixel : 0;
        for (int i = 0; i < c.count; ++i) expected.set(c.to + i, value);
        copier->fill(row.data(), c.to, PixelValue::of(ValueType::Unit64, value), c.count);
        EXPECT_EQ(row.bytes(), expected.bytes());
    });
}

TEST(Kernels, ColumnCopiersEqualAPlainLoop) {
    forEachCase([](const Case& c) {
        Pixels source = c.pixels(c.from + c.count), tile = c.pixels((c.to + c.count) * tileWidth, 1), expected = tile;
        for (int i = 0; i < c.count; ++i)
            expected.set((c.to + c.turned(i)) * tileWidth + columnOf(c), source.get(c.from + i));

        const auto copier = own(createPixelColumnCopier(c.type, c.alongColumn()));
        // For bits this layout is in bytes, 24 / 8 = 3, and for the other depths in pixels.
        copier->setTargetLayout(c.bits == 1 ? tileWidth / 8 : tileWidth, columnOf(c));
        copier->copyColumn(tile.data(), c.to, source.data(), c.from, c.count);
        EXPECT_EQ(tile.bytes(), expected.bytes());
    });
}

TEST(Kernels, FreeRoutinesEqualAPlainLoop) {
    forEachCase([](const Case& c) {
        // The row has one pixel more than the run needs, so that the comparison finds a write just
        // past the end.
        Pixels source = c.pixels(c.from + c.count), row = c.pixels(c.to + c.count + 1, 1), expected = row;
        std::uint8_t* const to = row.data() + c.to * c.bits / 8;
        const std::uint8_t* const from = source.data() + c.from * c.bits / 8;
        if (c.transparent && c.bits > 1) return;
        for (int i = 0; i < c.count; ++i) c.draw(expected, c.to + i, source.get(c.from + i));
        if (c.bits == 8) copyEightBitPixels(to, from, c.count);
        if (c.bits == 32) copyThirtyTwoBitPixels(to, from, c.count);
        if (c.bits == 16 || c.bits == 64) copyBlock(to, from, c.count * c.bits / 8);
        // These routines have no direction, so for bits the two flags choose which of the three is
        // tested. Two of them take the source first.
        if (c.bits == 1 && !c.transparent && !c.reversed)
            copyBits(row.data(), c.to, source.data(), c.from, c.count);
        else if (c.bits == 1)
            (c.transparent ? copySetBits : copyBitsUnaligned)(source.data(), c.from, row.data(), c.to, c.count);
        EXPECT_EQ(row.bytes(), expected.bytes());

        // fillOneBitPixels gets a byte address and starts at that byte's first bit: with to = 5 it
        // fills from bit 0, with to = 8 from bit 8. Its value 256 has a zero low byte and must
        // still set the bits.
        for (int i = 0; i < c.count; ++i) expected.set(c.bits == 1 ? c.to / 8 * 8 + i : c.to + i, keyPixel);
        if (c.bits == 1) fillOneBitPixels(to, 256, c.count);
        if (c.bits == 8) fillEightBitPixels(to, 0x11, c.count);
        if (c.bits == 16) fillSixteenBitPixels(to, 0x2211, c.count);
        if (c.bits == 32) fillThirtyTwoBitPixels(to, 0x44332211, c.count);
        if (c.bits == 64) fillSixtyFourBitPixels(to, 0x44332211, 0x88776655, c.count);
        EXPECT_EQ(row.bytes(), expected.bytes());
    });
}

TEST(Kernels, BlendersEqualAPlainLoop) {
    forEachCase([](const Case& c) {
        if (c.bits != 32) return;
        for (const int alpha : {-5, 0, 255, 300, static_cast<int>(c.seed % 256)}) {
            Pixels source = c.pixels(c.from + c.count), row = c.pixels(c.to + c.count, 1), expected = row;
            const auto blendAt = [&](int i, Pixel pixel, bool maySkip) {
                // Reads the target from `expected`, so the splitter, the blender and the fill each
                // blend over the result of the step before.
                if (!maySkip || pixel >> 24 != 0) expected.set(c.to + i, blend(pixel, expected.get(c.to + i), alpha));
            };

            const auto splitter = own(createBlendRowSplitter(c.alongRow(), alpha, c.transparent, nullptr));
            for (int i = 0; i < c.count; ++i) blendAt(i, splitPixel(c, source, i), c.transparent);
            splitter->setSource(source.data(), c.from + c.count);
            splitInTwo(*splitter, c, row);
            EXPECT_EQ(row.bytes(), expected.bytes());

            const auto blender = own(createBlender(alpha, c.transparent, nullptr));
            for (int i = 0; i < c.count; ++i) blendAt(i, source.get(c.from + i), c.transparent);
            blender->copy(row.data(), c.to, source.data(), c.from, c.count);
            EXPECT_EQ(row.bytes(), expected.bytes());

            // This color has an alpha of 0, yet fill() must blend it even when copy() would skip
            // such pixels.
            for (int i = 0; i < c.count; ++i) blendAt(i, 0x00FF8021, false);
            blender->fill(row.data(), c.to, PixelValue::of(ValueType::Rgba, 0x00FF8021), c.count);
            EXPECT_EQ(row.bytes(), expected.bytes());
        }
    });
}

TEST(Kernels, BlendingTruncates) {
    const auto blended = [](int alpha, Bytes source, Bytes target) {
        own(createBlender(alpha, false, nullptr))->copy(target.data(), 0, source.data(), 0, 1);
        return target;
    };
    // 200 * 128 / 255 is 100.4 and 200 * 127 / 255 is 99.6, which become 100 and 99. The alpha of
    // 7 is the target's.
    EXPECT_EQ(blended(128, {200, 0, 0, 255}, {0, 0, 200, 7}), (Bytes{100, 0, 99, 7}));
    // The two ends are exact: no level is truncated there.
    const auto grays = [](bool descending, std::uint8_t alpha) {
        Bytes row;
        for (int i = 0; i < 256; ++i)
            row.insert(row.end(), 3, std::uint8_t(descending ? 255 - i : i)), row.push_back(alpha);
        return row;
    };
    for (const int alpha : {0, 255}) {
        Bytes target = grays(true, 9);
        own(createBlender(alpha, false, nullptr))->copy(target.data(), 0, grays(false, 7).data(), 0, 256);
        // At 0 the falling grays of the target remain, at 255 the rising ones of the source
        // replace them. Both keep the target's alpha of 9.
        EXPECT_EQ(target, grays(alpha == 0, 9)) << alpha;
    }
}

TEST(Kernels, AScanStopsAtTheFirstOtherBitOrAtItsLimit) {
    for (int first = 0; first < 8; ++first) {
        for (int length = 1; length < 200; ++length) {
            // With 0 beyond, the run ends at the limit and perhaps at the buffer's end, where no
            // further byte may be read. Otherwise the opposite bit ends it before the limit.
            for (const int beyond : {0, 1, 70}) {
                const int value = length % 2;
                Bytes bits = randomBytes(divideRoundingUp(first + length + beyond, 8), length);
                for (int i = 0; i < length; ++i) storeBit(bits.data(), first + i, value);
                if (beyond > 0) storeBit(bits.data(), first + length, !value);

                const std::uint8_t* byte = bits.data();
                int bit = first, found = -1;
                ASSERT_EQ(scanBitRun(byte, bit, found, length + beyond), length);
                // The scan leaves its position just after the run: first 3 and length 13 end at
                // byte 2, bit 0.
                ASSERT_EQ(std::tuple(byte - bits.data(), bit, found),
                          std::tuple((first + length) / 8, (first + length) % 8, value));
            }
        }
    }
}

template <class Shearer>
void checkShearer(int pixelBytes) {
    for (int count = 0; count < 70; ++count) {
        const int length = count * pixelBytes;
        Shearer shearer(length);
        // The target is the source, overlaps it, or lies apart.
        for (const int shift : {0, pixelBytes, 5 * pixelBytes, length + 3}) {
            Bytes weights(256), row = randomBytes(1 + shift + length + 4, count), expected = row;
            // The factor runs from 0 to 10 tenths, so a weight is at most its level and the
            // subtraction below cannot go under zero.
            for (int level = 0; level < 256; ++level) weights[level] = level * ((count + shift) % 11) / 10;
            for (int i = 1; i <= length; ++i) {
                const int carry = i + pixelBytes <= length ? weights[row[i + pixelBytes]] : 0;
                // Each byte gives its weight away and gets that of the same channel one pixel on;
                // the last pixel gets nothing. It is worked out before the call, as an overlapping
                // target overwrites the source.
                expected[shift + i] = row[i] - weights[row[i]] + carry;
            }
            shearer.shear(&row[1 + shift], &row[1], weights.data());
            ASSERT_EQ(row, expected) << count << " pixels of " << pixelBytes << " bytes, shifted by " << shift;
        }
    }
}

TEST(Kernels, ShearersEqualAPlainLoop) {
    checkShearer<EightBitRowShearer>(1);
    checkShearer<EightBitRowMMXShearer>(1);
    checkShearer<ThirtyTwoBitRowShearer>(4);
    checkShearer<ThirtyTwoBitRowMMXShearer>(4);

    Bytes halves(256), gray{100, 200, 0, 0, 8, 0, 0, 0}, color = gray;
    for (int level = 0; level < 256; ++level) halves[level] = level / 2;
    own(createRowShearer(DataType::Bits8, 8))->shear(gray.data(), gray.data(), halves.data());
    own(createRowShearer(DataType::Bits32, 8))->shear(color.data(), color.data(), halves.data());
    // With halves the first gray is 100 - 50 + 100 = 150. In color the next pixel is 4 bytes on,
    // so the first byte is 100 - 50 + 4 = 54.
    EXPECT_EQ(gray, (Bytes{150, 100, 0, 4, 4, 0, 0, 0}));
    EXPECT_EQ(color, (Bytes{54, 100, 0, 0, 4, 0, 0, 0}));
}

TEST(Kernels, UnknownCodesGiveNoKernelExceptThatASplitterReverses) {
    EXPECT_FALSE(createRowStitcher(DataType::Bits8, Direction{4}, false, nullptr));
    EXPECT_FALSE(createRowStitcher(DataType{5}, Direction::LeftToRight, false, nullptr));
    EXPECT_FALSE(createPixelColumnCopier(DataType{5}, Direction::ColumnForward));
    EXPECT_FALSE(createRowShearer(DataType::Bits16, 100));

    Bytes source{1, 2, 3}, target(3);
    // An unknown direction makes the splitter run from right to left, where the other factories
    // return null.
    const auto splitter = own(createRowSplitter(DataType::Bits8, Direction{7}, false, nullptr));
    splitter->setSource(source.data(), 3);
    splitter->split(target.data(), 0, 0, 3);
    EXPECT_EQ(target, (Bytes{3, 2, 1}));
}

}  // namespace
}  // namespace Orvo::test
