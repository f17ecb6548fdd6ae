#pragma once

#include <orvo/TiffProperties.h>
#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "codecs/tiff/TiffNumbers.h"

namespace Orvo {

/// A libtiff handle on one directory. It prints nothing, maps nothing and caps its allocations.
class TiffFile {
public:
    TiffFile(const TiffFile&) = delete;
    /// Writes nothing, whatever is pending.
    virtual ~TiffFile();

    TIFF* handle() const { return handle_; }
    /// The file whose handle this is, or null for a handle that a host opened.
    static TiffFile* of(TIFF* handle);
    /// Whether the system has failed a read or a write. libtiff passes over some of these in silence.
    bool hasFailed() const { return failed_; }
    /// The errors that libtiff has reported on the handle. Some of its decoders report damaged data in this way
    /// alone, and still answer that they decoded all of it.
    int errorCount() const { return errors_; }
    /// Whether libtiff has reported an error just after the system refused memory. Neither libtiff nor zlib tells
    /// that apart in any other way.
    bool memoryRanOut() const { return memoryRanOut_; }

    /// The value of a tag that has a single one, or else libtiff's default for it. `Value` must be the type that
    /// libtiff has for the tag.
    template <class Value>
    std::optional<Value> field(std::uint32_t tag) const {
        Value value{};
        return TIFFGetFieldDefaulted(handle_, tag, &value) == 1 ? std::optional(value) : std::nullopt;
    }
    /// These answer 0 for an absent tag without a default.
    std::uint16_t shortField(std::uint32_t tag) const { return field<std::uint16_t>(tag).value_or(0); }
    std::uint32_t longField(std::uint32_t tag) const { return field<std::uint32_t>(tag).value_or(0); }

    /// The type of each sample beyond those of the colour.
    std::span<const std::uint16_t> extraSamples() const;
    /// The bits of a pixel without its extra samples.
    std::int64_t colorBits() const;
    /// Which sample of a 24-bit colour is its alpha.
    std::optional<int> alphaSample() const;
    /// The first `count` colours of the ColorMap, which must have as many, as bytes R, G, B; none without a ColorMap.
    std::vector<std::uint8_t> colorMap(int count) const;

    /// A tag that libtiff has no part in, or null.
    virtual std::unique_ptr<TiffPrivateTag> rawTag(std::uint16_t tag) const = 0;
    /// The values of such a tag as numbers, or nothing when it holds none. A rational is exact where the file is at
    /// hand, and otherwise as libtiff hands it out.
    virtual std::optional<TiffNumbers> rawNumbers(std::uint16_t tag) const;
    /// The values of such a tag; none unless they are of `type`, for which `Value` must stand.
    template <class Value>
    std::vector<Value> rawValues(std::uint16_t tag, TiffFieldType type) const {
        const std::unique_ptr<TiffPrivateTag> found = rawTag(tag);
        if (!found || found->getDataType() != type) return {};
        std::vector<Value> values(found->getCount());
        // The values of a tag that has none, like those of an empty vector, may lie nowhere.
        if (!values.empty()) std::memcpy(values.data(), found->getValue(), found->getValueSize());
        return values;
    }

protected:
    TiffFile() = default;

    bool openHandle(const char* mode);

    /// These answer the bytes moved, or -1.
    virtual std::int64_t readAt(std::int64_t position, void* buffer, std::size_t count) noexcept = 0;
    virtual std::int64_t writeAt(std::int64_t position, void* data, std::size_t count) noexcept = 0;
    virtual std::uint64_t size() const noexcept = 0;

private:
    template <auto move>
    static tmsize_t transfer(thandle_t client, void* bytes, tmsize_t count);
    static toff_t seek(thandle_t client, toff_t distance, int origin);
    static int countError(TIFF*, void* client, const char*, const char*, va_list);

    TIFF* handle_ = nullptr;
    std::int64_t position_ = 0;
    bool failed_ = false;
    int errors_ = 0;
    bool memoryRanOut_ = false;
};

}  // namespace Orvo
