/*
 * Slants an image by moving its rows right or its columns up, each by its own distance, split into
 * whole pixels and a fraction that is blended. XShear shifts each row inside the buffer it is
 * given and carries little more than a row counter between calls. YShear also works row by row, so
 * it holds columns back in rings and passes fractions down to the next row, which ties it to
 * making rows in order. The size and point functions share moveOf() and growthOf() with the
 * filters, so points follow the pixels.
 */
#include "core/filters/Shear.h"

#include <orvo/ColorModels.h>
#include <orvo/Exceptions.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/Bytes.h"
#include "core/Ownership.h"
#include "core/filters/ConvertModel.h"

namespace Orvo {
namespace {

constexpr int levelCount = 256;
constexpr int colorChannels = 3;

template <class Pixel>
constexpr bool isGray = sizeof(Pixel) == 1;
template <class Pixel>
using ModelOf = std::conditional_t<isGray<Pixel>, RgbGrayModel, RgbModel>;

/// How far one of `lineCount` lines moves. That is never negative.
double moveOf(double factor, int lineCount, double line) {
    return factor * (factor >= 0 ? line : line - (lineCount - 1));
}

double growthOf(double factor, int lineCount) {
    // Rounded up so that the ceiling of the largest move still fits; without max(), an image of no
    // lines could shrink.
    return std::ceil(std::abs(factor) * std::max(lineCount - 1, 0));
}

template <class Pixel>
Pixel fillOf(const ImageFilter& shear, PixelValue fill, std::string_view className) {
    // The value must be mapped before its type is checked, and as() relies on that check.
    shear.mapValue(fill);
    if (fill.valueType != (isGray<Pixel> ? ValueType::GrayLevel : ValueType::Rgba))
        fail<ImageFilterException>(className, ImageFilterException::WrongFillType);
    return fill.as<Pixel>();
}

/// Fills the pixels from `first` up to `end`.
template <class Pixel>
void fillBetween(std::uint8_t* row, int first, int end, Pixel fill) {
    if constexpr (isGray<Pixel>)
        fillEightBitPixels(row + first, fill, end - first);
    else
        fillThirtyTwoBitPixels(row + first * sizeof fill, fill, end - first);
}

/// The fraction of each of a pixel's first `channels` bytes.
template <class Pixel>
Pixel shareOf(Pixel pixel, double fraction, int channels) {
    // Truncating each byte keeps it from borrowing when the share is subtracted, and from
    // overflowing when a share of the same fraction is added. At 0.5, a byte of 255 gives away 127
    // and keeps 128, and at most 127 comes in. Bytes beyond `channels` get a share of 0.
    Pixel share = 0;
    for (int shift = 0; shift < 8 * channels; shift += 8)
        share |= static_cast<Pixel>(static_cast<int>(static_cast<std::uint8_t>(pixel >> shift) * fraction)) << shift;
    return share;
}

template <template <class> class Shear, class... Arguments>
RowProviderInterface* shearFor(Rows rows, bool preserveTransparency, const Arguments&... arguments) {
    if (!rows) return nullptr;
    rows = withColorKind(std::move(rows));
    if (mixingKindOf(rows->dataModel(), preserveTransparency) == ColorKind::Rgb)
        return new Shear<std::uint32_t>(rows.release(), arguments...);
    return rows->dataModel().bitsPerPixel() > 8 ? nullptr : new Shear<std::uint8_t>(rows.release(), arguments...);
}

}  // namespace

Vector2i shearedSize(int width, int height, const double& factor) {
    const double sheared = width + growthOf(factor, height);
    // Negated so that NaN fails too, and tested before the cast, which is undefined for a double
    // beyond an int.
    if (!(sheared <= std::numeric_limits<int>::max()))
        fail<SystemException>("Image too large", SystemException::TooLarge);
    return {static_cast<int>(sheared), height};
}

void shearPointX(const Vector2i& inputSize, const double& factor, Vector2d& point) {
    point.x += moveOf(factor, inputSize.y, point.y);
}

void shearPointY(const Vector2i& inputSize, const double& factor, Vector2d& point) {
    // The growth is the same for either sign. With factor 0.5 and width 5 it is 2, so x = 0 gets 2
    // - 2 = 0 and x = 4 gets 2 - 0 = 2.
    point.y += growthOf(factor, inputSize.x) - moveOf(-factor, inputSize.x, point.x);
}

void buildShearTable(std::uint8_t* table, const double& fraction) {
    double share = 0;
    // The sum is truncated to a byte, so the fraction has to stay within 0 and 1.
    for (int level = 0; level < levelCount; ++level, share += fraction) table[level] = static_cast<std::uint8_t>(share);
}

template <class Pixel>
XShear<Pixel>::XShear(RowProviderInterface* input, const double& factor, PixelValue fill)
    : XShear(input, factor, fill, input ? input->size().y : 0) {}

template <class Pixel>
XShear<Pixel>::XShear(RowProviderInterface* input, const double& factor, PixelValue fill, int rowCount)
    : ImageFilter(input, ModelOf<Pixel>()), factor_(factor) {
    // Height and moves follow `rowCount`, not the input's own height, so a partial input is
    // sheared as part of the whole image.
    init(shearedSize(this->input()->size().x, rowCount, factor));
    fill_ = fillOf<Pixel>(*this, fill, isGray<Pixel> ? "GrayXShear" : "RgbXShear");
    const auto length = static_cast<int>(this->input()->size().x * sizeof(Pixel));
    shearer_ = owned(createRowShearer(dataModel().dataType(), length));
}

template <class Pixel>
bool XShear<Pixel>::readRow(DataBuffer& row) {
    if (rowsRemaining() <= 0) return false;
    const double move = moveOf(factor_, size().y, rowsDone_++);
    const double fraction = std::ceil(move) - move;
    // A fraction too small to give even a byte of 255 a share of 1 is dropped, and the row is
    // moved whole.
    const bool blends = fraction * (levelCount - 1) >= 1;
    // A move of 2.25 starts at 3 with a fraction of 0.75.
    const int start = blends ? ceilToInt(move) : roundToInt(move);
    const int width = input()->size().x;

    input()->readRow(row);
    std::uint8_t* pixels = row.data();
    if (blends) {
        std::array<std::uint8_t, levelCount> weights;
        buildShearTable(weights.data(), fraction);
        shearer_->shear(pixels + start * sizeof(Pixel), pixels, weights.data());
    } else {
        std::memmove(pixels + start * sizeof(Pixel), pixels, width * sizeof(Pixel));
    }
    // Filled only after the shift, since the input row was read into the front of this same
    // buffer.
    fillBetween(pixels, 0, start, fill_);
    // Has to follow the fill, which covers this pixel as well. A row that blends has a move above
    // 0, so `start` is at least 1.
    if (blends) storeUnit<Pixel>(pixels, start - 1, 0);
    fillBetween(pixels, start + width, size().x, fill_);
    return true;
}

template <class Pixel>
void XShear<Pixel>::skipRows(int count) {
    rowsDone_ += std::max(std::min(count, rowsRemaining()), 0);
}

template <class Pixel>
void XShear<Pixel>::skipRow() {
    // Asked before skipRows() counts the row, so that input and counter advance together.
    if (rowsRemaining() > 0) skipInputRows(1);
    skipRows(1);
}

template <class Pixel>
YShear<Pixel>::YShear(RowProviderInterface* input, const double& factor, PixelValue fill, bool fourChannels)
    : GeometryFilter(input, ModelOf<Pixel>()), fourChannels_(fourChannels) {
    const auto [width, height] = this->input()->size();
    // Width and height change places, because here the columns are the lines that move.
    init({width, shearedSize(height, width, factor).x});
    fill_ = fillOf<Pixel>(*this, fill, isGray<Pixel> ? "GrayYShear" : "RgbYShear");

    columns_.resize(width);
    fractions_.resize(width);
    std::size_t waitingCount = 0;
    for (int x = 0; x < width; ++x) {
        const double move = moveOf(factor, width, x);
        fractions_[x] = std::ceil(move) - move;
        // With factor 0.5 and width 4 the image grows by 2 rows; the moves 0, 0.5, 1 and 1.5 give
        // delays of 2, 1, 1 and 0.
        columns_[x] = {.start = waitingCount, .delay = size().y - height - ceilToInt(move), .next = 0};
        waitingCount += std::min(columns_[x].delay, height);
    }
    // The rings start out full of fill, which is what comes out above a delayed column.
    waiting_.assign(waitingCount, fill_);

    // Above the first row lies one of fill.
    carries_.resize(width);
    fillBetween(inputRow().data(), 0, width, fill_);
    // Run only for the shares it leaves in `carries_`; the row itself is discarded.
    moveByFractions(inputRow().data());
}

template <class Pixel>
void YShear<Pixel>::skipRows(int count) {
    for (int left = std::min(count, rowsRemaining()); left > 0; --left) skipRow();
}

template <class Pixel>
void YShear<Pixel>::moveByWholeRows(int y, DataBuffer& row) {
    const auto [width, height] = input()->size();
    if (y < height)
        readInputRow(y, row);
    else
        fillBetween(row.data(), 0, width, fill_);

    std::uint8_t* pixels = row.data();
    for (int x = 0; x < width; ++x) {
        Column& column = columns_[x];
        // A column that is shorter than its delay rests once it is all in its ring.
        if (column.delay == 0 || (y >= height && y < column.delay)) continue;
        // The slot's old pixel has waited its full delay and goes out as the new one comes in.
        // With height 3 and delay 5, rows 0 to 2 fill the ring, rows 3 and 4 stay fill, and rows 5
        // to 7 empty it.
        Pixel& slot = waiting_[column.start + column.next];
        storeUnit(pixels, x, std::exchange(slot, loadUnit<Pixel>(pixels, x)));
        if (++column.next == std::min(column.delay, height)) column.next = 0;
    }
}

template <class Pixel>
void YShear<Pixel>::moveByFractions(std::uint8_t* row) {
    const auto move = [row, width = size().x, fractions = fractions_.data(), carries = carries_.data()](auto channels) {
        for (int x = 0; x < width; ++x) {
            const auto pixel = loadUnit<Pixel>(row, x);
            const Pixel share = shareOf(pixel, fractions[x], channels);
            storeUnit<Pixel>(row, x, pixel - share + std::exchange(carries[x], share));
        }
    };
    if (isGray<Pixel> || fourChannels_)
        move(std::integral_constant<int, sizeof(Pixel)>());
    else
        move(std::integral_constant<int, colorChannels>());
}

template <class Pixel>
void YShear<Pixel>::makeRow(int y, DataBuffer& row) {
    // Each row has to pass through the rings, even one that is skipped, so `y` must ascend from
    // call to call.
    for (; nextRow_ <= y; ++nextRow_) {
        moveByWholeRows(nextRow_, row);
        // Of the rows that were skipped, only the last passes something down to this one.
        if (nextRow_ >= y - 1) moveByFractions(row.data());
    }
}

template class XShear<std::uint8_t>;
template class XShear<std::uint32_t>;
template class YShear<std::uint8_t>;
template class YShear<std::uint32_t>;

RowProviderInterface* makeXShear(RowProviderInterface* input, const double& factor, PixelValue fill,
                                 bool preserveTransparency) {
    return shearFor<XShear>(Rows(input), preserveTransparency, factor, fill);
}

RowProviderInterface* createYShear(RowProviderInterface* input, const double& factor, PixelValue fill,
                                   bool preserveTransparency) {
    // Passed twice: first to choose the pixel type, then as the filter's `fourChannels`.
    return shearFor<YShear>(Rows(input), preserveTransparency, factor, fill, preserveTransparency);
}

}  // namespace Orvo
