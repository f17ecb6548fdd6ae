/*
 * Holds the values of properties that have several parts, such as a density with its unit or a
 * transparency with its table. The setters of density, organization and colour store whatever they
 * get and answer true, so limits are up to derived classes or callers. Transparency is stricter:
 * one table_ serves several kinds, and kind_ decides what its bytes mean, so the table calls for
 * another kind neither copy nor change it.
 */
#include <orvo/CompoundProperties.h>

#include <algorithm>

namespace Orvo {

FormatCodecDensity::FormatCodecDensity(const double& defaultX, const double& defaultY, DensityUnit defaultUnit)
    : FormatCodecPropertyInterface(ValueKind::Compound, PropertyId::Density),
      defaultX_(defaultX),
      defaultY_(defaultY),
      x_(defaultX),
      y_(defaultY),
      defaultUnit_(defaultUnit),
      unit_(defaultUnit) {}

void FormatCodecDensity::getDefaultDensity(double& x, double& y) const {
    x = defaultX_;
    y = defaultY_;
}

// CodecDensity checks values before its own setter calls this, while its storeDensity() comes
// straight here to keep what a file holds. The defaults stay as constructed.
bool FormatCodecDensity::setDensity(const double& x, const double& y) {
    x_ = x;
    y_ = y;
    return true;
}

void FormatCodecDensity::getDensity(double& x, double& y) const {
    x = x_;
    y = y_;
}

bool FormatCodecDensity::setUnit(DensityUnit unit) {
    unit_ = unit;
    return true;
}

FormatCodecDataOrganization::FormatCodecDataOrganization(Organization organization)
    : Cloneable(ValueKind::Compound, PropertyId::DataOrganization), organization_(organization) {}

bool FormatCodecDataOrganization::setOrganization(Organization organization) {
    organization_ = organization;
    return true;
}

bool FormatCodecDataOrganization::getTileSize(int& width, int& height) const {
    width = tileWidth_;
    height = tileHeight_;
    return true;
}

bool FormatCodecDataOrganization::setTileSize(int width, int height) {
    tileWidth_ = width;
    tileHeight_ = height;
    return true;
}

bool FormatCodecDataOrganization::getRowsPerStrip(int& rows) const {
    rows = rowsPerStrip_;
    return true;
}

bool FormatCodecDataOrganization::setRowsPerStrip(int rows) {
    rowsPerStrip_ = rows;
    return true;
}

FormatCodecAssociation::FormatCodecAssociation(AssociationType associationType, int associatedFrame)
    : Cloneable(ValueKind::Compound, PropertyId::Association),
      associationType_(associationType),
      associatedFrame_(associatedFrame) {}

FormatCodecTransparency::FormatCodecTransparency(TransparencyKind kind)
    : Cloneable(ValueKind::Compound, PropertyId::Transparency), kind_(kind) {}

int FormatCodecTransparency::getEntryCount() const {
    // A key colour takes three bytes and an alpha entry one, so 6 bytes are 2 key colours but 6
    // alpha entries.
    return static_cast<int>(kind_ == TransparencyKind::KeyColors ? table_.size() / 3 : table_.size());
}

bool FormatCodecTransparency::getKeyColors(unsigned char* out) const {
    if (kind_ != TransparencyKind::KeyColors) return false;
    // Each key leaves as four bytes, the last one 0, so 2 keys fill 8 bytes and `out` needs 4 *
    // getEntryCount(). Stepping by 3 meets the end exactly because setKeyColors() stores whole
    // triplets.
    for (auto key = table_.begin(); key != table_.end(); key += 3) {
        out = std::copy_n(key, 3, out);
        *out++ = 0;
    }
    return true;
}

bool FormatCodecTransparency::getKeyColorTriplets(unsigned char* out) const {
    return !table_.empty() && copyTable(TransparencyKind::KeyColors, out);
}

void FormatCodecTransparency::setKeyColors(int count, const unsigned char* rgb) {
    // A negative count is taken as 0, since it would become a huge size once converted to
    // std::size_t.
    setTable(TransparencyKind::KeyColors, rgb, std::size_t{3} * std::max(count, 0));
}

bool FormatCodecTransparency::getPaletteAlphaTable(unsigned char* out) const {
    return copyTable(TransparencyKind::PaletteAlpha, out);
}

void FormatCodecTransparency::setPaletteAlphaTable(const unsigned char* table) {
    setTable(TransparencyKind::PaletteAlpha, table, alphaTableSize);
}

bool FormatCodecTransparency::getGrayAlphaTable(unsigned char* out) const {
    return copyTable(TransparencyKind::GrayAlpha, out);
}

void FormatCodecTransparency::setGrayAlphaTable(const unsigned char* table) {
    setTable(TransparencyKind::GrayAlpha, table, alphaTableSize);
}

bool FormatCodecTransparency::copyTable(TransparencyKind kind, unsigned char* out) const {
    // `out` must have room for the whole table. An empty one of the right kind answers true with
    // nothing written.
    if (kind == kind_) std::ranges::copy(table_, out);
    return kind == kind_;
}

void FormatCodecTransparency::setTable(TransparencyKind kind, const unsigned char* bytes, std::size_t count) {
    // Null bytes empty the table whatever the count, as the range then starts and ends at null. A
    // call for another kind is dropped without a word.
    if (kind == kind_) table_.assign(bytes, bytes ? bytes + count : bytes);
}

FormatCodecColorProperty::FormatCodecColorProperty(ColorUsage usage)
    : Cloneable(ValueKind::Compound, PropertyId::Color), usage_(usage) {}

bool FormatCodecColorProperty::setColor(PixelValue value, ColorUsage usage) {
    color_ = value;
    usage_ = usage;
    return true;
}

}  // namespace Orvo
