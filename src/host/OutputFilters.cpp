/*
 * Changes rows on their way from a resampled or plain image to the host's buffer: swaps channels,
 * inverts, or gives the two colours of a bitonal image to the levels that resampling leaves. The
 * recolouring filters work out a table of 256 entries in their constructors, so that each pixel
 * costs one lookup. They also replace the announced colour model there, since the rows they hand
 * on no longer have the input's. PromoteDataModel leaves the pixels to a conversion placed before
 * it and only announces the model.
 */
#include "host/OutputFilters.h"

#include <orvo/ColorModels.h>

#include <algorithm>
#include <bit>

#include "core/Bytes.h"
#include "core/RowRoutines.h"

using namespace Orvo;

namespace {

constexpr int topLevel = 255;

/// The colour whose channels are `mix(those of a, those of b)`.
template <class Mix>
RgbaEntry between(RgbaEntry a, RgbaEntry b, std::uint8_t alpha, Mix mix) {
    // The cast cuts off fractions, so a mix that wants rounding has to add its own half.
    const auto channel = [&](int from, int to) { return static_cast<std::uint8_t>(mix(from, to)); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), alpha};
}

/// How many colours the kinds can show; plain data has no rank.
int richness(ColorKind kind) {
    constexpr std::array order{ColorKind::Bitonal, ColorKind::Gray, ColorKind::Palette, ColorKind::Rgb};
    const auto* found = std::ranges::find(order, kind);
    return found == order.end() ? 0 : static_cast<int>(found - order.begin()) + 1;
}

// Only a step up in rank converts: gray rows become palette rows for a palette model, while RGB
// rows pass as they are. Null rows stay null.
Rows promoted(Rows rows, const DataModel& model) {
    const int own = rows ? richness(rows->dataModel().colorKind()) : 0;
    return own > 0 && own < richness(model.colorKind()) ? fitToModel(std::move(rows), model) : std::move(rows);
}

}  // namespace

void ConvertRgbaToBgra::changeRow(std::uint8_t* row, int width) {
    rowRoutines().swapRedAndBlue(row, row, width);
}

DataPipe::DataPipe(RowProviderInterface* input) : ConvertRgbaToBgra(input, RgbModel()) {}

void InvertGray::changeRow(std::uint8_t* row, int width) {
    // Exclusive or with 255 inverts a channel and with 0 keeps it, so (10, 20, 30, 40) becomes
    // (245, 235, 225, 40).
    constexpr auto colorBits = std::bit_cast<std::uint32_t>(RgbaEntry{255, 255, 255, 0});
    if (dataModel().colorKind() == ColorKind::Gray)
        for (int x = 0; x < width; ++x) row[x] = ~row[x];
    else if (dataModel().colorKind() == ColorKind::Rgb)
        for (int x = 0; x < width; ++x) storeUnit(row, x, loadUnit<std::uint32_t>(row, x) ^ colorBits);
}

ApplyBitonalColorsToRgb::ApplyBitonalColorsToRgb(RowProviderInterface* input, std::uint8_t low, std::uint8_t high,
                                                 const RgbaEntry* a, const RgbaEntry* b, int steps, bool keepAlpha)
    : InPlaceFilter(input), keepAlpha_(keepAlpha) {
    replaceModel(RgbModel(keepAlpha ? 32 : 24));
    steps = std::max<int>(steps, high);
    for (int level = 0; level <= topLevel; ++level) {
        // With low 10, high 224 and 256 steps, level 100 gives 100 * 256 / 215 = 119, and level
        // 223 gives 265, past the last step. The test below turns such levels into *b, so that no
        // channel overshoots. The division is reached only when low < high.
        const std::int64_t step = level < low    ? 0
                                  : level < high ? std::int64_t{level} * steps / (high - low + 1)
                                                 : steps;
        const auto climb = [&](int from, int to) { return from + step * (to - from) / steps; };
        colors_[level] = step >= steps - 1 ? *b : between(*a, *b, a->a, climb);
    }
}

void ApplyBitonalColorsToRgb::changeRow(std::uint8_t* row, int width) {
    // The mask selects what stays of the old pixel: its alpha, or nothing. The level is read from
    // red alone, which suffices because gray made RGB has equal channels.
    const auto kept = std::bit_cast<std::uint32_t>(RgbaEntry{0, 0, 0, static_cast<std::uint8_t>(keepAlpha_ ? 255 : 0)});
    for (int x = 0; x < width; ++x) {
        const auto pixel = loadUnit<std::uint32_t>(row, x);
        const auto color = std::bit_cast<std::uint32_t>(colors_[std::bit_cast<RgbaEntry>(pixel).r]);
        storeUnit(row, x, (pixel & kept) | (color & ~kept));
    }
}

namespace OrvoFilters {

ConvertGrayToPaletted::ConvertGrayToPaletted(RowProviderInterface* input, std::uint8_t low, std::uint8_t high,
                                             const RgbaEntry* a, const RgbaEntry* b)
    : InPlaceFilter(input, RgbGrayModel()) {
    const auto& gray = dynamic_cast<const RgbGrayModel&>(this->input()->dataModel());
    std::array<std::uint32_t, RgbPaletteModel::maxEntries> ramp{};
    for (int level = 0; level <= topLevel; ++level) {
        // The half rounds to the nearest value: from 0 to 100, level 4 gives 2.07 and so 2, where
        // 1.57 would be cut to 1.
        const auto climb = [level](int from, int to) { return from + 0.5 + level * (to - from) / 255.0; };
        // The ends show the two colours as the bitonal rows that are not resampled do; a transparent level stays so.
        const std::uint8_t alpha = level == 0 ? std::min<std::uint8_t>(a->a, gray.alpha(level)) : gray.alpha(level);
        ramp[level] = std::bit_cast<std::uint32_t>(level == topLevel ? *b : between(*a, *b, alpha, climb));
        // The quotient is an integer: for 10 and 224 it is 1, so level 100 keeps index 100. For 10
        // and 60 it is 5, and level 59 would give 295 without the cap.
        indices_[level] = level < low    ? 0
                          : level < high ? std::min(level * (topLevel / (high - low)), topLevel)
                                         : topLevel;
    }
    replaceModel(RgbPaletteModel(ramp.size(), ramp.data()));
}

void ConvertGrayToPaletted::changeRow(std::uint8_t* row, int width) {
    int done = 0;
    // Pixels outside the runs get index 0, the *a end of the ramp. In a row of 10 with one run of
    // 4 from 3, those are 0 to 2 and 7 to 9. Every pixel then holds an index, so the input's runs
    // no longer describe the row and are reset.
    forEachRun(*input(), [&](int start, int length) {
        std::fill(row + std::min(done, start), row + start, 0);
        done = start + length;
        for (std::uint8_t* level = row + start; level != row + start + length; ++level) *level = indices_[*level];
    });
    std::fill(row + done, row + width, 0);
    resetRuns();
}

void ConvertGrayToPaletted::mapValue(PixelValue& value) const {
    // Takes the value through the same table as the pixels, so that both agree on the index.
    ImageFilter::mapValue(value);
    value = PixelValue::of(ValueType::PaletteIndex, indices_[value.payload[0]]);
}

PromoteDataModel::PromoteDataModel(RowProviderInterface* input, const DataModel& model)
    : RowFilter(promoted(Rows(input), model).release()) {
    // `input` was handed on above and is only compared with null here; the size comes from the
    // chain that may now include a conversion.
    if (input) init(this->input()->size(), model);
}

}  // namespace OrvoFilters
