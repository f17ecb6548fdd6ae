/*
 * Makes random writes to an image and to a plain pixel array, then compares the two. The fixture
 * sets up both for one depth and one kind of storage; a write picks a region, feeds new rows to
 * the image and applies the same rule to the array pixel by pixel. Reads are checked in changing
 * orientations, and an earlier copy must keep its pixels while the original is written on. One
 * sequence of dice drives it all, so an added or moved roll changes what follows.
 */
#include <random>

#include "core/image/TiledImage.h"
#include "core/rows/Decomposer.h"
#include "support/Images.h"

namespace Orvo::test {
namespace {

/// Declares runs that move from row to row, some of them empty.
class RowsWithRuns : public RasterRows {
public:
    using RasterRows::RasterRows;

    // Every seventh row has no runs. Elsewhere bands of 50 pixels shift left by one per row: row 1
    // covers x from 0 to 48 and again from 99 to 148.
    static bool covers(int x, int y) { return y % 7 != 0 && (x + y) / 50 % 2 == 0; }

    bool readRow(DataBuffer& row) override {
        // The runs belong to the row about to be read, so they are built before the base class
        // reads it. The cursor must go back to 0 as well, or nextRun would go on from its place in
        // the old row.
        runs_.clear();
        for (int x = 0; x < size().x; ++x) {
            if (!covers(x, rowsRead())) continue;
            if (runs_.empty() || runs_.back().first + runs_.back().second != x) runs_.emplace_back(x, 0);
            ++runs_.back().second;
        }
        resetRuns();
        return RasterRows::readRow(row);
    }
    bool hasRuns() const override { return true; }
    bool nextRun(int& start, int& length) override {
        if (next_ == runs_.size()) return false;
        std::tie(start, length) = runs_[next_++];
        return true;
    }
    void resetRuns() override { next_ = 0; }
    int runCount() const override { return int(runs_.size()); }

private:
    std::vector<std::pair<int, int>> runs_;
    std::size_t next_ = 0;
};

/// While it lives the budget is spent, so that every other job gets half of what it wants.
class BudgetHog : public Job {
public:
    BudgetHog() {
        session().setMemoryLimit(1);
        session().jobManager()->registerJob(this);
        setJobManager(session().jobManager());
        acquireBuffer();
    }
    int bytesPerUnit() const override { return 1 << 16; }
    Vector2i unitCounts() const override { return {1, 1}; }
    void progress(int&, int&) const override {}
};

// Each share is cut to an integer before the two are added. Level 200 over 100 at alpha 128 gives
// 100 + 49 = 149, where a single cut at the end would give 150. The target keeps its top byte.
std::uint64_t blended(std::uint64_t source, std::uint64_t target, int alpha) {
    const auto share = [](std::uint64_t level, int opacity) {
        return int(level * (1 / 255.0) * (opacity * (1 / 255.0)) * 255.0);
    };
    std::uint64_t result = target & 0xFF000000;
    for (const int shift : {0, 8, 16})
        result |= std::uint64_t(
                      std::min(share(source >> shift & 255, alpha) + share(target >> shift & 255, 255 - alpha), 255))
                  << shift;
    return result;
}

enum class Storage { Tiled, TiledShortOfMemory, Static };

/// Does the same to an image and to a plain array.
class RandomImage : public SessionTest, public testing::WithParamInterface<std::tuple<DataType, Storage>> {
protected:
    RandomImage() {
        if (type == DataType::Bits32) model = std::make_unique<RgbModel>();
        if (type == DataType::Bits8) {
            auto gray = std::make_unique<RgbGrayModel>();
            gray->clearAlpha(0);
            gray->clearAlpha(1);
            model = std::move(gray);
        }
        // The smallest tile edge depends on the depth, and the image is sized from it: an edge of
        // 64 gives 229 by 133 pixels, so the last column and row of tiles are only partly used.
        auto smallest = TileClass::Edge64;
        while (!model->isTileClassValid(smallest)) smallest = TileClass{int(smallest) + 1};
        const int edge = 64 << int(smallest);

        // Two or three tiles get one unit when memory is short, four get two.
        expected = Raster({3 * edge + 37, 2 * edge + 5}, model->bitsPerPixel());
        // The static image starts one byte into the buffer, hence the extra byte, so that its rows
        // are not aligned. `memory` is declared before `image` and therefore outlives it.
        memory.resize(std::size_t(computeRowBytes(expected.size.x, type)) * expected.size.y + 1);
        image = storage == Storage::Static
                    ? std::make_unique<Image>(memory.data() + 1, expected.size, *model)
                    : std::make_unique<Image>(expected.size, *model, PixelValue(model->valueType()), smallest);
        if (storage == Storage::TiledShortOfMemory) hog.emplace();
    }

    int roll(int count) { return int(dice() % count); }

    Extent anyRegion() {
        // A region is never empty and never leaves the image. Start and end each touch the border
        // in at least a third of the cases. `limit - start` stays above 0, which roll needs for
        // its division.
        const auto stretch = [&](int limit) {
            const int start = roll(3) == 0 ? 0 : roll(limit);
            return std::pair{start, roll(3) == 0 ? limit - start : 1 + roll(limit - start)};
        };
        const auto [x, width] = stretch(expected.size.x);
        const auto [y, height] = stretch(expected.size.y);
        return {{x, y}, {width, height}};
    }

