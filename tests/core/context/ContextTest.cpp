/*
 * Checks the contexts through which pixels of an image are read and written, both those an image
 * creates and the direct kind that works on a tiled image. The main test class applies random
 * operations to several contexts on one image and to a plain array, and compares the two. The
 * other tests pin down single rules: bounds and rights, the order in which buffered tiles leave,
 * when changes are written back, and what happens to pixels set while a tile is out. A change may
 * stay in a context until a flush, a tile change or the end of the context.
 */
#include <random>

#include "core/FileReadDescriptor.h"
#include "core/context/DirectTileContextImp.h"
#include "support/Images.h"
#include "support/MemoryCodec.h"

namespace Orvo::test {
namespace {

using Context = std::unique_ptr<ImageContextImp>;
using enum ImageContextException::Code;

Context contextOf(const Image& image, ContextAccess access, int bufferCount = 1) {
    return own(image->createContext(access, image->size(), {}, bufferCount));
}

Context directContextOf(const Image& image, int bufferCount) {
    // The cast is unchecked, so the image must be a tiled one; the callers never pass a static
    // image.
    return std::make_unique<DirectTileContextImp>(static_cast<TiledImage*>(image.getImp()), bufferCount);
}

PixelValue gray(std::uint8_t level) {
    return PixelValue::of(ValueType::GrayLevel, level);
}

std::uint64_t getUnit(ImageContextRep& context, int bits, int x, int y) {
    switch (bits) {
        case 1: return context.getPixel1(x, y);
        case 8: return context.getPixel8(x, y);
        case 16: return context.getPixel16(x, y);
        // getPixel32 returns a signed value. Without the cast a unit of 0xFFFFFFFF would widen to
        // 64 set bits and differ from the array.
        case 32: return static_cast<std::uint32_t>(context.getPixel32(x, y));
        default: return context.getPixel64(x, y);
    }
}

void setUnit(ImageContextRep& context, int bits, int x, int y, std::uint64_t unit) {
    switch (bits) {
        // 0x100 is nonzero but its lowest byte is zero, so a context that narrowed the value or
        // tested its lowest bit would clear the pixel.
        case 1: return context.setPixel1(x, y, unit ? 0x100 : 0);
        case 8: return context.setPixel8(x, y, static_cast<int>(unit));
        case 16: return context.setPixel16(x, y, static_cast<int>(unit));
        case 32: return context.setPixel32(x, y, static_cast<int>(unit));
        default: return context.setPixel64(x, y, unit);
    }
}

/// Does the same random things to an image, through several contexts at once, and to a plain array. A context is
/// flushed only where a reader could not otherwise expect to see its pixels.
class RandomUse {
public:
    RandomUse(Image& image, Raster pixels) : image_(image), pixels_(std::move(pixels)), bits_(pixels_.bits) {
        // The reader has to come first, because run picks a context for writing from index 1
        // onwards.
        contexts_.push_back(contextOf(image, ContextAccess::Read, 2));
        contexts_.push_back(contextOf(image, ContextAccess::Write));
        contexts_.push_back(contextOf(image, ContextAccess::Write));
        // A static image has no tiles of its own to work on directly, so it gets three contexts
        // instead of four.
        if (!image->isStatic()) contexts_.push_back(directContextOf(image, 3));
    }

