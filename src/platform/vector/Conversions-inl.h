// The conversions between pixel formats. Part of VectorRoutines.cpp, and included once for each instruction set.

void widenRgb(Byte* target, const Byte* source, int count) {
    // Shuffles work inside one block, so every block spreads its own 12 bytes over four pixels.
    // The fourth byte of each pixel comes out as zero, which lets the Or below put in the alpha
    // without disturbing a colour.
    const Bytes spread = everyBlock({0, 1, 2, none, 3, 4, 5, none, 6, 7, 8, none, 9, 10, 11, none});
    const Bytes alpha = BitCast(asBytes, Set(asInts, std::bit_cast<std::int32_t>(alphaMask)));
    // A block uses 12 of the 16 bytes that it loads, so two more pixels must follow the vector.
    for (; count >= pixelsPerVector + 2;
         count -= pixelsPerVector, source += 3 * pixelsPerVector, target += vectorBytes) {
        // Block k starts 12 * k bytes in, not 16 * k, so that it begins on a whole pixel. The last
        // block reads four bytes past its own pixels. One more pixel would cover just three of
        // them, hence the two in the loop's condition.
        const Bytes triplets = loadBlocks(asBytes, [source](int block) { return source + 12 * block; });
        StoreU(Or(TableLookupBytesOr0(triplets, spread), alpha), asBytes, target);
    }
    // The pointers have moved along with the count, so up to pixelsPerVector + 1 pixels are left
    // for the plain loop.
    plainRowRoutines.widenRgb(target, source, count);
}

void swapRedAndBlue(Byte* target, const Byte* source, int count) {
    // Exchanges bytes 0 and 2 of each pixel and keeps 1 and 3. Doing it twice restores the row, so
    // the same routine serves both directions.
    const Bytes swap = everyBlock({2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15});
    for (; count >= pixelsPerVector; count -= pixelsPerVector, source += vectorBytes, target += vectorBytes)
        StoreU(TableLookupBytes(LoadU(asBytes, source), swap), asBytes, target);
    plainRowRoutines.swapRedAndBlue(target, source, count);
}

void rgbToGray(Byte* target, const Byte* source, int count) {
    // The lanes of a double set the pace: a 16-byte vector takes two pixels a step, a 64-byte one
    // eight. The two narrower tags keep that number of lanes.
    const ScalableTag<double> asDoubles;
    const Rebind<std::int32_t, decltype(asDoubles)> asPixels;
    const Rebind<Byte, decltype(asDoubles)> asLevels;
    constexpr int step = MaxLanes(asDoubles);
    for (; count >= step; count -= step, source += 4 * step, target += step) {
        const auto pixels = BitCast(asPixels, LoadU(Repartition<Byte, decltype(asPixels)>(), source));
        const auto red = And(pixels, Set(asPixels, 255));
        const auto green = And(ShiftRight<8>(pixels), Set(asPixels, 255));
        const auto blue = And(ShiftRight<16>(pixels), Set(asPixels, 255));
        // DemoteTo cuts the fraction off: pure red gives 0.299 * 255 = 76.245 and so 76. Since the
        // result is cut, the order of the additions can matter to the last bit.
        const auto luma = Add(Add(Mul(Set(asDoubles, 0.114), PromoteTo(asDoubles, blue)),
                                  Mul(Set(asDoubles, 0.587), PromoteTo(asDoubles, green))),
                              Mul(Set(asDoubles, 0.299), PromoteTo(asDoubles, red)));
        // A pixel with three equal channels keeps its level. Its weighted sum could end a hair
        // below the whole number, and cutting would then make it one too dark.
        const auto levels = IfThenElse(And(Eq(red, green), Eq(green, blue)), red, DemoteTo(asPixels, luma));
        StoreU(DemoteTo(asLevels, levels), asLevels, target);
    }
    plainRowRoutines.rgbToGray(target, source, count);
}

/// All ones in byte k when pixel k of a 1-bit row is set.
HWY_INLINE Bytes spreadBits(const Byte* bits) {
    std::uint64_t word = 0;
    // Copies just the 2, 4 or 8 bytes that hold one bit for each lane, so nothing past them is
    // read.
    std::memcpy(&word, bits, vectorBytes / 8);
    // Lane 10 looks up byte 10 >> 3 = 1 and tests it with 32, the third bit from the top. The word
    // is repeated every 8 bytes, so each block finds all the indices up to 7 within itself.
    const Bytes byteOfPixel = ShiftRight<3>(Iota(asBytes, 0));
    const Bytes bitOfPixel = everyBlock({128, 64, 32, 16, 8, 4, 2, 1, 128, 64, 32, 16, 8, 4, 2, 1});
    const Bytes bytes = TableLookupBytes(BitCast(asBytes, Set(ScalableTag<std::uint64_t>(), word)), byteOfPixel);
    return VecFromMask(asBytes, TestBit(bytes, bitOfPixel));
}

void unpackBits(Byte* target, const Byte* source, int count, Byte one) {
    for (; count >= vectorBytes; count -= vectorBytes, source += vectorBytes / 8, target += vectorBytes)
        StoreU(And(spreadBits(source), Set(asBytes, one)), asBytes, target);
    plainRowRoutines.unpackBits(target, source, count, one);
}

void unpackBitsToRgba(Byte* target, const Byte* source, int count, RgbaEntry zero, RgbaEntry one) {
    constexpr int wordBits = 32;
    alignas(vectorBytes) static constexpr auto bitOfPixel = [] {
        std::array<std::int32_t, wordBits> masks{};
        // In a word loaded with its lowest byte first, pixel 0 is bit 7, pixel 8 is bit 15 and
        // pixel 24 is bit 31. That last one is why the shifted 1 is unsigned.
        for (int pixel = 0; pixel < wordBits; ++pixel) masks[pixel] = static_cast<std::int32_t>(1U << (pixel ^ 7));
        return masks;
    }();
    const Ints zeros = Set(asInts, std::bit_cast<std::int32_t>(zero));
    const Ints ones = Set(asInts, std::bit_cast<std::int32_t>(one));
    for (; count >= wordBits; count -= wordBits, source += wordBits / 8) {
        const Ints word = Set(asInts, loadUnit<std::int32_t>(source));
        // One word of 32 pixels fills several vectors, so the target advances here while source
        // and count advance once a word.
        for (int pixel = 0; pixel < wordBits; pixel += pixelsPerVector, target += vectorBytes)
            StoreU(BitCast(asBytes, IfThenElse(TestBit(word, Load(asInts, &bitOfPixel[pixel])), ones, zeros)), asBytes,
                   target);
    }
    plainRowRoutines.unpackBitsToRgba(target, source, count, zero, one);
}

void packTopBits(Byte* target, const Byte* source, int count) {
    // A mask has its first lane in the lowest bit, a row its first pixel in the highest.
    const Bytes reverse = everyBlock({7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8});
    for (; count >= vectorBytes; count -= vectorBytes, source += vectorBytes, target += vectorBytes / 8) {
        // StoreMaskBits may write up to eight bytes. They go through this array because the target
        // is owed only vectorBytes / 8, and more could run past the end of the row.
        std::array<Byte, 8> bits{};
        // A level of 128 or more is one whose top bit is set. After the reversal pixel 0 sits in
        // lane 7 and so lands in bit 7 of the first byte.
        StoreMaskBits(asBytes, TestBit(TableLookupBytes(LoadU(asBytes, source), reverse), Set(asBytes, 128)),
                      bits.data());
        std::memcpy(target, bits.data(), vectorBytes / 8);
    }
    plainRowRoutines.packTopBits(target, source, count);
}
