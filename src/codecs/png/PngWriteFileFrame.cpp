/*
 * Collects the description of a PNG and hands it to the encoder. The order of the setters matters:
 * setDataModelKind() clears the properties, and setPalette() copies as many entries as
 * setPaletteSize() has allowed. setProperty() keeps a copy only of what suits the colour kind.
 * format() works out the row format anew from kind, bits and properties at each call;
 * checkWritable() and applyTo() both rest on it, while writeSideFiles() passes the same properties
 * on for the files beside the image.
 */
#include "codecs/png/PngWriteFileFrame.h"

#include "codecs/BuiltInCodec.h"
#include "codecs/png/PngCustomProperties.h"

namespace Orvo {
namespace {

// A histogram is not among these defaults, though createPropertyByName() can make one. Before a
// colour kind is set, the colour type is noColorType, which leaves the significant bits of gray
// out too.
void buildPngWriteProperties(PngPropertySetIterator& set, int colorType) {
    set.add(PngTransparency(colorType));
    set.add(PngCompression());
    set.add(PngGamma());
    set.add(PngDensity());
    set.add(PngScale());
    set.add(PngPageOffset());
    for (int type = 0; type < pngTextTypeCount; ++type) set.add(PngText(static_cast<PngTextType>(type)));
    set.add(PngBackground());
    set.add(PngSRGB());
    if (colorType == PNG_COLOR_TYPE_GRAY) set.add(PngGraySignificantBits());
}

FormatCodecPropertyInterface* createCustomProperty(PngCustomIndex index, int colorType) {
    switch (index) {
        case PngCustomIndex::Gamma: return new PngGamma;
        case PngCustomIndex::Scale: return new PngScale;
        case PngCustomIndex::PageOffset: return new PngPageOffset;
        case PngCustomIndex::Srgb: return new PngSRGB;
        case PngCustomIndex::Histogram: return new PngHistogram;
        case PngCustomIndex::GraySignificantBits:
            return colorType == PNG_COLOR_TYPE_GRAY ? new PngGraySignificantBits : nullptr;
        // An index without a case of its own is taken for a text, so a new one that is not a text
        // needs a case above.
        default: return new PngText(pngTextTypeOf(index));
    }
}

bool asksForAlphaChannel(const std::unique_ptr<FormatCodecPropertyInterface>& property) {
    const auto* transparency = dynamic_cast<const FormatCodecTransparency*>(property.get());
    return transparency && transparency->getTransparencyKind() == TransparencyKind::AlphaChannel;
}

}  // namespace

PngWriteFileFrame::PngWriteFileFrame(std::unique_ptr<CorrelationPropertySetIterator> correlations) {
    // Without correlations the set stays empty, so none is offered as a default or found by name.
    if (correlations) correlations->addValidTo(correlations_);
}

// An unsupported kind leaves the earlier one in force, but the properties are cleared either way,
// since they were accepted for the colour type of their time.
void PngWriteFileFrame::setDataModelKind(ColorKind colorKind) {
    using enum ColorKind;
    if (colorKind == Rgb || colorKind == Palette || colorKind == Gray || colorKind == Bitonal) colorKind_ = colorKind;
    properties_.clear();
}

void PngWriteFileFrame::setPaletteSize(int entries) {
    // The upper bound keeps the loop in setPalette() inside palette_; a refused count leaves the
    // previous one standing.
    if (entries >= 0 && entries <= std::ssize(palette_)) paletteSize_ = entries;
}

void PngWriteFileFrame::setPalette(const unsigned char* rgb) {
    if (!rgb) return;
    // Reads three bytes an entry, so a size of 16 needs 48 bytes from the caller. While the size
    // is still zero, nothing is copied.
    for (int index = 0; index < paletteSize_; ++index, rgb += 3) palette_[index] = {rgb[0], rgb[1], rgb[2]};
}

FormatCodecPropertySetIterator* PngWriteFileFrame::getDefaultProperties() {
    auto set = std::make_unique<PngPropertySetIterator>();
    buildPngWriteProperties(*set, kindColorType());
    for (const auto& correlation : correlations_.items()) set->add(*correlation);
    // The caller takes over the set; until here the smart pointer frees it if adding a property
    // throws.
    return set.release();
}

FormatCodecPropertyInterface* PngWriteFileFrame::createPropertyByName(const StringBuffer& name) {
    // Standard names win over custom ones, and the correlations are searched last.
    if (const auto id = findPngStandardId(name)) return createProperty(*id);
    if (const auto index = findPngCustomIndex(name)) return createCustomProperty(*index, kindColorType());
    return cloneOrNull(correlations_.findByName(name));
}

FormatCodecPropertyInterface* PngWriteFileFrame::createProperty(PropertyId propertyId) {
    switch (propertyId) {
        case PropertyId::Compression: return new PngCompression;
        case PropertyId::Density: return new PngDensity;
        case PropertyId::Transparency: return new PngTransparency(kindColorType());
        case PropertyId::Color: return new PngBackground;
        case PropertyId::Correlation: return cloneOrNull(correlations_.findById(propertyId));
        default: return nullptr;
    }
}

bool PngWriteFileFrame::setProperty(const FormatCodecPropertyInterface* property) {
    const std::unique_ptr<FormatCodecPropertyInterface> kept = property ? keptCopyOf(*property) : nullptr;
    if (kept) properties_.add(*kept);
    return kept != nullptr;
}

// Any transparency, density or background is written, so the frame takes what the file can hold of them in a
// property of its own, which it writes as it took it.
std::unique_ptr<FormatCodecPropertyInterface> PngWriteFileFrame::keptCopyOf(
    const FormatCodecPropertyInterface& property) const {
    using Kept = std::unique_ptr<FormatCodecPropertyInterface>;
    // An empty result of takenFrom() becomes null, which setProperty() reports as false.
    const auto copyOf = [](const auto& taken) { return taken ? Kept(taken->clone()) : nullptr; };
    const auto clone = [&] { return Kept(property.clone()); };
    if (const auto* custom = dynamic_cast<const PngCustomProperty*>(&property)) {
        // Significant bits need a gray kind and a histogram needs a palette; other custom
        // properties suit any kind.
        const bool suits =
            custom->customIndex() == PngCustomIndex::GraySignificantBits
                ? kindColorType() == PNG_COLOR_TYPE_GRAY
                : custom->customIndex() != PngCustomIndex::Histogram || kindColorType() == PNG_COLOR_TYPE_PALETTE;
        return suits ? clone() : nullptr;
    }
    if (const auto* correlation = dynamic_cast<const FormatCodecCorrelation*>(&property))
        return correlation->isValid() ? clone() : nullptr;
    if (const auto* transparency = dynamic_cast<const FormatCodecTransparency*>(&property))
        return copyOf(PngTransparency::takenFrom(*transparency, kindColorType(), graySamples()));
    // A file's density is kept as it is, and cut to fit the chunk.
    if (dynamic_cast<const PngDensity*>(&property)) return clone();
    // Reached only by a density that is not a PngDensity, which has to be converted first.
    if (const auto* density = dynamic_cast<const FormatCodecDensity*>(&property))
        return copyOf(PngDensity::takenFrom(*density));
    if (const auto* background = dynamic_cast<const FormatCodecColorProperty*>(&property))
        return copyOf(PngBackground::takenFrom(*background, kindColorType()));
    // Compression is kept only in the PNG class, and a property of any class not handled above is
    // refused.
    return dynamic_cast<const PngCompression*>(&property) ? clone() : nullptr;
}

PngGraySamples PngWriteFileFrame::graySamples() const {
    const bool bitonal = colorKind_ == ColorKind::Bitonal;
    // Unlike format(), this does not throw when the bits fit no row format, because a property may
    // be set before the bits are. It then assumes a depth of 8, and applyStandardProperty() asks
    // again when the final bits are known.
    const auto rows = PngRowFormat::find(colorKind_, dataBits_, fileBits_);
    return {rows ? rows->bitDepth() : 8, bitonal};
}

// File bits and palette size are not looked at here, so a frame can be complete and still be
// refused by checkWritable().
bool PngWriteFileFrame::hasAttributes() const {
    return colorKind_ != ColorKind::None && dataBits_ > 0 && size_.x > 0 && size_.y > 0;
}

void PngWriteFileFrame::checkWritable() const {
    if (!hasAttributes()) refuseUnset();
    checkRowsTaken(pngWritableRows, colorKind_, dataBits_);
    // Called for every colour kind, not just for palettes, because format() throws for bits that
    // fit no row format.
    const PngRowFormat rows = format();
    if (colorKind_ == ColorKind::Palette) checkPaletteFits(paletteSize_, rows.bitDepth());
}

// Tells the colour type before any alpha channel is considered, so an RGB frame stays RGB here
// even when format() chooses a type with alpha. The properties are matched against this value.
int PngWriteFileFrame::kindColorType() const {
    switch (colorKind_) {
        case ColorKind::Rgb: return PNG_COLOR_TYPE_RGB;
        case ColorKind::Palette: return PNG_COLOR_TYPE_PALETTE;
        case ColorKind::Gray:
        case ColorKind::Bitonal: return PNG_COLOR_TYPE_GRAY;
        default: return noColorType;
    }
}

PngRowFormat PngWriteFileFrame::format() const {
    // The answer depends on the properties held now, so adding or clearing a transparency can
    // change the row format, and with it the bits that a row has to supply.
    const bool alphaChannel = std::ranges::any_of(properties_.items(), asksForAlphaChannel);
    const auto found = PngRowFormat::find(colorKind_, dataBits_, fileBits_, alphaChannel);
    if (!found) fail<FormatCodecException>("Invalid Bits Per Pixel", FormatCodecException::InvalidBitsPerPixel);
    return *found;
}

// Expects a frame that has passed checkWritable().
void PngWriteFileFrame::applyTo(PngEncoder& encoder) const {
    encoder.setRowFormat(format());
    for (const auto& property : properties_.items()) applyStandardProperty(*property, encoder);
    // libpng needs the palette before a chunk that is sized by it, such as a histogram. The custom
    // properties are therefore applied in two passes with png_set_PLTE between them, and
    // isAppliedBeforePalette() puts each in exactly one pass.
    applyCustomProperties(encoder, true);
    if (colorKind_ == ColorKind::Palette)
        png_set_PLTE(encoder.png(), encoder.info(), palette_.data(), writtenPaletteSize());
    applyCustomProperties(encoder, false);
}

void PngWriteFileFrame::writeSideFiles(SideFileWrite& sideFiles) const {
    for (const auto& property : properties_.items()) sideFiles.add(*property);
}

// Properties of other classes pass through without effect. Transparency also gets the written
// palette size, which is at most 16 entries at a bit depth of 4, so that it can keep in step with
// the palette.
void PngWriteFileFrame::applyStandardProperty(const FormatCodecPropertyInterface& property,
                                              const PngEncoder& encoder) const {
    if (const auto* compression = dynamic_cast<const PngCompression*>(&property))
        compression->applyToPng(encoder.png(), encoder.info());
    else if (const auto* density = dynamic_cast<const PngDensity*>(&property))
        density->applyToPng(encoder.png(), encoder.info());
    else if (const auto* transparency = dynamic_cast<const PngTransparency*>(&property))
        transparency->applyToPng(encoder.png(), encoder.info(), writtenPaletteSize(), graySamples());
    else if (const auto* background = dynamic_cast<const PngBackground*>(&property))
        background->applyToPng(encoder.png(), encoder.info());
}

void PngWriteFileFrame::applyCustomProperties(const PngEncoder& encoder, bool beforePalette) const {
    for (const auto& property : properties_.items()) {
        const auto* custom = dynamic_cast<const PngCustomProperty*>(property.get());
        if (custom && custom->isAppliedBeforePalette() == beforePalette)
            custom->applyToPng(encoder.png(), encoder.info());
    }
}

}  // namespace Orvo