    void run(int steps) {
        // The first failure ends the run, since after it the image and the array differ and later
        // steps would fail for the same reason.
        for (int step = 0; step < steps && !testing::Test::HasFailure(); ++step) {
            SCOPED_TRACE(testing::Message() << bits_ << " bits, step " << step);
            // Most of it happens where four tiles meet.
            const Vector2i centre = image_->isStatic() ? Vector2i(8, 8) : image_->tileSize();
            // Three times out of four the pixel lies from 3 left to 2 right of the corner point
            // and from 2 above to 1 below it. Otherwise it may be anywhere in the image.
            at_ = below(4) ? centre + Vector2i(below(6) - 3, below(4) - 2)
                           : Vector2i(below(pixels_.size.x), below(pixels_.size.y));
            // Of 200 steps about 90 read, 90 write, 18 paste and 2 copy. A static image lets the
            // copies pass unused.
            const int kind = below(200);
            if (kind < 90)
                read(*contexts_[below(contexts_.size())]);
            else if (kind < 180)
                write(*contexts_[1 + below(contexts_.size() - 1)]);
            else if (kind < 198)
                paste();
            else if (!image_->isStatic())
                copy();
        }
        // Ending the contexts writes out the changes they still hold, so this has to come before
        // the image is compared. It also means that an object can run just once.
        contexts_.clear();
        EXPECT_EQ(pixelsOf(image_), pixels_);
        if (copy_) {
            EXPECT_EQ(pixelsOf(*copy_), copiedPixels_);
        }
    }

private:
    // Gives 0 to limit - 1. The limit must not be zero, as it is a divisor.
    int below(std::size_t limit) { return static_cast<int>(dice_() % limit); }
    // Takes the highest bits. The width must be 1 to 64, because a shift by 64 is undefined.
    std::uint64_t randomUnit(int bits) { return dice_() >> (64 - bits); }
    // The width is at least 1 and at most what is left of the row, so a patch never crosses the
    // right edge. The caller limits the row count in the same way.
    Raster randomRows(int count) { return Raster::noise({1 + below(pixels_.size.x - at_.x), count}, bits_, dice_()); }
    void flushLastWriter() { lastWriter_ ? lastWriter_->flush() : void(); }

    void store(const Raster& patch) {
        for (int y = 0; y < patch.size.y; ++y)
            for (int x = 0; x < patch.size.x; ++x) pixels_.set(at_.x + x, at_.y + y, patch.at(x, y));
    }

    /// The current row as whole units of a random width, and the one of them that is nearest to the current pixel.
    std::pair<Raster, int> rowInUnits() {
        // The width of a unit is independent of the width of a pixel, so one unit may hold several
        // pixels or a part of one.
        const int bits = bitsOfDataType(allDataTypes[below(allDataTypes.size())]);
        // Only whole bytes of the row count, then whole units. 75 pixels of 1 bit fill 9 whole
        // bytes, or 72 bits, which make 4 units of 16 bits.
        Raster units({pixels_.size.x * bits_ / 8 * 8 / bits, 1}, bits);
        units.setRow(0, pixels_.row(at_.y));
        // A random bit of the pixel selects the unit, so each part of a wide pixel can be hit. In
        // the row of 75 bits, pixel 70 would lie in unit 4 and is moved back to the last one, unit
        // 3.
        return {units, std::min((at_.x * bits_ + below(bits_)) / bits, units.size.x - 1)};
    }

    void read(ImageContextRep& context) {
        const int kind = below(8);
        // A context sees its own pending pixels, but others see them only after a flush. readRow
        // of a direct context reads past its own buffers as well, so it needs the flush even when
        // it wrote last.
        if (&context != lastWriter_ || (kind == 0 && dynamic_cast<DirectTileContextImp*>(&context))) flushLastWriter();
        if (kind == 0) {
            Raster row(randomRows(1).size, bits_);
            context.readRow(at_.y, at_.x, row.size.x, row.row(0));
            EXPECT_EQ(row, pixels_.cut(at_, row.size));
        } else if (kind < 4) {
            const PixelValue value = context.getValue(at_.x, at_.y);
            EXPECT_EQ(value.valueType, image_->dataModel().valueType());
            // All 64 bits are compared, so the bits above a narrow pixel have to be zero.
            EXPECT_EQ(value.as<std::uint64_t>(), pixels_.at(at_.x, at_.y));
        } else {
            const auto [units, x] = rowInUnits();
            EXPECT_EQ(getUnit(context, units.bits, x, at_.y), units.at(x, 0));
        }
    }

