#include "codecs/tiff/TiffRowSource.h"

#include <orvo/DataBuffer.h>

#include <algorithm>

#include "codecs/tiff/TiffDecoder.h"
#include "core/Failures.h"
#include "core/Limits.h"

namespace Orvo {
namespace {

/// What the three sources have in common.
class BufferedSource : public TiffRowSource {
public:
    BufferedSource(const TiffInputFile& file, const TiffLayout& layout) : layout_(layout), decoder_(file, layout) {}

protected:
    /// The buffer, with at least that many bytes. It loses its contents when it grows.
    std::uint8_t* buffer(std::int64_t bytes) {
        if (bytes > limits::decoderMemory) failAsCorrupt();
        if (bytes > buffer_.size()) buffer_.resize(static_cast<int>(bytes));
        return buffer_.data();
    }

    const TiffLayout& layout_;
    TiffDecoder decoder_;

private:
    DataBuffer buffer_;
};

/// Uncompressed strips, of which only the region is read.
class StoredRows final : public BufferedSource {
public:
    using BufferedSource::BufferedSource;

    void copyRow(int row, const Extent& region, std::uint8_t* target) override {
        if (row < held_.min.y || row > held_.max.y || region.min.x != held_.min.x || region.max.x != held_.max.x)
            fetch(row, region);
        layout_.convert(target, rows_ + (row - held_.min.y) * layout_.blockRowBytes(), region.min.x, region.size().x);
    }

private:
    static constexpr std::int64_t readSize = 64 << 10;

    void fetch(int row, const Extent& region) {
        const std::int64_t stride = layout_.blockRowBytes();
        const std::int64_t first = layout_.offsetOf(region.min.x);
        const std::int64_t count = layout_.storedBytes(region.max.x + 1) - first;
        const int strip = row / layout_.blockSize.y;
        const int rowInStrip = row % layout_.blockSize.y;

        // Rows are read together, gaps and all, when the gaps are the smaller part.
        const int affordable = 2 * count >= stride ? static_cast<int>(readSize / stride) : 0;
        const int further =
            std::max(std::min({affordable, region.max.y - row, layout_.rowsOfBlock(strip) - 1 - rowInStrip}), 0);
        const std::int64_t bytes = further * stride + count;
        rows_ = buffer(bytes);
        decoder_.readStored(strip, rowInStrip * stride + first, bytes, rows_);
        held_ = Extent({region.min.x, row}, {region.size().x, further + 1});
    }

    Extent held_{{}, {}};
    std::uint8_t* rows_ = nullptr;
};

/// A row of tiles, or one compressed strip, decoded at once. Its rows are delivered whole.
class DecodedBlocks final : public BufferedSource {
public:
    using BufferedSource::BufferedSource;

    void copyRow(int row, const Extent& /*region*/, std::uint8_t* target) override {
        if (row / layout_.blockSize.y != blockRow_) decode(row / layout_.blockSize.y);
        const std::uint8_t* source = blocks_ + row % layout_.blockSize.y * layout_.blockRowBytes();
        const int width = layout_.blockSize.x;
        for (int x = 0; x < layout_.size.x; x += width, source += layout_.blockBytes())
            layout_.convert(target + layout_.deliveredBytes(x), source, 0, std::min(width, layout_.size.x - x));
    }

private:
    void decode(int blockRow) {
        const int across = layout_.blockCount().x;
        blocks_ = buffer(across * layout_.blockBytes());
        for (int i = 0; i < across; ++i) decoder_.decodeBlock(blockRow, i, blocks_ + i * layout_.blockBytes());
        blockRow_ = blockRow;
    }

    int blockRow_ = -1;
    std::uint8_t* blocks_ = nullptr;
};

/// Compressed strips too large to hold, which can only be decoded from their top. Their rows are delivered whole.
class StreamedRows final : public BufferedSource {
public:
    using BufferedSource::BufferedSource;

    void copyRow(int row, const Extent& /*region*/, std::uint8_t* target) override {
        std::uint8_t* const held = buffer(layout_.blockRowBytes());
        const int stripTop = row - row % layout_.blockSize.y;
        if (row < next_ - 1 || stripTop > next_) next_ = stripTop;
        for (; next_ <= row; ++next_) decoder_.decodeRow(next_, held);
        layout_.convert(target, held, 0, layout_.size.x);
    }

private:
    int next_ = 0;  ///< the row that the decoder gives next
};

}  // namespace

std::unique_ptr<TiffRowSource> TiffRowSource::create(const TiffInputFile& file, const TiffLayout& layout) {
    if (layout.isDecodedInBlocks()) return std::make_unique<DecodedBlocks>(file, layout);
    if (layout.compression == COMPRESSION_NONE) return std::make_unique<StoredRows>(file, layout);
    return std::make_unique<StreamedRows>(file, layout);
}

}  // namespace Orvo
