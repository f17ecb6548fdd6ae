#pragma once

#include <memory>
#include <optional>

#include "core/image/DeferredWriter.h"
#include "core/image/ImageRep.h"
#include "core/image/TileTable.h"

namespace Orvo {

class FileReadDescriptorImp;
struct WriteMode;

/// The general image: square tiles, each a page of the temporary file or of the image's own file.
class TiledImage final : public ImageImp {
public:
    TiledImage();
    ~TiledImage() override;

    /// Reads the file's own tiles where it can, else decodes a large image as it is needed, else decodes it now.
    void constructFromFile(const FileReadDescriptor& descriptor, TileClass tileClass) override;
    void constructFromRows(RowProviderInterface* rows, RowOrder order, TileClass tileClass) override;
    /// A tiled image never lies over a buffer, and stays unconstructed.
    void constructOverBuffer(void* /*buffer*/, const Vector2i& /*size*/, const DataModel& /*model*/) override {}
    void construct(const Vector2i& size, const DataModel& model, PixelValue fill, TileClass tileClass) override;
    void constructCopy(const ImageRep& source) override;
    /// A blank image that never takes tile locks.
    void constructUnlocked(const Vector2i& size, const DataModel& model, PixelValue fill, TileClass tileClass);

    bool isSameImage(const ImageRep& /*other*/) const override { return false; }
    int tileCount(int& down, int& across) const override;
    Vector2i tileSize() const override { return {grid().edge, grid().edge}; }
    FileReadDescriptor* fileReadDescriptor() const override { return keptDescriptor_.get(); }
    bool isModified() const override { return modified_; }
    bool isStatic() const override { return false; }

    /// Null for an orientation that is not known.
    RowProviderInterface* readOriented(const Vector2i& size, const Vector2i& origin, Orientation orientation) override;
    void clear() override;
    void paste(RowProviderInterface* rows, const Vector2i& origin, bool transparent) override;
    void blend(RowProviderInterface* rows, const Vector2i& origin, int alpha, bool transparent) override;
    void pasteColumns(RowProviderInterface* rows, const Vector2i& origin) override;
    /// An orientation that is not known writes nothing.
    void pasteOriented(RowProviderInterface* rows, const Vector2i& origin, Orientation orientation);

    void addReactor(ImageReactorInterface* reactor) override;
    void removeReactor(ImageReactorInterface* reactor) override;
    bool setSingleThreaded(bool singleThreaded) override;

    /// Frees this image, and every registered one over the same file volume, of its file.
    void detachFromFile();
    /// The kept descriptor, as long as its file can deliver the image's pixels at reduced sizes; else null.
    FileReadDescriptorImp* subSamplingSource() const;

    // Whole tiles, for composers, decomposers and contexts. They are named by position, never by record, because a
    // write may replace the record.

    const TileGrid& grid() const { return tiles_.grid(); }
    int tileBytes() const { return grid().tileBytes(); }
    int tileRowBytes() const { return grid().rowBytes; }
    TilePosition tilePositionOf(int pixelRow, int pixelColumn) const {
        return {pixelRow / grid().edge, pixelColumn / grid().edge};
    }
    bool isTileEmpty(const TilePosition& position) const { return tiles_.tileAt(position).isEmpty(); }

    /// Holds the lock of a tile until the lease is dropped.
    LockLease acquireTileForRead(const TilePosition& position) const;
    LockLease acquireTileForWrite(const TilePosition& position) const;
    /// For the holder of a tile's lease. An empty tile reads as the fill value; a write tells the reactors.
    void readTile(const TilePosition& position, void* data) const;
    void writeTile(const TilePosition& position, const void* data);

    /// The same for a caller that holds no lease.
    void readTileAt(const TilePosition& position, void* data) const { readTiles(position, 1, false, data); }
    void writeTileAt(const TilePosition& position, const void* data) { writeTiles(position, 1, data); }
    /// Tiles that lie side by side, or with `downwards` one below the other.
    void readTiles(const TilePosition& first, int count, bool downwards, void* data) const;
    void writeTiles(const TilePosition& first, int count, const void* data);
    /// Fills memory with the fill value.
    void fillBytes(void* target, int byteCount) const;

    /// To be called before reading a tile in order to change it; with null by one who will write it at once. Only one
    /// writer at a time may hold changes back, so that none is lost under another's copy of the same tile.
    void passWritingTo(DeferredWriter* writer);
    void forgetWriter(const DeferredWriter* writer);

private:
    enum class Locking { On, Off, Never };

    /// Sets the size, the model and a fill value of zero, and answers the grid that goes with them.
    TileGrid prepare(const Vector2i& size, const DataModel& model, TileClass tileClass);
    TileGrid prepareBlank(const Vector2i& size, const DataModel& model, PixelValue fill, TileClass tileClass);
    bool tryDirectRead(const FileReadDescriptor& descriptor, TileClass tileClass);
    bool tryDelayLoad(const FileReadDescriptor& descriptor, TileClass tileClass);

    void write(RowProviderInterface& rows, const Vector2i& origin, Orientation orientation, const WriteMode& mode);
    void fetchTiles(const TilePosition& first, int step, int count, void* data) const;
    void storeTiles(const TilePosition& first, int count, const void* data);
    void tellReactors(const TilePosition& first, int count);
    void leaveFile();

    std::unique_ptr<ReadManyWriteOneLock> imageLock_;
    std::unique_ptr<FileReadDescriptor> keptDescriptor_;
    TileTable tiles_;
    std::unique_ptr<PixelCopier> filler_;
    IdList<ImageReactorInterface> reactors_;
    DeferredWriter* deferredWriter_ = nullptr;
    Locking locking_ = Locking::On;
    bool modified_ = false;
    bool fileCanSubSample_ = false;
};

}  // namespace Orvo