    void write(ImageContextRep& context) {
        // No other writer is flushed first, so two contexts may change the same tile in turn, and
        // neither may undo what the other wrote.
        const std::uint64_t pixel = randomUnit(bits_);
        const PixelValue value = PixelValue::of(image_->dataModel().valueType(), pixel);
        const int kind = below(12);
        if (kind == 0) {
            const Raster row = randomRows(1);
            context.writeRow(at_.y, at_.x, row.size.x, row.row(0));
            store(row);
        } else if (kind == 1) {
            // The mask of 0 removes the noise and leaves the last argument, so the whole row holds
            // the one pixel that fillRow is given.
            const Raster row = Raster::noise(randomRows(1).size, bits_, 1, 0, pixel);
            context.fillRow(at_.y, at_.x, row.size.x, value);
            store(row);
        } else if (kind == 2) {
            changeTile(context, pixel);
        } else if (kind < 7) {
            context.setValue(at_.x, at_.y, value);
            pixels_.set(at_.x, at_.y, pixel);
        } else {
            auto [units, x] = rowInUnits();
            units.set(x, 0, randomUnit(units.bits));
            setUnit(context, units.bits, x, at_.y, units.at(x, 0));
            // The changed unit goes back into the array as raw bytes, which updates each pixel
            // that it covers, wholly or in part.
            std::ranges::copy(units.bytes, pixels_.row(at_.y));
        }
        // Only the latest writer is remembered. What an earlier one still holds must therefore
        // reach readers without a flush by this class.
        lastWriter_ = &context;
    }

    void changeTile(ImageContextRep& context, std::uint64_t pixel) {
        // As in read, a direct context first brings its pending pixels into the image, where the
        // tile is taken from.
        if (dynamic_cast<DirectTileContextImp*>(&context)) context.flush();
        const Vector2i edges = image_->tileSize();
        void* tile = nullptr;
        ASSERT_TRUE(context.acquireTile(at_.y / edges.y, at_.x / edges.x, &tile));
        const int rowBytes = computeRowBytes(edges.x, image_->dataModel().dataType());
        // The remainder is taken before the multiplication: this is the row within the tile times
        // the bytes of a tile row.
        std::uint8_t* bytes = static_cast<std::uint8_t*>(tile) + at_.y % edges.y * rowBytes;
        // The whole tile row is copied out, changed and copied back, so that a pixel narrower than
        // a byte can be set too.
        Raster row({rowBytes * 8 / bits_, 1}, bits_);
        row.setRow(0, bytes);
        row.set(at_.x % edges.x, 0, pixel);
        std::ranges::copy(row.bytes, bytes);

        // A pixel that is set while the tile is out stays set, whatever becomes of the copy.
        const bool setsPixel = below(2);
        const Vector2i corner(at_.x / edges.x * edges.x, at_.y / edges.y * edges.y);
        // The last tiles reach past the image, so the second pixel is held inside it.
        const Vector2i other(std::min(corner.x + below(edges.x), pixels_.size.x - 1),
                             std::min(corner.y + below(edges.y), pixels_.size.y - 1));
        const std::uint64_t otherPixel = randomUnit(bits_);
        if (setsPixel) context.setValue(other.x, other.y, PixelValue::of(image_->dataModel().valueType(), otherPixel));

        const bool commit = below(2);
        commit ? void(context.commitTile()) : context.releaseTile();
        // Releasing drops the change to the tile, except for a static image, where the tile is the
        // image's own memory. The two pixels may coincide, and then the one set through the
        // context must win, so it is stored second.
        if (commit || image_->isStatic()) pixels_.set(at_.x, at_.y, pixel);
        if (setsPixel) pixels_.set(other.x, other.y, otherPixel);
    }

    void paste() {
        const Raster patch = randomRows(std::min(3, pixels_.size.y - at_.y));
        // The patch goes past the contexts and nothing is flushed before. Tiles they have buffered
        // must show it afterwards, and their pending pixels may neither cover it nor get lost
        // beside it.
        image_->paste(rowsOf(patch, image_->dataModel()), at_, false);
        store(patch);
    }

    void copy() {
        if (copy_) {
            // Before the old copy is replaced it is checked once more: writes to the original
            // since then must not have reached it.
            EXPECT_EQ(pixelsOf(*copy_), copiedPixels_);
        }
        // The copy is made from the image itself, so pending pixels have to be there first.
        flushLastWriter();
        copy_ = std::make_unique<Image>(image_);
        copiedPixels_ = pixels_;
    }

