#pragma once

#include <array>
#include <cerrno>
#include <map>

#include "codecs/tiff/TiffFile.h"
#include "os/File.h"

namespace Orvo {

/// Where a directory has been written.
struct TiffDirectoryPlace {
    std::uint32_t offset;
    std::int64_t link;  ///< the position of its pointer to the next directory
    std::int64_t end;   ///< of all that belongs to it
};

/// One directory that is to be written. libtiff takes it for the only one of a new file, but its header stays in
/// memory and all else is appended to the real file. So nothing that the file already holds is touched, and the
/// directory is no part of the file until the writer links it in.
class TiffOutputFile final : public TiffFile {
public:
    static constexpr std::int64_t headerSize = sizeof(TIFFHeaderClassic);

    TiffOutputFile();

    /// The file whose handle this is, or null for any other.
    static TiffOutputFile* of(TIFF* handle) { return dynamic_cast<TiffOutputFile*>(TiffFile::of(handle)); }

    /// `values` must have the types that libtiff expects for the tag. When it refuses them for want of memory, the
    /// directory is never written. A raw tag of that number that was set before is dropped.
    template <class... Values>
    bool set(std::uint32_t tag, Values... values) {
        if (!setField(tag, values...)) return false;
        rawTags_.erase(static_cast<std::uint16_t>(tag));
        return true;
    }
    /// Keeps a tag that is written as it is, whatever libtiff thinks of its number. It takes the place of a tag of
    /// the same number that was set before. A tag that says how the pixels are stored is the writer's alone, so one
    /// of those is refused, and the answer is false.
    bool setRawTag(const TiffPrivateTag& tag);
    std::unique_ptr<TiffPrivateTag> rawTag(std::uint16_t tag) const override;

    /// From now on, what libtiff writes goes to `target`, after its first `end` bytes. Answers false the second time,
    /// and when a tag has been lost.
    bool appendTo(os::File& target, std::int64_t end);
    /// Writes the directory after its pixels. Nothing unless every byte of both has been taken.
    std::optional<TiffDirectoryPlace> writeDirectory();
    /// Whether a write into the target, or a read of it, has failed.
    bool hasFailedOnDisk() const { return failedOnDisk_; }
    /// Whether libtiff has failed for want of memory, in a call or in a tag that it did not take.
    bool lackedMemory() const { return lostTag_ || memoryRanOut(); }

private:
    /// For each number that stands in for a raw tag, that tag's own.
    using StandIns = std::map<std::uint16_t, std::uint16_t>;

    template <class... Values>
    bool setField(std::uint32_t tag, Values... values) {
        errno = 0;
        if (TIFFSetField(handle(), tag, values...) == 1) return true;
        if (errno == ENOMEM) lostTag_ = true;
        return false;
    }
    bool setStandIns(StandIns& standIns);
    std::optional<TiffDirectoryPlace> renumber(const StandIns& standIns);
    /// Answers `succeeded`, and notes a failure of the target.
    bool onDisk(bool succeeded);

    std::int64_t readAt(std::int64_t, void*, std::size_t) noexcept override { return -1; }
    std::int64_t writeAt(std::int64_t position, void* data, std::size_t count) noexcept override;
    std::uint64_t size() const noexcept override { return end_; }

    std::array<std::uint8_t, headerSize> header_{};
    std::map<std::uint16_t, std::unique_ptr<TiffPrivateTag>> rawTags_;
    os::File* target_ = nullptr;
    std::int64_t end_ = headerSize;
    bool lostTag_ = false;
    bool failedOnDisk_ = false;
};

/// Sets a tag of any handle that is writing: on a TiffOutputFile's with TiffOutputFile::set().
template <class... Values>
bool setTiffField(TIFF* tiff, std::uint32_t tag, Values... values) {
    TiffOutputFile* file = TiffOutputFile::of(tiff);
    return file ? file->set(tag, values...) : TIFFSetField(tiff, tag, values...) == 1;
}

}  // namespace Orvo
