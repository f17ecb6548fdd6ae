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
HWY_INLINE void storeFirst(Vec<Tag> bytes, Tag tag, Byte* target, int count) {
    if (HWY_LIKELY(count >= static_cast<int>(MaxLanes(tag)))) return StoreU(bytes, tag, target);
    std::array<Byte, vectorBytes> lanes{};
    StoreU(bytes, tag, lanes.data());
    std::memcpy(target, lanes.data(), count);
}

constexpr int groupLimbs = ColumnTaps::groupSize * ColumnTaps::stepLimbs;

/// Each block works on one target pixel, eight taps at a time.
template <int limbs>
void resampleGrayWith(Byte* HWY_RESTRICT target, const Byte* source, const ColumnTaps& taps) {
    const Rebind<Byte, decltype(asInts)> asLevels;
    const Repartition<std::uint32_t, decltype(asLevels)> asBlocks;
    const Rebind<Byte, decltype(asBlocks)> asPixels;
    for (int x = 0; x < taps.count; x += blocks) {
        const int* offsets = &taps.sourceOffsets[x];
        const std::int16_t* weights = taps.weightsOf(x);
        LimbSums<limbs> sums;
        for (int step = 0; step < taps.steps; ++step) {
            const Byte* first = source + step * ColumnTaps::tapsPerStep(1);
            const Bytes bytes = loadBlocks(asBytes, [=](int block) { return first + offsets[block]; });
            const Shorts levels = BitCast(asShorts, InterleaveLower(asBytes, bytes, Zero(asBytes)));
            for (int limb = 0; limb < limbs; ++limb, weights += groupLimbs)
                addProducts(sums.of[limb], levels, LoadU(asShorts, weights));
        }
        for (Ints& sum : sums.of) {
            sum = Add(sum, Shuffle1032(sum));
            sum = Add(sum, Shuffle2301(sum));
        }
        storeFirst(TruncateTo(asPixels, BitCast(asBlocks, DemoteTo(asLevels, sums.levels()))), asPixels, target + x,
                   taps.count - x);
    }
}

/// Each block works on one target pixel, four taps at a time: red and blue in one vector, green and alpha in another.
template <int limbs>
void resampleRgbaWith(Byte* HWY_RESTRICT target, const Byte* source, const ColumnTaps& taps, bool opaque) {
    const Rebind<Byte, decltype(asInts)> asLevels;
    const Bytes pickRedBlue = everyBlock({0, none, 4, none, 8, none, 12, none, 2, none, 6, none, 10, none, 14, none});
    const Bytes pickGreenAlpha =
        everyBlock({1, none, 5, none, 9, none, 13, none, 3, none, 7, none, 11, none, 15, none});
    const auto alpha = BitCast(asLevels, Set(Repartition<std::int32_t, decltype(asLevels)>(), opaque ? fullAlpha : 0));
    for (int x = 0; x < taps.count; x += blocks) {
        const int* offsets = &taps.sourceOffsets[x];
        const std::int16_t* weights = taps.weightsOf(x);
        LimbSums<limbs> redBlue;
        LimbSums<limbs> greenAlpha;
        for (int step = 0; step < taps.steps; ++step) {
            const Byte* first = source + step * ColumnTaps::stepBytes;
            const Bytes bytes = loadBlocks(asBytes, [=](int block) { return first + offsets[block]; });
            const Shorts redsAndBlues = BitCast(asShorts, TableLookupBytesOr0(bytes, pickRedBlue));
            const Shorts greensAndAlphas = BitCast(asShorts, TableLookupBytesOr0(bytes, pickGreenAlpha));
            for (int limb = 0; limb < limbs; ++limb, weights += groupLimbs) {
                const Shorts limbWeights = LoadU(asShorts, weights);
                addProducts(redBlue.of[limb], redsAndBlues, limbWeights);
                addProducts(greenAlpha.of[limb], greensAndAlphas, limbWeights);
            }
        }
        // Each channel has two neighbouring sums. Adding them also brings the channels into their order.
        LimbSums<limbs> sums;
        for (int limb = 0; limb < limbs; ++limb)
            sums.of[limb] = Add(OddEven(greenAlpha.of[limb], redBlue.of[limb]),
                                Shuffle2301(OddEven(redBlue.of[limb], greenAlpha.of[limb])));
        storeFirst(Or(DemoteTo(asLevels, sums.levels()), alpha), asLevels, target + 4 * x, 4 * (taps.count - x));
    }
}

/// The bytes of two rows are set side by side, so that one multiplication serves both.
template <int limbs>
void mixRowsWith(Byte* HWY_RESTRICT target, const RowTaps& taps, int count, bool opaque) {
    const Bytes alpha = BitCast(asBytes, Set(asInts, opaque ? fullAlpha : 0));
    const Bytes zero = Zero(asBytes);
    // Narrowing leaves the low byte of every 16-bit lane of `front`, then of `back`, as interleaving found them.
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
        storeFirst(result, asBytes, target + i, static_cast<int>(count - i));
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
