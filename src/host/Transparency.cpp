/*
 * Turns what a file states about transparency into alphas. The statement is read once from the
 * descriptor; after that it is applied either to a whole image or to rows on their way from the
 * file. Palette, gray and bitonal pixels stay untouched and only their data model gets alphas,
 * whereas RGB pixels may have to be compared with the key colours one by one. The row filters at
 * the top do the work on 32-bit pixels.
 */
#include "host/Transparency.h"

#include <orvo/ColorModels.h>
#include <orvo/CompoundProperties.h>

#include <algorithm>
#include <array>

#include "core/Bytes.h"
#include "core/model/Opacity.h"
#include "host/OutputFilters.h"

using namespace Orvo;

namespace {

using AlphaTable = std::array<unsigned char, FormatCodecTransparency::alphaTableSize>;

RgbaEntry withAlpha(RgbaEntry color, std::uint8_t alpha) {
    return {color.r, color.g, color.b, alpha};
}

// The key takes on the colour's alpha before the comparison, so only red, green and blue decide: a
// key of 255, 0, 0 with alpha 0 matches the colour 255, 0, 0 with alpha 200.
bool isKey(const std::vector<RgbaEntry>& keys, RgbaEntry color) {
    return std::ranges::any_of(keys, [color](RgbaEntry key) { return withAlpha(key, color.a) == color; });
}

/// A copy of the model, if that is a `Model`, that `change` has edited; null for a model of any other kind.
template <class Model, class Change>
std::unique_ptr<DataModel> changed(const DataModel& model, Change change) {
    std::unique_ptr<DataModel> copy(model.clone());
    auto* edited = dynamic_cast<Model*>(copy.get());
    if (!edited) return nullptr;
    change(*edited);
    return copy;
}

template <class Model>
std::unique_ptr<DataModel> withAlphaTable(const FormatCodecTransparency& property,
                                          bool (FormatCodecTransparency::*getTable)(unsigned char*) const,
                                          const DataModel& model) {
    AlphaTable table;
    // Values for which the codec writes no alpha stay opaque.
    table.fill(255);
    (property.*getTable)(table.data());
    return changed<Model>(model, [&](Model& edited) {
        for (int value = 0; value < std::ssize(table); ++value) edited.setAlpha(value, table[value]);
    });
}

std::unique_ptr<DataModel> withKeyColors(const std::vector<RgbaEntry>& keys, const DataModel& model) {
    switch (model.colorKind()) {
        // This model only declares that the pixels have alpha. Their values come from the codec or
        // from the RgbaTransparency filter, as comparesKeys() decides.
        case ColorKind::Rgb: return std::make_unique<RgbModel>(32);
        case ColorKind::Palette:
            return changed<RgbPaletteModel>(model, [&](RgbPaletteModel& palette) {
                for (int index = 0; index < palette.entryCount(); ++index)
                    if (isKey(keys, palette.entry(index))) palette.clearAlpha(index);
            });
        case ColorKind::Gray:
            return changed<RgbGrayModel>(model, [&](RgbGrayModel& gray) {
                // A gray value is looked up by the key's red alone: a key with red 17 makes gray
                // value 17 transparent.
                for (const RgbaEntry key : keys) gray.clearAlpha(key.r);
            });
        default: return changed<BitonalModel>(model, [](BitonalModel& bitonal) { bitonal.clearAlpha(0); });
    }
}

// Only an image whose model equals 32-bit RGB is searched, row by row, and the search ends with
// the first row that holds a pixel of alpha 0. Partly transparent pixels do not count.
bool hasTransparentPixel(const Image& image) {
    if (image->dataModel() != RgbModel(32)) return false;
    const auto test = chain<TestForRgbaTransparency>(image.readWhole());
    DataBuffer row(test->rowBytes());
    while (test->rowsRemaining() > 0 && !test->found()) test->readRow(row);
    return test->found();
}

}  // namespace

void TestForRgbaTransparency::changeRow(std::uint8_t* row, int width) {
    // Counting on to the row's end lets the compiler use vectors.
    int transparent = 0;
    for (int x = 0; x < width; ++x) transparent += (loadUnit<std::uint32_t>(row, x) & alphaMask) == 0 ? 1 : 0;
    found_ = transparent > 0;
}

void MapTransparentToBackground::changeRow(std::uint8_t* row, int width) {
    const std::uint32_t background = value_;
    for (int x = 0; x < width; ++x) {
        const auto pixel = loadUnit<std::uint32_t>(row, x);
        // Pixels with any alpha above 0 are written back unchanged, including their colour.
        storeUnit(row, x, (pixel & alphaMask) == 0 ? background : pixel);
    }
}

