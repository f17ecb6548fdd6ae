#include "codecs/correlation/TextScanner.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Orvo {
namespace {

/// Whether a number that no double can hold is too small for one rather than too large: whether its first significant
/// digit stands after the point once the exponent has moved it. `number` is what `std::from_chars` took.
bool isTiny(std::string_view number, bool hex) {
    // Farther from the point than any digit of a side file, which has at most a megabyte.
    constexpr std::int64_t farthest = std::int64_t{1} << 40;
    const std::size_t mark = std::min(number.find_first_of(hex ? "pP" : "eE"), number.size());
    const std::string_view digits = number.substr(0, mark);
    const auto point = static_cast<std::int64_t>(std::min(digits.find('.'), digits.size()));
    const auto first = static_cast<std::int64_t>(std::min(digits.find_first_not_of("0."), digits.size()));
    // 1 for the units, 0 for the tenths, -1 for the hundredths...
    const std::int64_t place = first < point ? point - first : point - first + 1;

    std::string_view exponentText = number.substr(std::min(mark + 1, number.size()));
    if (exponentText.starts_with('+')) exponentText.remove_prefix(1);
    std::int64_t exponent = 0;
    const std::errc error =
        std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent).ec;
    if (error == std::errc::result_out_of_range) exponent = exponentText.starts_with('-') ? -farthest : farthest;
    exponent = std::clamp(exponent, -farthest, farthest);
    return (hex ? 4 * place : place) + exponent <= 0;
}

}  // namespace

bool TextScanner::expect(char symbol) {
    skipSpace();
    return skip({&symbol, 1});
}

bool TextScanner::read(double& value) {
    skipToNumber();
    const bool negative = skip("-");
    const bool hex = skip("0x") || skip("0X");
    if (rest_.starts_with('-')) return false;
    double magnitude = std::numeric_limits<double>::quiet_NaN();
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), magnitude,
                                              hex ? std::chars_format::hex : std::chars_format::general);
    const std::string_view number = rest_.substr(0, end - rest_.data());
    rest_.remove_prefix(number.size());
    if (error == std::errc::result_out_of_range && isTiny(number, hex)) magnitude = 0;
    value = negative ? -magnitude : magnitude;
    return error != std::errc::invalid_argument;
}

bool TextScanner::read(std::int32_t& value) {
    skipToNumber();
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    rest_.remove_prefix(end - rest_.data());
    return error == std::errc();
}

void TextScanner::skipSpace() {
    rest_.remove_prefix(std::min(rest_.find_first_not_of(" \t\n\v\f\r"), rest_.size()));
}

bool TextScanner::skip(std::string_view prefix) {
    if (!rest_.starts_with(prefix)) return false;
    rest_.remove_prefix(prefix.size());
    return true;
}

void TextScanner::skipToNumber() {
    skipSpace();
    if (!rest_.starts_with("+-")) skip("+");
}

}  // namespace Orvo
