/*
 * Plays an image codec over rasters in memory, with failures and oddities that a test can switch
 * on. A reader opens frames, a frame creates row iterators, and all of them refer back to the
 * codec, which must therefore outlive them. They look its fields up as they are called, so most
 * changes to a setting reach objects that are already open. Many operations first pass their name
 * to call(), which throws if that one is meant to fail.
 */
#include "support/MemoryCodec.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace Orvo::test {
namespace {

class Iterator final : public SubSamplingRowIteratorInterface {
public:
    Iterator(MemoryCodec& codec, const Raster& frame) : codec_(codec), frame_(frame), region_({}, frame.size) {}

    // The raster without rows serves only to compute the bytes of a row. Asking for the columns
    // goes through call() too, so a failing getNumColumns() also makes this method and copyRow()
    // throw.
    int getRowBytes() override {
        codec_.call("getRowBytes");
        return Raster({getNumColumns(), 0}, frame_.bits).rowBytes() + codec_.spareRowBytes;
    }
    void copyRow(DataBuffer& row) override {
        codec_.call("copyRow");
        EXPECT_GE(row.size(), getRowBytes());
        Raster line({getNumColumns(), 1}, frame_.bits);
        // Takes every step_-th pixel, counted from the region's start: with a start at column 10
        // and a step of 2, x = 3 reads column 16.
        for (int x = 0; x < line.size.x; ++x)
            line.set(x, 0, frame_.at(region_.min.x + x * step_, region_.min.y + y_ * step_));
        // The rest of the buffer stays as the caller left it, so a test can tell whether stale
        // bytes are taken for pixels.
        if (codec_.bytesCopied) {
            std::copy_n(line.bytes.begin(), std::min<std::size_t>(*codec_.bytesCopied, line.bytes.size()), row.data());
            return;
        }
        // Fills the spare room with a pattern that is not zero, so that a caller who reads past
        // the pixels gets a visible difference. Ten 8-bit pixels with 9 spare bytes leave 0xEE in
        // bytes 10 to 18.
        std::fill(std::ranges::copy(line.bytes, row.data()).out, row.data() + getRowBytes(), 0xEE);
    }
    bool nextRow() override {
        codec_.call("nextRow");
        return ++y_ < getNumRows();
    }
    int getNumRows() override {
        codec_.call("getNumRows");
        // An answer set by the test also moves the end that nextRow() reports, since that asks
        // here.
        return codec_.rowsReported.value_or(region_.size().y / step_);
    }
    int getNumColumns() override {
        codec_.call("getNumColumns");
        return region_.size().x / step_;
    }
    void rewind() override {
        codec_.call("rewind");
        y_ = 0;
        // Passes are counted as they begin, whether or not they are read to the end.
        ++codec_.passes;
    }
    bool finish() override {
        codec_.call("finish");
        if (codec_.finishFails) fail<FormatCodecException>("finish", FormatCodecException::CorruptFile);
        return true;
    }

    void resetRegion() override { region_ = Extent({}, frame_.size); }
    void setRegionStart(int row, int column) override { region_.min = {column, row}; }
    void getRegionStart(int& row, int& column) override { row = region_.min.y, column = region_.min.x; }
    // The start must be set before the end, because the step is taken from the width between them.
    // A region 100 wide with an output width of 50 gives a step of 2; an output wider than the
    // region gives 1.
    void setRegionEnd(int row, int column) override {
        region_.max = {std::min(column, frame_.size.x - 1), std::min(row, frame_.size.y - 1)};
        // The output size comes first, so the step is known once the region is.
        if (outputWidth_ > 0) step_ = std::max(region_.size().x / outputWidth_, 1);
    }
    void getRegionEnd(int& row, int& column) override { row = region_.max.y, column = region_.max.x; }
    void setOutputSize(const Vector2i& size) override { outputWidth_ = size.x; }

private:
    MemoryCodec& codec_;
    // Refers to an element of the codec's `frames`, so that vector must not grow or shrink while
    // an iterator is in use.
    const Raster& frame_;
    Extent region_;
    int outputWidth_ = 0;
    int step_ = 1;
    int y_ = 0;
};

/// Hides that an iterator can read regions.
class WholeFrameIterator final : public RowIteratorInterface {
public:
    WholeFrameIterator(MemoryCodec& codec, const Raster& frame) : inner_(codec, frame) {}

    int getRowBytes() override { return inner_.getRowBytes(); }
    void copyRow(DataBuffer& row) override { inner_.copyRow(row); }
    bool nextRow() override { return inner_.nextRow(); }
    int getNumRows() override { return inner_.getNumRows(); }
    int getNumColumns() override { return inner_.getNumColumns(); }
    void rewind() override { inner_.rewind(); }
    bool finish() override { return inner_.finish(); }

private:
    // Held as a member rather than a base, so that a cast to the subsampling interface fails,
    // while counts and failures still work. Its region is never changed and stays the whole frame.
    Iterator inner_;
};

class Frame : public ReadImageFileFrameInterface {
public:
    // `usedUp` belongs to the reader and is shared by its frames, so a frame must not outlive its
    // reader.
    Frame(MemoryCodec& codec, int index, bool& usedUp)
        : codec_(codec), raster_(codec.frames[index]), index_(index), usedUp_(usedUp) {}

