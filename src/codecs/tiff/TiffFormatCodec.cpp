/*
 * Answers what a host asks about the TIFF codec: its texts, the properties it supports, whether a
 * file is a TIFF and whether an image can be written. The actual reading and writing is left to
 * TiffReadFile and TiffWriteFile, which the two factory methods create with a pointer to this
 * codec.
 */
#include "codecs/tiff/TiffFormatCodec.h"

#include <limits>

#include "codecs/CodecFiles.h"
#include "codecs/CodecTexts.h"
#include "codecs/tiff/TiffInputFile.h"
#include "codecs/tiff/TiffPixelWriter.h"
#include "codecs/tiff/TiffReadFile.h"
#include "codecs/tiff/TiffTexts.h"
#include "codecs/tiff/TiffWriteFile.h"
#include "core/Ownership.h"

namespace Orvo {
namespace {

bool isWritablePropertyName(const StringBuffer& name) {
    // The loop relies on the order of the enumerators: each type from PhotometricInterpretation to
    // PrivateTag counts as writable, so a new one placed between them does too.
    for (int type = int(TiffPropertyType::PhotometricInterpretation); type <= int(TiffPropertyType::PrivateTag); ++type)
        if (tiffPropertyNameEquals(TiffPropertyType(type), name)) return true;
    return false;
}

}  // namespace

TiffFormatCodec::TiffFormatCodec() : BuiltInCodec(",1,1,1,0,0306,TiffFormatCodec,ORVOSTAMPLABELS") {
    // Handles that TiffFile opens have handlers of their own. These two settings matter for
    // messages from other handles, such as one that a host opened.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
}

bool TiffFormatCodec::supportsProperty(PropertyId propertyId, const StringBuffer* name) {
    // A codec-specific property is known only by its name, so without one the answer is no.
    if (propertyId == PropertyId::CodecSpecific) return name && isWritablePropertyName(*name);
    return propertyId >= PropertyId::Compression && propertyId <= PropertyId::Transparency;
}

bool TiffFormatCodec::getFileExtension(int index, StringBuffer& out) {
    // Index 1 gives the long extension, and any other index the short one.
    return loadCodecString(index == 1 ? tiffText::longExtension : tiffText::shortExtension, out);
}

bool TiffFormatCodec::getName(StringBuffer& out) {
    return loadCodecString(tiffText::formatName, out);
}

bool TiffFormatCodec::getDescription(StringBuffer& out) {
    return loadCodecString(tiffText::formatDescription, out);
}

bool TiffFormatCodec::getCopyrightNotice(StringBuffer& out) {
    return loadCodecString(tiffText::copyrightNotice, out);
}

ProbeAnswer TiffFormatCodec::identifyFile(const FileSpecifier& file, SideFileLocator*) {
    bool opens = false;
    // A matching header is not enough: the directory must be readable and libtiff must open it
    // too. `opens` is assigned last, so it stays false when the attempt breaks off earlier.
    attemptUnlessMemoryRunsOut(
        [&] { opens = TiffInputFile::open(std::make_shared<os::File>(openForReading(file))) != nullptr; });
    return opens ? ProbeAnswer::Mine : ProbeAnswer::NotMine;
}

bool TiffFormatCodec::canWriteImage(const DataModel& model, int rows, int columns) {
    // A side may run from 1 to one less than the largest int, so adding 1 to it cannot overflow.
    const auto fits = [](int side) { return side > 0 && side < std::numeric_limits<int>::max(); };
    return fits(rows) && fits(columns) && writesModel(tiffWritableRows, model);
}

WriteImageFileInterface* TiffFormatCodec::createWriteFile() {
    return newOrNull<TiffWriteFile>(this);
}

bool TiffFormatCodec::getCustomPropertyName(int index, StringBuffer& out) {
    const TiffPropertyType type{index};
    getTiffPropertyName(type, out);
    // The answer depends on the range alone. A type within it that has no name of its own still
    // gives true, with `out` untouched.
    return type >= TiffPropertyType::Standard && type <= TiffPropertyType::PrivateTag;
}

std::unique_ptr<ReadImageFileInterface> TiffFormatCodec::createReader(
    const FileSpecifier& file, std::unique_ptr<CorrelationPropertySetIterator> correlations) {
    return std::make_unique<TiffReadFile>(this, file, std::move(correlations));
}

}  // namespace Orvo