    Image& image_;
    Raster pixels_;
    int bits_;
    // It is never seeded, so each run makes the same choices and a failure comes back at the same
    // step.
    std::mt19937_64 dice_;
    Vector2i at_;
    std::vector<Context> contexts_;
    // Null until the first write. It points into contexts_ and must not be used once they are
    // gone.
    ImageContextRep* lastWriter_ = nullptr;
    std::unique_ptr<Image> copy_;
    Raster copiedPixels_;
};

/// Lists the tile columns that are written.
struct WriteLog : ImageReactorInterface {
    void tileModified(int /*tileRow*/, int tileColumn) override { columns.push_back(tileColumn); }

    std::vector<int> columns;
};

using ContextTest = SessionTest;

TEST_F(ContextTest, RandomUseOfATiledImageEqualsAPlainArray) {
    for (const DataType type : allDataTypes) {
        const DataModel model(ColorKind::None, type);
        Vector2i size;
        tileClassEdge(model.defaultTileClass(), size.x, size.y);
        // Going 37 columns and 5 rows past one tile gives two by two tiles, most of which reach
        // far beyond the image.
        size = size + Vector2i(37, 5);
        Image image(size, model, PixelValue::of(model.valueType(), 1), TileClass::Default);
        // The mask of 0 makes each pixel 1, the value the image was created with.
        RandomUse(image, Raster::noise(size, model.bitsPerPixel(), 1, 0, 1)).run(2000);
    }
}

TEST_F(ContextTest, RandomUseOfAStaticImageEqualsAPlainArray) {
    for (const DataType type : allDataTypes) {
        const DataModel model(ColorKind::None, type);
        const Vector2i size(75, 12);
        Bytes memory(1 + computeRowBytes(size.x, type) * size.y);
        // The image starts one byte into the memory, so units wider than a byte lie at odd
        // addresses and must be read without relying on alignment.
        Image image(memory.data() + 1, size, model);
        RandomUse(image, Raster(size, model.bitsPerPixel())).run(1000);
    }
}

TEST_F(ContextTest, RefusesWhatLiesOutsideItsRegionOrItsRights) {
    const Image image({300, 20}, RgbGrayModel(), gray(7), TileClass::Default);
    EXPECT_TRUE(throws<ImageException>(
        ImageException::OutOfBounds,
        [&] {
            // Two columns from 299 on would need column 300, and the last one is 299.
            image->createContext(ContextAccess::Read, {2, 2}, {299, 0}, 1);
        },
        "Image::createContext: Region Out Of Bounds"));

    const Context context = own(image->createContext(ContextAccess::Read, {2, 2}, {3, 5}, 0));
    const auto refuses = [](auto code, auto work) { return throws<ImageContextException>(code, work); };
    // Positions count units from the start of the image row, not of the region. Pixels 3 and 4 are
    // bits 24 to 39, and the 16-bit unit 1 holds pixels 2 and 3.
    for (const auto& [bits, first, last] : {std::array{1, 24, 39}, {8, 3, 4}, {16, 1, 1}, {32, 0, 0}, {64, 0, 0}}) {
        const auto get = [&context, width = bits](int x, int y) {
            return [=, &context] { getUnit(*context, width, x, y); };
        };
        get(first, 5)();
        get(last, 6)();
        for (const auto& outside : {get(first - 1, 5), get(last + 1, 5), get(first, 4), get(first, 7)})
            EXPECT_TRUE(throws<ImageContextException>(OutOfBounds, outside, "Out of bounds request")) << bits;
    }

    context->setStrictBounds(false);
    context->setOutOfBoundsValue(gray(200));
    EXPECT_EQ(context->getPixel8(2, 5), 200);
    EXPECT_EQ(context->getPixel8(3, 5), 7);
    // Setting the mode again also resets the value for outside pixels to 0, so a chosen value has
    // to be set after the mode.
    context->setStrictBounds(false);
    EXPECT_EQ(context->getPixel8(2, 5), 0);

    Bytes row(4);
    void* tile = nullptr;
    // Loose bounds help only the reading of single pixels. Rows, writes and tiles outside still
    // throw, here because columns 4 and 5 are asked for and the region ends at 4.
    EXPECT_TRUE(refuses(OutOfBounds, [&] { context->readRow(5, 4, 2, row.data()); }));
    // Adding this count to column 4 overflows int, so the end of the row must not be computed that
    // way.
    EXPECT_TRUE(refuses(OutOfBounds, [&] { context->readRow(5, 4, std::numeric_limits<int>::max(), row.data()); }));
    EXPECT_TRUE(refuses(OutOfBounds, [&] { context->setPixel8(2, 5, 1); }));
    EXPECT_TRUE(refuses(OutOfBounds, [&] { context->acquireTile(0, 2, &tile); }));
    EXPECT_TRUE(refuses(OutOfBounds, [&] { context->tileHasData(-1, 0); }));
    EXPECT_TRUE(refuses(ReadOnly, [&] { context->setPixel8(3, 5, 1); }));
    // Pixel (0, 0) is also outside the region, yet the missing right is reported, whereas
    // setPixel8 above reports the bounds first.
    EXPECT_TRUE(refuses(ReadOnly, [&] { context->writeRow(0, 0, 1, row.data()); }));
    EXPECT_TRUE(refuses(ReadOnly, [&] { context->fillRow(5, 3, 1, gray(1)); }));

    // Without a tile out there is nothing to commit, and that succeeds even for a reader.
    EXPECT_TRUE(context->commitTile());
    context->acquireTile(0, 1, &tile);
    EXPECT_TRUE(refuses(TileAlreadyAcquired, [&] { context->acquireTile(0, 0, &tile); }));
    EXPECT_TRUE(refuses(ReadOnly, [&] { context->commitTile(); }));
    EXPECT_FALSE(image->isModified());
}

TEST_F(ContextTest, TheLastUnitOfAStaticImageLiesInItsMemory) {
    Bytes memory = randomBytes(2 * 16);
    const Image image(memory.data(), {10, 2}, RgbGrayModel());
    const Context context = contextOf(image, ContextAccess::Read);
    context->setPixel64(1, 1, 0x0102030405060708);
    // A row of 10 pixels takes 16 bytes, so unit 1 of row 1 starts at 16 + 8 = 24 and, in
    // little-endian order, with its lowest byte. The context was opened for reading, but on a
    // static image the write still goes through.
    EXPECT_EQ(memory[24], 8);
    EXPECT_TRUE(throws<ImageContextException>(OutOfBounds, [&] { context->getPixel64(2, 1); }));
}

TEST_F(ContextTest, TheTileThatWasLoadedFirstLeavesFirst) {
    MemoryCodec codec({Raster::noise({3 * 128, 128}, 8)});
    codec.tileEdge = 128;
    session().registerFormatCodec(&codec);
    const Image image(FileReadDescriptor(MemoryCodec::file()), TileClass::Automatic);
    for (const Context& context : {contextOf(image, ContextAccess::Read, 2), directContextOf(image, 2)}) {
        std::vector<int> loads;
        // With two buffers, tile 2 pushes out tile 0, which was loaded first although it was used
        // last. Tile 1 is then still there and tile 0 has to be loaded again. Dropping the least
        // recently used tile would load tile 1 again too.
        for (const int tile : {0, 1, 0, 2, 1, 0}) {
            codec.tilesRead = 0;
            EXPECT_EQ(context->getPixel8(128 * tile, 9), codec.frames[0].at(128 * tile, 9));
            loads.push_back(codec.tilesRead);
        }
        EXPECT_EQ(loads, std::vector({1, 1, 0, 1, 0, 1}));
    }
}

TEST_F(ContextTest, WritesBackOnlyChangedTilesAndOnlyAsTheyLeave) {
    for (const bool direct : {false, true}) {
        const Image image({3 * 256, 4}, RgbGrayModel(), gray(7), TileClass::Default);
        WriteLog log;
        image->addReactor(&log);
        Context context = direct ? directContextOf(image, -1) : contextOf(image, ContextAccess::Write, 5);
        context->setPixel8(0, 0, 1);
        context->setPixel8(1, 1, 1);
        EXPECT_FALSE(context->tileHasData(0, 0));
        // Asking for tile 1 makes tile 0 leave, and that writes it back, whether the buffer count
        // was given as -1 or as 5.
        context->getPixel8(256, 0);
        EXPECT_TRUE(context->tileHasData(0, 0));
        context->flush();

        context->setPixel8(512, 0, 9);
        std::uint8_t inRow = 0;
        context->readRow(0, 512, 1, &inRow);
        // readRow of the direct context reads the image, which still holds 7, while the other
        // context finds the 9 in its buffer.
        EXPECT_EQ(inRow, direct ? 7 : 9);
        context.reset();
        // Tile 0 is reported once for its two changed pixels, tile 1 was only read, and tile 2 is
        // written as the context ends.
        EXPECT_EQ(log.columns, std::vector({0, 2}));
    }
}

TEST_F(ContextTest, PixelsSetWhileATileIsOutOutliveItsCommit) {
    for (const bool direct : {false, true}) {
        for (const bool commit : {false, true}) {
            SCOPED_TRACE(testing::Message() << "direct " << direct << ", commit " << commit);
            const Image image({300, 20}, RgbGrayModel(), gray(7), TileClass::Default);
            const Context context = direct ? directContextOf(image, 2) : contextOf(image, ContextAccess::Write);
            void* tile = nullptr;
            context->acquireTile(0, 0, &tile);
            static_cast<std::uint8_t*>(tile)[0] = 5;
            // This pixel lies in the tile that is out, whose copy still has 7 there. A commit that
            // wrote the whole copy over it would lose the 42.
            context->setPixel8(1, 1, 42);
            context->setPixel8(257, 1, 43);
            commit ? void(context->commitTile()) : context->releaseTile();
            context->flush();
            EXPECT_EQ(drain(image->read({2, 1}, {0, 0})), rowOf(8, {commit ? 5U : 7U, 7}));
            EXPECT_EQ(drain(image->read({2, 1}, {0, 1})), rowOf(8, {7, 42}));
            EXPECT_EQ(drain(image->read({1, 1}, {257, 1})), rowOf(8, {43}));
        }
    }
}

TEST_F(ContextTest, ARefusedTileWritesNothing) {
    const Image image({3 * 256, 4}, RgbGrayModel(), gray(7), TileClass::Default);
    WriteLog log;
    image->addReactor(&log);
    const Context context = contextOf(image, ContextAccess::Write);
    void* tile = nullptr;
    context->acquireTile(0, 0, &tile);
    // The pixel waits in the buffer of tile 1. The refused calls that follow must fail before they
    // push that tile out, or the log would show a write.
    context->setPixel8(256, 0, 9);
    EXPECT_TRUE(throws<ImageContextException>(TileAlreadyAcquired, [&] { context->acquireTile(0, 2, &tile); }));
    const std::uint8_t level = 3;
    EXPECT_TRUE(throws<ImageContextException>(TileAlreadyAcquired, [&] { context->writeRow(0, 600, 1, &level); }));
    context->releaseTile();
    EXPECT_TRUE(throws<ImageContextException>(OutOfBounds, [&] { context->acquireTile(0, 3, &tile); }));
    EXPECT_EQ(log.columns, std::vector<int>());
    context->flush();
    EXPECT_EQ(log.columns, std::vector({1}));
}

TEST_F(ContextTest, ClearingTheImageReachesEveryCopy) {
    const Image image(rowsOf(Raster::noise({4, 4}, 8, 1, 0, 5), RgbGrayModel()), TileClass::Default);
    const Context reader = contextOf(image, ContextAccess::Read);
    const Context writer = contextOf(image, ContextAccess::Write);
    EXPECT_EQ(reader->getPixel8(1, 1), 5);
    writer->setPixel8(2, 2, 9);
    image->clear();
    // The reader had already buffered a 5 here, so clearing must make such tiles invalid.
    EXPECT_EQ(reader->getPixel8(1, 1), 0);
    // The pixel set before the clearing is dropped with the rest; a flush that still wrote it
    // would leave a 9 in the image.
    writer->flush();
    EXPECT_EQ(pixelsOf(image), Raster({4, 4}, 8));
}

}  // namespace
}  // namespace Orvo::test
