/*
 * Chooses a colour model for rows and converts them to it. One path gives a colour kind to rows
 * that have none, by trying targets in turn; the other takes rows whose kind is known to gray or
 * RGB, where pixel values can be averaged. Rows that fit neither path pass through unchanged.
 */
#include "core/filters/ConvertModel.h"

#include <orvo/ColorModels.h>

namespace Orvo {
namespace {

bool hasAlphas(const DataModel& model) {
    const auto* gray = dynamic_cast<const RgbGrayModel*>(&model);
    // A model that is not RgbGrayModel leaves the pointer null, so the loop does not run and the
    // answer is false.
    for (int level = 0; gray && level < 256; ++level)
        if (gray->alpha(level) != 255) return true;
    return false;
}

Rows mixable(Rows rows, bool preserveTransparency) {
    // Null rows count as ColorKind::None and come back as null, without their model being asked
    // for.
    switch (rows ? mixingKindOf(rows->dataModel(), preserveTransparency) : ColorKind::None) {
        case ColorKind::Gray: return fitToModel(std::move(rows), RgbGrayModel());
        case ColorKind::Rgb: return fitToModel(std::move(rows), RgbModel());
        default: return rows;
    }
}

}  // namespace

Rows withColorKind(Rows rows) {
    const auto* source = dynamic_cast<const ColorModelInterface*>(&rows->dataModel());
    if (!source || rows->dataModel().colorKind() != ColorKind::None) return rows;
    const BitonalModel bitonal;
    const RgbGrayModel gray;
    const RgbPaletteModel palette(RgbPaletteModel::maxEntries);
    const RgbModel rgb;
    // The order decides the result, as the first target that the source accepts wins. The rows are
    // released only after that acceptance, so if all four are refused they are still owned here
    // and can be returned.
    for (const RgbModel* target : std::initializer_list<const RgbModel*>{&bitonal, &gray, &palette, &rgb})
        if (source->canConvertTo(*target)) return Rows(source->convertTo(*target, rows.release()));
    return rows;
}

ColorKind mixingKindOf(const DataModel& model, bool preserveTransparency) {
    switch (model.colorKind()) {
        case ColorKind::Bitonal: return ColorKind::Gray;
        case ColorKind::Gray: return preserveTransparency && hasAlphas(model) ? ColorKind::Rgb : ColorKind::Gray;
        // Palette indices cannot be averaged: halfway between entries 1 and 3 lies entry 2, which
        // may be any colour.
        case ColorKind::Palette:
        case ColorKind::Rgb: return ColorKind::Rgb;
        default: return ColorKind::None;
    }
}

ConvertModel::ConvertModel(RowProviderInterface* input, bool preserveTransparency)
    : RowFilter(mixable(Rows(input), preserveTransparency).release()) {
    init(this->input()->size());
}

}  // namespace Orvo
