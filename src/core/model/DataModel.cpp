/*
 * Describes a pixel format by colour kind, storage type and bits in use, and derives row and tile
 * sizes from the type. One table, reached through factsOf, holds the bits per pixel and the
 * permitted tile classes; each caller decides for itself what an unknown type means.
 */
#include <orvo/DataModel.h>
#include <orvo/Exceptions.h>

#include <array>
#include <cstdint>
#include <utility>

#include "core/Bytes.h"

namespace Orvo {
namespace {

struct DataTypeFacts {
    int bits;
    TileClass smallestTiles;
    TileClass defaultTiles;
    TileClass largestTiles;
};

/// Null for an unknown type.
const DataTypeFacts* factsOf(DataType type) {
    using enum TileClass;
    // The rows stand in the order of DataType's values, because the value is the index.
    static constexpr std::array<DataTypeFacts, 5> table{{
        {1, Edge512, Edge512, Edge1024},
        {8, Edge128, Edge256, Edge512},
        {16, Edge128, Edge128, Edge512},
        {32, Edge64, Edge128, Edge256},
        {64, Edge64, Edge64, Edge256},
    }};
    // A negative type turns into a huge unsigned number, so one comparison catches both ends.
    const auto index = static_cast<std::size_t>(type);
    return index < table.size() ? &table[index] : nullptr;
}

}  // namespace

int bitsOfDataType(DataType type) {
    const DataTypeFacts* facts = factsOf(type);
    // An unknown type counts its own number as its bits.
    return facts ? facts->bits : static_cast<int>(type);
}

int computeRowBytes(int width, DataType type) {
    const DataTypeFacts* facts = factsOf(type);
    if (!facts) return 0;
    // Rows fill whole 64-bit units: 100 pixels of 1 bit take 2 units, or 16 bytes. The 64-bit
    // product cannot overflow, so the checks may follow it.
    const std::int64_t bytes = divideRoundingUp<std::int64_t>(std::int64_t{width} * facts->bits, 64) * 8;
    if (width < 0) fail<SystemException>("Negative row width", SystemException::TooLarge);
    if (!std::in_range<int>(bytes)) fail<SystemException>("Row too long", SystemException::TooLarge);
    return static_cast<int>(bytes);
}

void tileClassEdge(TileClass tileClass, int& width, int& height) {
    // Other classes leave both arguments untouched. Edge256 lies two steps above Edge64, which
    // gives 64 << 2 = 256.
    if (tileClass >= TileClass::Edge64 && tileClass <= TileClass::Edge1024)
        width = height = 64 << static_cast<int>(tileClass);
}

DataModel::DataModel(ColorKind colorKind, DataType dataType)
    : DataModel(colorKind, dataType, bitsOfDataType(dataType)) {}

DataModel::DataModel(DataType dataType, int bitsUsed) : DataModel(ColorKind::None, dataType, bitsUsed) {}

DataModel::DataModel(ColorKind colorKind, DataType dataType, int bitsUsed)
    : colorKind_(colorKind), dataType_(dataType), bitsUsed_(bitsUsed) {}

DataType DataModel::dataType() const {
    return dataType_;
}

int DataModel::bitsUsed() const {
    return bitsUsed_;
}

ColorKind DataModel::colorKind() const {
    return colorKind_;
}

ValueType DataModel::valueType() const {
    return static_cast<ValueType>(dataType_);
}

DataModel* DataModel::clone() const {
    // The caller owns the copy, which is a plain DataModel even when made from a derived object.
    return new DataModel(*this);
}

TileClass DataModel::defaultTileClass() const {
    const DataTypeFacts* facts = factsOf(dataType_);
    return facts ? facts->defaultTiles : TileClass::Edge64;
}

bool DataModel::isTileClassValid(TileClass tileClass) const {
    const DataTypeFacts* facts = factsOf(dataType_);
    return facts && tileClass >= facts->smallestTiles && tileClass <= facts->largestTiles;
}

bool DataModel::isDataType(DataType dataType) const {
    return dataType == dataType_;
}

bool DataModel::operator==(const DataModel& other) const {
    return colorKind_ == other.colorKind_ && dataType_ == other.dataType_ && bitsUsed_ == other.bitsUsed_;
}

bool DataModel::operator!=(const DataModel& other) const {
    return !(*this == other);
}

}  // namespace Orvo
