/*
 * Collects the description of a frame and then writes its pixels and directory behind the frames
 * that a file already holds. checkWritable() tests the description without changing it; append()
 * then sets the waiting tags, writes the pixels and closes with the directory. The setters depend
 * on order: setPalette() reads the size given before it, and setDataModelKind() overwrites the
 * depth tag, so a file depth of 4 has to be set after the colour kind.
 */
#include "codecs/tiff/TiffWriteFileFrame.h"

#include <orvo/ColorModels.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "codecs/BuiltInCodec.h"
#include "codecs/tiff/TiffPixelWriter.h"

namespace Orvo {
namespace {

struct SampleFormat {
    ColorKind colorKind;
    int photometric;
    int bitsPerSample;
    int samplesPerPixel;
};

constexpr SampleFormat sampleFormats[] = {{ColorKind::Rgb, PHOTOMETRIC_RGB, 8, 3},
                                          {ColorKind::Palette, PHOTOMETRIC_PALETTE, 8, 1},
                                          {ColorKind::Gray, PHOTOMETRIC_MINISBLACK, 8, 1},
                                          {ColorKind::Bitonal, PHOTOMETRIC_MINISBLACK, 1, 1}};

}  // namespace

void TiffWriteFileFrame::setDimensions(int rows, int columns) {
    size_ = {columns, rows};
    file_.set(TIFFTAG_IMAGEWIDTH, columns);
    file_.set(TIFFTAG_IMAGELENGTH, rows);
}

void TiffWriteFileFrame::setDataModelKind(ColorKind colorKind) {
    colorKind_ = colorKind;
    file_.set(TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    const auto* format = std::ranges::find(sampleFormats, colorKind, &SampleFormat::colorKind);
    // A kind outside the table, such as None, leaves these three tags as they were, and
    // describesAnImage() later turns the frame down.
    if (format == std::end(sampleFormats)) return;
    file_.set(TIFFTAG_PHOTOMETRIC, format->photometric);
    file_.set(TIFFTAG_BITSPERSAMPLE, format->bitsPerSample);
    file_.set(TIFFTAG_SAMPLESPERPIXEL, format->samplesPerPixel);
}

void TiffWriteFileFrame::setFileBitsPerPixel(int bits) {
    // Only a depth of 4 departs from the colour kind's own, and a following 8 takes it back. Other
    // values, such as 24 or 32, are remembered in fileBits_ but leave the tag alone.
    if (bits == 4 || (bits == 8 && fileBits_ == 4)) file_.set(TIFFTAG_BITSPERSAMPLE, bits);
    fileBits_ = bits;
}

void TiffWriteFileFrame::setPalette(const unsigned char* rgb) {
    // Null keeps the earlier palette. The size is clamped before any byte is read: 16 entries copy
    // 48 bytes, a negative size copies none.
    if (rgb) palette_.emplace(rgb, rgb + 3 * std::clamp(paletteSize_, 0, RgbPaletteModel::maxEntries));
}

std::unique_ptr<TiffFormatCodecPropertySetIterator> TiffWriteFileFrame::defaults() const {
    std::unique_ptr<TiffFormatCodecPropertySetIterator> set =
        buildTiffProperties(file_, TiffPropertyUse::WriteDefaults);
    correlations_->addValidTo(*set);
    return set;
}

FormatCodecPropertySetIterator* TiffWriteFileFrame::getDefaultProperties() {
    return defaults().release();
}

FormatCodecPropertyInterface* TiffWriteFileFrame::createPropertyByName(const StringBuffer& name) {
    // The set lives only until the end of this statement, so what is found in it has to be cloned
    // for the caller.
    return cloneOrNull(defaults()->findByName(name));
}

FormatCodecPropertyInterface* TiffWriteFileFrame::createProperty(PropertyId propertyId) {
    return cloneOrNull(defaults()->findById(propertyId));
}

bool TiffWriteFileFrame::setProperty(const FormatCodecPropertyInterface* property) {
    // The kinds that must wait are caught before the general TiffProperty branch, which writes
    // into the directory at once. They are kept as copies, and a later one replaces an earlier
    // one.
    if (const auto* organization = dynamic_cast<const TiffDataOrganization*>(property))
        organization_.emplace(*organization);
    else if (dynamic_cast<const TiffTransparency*>(property))
        hasTransparency_ = true;
    else if (const auto* photometric = dynamic_cast<const TiffPhotometricInterpretation*>(property))
        photometric_.emplace(*photometric);
    else if (const auto* own = dynamic_cast<const TiffProperty*>(property))
        own->applyToTiff(file_.handle());
    else if (const auto* density = dynamic_cast<const FormatCodecDensity*>(property))
        applyForeignDensity(*density);

    // The answer speaks of correlations alone: a TIFF property that was applied still answers
    // false.
    const auto* correlation = dynamic_cast<const FormatCodecCorrelation*>(property);
    return correlation && correlation->isValid() && keptCorrelations_.addProperty(correlation);
}

void TiffWriteFileFrame::applyForeignDensity(const FormatCodecDensity& density) {
    if (const std::optional<TiffDensity> taken = TiffDensity::takenFrom(density)) taken->applyToTiff(file_.handle());
}

std::optional<TiffDirectoryPlace> TiffWriteFileFrame::append(os::File& target, std::int64_t end,
                                                             RowIteratorInterface& rows) {
    if (rows.getNumColumns() != size_.x || rows.getNumRows() != size_.y || !describesAnImage()) return std::nullopt;
    // A directory that memory ran out for while it was being prepared is not counted, like any other that libtiff
    // would not write; memory that runs out from here on is reported. libtiff's errors are told by errno, which may
    // hold an old failure.
    if (file_.lackedMemory()) return std::nullopt;
    errno = 0;
    std::optional<TiffDirectoryPlace> place;
    // libtiff settles the layout when the first pixels are written, so the waiting tags go before
    // them. A step that fails skips the rest and leaves the place empty.
    if (setWaitingTags() && file_.appendTo(target, end) && writeTiffPixels(file_, rows, colorKind_ == ColorKind::Gray))
        place = file_.writeDirectory();
    if (!place && file_.lackedMemory()) failForMemory();
    return place;
}

void TiffWriteFileFrame::checkWritable() const {
    // Without a colour kind, a frame describes no image, and is simply not counted.
    if (colorKind_ == ColorKind::None) return;
    const WritableRows& rows = checkRowsTaken(tiffWritableRows, colorKind_, dataBits_);
    // Without file bits, the directory has the depth of the colour kind.
    if (fileBits_ != 0 && !rows.makes(fileBits_)) refuseMismatch();
    // The depth comes from the directory because fileBits_ may still be 0.
    if (colorKind_ == ColorKind::Palette) checkPaletteFits(paletteSize_, file_.shortField(TIFFTAG_BITSPERSAMPLE));
}

void TiffWriteFileFrame::writeSideFiles(SideFileWrite& sideFiles) const {
    for (const auto& correlation : keptCorrelations_.items()) sideFiles.add(*correlation);
}

bool TiffWriteFileFrame::describesAnImage() const {
    if (size_.x < 1 || size_.y < 1) return false;
    // This rejects an RGB or bitonal frame whose depth setFileBitsPerPixel(4) has changed to 4.
    // Gray takes either depth.
    const int bits = file_.shortField(TIFFTAG_BITSPERSAMPLE);
    switch (colorKind_) {
        case ColorKind::Rgb: return bits == 8;
        case ColorKind::Palette: return palette_.has_value();
        case ColorKind::Gray: return true;
        case ColorKind::Bitonal: return bits == 1;
        default: return false;
    }
}

bool TiffWriteFileFrame::setWaitingTags() {
    if (organization_ && !organization_->applyToTiff(file_.handle())) return false;
    // The colour kind has chosen the interpretation; of a gray or bitonal frame, the property may still invert it.
    const bool monochrome = colorKind_ == ColorKind::Gray || colorKind_ == ColorKind::Bitonal;
    if (photometric_ && monochrome) photometric_->applyToTiff(file_.handle());
    // RGB has 3 samples of 8 bits, which make 24, so a file depth of 32 asks for a fourth sample
    // just as the property does.
    const bool hasAlpha = colorKind_ == ColorKind::Rgb && (hasTransparency_ || fileBits_ == 32);
    return (!hasAlpha || TiffTransparency().applyToTiff(file_.handle())) && setColorMap();
}

bool TiffWriteFileFrame::setColorMap() {
    if (!palette_) return true;
    // One map each for red, green and blue: palette byte 7 goes to maps[1][2], the green of entry
    // 2. libtiff reads as many values from each map as the depth allows, whatever the palette's
    // size, so the zeros make the entries beyond the palette black.
    std::array<std::array<std::uint16_t, RgbPaletteModel::maxEntries>, 3> maps{};
    // A map entry's full scale is 65535, so a byte goes to both of its bytes.
    for (std::size_t i = 0; i < palette_->size(); ++i) maps[i % 3][i / 3] = (*palette_)[i] * 257;
    return file_.set(TIFFTAG_COLORMAP, maps[0].data(), maps[1].data(), maps[2].data());
}

}  // namespace Orvo
