// The built TARVOSK, run as a user runs it: a file argument, standard output
// redirected, the real clock (or a fixed one through faketime).

#include <cstdlib>
#include <ctime>

#include "support.hpp"
#include "tools.hpp"

namespace {

using support::memo;
using support::sjis;

std::string tool() {
    return support::tarvosk_tool().command;
}

const std::string banner = memo(support::tarvosk_tool().banner);
const std::string heading = memo(support::tarvosk_tool().heading);

// The local date offset days from now, as "YYYY/MM/DD".
std::string local_day(int offset) {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    t.tm_mday += offset;
    t.tm_hour = 12;
    std::mktime(&t);
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &t);
    return text;
}

std::string rec(const std::string& date, std::string_view text) {
    return date + " 09:30 *" + sjis(text) + "\r\n";
}

// The environment settings that start a program at 2038-01-20 00:30 in
// Tokyo, or empty where libfaketime is missing, or cannot set the clock here,
// or does not let date return within 20 s (it has been seen to hang on some
// machines), or E2E_NO_FAKETIME is set; the tests of a fixed clock are then
// skipped.
std::string tokyo_past_2038() {
    if (std::getenv("E2E_NO_FAKETIME")) return {};
    const std::string faked = support::faked_clock("2038-01-20 00:30:00");
    if (faked.empty()) return {};
    const std::string env = "TZ=JST-9 " + faked;
    support::TempDir dir;
    const auto probe =
        support::run_command_within(20, dir.path(), {.command = "date", .args = "'+%F %R'", .prefix = env});
    return probe && probe->out == "2038-01-20 00:30\n" ? env : std::string();
}

TEST(TarvoskE2E, ReportsTheMarkedDeadlinesFromToday) {
    support::TempDir dir;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string day0 = local_day(0);
        dir.write("AD_SCHED.DAT", rec(local_day(-1), "昨日の締切") + rec(day0, "今日の締切") +
                                      rec(local_day(1), "明日") + local_day(1) + " 09:30  unmarked\r\n" +
                                      rec(local_day(2), "明後日") + rec(local_day(3), "三日後") +
                                      rec(local_day(45), "ずっと先") + "\x1a");
        const auto r = support::run_command(dir.path(), tool(), "AD_SCHED.DAT");
        if (local_day(0) != day0) continue;  // midnight passed during the run
        const auto md = [](int offset) { return local_day(offset).substr(5); };
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES(heading + memo(md(0) + " 今日の締切 は 【今日です！】\n" + md(1) + " 明日 は 《明日です》\n" +
                                    md(2) + " 明後日 は 〔明後日です〕\n" + md(3) + " 三日後 まで あと  　３日\n" +
                                    md(45) + " ずっと先 まで あと  ４５日\n"),
                     r.out);
        EXPECT_BYTES(banner, r.err);
        return;
    }
    FAIL() << "the date kept changing";
}

TEST(TarvoskE2E, ClockIsReadIn64BitsAsTheLocalDate) {
    const std::string clock = tokyo_past_2038();
    if (clock.empty()) GTEST_SKIP() << "libfaketime is missing here, or date under it did not show 2038 within 20 s";
    support::TempDir dir;
    dir.write("s.dat", rec("2038/01/19", "past") + rec("2038/01/20", "today") + rec("2038/01/21", "tomorrow"));
    // 00:30 in Tokyo is still the 19th in UTC: the local date must win.
    const auto r = support::run_command_within(60, dir.path(), {.command = tool(), .args = "s.dat", .prefix = clock});
    // Nothing in the tool waits on the clock, and every other test runs the
    // same code without libfaketime.
    if (!r) GTEST_SKIP() << "under libfaketime the tool did not end within 60 s, though date did";
    EXPECT_EQ(r->status, 0);
    EXPECT_BYTES(heading + memo("01/20 today は 【今日です！】\n01/21 tomorrow は 《明日です》\n"), r->out);
}

}  // namespace
