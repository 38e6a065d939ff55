#pragma once
// Day numbers and today's date.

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
    return days_from_civil(n_year, n_month, n_day) - days_from_civil(1988, 12, 31);
}

static_assert(nissuu(1989, 1, 1) == 1);
static_assert(nissuu(1992, 3, 1) == 1156);
static_assert(nissuu(2088, 12, 31) == 36525);

constexpr int days_in_month(int y, int m) {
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
