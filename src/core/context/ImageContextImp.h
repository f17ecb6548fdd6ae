#pragma once

#include <memory>
#include <optional>

#include "core/context/ContextTileCache.h"
#include "core/context/ImageContextRep.h"

namespace Orvo {

/// What the two kinds of context share: values, rows and tiles, without a region.
class ImageContextImp : public ImageContextRep {
public:
    ~ImageContextImp() override;

    /// The context's number in its image's list, from which it removes itself in the end.
    virtual void setId(int id) { id_ = id; }

    ValueType valueType() const final { return valueType_; }
    void flush() final { cache_.flush(); }
    PixelValue getValue(int x, int y) final;
    void setValue(int x, int y, PixelValue value) final;

    void readRow(int y, int x, int count, void* target) override;
    void writeRow(int y, int x, int count, const void* source) override;
    void fillRow(int y, int x, int count, PixelValue value) override;

    bool acquireTile(int tileRow, int tileColumn, void** data) override;
    void releaseTile() final;
    bool commitTile() final;
    bool tileHasData(int tileRow, int tileColumn) final;

protected:
    ImageContextImp(ImageImp& image, int bufferCount, bool writable);

    [[noreturn]] static void failAsOutOfBounds();
    void requireWritable() const;
    /// Throws unless a tiled image has that tile and none is given out yet.
    void requireTileToGive(int tileRow, int tileColumn) const;
    bool isWritable() const { return writable_; }

    ContextTileCache cache_;

private:
    static constexpr int notListed = -1;

    struct AcquiredTile {
        TilePosition position;
        LockLease lease;
    };

    void requireTile(int tileRow, int tileColumn) const;
    /// Calls `use(row, offset, done, length)` for each tile's share of a segment, `row` being the row in that tile.
    template <class Use>
    void forEachPiece(int y, int x, int count, bool commit, Use use);

    ImageImp& image_;
    TiledImage* tiledImage_;  ///< null over a static image
    ValueType valueType_;
    bool writable_;
    int id_ = notListed;
    std::unique_ptr<PixelCopier> copier_;
    std::optional<AcquiredTile> acquired_;
    DataBuffer acquiredBytes_;
};

/// Gives a context its ten unit operations, from the templates read<Unit>() and write<Unit>() of `Context`.
template <class Context>
class ContextWithUnits : public ImageContextImp {
public:
    int getPixel1(int x, int y) final { return self().template read<bool>(x, y); }
    int getPixel8(int x, int y) final { return self().template read<std::uint8_t>(x, y); }
    int getPixel16(int x, int y) final { return self().template read<std::uint16_t>(x, y); }
    int getPixel32(int x, int y) final { return self().template read<std::uint32_t>(x, y); }
    std::uint64_t getPixel64(int x, int y) final { return self().template read<std::uint64_t>(x, y); }

    void setPixel1(int x, int y, int value) final { self().template write<bool>(x, y, value != 0); }
    void setPixel8(int x, int y, int value) final { self().template write<std::uint8_t>(x, y, value); }
    void setPixel16(int x, int y, int value) final { self().template write<std::uint16_t>(x, y, value); }
    void setPixel32(int x, int y, int value) final { self().template write<std::uint32_t>(x, y, value); }
    void setPixel64(int x, int y, std::uint64_t value) final { self().template write<std::uint64_t>(x, y, value); }

protected:
    using ImageContextImp::ImageContextImp;

private:
    Context& self() { return static_cast<Context&>(*this); }
};

}  // namespace Orvo
