/*
 * Puts the properties that a host edits into the tags of an open libtiff handle. The constructors
 * fix the texts, flags and alternatives, and applyToTiff() then writes the state as one tag or
 * several. It answers false when the state has nothing to write or setTiffField() refuses a value.
 * The two-way sets turn their selection into the tag by arithmetic, while compression has to ask
 * the selected item, because its list varies with the depth.
 */
#include "codecs/tiff/TiffPropertyClasses.h"

#include <limits>
#include <string>
#include <vector>

#include "codecs/tiff/TiffOutputFile.h"

namespace Orvo {
namespace {

constexpr int tileGranularity = 16;
constexpr int longestText = 4096;
/// A name and a description.
constexpr unsigned textsPerProperty = 2;

// The number of the choice is the index, so the table must keep the order of
// TiffCompressionChoice: Lzw is 5 and finds COMPRESSION_LZW in the sixth place. A choice added
// without an entry here would read past the end.
std::uint16_t tagValueOf(TiffCompressionChoice choice) {
    constexpr std::uint16_t values[] = {COMPRESSION_NONE,      COMPRESSION_CCITTRLE,  COMPRESSION_CCITTRLEW,
                                        COMPRESSION_CCITTFAX3, COMPRESSION_CCITTFAX4, COMPRESSION_LZW,
                                        COMPRESSION_PACKBITS,  COMPRESSION_OJPEG,     COMPRESSION_JPEG};
    return values[int(choice)];
}

std::vector<TiffCompressionChoice> choicesFor(std::int64_t bitsPerPixel) {
    using enum TiffCompressionChoice;
    // The CCITT schemes code only black and white pixels, so no other depth gets them.
    if (bitsPerPixel == 1) return {None, HuffmanRle, HuffmanRleWords, Group3, Group4};
    if (bitsPerPixel <= 8) return {None, Lzw, PackBits};
    return {None, Lzw, PackBits, OldJpeg, Jpeg};
}

/// Adds the two alternatives whose texts follow those of their set.
void addTwoChoices(FormatCodecExclusivePropertySetInterface& set, unsigned nameText) {
    for (const unsigned place : {1, 2}) {
        // The set's own name and description take the first two texts, so the alternatives start
        // at nameText + 2 and nameText + 4.
        const TiffVoidProperty choice(nameText + place * textsPerProperty);
        set.appendItem(&choice);
    }
}

bool isOneOfTwo(int selection) {
    return selection == 0 || selection == 1;
}

/// libtiff keeps the value in a float before it makes a RATIONAL of it.
bool isRational(double value) {
    constexpr double largest = std::numeric_limits<std::uint32_t>::max();
    // Negated so that a NaN, which fails every comparison, is refused too.
    if (!(value >= 0 && value <= largest)) return false;
    // Rounding to float can leave the range: 4294967295 becomes 4294967296 and is refused. Zero
    // lies below the smallest fraction, so the return lets it through separately.
    const double kept = static_cast<float>(value);
    return value == 0 || (kept >= 1 / largest && kept <= largest);
}

}  // namespace

TiffVoidProperty::TiffVoidProperty(unsigned nameText) : CodecProperty(nameText) {
    setValueKind(ValueKind::None);
}

TiffCompressionType::TiffCompressionType(TiffCompressionChoice choice)
    : CodecProperty(tiffText::firstCompressionChoice + textsPerProperty * int(choice)),
      TiffProperty(TiffPropertyType::Compression),
      choice_(choice) {
    setValueKind(ValueKind::None);
}

TiffCompression::TiffCompression(std::int64_t bitsPerPixel, std::uint16_t tagValue)
    : CodecProperty(tiffText::compression), TiffProperty(TiffPropertyType::Compression) {
    setPropertyId(PropertyId::Compression);
    setAttributeFlags(true, false);
    for (const TiffCompressionChoice choice : choicesFor(bitsPerPixel)) {
        // Must come before appendItem(), while the count is still the index that this item will
        // get. At 8 bits and COMPRESSION_LZW only None is in the list by then, so the selection
        // becomes 1.
        if (tagValueOf(choice) == tagValue) setSelection(getCount());
        const TiffCompressionType item(choice);
        appendItem(&item);
    }
}

bool TiffCompression::applyToTiff(TIFF* tiff) const {
    // The index alone does not name a scheme: 1 is HuffmanRle at 1 bit but Lzw at 8. The cast
    // gives null, and so false, when there is no such item or it is of another class.
    const auto* selected = dynamic_cast<const TiffCompressionType*>(getItem(getSelection()));
    return selected && setTiffField(tiff, TIFFTAG_COMPRESSION, tagValueOf(selected->getChoice()));
}

TiffDensity::TiffDensity() : CodecDensity(tiffText::density, 1.0, 1.0, DensityUnit::PerInch) {
    setAttributeFlags(true, false);
}

bool TiffDensity::holds(const Vector2d& density, DensityUnit unit) {
    return isKnown(unit) && isRational(density.x) && isRational(density.y);
}

bool TiffDensity::applyToTiff(TIFF* tiff) const {
    if (!isWritable()) return false;
    const int tagValue = unit() == DensityUnit::PerCentimeter ? RESUNIT_CENTIMETER
                         : unit() == DensityUnit::PerInch     ? RESUNIT_INCH
                                                              : RESUNIT_NONE;
    // Stops at the first tag that fails, and those set before it stay set.
    return setTiffField(tiff, TIFFTAG_XRESOLUTION, density().x) &&
           setTiffField(tiff, TIFFTAG_YRESOLUTION, density().y) && setTiffField(tiff, TIFFTAG_RESOLUTIONUNIT, tagValue);
}

TiffDataOrganization::TiffDataOrganization(Organization organization)
    : CodecProperty(tiffText::dataOrganization, organization) {
    setAttributeFlags(true, false);
}

bool TiffDataOrganization::setTileSize(int width, int) {
    // Zero is a multiple of 16 as well, hence the separate test. 512 passes, while 100 leaves a
    // remainder of 4 and is refused.
    return width > 0 && width % tileGranularity == 0 && FormatCodecDataOrganization::setTileSize(width, width);
}

bool TiffDataOrganization::applyToTiff(TIFF* tiff) const {
    if (getOrganization() == Organization::Tiles) {
        Vector2i tile;
        getTileSize(tile.x, tile.y);
        return tile.x > 0 && setTiffField(tiff, TIFFTAG_TILEWIDTH, tile.x) &&
               setTiffField(tiff, TIFFTAG_TILELENGTH, tile.y);
    }
    int rows = 0;
    if (getOrganization() == Organization::Strips) getRowsPerStrip(rows);
    constexpr std::uint32_t allRows = std::numeric_limits<std::uint32_t>::max();
    // The largest 32-bit number is TIFF's way to put the whole image into one strip. It serves
    // Organization::None and also strips whose row count is not positive.
    return setTiffField(tiff, TIFFTAG_ROWSPERSTRIP, rows > 0 ? std::uint32_t(rows) : allRows);
}

TiffAssociation::TiffAssociation(AssociationType type) : CodecProperty(tiffText::association, type, 0) {
    setAttributeFlags(false, true);
}

bool TiffAssociation::applyToTiff(TIFF* tiff) const {
    return getAssociationType() == AssociationType::ReducedResolution &&
           setTiffField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
}

TiffTransparency::TiffTransparency() : CodecProperty(tiffText::transparency, TransparencyKind::AlphaChannel) {
    setAttributeFlags(false, true);
}

bool TiffTransparency::applyToTiff(TIFF* tiff) const {
    const std::uint16_t type = EXTRASAMPLE_UNASSALPHA;
    return setTiffField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4) && setTiffField(tiff, TIFFTAG_EXTRASAMPLES, 1, &type);
}

