#include "codecs/tiff/TiffInputFile.h"

#include "core/Failures.h"

namespace Orvo {
namespace {

/// Read the header alone (h), map nothing (m), keep the strips as the file has them (c), and load their table only as
/// far as it is used (O).
constexpr const char* readMode = "rhmcO";

}  // namespace

std::unique_ptr<TiffInputFile> TiffInputFile::open(const std::shared_ptr<os::File>& file,
                                                   std::optional<std::uint64_t> offset) {
    std::optional<TiffDirectory> directory = TiffDirectory::read(*file, offset);
    if (!directory) return nullptr;
    std::unique_ptr<TiffInputFile> input(new TiffInputFile(file, std::move(*directory)));
    const bool opened = input->openHandle(readMode) && TIFFSetSubDirectory(input->handle(), input->directory_.offset());
    if (input->memoryRanOut()) failForMemory();
    if (input->hasFailed()) failAsCorrupt();
    if (!opened) return nullptr;

    if (input->shortField(TIFFTAG_COMPRESSION) == COMPRESSION_JPEG)
        TIFFSetField(input->handle(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    return input;
}

std::unique_ptr<TiffInputFile> TiffInputFile::reopen() const {
    std::unique_ptr<TiffInputFile> input = open(file_, directory_.offset());
    if (!input) failAsCorrupt();
    return input;
}

std::unique_ptr<TiffPrivateTag> TiffInputFile::privateTag(std::uint16_t tag) const {
    // libtiff lists the tags that it only keeps.
    for (int i = 0; i < TIFFGetTagListCount(handle()); ++i)
        if (TIFFGetTagListEntry(handle(), i) == tag)
            return TIFFFieldDataType(TIFFFieldWithTag(handle(), tag)) <= TIFF_DOUBLE ? rawTag(tag) : nullptr;
    return nullptr;
}

}  // namespace Orvo
