/*
 * Exercises the two kinds of image, one kept in tiles and one laid over a caller's buffer, and
 * compares their pixels with rasters worked out separately. Rows enter through construction,
 * pasting or blending and are read back for the comparison. Copies of a tiled image must stay
 * independent of later writes to the original. The progress callback registers itself with the
 * session, so it has to be created before the write it follows and stays active until it is
 * destroyed.
 */
#include <functional>
#include <optional>

#include "core/image/StaticImage.h"
#include "core/image/TiledImage.h"
#include "core/rows/Decomposer.h"
#include "support/Images.h"

namespace Orvo::test {
namespace {

using Construction = ImageConstructionException;

class Images : public SessionTest {
protected:
    Image blank(const Vector2i& size, std::uint8_t level = 0) const {
        return {size, gray, PixelValue::of(ValueType::GrayLevel, level), TileClass::Edge128};
    }

    const RgbGrayModel gray;
};

class RecordingCallback : public ProgressCallback {
public:
    // Calls are counted from 1, so the default of 0 matches no call and lets a write run to its
    // end.
    explicit RecordingCallback(std::size_t stopAtCall = 0) : stopAtCall_(stopAtCall) {
        session().setProgressCallback(this);
    }
    // The session was given a bare pointer to this object, which has to be withdrawn before the
    // object goes.
    ~RecordingCallback() override { session().setProgressCallback(nullptr); }

    bool update(int rowsDone, int /*rowsTotal*/) override {
        heard.push_back(rowsDone);
        return heard.size() != stopAtCall_;
    }

