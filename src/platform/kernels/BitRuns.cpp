/*
 * Copies, mirrors, fills and measures runs of one-bit pixels that may start at any bit. Pixels
 * travel in words of up to 64, the first in the top bit, so the order in a word is the order in
 * the row. `writeBits` does the writing for copy, mirror and gather, which differ only in the
 * function that fetches the next word, while scatter sets one pixel at a time. A rule combines new
 * pixels with old ones, and a mask protects the neighbours in bytes that are only partly covered.
 */
#include "platform/kernels/BitRuns.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/Kernels.h"
#include "platform/kernels/Pen.h"

namespace Orvo {
namespace {

/// Up to 64 pixels, the first of them in the top bit. Whatever lies below the last one means nothing.
using Word = std::uint64_t;
constexpr int wordBits = 64;

/// Between a word and the order of its bytes in memory.
Word swapBytes(Word word) {
    return __builtin_bswap64(word);
}

// Swaps neighbouring bits, then pairs, then halves of bytes, and last the bytes themselves, so
// that bit 0 ends up as bit 63.
Word reverseBits(Word word) {
    word = (word & 0x5555555555555555) << 1 | (word >> 1 & 0x5555555555555555);
    word = (word & 0x3333333333333333) << 2 | (word >> 2 & 0x3333333333333333);
    word = (word & 0x0F0F0F0F0F0F0F0F) << 4 | (word >> 4 & 0x0F0F0F0F0F0F0F0F);
    return swapBytes(word);
}

/// Reads 1 to 64 bits from the up to nine bytes that hold them.
inline Word readBits(const void* source, std::ptrdiff_t first, int count) {
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(source) + (first >> 3);
    const int lead = first & 7;
    const int span = lead + count;
    // With `lead` 5 and 64 pixels the run spans 69 bits: eight bytes give the first 59 pixels, and
    // the top 5 bits of the ninth give the rest.
    if (span > wordBits) return swapBytes(loadUnit<Word>(bytes)) << lead | bytes[8] >> (8 - lead);
    if (span > wordBits - 8) return swapBytes(loadUnit<Word>(bytes)) << lead;
    Word word = 0;
    // A short run is collected byte by byte, since loading a whole word could read beyond the end
    // of the buffer.
    for (int bit = 0; bit < span; bit += 8) word |= Word{*bytes++} << (wordBits - 8 - bit);
    return word << lead;
}

/// Lays the top `count` bits of `word` over the bits of `byte` from `first` on, all of which lie within it.
template <class Rule>
void writeInByte(std::uint8_t& byte, int first, int count, Word word, Rule rule) {
    // For `first` 2 and `count` 3 the mask is 0xE0 >> 2, which is 0x38: the three bits after the
    // top two.
    const unsigned mask = (0xFF00U >> count & 0xFF) >> first;
    const unsigned bits = word >> (wordBits - 8 + first);
    // The rule works on the whole byte, and the mask then lets only the run's own bits change.
    byte ^= (byte ^ rule(bits, unsigned{byte})) & mask;
}

/// Writes a run whose pixels come from `fetch(done, count)`: up to a byte boundary, then whole words, then the rest.
template <class Rule, class Fetch>
void writeBits(void* target, std::ptrdiff_t first, int count, Rule rule, Fetch fetch) {
    if (count <= 0) return;
    std::uint8_t* bytes = static_cast<std::uint8_t*>(target) + (first >> 3);
    int done = 0;
    if (const int lead = first & 7) {
        done = std::min(count, 8 - lead);
        writeInByte(*bytes++, lead, done, fetch(0, done), rule);
    }
    // The fetched word is put into memory order to match the loaded target, so a rule must treat
    // each bit on its own.
    for (; count - done >= wordBits; done += wordBits, bytes += sizeof(Word))
        storeUnit(bytes, 0, rule(swapBytes(fetch(done, wordBits)), loadUnit<Word>(bytes)));
    if (done == count) return;
    Word word = fetch(done, count - done);
    for (int left = count - done; left > 0; left -= 8, word <<= 8)
        writeInByte(*bytes++, 0, std::min(left, 8), word, rule);
}

Word wordOf(bool bit) {
    return bit ? ~Word{0} : 0;
}

}  // namespace

template <class Rule>
void Pen<Bit, Rule>::copy(void* target, std::ptrdiff_t to, const void* source, std::ptrdiff_t from, int count) const {
    int copied = 0;
    // Whole bytes can be copied as such only if both ends start on a byte and the rule ignores the
    // old pixels. Of 21 pixels, 16 go this way and `writeBits` does the last 5.
    if (std::is_same_v<Rule, Opaque> && (to | from) % 8 == 0 && count > 0) {
        Pen<std::uint8_t>().copy(target, to / 8, source, from / 8, count / 8);
        copied = count - count % 8;
    }
    writeBits(target, to + copied, count - copied, rule_,
              [=](int done, int length) { return readBits(source, from + copied + done, length); });
}

template <class Rule>
void Pen<Bit, Rule>::mirror(void* target, std::ptrdiff_t to, const void* source, std::ptrdiff_t from, int count) const {
    writeBits(target, to, count, rule_, [=](int done, int length) {
        // Takes the source from its far end: for 70 pixels to a byte boundary, the first word
        // comes from pixel 6 on and the last 6 from pixel 0. Reversing leaves the pixels at the
        // bottom, and the shift lifts them to the top and pushes the meaningless bits out.
        return reverseBits(readBits(source, from + count - done - length, length)) << (wordBits - length);
    });
}

template <class Rule>
void Pen<Bit, Rule>::gather(void* target, std::ptrdiff_t to, const void* source, ColumnWalk from, int count) const {
    // Rows are whole bytes, so a column is the same bit of every byte on the way.
    const ColumnWalk bytes{from.first >> 3, from.step / 8};
    // For a column at bit 10 this is byte 1 and a shift of 5, which brings the pixel to the lowest
    // bit.
    const int shift = 7 - (from.first & 7);
    writeBits(target, to, count, rule_, [=](int done, int length) {
        Word word = 0;
        for (int i = done; i < done + length; ++i)
            word = word << 1 | (loadUnit<std::uint8_t>(source, bytes[i]) >> shift & 1);
        return word << (wordBits - length);
    });
}

template <class Rule>
void Pen<Bit, Rule>::scatter(void* target, ColumnWalk to, const void* source, std::ptrdiff_t from, int count) const {
    const ColumnWalk bytes{to.first >> 3, to.step / 8};
    for (int done = 0; done < count;) {
        const int end = done + std::min(count - done, wordBits);
        // The top bit of `word` is the next pixel, and each shift brings up the one after it.
        for (Word word = readBits(source, from + done, end - done); done < end; ++done, word <<= 1)
            writeInByte(static_cast<std::uint8_t*>(target)[bytes[done]], to.first & 7, 1, word, rule_);
    }
}

template <class Rule>
void Pen<Bit, Rule>::fill(void* target, int to, const PixelValue& value, int count) const {
    fillBitRun(static_cast<std::uint8_t*>(target), value.as<std::uint8_t>(), to, count);
}

// The members are defined here and not in the header, so a further rule needs a line of its own.
template class Pen<Bit, Opaque>;
template class Pen<Bit, SkipZeroBits>;

void copyBits(std::uint8_t* target, int targetBit, const std::uint8_t* source, int sourceBit, int count) {
    Pen<Bit>().copy(target, targetBit, source, sourceBit, count);
}

// Does the same as `copyBits`, but takes the source before the target.
void copyBitsUnaligned(const std::uint8_t* source, int sourceBit, std::uint8_t* target, int targetBit, int count) {
    Pen<Bit>().copy(target, targetBit, source, sourceBit, count);
}

void copySetBits(const std::uint8_t* source, int sourceBit, std::uint8_t* target, int targetBit, int count) {
    Pen<Bit, SkipZeroBits>().copy(target, targetBit, source, sourceBit, count);
}

void fillBitRun(std::uint8_t* buffer, int value, int first, int count) {
    if (count <= 0) return;
    const Word word = wordOf(value != 0);
    std::uint8_t* bytes = buffer + (first >> 3);
    // From bit 3, a run of 20 has a head of 5 bits, one whole byte and a tail of 7. A run that
    // starts on a byte has a head of up to 8.
    const int head = std::min(count, 8 - (first & 7));
    writeInByte(*bytes++, first & 7, head, word, Opaque());
    const int rest = count - head;
    if (rest >= 8) std::memset(bytes, static_cast<std::uint8_t>(word), rest / 8);
    if (rest % 8 != 0) writeInByte(bytes[rest / 8], 0, rest % 8, word, Opaque());
}

void fillOneBitPixels(std::uint8_t* target, int value, int count) {
    fillBitRun(target, value, 0, count);
}

// Moves `byte` and `bit` to the first pixel after the run and sets `value` to the run's colour;
// with no pixels to scan it changes none of them. From bit 0 of the bytes F8 00, with 16 allowed,
// it answers 1 as the value, 5 as the length and 5 as the new bit.
int scanBitRun(const std::uint8_t*& byte, int& bit, int& value, int maxCount) {
    if (maxCount <= 0) return 0;
    const bool set = loadBit(byte, bit);
    std::ptrdiff_t position = bit;
    const std::ptrdiff_t limit = position + maxCount;
    for (bool whole = true; whole && position < limit;) {
        // The first step ends on a byte boundary at the latest, so later words start on whole
        // bytes.
        const int length = std::min(limit - position, wordBits - (position & 7));
        const int equal = std::countl_zero(readBits(byte, position, length) ^ wordOf(set));
        whole = equal >= length;
        // Meaningless bits below the last pixel may happen to match as well, so the count is cut
        // to `length`.
        position += std::min(equal, length);
    }
    const int run = position - bit;
    byte += position >> 3;
    bit = position & 7;
    value = set;
    return run;
}

}  // namespace Orvo