OrvoFilters::RgbaTransparency::RgbaTransparency(RowProviderInterface* input, int keyCount, const RgbaEntry* keys)
    : InPlaceFilter(input, RgbModel()), keys_(keys, keys + std::max(keyCount, 0)) {
    // The rows come in under the plain RGB model but leave with alphas, so the filter has to
    // announce 32-bit RGB to whatever reads from it.
    replaceModel(RgbModel(32));
}

void OrvoFilters::RgbaTransparency::changeRow(std::uint8_t* row, int width) {
    for (int x = 0; x < width; ++x) {
        const auto pixel = loadUnit<RgbaEntry>(row, x);
        // The alpha that came in is overwritten either way, so the result holds 0 and 255 and
        // nothing between.
        storeUnit(row, x, withAlpha(pixel, isKey(keys_, pixel) ? 0 : 255));
    }
}

// The initializers build on each other in the order in which the header declares the members:
// property_ points into the object that found_ owns, and kind_ is asked of property_. Without a
// property, kind_ is a mere placeholder, which is why the other methods test property_ first.
StatedTransparency::StatedTransparency(FileReadDescriptor& descriptor)
    : found_(descriptor.propertyOfKind(PropertyId::Transparency)),
      property_(dynamic_cast<const FormatCodecTransparency*>(found_.get())),
      kind_(property_ ? property_->getTransparencyKind() : TransparencyKind::AlphaChannel),
      rowsHaveAlpha_(descriptor.dataModel()->bitsUsed() == 32) {
    if (!property_ || kind_ != TransparencyKind::KeyColors) return;
    // The codec writes the keys as raw bytes straight into the vector, so the entries must exist
    // before the call. A negative count leaves the list empty.
    keys_.resize(std::max(property_->getEntryCount(), 0));
    property_->getKeyColors(reinterpret_cast<unsigned char*>(keys_.data()));
}

StatedTransparency::~StatedTransparency() = default;

std::unique_ptr<DataModel> StatedTransparency::withAlphas(const DataModel& model) const {
    if (!property_) return nullptr;
    switch (kind_) {
        // The alphas are already in the pixels, so the model has nothing to add.
        case TransparencyKind::AlphaChannel: return nullptr;
        case TransparencyKind::PaletteAlpha:
            return withAlphaTable<RgbPaletteModel>(*property_, &FormatCodecTransparency::getPaletteAlphaTable, model);
        case TransparencyKind::GrayAlpha:
            return withAlphaTable<RgbGrayModel>(*property_, &FormatCodecTransparency::getGrayAlphaTable, model);
        case TransparencyKind::KeyColors: return withKeyColors(keys_, model);
    }
    return nullptr;
}

// Keys are compared with pixels only for RGB rows without alpha of their own. Palette, gray and
// bitonal models express the keys through withAlphas() instead.
bool StatedTransparency::comparesKeys(const DataModel& model) const {
    return property_ && kind_ == TransparencyKind::KeyColors && model.colorKind() == ColorKind::Rgb && !rowsHaveAlpha_;
}

bool StatedTransparency::applyTo(Image& image) const {
    if (!property_) return false;
    // Only the alpha of 32-bit RGB counts, so that of a TIFF of 24 bits does not.
    if (kind_ == TransparencyKind::AlphaChannel) return hasTransparentPixel(image);
    const bool compare = comparesKeys(image->dataModel());
    // For RGB with key colours this sets the 32-bit model even when no comparison follows, because
    // the codec has then delivered the alphas itself.
    if (const std::unique_ptr<DataModel> model = withAlphas(image->dataModel())) image->setDataModel(*model);
    if (compare)
        image->paste(chain<OrvoFilters::RgbaTransparency>(image.readWhole(), keys_.size(), keys_.data()).release(), {},
                     false);
    // A stated palette, gray or key transparency counts as transparent without a look at the
    // pixels, so the answer is true even if no pixel matches.
    return true;
}

Rows StatedTransparency::applyTo(Rows rows) const {
    // The filter announces the 32-bit model itself, so these rows need no promotion afterwards.
    if (comparesKeys(rows->dataModel()))
        return chain<OrvoFilters::RgbaTransparency>(std::move(rows), keys_.size(), keys_.data());
    // The pixels stay as they are; only what they stand for changes.
    if (const std::unique_ptr<DataModel> model = withAlphas(rows->dataModel()))
        return chain<OrvoFilters::PromoteDataModel>(std::move(rows), *model);
    return rows;
}

ShownImage openShownImage(FileReadDescriptor& descriptor) {
    auto image = std::make_unique<Image>(descriptor, TileClass::Automatic);
    // The answer has to be worked out before the return, since the image pointer is moved away
    // there.
    const bool transparent = StatedTransparency(descriptor).applyTo(*image);
    return {std::move(image), transparent};
}
