#include "codecs/correlation/TextScanner.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Orvo {

bool TextScanner::expect(char symbol) {
    skipSpace();
    return skip({&symbol, 1});
}

bool TextScanner::read(double& value) {
    skipToNumber();
    const bool negative = skip("-");
    const auto format = skip("0x") || skip("0X") ? std::chars_format::hex : std::chars_format::general;
    if (rest_.starts_with('-')) return false;
    double magnitude = std::numeric_limits<double>::quiet_NaN();
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), magnitude, format);
    rest_.remove_prefix(end - rest_.data());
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
