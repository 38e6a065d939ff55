#pragma once
// Day numbers and today's date.

#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvosk {

struct Date {
    std::int16_t year;
    std::int16_t month;  // 1 to 12
    std::int16_t day;
};

constexpr bool valid_month(std::int16_t month) {
    return month >= 1 && month <= 12;
}

// Days from 1 January 1970 in the proleptic Gregorian calendar (H. Hinnant's
// days_from_civil), for a month m from 1 to 12. d is not checked against the
// month: day 0 is the day before the first, day 31 of April is 1 May.
constexpr std::int32_t days_from_civil(std::int32_t y, std::int32_t m, std::int32_t d) noexcept {
    y -= m <= 2;
    const std::int32_t era = (y >= 0 ? y : y - 399) / 400;
    // Past the era nothing is negative: unsigned, each division by a
    // constant is a multiplication with no correction for a sign.
    const auto yoe = static_cast<std::uint32_t>(y - era * 400);                      // [0, 399]
    const auto mp = static_cast<std::uint32_t>(m > 2 ? m - 3 : m + 9);               // months from March, [0, 11]
    const std::uint32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + (153 * mp + 2) / 5;  // the month's first in the era
    return era * 146097 + static_cast<std::int32_t>(doe) + d - 1 - 719468;
}

static_assert(days_from_civil(1970, 1, 1) == 0);
static_assert(days_from_civil(1969, 12, 31) == -1);
static_assert(days_from_civil(2000, 3, 1) - days_from_civil(2000, 2, 28) == 2);

// The host's day number: 1 January 1989 is day 1. Needs a month from 1 to 12.
constexpr std::int32_t nissuu(std::int16_t n_year, std::int16_t n_month, std::int16_t n_day) noexcept {
    assert(valid_month(n_month));
    return days_from_civil(n_year, n_month, n_day) - days_from_civil(1988, 12, 31);
}

static_assert(nissuu(1989, 1, 1) == 1);
static_assert(nissuu(1992, 3, 1) == 1156);
static_assert(nissuu(2088, 12, 31) == 36525);

// The days from 1 March to the first of each month, 1 to 12. The month is
// looked up, not tested: Januaries and Februaries are random among the
// records, and a branch on them was guessed wrong one time in six.
constexpr std::array<std::uint32_t, 16> days_from_march = [] {
    std::array<std::uint32_t, 16> days{};
    for (std::uint32_t m = 1; m <= 12; ++m) days[m] = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
    return days;
}();

// nissuu() for a year of four digits, 0 to 9999, and a month from 1 to 12
// (any other month gives some number, for a record judged before its month
// is known to be real): an era on, no year is negative, and every division
// is by a constant and unsigned.
constexpr std::int32_t nissuu_of_digits(std::uint32_t y, std::uint32_t m, std::uint32_t d) noexcept {
    assert(y <= 9999);
    m &= 15;
    y += 400 - ((0b110u >> m) & 1);  // January and February count with the year before
    // 365 days a year and one every fourth: 1461 every four years.
    const std::uint32_t centuries = y / 100;
    const std::uint32_t days = ((y * 1461) >> 2) - centuries + (centuries >> 2) + days_from_march[m] + d;
    return static_cast<std::int32_t>(days) - (146097 + 719468 + 1 + days_from_civil(1988, 12, 31));
}

constexpr bool same_as_nissuu(std::int16_t y) {
    for (std::int16_t m = 1; m <= 12; ++m)
        for (const std::int16_t d : {0, 1, 28, 31, 99})
            if (nissuu_of_digits(static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(m),
                                 static_cast<std::uint32_t>(d)) != nissuu(y, m, d))
                return false;
    return true;
}
static_assert(same_as_nissuu(0) && same_as_nissuu(1) && same_as_nissuu(1600) && same_as_nissuu(1900) &&
              same_as_nissuu(1992) && same_as_nissuu(2000) && same_as_nissuu(2100) && same_as_nissuu(9999));

constexpr int days_in_month(int y, int m) {
    assert(m >= 1 && m <= 12);
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// A real day written "YYYY-MM-DD" (years 1 to 9999), or nothing.
std::optional<Date> parse_iso_date(std::string_view text);

// Today, as the local clock shows it; nothing where the system cannot tell
// the date, or where its year does not fit a Date.
std::optional<Date> get_date();

// The same for a date the system gave.
std::optional<Date> to_date(long long year, int month, int day);

}  // namespace tarvosk
