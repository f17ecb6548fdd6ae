/*
 * Turns the raw values of a numeric tag into doubles, and back into 16-bit integers where a caller
 * needs those. widen() picks a reader by the stored type and keeps that type beside the values,
 * because asShorts() must later tell integers from fractions that happen to be whole.
 */
#include "codecs/tiff/TiffNumbers.h"

#include <algorithm>
#include <limits>

#include "core/Bytes.h"

namespace Orvo {
namespace {

// Doubles are exact for integers up to 2^53, so larger 64-bit values may be rounded.
template <class Stored>
std::vector<double> widenEach(const void* values, std::size_t count) {
    std::vector<double> widened(count);
    for (std::size_t i = 0; i < count; ++i) widened[i] = static_cast<double>(loadUnit<Stored>(values, i));
    return widened;
}

// `count` is the number of quotients, so twice as many integers are read. The integers 300, 1, 5,
// 0 with a count of 2 give 300 and 0; the test keeps infinities and NaN out.
template <class Integer>
std::vector<double> divideEach(const void* values, std::size_t count) {
    std::vector<double> quotients(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double numerator = loadUnit<Integer>(values, 2 * i);
        const double denominator = loadUnit<Integer>(values, 2 * i + 1);
        quotients[i] = denominator == 0 ? 0 : numerator / denominator;
    }
    return quotients;
}

bool isInteger(TIFFDataType type) {
    switch (type) {
        case TIFF_BYTE:
        case TIFF_SBYTE:
        case TIFF_SHORT:
        case TIFF_SSHORT:
        case TIFF_LONG:
        case TIFF_SLONG:
        case TIFF_LONG8:
        case TIFF_SLONG8: return true;
        default: return false;
    }
}

}  // namespace

// `values` must hold `count` whole values of the type, as the size is not checked here.
std::optional<TiffNumbers> TiffNumbers::widen(TIFFDataType type, const void* values, std::size_t count) {
    const auto numbers = [&](std::vector<double> widened) { return TiffNumbers{type, std::move(widened)}; };
    switch (type) {
        case TIFF_BYTE: return numbers(widenEach<std::uint8_t>(values, count));
        case TIFF_SBYTE: return numbers(widenEach<std::int8_t>(values, count));
        case TIFF_SHORT: return numbers(widenEach<std::uint16_t>(values, count));
        case TIFF_SSHORT: return numbers(widenEach<std::int16_t>(values, count));
        case TIFF_LONG: return numbers(widenEach<std::uint32_t>(values, count));
        case TIFF_SLONG: return numbers(widenEach<std::int32_t>(values, count));
        case TIFF_LONG8: return numbers(widenEach<std::uint64_t>(values, count));
        case TIFF_SLONG8: return numbers(widenEach<std::int64_t>(values, count));
        case TIFF_RATIONAL: return numbers(divideEach<std::uint32_t>(values, count));
        case TIFF_SRATIONAL: return numbers(divideEach<std::int32_t>(values, count));
        case TIFF_FLOAT: return numbers(widenEach<float>(values, count));
        case TIFF_DOUBLE: return numbers(widenEach<double>(values, count));
        default: return std::nullopt;
    }
}

std::vector<std::uint16_t> TiffNumbers::asShorts() const {
    constexpr double largest = std::numeric_limits<std::uint16_t>::max();
    // One misfit empties the whole result: 1 and 70000 give nothing, not just the 1. The range
    // test also keeps the cast below well defined. An empty result can equally mean that there
    // were no values.
    if (!isInteger(type) || !std::ranges::all_of(values, [](double value) { return value >= 0 && value <= largest; }))
        return {};
    std::vector<std::uint16_t> shorts;
    shorts.reserve(values.size());
    for (const double value : values) shorts.push_back(static_cast<std::uint16_t>(value));
    return shorts;
}

}  // namespace Orvo