    /// Hands `write` new rows for a region, and lays them over the array with `mix(source, target)`.
    template <class Write, class Mix>
    void writeBoth(const Extent& region, Orientation orientation, Write write, Mix mix) {
        // Few bits are set, so that many pixels are transparent in one way or another.
        const Raster stream =
            Raster::noise(oriented(region.size(), orientation), expected.bits, dice(), 0x0100000081000083);
        const bool withRuns = roll(3) == 0;
        write(withRuns ? new RowsWithRuns(stream, *model) : rowsOf(stream, *model));
        for (int i = 0; i < stream.size.y; ++i)
            for (int j = 0; j < stream.size.x; ++j) {
                // Runs count in the coordinates of the stream, while `at` is the place in the
                // image after turning. Pixels outside the runs leave the array as it was.
                const Vector2i at = region.min + placeInRegion(j, i, stream.size, orientation);
                if (!withRuns || RowsWithRuns::covers(j, i))
                    expected.set(at.x, at.y, mix(stream.at(j, i), expected.at(at.x, at.y)));
            }
    }

    void paste(bool transparent) {
        const Extent region = anyRegion();
        // Levels 0 and 1 are the ones the constructor made clear in the gray model. At depths
        // other than 8 and 32 the flag must make no difference.
        const auto isSkipped = [&](std::uint64_t pixel) {
            if (type == DataType::Bits32) return pixel >> 24 == 0;
            return type == DataType::Bits8 && pixel < 2;
        };
        writeBoth(
            region, Orientation::TopDown, [&](auto* rows) { (*image)->paste(rows, region.min, transparent); },
            [&](std::uint64_t source, std::uint64_t target) {
                return transparent && isSkipped(source) ? target : source;
            });
    }

    void blend(bool transparent) {
        const Extent region = anyRegion();
        const int alpha = roll(256);
        writeBoth(
            region, Orientation::TopDown, [&](auto* rows) { (*image)->blend(rows, region.min, alpha, transparent); },
            [&](std::uint64_t source, std::uint64_t target) {
                return transparent && source >> 24 == 0 ? target : blended(source, target, alpha);
            });
    }

    void decompose(Orientation orientation, bool transparent) {
        const Extent region = anyRegion();
        const auto write = [&](RowProviderInterface* rows) {
            // The decomposer does not own the rows; `source` does, and it outlives the temporary
            // decomposer. The key is the pixel value 0, not the alpha of the model: an 8-bit 1 is
            // written here, where a transparent paste skips it.
            const Rows source(rows);
            own(createDecomposer(image->getImp(), rows, region.min, orientation, transparent, PixelValue()))
                ->decompose();
        };
        writeBoth(region, orientation, write, [&](std::uint64_t source, std::uint64_t target) {
            return transparent && source == 0 ? target : source;
        });
    }

    void pasteColumns() {
        Extent region = anyRegion();
        // A static image is written from its left edge, with the first row passed as the x of the
        // origin: a region starting at row 12 gets (12, 0). A tiled image gets the corner of the
        // region.
        if (storage == Storage::Static) region = Extent({0, region.min.y}, region.size());
        const Vector2i origin = storage == Storage::Static ? Vector2i(region.min.y, 0) : region.min;
        writeBoth(
            region, Orientation::LeftRightUpward, [&](auto* rows) { (*image)->pasteColumns(rows, origin); },
            [](std::uint64_t source, std::uint64_t) { return source; });
    }

    void clear() {
        const std::uint64_t fill = type == DataType::Bits1 ? roll(2) : dice();
        (*image)->setFillValue(PixelValue::of(model->valueType(), fill));
        (*image)->clear();
        expected = Raster::noise(expected.size, expected.bits, 1, 0, fill);
    }

    void checkRead(Orientation orientation) {
        const Extent region = anyRegion();
        const Raster stream = inOrientation(expected.cut(region.min, region.size()), orientation);
        RowProviderInterface* rows = (*image)->readOriented(region.size(), region.min, orientation);
        // At least one row is left to compare. The ASSERT below leaves only this function, so the
        // round goes on after a failure.
        const int skipped = roll(stream.size.y);
        for (int i = 0; i < skipped; ++i) dynamic_cast<RowSkipper&>(*rows).skipRow();
        ASSERT_EQ(drain(rows), stream.cut({0, skipped}, stream.size - Vector2i(0, skipped)));
    }

    const DataType type = std::get<DataType>(GetParam());
    const Storage storage = std::get<Storage>(GetParam());
    // Storage runs from 0 to 2, so each pair of depth and storage has its own fixed seed and a
    // failure can be repeated.
    std::mt19937_64 dice{unsigned(type) * 3 + unsigned(storage)};
    std::unique_ptr<DataModel> model = std::make_unique<DataModel>(ColorKind::None, type);
    Raster expected;
    Bytes memory;
    std::unique_ptr<Image> image;
    std::optional<BudgetHog> hog;
};

TEST_P(RandomImage, EqualsAPlainArray) {
    std::unique_ptr<Image> copy;
    Raster expectedOfCopy;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        // The 16 rounds go through the eight orientations twice: first decompose writes all
        // pixels, then it leaves out zeros.
        const Orientation orientation = allOrientations[round % 8];
        if (roll(5) == 0) clear();
        if (storage != Storage::Static && roll(3) == 0) {
            copy = std::make_unique<Image>(*image);
            expectedOfCopy = expected;
        }
        roll(4) == 0 ? pasteColumns() : paste(roll(2));
        if (type == DataType::Bits32) blend(roll(2));
        if (storage != Storage::Static) decompose(orientation, round >= 8);
        checkRead(orientation);
        ASSERT_EQ(pixelsOf(*image), expected);
        if (copy) {
            ASSERT_EQ(pixelsOf(*copy), expectedOfCopy);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AtEveryDepth, RandomImage,
                         testing::Combine(testing::ValuesIn(allDataTypes),
                                          testing::Values(Storage::Tiled, Storage::TiledShortOfMemory,
                                                          Storage::Static)));

}  // namespace
}  // namespace Orvo::test
