/*
 * Parses a TIFF header and one directory from the file's own bytes and keeps an index of the
 * entries whose values lie within the file. The steps have a fixed order: the header yields byte
 * order, word size and file size, and numberAt and the bounds checks of the entries depend on
 * these. Values stay in the file until readTag or readNumbers asks for them, so callers must hand
 * in the same file again. Contents that are no TIFF or claim too much give an empty result,
 * whereas a failed read throws.
 */
#include "codecs/tiff/TiffDirectory.h"

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <span>

#include "core/Bytes.h"
#include "core/Failures.h"
#include "core/Limits.h"

namespace Orvo {
namespace {

/// An entry starts with its tag and its type, and goes on with two words: the count, and the values or their offset.
constexpr int tagAndTypeSize = 4;

/// Leaves the bytes beyond the end of the file as they are, and answers how many were read.
std::size_t readUpTo(os::File& file, std::uint64_t offset, std::span<std::uint8_t> bytes) {
    const std::int64_t count = file.readSome(static_cast<std::int64_t>(offset), bytes.data(), bytes.size());
    if (count < 0) failAsCorrupt();
    return count;
}

/// Puts a float in place of each pair of integers, at the start of `bytes`.
template <class Integer>
void divideRationals(std::uint8_t* bytes, int count) {
    // Working upwards lets the floats share the buffer with their source. Pair 1 is loaded from
    // bytes 8 to 15 and its float goes to bytes 4 to 7, which have already been used. A zero
    // denominator gives 0 instead of an infinity.
    for (int i = 0; i < count; ++i) {
        const double numerator = loadUnit<Integer>(bytes, 2 * i);
        const double denominator = loadUnit<Integer>(bytes, 2 * i + 1);
        storeUnit(bytes, i, denominator == 0 ? 0.0F : static_cast<float>(numerator / denominator));
    }
}

}  // namespace

std::optional<TiffDirectory> TiffDirectory::read(os::File& file, std::optional<std::uint64_t> offset) {
    TiffDirectory directory;
    if (!file || !directory.readHeader(file)) return std::nullopt;
    // The header must be read even when the caller names an offset, because it alone tells the
    // byte order and the word size.
    if (offset) directory.offset_ = *offset;
    if (!directory.readEntries(file)) return std::nullopt;
    return directory;
}

bool TiffDirectory::readHeader(os::File& file) {
    // The array starts zeroed, so a file too short for a byte order mark matches neither mark and
    // is turned down. A classic header is shorter than this buffer, which is why a short read is
    // no error here.
    std::array<std::uint8_t, sizeof(TIFFHeaderBig)> header{};
    readUpTo(file, 0, header);
    // Both marks consist of one byte repeated, so they read the same in either byte order and need
    // no numberAt.
    const auto byteOrder = loadUnit<std::uint16_t>(header.data());
    if (byteOrder != TIFF_LITTLEENDIAN && byteOrder != TIFF_BIGENDIAN) return false;
    bigEndian_ = byteOrder == TIFF_BIGENDIAN;

    const std::uint64_t version = numberAt(&header[2], 2);
    if (version != TIFF_VERSION_CLASSIC && version != TIFF_VERSION_BIG) return false;
    wordSize_ = version == TIFF_VERSION_BIG ? 8 : 4;
    // The word size is also the position of the first offset: byte 4 in a classic file, byte 8 in
    // a BigTIFF.
    offset_ = numberAt(&header[wordSize_], wordSize_);

    const std::int64_t size = file.size();
    if (size < 0) failAsCorrupt();
    fileSize_ = size;
    return true;
}

bool TiffDirectory::readEntries(os::File& file) {
    if (offset_ == 0 || offset_ >= fileSize_) return false;
    const int countSize = wordSize_ == 8 ? 8 : 2;
    std::array<std::uint8_t, 8> storedCount{};
    readUpTo(file, offset_, storedCount);
    const std::uint64_t count = numberAt(storedCount.data(), countSize);
    // This bound must come before the multiplication and the allocation below, which take their
    // size from the stored count.
    if (count > limits::tiffTagsPerDirectory) return false;

    const std::uint64_t start = offset_ + countSize;
    // That makes 4 + 2 * 4 = 12 bytes in a classic file and 4 + 2 * 8 = 20 in a BigTIFF.
    const int entrySize = tagAndTypeSize + 2 * wordSize_;
    byteCount_ = count * entrySize;
    // The extra word holds the offset of the next directory. Only the entries have to be there in
    // full: if the file ends right after them, the word stays 0 and this counts as the last
    // directory.
    std::vector<std::uint8_t> stored(byteCount_ + wordSize_);
    if (readUpTo(file, start, stored) < byteCount_) return false;
    nextOffset_ = numberAt(&stored[byteCount_], wordSize_);

    entries_.reserve(count);
    // Entries may point at the same bytes, so each can fit in the file while together they claim
    // many times its size. The sum is therefore limited as well.
    std::uint64_t covered = 0;
    for (std::uint64_t at = 0; at < byteCount_; at += entrySize) covered += addEntry(&stored[at], start + at);
    return covered <= limits::tiffTagOverlap * fileSize_;
}

std::uint64_t TiffDirectory::addEntry(const std::uint8_t* stored, std::uint64_t position) {
    // The position first points at the value word inside the entry itself, and moves only when the
    // values do not fit there.
    Entry entry{static_cast<std::uint16_t>(numberAt(stored, 2)), static_cast<std::uint16_t>(numberAt(stored + 2, 2)),
                numberAt(stored + tagAndTypeSize, wordSize_), position + tagAndTypeSize + wordSize_};
    const int width = entry.type <= TIFF_IFD8 ? TIFFDataWidth(TIFFDataType(entry.type)) : 0;
    if (width == 0 || entry.count == 0) return 0;
    // A classic word holds 4 / 2 = 2 shorts, so a third sends all of them elsewhere and the word
    // is then their offset. Dividing the word avoids multiplying a huge count, which could
    // overflow.
    if (entry.count > std::uint64_t(wordSize_ / width))
        entry.position = numberAt(stored + tagAndTypeSize + wordSize_, wordSize_);

    // Without the minimum, a position beyond the end would wrap the subtraction round to an
    // enormous room.
    const std::uint64_t room = fileSize_ - std::min(entry.position, fileSize_);
    // An entry that does not fit is dropped, yet still counts towards the overlap. In a file of
    // 1000 bytes, 60 shorts at 900 have room for only 50, so 100 is answered.
    if (entry.count > room / width) return room;
    entries_.push_back(entry);
    return entry.count * width;
}

const TiffDirectory::Entry* TiffDirectory::find(std::uint16_t tag) const {
    // Of several entries with the same tag, the first one wins.
    const auto found = std::ranges::find(entries_, tag, &Entry::tag);
    return found == entries_.end() ? nullptr : &*found;
}

std::uint64_t TiffDirectory::numberAt(const std::uint8_t* bytes, int size) const {
    std::uint64_t number = 0;
    // The most significant byte goes in first. Bytes 01 02 give 258 in a big-endian file and 513
    // in a little-endian one.
    for (int i = 0; i < size; ++i) number = number << 8 | bytes[bigEndian_ ? i : size - 1 - i];
    return number;
}

std::uint64_t TiffDirectory::countOf(std::uint16_t tag) const {
    const Entry* entry = find(tag);
    return entry ? entry->count : 0;
}

std::optional<std::vector<std::uint8_t>> TiffDirectory::readValues(os::File& file, const Entry& entry) const {
    const int width = TIFFDataWidth(TIFFDataType(entry.type));
    // The product cannot overflow, since addEntry kept only entries whose values fit in the file.
    if (entry.count * width > limits::decoderMemory) return std::nullopt;
    std::vector<std::uint8_t> values(entry.count * width);
    if (readUpTo(file, entry.position, values) < values.size()) failAsCorrupt();
    const bool rational = entry.type == TIFF_RATIONAL || entry.type == TIFF_SRATIONAL;
    // A rational is swapped as two halves of 4 bytes. Reversing all 8 at once would exchange
    // numerator and denominator.
    const int integerSize = rational ? width / 2 : width;
    if (bigEndian_)
        for (auto at = values.begin(); at != values.end(); at += integerSize) std::reverse(at, at + integerSize);
    return values;
}

std::unique_ptr<TiffPrivateTag> TiffDirectory::readTag(os::File& file, std::uint16_t tag) const {
    const Entry* entry = find(tag);
    std::optional<std::vector<std::uint8_t>> values = entry ? readValues(file, *entry) : std::nullopt;
    if (!values) return nullptr;
    const auto type = TiffFieldType(entry->type);
    const int count = static_cast<int>(entry->count);
    // A private tag takes its rationals as floats, so the pairs are divided before they are handed
    // over. readNumbers passes them on undivided to stay exact.
    if (type == TiffFieldType::Rational) divideRationals<std::uint32_t>(values->data(), count);
    if (type == TiffFieldType::SignedRational) divideRationals<std::int32_t>(values->data(), count);
    return std::unique_ptr<TiffPrivateTag>(makePrivateTagProperty(tag, type, count, values->data()));
}

std::optional<TiffNumbers> TiffDirectory::readNumbers(os::File& file, std::uint16_t tag) const {
    const Entry* entry = find(tag);
    const std::optional<std::vector<std::uint8_t>> values = entry ? readValues(file, *entry) : std::nullopt;
    return values ? TiffNumbers::widen(TIFFDataType(entry->type), values->data(), entry->count) : std::nullopt;
}

}  // namespace Orvo
