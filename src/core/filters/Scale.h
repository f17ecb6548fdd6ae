#pragma once

#include <vector>

#include "core/filters/GeometryFilter.h"

namespace Orvo {

/// For each pixel of a window of a drawing, the source column and row that it shows. Both lists ascend.
struct PixelPicks {
    /// By nearest neighbour, when `sourceSize` pixels of `dataType` are drawn at `size`.
    PixelPicks(const Vector2i& sourceSize, DataType dataType, const Vector2i& size, const Extent& window);

    /// Whether they take every pixel of a source of that size exactly once.
    bool areIdentityOf(const Vector2i& sourceSize) const;

    std::vector<int> columns;
    std::vector<int> rows;
};

/// Changes the size by nearest neighbour, at any depth. A bitonal image that loses most of its rows has some of them
/// merged into the others, so that thin lines survive.
class Scale final : public GeometryFilter {
public:
    /// With a side of 0 or less the filter stays uninitialised, and the input stays the caller's.
    Scale(RowProviderInterface* input, const Vector2i& size);
    /// Delivers only a window of the drawing.
    Scale(RowProviderInterface* input, const Vector2i& size, const Extent& window);
    /// Delivers the pixels that are picked.
    Scale(RowProviderInterface* input, PixelPicks picks);

private:
    void setUp(const Vector2i& size, const Extent& window);
    void adopt(PixelPicks picks);
    void makeRow(int y, DataBuffer& row) override;
    void readMerged(int y);

    std::vector<int> columns_;  ///< empty when a row stays as it is
    std::vector<int> rows_;
    int mergeLimit_ = 0;
    int rowBeforeWindow_ = -1;
    DataBuffer held_;
};

}  // namespace Orvo
