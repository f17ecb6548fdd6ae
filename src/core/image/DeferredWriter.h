#pragma once

namespace Orvo {

/// Holds changed copies of tiles, which it has yet to write. A tiled image lets one such holder at a time keep its
/// changes back (TiledImage::passWritingTo), and asks it to write them once another is about to change a tile.
class DeferredWriter {
public:
    /// Writes every changed copy into the image.
    virtual void writeBack() = 0;

protected:
    ~DeferredWriter() = default;
};

}  // namespace Orvo
