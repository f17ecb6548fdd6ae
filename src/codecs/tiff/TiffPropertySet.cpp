/*
 * Describes one directory as a set of properties, in one of two ways. For reading, the set has
 * what the tags say; for writing defaults, it has what could suit an image of this depth and
 * photometric kind. The helpers turn groups of tags into a density, an organization and texts, and
 * buildTiffProperties() decides which of them apply.
 */
#include "codecs/tiff/TiffPropertySet.h"

#include <utility>

#include "codecs/tiff/TiffPropertyClasses.h"

namespace Orvo {
namespace {

TiffDensity densityOf(const TiffFile& file) {
    const int unit = file.shortField(TIFFTAG_RESOLUTIONUNIT);
    TiffDensity density;
    density.storeUnit(unit == RESUNIT_NONE         ? DensityUnit::None
                      : unit == RESUNIT_CENTIMETER ? DensityUnit::PerCentimeter
                                                   : DensityUnit::PerInch);
    // A missing resolution counts as 1.
    density.storeDensity(file.field<float>(TIFFTAG_XRESOLUTION).value_or(1),
                         file.field<float>(TIFFTAG_YRESOLUTION).value_or(1));
    return density;
}

TiffDataOrganization organizationOf(const TiffFile& file) {
    TiffDataOrganization organization(Organization::None);
    // The value 4294967295, which means one strip for the whole image, turns into -1 here and so
    // fails the test for strips below.
    const auto rowsPerStrip = static_cast<int>(file.longField(TIFFTAG_ROWSPERSTRIP));
    if (TIFFIsTiled(file.handle())) {
        organization.setOrganization(Organization::Tiles);
        organization.setTileSize(static_cast<int>(file.longField(TIFFTAG_TILEWIDTH)),
                                 static_cast<int>(file.longField(TIFFTAG_TILELENGTH)));
    } else if (rowsPerStrip > 0 && std::cmp_less(rowsPerStrip, file.longField(TIFFTAG_IMAGELENGTH))) {
        // Reached only when the image needs more than one strip: 16 rows per strip in an image of
        // 100 rows, but not 100 in 100, which stays Organization::None.
        organization.setOrganization(Organization::Strips);
        organization.setRowsPerStrip(rowsPerStrip);
    }
    return organization;
}

/// Tiles that the reader can hand out directly.
TiffDataOrganization defaultOrganization(std::int64_t bits) {
    TiffDataOrganization organization(Organization::Tiles);
    // The sizes are multiples of 16, as setTileSize() demands, and keep an uncompressed tile
    // within 64 KB: 512 x 512 pixels of 1 bit take 32 KB, and 128 x 128 of 32 bits take 64 KB.
    // Other depths get no size here.
    if (bits == 1) organization.setTileSize(512, 512);
    if (bits == 4 || bits == 8) organization.setTileSize(256, 256);
    if (bits == 24 || bits == 32) organization.setTileSize(128, 128);
    return organization;
}

void addTexts(FormatCodecPropertySetIterator& set, const TiffFile& file, bool defaults) {
    for (const TiffTextTag& tag : tiffTextTags) {
        // With defaults the file is not asked, so every text is added with its default value.
        // Otherwise a tag that the file lacks is left out.
        const char* stored = defaults ? nullptr : file.field<const char*>(tag.tag).value_or(nullptr);
        if (!stored && !defaults) continue;
        TiffText text(tag);
        if (stored) text.setValue(AsciiStringBuffer(stored));
        set.addProperty(&text);
    }
}

}  // namespace

std::unique_ptr<TiffFormatCodecPropertySetIterator> buildTiffProperties(const TiffFile& file, TiffPropertyUse use) {
    auto set = std::make_unique<TiffFormatCodecPropertySetIterator>();
    const auto add = [&](const FormatCodecPropertyInterface& property) { set->addProperty(&property); };
    const bool defaults = use == TiffPropertyUse::WriteDefaults;
    const std::int64_t bits = file.colorBits();
    const std::uint32_t subfileType = file.longField(TIFFTAG_SUBFILETYPE);
    const bool reduced = (subfileType & FILETYPE_REDUCEDIMAGE) != 0;
    const int photometric = file.shortField(TIFFTAG_PHOTOMETRIC);
    const bool monochrome = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
    const bool bitonal = monochrome && file.shortField(TIFFTAG_BITSPERSAMPLE) == 1;

    if (subfileType != 0 || defaults)
        add(TiffAssociation(reduced ? AssociationType::ReducedResolution : AssociationType::Other));
    add(densityOf(file));
    // When writing, 24 bits mean that alpha could still be added; when reading, it must already be
    // there.
    if (defaults ? bits == 24 : file.alphaSample().has_value()) add(TiffTransparency());
    // The tag's value serves as the selection, since MINISWHITE is 0 and MINISBLACK is 1.
    if (monochrome) add(TiffPhotometricInterpretation(photometric));
    add(TiffCompression(bits, file.shortField(TIFFTAG_COMPRESSION)));
    add(defaults ? defaultOrganization(bits) : organizationOf(file));
    if (bitonal) add(TiffFillOrder());
    addTexts(*set, file, defaults);
    if (monochrome && !bitonal) {
        const TiffGrayResponseCurve curve = readGrayResponseCurve(file);
        if (curve.getCount() > 0 || defaults) add(curve);
    }
    return set;
}

}  // namespace Orvo
