// The weighted sums of the resamplers; PackedTaps.h explains the limbs. Part of VectorRoutines.cpp, and included once
// for each instruction set.

/// Adds the products of each pair of 16-bit lanes to the 32-bit lane that they share.
HWY_INLINE void addProducts(Ints& sum, Shorts levels, Shorts weights) {
    Ints unused = Zero(asInts);
    sum = ReorderWidenMulAccumulate(asInts, levels, weights, sum, unused);
}

template <int limbs>
struct LimbSums {
    HWY_INLINE LimbSums() {
        for (Ints& sum : of) sum = Zero(asInts);
    }

    /// Rounded, but not yet cut to the range of a byte.
    HWY_INLINE Ints levels() const {
        Ints whole = of[limbs - 1];
        for (int limb = limbs - 2; limb >= 0; --limb) whole = Add(of[limb], ShiftRight<limbBits>(whole));
        return ShiftRight<firstLimbFractionBits>(Add(whole, Set(asInts, 1 << (firstLimbFractionBits - 1))));
    }

    Ints of[limbs];
};

/// Stores the first `count` lanes, however many that may be.
template <class Tag>
HWY_INLINE void storeFirst(Vec<Tag> bytes, Tag tag, Byte* target, unsigned count) {
    if (HWY_LIKELY(count >= MaxLanes(tag))) return StoreU(bytes, tag, target);
    std::array<Byte, vectorBytes> lanes{};
    StoreU(bytes, tag, lanes.data());
    std::memcpy(target, lanes.data(), count);
}

/// The taps of as many target pixels as a vector has blocks, step by step.
class TapCursor {
public:
    HWY_INLINE TapCursor(const Byte* source, const int* offsets, const ColumnTaps::Line* line, unsigned member)
        : source_(source), offsets_(offsets), line_(line), member_(member) {}

    HWY_INLINE Bytes nextBytes(int stride) {
        const Byte* first = std::exchange(source_, source_ + stride);
        return loadBlocks(asBytes, [first, this](int block) { return first + offsets_[block]; });
    }
    HWY_INLINE Shorts nextWeights() { return Load(asShorts, line_++->ofPixel[member_].data()); }

private:
    const Byte* source_;
    const int* offsets_;
    const ColumnTaps::Line* line_;
    unsigned member_;
};

/// Stores what `pixelsOf(cursor, steps)` makes of each cursor along the row.
template <class Tag, class PixelsOf>
HWY_INLINE void resampleRow(Byte* target, const Byte* source, const ColumnTaps& taps, Tag tag, PixelsOf pixelsOf) {
    const auto run = [&, offsets = taps.sourceOffsets.data(), firstLines = taps.firstLines.data(),
                      lines = taps.lines.data(), count = static_cast<unsigned>(taps.count)](auto steps) HWY_ATTR {
        constexpr unsigned pixelBytes = MaxLanes(Tag()) / blocks;
        for (unsigned x = 0; x < count; x += blocks) {
            const TapCursor cursor(source, offsets + x, lines + firstLines[x / ColumnTaps::groupSize],
                                   x % ColumnTaps::groupSize);
            storeFirst(pixelsOf(cursor, steps), tag, target + x * pixelBytes, (count - x) * pixelBytes);
        }
    };
    // Nearly every view needs one or two steps, and a loop of known length unrolls.
    if (taps.steps == 1) return run(std::integral_constant<int, 1>());
    if (taps.steps == 2) return run(std::integral_constant<int, 2>());
    run(taps.steps);
}

/// Each block works on one target pixel, eight taps at a time.
template <int limbs>
void resampleGrayWith(Byte* target, const Byte* source, const ColumnTaps& taps) {
    constexpr Rebind<Byte, ScalableTag<std::int32_t>> asLevels;
    constexpr Repartition<std::uint32_t, decltype(asLevels)> asBlocks;
    constexpr Rebind<Byte, decltype(asBlocks)> asPixels;
    resampleRow(target, source, taps, asPixels, [=](TapCursor cursor, auto steps) HWY_ATTR {
        LimbSums<limbs> sums;
        for (int step = 0; step < steps; ++step) {
            const Bytes bytes = cursor.nextBytes(ColumnTaps::tapsPerStep(1));
            const Shorts levels = BitCast(asShorts, InterleaveLower(asBytes, bytes, Zero(asBytes)));
            for (Ints& sum : sums.of) addProducts(sum, levels, cursor.nextWeights());
        }
        for (Ints& sum : sums.of) {
            sum = Add(sum, Shuffle1032(sum));
            sum = Add(sum, Shuffle2301(sum));
        }
        return TruncateTo(asPixels, BitCast(asBlocks, DemoteTo(asLevels, sums.levels())));
    });
}

