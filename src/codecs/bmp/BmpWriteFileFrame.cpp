/*
 * Collects what a caller sets for one bitmap frame and derives from it the header, the palette and
 * the side files. Kind and depth may come in either order, since both setters check the pair as
 * far as it is known and rebuild the gray palette. Other combinations are left to isConsistent(),
 * which must hold before rowPixelBits() or header() is called.
 */
#include "codecs/bmp/BmpWriteFileFrame.h"

#include <limits>
#include <utility>

#include "codecs/BuiltInCodec.h"
#include "codecs/CodecProperty.h"
#include "codecs/bmp/BmpProperties.h"
#include "core/Failures.h"

namespace Orvo {
namespace {

using enum ColorKind;

/// A kind that the library does not define. It takes the depths of a palette, but is never written.
constexpr auto reservedIndexedKind = static_cast<ColorKind>(7);

[[noreturn]] void refuseDepth() {
    fail<FormatCodecException>("Invalid Bits Per Pixel", FormatCodecException::InvalidBitsPerPixel);
}

}  // namespace

// Bitonal forces a depth of 1, whereas Rgb and Gray fill in 24 and 8 only when no depth was set. A
// depth of 4 set beforehand therefore survives a change to Gray, and yields a ramp of 16 entries.
void BmpWriteFileFrame::setDataModelKind(ColorKind colorKind) {
    colorKind_ = colorKind;
    if (colorKind == Bitonal) fileBits_ = 1;
    if (colorKind == Rgb && fileBits_ == 0) fileBits_ = 24;
    if (colorKind != Gray && colorKind != reservedIndexedKind) return;

    if (fileBits_ == 0) fileBits_ = 8;
    if (!isBmpDepthOf(Gray, fileBits_)) refuseDepth();
    if (colorKind == Gray) makeGrayRamp();
}

void BmpWriteFileFrame::setFileBitsPerPixel(int bits) {
    if (bits == 16) refuseDepth();
    // Kinds ordered after Bitonal ignore the call and keep their depth. With no kind yet, the
    // depth is taken unchecked, and setDataModelKind() tests it if Gray follows.
    if (colorKind_ > Bitonal) return;
    if (colorKind_ != None && !isBmpDepthOf(colorKind_, bits)) refuseDepth();
    fileBits_ = bits;
    if (colorKind_ == Gray) makeGrayRamp();
}

void BmpWriteFileFrame::makeGrayRamp() {
    paletteEntries_ = 1 << fileBits_;
    for (int i = 0; i < paletteEntries_; ++i) {
        // Spreads the entries evenly from black to white: 2 bits give 0, 85, 170 and 255. The
        // divisor is never 0, as the callers have a depth of at least 1 by now.
        const auto level = static_cast<std::uint8_t>(i * 255 / (paletteEntries_ - 1));
        palette_[i] = {level, level, level};
    }
}

void BmpWriteFileFrame::setPaletteSize(int entries) {
    if (entries >= 1 && entries <= bmpMaxPaletteEntries) paletteEntries_ = entries;
}

// Reads three bytes for each entry counted so far, so setPaletteSize() has to come first; with a
// count of 0 nothing is taken.
void BmpWriteFileFrame::setPalette(const unsigned char* rgb) {
    if (!rgb) return;
    for (int i = 0; i < paletteEntries_; ++i, rgb += 3) palette_[i] = {.blue = rgb[2], .green = rgb[1], .red = rgb[0]};
}

FormatCodecPropertySetIterator* BmpWriteFileFrame::getDefaultProperties() {
    auto properties = std::make_unique<BmpPropertySetIterator>();
    const BmpDensityProperty density(pixelsPerMeter_.x, pixelsPerMeter_.y);
    properties->addProperty(&density);
    writableCorrelations_->addValidTo(*properties);
    return properties.release();
}

FormatCodecPropertyInterface* BmpWriteFileFrame::createPropertyByName(const StringBuffer& name) {
    // The set lives only until the end of this statement, so the caller gets a clone of the member
    // found, not the member.
    return cloneOrNull(std::unique_ptr<FormatCodecPropertySetIterator>(getDefaultProperties())->findByName(name));
}

FormatCodecPropertyInterface* BmpWriteFileFrame::createProperty(PropertyId propertyId) {
    return cloneOrNull(std::unique_ptr<FormatCodecPropertySetIterator>(getDefaultProperties())->findById(propertyId));
}

bool BmpWriteFileFrame::setProperty(const FormatCodecPropertyInterface* property) {
    // Tested before the general density, so that its pixels per meter are taken as they are,
    // without a conversion that can fail.
    if (const auto* density = dynamic_cast<const BmpDensityProperty*>(property)) {
        pixelsPerMeter_ = density->pixelsPerMeter();
        return true;
    }
    if (const auto* density = dynamic_cast<const FormatCodecDensity*>(property)) {
        const std::optional<Vector2i> taken = BmpDensityProperty::pixelsPerMeterOf(*density);
        if (taken) pixelsPerMeter_ = *taken;
        return taken.has_value();
    }
    const auto* correlation = dynamic_cast<const FormatCodecCorrelation*>(property);
    if (!correlation || !correlation->isValid()) return false;
    correlations_.addProperty(correlation);
    return true;
}

bool BmpWriteFileFrame::isConsistent() const {
    if (!writesRows(bmpWritableRows, colorKind_, dataBits_, fileBits_)) return false;
    switch (colorKind_) {
        // A count left over from an earlier Gray kind also fails here, because setDataModelKind()
        // does not reset it for Rgb.
        case Rgb: return paletteEntries_ == 0;
        case Palette: return paletteFits(paletteEntries_, fileBits_);
        case Bitonal: return paletteEntries_ == 2 || paletteEntries_ == 0;
        default: return true;
    }
}

int BmpWriteFileFrame::rowPixelBits() const {
    return findWritableRows(bmpWritableRows, colorKind_, dataBits_)->pixelBits;
}

std::span<const BmpColor> BmpWriteFileFrame::palette() const {
    // The two colours of a bitonal image.
    static constexpr std::array<BmpColor, 2> blackAndWhite{BmpColor{0, 0, 0}, BmpColor{255, 255, 255}};
    if (colorKind_ == Bitonal && paletteEntries_ == 0) return blackAndWhite;
    return std::span(palette_).first(paletteEntries_);
}

BmpHeader BmpWriteFileFrame::header() const {
    // Counted from palette() rather than `paletteEntries_`, so the two default colours of a
    // bitonal frame are included.
    const auto entries = static_cast<int>(palette().size());
    const auto dataOffset = static_cast<std::uint32_t>(sizeof(BmpHeader) + palette().size_bytes());
    const std::int64_t stride = bmpStride(size_.x, fileBits_);
    if (!std::in_range<int>(stride) || !bmpFileFits(size_.x, size_.y, fileBits_, entries)) refuseMismatch();
    // The checks above have to come first, as this cast would silently cut a larger product. Ten
    // pixels at 24 bits take 30 bytes, padded to a stride of 32, so 5 rows make 160.
    const auto imageSize = static_cast<std::uint32_t>(stride * size_.y);
    return {.fileSize = dataOffset + imageSize,
            .dataOffset = dataOffset,
            .width = size_.x,
            .height = size_.y,
            .bitsPerPixel = static_cast<std::uint16_t>(fileBits_),
            .imageSize = imageSize,
            .xPixelsPerMeter = pixelsPerMeter_.x,
            .yPixelsPerMeter = pixelsPerMeter_.y,
            .colorsUsed = static_cast<std::uint32_t>(entries)};
}

void BmpWriteFileFrame::writeSideFiles(SideFileWrite& sideFiles) const {
    // The answer of add() is dropped on purpose: a correlation that was never placed, or whose
    // path is already taken, is passed over without an error.
    for (const auto& correlation : correlations_.items()) sideFiles.add(*correlation);
}

}  // namespace Orvo
