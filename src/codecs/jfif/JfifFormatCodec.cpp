/*
 * Answers what the JPEG codec can do and hands out the objects that do the work: JfifReadFile for
 * reading, JfifWriteFile for writing, each over a file or a stream. Texts come from the JfifText
 * identifiers. The functions here keep no state between calls, so they can be called in any order.
 */
#include "codecs/jfif/JfifFormatCodec.h"

#include <algorithm>
#include <array>

#include "codecs/CodecFiles.h"
#include "codecs/jfif/JfifProperties.h"
#include "codecs/jfif/JfifReadFile.h"
#include "codecs/jfif/JfifWriteFile.h"
#include "codecs/jfif/JfifWriteFileFrame.h"
#include "core/Ownership.h"

namespace Orvo {
namespace {

/// The start-of-image marker and the first byte of the next one.
constexpr std::array<std::uint8_t, 3> signature{0xFF, 0xD8, 0xFF};
constexpr std::array capabilities{1, readsStreamsCapability};
constexpr std::array customPropertyNames{JfifText::comment, JfifText::progressiveOutput};

}  // namespace

bool JfifFormatCodec::supportsCapability(int capability) {
    return std::ranges::count(capabilities, capability) != 0;
}

// A codec-specific property is told apart by its text, so a null `name` gives false, as does the
// name of the progressive output.
bool JfifFormatCodec::supportsProperty(PropertyId propertyId, const StringBuffer* name) {
    return propertyId == PropertyId::CodecSpecific && name && stringBufferEquals(*name, codecText(JfifText::comment));
}

// The index is ignored, since getNumFileExtensions() announces a single extension.
bool JfifFormatCodec::getFileExtension(int, StringBuffer& out) {
    return loadCodecString(JfifText::extension, out);
}

bool JfifFormatCodec::getName(StringBuffer& out) {
    return loadCodecString(JfifText::name, out);
}

bool JfifFormatCodec::getDescription(StringBuffer& out) {
    return loadCodecString(JfifText::description, out);
}

bool JfifFormatCodec::getCopyrightNotice(StringBuffer& out) {
    return loadCodecString(JfifText::copyright, out);
}

ProbeAnswer JfifFormatCodec::identifyFile(const FileSpecifier& file, SideFileLocator*) {
    // Stays false unless the read succeeds and the bytes match, so an attempt cut short counts as
    // NotMine.
    bool mine = false;
    attemptUnlessMemoryRunsOut([&] {
        std::array<std::uint8_t, signature.size() + 1> start{};
        mine = openForReading(file).read(0, start.data(), start.size()) &&
               std::equal(signature.begin(), signature.end(), start.begin());
    });
    return mine ? ProbeAnswer::Mine : ProbeAnswer::NotMine;
}

bool JfifFormatCodec::canWriteImage(const DataModel& model, int rows, int columns) {
    return isJfifSide(rows) && isJfifSide(columns) && writesModel(jfifWritableRows, model);
}

WriteImageFileInterface* JfifFormatCodec::createWriteFile() {
    return newOrNull<JfifWriteFile>(this);
}

// The reader keeps the bare pointer, so `stream` must outlive it and its frame. The header is
// decoded only when the frame is opened, so damaged data do not show here.
ReadImageFileInterface* JfifFormatCodec::openStreamForRead(DataStreamInterface* stream) {
    return newOrNull<JfifReadFile>(this, stream);
}

WriteImageFileInterface* JfifFormatCodec::createStreamWriteFile(DataStreamInterface* stream) {
    return newOrNull<JfifWriteFile>(this, stream);
}

bool JfifFormatCodec::getCustomPropertyName(int index, StringBuffer& out) {
    // With two names, -1 and 2 both give false and leave `out` untouched.
    if (index < 0 || index >= std::ssize(customPropertyNames)) return false;
    out = codecText(customPropertyNames[index]);
    return true;
}

// The JfifReadFile constructor opens the file at once, so a file that cannot be opened throws
// here.
std::unique_ptr<ReadImageFileInterface> JfifFormatCodec::createReader(
    const FileSpecifier& file, std::unique_ptr<CorrelationPropertySetIterator> correlations) {
    return std::make_unique<JfifReadFile>(this, file, std::move(correlations));
}

}  // namespace Orvo
