#pragma once

#include <orvo/FileSpecifier.h>

#include <cstdint>
#include <list>
#include <vector>

#include "os/File.h"

namespace Orvo {

/// A range of a temporary file, cut into equal slots. It keeps its address when a compaction moves its bytes.
struct TemporaryFileExtent {
    /// Where a slot starts in the file.
    std::int64_t positionOf(int slot) const { return offset + bytesOf(slot) + (slot < movedSlots ? 0 : lag); }
    std::int64_t bytesOf(int slots) const { return std::int64_t{slots} * elementBytes; }
    std::int64_t size() const { return bytesOf(elementCount); }

    std::int64_t offset = 0;
    int elementCount = 0;
    int elementBytes = 0;
    /// One bit for each slot, set while the file holds what was last written to it. No other slot is read or moved.
    std::vector<std::uint8_t> written;
    /// While the extent moves down, and after a move that failed, the slots from `movedSlots` on still lie `lag` bytes
    /// above their place.
    int movedSlots = 0;
    std::int64_t lag = 0;
};

/// One backing file of the paging system, and the allocator of the extents in it. The file has no name, and grows only
/// as it is written. Whatever fails throws TemporaryFilePagingSystemException.
class TemporaryFile {
public:
    /// Nothing may exist at `path`.
    explicit TemporaryFile(const FileSpecifier& path);

    /// Sets the capacity. Answers false for a size that the file system cannot hold, and for one that the extents
    /// already reach, which stops the file from growing.
    bool setSize(std::int64_t size);
    /// Answers false when there is no room. The extent stays the file's.
    bool allocate(int count, int elementBytes, TemporaryFileExtent*& extent);
    /// Compacts the file when enough of it is free. Never throws.
    void release(TemporaryFileExtent* extent);
    /// Closes the gaps between the extents and cuts the file off after the last. After a failure the file stays usable,
    /// and the next compaction takes up the work.
    void compact();

    /// Fails for a slot that was never written, or whose latest write failed.
    void readSlots(const TemporaryFileExtent* extent, int slot, int count, void* buffer);
    void writeSlots(TemporaryFileExtent* extent, int slot, int count, const void* buffer);

    std::int64_t bytesInUse() const { return usedBytes_; }

private:
    using Extents = std::list<TemporaryFileExtent>;

    bool isWorthCompacting() const;
    void finishMove(TemporaryFileExtent& extent, std::vector<std::uint8_t>& buffer);
    void moveSlots(TemporaryFileExtent& extent, int count, std::vector<std::uint8_t>& buffer);

    os::File file_;
    /// The first byte after the highest extent. What lies below it and is not in use is free.
    std::int64_t end_ = 0;
    std::int64_t usedBytes_ = 0;
    std::int64_t volumeLimit_;
    std::int64_t maxSize_;
    /// Both in ascending order.
    Extents used_;
    Extents free_;
};

}  // namespace Orvo
