#pragma once

#include <memory>
#include <optional>

#include "core/RowProvider.h"
#include "core/rows/TileWalk.h"

namespace Orvo {

class ProgressCallback;

/// How the pixels of a provider meet those of the image.
struct WriteMode {
    /// Pixels equal to `key` leave the image as it is.
    bool transparent = false;
    PixelValue key{};
    /// Blends with this opacity, from 0 to 255, instead of replacing. Only for RGB, and only along rows.
    std::optional<int> alpha{};
};

/// Writes the rows of a provider, which stays the caller's, into a region of a tiled image in any orientation.
class TiledImageDecomposer final : public TileWalk {
public:
    /// The region must lie inside the image.
    TiledImageDecomposer(TiledImage& image, RowProviderInterface& rows, const Vector2i& origin, Orientation orientation,
                         const WriteMode& mode);

    void progress(int& position, int& total) const override;
    /// Writes the rows that the provider has left, unless the session's progress callback stops it.
    void decompose();

private:
    bool hasMoreRows() const { return keepGoing_ && cursor_.linesLeft() > 0 && rows_.rowsRemaining() > 0; }
    /// Reads the next row, unless the callback that is due first says to stop.
    bool readRow(DataBuffer& row);
    void splitNextRows();

    RowProviderInterface& rows_;
    std::unique_ptr<RowSplitter> splitter_;
    /// A pass down the tiles touches a cache line for each pixel, so it writes the next column too where it can.
    ColumnSplitter* columnSplitter_;
    RowBuffer row_;
    RowBuffer neighborRow_;
    ProgressCallback* callback_;
    bool replacesEveryPixel_;
    int rowsSinceReport_ = 0;
    bool keepGoing_ = true;
};

/// Null unless the image is tiled and the orientation is known.
TiledImageDecomposer* createDecomposer(ImageImp* image, RowProviderInterface* rows, const Vector2i& origin,
                                       Orientation orientation, bool transparent, PixelValue key);

}  // namespace Orvo
