// What a person sees: both built tools on a real terminal (a pseudo-terminal
// made by script(1)), under a UTF-8 locale and under one that is not, and
// through --encoding. A file or a pipe always gets the Shift_JIS bytes.

#include <cstdlib>
#include <regex>

#include "support.hpp"
#include "tools.hpp"

namespace {

using support::memo;
using support::sjis;
using support::substituted;
using support::Tool;
using support::under_wine;

bool have_script() {
    static const bool have = std::system("script -qec true /dev/null >/dev/null 2>&1 </dev/null") == 0;
    return have;
}

// Wine's console puts cursor and title escapes around what it shows, writes
// its own line ends and drops the spaces before them; text compared with
// what it shows goes through the same.
std::string without_console_escapes(const std::string& s) {
    std::string out = std::regex_replace(s, std::regex("\x1b\\[[0-9;?]*[A-Za-z]|\x1b\\][^\x07]*\x07"), "");
    std::erase(out, '\r');
    return std::regex_replace(out, std::regex(" +\n"), "\n");
}

// What a terminal is expected to show of text; and what it did show.
std::string as_shown(const std::string& text) {
    return under_wine() ? without_console_escapes(text) : text;
}

class DisplayE2E : public testing::TestWithParam<const Tool*> {
protected:
    void SetUp() override {
        if (!have_script()) GTEST_SKIP() << "script(1) cannot make a terminal here";
        dir_.write("s.dat", file);
    }
    // Runs the tool with args on a terminal under the locale; redirect sends
    // one of its streams elsewhere ("2>err.bin"). What the terminal showed,
    // byte for byte (the terminal adds no CR to an LF).
    support::Run on_terminal(const std::string& locale, const std::string& args, const std::string& redirect = "") {
        return terminal("", "LC_ALL=" + locale + " LANG=" + locale, args, redirect);
    }
    // The same in a terminal of no environment at all (env -i) but env.
    support::Run in_environment(const std::string& env, const std::string& args, const std::string& redirect = "") {
        return terminal("env -i ", env, args, redirect);
    }
    support::Run terminal(const std::string& prefix, const std::string& env, const std::string& args,
                          const std::string& redirect) {
        const std::string inner =
            "stty -onlcr 2>/dev/null; " + env + " " + tool().command + " " + args + " " + redirect;
        return support::run_command(dir_.path(), prefix + "script -qec \"" + inner + "\" /dev/null", "");
    }
    const Tool& tool() const { return *GetParam(); }

