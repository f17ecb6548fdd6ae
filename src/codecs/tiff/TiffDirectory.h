#pragma once

#include <orvo/TiffProperties.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "codecs/tiff/TiffNumbers.h"
#include "os/File.h"

namespace Orvo {

/// The entries of one directory as the file stores them. They tell what a directory would cost before libtiff reads
/// it, and give the tags that libtiff drops, or hands out in a different way for each number.
///
/// A read that the system fails throws FormatCodecException.
class TiffDirectory {
public:
    /// The directory at `offset`, or else the file's first. Nothing when the file is no TIFF, when no directory is
    /// there, or when it claims more than the file can hold.
    static std::optional<TiffDirectory> read(os::File& file, std::optional<std::uint64_t> offset);

    std::uint64_t offset() const { return offset_; }
    /// 0 for the last directory.
    std::uint64_t nextOffset() const { return nextOffset_; }
    /// The bytes that the entries take in the file.
    std::uint64_t byteCount() const { return byteCount_; }
    std::uint64_t fileSize() const { return fileSize_; }

    /// The number of a tag's values; 0 when it is absent, or when they do not all lie within the file.
    std::uint64_t countOf(std::uint16_t tag) const;
    /// Null when the tag has no values, or has a type beyond those of TiffFieldType.
    std::unique_ptr<TiffPrivateTag> readTag(os::File& file, std::uint16_t tag) const;
    /// The tag's values as numbers, rationals exact. Nothing when it has none.
    std::optional<TiffNumbers> readNumbers(os::File& file, std::uint16_t tag) const;

private:
    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint64_t count;
        std::uint64_t position;  ///< of the values
    };

    bool readHeader(os::File& file);
    /// The values in this machine's byte order, a rational as its two integers. Nothing when they are too many.
    std::optional<std::vector<std::uint8_t>> readValues(os::File& file, const Entry& entry) const;
    bool readEntries(os::File& file);
    /// Notes the entry that is stored at `position`, and answers the bytes of the file that its values cover.
    std::uint64_t addEntry(const std::uint8_t* stored, std::uint64_t position);
    const Entry* find(std::uint16_t tag) const;
    std::uint64_t numberAt(const std::uint8_t* bytes, int size) const;

    bool bigEndian_ = false;
    int wordSize_ = 4;  ///< of an offset or a count: 8 in a BigTIFF
    std::uint64_t fileSize_ = 0;
    std::uint64_t offset_ = 0;
    std::uint64_t nextOffset_ = 0;
    std::uint64_t byteCount_ = 0;
    std::vector<Entry> entries_;
};

}  // namespace Orvo
