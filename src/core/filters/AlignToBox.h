#pragma once

#include <memory>

#include "core/Kernels.h"
#include "core/filters/GeometryFilter.h"

namespace Orvo {

/// Cuts a box out of its input: pixel (x, y) is input pixel (x, y) + offset, or `fill` where there is none.
class AlignToBox final : public GeometryFilter {
public:
    /// `fill` is given in the terms of the input's rows.
    AlignToBox(RowProviderInterface* input, const Vector2i& offset, const Vector2i& boxSize, PixelValue fill);

private:
    void makeRow(int y, DataBuffer& row) override;

    Vector2i offset_;
    PixelValue fill_;
    int coveredStart_;  ///< the columns of the box that the input covers
    int coveredEnd_;
    std::unique_ptr<PixelCopier> copier_;
};

}  // namespace Orvo
