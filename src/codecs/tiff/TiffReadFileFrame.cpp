/*
 * Answers a host's questions about one directory and hands out its pixels. Sizes and formats come
 * from the layout, while properties are built anew from the tags for each request. Rows are left
 * to iterators that share image_, whereas tiles are decoded here, with a decoder that is kept from
 * one call to the next.
 */
#include "codecs/tiff/TiffReadFileFrame.h"

#include "codecs/BuiltInCodec.h"
#include "codecs/CodecProperty.h"
#include "codecs/tiff/GeoTiffKeys.h"
#include "codecs/tiff/TiffPropertyClasses.h"
#include "codecs/tiff/TiffPropertySet.h"
#include "core/Failures.h"
#include "core/Ownership.h"

namespace Orvo {

void TiffReadFileFrame::getDimensions(int& rows, int& columns) {
    rows = layout().size.y;
    columns = layout().size.x;
}

int TiffReadFileFrame::getNumPaletteEntries() {
    // 4 bits give 16 entries and 8 bits give 256.
    return layout().colorKind == ColorKind::Palette ? 1 << layout().bitsPerSample : 0;
}

void TiffReadFileFrame::getPalette(int count, unsigned char* rgb) {
    const std::vector<std::uint8_t> map = file().colorMap(getNumPaletteEntries());
    // The caller's buffer needs 3 * count bytes. Where the file's map is shorter, the rest becomes
    // black.
    for (int i = 0; i < 3 * count; ++i) rgb[i] = i < std::ssize(map) ? map[i] : 0;
}

RowIteratorInterface* TiffReadFileFrame::createRowIterator() {
    if (layout().conversion == TiffConversion::Impossible) return nullptr;
    // The order separates two outcomes: null for a layout that has no conversion, failAsCorrupt()
    // for a directory that does not fit its layout.
    if (!TiffDecoder::isPlausible(file().directory(), layout())) failAsCorrupt();
    const bool uncompressedStrips = !layout().tiled && layout().compression == COMPRESSION_NONE;
    // Only TiffRowIteratorUC offers regions to the host. Uncompressed strips of nibbles go to the
    // plain iterator, like tiles and compressed data.
    if (uncompressedStrips && layout().conversion != TiffConversion::Nibbles)
        return newOrNull<TiffRowIteratorUC>(image_);
    return newOrNull<TiffRowIterator>(image_);
}

std::unique_ptr<FormatCodecPropertySetIterator> TiffReadFileFrame::properties(bool withCorrelations) const {
    std::unique_ptr<FormatCodecPropertySetIterator> set = buildTiffProperties(file(), TiffPropertyUse::Reading);
    if (withCorrelations) {
        const GeoTiffCorrelation correlation(GeoTiffKeys(file(), layout().size));
        if (correlation.isValid()) set->addProperty(&correlation);
    }
    TiffText byteOrder(tiffByteOrderText);
    // The property is added either way; without a swap it keeps its default text.
    if (TIFFIsByteSwapped(file().handle())) byteOrder.setValue(codecText(tiffText::swappedByteOrder));
    set->addProperty(&byteOrder);
    if (withCorrelations) correlations_.readInto(*set, layout().size.y, layout().size.x);
    return set;
}

FormatCodecPropertySetIterator* TiffReadFileFrame::getProperties() {
    return releasedOrNull([&] { return properties(true); });
}

FormatCodecPropertyInterface* TiffReadFileFrame::getPropertyByName(const StringBuffer& name) {
    if (isPrivateTagName(name)) return file().privateTag(getPrivateTagNumber(name)).release();
    // Tries the cheap set first, and reads the correlations only for a name that is not in it. The
    // set dies with this statement, so the hit has to be cloned.
    if (FormatCodecPropertyInterface* found = cloneOrNull(properties(false)->findByName(name))) return found;
    return cloneOrNull(properties(true)->findByName(name));
}

FormatCodecPropertyInterface* TiffReadFileFrame::getPropertyById(PropertyId propertyId) {
    // Every connect asks for this one.
    if (propertyId == PropertyId::Transparency) return layout().alphaSample ? new TiffTransparency : nullptr;
    return cloneOrNull(properties(propertyId == PropertyId::Correlation)->findById(propertyId));
}

bool TiffReadFileFrame::hasReadableTiles() const {
    return layout().tiled && layout().conversion != TiffConversion::Impossible &&
           TiffDecoder::isPlausible(file().directory(), layout());
}

int TiffReadFileFrame::getTileSize(int) {
    const Vector2i tile = layout().blockSize;
    // Zero stands for no direct access, and also covers tiles that are not square, such as 256 x
    // 128.
    return hasReadableTiles() && tile.x == tile.y ? tile.x : 0;
}

bool TiffReadFileFrame::readTile(int tileRow, int tileColumn, void* buffer) {
    const TiffLayout& tiles = layout();
    if (!hasReadableTiles() || !Extent({}, tiles.blockCount()).contains({tileColumn, tileRow})) return false;

    // The buffer must hold a whole tile even at the right and bottom edges, since rows and columns
    // beyond the image are not cut off here.
    auto* target = static_cast<std::uint8_t*>(buffer);
    // In these two cases the stored bytes are already what the host gets, so the decoder writes
    // straight into its buffer.
    const bool asStored = tiles.conversion == TiffConversion::Bits || tiles.conversion == TiffConversion::Copy;
    if (!asStored && storedTile_.size() == 0) storedTile_.resize(static_cast<int>(tiles.blockBytes()));

    // A decoder that throws is not kept.
    std::unique_ptr<TiffDecoder> decoder = std::move(tileDecoder_);
    if (!decoder) decoder = std::make_unique<TiffDecoder>(file(), tiles);
    decoder->decodeBlock(tileRow, tileColumn, asStored ? target : storedTile_.data());
    tileDecoder_ = std::move(decoder);
    if (asStored) return true;

    const int rowBytes = tiles.deliveredBytes(tiles.blockSize.x);
    const std::uint8_t* source = storedTile_.data();
    // The two pointers advance by different steps, because a stored row and a delivered row can
    // differ in length.
    for (int y = 0; y < tiles.blockSize.y; ++y, target += rowBytes, source += tiles.blockRowBytes())
        tiles.convert(target, source, 0, tiles.blockSize.x);
    return true;
}

}  // namespace Orvo
