#pragma once

#include <cstdint>
#include <string_view>

namespace Orvo {

/// Takes tokens off the front of a text, as `scanf` would in the "C" locale whatever the host's is. Each operation
/// skips white space first, and answers false when its token is not next.
class TextScanner {
public:
    explicit TextScanner(std::string_view text) : rest_(text) {}

    bool expect(char symbol);
    /// A number too large for any double is read as a NaN, one too small for any but zero as a zero of its sign.
    bool read(double& value);
    bool read(std::int32_t& value);

    /// What has not been taken yet.
    std::string_view rest() const { return rest_; }

private:
    void skipSpace();
    bool skip(std::string_view prefix);
    /// Also skips a plus sign, which `std::from_chars` does not know.
    void skipToNumber();

    std::string_view rest_;
};

}  // namespace Orvo
