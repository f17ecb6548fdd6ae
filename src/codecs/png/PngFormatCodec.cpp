/*
 * Answers for the codec: what it supports, what it is called, whether a file is a PNG, and which
 * object reads or writes it. Pixels and chunks are left to the decoder, reader and writer objects
 * that it creates. Identification goes in two steps, the signature first and then the header
 * chunks.
 */
#include "codecs/png/PngFormatCodec.h"

#include <array>

#include "codecs/CodecTexts.h"
#include "codecs/png/PngReadFile.h"
#include "codecs/png/PngRowFormat.h"
#include "codecs/png/PngTexts.h"
#include "codecs/png/PngWriteFile.h"
#include "core/Ownership.h"

namespace Orvo {
namespace {

bool hasSignature(os::File& file) {
    std::array<png_byte, 8> start{};
    return file && file.read(0, start.data(), start.size()) && png_sig_cmp(start.data(), 0, start.size()) == 0;
}

ProbeAnswer probe(os::File file) {
    // Eight bytes settle the matter for a file of another format, so no decoder is built for it.
    if (!hasSignature(file)) return ProbeAnswer::NotMine;
    BufferedFileInput input(std::move(file));
    PngDecoder decoder(input);
    if (attemptUnlessMemoryRunsOut([&] { decoder.readHeader(); })) return ProbeAnswer::Mine;
    // The signature matched but the header failed: an unknown filter or compression method marks a
    // PNG that is out of reach, any other failure a file that is turned down.
    return decoder.usesUnknownMethod() ? ProbeAnswer::Unsupported : ProbeAnswer::NotMine;
}

}  // namespace

PngFormatCodec::PngFormatCodec() : BuiltInCodec(",1,1,1,1,0306,PngFormatCodec,ORVOSTAMPLABELS") {}

bool PngFormatCodec::supportsCapability(int capability) {
    return capability == 0 || capability == readsStreamsCapability;
}

bool PngFormatCodec::supportsProperty(PropertyId propertyId, const StringBuffer* name) {
    using enum PropertyId;
    // A codec-specific property is told apart by its name alone, so without a name the answer is
    // no.
    if (propertyId == CodecSpecific) return name && findPngCustomIndex(*name);
    return propertyId == Density || propertyId == Transparency || propertyId == Correlation || propertyId == Color;
}

bool PngFormatCodec::getFileExtension(int, StringBuffer& out) {
    return loadCodecString(pngText::fileExtension, out);
}

bool PngFormatCodec::getName(StringBuffer& out) {
    return loadCodecString(pngText::formatName, out);
}

bool PngFormatCodec::getDescription(StringBuffer& out) {
    return loadCodecString(pngText::formatDescription, out);
}

bool PngFormatCodec::getCopyrightNotice(StringBuffer& out) {
    // libpng ignores the structure here, so null will do.
    out = AsciiStringBuffer(png_get_copyright(nullptr));
    return true;
}

ProbeAnswer PngFormatCodec::identifyFile(const FileSpecifier& file, SideFileLocator*) {
    // Stands when opening or probing throws, as the assignment below is then not reached.
    ProbeAnswer answer = ProbeAnswer::NotMine;
    attemptUnlessMemoryRunsOut([&] { answer = probe(openForReading(file)); });
    return answer;
}

bool PngFormatCodec::canWriteImage(const DataModel& model, int rows, int columns) {
    return rows > 0 && columns > 0 && writesModel(pngWritableRows, model);
}

WriteImageFileInterface* PngFormatCodec::createWriteFile() {
    return newOrNull<PngWriteFile>(this);
}

ReadImageFileInterface* PngFormatCodec::openStreamForRead(DataStreamInterface* stream) {
    return newOrNull<PngReadFile>(this, stream);
}

WriteImageFileInterface* PngFormatCodec::createStreamWriteFile(DataStreamInterface* stream) {
    return newOrNull<PngWriteFile>(this, stream);
}

bool PngFormatCodec::isCustomPropertyIndex(int index) {
    // LastText is itself a valid index, so the upper bound is inclusive.
    return index >= 0 && index <= static_cast<int>(PngCustomIndex::LastText);
}

bool PngFormatCodec::getCustomPropertyName(int index, StringBuffer& out) {
    return getPngPropertyName(index, out);
}

std::unique_ptr<ReadImageFileInterface> PngFormatCodec::createReader(
    const FileSpecifier& file, std::unique_ptr<CorrelationPropertySetIterator> correlations) {
    return std::make_unique<PngReadFile>(this, file, std::move(correlations));
}

}  // namespace Orvo
