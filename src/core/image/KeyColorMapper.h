#pragma once

#include <array>

#include "core/ImageFilter.h"

namespace Orvo {

/// Whether a model has an alpha channel, or a palette entry or gray level of alpha 0.
bool hasTransparency(const DataModel& model);

/// Gives all transparent pixels one value, so that a kernel that knows only one key can pass over them. An RGB pixel
/// of alpha 0 becomes all zeros, and the others stay as they are.
class KeyColorMapper final : public InPlaceFilter {
public:
    explicit KeyColorMapper(RowProviderInterface* input);

    PixelValue keyValue() const { return key_; }

private:
    void changeRow(std::uint8_t* row, int width) override;

    bool active_ = false;
    PixelValue key_;
    std::array<std::uint8_t, 256> remap_{};
};

}  // namespace Orvo
