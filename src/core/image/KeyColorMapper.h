#pragma once

#include <array>

#include "core/ImageFilter.h"
#include "core/model/Opacity.h"

namespace Orvo {

/// Gives all transparent pixels one value, so that a kernel that knows only one key can pass over them.
/// An RGB pixel of alpha 0 becomes all zeros, and the others keep their alphas instead of being made opaque around a
/// key of (0, 1, 0, 0): zero has alpha 0 itself, so no pixel that is seen can be taken for it.
class KeyColorMapper final : public InPlaceFilter {
public:
    /// `target` is the model of the image that the rows go to, which says whether RGB rows have alpha; without one,
    /// the rows' own model says so.
    explicit KeyColorMapper(RowProviderInterface* input, const DataModel* target = nullptr);

    PixelValue keyValue() const { return key_; }

private:
    void changeRow(std::uint8_t* row, int width) override;

    bool active_ = false;
    PixelValue key_;
    std::array<std::uint8_t, 256> remap_{};
};

}  // namespace Orvo
