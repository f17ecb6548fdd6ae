#pragma once

#include <memory>

#include "core/Matrix3x3.h"
#include "core/RowProvider.h"
#include "core/context/DirectTileContextImp.h"

namespace Orvo {

/// Draws its input through any affine map, at any depth and without blending, into the box around its corners. A
/// pixel of the box shows the input pixel under its centre. The input is first copied into a tiled image.
class NearestNeighborRotate final : public RowProviderInterface, public RowSkipper {
public:
    /// `fill` is given in the terms of the input's rows. Throws SystemException for a side beyond an int.
    NearestNeighborRotate(RowProviderInterface* input, const Matrix3x3& sourceToOutput, PixelValue fill);

    bool readRow(DataBuffer& row) override;
    void skipRow() override { rowsDone_ += rowsRemaining() > 0 ? 1 : 0; }
    int rowsRemaining() const override { return size_.y - rowsDone_; }
    Vector2i size() const override { return size_; }
    const DataModel& dataModel() const override { return image_.dataModel(); }

    /// Replaces a pixel of the input by its place in the box.
    void mapOffset(Vector2i& point) const;

private:
    /// Owns the input before the image is made, which can fail.
    NearestNeighborRotate(Rows input, const Matrix3x3& sourceToOutput, PixelValue fill);

    void layOut(const Vector2i& inputSize, const Matrix3x3& sourceToOutput);
    int tilesAlongRow() const;

    TiledImage image_;
    std::unique_ptr<DirectTileContextImp> context_;
    std::unique_ptr<PixelCopier> filler_;
    Matrix3x3 toOutput_;
    Matrix3x3 toSource_;
    Vector2d step_;  ///< through the input, from one pixel of a row to the next
    Vector2i size_;
    int rowsDone_ = 0;
};

}  // namespace Orvo
