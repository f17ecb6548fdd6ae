/*
 * Decodes run-length rows one at a time and finds where each ends by encoding its pixels again.
 * decodeWordAlignedRuns() has libtiff decode the front of the stored bytes into the target, passes
 * that row to a RowMeter, and cuts the measured length off the front before the next row. The
 * meter is a TIFF file without storage, kept only for libtiff's byte counts.
 */
#include "codecs/tiff/TiffWordAlignedRuns.h"

#include <algorithm>
#include <new>

namespace Orvo {
namespace {

/// Encodes each row as a strip, into nothing.
class RowMeter final : public TiffFile {
public:
    RowMeter(int columns, int rows) {
        if (!openHandle("w8")) throw std::bad_alloc();
        TIFFSetField(handle(), TIFFTAG_IMAGEWIDTH, columns);
        TIFFSetField(handle(), TIFFTAG_IMAGELENGTH, rows);
        // With one row per strip, the byte count of strip `y` is the length of row `y` alone.
        TIFFSetField(handle(), TIFFTAG_ROWSPERSTRIP, 1);
        TIFFSetField(handle(), TIFFTAG_COMPRESSION, COMPRESSION_CCITTRLEW);
    }

    /// The encoded bytes of row `y`, or 0.
    std::size_t measure(int y, std::uint8_t* row, tmsize_t bytes) {
        return TIFFWriteEncodedStrip(handle(), y, row, bytes) == bytes ? TIFFGetStrileByteCount(handle(), y) : 0;
    }

    std::unique_ptr<TiffPrivateTag> rawTag(std::uint16_t) const override { return nullptr; }

private:
    std::int64_t readAt(std::int64_t, void*, std::size_t) noexcept override { return -1; }
    std::int64_t writeAt(std::int64_t, void*, std::size_t count) noexcept override {
        return static_cast<std::int64_t>(count);
    }
    std::uint64_t size() const noexcept override { return sizeof(TIFFHeaderBig); }
};

}  // namespace

bool decodeWordAlignedRuns(const TiffFile& file, const TiffLayout& layout, std::uint32_t index,
                           std::span<std::uint8_t> stored, int rows, std::uint8_t* target) {
    RowMeter meter(layout.blockSize.x, rows);
    const tmsize_t rowBytes = layout.blockRowBytes();
    for (int y = 0; y < rows; ++y, target += rowBytes) {
        if (stored.empty() ||
            !TIFFReadFromUserBuffer(file.handle(), index, stored.data(), std::ssize(stored), target, rowBytes))
            return false;
        const std::size_t used = meter.measure(y, target, rowBytes);
        if (used == 0) return false;
        // The measured length can pass the end when the last row lacks its padding: 5 bytes left
        // and 6 used give an empty span, where subspan(6) would be undefined.
        stored = stored.subspan(std::min(used, stored.size()));
    }
    return true;
}

}  // namespace Orvo