    std::vector<int> heard;

private:
    std::size_t stopAtCall_;
};

TEST_F(Images, ConstructionRefusesWhatDoesNotFit) {
    const PixelValue level(ValueType::GrayLevel);
    std::uint64_t memory = 0;
    const auto refuses = [](Construction::Code code, auto&& work) {
        return throws<Construction>(code, work, "TiledImage::construct");
    };
    EXPECT_TRUE(refuses(Construction::InvalidSize, [&] { Image({0, 5}, gray, level, TileClass::Default); }));
    EXPECT_TRUE(refuses(Construction::InvalidTileClass, [&] { Image({5, 5}, gray, level, TileClass::Edge1024); }));
    EXPECT_TRUE(refuses(Construction::InvalidTileClass, [&] {
        Image(rowsOf(Raster({5, 5}, 8), gray), TileClass::Edge64);
    }));
    EXPECT_TRUE(refuses(Construction::WrongFillType, [&] {
        Image({5, 5}, gray, PixelValue(ValueType::Rgba), TileClass::Default);
    }));
    // The size is invalid as well, but the missing buffer is what gets reported.
    EXPECT_TRUE(refuses(Construction::NullBuffer, [&] { Image(nullptr, {0, 0}, gray); }));
    // A data type that no kernel knows leaves an image unable to fill or copy a pixel, whatever its model claims.
    struct Unheard : DataModel {
        Unheard() : DataModel(ColorKind::None, DataType{7}) {}
        // A clone keeps this type, and with it the claim that a tile class is valid.
        DataModel* clone() const override { return new Unheard(*this); }
        bool isTileClassValid(TileClass /*tileClass*/) const override { return true; }
    } unheard;
    EXPECT_TRUE(refuses(Construction::InvalidTileClass, [&] { Image(&memory, {8, 1}, unheard); }));
    EXPECT_TRUE(refuses(Construction::InvalidTileClass, [&] {
        Image({8, 8}, unheard, PixelValue(unheard.valueType()), TileClass::Edge64);
    }));
    const Image overBuffer(&memory, {8, 1}, gray);
    EXPECT_TRUE(refuses(Construction::SourceNotTiled, [&] { return Image(overBuffer); }));
    EXPECT_TRUE(throws<SystemException>(SystemException::TooLarge, [&] { blank({1'000'000, 1'000'000}); }));
}

TEST_F(Images, BothKindsRefuseARegionOutsideBeforeTouchingAnything) {
    // Ten rows of 16 bytes leave room for padding after the 10 pixels of a row.
    Bytes memory(16 * 10);
    const Image tiled = blank({10, 10});
    const Image overBuffer(memory.data(), {10, 10}, gray);
    const Raster ones = Raster::noise({4, 4}, 8, 1, 0, 1);
    for (const Image* image : {&tiled, &overBuffer}) {
        ImageImp& imp = *image->getImp();
        // A region 4 wide at column 7 would end at 11, past the width of 10. Adding 4 to the last
        // origin would overflow an int, so the bounds check cannot rely on that sum.
        for (const Vector2i origin : {Vector2i(7, 0), {0, 7}, {-1, 0}, {0x7FFFFFFF, 0}}) {
            EXPECT_TRUE(throws<ImageException>(
                ImageException::OutOfBounds,
                [&] {
                    imp.read({4, 4}, origin);
                },
                "Image::read: Region Out Of Bounds"));
            EXPECT_TRUE(throws<ImageException>(ImageException::OutOfBounds,
                                               [&] { imp.paste(rowsOf(ones, gray), origin, false); }));
        }
        EXPECT_TRUE(throws<ImageException>(ImageException::OutOfBounds, [&] { imp.read({-2, 2}, {5, 5}); }));
        EXPECT_TRUE(throws<ImageException>(ImageException::OutOfBounds, [&] {
            imp.pasteColumns(rowsOf(ones, gray), {7, 7});
        }));
        EXPECT_TRUE(throws<ImageException>(
            ImageException::NotRgb, [&] { imp.blend(rowsOf(ones, gray), {}, 9, false); },
            imp.isStatic() ? "StaticImage:blend" : "TiledImage:blend"));
        EXPECT_TRUE(throws<ImageException>(
            ImageException::IncompatibleModel,
            [&] { imp.paste(rowsOf(ones, DataModel(DataType::Bits8, 8)), {}, false); },
            imp.isStatic() ? "StaticImage::paste" : "TiledImage::paste"));
        EXPECT_TRUE(throws<ImageException>(ImageException::IncompatibleModel, [&] { imp.setDataModel(RgbModel()); }));
        EXPECT_EQ(drain(imp.read({0, 2}, {1, 1})).size, Vector2i(0, 2));
        // The refused writes must leave no trace: the image is not marked as modified, and no
        // pixel has turned from 0 to 1.
        EXPECT_FALSE(imp.isModified());
        EXPECT_EQ(pixelsOf(*image), Raster({10, 10}, 8));
    }
    // The kinds differ on an unknown orientation: the tiled image returns no provider, the static
    // one a provider of size 0 by 0.
    EXPECT_EQ(tiled->readOriented({2, 2}, {}, Orientation{8}), nullptr);
    EXPECT_EQ(drain(overBuffer->readOriented({2, 2}, {}, Orientation{8})).size, Vector2i());
    // A static image gets no decomposer. The rows stay with own() here, which releases them at the
    // end of the statement.
    EXPECT_EQ(createDecomposer(overBuffer.getImp(), own(rowsOf(ones, gray)).get(), {}, Orientation::TopDown, false,
                               PixelValue()),
              nullptr);
}

TEST_F(Images, BothKindsPassOverTheSameTransparentPixelsAtEveryDepth) {
    RgbGrayModel clearLevels;
    std::vector<std::uint32_t> entries(256);
    // Gray levels divisible by 3 and palette entries divisible by 5 become transparent, so level 9
    // is passed over in pasting while index 9 is written.
    for (int value = 0; value < 256; ++value) {
        if (value % 3 == 0) clearLevels.clearAlpha(value);
        entries[value] = rgba(value, 1, 2, value % 5 == 0 ? 0 : 255);
    }
    const RgbPaletteModel palette(256, entries.data());
    const BitonalModel bitonal;
    const RgbModel withAlpha(32), withoutAlpha(24);
    const DataModel units16(ColorKind::None, DataType::Bits16), units64(ColorKind::None, DataType::Bits64);
    const auto never = [](std::uint64_t /*pixel*/) { return false; };
    const struct {
        const DataModel& model;
        // The mask 0x01FFFFFF leaves an alpha of 0 or 1, so transparent and barely opaque pixels
        // both occur; the model without alpha must write them alike.
        std::uint64_t mask;  ///< of the pasted noise
        std::function<bool(std::uint64_t)> isTransparent;
    } cases[] = {
        {bitonal, ~0ULL, never},
        {clearLevels, ~0ULL, [](std::uint64_t level) { return level % 3 == 0; }},
        {palette, ~0ULL, [](std::uint64_t index) { return index % 5 == 0; }},
        {units16, ~0ULL, never},
        {withAlpha, 0x01FFFFFF, [](std::uint64_t pixel) { return pixel >> 24 == 0; }},
        {withoutAlpha, 0x01FFFFFF, never},
        {units64, ~0ULL, never},
    };
    for (const auto& [model, mask, isTransparent] : cases) {
        const int bits = model.bitsPerPixel();
        SCOPED_TRACE(testing::Message() << bits << " bits of colour kind " << int(model.colorKind()));
        Vector2i edge;
        tileClassEdge(model.defaultTileClass(), edge.x, edge.y);
        const Vector2i size = edge + Vector2i(37, 5);
        // The 40 by 9 rows begin 21 columns and 4 rows before the corner where four tiles meet.
        // They reach 19 columns and 5 rows beyond it, down to the image's last row, so the paste
        // crosses tile borders in both directions.
        const Vector2i origin = edge - Vector2i(21, 4);
        const Raster before = Raster::noise(size, bits, 1);
        const Raster rows = Raster::noise({40, 9}, bits, 2, mask);
        Raster expected = before;
        for (int y = 0; y < rows.size.y; ++y)
            for (int x = 0; x < rows.size.x; ++x)
                if (!isTransparent(rows.at(x, y))) expected.set(origin.x + x, origin.y + y, rows.at(x, y));

        const Image tiled(rowsOf(before, model), TileClass::Default);
        Bytes memory(std::size_t(computeRowBytes(size.x, model.dataType())) * size.y);
        const Image overBuffer(memory.data(), size, model);
        overBuffer->paste(rowsOf(before, model), {}, false);
        for (const Image* image : {&tiled, &overBuffer}) {
            (*image)->paste(rowsOf(rows, model), origin, true);
            EXPECT_EQ(pixelsOf(*image), expected) << ((*image)->isStatic() ? "static" : "tiled");
        }
    }
}

TEST_F(Images, BlendingWholeOpacityPassesOverThePixelsThatPastingDoes) {
    // Rows of either RGB model, some of whose pixels have alpha 0, as the border of a view has.
    const Vector2i size{30, 20};
    const Raster before = Raster::opaqueNoise(size, 1);
    Raster rows = Raster::opaqueNoise({12, 7}, 2);
    for (int y = 0; y < rows.size.y; ++y)
        for (int x = 0; x < rows.size.x; ++x)
            if ((x + y) % 3 == 0) rows.set(x, y, rows.at(x, y) & 0xFFFFFF);
    // Blending keeps the image's alphas.
    const auto colorsOf = [](const Image& image) {
        Raster pixels = pixelsOf(image);
        for (int y = 0; y < pixels.size.y; ++y)
            for (int x = 0; x < pixels.size.x; ++x) pixels.set(x, y, pixels.at(x, y) & 0xFFFFFF);
        return pixels;
    };
    for (const int imageBits : {24, 32})
        for (const int rowBits : {24, 32})
            for (const bool overBuffer : {false, true}) {
                SCOPED_TRACE(testing::Message() << "rows of " << rowBits << " bits into an image of " << imageBits
                                                << (overBuffer ? ", static" : ", tiled"));
                const RgbModel imageModel(imageBits), rowModel(rowBits);
                // Declared before the images so that the buffers outlive the static images that
                // point into them.
                std::array<Bytes, 2> memory;
                std::array<std::optional<Image>, 2> images;
                for (int i = 0; i < 2; ++i) {
                    memory[i].resize(std::size_t(computeRowBytes(size.x, DataType::Bits32)) * size.y);
                    if (overBuffer) {
                        images[i].emplace(memory[i].data(), size, imageModel);
                        (*images[i])->paste(rowsOf(before, imageModel), {}, false);
                    } else {
                        images[i].emplace(rowsOf(before, imageModel), TileClass::Default);
                    }
                }
                (*images[0])->blend(rowsOf(rows, rowModel), {5, 6}, 255, true);
                (*images[1])->paste(rowsOf(rows, rowModel), {5, 6}, true);
                // The two results are held against each other, not against a fixed picture, so
                // blending has to agree with whatever pasting treats as transparent.
                EXPECT_EQ(colorsOf(*images[0]), colorsOf(*images[1]));
            }
}

TEST_F(Images, AnImageIsBuiltFromRowsInEveryOrder) {
    const Raster picture = Raster::noise({300, 140}, 8);
    for (int order = 0; order < 8; ++order) {
        TiledImage image;
        // Row order n goes with entry (n + 4) % 8 of allOrientations: order 0 with entry 4, order
        // 5 with entry 1. A wrong pairing would show as a turned or mirrored picture.
        image.constructFromRows(rowsOf(inOrientation(picture, allOrientations[(order + 4) % 8]), gray), RowOrder{order},
                                TileClass::Edge128);
        EXPECT_EQ(drain(image.read(image.size(), {})), picture) << order;
    }
}

TEST_F(Images, ACopyKeepsItsPixelsWhateverBecomesOfTheOriginalsVolume) {
    const Raster first = Raster::noise({200, 100}, 8, 1);
    const Raster second = Raster::noise({200, 100}, 8, 2);
    const Image original(rowsOf(first, gray), TileClass::Edge128);
    {
        const Image copy(original);
        // The copy shares the original's volume, so this write must move the original to another
        // one instead of changing the shared pixels.
        original->paste(rowsOf(second, gray), {}, false);
        EXPECT_EQ(pixelsOf(copy), first);
    }
    // The original's first volume went with the copy, and this image is given its id.
    const Image newcomer(rowsOf(first, gray), TileClass::Edge128);
    const Image copy(original);
    original->clear();
    original->paste(rowsOf(second.cut({}, {200, 50}), gray), {0, 50}, false);
    // If the original still used its former volume, its writes would land in newcomer, which now
    // has that id.
    EXPECT_EQ(pixelsOf(newcomer), first);
    EXPECT_EQ(pixelsOf(copy), second);
    // The paste after clearing covered rows 50 to 99, so rows 0 to 49 must read as zero and not as
    // what they held before.
    EXPECT_EQ(drain(original->read({200, 50}, {})), Raster({200, 50}, 8));
}

TEST_F(Images, ReactorsHearOfEachTileThatIsWritten) {
    struct Listener : ImageReactorInterface {
        void tileModified(int row, int column) override { heard.emplace_back(row, column); }
        std::vector<std::pair<int, int>> heard;
    } listener;
    const Image image = blank({600, 300});
    image->addReactor(&listener);
    // With tiles of 128 pixels, columns 250 to 449 fall into tile columns 1 to 3, and rows 130 and
    // 131 into tile row 1. A tile is reported once although two of its rows are written.
    image->paste(rowsOf(Raster({200, 2}, 8), gray), {250, 130}, false);
    image->removeReactor(&listener);
    image->clear();
    EXPECT_EQ(listener.heard, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}}));

    std::uint64_t memory = 0;
    EXPECT_TRUE(throws<ImageException>(ImageException::ReactorsUnsupported, [&] {
        Image(&memory, {8, 1}, gray)->addReactor(&listener);
    }));
}

