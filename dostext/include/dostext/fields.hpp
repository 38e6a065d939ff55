#pragma once
// Cutting fields out of a record, as the host's own programs do.

#include <cstdint>
#include <string_view>

namespace dostext {

// The b bytes of ss from the 1-based position a, or the empty string when
// they do not all lie inside ss.
constexpr std::string_view mid(std::string_view ss, std::int16_t a, std::int16_t b) {
    const auto n = static_cast<std::int32_t>(ss.size());
    if (a <= 0 || a > n || b <= 0 || b > n || a + b - 1 > n) return {};
    return ss.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b));
}

// atoi() on a 16-bit machine: leading blanks, one sign, then digits up to the
// first other byte. No digits give 0; too many wrap around as the 16-bit int
// did.
constexpr std::int16_t to_int16(std::string_view s) {
    // The fields of a record are mostly two or four digits and nothing
    // else: those are read at once, to the same value. A byte below '0'
    // wraps around to a large digit, so one test takes all of them.
    const auto digit = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(s[k])) - '0'; };
    if (s.size() == 2) {
        const unsigned d0 = digit(0), d1 = digit(1);
        if ((d0 <= 9) & (d1 <= 9)) return static_cast<std::int16_t>(d0 * 10 + d1);
    } else if (s.size() == 4) {
        const unsigned d0 = digit(0), d1 = digit(1), d2 = digit(2), d3 = digit(3);
        if ((d0 <= 9) & (d1 <= 9) & (d2 <= 9) & (d3 <= 9))
            return static_cast<std::int16_t>(d0 * 1000 + d1 * 100 + d2 * 10 + d3);
    }
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::uint16_t value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(s[i] - '0'));
    if (negative) value = static_cast<std::uint16_t>(0u - value);
    return static_cast<std::int16_t>(value);
}

}  // namespace dostext
