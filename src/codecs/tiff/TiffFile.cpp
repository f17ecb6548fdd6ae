/*
 * Runs libtiff on top of the virtual methods readAt, writeAt and size, and answers questions about
 * the samples and colours of the open directory. libtiff gets the object as client data and hands
 * it back to the static callbacks, which keep the file position and note failures and errors
 * there. openHandle must succeed before any field is asked for.
 */
#include "codecs/tiff/TiffFile.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>

#include "core/Limits.h"

namespace Orvo {
namespace {

/// Far beyond any file, yet so low that no transfer from there overflows an offset.
constexpr toff_t farthestPosition = std::numeric_limits<std::int64_t>::max() / 2;

// A result other than 0 tells libtiff that the message is dealt with, so it does not go on to the
// process-wide handler. countError returns 1 for the same reason.
int swallowWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

}  // namespace

TiffFile::~TiffFile() {
    if (!handle_) return;
    // TIFFCleanup flushes a handle that is open for writing. The derived part of the object is
    // already destroyed here, so a flush would end in a pure virtual writeAt.
    TIFFSetMode(handle_, O_RDONLY);
    TIFFCleanup(handle_);
}

template <auto move>
tmsize_t TiffFile::transfer(thandle_t client, void* bytes, tmsize_t count) {
    auto& file = *static_cast<TiffFile*>(client);
    const std::int64_t moved = (file.*move)(file.position_, bytes, count);
    // libtiff sees a failure as 0 bytes moved, just like the end of the file. Only the flag keeps
    // the two apart, and the position stays where it was.
    if (moved < 0) {
        file.failed_ = true;
        return 0;
    }
    file.position_ += moved;
    return moved;
}

toff_t TiffFile::seek(thandle_t client, toff_t distance, int origin) {
    auto& file = *static_cast<TiffFile*>(client);
    // The distance is unsigned, so a step back arrives wrapped round and the sum wraps it back: -4
    // from position 10 gives 6. A target before the start stays huge and is refused below, leaving
    // the position alone.
    const toff_t position = distance + (origin == SEEK_END ? file.size() : origin == SEEK_CUR ? file.position_ : 0);
    if (position > farthestPosition) return std::numeric_limits<toff_t>::max();
    file.position_ = static_cast<std::int64_t>(position);
    return position;
}

int TiffFile::countError(TIFF*, void* client, const char*, const char*, va_list) {
    auto& file = *static_cast<TiffFile*>(client);
    ++file.errors_;
    if (errno == ENOMEM) file.memoryRanOut_ = true;
    return 1;
}

TiffFile* TiffFile::of(TIFF* handle) {
    // Only a handle of this class has its procedures, and with them this class's client data.
    const bool own = handle && TIFFGetWriteProc(handle) == &transfer<&TiffFile::writeAt>;
    return own ? static_cast<TiffFile*>(TIFFClientdata(handle)) : nullptr;
}

bool TiffFile::openHandle(const char* mode) {
    // libtiff copies the settings when it opens the handle, so the options can go at the end of
    // this method.
    const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                                   TIFFOpenOptionsFree);
    if (!options) throw std::bad_alloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), limits::decoderMemory);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), countError, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), swallowWarning, nullptr);

    const auto close = [](thandle_t) { return 0; };
    const auto sizeOf = [](thandle_t client) -> toff_t { return static_cast<TiffFile*>(client)->size(); };
    // The write procedure is passed in every mode, because `of` recognises its own handles by it.
    // With no mapping procedures, libtiff has to read through readAt.
    handle_ = TIFFClientOpenExt("", mode, this, transfer<&TiffFile::readAt>, transfer<&TiffFile::writeAt>, seek, close,
                                sizeOf, nullptr, nullptr, options.get());
    return handle_ != nullptr;
}

std::optional<TiffNumbers> TiffFile::rawNumbers(std::uint16_t tag) const {
    const std::unique_ptr<TiffPrivateTag> found = rawTag(tag);
    if (!found) return std::nullopt;
    // A private tag holds a rational as a float.
    const TiffFieldType type = found->getDataType();
    const bool rational = type == TiffFieldType::Rational || type == TiffFieldType::SignedRational;
    std::optional<TiffNumbers> numbers =
        TiffNumbers::widen(rational ? TIFF_FLOAT : TIFFDataType(type), found->getValue(), found->getCount());
    // The values were widened from floats, but callers should still see the type that the tag has.
    if (numbers) numbers->type = TIFFDataType(type);
    return numbers;
}

// The span points into libtiff's own storage for the handle, so it must not outlive the handle or
// a change of the field.
std::span<const std::uint16_t> TiffFile::extraSamples() const {
    std::uint16_t count = 0;
    const std::uint16_t* types = nullptr;
    TIFFGetFieldDefaulted(handle_, TIFFTAG_EXTRASAMPLES, &count, &types);
    return {types, count};
}

std::int64_t TiffFile::colorBits() const {
    // Four samples of 8 bits, one of them extra, give (4 - 1) * 8 = 24.
    return (shortField(TIFFTAG_SAMPLESPERPIXEL) - std::ssize(extraSamples())) * shortField(TIFFTAG_BITSPERSAMPLE);
}

std::optional<int> TiffFile::alphaSample() const {
    const std::span<const std::uint16_t> types = extraSamples();
    const auto alpha = std::ranges::find_if(
        types, [](int type) { return type == EXTRASAMPLE_UNSPECIFIED || type == EXTRASAMPLE_UNASSALPHA; });
    if (colorBits() != 24 || alpha == types.end()) return std::nullopt;
    // Extra samples come last in a pixel, so the index is counted from the end: with 4 samples and
    // a single extra one it is 4 - 1 = 3.
    return shortField(TIFFTAG_SAMPLESPERPIXEL) - static_cast<int>(types.end() - alpha);
}

std::vector<std::uint8_t> TiffFile::colorMap(int count) const {
    std::array<const std::uint16_t*, 3> maps{};
    if (TIFFGetField(handle_, TIFFTAG_COLORMAP, &maps[0], &maps[1], &maps[2]) != 1) return {};
    // Some writers store 8-bit values where 16-bit ones belong.
    int shift = 0;
    // The three maps are judged together, since a shift for one channel alone would distort the
    // colours. One value above 255 anywhere makes all of them 16-bit, and 65535 then becomes 255.
    for (const std::uint16_t* map : maps)
        if (std::any_of(map, map + count, [](int value) { return value > 255; })) shift = 8;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(3 * count);
    for (int i = 0; i < count; ++i)
        for (const std::uint16_t* map : maps) rgb.push_back(map[i] >> shift);
    return rgb;
}

}  // namespace Orvo
