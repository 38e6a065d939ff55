// Day numbers and today's date of the deadline countdown.

#include "deadline/calendar.hpp"

#include <ctime>

#include "deadline/countdown.hpp"
#include "dostext/io.hpp"
#include "dostext/writer.hpp"
#include "fakes.hpp"
#include "support.hpp"

namespace {

using tarvosk::nissuu;

std::int32_t n(int y, int m, int d) {
    return nissuu(static_cast<std::int16_t>(y), static_cast<std::int16_t>(m), static_cast<std::int16_t>(d));
}

TEST(Nissuu, KeepsTheHostsNumbersFrom1989To2088) {
    EXPECT_EQ(n(1989, 1, 1), 1);
    EXPECT_EQ(n(1992, 3, 1), 1156);
    EXPECT_EQ(n(2088, 12, 31), 36525);
    EXPECT_EQ(n(1993, 1, 1) - n(1992, 12, 31), 1);
    EXPECT_EQ(n(2000, 3, 1) - n(2000, 2, 28), 2);  // 2000 is a leap year
}

TEST(Nissuu, FollowsTheGregorianCalendarOutsideThatSpan) {
    EXPECT_EQ(n(2100, 3, 1) - n(2100, 2, 28), 1);  // 2100 is not a leap year
    EXPECT_EQ(n(1900, 3, 1) - n(1900, 2, 28), 1);
    EXPECT_EQ(n(1988, 12, 31), 0);  // no longer numbered like 2088
    EXPECT_LT(n(1988, 12, 31), n(2088, 12, 31));
    EXPECT_EQ(n(2089, 1, 1), 36526);
}

TEST(Nissuu, AddsTheDayWithoutARangeTest) {
    EXPECT_EQ(n(1993, 4, 31), n(1993, 5, 1));
    EXPECT_EQ(n(1993, 5, 0), n(1993, 4, 30));
    EXPECT_EQ(n(1993, 2, 29), n(1993, 3, 1));
    EXPECT_EQ(n(1996, 2, 30), n(1996, 3, 1));
    EXPECT_EQ(n(1993, 12, 99), n(1994, 3, 9));
}

TEST(Nissuu, EveryDayFollowsTheDayBefore) {
    constexpr int length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // From the year -1000 on: a year field of four bytes reads as low as -999.
    std::int32_t previous = n(-1001, 12, 31);
    for (int y = -1000; y <= 9999; ++y) {
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        for (int m = 1; m <= 12; ++m) {
            const int days = length[m - 1] + (m == 2 && leap);
            for (int d = 1; d <= days; ++d) {
                const std::int32_t current = n(y, m, d);
                if (current != previous + 1) FAIL() << y << "-" << m << "-" << d;
                previous = current;
            }
        }
    }
}

TEST(GetDate, IsTheLocalCalendarDate) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const auto today = tarvosk::get_date();
        ASSERT_TRUE(today);
        if (today->day != local.tm_mday && attempt == 0) continue;  // the day just turned over
        EXPECT_EQ(today->year, local.tm_year + 1900);
        EXPECT_EQ(today->month, local.tm_mon + 1);
        EXPECT_EQ(today->day, local.tm_mday);
        return;
    }
}

// A date the system gives becomes a Date where its year fits one.
TEST(ToDate, YearsThatFitADate) {
    EXPECT_EQ(tarvosk::to_date(10000, 1, 1)->year, 10000);
    EXPECT_EQ(tarvosk::to_date(50, 1, 1)->year, 50);
    EXPECT_FALSE(tarvosk::to_date(40000, 1, 1));
    EXPECT_FALSE(tarvosk::to_date(0, 1, 1));
}

// From 10000-01-01 a record of 9999 is past, not 3 million days ahead.
TEST(Report, ClockYearsPastFourDigitsCountRight) {
    support::MemorySource source("9999/12/31 10:00 *last day\r\n10000/1/1\r\n");
    support::StringSink out_sink, err_sink;
    {
        dostext::Writer out(out_sink), err(err_sink);
        EXPECT_EQ(tarvosk::write_report(source, *tarvosk::to_date(10000, 1, 1), out, err), 0);
    }
    EXPECT_BYTES(support::memo("       【重要締切スケジュール】\n\n"), out_sink.data);
}

}  // namespace
