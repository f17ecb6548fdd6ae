#pragma once

#include <cstdint>
#include <deque>
#include <type_traits>
#include <vector>

#include "core/Bytes.h"
#include "core/image/DeferredWriter.h"
#include "core/image/TiledImage.h"

namespace Orvo {

/// Copies of the tiles that a context has loaded last; the oldest leaves first. A copy is loaded again once someone
/// else has written its tile. Over a static image there are no copies, and every unit is found in the image's buffer.
///
/// `Unit` is bool for a bit, or an unsigned integer. Nothing checks that a unit lies inside the image.
class ContextTileCache final : private ImageReactorInterface, private DeferredWriter {
public:
    /// A capacity below 1 counts as 1.
    ContextTileCache(ImageImp& image, int capacity);
    ContextTileCache(const ContextTileCache&) = delete;
    ContextTileCache& operator=(const ContextTileCache&) = delete;
    ~ContextTileCache() override;

    template <class Unit>
    Unit read(int x, int y) {
        const std::int64_t byte = byteOf<Unit>(x);
        if (!covers(byte, y)) turnTo(byte, y, false);
        if constexpr (std::is_same_v<Unit, bool>)
            return loadBit(current_.data + offsetOf(byte, y), x & 7);
        else
            return loadUnit<Unit>(current_.data + offsetOf(byte, y));
    }

    template <class Unit>
    void write(int x, int y, Unit unit) {
        const std::int64_t byte = byteOf<Unit>(x);
        if (!covers(byte, y) || !current_.writable) turnTo(byte, y, true);
        const std::ptrdiff_t offset = offsetOf(byte, y);
        store(current_.data + offset, x, unit);
        if (current_.mirror) store(current_.mirror + offset, x, unit);
    }

    /// Writes the changed copies back and drops them all.
    void flush();
    /// Makes any other cache over the tiled image write its changes back.
    void takeOverWriting() { image_->passWritingTo(this); }
    /// Until this is called with null, units that are written into the tile at `position` go into `copy` as well, a
    /// whole tile that is given out, so that committing it keeps them. Over a static image it does nothing.
    void mirrorWritesInto(std::uint8_t* copy, const TilePosition& position = {});

private:
    struct CachedTile {
        std::vector<std::uint8_t> bytes;
        TilePosition position;
        bool loaded = false;
        bool dirty = false;
        LockLease lease;  ///< held while it is dirty
    };

    /// The memory that was used last, and where it lies in the image.
    struct Window {
        std::uint8_t* data = nullptr;
        std::int64_t firstByte = 0;
        std::uint64_t rowBytes = 0;
        int firstRow = 0;
        unsigned rows = 0;
        bool writable = false;           ///< it may be changed without more ado
        std::uint8_t* mirror = nullptr;  ///< a copy of the same tile that is given out, or null
    };

    template <class Unit>
    static std::int64_t byteOf(int x) {
        return std::is_same_v<Unit, bool> ? x >> 3 : x * std::int64_t{sizeof(Unit)};
    }
    bool covers(std::int64_t byte, int y) const {
        return static_cast<unsigned>(y - current_.firstRow) < current_.rows &&
               static_cast<std::uint64_t>(byte - current_.firstByte) < current_.rowBytes;
    }
    std::ptrdiff_t offsetOf(std::int64_t byte, int y) const {
        return static_cast<std::ptrdiff_t>((y - current_.firstRow) * current_.rowBytes + (byte - current_.firstByte));
    }
    template <class Unit>
    static void store(std::uint8_t* address, int x, Unit unit) {
        if constexpr (std::is_same_v<Unit, bool>)
            storeBit(address, x & 7, unit);
        else
            storeUnit(address, 0, unit);
    }

    void turnTo(std::int64_t byte, int y, bool forWriting);
    CachedTile*& copyOf(const TilePosition& position) { return copies_[image_->grid().indexOf(position)]; }
    CachedTile& vacateOldest();
    void evict(CachedTile& tile);
    void writeBack(CachedTile& tile);

    void writeBack() override;
    void tileModified(int tileRow, int tileColumn) override;

    TiledImage* image_;  ///< null over a static image
    std::size_t capacity_ = 1;
    std::deque<CachedTile> ring_;  ///< grows to the capacity as it is needed
    std::size_t oldest_ = 0;
    std::vector<CachedTile*> copies_;  ///< by tile index
    Window current_;
    std::uint8_t* mirror_ = nullptr;
    TilePosition mirrored_;
};

}  // namespace Orvo
