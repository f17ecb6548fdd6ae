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

/// Whether the frame keeps the property as it is: the codec's own, and correlations.
bool isTaken(const FormatCodecPropertyInterface& property) {
    return dynamic_cast<const JfifCompression*>(&property) || dynamic_cast<const JfifDensity*>(&property) ||
           property.getPropertyId() == PropertyId::Correlation || dynamic_cast<const JfifProperty*>(&property);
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
    const auto* density = dynamic_cast<const FormatCodecDensity*>(property);
    if (density && !dynamic_cast<const JfifDensity*>(density)) {
        const std::optional<JfifDensity> taken = JfifDensity::takenFrom(*density);
        return taken && properties_.addProperty(&*taken);
    }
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
