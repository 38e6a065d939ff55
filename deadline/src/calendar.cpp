/*
 * Makes a Date from a YYYY-MM-DD text or from the local clock, or nullopt where either fails; the
 * text's day must fit its month, the clock's only 1 to 31.
 */
#include "deadline/calendar.hpp"

#include "dostext/fields.hpp"
#include "dostext/platform.hpp"

namespace tarvosk {

std::optional<Date> parse_iso_date(std::string_view text) {
    // The length is tested first, so every index below exists; "2024-2-29" has nine characters and
    // is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    using dostext::to_int16;
    const Date date{to_int16(text.substr(0, 4)), to_int16(text.substr(5, 2)), to_int16(text.substr(8, 2))};
    // days_in_month() is asked only about a month already found valid.
    if (date.year < 1 || !valid_month(date.month) || date.day < 1 || date.day > days_in_month(date.year, date.month))
        return std::nullopt;
    return date;
}

std::optional<Date> to_date(long long year, int month, int day) {
    // Tested before the casts narrow them: a year of 32768 would not fit std::int16_t.
    if (year < 1 || year > 32767 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return Date{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month), static_cast<std::int16_t>(day)};
}

// From the broken-down local time itself: a date text of the ctime() kind
// holds no year after 9999 or before 1000.
std::optional<Date> get_date() {
    dostext::CalendarDate today{};
    if (!dostext::local_date_now(today)) return std::nullopt;
    return to_date(today.year, today.month, today.day);
}

}  // namespace tarvosk