    int getFrameIndex() override {
        codec_.call("getFrameIndex");
        return index_;
    }
    void getDimensions(int& rows, int& columns) override {
        codec_.call("getDimensions");
        rows = raster_.size.y, columns = raster_.size.x;
    }
    ColorKind getDataModelKind() override {
        codec_.call("getDataModelKind");
        return codec_.colorKind;
    }
    DataType getPixelDataSize() override {
        codec_.call("getPixelDataSize");
        // Numbers the pixel sizes from 0: 1 bit gives bit_width(0) = 0, 8 bits give 1, 16 give 2,
        // 32 give 3 and 64 give 4. The cast relies on DataType having the same numbers.
        return static_cast<DataType>(std::bit_width(unsigned(raster_.bits / 8)));
    }
    int getBitsPerPixel() override {
        codec_.call("getBitsPerPixel");
        return codec_.bitsUsed ? codec_.bitsUsed : raster_.bits;
    }
    RowOrder getOrientation() override {
        codec_.call("getOrientation");
        return codec_.order;
    }
    int getNumPaletteEntries() override {
        codec_.call("getNumPaletteEntries");
        return int(codec_.palette.size() / 3);
    }
    void getPalette(int count, unsigned char* rgb) override {
        codec_.call("getPalette");
        // An entry is three bytes, and `count` must not exceed what getNumPaletteEntries()
        // answers.
        std::copy_n(codec_.palette.begin(), 3 * count, rgb);
    }
    RowIteratorInterface* createRowIterator() override {
        codec_.call("createRowIterator");
        // Answers the old flag and stores the new one in one step. With `decodesOnce` the first
        // call finds false and goes on, and later calls through any frame of this reader get null;
        // without it the flag stays false.
        if (std::exchange(usedUp_, codec_.decodesOnce)) return nullptr;
        if (codec_.readsRegions || codec_.subSamples) return new Iterator(codec_, raster_);
        return new WholeFrameIterator(codec_, raster_);
    }
    bool isTiled(int, int) override {
        codec_.call("isTiled");
        return codec_.tileEdge > 0;
    }
    FormatCodecPropertySetIterator* getProperties() override {
        codec_.call("getProperties");
        return new FormatCodecPropertySetIterator;
    }
    FormatCodecPropertyInterface* getPropertyByName(const StringBuffer&) override {
        codec_.call("getPropertyByName");
        return nullptr;
    }
    FormatCodecPropertyInterface* getPropertyById(PropertyId) override {
        codec_.call("getPropertyById");
        // The same property is answered for any id.
        return codec_.property ? codec_.property->clone() : nullptr;
    }

protected:
    MemoryCodec& codec_;
    const Raster& raster_;

private:
    int index_;
    bool& usedUp_;
};

class TiledFrame final : public Frame, public DirectTileReadInterface {
public:
    using Frame::Frame;

    int getTileSize(int) override { return codec_.tileEdge; }
    bool readTile(int tileRow, int tileColumn, void* buffer) override {
        const int edge = codec_.tileEdge;
        Raster tile({edge, edge}, raster_.bits);
        // A tile that reaches past the picture is filled only as far as there are pixels, and the
        // rest stays zero. With 100 rows and an edge of 64, the second row of tiles has 36 rows of
        // pixels.
        for (int y = 0; y < std::min(edge, raster_.size.y - tileRow * edge); ++y)
            for (int x = 0; x < std::min(edge, raster_.size.x - tileColumn * edge); ++x)
                tile.set(x, y, raster_.at(tileColumn * edge + x, tileRow * edge + y));
        std::ranges::copy(tile.bytes, static_cast<std::uint8_t*>(buffer));
        ++codec_.tilesRead;
        // The buffer is filled and the tile counted even when the answer is failure. Without a
        // damaged row set, the comparison holds for every tile.
        return !codec_.tilesFail && tileRow != codec_.damagedTileRow;
    }
};

class SubSamplingFrame final : public Frame, public SubSamplingInterface {
public:
    using Frame::Frame;

    bool computeSubSampledRegion(const Vector2i& regionSize, const Vector2i&, Vector2i& first,
                                 Vector2i& second) override {
        // Offers the region at full size and at half, rounded down, whatever size was wanted: 101
        // x 50 is offered as itself and as 50 x 25.
        first = regionSize;
        second = {regionSize.x / 2, regionSize.y / 2};
        return true;
    }
};

class Reader final : public ReadImageFileInterface {
public:
    // The count returns to zero once every reader is deleted, which lets a test find one left
    // open.
    explicit Reader(MemoryCodec& codec) : codec_(codec) { ++codec_.openReaders; }
    ~Reader() override { --codec_.openReaders; }

    ImageFormatCodec* getCodec() override { return &codec_; }
    const FileSpecifier* getFileSpecifier() override { return &file_; }
    int getNumFrames() override { return int(codec_.frames.size()); }
    ReadImageFileFrameInterface* openFrame(int index) override {
        if (index < 0 || index >= getNumFrames()) return nullptr;
        // Tiles take precedence: with `tileEdge` set, a frame does not offer SubSamplingInterface
        // even if `subSamples` is set, though its iterators can still read regions.
        if (codec_.tileEdge > 0) return new TiledFrame(codec_, index, usedUp_);
        return codec_.subSamples ? new SubSamplingFrame(codec_, index, usedUp_) : new Frame(codec_, index, usedUp_);
    }
    int getReservedValue() override { return 1; }
    FileSpecifier copyFileSpecifier() override { return file_; }

private:
    MemoryCodec& codec_;
    FileSpecifier file_ = MemoryCodec::file();
    bool usedUp_ = false;
};

}  // namespace

// The name must match the literal that an operation passes. The tile reads, the region setters and
// computeSubSampledRegion() pass none and cannot be made to throw this way.
void MemoryCodec::call(std::string_view callback) const {
    if (callback == failingCallback) fail<FormatCodecException>("MemoryCodec", FormatCodecException::CorruptFile);
}

// Each opening starts with a fresh flag, so under `decodesOnce` opening the file again gives one
// more iterator.
ReadImageFileInterface* MemoryCodec::openForRead(const FileSpecifier&) {
    return new Reader(*this);
}

}  // namespace Orvo::test
