/*
 * Finds the identifier of a property type's name, first in the table of text tags and then in a
 * switch, and loads that text for callers that want the name or compare it with another.
 */
#include "codecs/tiff/TiffTexts.h"

#include <optional>

#include "codecs/CodecTexts.h"

namespace Orvo {
namespace {

std::optional<unsigned> nameTextOf(TiffPropertyType type) {
    for (const TiffTextTag& text : tiffTextTags)
        if (text.type == type) return text.nameText;
    switch (type) {
        case TiffPropertyType::ByteOrder: return tiffText::byteOrder;
        case TiffPropertyType::PhotometricInterpretation: return tiffText::photometricInterpretation;
        case TiffPropertyType::FillOrder: return tiffText::fillOrder;
        case TiffPropertyType::GrayResponseCurve: return tiffText::grayResponseCurve;
        case TiffPropertyType::PrivateTag: return tiffText::privateTag;
        default: return std::nullopt;
    }
}

}  // namespace

bool getTiffPropertyName(TiffPropertyType type, StringBuffer& out) {
    const std::optional<unsigned> nameText = nameTextOf(type);
    if (nameText) loadCodecString(*nameText, out);
    return nameText.has_value();
}

bool tiffPropertyNameEquals(TiffPropertyType type, const StringBuffer& name) {
    StringBuffer own;
    // A type without a name stops at the &&, so it equals no name, not even an empty one.
    return getTiffPropertyName(type, own) && stringBufferEquals(own, name);
}

}  // namespace Orvo
