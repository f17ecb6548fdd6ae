#pragma once

#include <orvo/ColorModels.h>

#include <array>
#include <cstring>

#include "core/Session.h"
#include "core/image/Image.h"
#include "support/Frames.h"

/// For the tests that see the library from the inside.
namespace Orvo::test {

inline constexpr std::array allDataTypes{DataType::Bits1, DataType::Bits8, DataType::Bits16, DataType::Bits32,
                                         DataType::Bits64};
inline constexpr std::array allOrientations{
    Orientation::LeftRight, Orientation::RightLeft,       Orientation::LeftRightUpward, Orientation::RightLeftUpward,
    Orientation::TopDown,   Orientation::TopDownMirrored, Orientation::BottomUp,        Orientation::BottomUpMirrored};

/// Gives a test a session of its own, and checks that nothing is left in it.
class SessionTest : public testing::Test {
protected:
    SessionTest() { ORVOSession::createInstance(scratch.file("paging"), 0); }
    ~SessionTest() override {
        EXPECT_EQ(session().imageCount(), 0);
        EXPECT_EQ(session().temporaryPagingSystem()->bytesInUse(), 0);
        ORVOSession::destroyInstance();
    }

    ScratchFolder scratch;
};

/// Provides a raster. It fills the padding of its rows, as any provider may.
class RasterRows : public RowProviderInterface {
public:
    RasterRows(Raster raster, const DataModel& model) : raster_(std::move(raster)), model_(model.clone()) {}

    bool readRow(DataBuffer& row) override {
        EXPECT_GT(rowsRemaining(), 0);
        EXPECT_GE(row.size(), rowBytes());
        std::memset(row.data(), 0xEE, rowBytes());
        std::memcpy(row.data(), raster_.row(rowsRead_++), raster_.rowBytes());
        return true;
    }
    int rowsRemaining() const override { return raster_.size.y - rowsRead_; }
    Vector2i size() const override { return raster_.size; }
    const DataModel& dataModel() const override { return *model_; }

protected:
    int rowsRead() const { return rowsRead_; }

private:
    Raster raster_;
    std::unique_ptr<DataModel> model_;
    int rowsRead_ = 0;
};

/// A provider to hand over.
inline RowProviderInterface* rowsOf(const Raster& raster, const DataModel& model) {
    return new RasterRows(raster, model);
}

/// Reads all the rows of a provider, through a buffer of exactly the size that it asks for, and deletes it.
inline Raster drain(RowProviderInterface* provider) {
    const Rows rows(provider);
    if (!rows) throw std::runtime_error("no provider");
    Raster raster({rows->size().x, rows->rowsRemaining()}, rows->dataModel().bitsPerPixel());
    DataBuffer row(rows->rowBytes());
    for (int y = 0; y < raster.size.y; ++y) {
        rows->readRow(row);
        raster.setRow(y, row.data());
    }
    EXPECT_EQ(rows->rowsRemaining(), 0);
    return raster;
}

inline Raster pixelsOf(const Image& image) {
    return drain(image.readWhole().release());
}

/// Where pixel (j, i) of a stream of `streamSize` lies in its region.
inline Vector2i placeInRegion(int j, int i, const Vector2i& streamSize, Orientation orientation) {
    const int backJ = streamSize.x - 1 - j;
    const int backI = streamSize.y - 1 - i;
    const std::array<Vector2i, 8> places{
        {{i, j}, {backI, j}, {i, backJ}, {backI, backJ}, {j, i}, {backJ, i}, {j, backI}, {backJ, backI}}};
    return places[static_cast<int>(orientation)];
}

/// A raster as it is read in an orientation.
inline Raster inOrientation(const Raster& raster, Orientation orientation) {
    Raster stream(orientation < Orientation::TopDown ? Vector2i(raster.size.y, raster.size.x) : raster.size,
                  raster.bits);
    for (int i = 0; i < stream.size.y; ++i)
        for (int j = 0; j < stream.size.x; ++j) {
            const Vector2i place = placeInRegion(j, i, stream.size, orientation);
            stream.set(j, i, raster.at(place.x, place.y));
        }
    return stream;
}

/// A raster of one row.
inline Raster rowOf(int bits, const std::vector<std::uint64_t>& pixels) {
    Raster raster({static_cast<int>(pixels.size()), 1}, bits);
    for (int x = 0; x < raster.size.x; ++x) raster.set(x, 0, pixels[x]);
    return raster;
}

}  // namespace Orvo::test
