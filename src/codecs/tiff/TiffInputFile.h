#pragma once

#include "codecs/tiff/TiffDirectory.h"
#include "codecs/tiff/TiffFile.h"
#include "os/File.h"

namespace Orvo {

/// One directory of a file that is being read. Any number of them can share the open file, each with a position of
/// its own.
class TiffInputFile final : public TiffFile {
public:
    /// The directory at `offset`, or else the first; null when it cannot be read. Throws FormatCodecException when the
    /// system fails a read.
    static std::unique_ptr<TiffInputFile> open(const std::shared_ptr<os::File>& file,
                                               std::optional<std::uint64_t> offset = std::nullopt);

    /// Another handle on this directory. Throws FormatCodecException.
    std::unique_ptr<TiffInputFile> reopen() const;

    os::File& file() const { return *file_; }
    const TiffDirectory& directory() const { return directory_; }

    std::unique_ptr<TiffPrivateTag> rawTag(std::uint16_t tag) const override { return directory_.readTag(*file_, tag); }
    std::optional<TiffNumbers> rawNumbers(std::uint16_t tag) const override {
        return directory_.readNumbers(*file_, tag);
    }
    /// Null for the tags that lay the image out, and for those that point into the file.
    std::unique_ptr<TiffPrivateTag> privateTag(std::uint16_t tag) const;

private:
    TiffInputFile(std::shared_ptr<os::File> file, TiffDirectory directory)
        : file_(std::move(file)), directory_(std::move(directory)) {}

    std::int64_t readAt(std::int64_t position, void* buffer, std::size_t count) noexcept override {
        return file_->readSome(position, buffer, count);
    }
    std::int64_t writeAt(std::int64_t, void*, std::size_t) noexcept override { return -1; }
    std::uint64_t size() const noexcept override { return directory_.fileSize(); }

    std::shared_ptr<os::File> file_;
    TiffDirectory directory_;
};

}  // namespace Orvo