TiffPhotometricInterpretation::TiffPhotometricInterpretation(int selection)
    : CodecProperty(tiffText::photometricInterpretation), TiffProperty(TiffPropertyType::PhotometricInterpretation) {
    addTwoChoices(*this, tiffText::photometricInterpretation);
    setSelection(selection);
}

bool TiffPhotometricInterpretation::applyToTiff(TIFF* tiff) const {
    // MINISWHITE is 0 and MINISBLACK 1, so the selection is the offset. Without the check, a
    // selection of 2 would write PHOTOMETRIC_RGB.
    return isOneOfTwo(getSelection()) &&
           setTiffField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE + getSelection());
}

TiffFillOrder::TiffFillOrder() : CodecProperty(tiffText::fillOrder), TiffProperty(TiffPropertyType::FillOrder) {
    setAttributeFlags(false, true);
    addTwoChoices(*this, tiffText::fillOrder);
}

bool TiffFillOrder::applyToTiff(TIFF* tiff) const {
    return isOneOfTwo(getSelection()) && setTiffField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB + getSelection());
}

TiffText::TiffText(const TiffTextTag& text)
    : CodecProperty(text.nameText, codecText(text.defaultText), longestText), TiffProperty(text.type), tag_(text.tag) {}

bool TiffText::applyToTiff(TIFF* tiff) const {
    if (getTiffPropertyType() == TiffPropertyType::ByteOrder) return false;
    StringBuffer value;
    getValue(value);
    // The temporary string ends the text with a null and lives until the call returns.
    return setTiffField(tiff, tag_, std::string(value.text()).c_str());
}

}  // namespace Orvo
