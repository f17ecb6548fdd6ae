#include "codecs/tiff/TiffOutputFile.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <new>

#include "core/Bytes.h"

namespace Orvo {
namespace {

// The file is written little-endian ("wl"), and renumber() takes its header and entries as they lie in memory.
static_assert(std::endian::native == std::endian::little, "TIFF directories are renumbered in the machine's order");

struct StoredEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t valueOrOffset;
};

/// Left to itself, libtiff would make room for a whole strip, which may be the whole image.
constexpr tmsize_t writeBufferSize = 256 << 10;

/// The tags that say how the pixels are stored. libtiff writes the pixels as its own say, so a raw tag is never one of
/// them, whether libtiff writes that tag or not.
bool isLayoutTag(std::uint16_t tag) {
    constexpr std::uint16_t layout[] = {
        TIFFTAG_IMAGEWIDTH,   TIFFTAG_IMAGELENGTH,     TIFFTAG_BITSPERSAMPLE,    TIFFTAG_COMPRESSION,
        TIFFTAG_PHOTOMETRIC,  TIFFTAG_FILLORDER,       TIFFTAG_STRIPOFFSETS,     TIFFTAG_SAMPLESPERPIXEL,
        TIFFTAG_ROWSPERSTRIP, TIFFTAG_STRIPBYTECOUNTS, TIFFTAG_PLANARCONFIG,     TIFFTAG_T4OPTIONS,
        TIFFTAG_T6OPTIONS,    TIFFTAG_PREDICTOR,       TIFFTAG_COLORMAP,         TIFFTAG_TILEWIDTH,
        TIFFTAG_TILELENGTH,   TIFFTAG_TILEOFFSETS,     TIFFTAG_TILEBYTECOUNTS,   TIFFTAG_EXTRASAMPLES,
        TIFFTAG_SAMPLEFORMAT, TIFFTAG_JPEGTABLES,      TIFFTAG_YCBCRSUBSAMPLING, TIFFTAG_YCBCRPOSITIONING};
    return std::ranges::find(layout, tag) != std::end(layout);
}

}  // namespace

TiffOutputFile::TiffOutputFile() {
    // As the header stays in memory, nothing else can be lacking.
    if (!openHandle("wl")) throw std::bad_alloc();
}

bool TiffOutputFile::setRawTag(const TiffPrivateTag& tag) {
    if (isLayoutTag(tag.getTag())) return false;
    rawTags_.insert_or_assign(tag.getTag(), std::make_unique<TiffPrivateTag>(tag));
    return true;
}

std::unique_ptr<TiffPrivateTag> TiffOutputFile::rawTag(std::uint16_t tag) const {
    const auto found = rawTags_.find(tag);
    return found == rawTags_.end() ? nullptr : std::make_unique<TiffPrivateTag>(*found->second);
}

bool TiffOutputFile::appendTo(os::File& target, std::int64_t end) {
    if (target_ || lostTag_) return false;
    target_ = &target;
    end_ = end;
    return TIFFWriteBufferSetup(handle(), nullptr, writeBufferSize) == 1;
}

std::int64_t TiffOutputFile::writeAt(std::int64_t position, void* data, std::size_t count) noexcept {
    const auto bytes = static_cast<std::int64_t>(count);
    if (position + bytes <= headerSize) {
        std::memcpy(header_.data() + position, data, count);
        return bytes;
    }
    if (!target_ || !onDisk(target_->write(position, data, count))) return -1;
    end_ = std::max(end_, position + bytes);
    return bytes;
}

std::optional<TiffDirectoryPlace> TiffOutputFile::writeDirectory() {
    StandIns standIns;
    if (!setStandIns(standIns) || !TIFFWriteDirectory(handle()) || hasFailed()) return std::nullopt;
    return renumber(standIns);
}

// libtiff drops some tags, and has a type and a way of passing values for each other one that it knows. So a raw tag
// is given to it under a number that it has never heard of.
bool TiffOutputFile::setStandIns(StandIns& standIns) {
    static char name[] = "PrivateTag";
    std::uint16_t number = 0xFFFF;
    for (const auto& [tag, raw] : rawTags_) {
        while (number > 0 && TIFFFindField(handle(), number, TIFF_ANY)) --number;
        const TIFFFieldInfo field{number,       TIFF_VARIABLE2, TIFF_VARIABLE2, TIFFDataType(raw->getDataType()),
                                  FIELD_CUSTOM, true,           true,           name};
        if (number == 0 || TIFFMergeFieldInfo(handle(), &field, 1) != 0) return false;
        if (!setField(number, std::uint32_t(raw->getCount()), raw->getValue())) return false;
        standIns.emplace(number, tag);
    }
    return true;
}

std::optional<TiffDirectoryPlace> TiffOutputFile::renumber(const StandIns& standIns) {
    const auto offset = loadUnit<std::uint32_t>(&header_[offsetof(TIFFHeaderClassic, tiff_diroff)]);
    std::uint16_t count = 0;
    const std::int64_t start = std::int64_t{offset} + std::int64_t{sizeof count};
    if (!onDisk(target_->read(offset, &count, sizeof count))) return std::nullopt;
    std::vector<StoredEntry> entries(count);
    if (!onDisk(target_->read(start, entries.data(), count * sizeof(StoredEntry)))) return std::nullopt;

    // Of two entries with one number, the raw tag was set later, as set() drops an earlier one.
    std::map<std::uint16_t, StoredEntry> sorted;
    for (const StoredEntry& entry : entries)
        if (!standIns.contains(entry.tag)) sorted.emplace(entry.tag, entry);
    for (StoredEntry entry : entries) {
        const auto standIn = standIns.find(entry.tag);
        if (standIn == standIns.end()) continue;
        entry.tag = standIn->second;
        sorted.insert_or_assign(entry.tag, entry);
    }

    entries.clear();
    for (const auto& [tag, entry] : sorted) entries.push_back(entry);
    count = entries.size();
    const std::int64_t link = start + count * std::int64_t{sizeof(StoredEntry)};
    constexpr std::uint32_t noDirectory = 0;
    if (!onDisk(target_->write(offset, &count, sizeof count) && target_->write(start, entries.data(), link - start) &&
                target_->write(link, &noDirectory, sizeof noDirectory)))
        return std::nullopt;
    return TiffDirectoryPlace{offset, link, end_};
}

bool TiffOutputFile::onDisk(bool succeeded) {
    failedOnDisk_ = failedOnDisk_ || !succeeded;
    return succeeded;
}

}  // namespace Orvo