/// Each block works on one target pixel, four taps at a time: red and blue in one vector, green and alpha in another.
template <int limbs>
void resampleRgbaWith(Byte* target, const Byte* source, const ColumnTaps& taps, bool opaque) {
    constexpr Rebind<Byte, ScalableTag<std::int32_t>> asLevels;
    const Bytes pickRedBlue = everyBlock({0, none, 4, none, 8, none, 12, none, 2, none, 6, none, 10, none, 14, none});
    const Bytes pickGreenAlpha =
        everyBlock({1, none, 5, none, 9, none, 13, none, 3, none, 7, none, 11, none, 15, none});
    const auto alpha = BitCast(asLevels, Set(Repartition<std::int32_t, decltype(asLevels)>(),
                                             opaque ? std::bit_cast<std::int32_t>(alphaMask) : 0));
    resampleRow(target, source, taps, asLevels, [&](TapCursor cursor, auto steps) HWY_ATTR {
        LimbSums<limbs> redBlue;
        LimbSums<limbs> greenAlpha;
        for (int step = 0; step < steps; ++step) {
            const Bytes bytes = cursor.nextBytes(ColumnTaps::stepBytes);
            const Shorts redsAndBlues = BitCast(asShorts, TableLookupBytesOr0(bytes, pickRedBlue));
            const Shorts greensAndAlphas = BitCast(asShorts, TableLookupBytesOr0(bytes, pickGreenAlpha));
            for (int limb = 0; limb < limbs; ++limb) {
                const Shorts weights = cursor.nextWeights();
                addProducts(redBlue.of[limb], redsAndBlues, weights);
                addProducts(greenAlpha.of[limb], greensAndAlphas, weights);
            }
        }
        // Each channel has two neighbouring sums. Adding them also brings the channels into their order.
        LimbSums<limbs> sums;
        for (int limb = 0; limb < limbs; ++limb)
            sums.of[limb] = Add(OddEven(greenAlpha.of[limb], redBlue.of[limb]),
                                Shuffle2301(OddEven(redBlue.of[limb], greenAlpha.of[limb])));
        return Or(DemoteTo(asLevels, sums.levels()), alpha);
    });
}

/// The bytes of two rows are set side by side, so that one multiplication serves both.
template <int limbs>
void mixRowsWith(Byte* HWY_RESTRICT target, const RowTaps& taps, int count, bool opaque) {
    const Bytes alpha = BitCast(asBytes, Set(asInts, opaque ? std::bit_cast<std::int32_t>(alphaMask) : 0));
    const Bytes zero = Zero(asBytes);
    // On x86, narrowing works block by block just as interleaving does, and so restores the order of the bytes.
    const Bytes frontHalf = everyBlock({0, 2, 4, 6, 8, 10, 12, 14, none, none, none, none, none, none, none, none});
    const Bytes backHalf = everyBlock({none, none, none, none, none, none, none, none, 0, 2, 4, 6, 8, 10, 12, 14});
    for (std::ptrdiff_t i = 0; i < count; i += vectorBytes) {
        LimbSums<limbs> quarters[4];
        for (const RowTaps::Pair& pair : taps.pairs) {
            const Bytes upper = LoadU(asBytes, pair.rows[0] + i);
            const Bytes lower = LoadU(asBytes, pair.rows[1] + i);
            const Bytes front = InterleaveLower(asBytes, upper, lower);
            const Bytes back = InterleaveUpper(asBytes, upper, lower);
            const Bytes levels[4] = {InterleaveLower(asBytes, front, zero), InterleaveUpper(asBytes, front, zero),
                                     InterleaveLower(asBytes, back, zero), InterleaveUpper(asBytes, back, zero)};
            for (int limb = 0; limb < limbs; ++limb) {
                const Shorts weights = BitCast(asShorts, Set(asInts, loadUnit<std::int32_t>(&pair.weights[limb])));
                for (int k = 0; k < 4; ++k) addProducts(quarters[k].of[limb], BitCast(asShorts, levels[k]), weights);
            }
        }
        Bytes result = alpha;
        for (const int k : {0, 2}) {
            const Shorts half = ReorderDemote2To(asShorts, quarters[k].levels(), quarters[k + 1].levels());
            const Bytes clamped = BitCast(asBytes, Min(Max(half, Zero(asShorts)), Set(asShorts, 255)));
            result = Or(result, TableLookupBytesOr0(clamped, k == 0 ? frontHalf : backHalf));
        }
        storeFirst(result, asBytes, target + i, count - i);
    }
}

void resampleGray(Byte* target, const Byte* source, const ColumnTaps& taps) {
    (taps.limbs == maxLimbs ? resampleGrayWith<maxLimbs> : resampleGrayWith<maxLimbs - 1>)(target, source, taps);
}

void resampleRgba(Byte* target, const Byte* source, const ColumnTaps& taps, bool opaque) {
    (taps.limbs == maxLimbs ? resampleRgbaWith<maxLimbs> : resampleRgbaWith<maxLimbs - 1>)(target, source, taps,
                                                                                           opaque);
}

void mixRows(Byte* target, const RowTaps& taps, int count, bool opaque) {
    (taps.limbs == maxLimbs ? mixRowsWith<maxLimbs> : mixRowsWith<maxLimbs - 1>)(target, taps, count, opaque);
}