    // A record that both tools write, whatever today is.
    const std::string readable_record = "9999/12/31 10:00 *会議 ｶﾗｵｹ 表示\n";
    const std::string file = support::dos(sjis(readable_record));
    support::TempDir dir_;
};

// The same text as the tool writes it to a file, readable, with LF ends: the
// countdown's line of the record (up to its days left, which depend on
// today), or the extract's copy of it.
std::string expected_report(const Tool& tool) {
    return tool.is_deadline() ? tool.heading + "12/31 会議 ｶﾗｵｹ 表示 まで あと " : "9999/12/31 10:00 *会議 ｶﾗｵｹ 表示\n";
}

TEST_P(DisplayE2E, AUtf8TerminalShowsUtf8AndTheFileGetsTheBytes) {
    const auto report = on_terminal("C.UTF-8", "s.dat", "2>err.bin");
    EXPECT_EQ(report.status, 0);
    // Standard error follows the locale into a file too; Windows' has none.
    const auto banner_file = support::read_file(dir_.path() / "err.bin");
    EXPECT_BYTES(under_wine() ? memo(tool().banner) : tool().banner, banner_file);
    const std::string shown = as_shown(report.out);
    EXPECT_NE(shown.find(as_shown(expected_report(tool()))), std::string::npos) << support::hex(shown);
    if (!under_wine()) {
        EXPECT_EQ(shown.find('\r'), std::string::npos) << "LF line ends on a terminal";
    }

    const auto banner = on_terminal("C.UTF-8", "s.dat", ">out.bin");
    EXPECT_EQ(as_shown(banner.out), as_shown(tool().banner));
    const auto plain = support::run_command(dir_.path(), tool().command, "-q s.dat");
    EXPECT_BYTES(plain.out, support::read_file(dir_.path() / "out.bin"));

    const auto usage = on_terminal("C.UTF-8", "-q");
    EXPECT_EQ(usage.status, 1);
    EXPECT_EQ(as_shown(usage.out), as_shown(tool().usage));

    const auto help = on_terminal("C.UTF-8", "-q --help");
    EXPECT_EQ(as_shown(help.out), as_shown(tool().help()));
}

TEST_P(DisplayE2E, OtherTerminalsAndSjisGetTheBytesUnchanged) {
    if (under_wine()) GTEST_SKIP() << "a Windows console shows every locale's text as Unicode";
    const auto plain = support::run_command(dir_.path(), tool().command, "-q s.dat");
    for (const auto& [locale, args] : {std::pair{"ja_JP.SJIS", "-q s.dat"},
                                       {"C.UTF-8", "--encoding=sjis -q s.dat"},
                                       {"C", "--encoding=sjis -q s.dat"}}) {
        SCOPED_TRACE(std::string(locale) + " " + args);
        const auto r = on_terminal(locale, args);
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES(plain.out, r.out);
    }
}

// With no locale at all, or the C one, a terminal is taken to be UTF-8, as
// today's are; a file still gets the bytes.
TEST_P(DisplayE2E, TheCLocaleOnATerminalShowsUtf8) {
    if (under_wine()) GTEST_SKIP() << "Windows has no locale to follow";
    const std::string plain = support::run_command(dir_.path(), tool().command, "-q s.dat").out;
    for (const char* env : {"", "LANG=C", "LC_ALL=POSIX", "LANG=C.UTF-8 LC_ALL=C"}) {
        SCOPED_TRACE(env);
        const auto report = in_environment(env, "s.dat", "2>err.bin");
        EXPECT_EQ(report.status, 0);
        EXPECT_NE(report.out.find(expected_report(tool())), std::string::npos) << support::hex(report.out);
        EXPECT_EQ(report.out.find('\r'), std::string::npos) << "LF line ends on a terminal";
        EXPECT_BYTES(memo(tool().banner), support::read_file(dir_.path() / "err.bin"));

        const auto banner = in_environment(env, "s.dat", ">out.bin");
        EXPECT_EQ(banner.out, tool().banner);
        EXPECT_BYTES(plain, support::read_file(dir_.path() / "out.bin"));

        EXPECT_EQ(in_environment(env, "-q").out, tool().usage);
        EXPECT_EQ(in_environment(env, "-q --help").out, tool().help());
    }
}

// Text for people follows the locale wherever it goes, a file or a pipe
// included: messages on standard error, the help on standard output. An
// uninstalled UTF-8 locale counts by its name. A memo keeps the bytes.
TEST_P(DisplayE2E, MessagesAndHelpFollowTheLocaleMemosKeepTheBytes) {
    if (under_wine()) GTEST_SKIP() << "Windows has no locale to follow";
    const Tool& t = tool();
    const std::string message = substituted(t.unknown_option, "-x") + t.see_help;
    const std::string plain = support::run_command(dir_.path(), t.command, "-q s.dat").out;
    struct Case {
        std::string locale, encoding;
        bool utf8;
    } const cases[] = {
        {"C", "", false},
        {"C.UTF-8", "", true},
        {"ja_JP.UTF-8", "", true},
        {"sr_RS.UTF-8@latin", "", true},
        {"de_DE.utf-8@euro", "", true},
        {"ja_JP.eucJP", "", false},
        {"C.UTF-8", "--encoding=sjis", false},
        {"C", "--encoding=shift_jis", false},
    };
    for (const auto& c : cases) {
        for (const char* into : {"file", "pipe"}) {
            SCOPED_TRACE(c.locale + " " + c.encoding + " into a " + into);
            const std::string env = "LC_ALL=" + c.locale + " LANG=" + c.locale;
            const auto run = [&](const std::string& args) {
                const std::string command = env + " " + t.command + " " + c.encoding + " " + args;
                // Both streams through a pipe each, or straight into files.
                const std::string line = std::string(into) == "pipe"
                                             ? "{ " + command + " 2>&1 >&3 | cat >err.bin; } 3>&1 | cat >out.bin"
                                             : command + " >out.bin 2>err.bin";
                support::run_command(dir_.path(), "sh -c '" + line + "'", "");
                return std::pair{support::read_file(dir_.path() / "out.bin"),
                                 support::read_file(dir_.path() / "err.bin")};
            };
            EXPECT_BYTES(c.utf8 ? t.banner + message : memo(t.banner + message), run("-x").second);
            EXPECT_BYTES(c.utf8 ? t.help() : memo(t.help()), run("--help").first);
            const auto [memo_out, warning] = run("-q s.dat extra");
            EXPECT_BYTES(plain, memo_out);
            EXPECT_BYTES(c.utf8 ? substituted(t.ignored, "extra") : memo(substituted(t.ignored, "extra")), warning);
        }
    }
}

TEST_P(DisplayE2E, Utf8IntoAFileKeepsCrLf) {
    const auto r = support::run_command(dir_.path(), tool().command, "--encoding=utf-8 s.dat");
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES(support::dos(tool().banner), r.err);
    EXPECT_NE(r.out.find(support::dos(expected_report(tool()))), std::string::npos) << support::hex(r.out);
    // A memo file of -o is always the bytes.
    const auto memo_run = on_terminal("C.UTF-8", "-q --encoding=utf-8 -o memo.dat s.dat");
    EXPECT_EQ(memo_run.status, 0);
    const auto plain = support::run_command(dir_.path(), tool().command, "-q s.dat");
    EXPECT_BYTES(plain.out, support::read_file(dir_.path() / "memo.dat"));
}

TEST_P(DisplayE2E, AnEncodingThatIsNotOneOfTheThreeIsRefused) {
    const auto r = support::run_command(dir_.path(), tool().command, "-q --encoding=latin1 s.dat");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_BYTES(memo(support::substituted(tool().bad_encoding, "latin1")), r.err);
}

INSTANTIATE_TEST_SUITE_P(BothTools, DisplayE2E, testing::Values(&support::tarvosk_tool(), &support::qoriven_tool()),
                         [](const testing::TestParamInfo<const Tool*>& info) { return std::string(info.param->name); });

}  // namespace
