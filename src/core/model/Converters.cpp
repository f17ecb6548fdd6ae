/*
 * Converts rows and single pixel values between RGB, palette, gray and bitonal. Construction ends
 * in one of the deliver functions, which take a table of the input's colours, keep what the
 * conversion needs in colors_ or levels_, and announce the output model through init. From then on
 * readRow picks a routine by input and output kind, and convertValue converts a single value with
 * the same tables. Both rely on from_, which is set from the input before a converter's
 * constructor body runs.
 */
#include "core/model/Converters.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <span>

#include "core/Bytes.h"
#include "core/RowRoutines.h"

namespace Orvo {
namespace {

using enum ColorKind;

constexpr std::uint8_t opaque = 255;
constexpr std::uint8_t white = 255;

std::uint8_t levelOf(RgbaEntry color) {
    return rgbToGrayLevel(color.r, color.g, color.b);
}

// A source byte cannot exceed 255, so the look-up never leaves the table.
template <class Pixel>
void lookUp(std::uint8_t* target, const std::uint8_t* source, int count, const std::array<Pixel, 256>& table) {
    // Four at a time: the loop of a single look-up is so short that its speed depends on where it happens to lie.
    int x = 0;
    // With a count of 10 this loop writes pixels 0 to 7 and the next one 8 and 9.
    for (; x + 4 <= count; x += 4)
        for (int k = 0; k < 4; ++k) storeUnit(target, x + k, table[source[x + k]]);
    for (; x < count; ++x) storeUnit(target, x, table[source[x]]);
}

template <class Table>
Table withoutAlpha(Table colors) {
    for (RgbaEntry& color : colors) color.a = opaque;
    return colors;
}

}  // namespace

ColorKind ColorConverter::kindOfInput() const {
    const auto* model = dynamic_cast<const RgbModel*>(&input()->dataModel());
    return model ? model->modelKind() : input()->dataModel().colorKind();
}

ColorConverter::ColorTable ColorConverter::inputColors() const {
    const DataModel& model = input()->dataModel();
    ColorTable colors;
    // Indices past colorsInUse() keep this opaque black, so index 20 under a palette of 16 entries
    // still maps to a defined colour.
    colors.fill({0, 0, 0, opaque});
    if (const auto* palette = dynamic_cast<const RgbPaletteModel*>(&model)) {
        for (int index = 0; index < colorsInUse(); ++index) colors[index] = palette->entry(index);
    } else if (const auto* gray = dynamic_cast<const RgbGrayModel*>(&model)) {
        for (int index = 0; index < colorsInUse(); ++index) {
            // Bitonal index 1 becomes level 255 and 0 stays 0, while alpha is looked up by the
            // index, not by the level.
            const auto level = static_cast<std::uint8_t>(from_ == Bitonal ? index * white : index);
            colors[index] = {level, level, level, gray->alpha(index)};
        }
    }
    return colors;
}

// Bounds the loops over the 256-entry tables, so a palette must not have more entries than that.
// An RGB input gives 0, which leaves those loops nothing to do.
int ColorConverter::colorsInUse() const {
    const DataModel& model = input()->dataModel();
    if (const auto* palette = dynamic_cast<const RgbPaletteModel*>(&model)) return palette->entryCount();
    return from_ == Bitonal ? 2 : from_ == Gray ? 256 : 0;
}

int ColorConverter::bitsNeededFor(const ColorTable& colors) const {
    const auto isOpaque = [](RgbaEntry color) { return color.a == opaque; };
    return std::ranges::all_of(std::span(colors).first(colorsInUse()), isOpaque) ? 24 : 32;
}

void ColorConverter::deliverRgb(const ColorTable& colors, int bitsUsed) {
    colors_ = colors;
    init(input()->size(), RgbModel(bitsUsed));
}

void ColorConverter::deliverPalette(const ColorTable& colors) {
    // Palette output keeps the indices as they are, so levels_ becomes the identity and a set bit
    // turns into index 1.
    std::iota(levels_.begin(), levels_.end(), 0);
    const auto entries = std::bit_cast<std::array<std::uint32_t, 256>>(colors);
    init(input()->size(), RgbPaletteModel(colorsInUse(), entries.data()));
}

void ColorConverter::deliverGray() {
    const ColorTable colors = inputColors();
    RgbGrayModel model;
    for (int index = 0; index < colorsInUse(); ++index) {
        levels_[index] = levelOf(colors[index]);
        // Alpha moves from the index to its gray level. If entries 3 and 7 both have level 90, the
        // alpha of entry 7 stands, since it is set last.
        model.setAlpha(levels_[index], colors[index].a);
    }
    init(input()->size(), model);
}

void ColorConverter::deliverBitonal() {
    const ColorTable colors = inputColors();
    BitonalModel model;
    // Only the alphas of levels 0 and 255 survive, as those of indices 0 and 1.
    model.setAlpha(0, colors[0].a);
    model.setAlpha(1, colors[white].a);
    init(input()->size(), model);
}

bool ColorConverter::readRow(DataBuffer& row) {
    const ColorKind to = dataModel().colorKind();
    // Gray levels already serve as indices into the gray palette, so the input writes straight
    // into the caller's row.
    if (from_ == Gray && to == Palette) return input()->readRow(row);

    const bool delivered = input()->readRow(inputRow());
    const std::uint8_t* source = inputRow().data();
    std::uint8_t* target = row.data();
    const int width = size().x;
    if (from_ == Rgb)
        rowRoutines().rgbToGray(target, source, width);
    else if (to == Bitonal)
        rowRoutines().packTopBits(target, source, width);
    else if (from_ == Bitonal && to == Rgb)
        rowRoutines().unpackBitsToRgba(target, source, width, colors_[0], colors_[1]);
    else if (from_ == Bitonal)
        rowRoutines().unpackBits(target, source, width, levels_[1]);
    else if (to == Rgb)
        lookUp(target, source, width, colors_);
    else
        lookUp(target, source, width, levels_);
    return delivered;
}

void ColorConverter::mapValue(PixelValue& value) const {
    ImageFilter::mapValue(value);
    convertValue(value);
}

void ColorConverter::convertValue(PixelValue& value) const {
    const ValueType type = dataModel().valueType();
    // Any non-zero payload of a bitonal value counts as index 1.
    const std::uint8_t index = from_ == Bitonal ? value.payload[0] != 0 : value.payload[0];
    // The last case names the byte type because its conditional yields an int. For a bitonal
    // target, 127 >> 7 gives 0 and 128 >> 7 gives 1.
    if (from_ == Rgb)
        value = PixelValue::of(type, levelOf(value.as<RgbaEntry>()));
    else if (type == ValueType::Rgba)
        value = PixelValue::of(type, colors_[index]);
    else
        value = PixelValue::of<std::uint8_t>(type, type == ValueType::BitonalIndex ? index >> 7 : levels_[index]);
}

RgbToGray::RgbToGray(RowProviderInterface* input) : ColorConverter(input, RgbModel()) {
    deliverGray();
}

ConvertToRgb::ConvertToRgb(RowProviderInterface* input, ColorKind source) : ColorConverter(input) {
    deliverRgb(source == Gray ? withoutAlpha(inputColors()) : inputColors(), 32);
}

ConvertPaletteTo::ConvertPaletteTo(RowProviderInterface* input, ColorKind target) : ColorConverter(input) {
    const ColorTable colors = inputColors();
    target == Rgb ? deliverRgb(colors, bitsNeededFor(colors)) : deliverGray();
}

ConvertToPalette::ConvertToPalette(RowProviderInterface* input, ColorKind source) : ColorConverter(input) {
    deliverPalette(source == Gray ? withoutAlpha(inputColors()) : inputColors());
}

ConvertGrayTo::ConvertGrayTo(RowProviderInterface* input, ColorKind target) : ColorConverter(input, RgbGrayModel()) {
    const ColorTable colors = inputColors();
    if (target == Rgb)
        deliverRgb(colors, bitsNeededFor(colors));
    else
        target == Palette ? deliverPalette(colors) : deliverBitonal();
}

void ConvertGrayTo::convertValue(PixelValue& value) const {
    if (!isInputValue(value)) return;
    ColorConverter::convertValue(value);
    // The value gets alpha 255 whatever alpha colors_ holds for its level.
    if (value.valueType == ValueType::Rgba) value.payload[3] = opaque;
}

ConvertToGray::ConvertToGray(RowProviderInterface* input, ColorKind /*source*/) : ColorConverter(input) {
    deliverGray();
}

ConvertBitonalTo::ConvertBitonalTo(RowProviderInterface* input, ColorKind target)
    : ColorConverter(input, BitonalModel()) {
    ColorTable colors = inputColors();
    if (target == Rgb) {
        // Changes only this local table and only for RGB; palette and gray output keep the model's
        // own alpha for black.
        colors[0].a = 0;
        deliverRgb(colors, 32);
    } else {
        target == Palette ? deliverPalette(colors) : deliverGray();
    }
}

void ConvertBitonalTo::convertValue(PixelValue& value) const {
    if (isInputValue(value)) ColorConverter::convertValue(value);
}

}  // namespace Orvo
