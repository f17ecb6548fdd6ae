/*
 * Defines four color models, RGB, palette, gray and bitonal, and the conversions between them. The
 * conversion methods live in the base class and branch on the virtual modelKind, so the subclasses
 * supply their kind rather than code of their own. A conversion wraps the given row provider in a
 * converter that takes it over, or hands the same provider back when there is nothing to do. The
 * rest keeps palette entries within their limits and finds the pixel values that are fully
 * transparent.
 */
#include <orvo/ColorModels.h>
#include <orvo/Exceptions.h>

#include <algorithm>
#include <bit>

#include "core/model/Converters.h"
#include "core/model/Opacity.h"

namespace Orvo {
namespace {

using enum ColorKind;

constexpr int fewestEntries = 2;
constexpr int fewestIndexBits = 2;
constexpr int mostIndexBits = 8;

// A model that is not a DataModel counts as None, which is in none of the lists below, so it is
// never convertible.
ColorKind kindOf(const ColorModelInterface& model) {
    const auto* dataModel = dynamic_cast<const DataModel*>(&model);
    return dataModel ? dataModel->colorKind() : None;
}

bool isOneOf(ColorKind kind, std::initializer_list<ColorKind> kinds) {
    return std::ranges::find(kinds, kind) != kinds.end();
}

int indexBitsFor(int count) {
    return count < fewestEntries ? fewestIndexBits : mostIndexBits;
}

bool liesWithin(int first, int count, int limit) {
    // Added in 64 bits, so a huge count cannot wrap round and pass. With a limit of 256, first 250
    // and count 6 fit, count 7 does not. A negative count passes, and the copying loops then do
    // nothing.
    return first >= 0 && std::int64_t{first} + count <= limit;
}

}  // namespace

RgbModel::RgbModel(int bitsUsed) : DataModel(Rgb, DataType::Bits32, bitsUsed) {}

RgbModel::RgbModel(ColorKind colorKind, DataType dataType) : DataModel(colorKind, dataType) {}

RgbModel::RgbModel(ColorKind colorKind, DataType dataType, int bitsUsed) : DataModel(colorKind, dataType, bitsUsed) {}

ValueType RgbModel::valueType() const {
    return ValueType::Rgba;
}

// The subclasses override this so that a copy keeps its own class and data. The caller owns the
// result.
DataModel* RgbModel::clone() const {
    return new RgbModel(*this);
}

ColorKind RgbModel::modelKind() const {
    return Rgb;
}

// The conversions of all four classes stand here side by side, because together they are one table.

bool RgbModel::canConvertTo(const ColorModelInterface& target) const {
    // Must agree with canConvertFrom, which tells the same table from the target's side. Nothing
    // leads from RGB to a palette or straight to bitonal, for instance, and both methods say so.
    // The default case covers RGB and palette.
    switch (modelKind()) {
        case Gray: return isOneOf(kindOf(target), {Rgb, Palette, Bitonal});
        case Bitonal: return isOneOf(kindOf(target), {Rgb, Palette, Gray});
        default: return isOneOf(kindOf(target), {Rgb, Gray});
    }
}

bool RgbModel::canConvertFrom(const ColorModelInterface& source) const {
    switch (modelKind()) {
        case Palette: return isOneOf(kindOf(source), {Gray, Bitonal});
        case Gray: return isOneOf(kindOf(source), {Rgb, Palette, Bitonal});
        case Bitonal: return kindOf(source) == Gray;
        default: return isOneOf(kindOf(source), {Rgb, Palette, Gray, Bitonal});
    }
}

RowProviderInterface* RgbModel::convertTo(const ColorModelInterface& target, RowProviderInterface* input) const {
    // An impossible conversion gives the input back just as a needless one does, so the result
    // alone does not tell them apart; ask canConvertTo first.
    if (!canConvertTo(target) || kindOf(target) == modelKind()) return input;
    Rows rows(input);
    switch (modelKind()) {
        case Palette: return new ConvertPaletteTo(rows.release(), kindOf(target));
        case Gray: return new ConvertGrayTo(rows.release(), kindOf(target));
        case Bitonal: return new ConvertBitonalTo(rows.release(), kindOf(target));
        // Just RGB gets here, and gray is the one target left to it after the check above.
        default: return new RgbToGray(rows.release());
    }
}

RowProviderInterface* RgbModel::convertFrom(const ColorModelInterface& source, RowProviderInterface* input) const {
    if (!canConvertFrom(source) || kindOf(source) == modelKind()) return input;
    // Holds the provider until a converter takes it. The memory for the converter is allocated
    // before release() runs, so a failed allocation still frees the provider.
    Rows rows(input);
    switch (modelKind()) {
        case Palette: return new ConvertToPalette(rows.release(), kindOf(source));
        case Gray: return new ConvertToGray(rows.release(), kindOf(source));
        case Bitonal: return new GrayToBitonal(rows.release());
        default: return new ConvertToRgb(rows.release(), kindOf(source));
    }
}

RgbPaletteModel::RgbPaletteModel(int count)
    : RgbModel(Palette, DataType::Bits8, indexBitsFor(count)),
      entryCount_(std::clamp(count, fewestEntries, maxEntries)) {}

RgbPaletteModel::RgbPaletteModel(int count, const std::uint32_t* entries)
    : RgbPaletteModel(indexBitsFor(count), count, entries) {}

// The bits are clamped first because they limit the count: 4 bits and a count of 100 give 16
// entries. At least 1 bit also keeps the upper bound of the second clamp from falling below its
// lower bound of 2.
RgbPaletteModel::RgbPaletteModel(int bitsUsed, int count, const std::uint32_t* entries)
    : RgbModel(Palette, DataType::Bits8, std::clamp(bitsUsed, 1, mostIndexBits)),
      entryCount_(std::clamp(count, fewestEntries, 1 << DataModel::bitsUsed())) {
    entries_.fill({0, 0, 0, 255});
    entries_[1] = {128, 128, 128, 255};
    // A count of 0 or 1 still makes two entries but reads one from the source, which leaves the
    // gray set above in entry 1. Entries that are given must therefore hold at least one value.
    if (entries) RgbPaletteModel::setEntries(0, std::clamp(count, 1, entryCount_), entries);
}

ValueType RgbPaletteModel::valueType() const {
    return ValueType::PaletteIndex;
}

DataModel* RgbPaletteModel::clone() const {
    return new RgbPaletteModel(*this);
}

ColorKind RgbPaletteModel::modelKind() const {
    return Palette;
}

int RgbPaletteModel::entryCount() const {
    return entryCount_;
}

void RgbPaletteModel::setEntries(int first, int count, const std::uint32_t* source) {
    // The limit is what the index bits can address, not entryCount_, which stays as it is. With 8
    // bits and 16 entries, entry 200 can be set, but getEntries refuses to return it.
    if (!liesWithin(first, count, 1 << bitsUsed()))
        fail<RgbPaletteModelException>("Attempt to set invalid palette entries",
                                       RgbPaletteModelException::InvalidEntries);
    for (int i = 0; i < count; ++i) entries_[first + i] = std::bit_cast<RgbaEntry>(source[i]);
}

void RgbPaletteModel::getEntries(int first, int count, std::uint32_t* target) const {
    if (!liesWithin(first, count, entryCount_))
        fail<RgbPaletteModelException>("Attempt to get invalid palette entries",
                                       RgbPaletteModelException::InvalidEntries);
    for (int i = 0; i < count; ++i) target[i] = std::bit_cast<std::uint32_t>(entries_[first + i]);
}

bool RgbPaletteModel::operator==(const RgbPaletteModel& other) const {
    // Alpha is left out, so palettes that differ just in transparency are equal, as are those that
    // differ beyond entryCount_.
    const auto sameColor = [](RgbaEntry a, RgbaEntry b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    return bitsUsed() == other.bitsUsed() && entryCount_ == other.entryCount_ &&
           std::equal(entries_.begin(), entries_.begin() + entryCount_, other.entries_.begin(), sameColor);
}

bool RgbPaletteModel::operator!=(const RgbPaletteModel& other) const {
    return !(*this == other);
}

RgbGrayModel::RgbGrayModel() : RgbGrayModel(Gray, DataType::Bits8) {}

RgbGrayModel::RgbGrayModel(ColorKind colorKind, DataType dataType) : RgbModel(colorKind, dataType) {
    // Gray levels start out opaque, so transparentValues finds none until an alpha is changed.
    alpha_.fill(255);
}

ValueType RgbGrayModel::valueType() const {
    return ValueType::GrayLevel;
}

DataModel* RgbGrayModel::clone() const {
    return new RgbGrayModel(*this);
}

ColorKind RgbGrayModel::modelKind() const {
    return Gray;
}

BitonalModel::BitonalModel() : RgbGrayModel(Bitonal, DataType::Bits1) {}

ValueType BitonalModel::valueType() const {
    return ValueType::BitonalIndex;
}

DataModel* BitonalModel::clone() const {
    return new BitonalModel(*this);
}

ColorKind BitonalModel::modelKind() const {
    return Bitonal;
}

std::bitset<256> transparentValues(const DataModel& model) {
    const auto* palette = dynamic_cast<const RgbPaletteModel*>(&model);
    // The kind is checked as well because a BitonalModel is an RgbGrayModel too and would pass the
    // cast. For bitonal and RGB models both pointers are null and the set stays empty.
    const auto* gray = model.colorKind() == Gray ? dynamic_cast<const RgbGrayModel*>(&model) : nullptr;
    std::bitset<256> values;
    for (int value = 0; value < 256; ++value)
        values[value] = (palette && palette->alpha(value) == 0) || (gray && gray->alpha(value) == 0);
    return values;
}

}  // namespace Orvo
