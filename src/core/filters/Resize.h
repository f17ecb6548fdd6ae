#pragma once

#include "core/RowProvider.h"
#include "core/filters/Resampler.h"

namespace Orvo {

/// How rows are brought to another size.
struct ResizeMethod {
    /// A kind that has no kernel scales by nearest neighbour, as does every kind to or from a side of one pixel.
    ResamplerKind kind = ResamplerKind::NearestNeighbor;
    /// Lets nearest neighbour do the last factor of 2 or 4 of a strong enlargement or reduction.
    bool allowStepScaling = false;
    /// Resamples gray levels that have alphas as RGBA.
    bool preserveTransparency = false;
};

/// A window of the rows drawn at `size`. Only the pixels of the window are computed, and they are the same as in the
/// whole drawing. With a kernel, palette rows become RGB and bitonal rows gray; plain data throws
/// ImageFilterException or answers null.
Rows resizeWindow(Rows rows, const Vector2i& size, const Extent& window, const ResizeMethod& method);

/// The whole drawing. Both take the input over.
RowProviderInterface* makeResampler(RowProviderInterface* input, const Vector2i& size, ResamplerKind resamplerKind,
                                    bool allowStepScaling, bool preserveTransparency);
RowProviderInterface* makeScale(RowProviderInterface* input, const Vector2i& size);

}  // namespace Orvo
