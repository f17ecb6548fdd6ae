#pragma once

#include <memory>

#include "core/RowProvider.h"
#include "core/image/StaticImage.h"
#include "core/rows/TileWalk.h"

namespace Orvo {

/// Reads a region of a tiled image in any orientation. Tiles whose lines are all skipped are never read.
class TiledRowComposer final : public RowSkipper, public RowProviderInterface, public TileWalk {
public:
    TiledRowComposer(TiledImage& image, const Extent& region, Orientation orientation);

    void skipRow() override;
    bool readRow(DataBuffer& row) override;
    int rowsRemaining() const override { return cursor_.linesLeft(); }
    Vector2i size() const override { return cursor_.size(); }
    const DataModel& dataModel() const override { return image_.dataModel(); }
    void progress(int& position, int& total) const override;

private:
    void stitchLine(std::uint8_t* row);
    void advance();

    std::unique_ptr<RowStitcher> stitcher_;
    /// A pass down the tiles touches a cache line for each pixel, so it fetches the next column too where it can.
    ColumnStitcher* columnStitcher_;
    DataBuffer neighborRow_;
    int neighborLine_ = -1;
};

/// Reads a region of a static image in any orientation. With one that is not known it has no rows.
class StaticImageRowComposer final : public RowSkipper, public RowProviderInterface {
public:
    StaticImageRowComposer(const StaticImage& image, const Extent& region, Orientation orientation);

    void skipRow() override { cursor_.advance(); }
    bool readRow(DataBuffer& row) override;
    int rowsRemaining() const override { return cursor_.linesLeft(); }
    Vector2i size() const override { return cursor_.size(); }
    const DataModel& dataModel() const override { return image_.dataModel(); }

private:
    const StaticImage& image_;
    LineCursor cursor_;
    std::unique_ptr<RowStitcher> stitcher_;
};

/// The rows of a region, which must lie inside the image and is given in the image's axes. Null for a tiled image
/// and an orientation that is not known.
RowProviderInterface* createRowComposer(ImageImp* image, const Vector2i& size, const Vector2i& origin,
                                        Orientation orientation);

}  // namespace Orvo
