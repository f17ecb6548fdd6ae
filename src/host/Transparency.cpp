#include "host/Transparency.h"

#include <orvo/ColorModels.h>
#include <orvo/CompoundProperties.h>

#include <algorithm>
#include <array>

#include "core/Bytes.h"
#include "core/model/Opacity.h"

using namespace Orvo;

namespace {

using AlphaTable = std::array<unsigned char, FormatCodecTransparency::alphaTableSize>;

RgbaEntry withAlpha(RgbaEntry color, std::uint8_t alpha) {
    return {color.r, color.g, color.b, alpha};
}

bool isKey(const std::vector<RgbaEntry>& keys, RgbaEntry color) {
    return std::ranges::any_of(keys, [color](RgbaEntry key) { return withAlpha(key, color.a) == color; });
}

/// Lets `change` edit a copy of the image's model, if that is a `Model`, and gives the image the result.
template <class Model, class Change>
void changeModel(Image& image, Change change) {
    const std::unique_ptr<DataModel> copy(image->dataModel().clone());
    auto* model = dynamic_cast<Model*>(copy.get());
    if (!model) return;
    change(*model);
    image->setDataModel(*model);
}

template <class Model>
void applyAlphaTable(const FormatCodecTransparency& property,
                     bool (FormatCodecTransparency::*getTable)(unsigned char*) const, Image& image) {
    AlphaTable table;
    table.fill(255);
    (property.*getTable)(table.data());
    changeModel<Model>(image, [&](Model& model) {
        for (int value = 0; value < std::ssize(table); ++value) model.setAlpha(value, table[value]);
    });
}

bool hasTransparentPixel(const Image& image) {
    if (image->dataModel() != RgbModel(32)) return false;
    const auto test = chain<TestForRgbaTransparency>(image.readWhole());
    DataBuffer row(test->rowBytes());
    while (test->rowsRemaining() > 0 && !test->found()) test->readRow(row);
    return test->found();
}

/// `rowsHaveAlpha`: the codec has compared the keys with the samples itself, and delivers the result as alpha.
void applyKeyColors(const FormatCodecTransparency& property, bool rowsHaveAlpha, Image& image) {
    std::vector<RgbaEntry> keys(std::max(property.getEntryCount(), 0));
    property.getKeyColors(reinterpret_cast<unsigned char*>(keys.data()));
    switch (image->dataModel().colorKind()) {
        case ColorKind::Rgb:
            image->setDataModel(RgbModel(32));
            if (rowsHaveAlpha) return;
            return image->paste(
                chain<OrvoFilters::RgbaTransparency>(image.readWhole(), keys.size(), keys.data()).release(), {}, false);
        case ColorKind::Palette:
            return changeModel<RgbPaletteModel>(image, [&](RgbPaletteModel& palette) {
                for (int index = 0; index < palette.entryCount(); ++index)
                    if (isKey(keys, palette.entry(index))) palette.clearAlpha(index);
            });
        case ColorKind::Gray:
            return changeModel<RgbGrayModel>(image, [&](RgbGrayModel& gray) {
                for (const RgbaEntry key : keys) gray.clearAlpha(key.r);
            });
        default: return changeModel<BitonalModel>(image, [](BitonalModel& bitonal) { bitonal.clearAlpha(0); });
    }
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
        storeUnit(row, x, (pixel & alphaMask) == 0 ? background : pixel);
    }
}

OrvoFilters::RgbaTransparency::RgbaTransparency(RowProviderInterface* input, int keyCount, const RgbaEntry* keys)
    : InPlaceFilter(input, RgbModel()), keys_(keys, keys + std::max(keyCount, 0)) {
    replaceModel(RgbModel(32));
}

void OrvoFilters::RgbaTransparency::changeRow(std::uint8_t* row, int width) {
    for (int x = 0; x < width; ++x) {
        const auto pixel = loadUnit<RgbaEntry>(row, x);
        storeUnit(row, x, withAlpha(pixel, isKey(keys_, pixel) ? 0 : 255));
    }
}

bool applyTransparencyProperty(FileReadDescriptor& descriptor, Image& image) {
    const std::unique_ptr<FormatCodecPropertyInterface> found(descriptor.propertyOfKind(PropertyId::Transparency));
    const auto* property = dynamic_cast<const FormatCodecTransparency*>(found.get());
    if (!property) return false;
    switch (property->getTransparencyKind()) {
        // Only the alpha of 32-bit RGB counts, so that of a TIFF of 24 bits does not.
        case TransparencyKind::AlphaChannel: return hasTransparentPixel(image);
        case TransparencyKind::PaletteAlpha:
            applyAlphaTable<RgbPaletteModel>(*property, &FormatCodecTransparency::getPaletteAlphaTable, image);
            break;
        case TransparencyKind::GrayAlpha:
            applyAlphaTable<RgbGrayModel>(*property, &FormatCodecTransparency::getGrayAlphaTable, image);
            break;
        case TransparencyKind::KeyColors:
            applyKeyColors(*property, descriptor.dataModel()->bitsUsed() == 32, image);
            break;
    }
    return true;
}

ShownImage openShownImage(FileReadDescriptor& descriptor) {
    auto image = std::make_unique<Image>(descriptor, TileClass::Automatic);
    const bool transparent = applyTransparencyProperty(descriptor, *image);
    return {std::move(image), transparent};
}
