// The command line of both built tools: options before the file, standard
// input, why a file cannot be opened, and the warning for a UTF-8 file.

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support.hpp"
#include "tools.hpp"

namespace {

using support::memo;
using support::sjis;
using support::substituted;
using support::Tool;
using support::under_wine;

// A file in the DOS conventions, with a record that both tools write
// whatever today is (due in 9999) and a Ctrl-Z that ends it.
const std::string dos_file = sjis("9999/12/31 10:00 *会議 far ahead\r\nnot a record\r\n") + "\x1a" + "after\r\n";

// Each TEST_P below runs once for each tool in the INSTANTIATE_TEST_SUITE_P list. GoogleTest
// builds a new fixture for every run, so no test finds files that another one left, and the two
// tools do not see each other's memos.
class OptionsE2E : public testing::TestWithParam<const Tool*> {
protected:
    const Tool& tool() const { return *GetParam(); }
    // The arguments are shell text: quotes in them group words, and '' passes an empty one.
    // Standard input is /dev/null unless a test says otherwise, so a tool that reads it by mistake
    // meets an end at once instead of waiting.
    support::Run run(const std::string& args, const std::string& stdin_from = "</dev/null") {
        return support::run_command(dir_.path(), {.command = tool().command, .args = args, .stdin_from = stdin_from});
    }
    // What the tool writes for a file: as a memo would hold it.
    std::string memo_of(const std::string& file) {
        // The file gets a name of its own, so a call leaves a test's s.dat alone. The result comes
        // from the tool itself: a test that compares with it shows that two ways of running agree,
        // not that the contents are right.
        dir_.write("memo-source.dat", file);
        return run("-q memo-source.dat").out;
    }
    // The folder in which every command of the test runs, so file names in the arguments are
    // relative to it.
    support::TempDir dir_;
};

// This test writes no file at all, so s.dat is as absent as missing.dat. A tool that opened its
// input before it had gone through the options would answer with the not-found message instead.
TEST_P(OptionsE2E, AnswersBeforeAnyFileIsRead) {
    const Tool& t = tool();
    const std::string usage = t.usage;
    // For scripts: one ASCII line, as the system ends its lines.
    const std::string version = t.version.substr(0, t.version.size() - 1) + (under_wine() ? "\r\n" : "\n");
    // The banner is missing from the errors wherever a valid -q stands on the line, even after the
    // bad option, as in "s.dat --bogus -q": the whole line is gone through before anything is
    // written. "--quiet=yes" is refused as an unknown option and so does not quieten; its banner
    // stays.
    struct Case {
        std::string args;
        int status;
        std::string out, err;  // readable; out as a memo but for the version
    } const cases[] = {
        {"--version", 0, version, ""},
        {"-q --version", 0, version, ""},
        {"s.dat --version", 0, version, ""},
        {"--help", 0, memo(t.help()), ""},
        {"-h missing.dat", 0, memo(t.help()), ""},
        {"--quiet -h", 0, memo(t.help()), ""},
        {"-qh", 0, memo(t.help()), ""},
        {"missing.dat -hq", 0, memo(t.help()), ""},
        {"-x", 1, "", memo(t.banner + substituted(t.unknown_option, "-x") + t.see_help)},
        {"-qx", 1, "", memo(substituted(t.unknown_option, "-x") + t.see_help)},
        {"-q --bogus s.dat", 1, "", memo(substituted(t.unknown_option, "--bogus") + t.see_help)},
        {"s.dat --bogus -q", 1, "", memo(substituted(t.unknown_option, "--bogus") + t.see_help)},
        {"--quiet=yes s.dat", 1, "", memo(t.banner + substituted(t.unknown_option, "--quiet=yes") + t.see_help)},
        {"s.dat -o", 1, "", memo(t.banner + substituted(t.missing_value, "-o") + t.see_help)},
        {"-qo", 1, "", memo(substituted(t.missing_value, "-o") + t.see_help)},
        // An empty name is no name.
        {"s.dat --output=", 1, "", memo(t.banner + substituted(t.missing_value, "--output=") + t.see_help)},
        {"-qo '' s.dat", 1, "", memo(substituted(t.missing_value, "-o") + t.see_help)},
        {"--", 1, "", memo(t.banner + usage)},
        {"-q", 1, "", memo(usage)},
        {"", 1, "", memo(t.banner + usage)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = run(c.args);
        // EXPECT and not ASSERT, so that one failing case does not hide those after it; the trace
        // names the arguments of the one that failed.
        EXPECT_EQ(r.status, c.status);
        EXPECT_BYTES(c.out, r.out);
        EXPECT_BYTES(c.err, r.err);
    }
}

// Each case that names a memo uses a different file, m1.dat to m4.dat, so a memo left by an
// earlier case cannot pass for the output of a later one.
TEST_P(OptionsE2E, OptionsStandAnywhereBeforeTheirEndAndGroup) {
    dir_.write("s.dat", dos_file);
    // Gives "-q -- -q" something to read: the first -q is the option, the second, after the end of
    // the options, is this file.
    dir_.write("-q", dos_file);
    const std::string expected = memo_of(dos_file);
    // Only the first operand is read. The others are named in one message, joined by a space, and
    // the run still succeeds; other.dat is never created, so this also shows that an extra operand
    // need not exist.
    struct Case {
        std::string args;
        std::string memo_file;  // where the memo goes; empty: standard output
        std::string err;        // readable
    } const cases[] = {
        {"s.dat -q", "", ""},
        {"s.dat -o m1.dat -q", "m1.dat", ""},
        {"-qo m2.dat s.dat", "m2.dat", ""},
        {"-qom3.dat s.dat", "m3.dat", ""},
        {"s.dat --output=m4.dat --quiet", "m4.dat", ""},
        {"-q -- -q", "", ""},  // the file named -q
        {"-q s.dat other.dat", "", substituted(tool().ignored, "other.dat")},
        {"s.dat -q other.dat 'and more.dat'", "", substituted(tool().ignored, "other.dat and more.dat")},
        {"-q s.dat -- -x", "", substituted(tool().ignored, "-x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = run(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES(memo(c.err), r.err);
        if (c.memo_file.empty()) {
            EXPECT_BYTES(expected, r.out);
        } else {
            // With -o or --output the memo goes to the file alone, and nothing of it may show up
            // on standard output as well.
            EXPECT_EQ(r.out, "");
            EXPECT_BYTES(expected, support::read_file(dir_.path() / c.memo_file));
        }
    }
    // As POSIX has it, when asked: the first operand ends the options.
    const auto posix = support::run_command(
        dir_.path(), {.command = tool().command, .args = "s.dat -q", .prefix = "POSIXLY_CORRECT=1"});
    EXPECT_EQ(posix.status, 0);
    EXPECT_BYTES(expected, posix.out);
    // Here -q comes after the operand and so is an operand itself: it is reported as ignored, and
    // since it did not count as an option the banner is written too.
    EXPECT_BYTES(memo(tool().banner + substituted(tool().ignored, "-q")), posix.err);
}

// No line of the help wraps on a terminal of 80 columns, whatever form it
// takes: the bytes with CR LF, or UTF-8, where a kanji takes three bytes;
// counted in bytes, CR included, as awk's length counts them.
TEST_P(OptionsE2E, EveryLineOfTheHelpFitsIn80Columns) {
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        // The locale is set in front of the command, for this run only, so both forms of the help
        // are measured whatever locale the tests run in.
        const auto r = support::run_command(
            dir_.path(), {.command = tool().command, .args = "--help", .prefix = std::string("LC_ALL=") + locale});
        EXPECT_EQ(r.status, 0);
        std::size_t start = 0, lines = 0;
        // lf - start is the length without the LF but with a CR: "abc\r\n" counts as 4. The next
        // line starts one past the LF, and lines counts those measured.
        for (std::size_t lf; (lf = r.out.find('\n', start)) != std::string::npos; start = lf + 1, ++lines)
            EXPECT_LE(lf - start, 80u) << r.out.substr(start, lf - start);
        // Without this an empty help would pass, as the loop above would have no line to check.
        EXPECT_GT(lines, 10u);
    }
}

// Outside Windows a slash starts an ordinary path, so the same argument has to be taken as a file
// name and fail as a missing file does.
TEST_P(OptionsE2E, SlashQuestionMarkIsHelpOnWindowsOnly) {
    const Tool& t = tool();
    const auto r = run("/?");
    if (under_wine()) {
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES(memo(t.help()), r.out);
    } else {
        EXPECT_EQ(r.status, 1);  // a file named /?
        EXPECT_BYTES(memo(t.banner + t.not_found + substituted(t.cause_not_found, "/?")), r.err);
    }
}

TEST_P(OptionsE2E, StandardInputIsReadLikeAFile) {
    const std::string expected = memo_of(dos_file);
    // The expected bytes come from the tool, so an empty result there would equal an empty result
    // below. This makes sure that the record really is in them.
    ASSERT_NE(expected.find(sjis("会議 far ahead")), std::string::npos);
    dir_.write("in.dat", dos_file);
    dir_.write("-", dos_file);
    dir_.write("-x", dos_file);
    // A lone "-" means standard input even after "--"; the file of that name is reached as "./-".
    // In the two cases that read a file by name, standard input is /dev/null, so the records can
    // only have come from the file.
    struct Case {
        std::string command_prefix, args, stdin_from;
    } const cases[] = {
        {"", "-q -", "<in.dat"},         {"cat in.dat | ", "-q -", ""},
        {"", "-q -- -", "<in.dat"},      {"", "-q -- -x", "</dev/null"},  // the file named -x
        {"", "-q -- ./-", "</dev/null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command_prefix + c.args + " " + c.stdin_from);
        // The prefix goes before the tool's command to build a pipeline. That case leaves
        // stdin_from empty, because a redirection on the tool would take the place of the pipe.
        const auto r = support::run_command(
            dir_.path(), {.command = c.command_prefix + tool().command, .args = c.args, .stdin_from = c.stdin_from});
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES(expected, r.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST_P(OptionsE2E, FileNamesInAnyScriptAndWithSpaces) {
    const std::string expected = memo_of(dos_file);
    std::filesystem::create_directory(dir_.path() / "my folder");
    dir_.write("予定表.DAT", dos_file);
    dir_.write("my folder/the schedule.dat", dos_file);
    for (const char* args :
         {"-q 予定表.DAT", "-q 'my folder/the schedule.dat'", "-q -o 'my folder/会議 memo.dat' 予定表.DAT"}) {
        SCOPED_TRACE(args);
        const auto r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // The case with -o writes its memo to a file, which is compared after the loop; only the
        // other two have it on standard output.
        if (std::string_view(args).find("-o") == std::string_view::npos) {
            EXPECT_BYTES(expected, r.out);
        }
    }
    EXPECT_BYTES(expected, support::read_file(dir_.path() / "my folder" / "会議 memo.dat"));
    // A name in a message is Shift_JIS like the rest on Windows; elsewhere
    // it is the bytes the system gave.
    const auto missing = run("-q 存在しない.DAT");
    EXPECT_EQ(missing.status, 1);
    // A name in a message is Shift_JIS like the rest of it, so that a UTF-8
    // screen shows it as typed.
    const std::string name = sjis("存在しない.DAT");
    // The name is already Shift_JIS and must not be converted a second time. So the message is
    // built and converted with "@" in its place, and then that one character is replaced. This
    // relies on the message starting with the name.
    EXPECT_BYTES(memo(tool().not_found) +
                     support::dos(sjis(support::substituted(tool().cause_not_found, "@")).replace(0, 1, name)),
                 missing.err);
}

// QORIVEN writes its not-found message into the memo and on standard
// error; where both streams land in one place it stands there once.
TEST_P(OptionsE2E, TheNotFoundMessageOnceWhereBothStreamsMeet) {
    const Tool& t = tool();
    const std::string cause = substituted(t.cause_not_found, "missing.dat");
    // First the two streams are caught separately, so that what goes to each can be checked by
    // itself.
    const auto apart = run("-q missing.dat");
    EXPECT_EQ(apart.status, 1);
    EXPECT_BYTES(t.not_found_out(), apart.out);
    EXPECT_BYTES(memo(t.not_found + cause), apart.err);
    // The inner shell sends both streams to one file, which is how the tool comes to find them in
    // the same place. The file must then hold the message and its cause a single time.
    const auto together =
        support::run_command(dir_.path(), "sh -c '" + t.command + " -q missing.dat >both.bin 2>&1'", "");
    EXPECT_EQ(together.status, 1);
    EXPECT_BYTES(memo(t.not_found + cause), support::read_file(dir_.path() / "both.bin"));
}

TEST_P(OptionsE2E, QuietKeepsTheBannerOutAndTheRestIn) {
    const std::string path = "s.dat";
    dir_.write(path, dos_file);
    // The same file is read with and without the option: the memo must be the same byte for byte,
    // and the banner must be the whole difference on standard error.
    const auto loud = run(path);
    const auto quiet = run("--quiet " + path);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_BYTES(loud.out, quiet.out);
    EXPECT_BYTES(memo(tool().banner), loud.err);
    EXPECT_EQ(quiet.err, "");
    // An error is not part of what the option silences: the message and its cause still come, only
    // without the banner.
    const auto missing = run("-q missing.dat");
    EXPECT_EQ(missing.status, 1);
    EXPECT_BYTES(memo(tool().not_found + substituted(tool().cause_not_found, "missing.dat")), missing.err);
}

TEST_P(OptionsE2E, CommonCausesInTheToolsWordsOthersInTheSystems) {
    if (under_wine()) GTEST_SKIP() << "no symbolic links or sockets there";
    // A link that points to itself can never be resolved, so opening it fails with too many levels
    // of links.
    std::filesystem::create_symlink("loop", dir_.path() / "loop");
    // Opening a socket fails with a cause that no tool has words for.
    ASSERT_EQ(std::system(("cd '" + dir_.path().string() +
                           "' && python3 -c 'import socket; socket.socket(socket.AF_UNIX).bind(\"sock\")'")
                              .c_str()),
              0);
    // Binding leaves the socket's file behind after Python has ended, and opening it gives ENXIO.
    // The first cause is expected in the tool's own words, the second as strerror gives it.
    for (const auto& [name, cause] : {std::pair<std::string, std::string>{"loop", tool().cause_too_many_links_words},
                                      {"sock", std::strerror(ENXIO)}}) {
        SCOPED_TRACE(name);
        const auto r = run("-q " + name);
        EXPECT_EQ(r.status, 1);
        EXPECT_BYTES(memo(tool().not_found + substituted(tool().cause_other, name, cause)), r.err);
    }
}

TEST_P(OptionsE2E, WarnsOfAFileThatLooksLikeUtf8AndReadsItAsBefore) {
    const std::string utf8_record = "9999/12/31 10:00 *会議 in UTF-8\r\n";
    const std::string sample = support::read_file(SAMPLE_PATH);
    // An empty sample would bring no warning either, and its case below would then pass without
    // having tested any Shift_JIS.
    ASSERT_FALSE(sample.empty());
    // The limit is 65536 bytes. 65534 letters and E4 BC fill it exactly, so the character is cut
    // there; the stray 82 after it is not valid UTF-8 and would prevent the warning if it were
    // looked at. With 65536 letters the character starts just past the limit and goes unnoticed.
    struct Case {
        const char* name;
        std::string file;
        bool warns;
    } const cases[] = {
        {"UTF-8", utf8_record, true},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "9999/12/31 10:00 *plain\r\n",
         true},
        {"UTF-8 cut at the end", "x \xE4\xBC", true},
        // Only the first 64 KB count, cut there as at the end.
        {"UTF-8 cut at 64 KB", std::string(65534, 'a') + "\xE4\xBC\xBA\x82", true},
        {"UTF-8 past 64 KB", std::string(65536, 'a') + "\xE4\xBC\xBA\r\n", false},
        {"the Shift_JIS sample", sample, false},
        {"plain ASCII", "9999/12/31 10:00 *plain\r\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The memo has to be the same whether or not the tool warns: the warning changes standard
        // error only, and neither the status nor the way the bytes are read.
        const std::string expected_out = memo_of(c.file);
        dir_.write("s.dat", c.file);
        const auto r = run("s.dat");
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES(expected_out, r.out);
        // The name goes in twice: once as the message tells it, once as a word of the command that
        // the user can copy. For s.dat the two are alike; the runs below have them differ.
        EXPECT_BYTES(memo(tool().banner + (c.warns ? substituted(tool().looks_like_utf8, "s.dat", "s.dat") : "")),
                     r.err);
    }
    // Standard input by its word, and as iconv takes it.
    dir_.write("u.dat", utf8_record);
    const auto piped =
        support::run_command(dir_.path(), {.command = tool().command, .args = "-", .stdin_from = "<u.dat"});
    EXPECT_EQ(piped.status, 0);
    EXPECT_BYTES(memo(tool().banner + substituted(tool().looks_like_utf8, "標準入力", "-")), piped.err);
    // The command to copy takes a name with a space as one word.
    dir_.write("my u.dat", utf8_record);
    const std::string word = support::under_wine() ? "\"my u.dat\"" : "'my u.dat'";
    // These quotes are for the shell that starts the tool and are the same on both systems; the
    // ones in word are those expected in the tool's message.
    const auto spaced = run("\"my u.dat\"");
    EXPECT_EQ(spaced.status, 0);
    EXPECT_BYTES(memo(tool().banner + substituted(tool().looks_like_utf8, "my u.dat", word)), spaced.err);
}

// The tool's name becomes the end of each test's name, so a failure shows which tool it was.
// GoogleTest wants such names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothTools, OptionsE2E, testing::Values(&support::tarvosk_tool(), &support::qoriven_tool()),
                         [](const testing::TestParamInfo<const Tool*>& info) { return std::string(info.param->name); });

// TARVOSK's own options, on a file whose dates are around the days given.
std::string rec(const std::string& date, const std::string& text) {
    // The date takes 10 bytes and " 09:30 " 7, which puts the asterisk at offset 17, where
    // plain_report in the reference model looks for it too, and the text at 18. Only the text may
    // hold Japanese, so only it is converted.
    return date + " 09:30 *" + sjis(text) + "\r\n";
}

const std::string heading = support::tarvosk_tool().heading;

// Records before the given day are dropped, and the rest keep the order of the file, not that of
// their dates. From 2026-12-31 to 2028-02-29 it is 365 + 31 + 29 = 425 days. From 2024-02-28,
// March 1 is two days off because the leap day lies between. A count of one digit has a wide space
// before it.
TEST(TarvoskOptionsE2E, TodayIsTheDateGiven) {
    support::TempDir dir;
    dir.write("s.dat", rec("2026/12/30", "past") + rec("2026/12/31", "大晦日") + rec("2027/01/01", "元日") +
                           rec("2027/01/02", "二日") + rec("2027/01/03", "三日") + rec("2024/02/29", "閏日") +
                           rec("2024/03/01", "三月") + rec("2028/02/29", "次の閏日"));
    const std::string tool = support::tarvosk_tool().command;
    struct Case {
        std::string today, out;
    } const cases[] = {
        {"2026-12-31",
         "12/31 大晦日 は 【今日です！】\n01/01 元日 は 《明日です》\n01/02 二日 は 〔明後日です〕\n"
         "01/03 三日 まで あと  　３日\n02/29 次の閏日 まで あと  ４２５日\n"},
        {"2024-02-28",
         "12/30 past まで あと  １０３６日\n12/31 大晦日 まで あと  １０３７日\n01/01 元日 まで あと  １０３８日\n"
         "01/02 二日 まで あと  １０３９日\n01/03 三日 まで あと  １０４０日\n"
         "02/29 閏日 は 《明日です》\n03/01 三月 は 〔明後日です〕\n02/29 次の閏日 まで あと  １４６２日\n"},
        {"2028-02-29", "02/29 次の閏日 は 【今日です！】\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today);
        const auto r = support::run_command(dir.path(), tool, "-q --today=" + c.today + " s.dat");
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES(memo(heading + c.out), r.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST(TarvoskOptionsE2E, OptionValuesThatAreRefused) {
    support::TempDir dir;
    // The file is there and holds a good record, so only the option can be the cause of a failure.
    dir.write("s.dat", rec("2027/01/01", "x"));
    const std::string tool = support::tarvosk_tool().command;
    // The dates include days that their month lacks: 2026 is no leap year, and neither is 2100,
    // which 100 divides but 400 does not. 100000 is one above the highest limit, and 99999999999
    // does not even fit in 32 bits. Signs and fractions are refused as well.
    struct Case {
        std::string args, err;
    } const cases[] = {
        {"--today=2026-02-29", "--today=2026-02-29 は正しい日付ではありません.\n"},
        {"--today=2100-02-29", "--today=2100-02-29 は正しい日付ではありません.\n"},
        {"--today=2026-13-01", "--today=2026-13-01 は正しい日付ではありません.\n"},
        {"--today=2026-04-31", "--today=2026-04-31 は正しい日付ではありません.\n"},
        {"--today=2026-1-01", "--today=2026-1-01 は正しい日付ではありません.\n"},
        {"--today=0000-01-01", "--today=0000-01-01 は正しい日付ではありません.\n"},
        {"--today=tomorrow", "--today=tomorrow は正しい日付ではありません.\n"},
        {"--today=", "--today= は正しい日付ではありません.\n"},
        {"--within=100000", "--within=100000 は 0 から 99999 までの日数ではありません.\n"},
        {"--within=-1", "--within=-1 は 0 から 99999 までの日数ではありません.\n"},
        {"--within=+5", "--within=+5 は 0 から 99999 までの日数ではありません.\n"},
        {"--within=1.5", "--within=1.5 は 0 から 99999 までの日数ではありません.\n"},
        {"--within=", "--within= は 0 から 99999 までの日数ではありません.\n"},
        {"--within=99999999999", "--within=99999999999 は 0 から 99999 までの日数ではありません.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = support::run_command(dir.path(), tool, "-q " + c.args + " s.dat");
        EXPECT_EQ(r.status, 1);
        // Not even the heading is written: the values are checked before the report begins.
        EXPECT_EQ(r.out, "");
        EXPECT_BYTES(memo(c.err), r.err);
    }
    // Without an equals sign and with nothing after it, the option has no value at all and gets
    // the general message. "--today=" above has an empty value instead, and is refused as a date.
    const auto missing = support::run_command(dir.path(), tool, "-q --today");
    EXPECT_EQ(missing.status, 1);
    EXPECT_BYTES(memo(substituted(support::tarvosk_tool().missing_value, "--today") + support::tarvosk_tool().see_help),
                 missing.err);
}

// The limit is inclusive: 99 leaves out the record that is 100 days away, 100 keeps it. The one
// due yesterday never appears, whatever the limit.
TEST(TarvoskOptionsE2E, WithinKeepsTheRecordsDueThatSoon) {
    support::TempDir dir;
    dir.write("s.dat", rec("2026/12/19", "past") + rec("2026/12/20", "today") + rec("2026/12/21", "tomorrow") +
                           rec("2027/03/30", "in 100 days") + rec("2300/10/04", "in 99999 days") +
                           rec("2300/10/05", "in 100000 days"));
    const std::string tool = support::tarvosk_tool().command;
    const std::string today = "12/20 today は 【今日です！】\n";
    const std::string tomorrow = "12/21 tomorrow は 《明日です》\n";
    const std::string hundred = "03/30 in 100 days まで あと  １００日\n";
    const std::string last = "10/04 in 99999 days まで あと  ９９９９９日\n";
    const std::string beyond = "10/05 in 100000 days まで あと  １０００００日\n";
    // "099999" is read as the decimal 99999 despite its leading zero. The record 100000 days away
    // is beyond the highest limit that can be given, so it appears only when there is none.
    struct Case {
        std::string within, out;
    } const cases[] = {
        {"0", today},
        {"1", today + tomorrow},
        {"99", today + tomorrow},
        {"100", today + tomorrow + hundred},
        {"099999", today + tomorrow + hundred + last},
        {"", today + tomorrow + hundred + last + beyond},  // no limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.within);
        // For no limit the option is left out altogether, since "--within=" with an empty value is
        // an error.
        const std::string within = c.within.empty() ? "" : "--within=" + c.within;
        const auto r = support::run_command(dir.path(), tool, "-q --today=2026-12-20 " + within + " s.dat");
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES(memo(heading + c.out), r.out);
    }
}

}  // namespace
