#pragma once

#include "core/ImageFilter.h"

namespace Orvo {

/// Rows whose model names no colour kind, yet knows conversions, in the simplest colour model that they can have.
/// Any other rows are answered as they are.
Rows withColorKind(Rows rows);

/// The model in which pixels of `model` can be mixed with each other: ColorKind::Gray or ColorKind::Rgb. Gray
/// levels that have alphas need RGB to keep them. Plain data answers ColorKind::None.
ColorKind mixingKindOf(const DataModel& model, bool preserveTransparency);

/// Brings rows into the model in which they can be mixed.
class ConvertModel final : public RowFilter {
public:
    ConvertModel(RowProviderInterface* input, bool preserveTransparency);

    bool readRow(DataBuffer& row) override { return input()->readRow(row); }
};

}  // namespace Orvo
