#include "platform/TemporaryFile.h"

#include <algorithm>
#include <string>

#include "core/Bytes.h"
#include "core/Failures.h"
#include "core/Kernels.h"

namespace Orvo {
namespace {

using Failure = TemporaryFilePagingSystemException;

/// A compaction needs more than this many bytes to be free, and more than one part in four.
constexpr std::int64_t leastFreeBytes = 512 << 10;
constexpr int leastFreePart = 4;
/// What a compaction moves at once, unless a single slot is larger.
constexpr int chunkBytes = 1 << 20;

Failure::Code codeOf(std::error_code error) {
    using enum std::errc;
    if (error == no_such_file_or_directory || error == not_a_directory) return Failure::PathNotFound;
    if (error == permission_denied || error == operation_not_permitted || error == file_exists)
        return Failure::AccessDenied;
    return error == read_only_file_system ? Failure::WriteProtected : Failure::Other;
}

os::File createFile(const FileSpecifier& specifier) {
    if (specifier.path().isEmpty()) fail<Failure>("Unable to create file.", Failure::PathNotFound);
    const std::string path(specifier.path().text());
    os::File file = os::File::createUnlinked(path.c_str());
    if (!file) fail<Failure>("Unable to create file: " + path + "\n", codeOf(file.error()));
    return file;
}

[[noreturn]] void failToRead() {
    fail<Failure>("Unable to read from temporary file", Failure::Other);
}

[[noreturn]] void failToWrite() {
    fail<Failure>("Unable to write to temporary file", Failure::Other);
}

/// Slots that are all written or all unwritten.
struct SlotRun {
    int length;
    bool written;
};

SlotRun runAt(const TemporaryFileExtent& extent, int slot, int maxLength) {
    const std::uint8_t* byte = extent.written.data() + slot / 8;
    int bit = slot % 8;
    int value = 0;
    const int length = scanBitRun(byte, bit, value, maxLength);
    return {length, value != 0};
}

void markSlots(TemporaryFileExtent& extent, int slot, int count, bool written) {
    fillBitRun(extent.written.data(), written, slot, count);
}

/// Calls `transfer(position, bytesDone, bytes)` once, or twice for slots on both sides of an unfinished move.
bool transferSlots(const TemporaryFileExtent& extent, int slot, int count, auto transfer) {
    const int moved = extent.lag == 0 ? count : std::clamp(extent.movedSlots - slot, 0, count);
    return transfer(extent.positionOf(slot), 0, extent.bytesOf(moved)) &&
           (moved == count ||
            transfer(extent.positionOf(slot + moved), extent.bytesOf(moved), extent.bytesOf(count - moved)));
}

/// Hands an extent from one list to its place in the other, which allocates nothing.
template <class Extents>
void relist(Extents& from, typename Extents::iterator extent, Extents& to) {
    to.splice(std::ranges::upper_bound(to, extent->offset, {}, &TemporaryFileExtent::offset), from, extent);
}

}  // namespace

TemporaryFile::TemporaryFile(const FileSpecifier& path)
    : file_(createFile(path)), volumeLimit_(file_.sizeCap()), maxSize_(volumeLimit_) {}

bool TemporaryFile::setSize(std::int64_t size) {
    if (size > volumeLimit_) return false;
    maxSize_ = std::max(size, end_);
    if (size <= end_) return false;
    // The capacity holds whether or not the file takes that length now.
    static_cast<void>(file_.resize(size));
    return true;
}

bool TemporaryFile::allocate(int count, int elementBytes, TemporaryFileExtent*& extent) {
    const std::int64_t need = std::int64_t{count} * elementBytes;
    const auto leftover = [need](const TemporaryFileExtent& gap) {
        return gap.size() >= need ? gap.size() - need : INT64_MAX;
    };
    // A gap is never split: it is taken only when no further slot would fit into it.
    const auto gap = std::ranges::min_element(free_, {}, leftover);
    const bool reuse = gap != free_.end() && leftover(*gap) < elementBytes;
    if (!reuse && need >= maxSize_ - end_) return false;

    Extents made;
    made.push_back(
        {reuse ? gap->offset : end_, count, elementBytes, std::vector<std::uint8_t>(divideRoundingUp(count, 8))});
    extent = &made.front();
    relist(made, made.begin(), used_);
    usedBytes_ += need;
    if (reuse)
        free_.erase(gap);
    else
        end_ += need;
    return true;
}

void TemporaryFile::release(TemporaryFileExtent* extent) {
    usedBytes_ -= extent->size();
    extent->written = std::vector<std::uint8_t>();
    relist(used_, std::ranges::find(used_, extent->offset, &TemporaryFileExtent::offset), free_);
    if (isWorthCompacting()) attempt([this] { compact(); });
}

bool TemporaryFile::isWorthCompacting() const {
    const std::int64_t freeBytes = end_ - usedBytes_;
    return used_.empty() || (freeBytes > leastFreeBytes && freeBytes > end_ / leastFreePart);
}

void TemporaryFile::compact() {
    // From here on the gaps are being written over, so none may be handed out even if the work stops half-way.
    free_.clear();
    std::vector<std::uint8_t> buffer;
    std::int64_t place = 0;
    for (TemporaryFileExtent& extent : used_) {
        finishMove(extent, buffer);
        extent.lag = std::exchange(extent.offset, place) - place;
        extent.movedSlots = 0;
        finishMove(extent, buffer);
        place += extent.size();
    }
    end_ = place;
    if (file_.size() > end_ && !file_.resize(end_)) failToWrite();
}

void TemporaryFile::finishMove(TemporaryFileExtent& extent, std::vector<std::uint8_t>& buffer) {
    if (extent.lag == 0) return;
    const int chunkSlots = std::max(chunkBytes / extent.elementBytes, 1);
    while (extent.movedSlots < extent.elementCount) {
        const SlotRun run = runAt(extent, extent.movedSlots, extent.elementCount - extent.movedSlots);
        const int runEnd = extent.movedSlots + run.length;
        while (run.written && extent.movedSlots < runEnd)
            moveSlots(extent, std::min(runEnd - extent.movedSlots, chunkSlots), buffer);
        extent.movedSlots = runEnd;
    }
    extent.lag = 0;
}

void TemporaryFile::moveSlots(TemporaryFileExtent& extent, int count, std::vector<std::uint8_t>& buffer) {
    const std::int64_t from = extent.positionOf(extent.movedSlots);
    const std::int64_t bytes = extent.bytesOf(count);
    if (std::ssize(buffer) < bytes) buffer.resize(bytes);
    if (!file_.read(from, buffer.data(), bytes)) failToRead();
    if (!file_.write(from - extent.lag, buffer.data(), bytes)) {
        // Where the two places overlap, the write may have spoilt the slots. Putting them back needs no new disk space.
        if (extent.lag < bytes && !file_.write(from, buffer.data(), bytes))
            markSlots(extent, extent.movedSlots, count, false);
        failToWrite();
    }
    extent.movedSlots += count;
}

void TemporaryFile::readSlots(const TemporaryFileExtent* extent, int slot, int count, void* buffer) {
    const auto read = [&](std::int64_t position, std::int64_t done, std::int64_t bytes) {
        return file_.read(position, static_cast<std::uint8_t*>(buffer) + done, bytes);
    };
    const SlotRun run = runAt(*extent, slot, count);
    if (!run.written || run.length < count || !transferSlots(*extent, slot, count, read)) failToRead();
}

void TemporaryFile::writeSlots(TemporaryFileExtent* extent, int slot, int count, const void* buffer) {
    const auto write = [&](std::int64_t position, std::int64_t done, std::int64_t bytes) {
        return file_.write(position, static_cast<const std::uint8_t*>(buffer) + done, bytes);
    };
    const bool written = transferSlots(*extent, slot, count, write);
    markSlots(*extent, slot, count, written);
    if (!written) failToWrite();
}

}  // namespace Orvo
