#include "codecs/jfif/JfifWriteFileFrame.h"

#include <orvo/Exceptions.h>

#include <algorithm>

#include "core/Ownership.h"

namespace Orvo {
namespace {

constexpr int maxCommentLength = 65530;

/// Throws FormatCodecException unless the frame is gray, whose palette a reader may report as its levels: a JPEG
/// has no palette to write it into.
void checkPaletteIgnorable(ColorKind colorKind) {
    if (colorKind != ColorKind::Gray)
        fail<FormatCodecException>("A JPEG has no palette", FormatCodecException::InvalidParameter);
}

bool isTaken(const FormatCodecPropertyInterface& property) {
    const PropertyId id = property.getPropertyId();
    return id == PropertyId::Compression || id == PropertyId::Density || id == PropertyId::Correlation ||
           dynamic_cast<const JfifProperty*>(&property);
}

}  // namespace

JfifWriteFileFrame::JfifWriteFileFrame(const CorrelationPropertySetIterator& correlations) {
    const auto offer = [&](const FormatCodecPropertyInterface& property) { defaults_.addProperty(&property); };
    offer(JfifDensity());
    offer(JfifCompression());
    offer(JfifComment({}, maxCommentLength));
    offer(JfifProgressiveOutput());
    correlations.addValidTo(defaults_);
}

void JfifWriteFileFrame::setDataModelKind(ColorKind colorKind) {
    if (colorKind == ColorKind::Rgb || colorKind == ColorKind::Gray) colorKind_ = colorKind;
    properties_.clear();
}

void JfifWriteFileFrame::setPaletteSize(int) {
    checkPaletteIgnorable(colorKind_);
}

void JfifWriteFileFrame::setPalette(const unsigned char*) {
    checkPaletteIgnorable(colorKind_);
}

FormatCodecPropertySetIterator* JfifWriteFileFrame::getDefaultProperties() {
    return newOrNull<JfifPropertySetIterator>(defaults_);
}

// Unlike a read frame, which offers its correlation by subject only, this finds every default by its name.
FormatCodecPropertyInterface* JfifWriteFileFrame::createPropertyByName(const StringBuffer& name) {
    return cloneOrNull(defaults_.findByName(name));
}

FormatCodecPropertyInterface* JfifWriteFileFrame::createProperty(PropertyId propertyId) {
    return defaults_.cloneById(propertyId);
}

bool JfifWriteFileFrame::setProperty(const FormatCodecPropertyInterface* property) {
    if (!property || !isTaken(*property)) return false;
    properties_.addProperty(property);
    return true;
}

void JfifWriteFileFrame::checkBits(int bits, bool ofFile) const {
    const auto takes = [&](const WritableRows& rows) {
        return (colorKind_ == ColorKind::None || rows.colorKind == colorKind_) &&
               (ofFile ? rows.makes(bits) : rows.pixelBits == bits);
    };
    if (!std::ranges::any_of(jfifWritableRows, takes))
        fail<FormatCodecException>("Invalid bits used per pixel", FormatCodecException::InvalidBitsPerPixel);
}

}  // namespace Orvo
