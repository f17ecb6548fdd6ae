/*
 * Tells whether a file is a bitmap that can be read, whether an image can be written as one, and
 * makes the readers and writers that do the work. Identification looks at the start of the header
 * and at the file's size, not at the pixels. The check before writing uses the table of rows in
 * BmpHeader.h together with the size limit of the format.
 */
#include "codecs/bmp/BmpFormatCodec.h"

#include <cstddef>
#include <utility>

#include "codecs/CodecFiles.h"
#include "codecs/CodecTexts.h"
#include "codecs/bmp/BmpHeader.h"
#include "codecs/bmp/BmpReadFile.h"
#include "codecs/bmp/BmpWriteFile.h"
#include "core/Ownership.h"

namespace Orvo {
namespace {

// The numbers run on: the three extensions are 101 to 103, so a fourth would collide with
// nameText.
constexpr unsigned firstExtensionText = 101;
constexpr unsigned nameText = 104;
constexpr unsigned descriptionText = 105;

constexpr int longestWritableSide = 0x7FFFFFFE;

ProbeAnswer probe(os::File file) {
    BmpHeader header;
    const std::int64_t bytesRead = file.readSome(0, &header, sizeof header);
    // A short file is no error here, but the fields up to `headerSize`, 18 bytes, must be there
    // before they are judged. std::cmp_less keeps a negative count negative, where a plain
    // comparison with the unsigned offset would make it huge.
    if (std::cmp_less(bytesRead, offsetof(BmpHeader, width))) return ProbeAnswer::NotMine;
    // Two letters are a weak signature, so the size has to agree as well.
    if (header.signature != bmpSignature || header.fileSize != static_cast<std::uint32_t>(file.size()))
        return ProbeAnswer::NotMine;
    // A core header has no compression field, so the fields below must not be consulted for it.
    if (header.isCore()) return ProbeAnswer::Mine;
    if (std::cmp_less(bytesRead, offsetof(BmpHeader, imageSize))) return ProbeAnswer::NotMine;

    // Bit fields are taken for 16-bit pixels only. A 32-bit file with bit fields is recognised as
    // a bitmap but answered as Unsupported.
    const bool readable = header.compression == BmpCompression::None ||
                          (header.compression == BmpCompression::BitFields && header.bitsPerPixel == 16);
    return readable ? ProbeAnswer::Mine : ProbeAnswer::Unsupported;
}

}  // namespace

bool BmpFormatCodec::supportsProperty(PropertyId propertyId, const StringBuffer*) {
    return propertyId == PropertyId::Density || propertyId == PropertyId::Correlation;
}

// An index out of range loads the first extension, and index 2 loads text 103.
bool BmpFormatCodec::getFileExtension(int index, StringBuffer& out) {
    const bool exists = index >= 0 && index < getNumFileExtensions();
    return loadCodecString(firstExtensionText + (exists ? index : 0), out);
}

bool BmpFormatCodec::getName(StringBuffer& out) {
    return loadCodecString(nameText, out);
}

bool BmpFormatCodec::getDescription(StringBuffer& out) {
    return loadCodecString(descriptionText, out);
}

bool BmpFormatCodec::getCopyrightNotice(StringBuffer& out) {
    out = AsciiStringBuffer("");
    return true;
}

ProbeAnswer BmpFormatCodec::identifyFile(const FileSpecifier& file, SideFileLocator*) {
    // Set beforehand, as the answer that remains when probe() gives none.
    ProbeAnswer answer = ProbeAnswer::NotMine;
    attemptUnlessMemoryRunsOut([&] { answer = probe(openForReading(file)); });
    return answer;
}

bool BmpFormatCodec::canWriteImage(const DataModel& model, int rows, int columns) {
    if (rows < 1 || rows > longestWritableSide || columns < 1 || columns > longestWritableSide) return false;
    const int bits = model.bitsUsed();
    // Up to 8 bits the file carries a full palette, such as 16 entries for 4 bits, and its bytes
    // count towards the size.
    const int paletteEntries = bits <= 8 ? 1 << bits : 0;
    // A 24-bit picture of 40000 by 40000 needs 120000 bytes a row, 4.8 billion in all, which is
    // more than 32 bits can state, so it is refused.
    return writesModel(bmpWritableRows, model) && bmpFileFits(columns, rows, bits, paletteEntries);
}

WriteImageFileInterface* BmpFormatCodec::createWriteFile() {
    return newOrNull<BmpWriteFile>(this);
}

std::unique_ptr<ReadImageFileInterface> BmpFormatCodec::createReader(
    const FileSpecifier& file, std::unique_ptr<CorrelationPropertySetIterator> correlations) {
    return std::make_unique<BmpReadFile>(this, file, std::move(correlations));
}

}  // namespace Orvo
