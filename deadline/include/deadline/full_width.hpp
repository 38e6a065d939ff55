#pragma once
// Counts of days in full-width digits, as a report line shows them.

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "deadline/texts.hpp"

namespace tarvosk {

// One ASCII space and the count in full-width digits: leading zeros are
// dropped, but the tens place of a one-digit count shows a full-width space,
// so that counts of one and two digits line up. num must not be negative.
using ZenBuffer = std::array<char, 24>;
std::string_view num_to_zen(ZenBuffer& dnum, std::int32_t num);

namespace full_width {

static_assert(texts::zen_digits.sjis.size() == 20 && texts::zen_space.sjis.size() == 2);

// The full-width digit d, two bytes.
inline const char* digit(std::uint32_t d) {
    assert(d <= 9);
    return texts::zen_digits.sjis.data() + d * 2;
}

// Two full-width digits for each number below 100, and after them a
// full-width space and a digit for each below 10: one table, so that the
// pair that ends a count is picked with no branch on the count's length.
using Pair = std::array<char, 4>;
constexpr std::uint32_t spaced = 100;  // where the spaced digits begin
inline constexpr std::array<Pair, 110> digit_pairs = [] {
    std::array<Pair, 110> pairs{};
    for (std::size_t k = 0; k < spaced; ++k)
        for (std::size_t b = 0; b < 2; ++b) {
            pairs[k][b] = texts::zen_digits.sjis[k / 10 * 2 + b];
            pairs[k][2 + b] = texts::zen_digits.sjis[k % 10 * 2 + b];
        }
    for (std::size_t k = 0; k < 10; ++k)
        for (std::size_t b = 0; b < 2; ++b) {
            pairs[spaced + k][b] = texts::zen_space.sjis[b];
            pairs[spaced + k][2 + b] = texts::zen_digits.sjis[k * 2 + b];
        }
    return pairs;
}();

// What put_count() may write before o for a count below 100000.
inline constexpr std::size_t room_before = 5;

}  // namespace full_width

// A count of days as num_to_zen() gives it, written at o; returns its end. A
// count below 100000, as every count within a century is, takes no loop
// whose length the processor has to guess: its five digits are written
// back from the end, two at a time, whatever its length, up to
// full_width::room_before bytes before o, which the caller writes after it.
inline char* put_count(char* o, std::uint32_t n) {
    using namespace full_width;
    if (n >= 100000) {
        // From the last digit back, so that each goes where it stays.
        std::size_t digits = 0;
        for (std::uint32_t m = n; m != 0; m /= 10) ++digits;
        char* const end = o + 1 + 2 * digits;
        char* p = end;
        for (; n != 0; n /= 10) {
            p -= 2;
            std::memcpy(p, digit(n % 10), 2);
        }
        *o = ' ';
        return end;
    }
    // The tens place of a one-digit count shows as a full-width space, so
    // that counts of one and two digits line up; other leading zeros go.
    // Each place that shows adds one, as the carry out of 32 bits of n and
    // the place's complement: compared otherwise, the compiler made a branch
    // of each, which the counts of a report guess wrong where they mix.
    const auto carry = [n](std::uint64_t place) { return (n + ((std::uint64_t{1} << 32) - place)) >> 32; };
    const std::size_t shown = 2 + carry(100) + carry(1000) + carry(10000);
    char* const end = o + 1 + 2 * shown;
    const std::uint32_t hundreds = n / 100, last_two = n - hundreds * 100;
    std::memcpy(end - 4, digit_pairs[last_two + spaced * std::uint32_t{n < 10}].data(), 4);
    std::memcpy(end - 8, digit_pairs[hundreds % 100].data(), 4);
    std::memcpy(end - 10, digit(hundreds / 100), 2);
    *o = ' ';
    return end;
}

}  // namespace tarvosk
