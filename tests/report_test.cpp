// The deadline report, run in-process on small files with a fixed today.

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "deadline/command.hpp"
#include "deadline/countdown.hpp"
#include "deadline/full_width.hpp"
#include "dostext/bytes.hpp"
#include "dostext/io.hpp"
#include "dostext/writer.hpp"
#include "fakes.hpp"
#include "reference.hpp"
#include "support.hpp"
#include "tools.hpp"

namespace {

using support::memo;
using support::sjis;

constexpr tarvosk::Date today{1993, 5, 12};
const std::string heading = memo(support::tarvosk_tool().heading);
const std::string banner = memo(support::tarvosk_tool().banner);

struct Result {
    int status;
    std::string out;
    std::string err;
    std::string file = "";  // the schedule file's name, as the tool was given it
};

// The run counts from on, as --today, which the arguments may still set.
Result run_args(std::vector<const char*> args, tarvosk::Date on = today) {
    char today_option[32];
    std::snprintf(today_option, sizeof today_option, "--today=%04d-%02d-%02d", on.year, on.month, on.day);
    args.insert(args.begin() + 1, today_option);
    support::StringSink out, err;
    const int status = tarvosk::run(args, out, err);
    return {status, out.data, err.data};
}

Result report(std::string_view file, tarvosk::Date on = today) {
    support::TempDir dir;
    const std::string path = dir.write("AD_SCHED.DAT", file);
    Result r = run_args({"tarvosk", path.c_str()}, on);
    r.file = path;
    return r;
}

// The warning for a marked record without a real month, FILE:LINE: first.
std::string bad_month(const Result& r, int line) {
    return memo(r.file + ":" + std::to_string(line) + ": 月が正しくないので, この行を飛ばします.\n");
}

// A record as the host writes it: date, seven bytes of its own, the marker,
// then the entry text (readable; it is written in Shift_JIS).
std::string rec(std::string_view date, char mark, std::string_view text, std::string_view end = "\r\n") {
    return std::string(date) + " 10:00 " + mark + sjis(text) + std::string(end);
}

// The report of file from memory, read at most `read` bytes a call in the
// reader's blocks of `block`, through an output buffer of `capacity`, held
// to the plain report `expected`.
void expect_plain(const support::PlainReport& expected, const std::string& file, tarvosk::Date on,
                  std::size_t block = dostext::LineReader::default_block,
                  std::size_t capacity = dostext::Writer::default_capacity, std::size_t read = SIZE_MAX) {
    support::MemorySource source(file, read);
    support::StringSink out_sink, err_sink;
    int status;
    {
        dostext::Writer out(out_sink, capacity), err(err_sink);
        status = tarvosk::write_report(source, on, out, err, std::numeric_limits<std::int32_t>::max(),
                                       tarvosk::texts::failures, block);
    }
    EXPECT_EQ(status, 0);
    EXPECT_BYTES(expected.out, out_sink.data);
    EXPECT_BYTES(expected.err, err_sink.data);
}

TEST(NumToZen, WritesFullWidthDigits) {
    struct Case {
        std::int32_t num;
        const char* expected;
    } const cases[] = {
        {0, " 　０"},
        {3, " 　３"},
        {9, " 　９"},
        {10, " １０"},
        {99, " ９９"},
        {100, " １００"},
        {105, " １０５"},
        {1000, " １０００"},
        {1001, " １００１"},
        {10000, " １００００"},
        {10203, " １０２０３"},
        {99999, " ９９９９９"},
        {100000, " １０００００"},
        {123456, " １２３４５６"},
        {2147483647, " ２１４７４８３６４７"},
    };
    for (const auto& c : cases) {
        tarvosk::ZenBuffer dnum;
        EXPECT_BYTES(sjis(c.expected), tarvosk::num_to_zen(dnum, c.num)) << c.num;
    }
}

TEST(Report, EmptyFileGivesTheHeadingAlone) {
    const auto r = report("");
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES(heading, r.out);
    EXPECT_BYTES(banner, r.err);
}

TEST(Report, LabelsTheNextThreeDaysAndCountsTheRest) {
    const auto r =
        report(rec("1993/05/12", '*', "Report") + rec("1993/05/13", '*', "会議") + rec("1993/05/14", '*', "ｶﾗｵｹ") +
               rec("1993/05/15", '*', "締切") + rec("1993/05/11", '*', "昨日") + rec("1993/05/22", '*', "十日後") +
               rec("1993/08/20", '*', "百日後") + rec("1996/02/06", '*', "千日後"));
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES(heading + memo("05/12 Report は 【今日です！】\n"
                                "05/13 会議 は 《明日です》\n"
                                "05/14 ｶﾗｵｹ は 〔明後日です〕\n"
                                "05/15 締切 まで あと  　３日\n"
                                "05/22 十日後 まで あと  １０日\n"
                                "08/20 百日後 まで あと  １００日\n"
                                "02/06 千日後 まで あと  １０００日\n"),
                 r.out);
}

TEST(Report, OnlyTheMarkerAtOffset17Counts) {
    const auto r = report(rec("1993/05/12", ' ', "blank") + rec("1993/05/12", '+', "plus") +
                          "1993/05/12 10:00*wrong place\r\n" + "1993/05/12 10:00 \r\n" + "1993/05/12 1\r\n" + "\r\n" +
                          rec("1993/05/12", '*', "") + "*\r\n*1993/05/12 10:00 *\r\n" +
                          rec("1993/05/12", ' ', std::string(1000, '*')) + "1993/05/13 1*:00 ***\r\n");
    EXPECT_BYTES(heading + memo("05/12  は 【今日です！】\n05/13 ** は 《明日です》\n"), r.out);
}

TEST(Report, MonthAndDayArePrintedAsInTheRecord) {
    const auto r = report(rec("1993/ 5/13", '*', "spaces") + rec("1993/+5/13", '*', "sign"));
    EXPECT_BYTES(heading + memo(" 5/13 spaces は 《明日です》\n+5/13 sign は 《明日です》\n"), r.out);
}

TEST(Report, LongLinesAreOneRecordWithTheirWholeText) {
    const std::string text(300, 'x');
    const std::string marked_tail = "1993/05/13 10:00 *tail";  // would start a piece at byte 79
    const auto r = report(rec("1993/05/12", '*', text) + rec("1993/05/20", ' ', std::string(61, 'y') + marked_tail));
    EXPECT_BYTES(heading + memo("05/12 " + text + " は 【今日です！】\n"), r.out);
}

TEST(Report, EntryTextKeepsEveryByteButTheLineEnd) {
    const auto r = report(rec("1993/05/12", '*', "cr\r", "\r\n") + rec("1993/05/12", '*', "lf only", "\n") +
                          rec("1993/05/12", '*', "last line", ""));
    EXPECT_BYTES(heading + memo("05/12 cr\r は 【今日です！】\n"
                                "05/12 lf only は 【今日です！】\n"
                                "05/12 last line は 【今日です！】\n"),
                 r.out);
}

TEST(Report, CtrlZEndsTheFileAndNulEndsALine) {
    const auto r = report(rec("1993/05/12", '*', "before") + std::string("1993/05/12 10:00 *cut\0here\r\n", 27) +
                          std::string("1993/0\0/12 10:00 *no marker\r\n", 29) + rec("1993/05/13", '*', "at z", "\x1a") +
                          rec("1993/05/12", '*', "after"));
    EXPECT_BYTES(heading + memo("05/12 before は 【今日です！】\n"
                                "05/12 cut は 【今日です！】\n"
                                "05/13 at z は 《明日です》\n"),
                 r.out);
}

TEST(Report, GregorianYearsAndLongCounts) {
    const auto r =
        report(rec("1988/05/12", '*', "1988 is past") + rec("2300/05/12", '*', "far"), tarvosk::Date{1993, 5, 12});
    // 1993-05-12 to 2300-05-12: 307 years, 74 of them leap.
    EXPECT_BYTES(heading + memo("05/12 far まで あと  １１２１２９日\n"), r.out);

    const auto leap = report(rec("2100/03/01", '*', "not a leap year"), tarvosk::Date{2100, 2, 28});
    EXPECT_BYTES(heading + memo("03/01 not a leap year は 《明日です》\n"), leap.out);
}

TEST(Report, BadMonthIsPassedOverWithItsLineNumber) {
    const auto r =
        report(rec("1993/00/12", '*', "zero") + rec("1993/05/12", ' ', "unmarked 13") +
               rec("1993/13/12", '*', "thirteen") + rec("1993/ab/12", '*', "letters") + rec("1993/05/12", '*', "good"));
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES(heading + memo("05/12 good は 【今日です！】\n"), r.out);
    EXPECT_BYTES(banner + bad_month(r, 1) + bad_month(r, 3) + bad_month(r, 4), r.err);
}

TEST(Report, LineNumbersHoldAcrossReadBlocks) {
    std::string file;
    for (int i = 1; i <= 20000; ++i)
        file += rec(i % 7000 == 0 ? "1993/99/12" : "1993/05/12", i % 1000 ? ' ' : '*', "x");
    const auto r = report(file);
    EXPECT_BYTES(banner + bad_month(r, 7000) + bad_month(r, 14000), r.err);
    std::string expected = heading;
    for (int i = 1000; i <= 20000; i += 1000)
        if (i != 7000 && i != 14000) expected += memo("05/12 x は 【今日です！】\n");
    EXPECT_BYTES(expected, r.out);
}

// With a reader's buffer of a few bytes every line comes in pieces, and a
// record's first 18 bytes, its CR LF and a NUL in its text fall on piece
// boundaries: the report is the same as the plain one, line numbers
// included, at every size.
TEST(Report, TheSameWhenLinesComeInPieces) {
    using namespace std::string_literals;
    std::string file = rec("1993/05/12", '*', "short") + rec("1993/05/13", '*', std::string(300, 'x')) +
                       rec("1993/05/30", '*', std::string(70, 'y'), "\r\r\n") + rec("1993/05/12", ' ', "unmarked") +
                       "1993/05/12 10:00 \r\n" + "1993/05/12 10:00 *\r\n" + "1993/05/12 10:00*\r\n" +
                       "1993/05/12 10:00 *cut\0here and more\r\n"s + "1993/0\0/12 10:00 *no marker\r\n"s +
                       rec("1993/13/12", '*', std::string(200, 'z')) + rec("1993/05/14", '*', "after");
    for (std::size_t length = 0; length < 100; length += 7)
        file +=
            rec("1993/05/12", '*', std::string(length, 'w') + "\r") + rec("1994/00/01", '*', std::string(length, 'v'));
    file += rec("1993/05/12", '*', "last, no line end, " + std::string(200, 'u'), "");
    const auto expected = support::plain_report(file, 1993, 5, 12);
    for (const std::size_t block : {1, 2, 3, 5, 8}) {
        for (const std::size_t read : {std::size_t{1}, std::size_t{3}, SIZE_MAX}) {
            SCOPED_TRACE(testing::Message() << "block " << block << ", read " << read);
            expect_plain(expected, file, today, block, 16, read);
        }
    }
}

// Many long texts among the short ones of a batch take more of the
// writer's room than short lines would: the lines after them, short or
// long, are the same as the plain report's.
TEST(Report, LongTextsAmongShortOnesInOneBatch) {
    std::string file;
    for (int k = 0; k < 600; ++k)
        file += rec(k % 7 == 0 ? "1993/05/13" : "1994/02/01", '*',
                    std::string(k % 3 ? 70 + k % 200 : k % 64, static_cast<char>('a' + k % 26)));
    expect_plain(support::plain_report(file, 1993, 5, 12), file, today);
}

// Records of every date shape next to today and far from it, texts of
// every length up to past the 64 bytes that a short text is copied in, some
// cut by a NUL, some with a CR of their own before the line end or a NUL.
std::string whole_lines() {
    using namespace std::string_literals;
    const char* const dates[] = {"1993/05/12", "1993/05/14", "1993/05/15", "1993/05/21", "1993/08/20", "1996/02/06",
                                 "2020/09/27", "2267/01/01", "9999/12/31", "1993/05/00", "1993/04/99", "0000/01/01",
                                 "1993/05/11", "1993/00/12", "1993/1a/12", "199a/05/12", "1993/05/1 ",
                                 // The bytes just past '9' and just before '0', which a digit
                                 // test by the high nibble alone would take for digits.
                                 "1=93/05/12", "2?00/01/01", "/993/05/12", "1993/0:/12", "1993/05/1?", "1993/05/;2",
                                 "1993/05//2",
                                 // Around two years before each today, the years passed over first.
                                 "1991/12/99", "1992/12/99", "1991/13/01", "1991/00/05", "2266/12/99", "2267/12/99",
                                 "2266/13/01", "2266/1a/01", "2266/0 /01"};
    std::string file;
    int k = 0;
    for (std::size_t length = 0; length < 70; ++length)
        for (const char* date : dates) {
            std::string text(length, static_cast<char>('a' + k++ % 26));
            if (k % 11 == 0 && length > 2) text[length / 2] = '\0';
            if (k % 7 == 0 && length > 0) text.back() = '\r';            // a CR of its own before the CR LF
            if (k % 13 == 0 && length > 3) text.replace(1, 2, "\r\0"s);  // and one before a NUL
            file += rec(date, '*', text, k % 5 ? "\r\n" : "\n");
            if (k % 3 == 0) file += rec(date, ' ', "unmarked");
        }
    file += rec("1993/05/13", '*', "last, no line end", "");
    return file;
}

// Whole lines, as most files come, ending at each place of a chunk, with
// the writer's buffer large and small, and the same file cut by a Ctrl-Z in
// a record's first fields, in its text, just after an LF and far in (the
// scan looks for it as it looks for the marked records). The report is the
// same as the plain one, today as the records' own year and today far on,
// where most records are long past and are passed over first: a bad month
// there is still told, and a day of 99 in the year before today may still
// be due.
TEST(Report, TheSameInWholeLines) {
    const std::string whole = whole_lines();
    std::string file;
    for (const tarvosk::Date on : {today, tarvosk::Date{2268, 3, 1}})
        for (const std::size_t cut : {std::size_t{0}, std::size_t{5}, std::size_t{17}, std::size_t{30},
                                      whole.find('\n') + 1, whole.find("1993/05/12 10:00 *", whole.size() / 2) + 20,
                                      whole.size() / 2, whole.size() - 3, whole.size()}) {
            file = whole;
            if (cut < file.size()) file[cut] = '\x1a';
            const auto expected = support::plain_report(file, on.year, on.month, on.day);
            for (const std::size_t block : {std::size_t{97}, std::size_t{256}, dostext::LineReader::default_block})
                for (const std::size_t capacity : {std::size_t{100}, dostext::Writer::default_capacity}) {
                    SCOPED_TRACE(testing::Message() << "today " << on.year << ", Ctrl-Z at " << cut << ", block "
                                                    << block << ", buffer " << capacity);
                    expect_plain(expected, file, on, block, capacity);
                }
        }
}

// Which records come to nothing is told eight at a time where the searches
// are AVX-512's, and one at a time where they are not: every set this
// processor runs gives the plain report, near today and far on.
TEST(Report, TheSameWithEverySearchSet) {
    const std::string file = whole_lines();
    const dostext::ByteSearches* const chosen = &dostext::chosen_searches();
    for (const dostext::ByteSearches* set : dostext::runnable_searches())
        for (const tarvosk::Date on : {today, tarvosk::Date{1995, 1, 1}, tarvosk::Date{2268, 3, 1}}) {
            SCOPED_TRACE(testing::Message() << set->name << ", today " << on.year);
            dostext::detail::chosen.store(set);
            expect_plain(support::plain_report(file, on.year, on.month, on.day), file, on);
            dostext::detail::chosen.store(chosen);
        }
}

}  // namespace
