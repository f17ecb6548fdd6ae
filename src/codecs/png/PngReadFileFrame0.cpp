/*
 * Answers for a PNG's single frame from the chunks that the decoder has already read.
 * getProperties() gathers the properties present into a set, while a lookup by name tries the
 * standard names, then the codec's own, and ends in getPropertyById() or customProperty().
 * Correlations alone are read ahead, by the constructor. The frame and its row iterators refer to
 * the decoder without owning it, so it must outlive them.
 */
#include "codecs/png/PngReadFileFrame0.h"

#include <algorithm>
#include <iterator>

#include "codecs/BuiltInCodec.h"
#include "codecs/png/PngCustomProperties.h"
#include "codecs/png/PngProperties.h"
#include "codecs/png/PngRowIterators.h"
#include "core/Limits.h"
#include "core/Ownership.h"

namespace Orvo {
namespace {

// The condition is settled before the constructor runs; the result is a new object, or null.
template <class Property>
FormatCodecPropertyInterface* propertyIf(bool present, const PngDecoder& file) {
    return present ? new Property(file) : nullptr;
}

}  // namespace

PngReadFileFrame0::PngReadFileFrame0(PngDecoder& decoder, const FileSpecifier* file,
                                     const CorrelationPropertySetIterator* correlations)
    : decoder_(decoder), file_(file) {
    if (correlations) correlations->readInto(correlations_, decoder.size().y, decoder.size().x);
}

void PngReadFileFrame0::getDimensions(int& rows, int& columns) {
    rows = decoder_.size().y;
    columns = decoder_.size().x;
}

// RGB answers 32 bits even when a pixel has 24, as the row iterators widen those rows.
DataType PngReadFileFrame0::getPixelDataSize() {
    if (decoder_.colorKind() == ColorKind::Rgb) return DataType::Bits32;
    return decoder_.colorKind() == ColorKind::Bitonal ? DataType::Bits1 : DataType::Bits8;
}

// A palette image answers with the depth in the file, such as 4 for indices of 4 bits.
int PngReadFileFrame0::getBitsPerPixel() {
    return decoder_.colorKind() == ColorKind::Palette ? decoder_.bitDepth() : decoder_.pixelBits();
}

// A `count` below zero copies nothing, and one too large stops at the palette's end. `rgb` needs
// three bytes for each entry copied.
void PngReadFileFrame0::getPalette(int count, unsigned char* rgb) {
    for (const png_color& entry : palette().first(std::clamp(count, 0, getNumPaletteEntries())))
        rgb = std::ranges::copy(std::array{entry.red, entry.green, entry.blue}, rgb).out;
}

RowIteratorInterface* PngReadFileFrame0::createRowIterator() {
    const PngRowSource source{decoder_, file_};
    if (decoder_.isInterlaced()) return newOrNull<PngInterlacedRowIterator>(source);
    return newOrNull<PngRowIterator>(source);
}

FormatCodecPropertySetIterator* PngReadFileFrame0::getProperties() {
    return releasedOrNull([&] { return properties(); });
}

std::unique_ptr<PngPropertySetIterator> PngReadFileFrame0::properties() const {
    const PngDecoder& file = decoder_;
    auto set = std::make_unique<PngPropertySetIterator>();
    if (file.deliversAlpha() || file.has(PNG_INFO_tRNS)) set->add(PngTransparency(file));
    if (file.has(PNG_INFO_gAMA)) set->add(PngGamma(file));
    if (file.has(PNG_INFO_pHYs)) set->add(PngDensity(file));
    if (file.has(PNG_INFO_bKGD)) set->add(PngBackground(file));
    if (file.has(PNG_INFO_sRGB)) set->add(PngSRGB(file));
    if (file.has(PNG_INFO_sCAL)) set->add(PngScale(file));
    if (file.has(PNG_INFO_oFFs)) set->add(PngPageOffset(file));
    // Color types 0 and 4, gray without and with alpha, lack this bit; the palette's type 3 has
    // it.
    const bool gray = (file.colorType() & PNG_COLOR_MASK_COLOR) == 0;
    if (gray && (file.has(PNG_INFO_sBIT) || file.bitDepth() < 8)) set->add(PngGraySignificantBits(file));
    // This lists tEXt and zTXt chunks, whose values are -1 and 0, but not iTXt chunks, which have
    // 1 or 2. customProperty() makes no such distinction.
    for (const png_text& chunk : texts())
        if (chunk.compression < PNG_ITXT_COMPRESSION_NONE) set->add(PngText(chunk));
    for (const auto& correlation : correlations_.items()) set->add(*correlation);
    return set;
}

FormatCodecPropertyInterface* PngReadFileFrame0::getPropertyByName(const StringBuffer& name) {
    if (const auto id = findPngStandardId(name)) return getPropertyById(*id);
    const auto index = findPngCustomIndex(name);
    return index ? customProperty(*index) : nullptr;
}

FormatCodecPropertyInterface* PngReadFileFrame0::getPropertyById(PropertyId propertyId) {
    const PngDecoder& file = decoder_;
    switch (propertyId) {
        case PropertyId::Density: return propertyIf<PngDensity>(file.has(PNG_INFO_pHYs), file);
        case PropertyId::Transparency:
            return propertyIf<PngTransparency>(file.colorKind() == ColorKind::Rgb || file.has(PNG_INFO_tRNS), file);
        case PropertyId::Color: return propertyIf<PngBackground>(file.has(PNG_INFO_bKGD), file);
        case PropertyId::Correlation: return cloneOrNull(correlations_.findById(propertyId));
        default: return nullptr;
    }
}

FormatCodecPropertyInterface* PngReadFileFrame0::customProperty(PngCustomIndex index) const {
    const PngDecoder& file = decoder_;
    switch (index) {
        case PngCustomIndex::Gamma: return propertyIf<PngGamma>(file.has(PNG_INFO_gAMA), file);
        case PngCustomIndex::Scale: return propertyIf<PngScale>(file.has(PNG_INFO_sCAL), file);
        case PngCustomIndex::PageOffset: return propertyIf<PngPageOffset>(file.has(PNG_INFO_oFFs), file);
        case PngCustomIndex::Srgb: return propertyIf<PngSRGB>(file.has(PNG_INFO_sRGB), file);
        case PngCustomIndex::Histogram: return file.has(PNG_INFO_hIST) ? new PngHistogram : nullptr;
        case PngCustomIndex::GraySignificantBits:
            return propertyIf<PngGraySignificantBits>(file.colorKind() == ColorKind::Gray && file.has(PNG_INFO_sBIT),
                                                      file);
        default: break;
    }
    // Only the indices of texts get this far, as pngTextTypeOf() requires. When several chunks
    // share the keyword, the first one answers.
    const std::string_view keyword = pngTextKeyword(pngTextTypeOf(index));
    for (const png_text& chunk : texts())
        if (chunk.key == keyword) return new PngText(chunk);
    return nullptr;
}

// The span points into libpng's structure, not to a copy. For other kinds of image it is empty, so
// getNumPaletteEntries() answers 0.
std::span<const png_color> PngReadFileFrame0::palette() const {
    png_colorp entries = nullptr;
    int count = 0;
    // An RGB file may suggest a palette too.
    if (decoder_.colorKind() == ColorKind::Palette) png_get_PLTE(decoder_.png(), decoder_.info(), &entries, &count);
    return {entries, static_cast<std::size_t>(count)};
}

// Without texts, libpng answers 0 and `chunks` stays null, which makes an empty span. The entries
// are copied, but their key and text pointers still lead into libpng's memory.
std::vector<png_text> PngReadFileFrame0::texts() const {
    png_textp chunks = nullptr;
    const int count = png_get_text(decoder_.png(), decoder_.info(), &chunks, nullptr);
    std::vector<png_text> kept;
    // libpng inflates a little more, as it counts the keyword too.
    std::ranges::copy_if(std::span(chunks, static_cast<std::size_t>(count)), std::back_inserter(kept),
                         [](const png_text& chunk) {
                             // Only compressed texts can grow far beyond their size in the file.
                             // libpng gives the length of a zTXt text in `text_length` and that of
                             // an iTXt text in `itxt_length`, so each needs its own test.
                             switch (chunk.compression) {
                                 case PNG_TEXT_COMPRESSION_zTXt: return chunk.text_length <= limits::pngTextBytes;
                                 case PNG_ITXT_COMPRESSION_zTXt: return chunk.itxt_length <= limits::pngTextBytes;
                                 default: return true;
                             }
                         });
    return kept;
}

}  // namespace Orvo