TEST_F(Images, AStoppedWriteKeepsTheRowsDoneAndAllOtherPixels) {
    const Raster rows = Raster::noise({128, 250}, 8);
    // The mask of 0 suppresses the noise and leaves the pixels at 77, the level the blank image is
    // filled with.
    Raster expected = Raster::noise({128, 250}, 8, 1, 0, 77);
    const Image image = blank(rows.size, 77);
    const RecordingCallback callback(3);
    image->paste(rowsOf(rows, gray), {}, false);
    // The third call, at 8 rows, asks to stop. A closing report of 250 follows even so, and does
    // not mean that 250 rows were written.
    EXPECT_EQ(callback.heard, (std::vector{2, 5, 8, 250}));
    for (int y = 0; y < 8; ++y) expected.setRow(y, rows.row(y));
    EXPECT_EQ(pixelsOf(image), expected);
}

TEST_F(Images, AStaticImageReportsEachRowAndPastesUpwardsWithoutReports) {
    Raster memory({8, 5}, 8);
    Image image(memory.bytes.data(), memory.size, gray);
    const Raster rows = Raster::noise({8, 4}, 8);
    const RecordingCallback callback(2);
    image->paste(rowsOf(rows, gray), {}, false);
    // A row is written before it is reported: stopping at the second report, the one for row 1,
    // leaves rows 0 and 1 in memory.
    EXPECT_EQ(memory.cut({}, {8, 2}), rows.cut({}, {8, 2}));
    EXPECT_EQ(memory.cut({0, 2}, {8, 3}), Raster({8, 3}, 8));

    // The origin counts from the bottom here: the first row lands in memory row 5 - 1 - 1 = 3 and
    // the fourth in row 0.
    pasteIntoStaticImage(&image, rowsOf(rows, gray), {0, 1}, false);
    EXPECT_EQ(memory.cut({}, {8, 4}), inOrientation(rows, Orientation::BottomUp));
    EXPECT_EQ(callback.heard, (std::vector{0, 1}));
}

TEST_F(Images, AProviderThatIsPartlyReadWritesWhatItHasLeft) {
    const Raster rows = Raster::noise({128, 128}, 8);
    RowProviderInterface* provider = rowsOf(rows, gray);
    DataBuffer row(provider->rowBytes());
    provider->readRow(row);
    const Image image = blank(rows.size, 5);
    image->paste(provider, {}, false);
    // One row is already consumed, so source row 1 lands in image row 0 and source row 127 in row
    // 126. Image row 127 receives nothing and keeps its 5.
    EXPECT_EQ(drain(image->read({128, 127}, {})), rows.cut({0, 1}, {128, 127}));
    EXPECT_EQ(drain(image->read({2, 1}, {0, 127})), rowOf(8, {5, 5}));
}

}  // namespace
}  // namespace Orvo::test
