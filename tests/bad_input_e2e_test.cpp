// Both built tools on files that other programs may have written badly: each
// ends with a defined status and loses no line that can be read.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <random>
#include <thread>

#include "reference.hpp"
#include "support.hpp"
#include "tools.hpp"

namespace {

using namespace std::string_literals;
using support::memo;
using support::sjis;

struct Today {
    int year, month, day;
    std::string field;  // "YYYY/MM/DD"
};

Today local_today() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &t);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, text};
}

using support::Tool;

class BadInputE2E : public testing::TestWithParam<const Tool*> {
protected:
    // Runs the tool on file and checks it against the plain models, with
    // the real today (retried once if midnight passes in between).
    void expect_models(const std::string& file) {
        const Tool& tool = *GetParam();
        dir_.write("AD_SCHED.DAT", file);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Today today = local_today();
            const auto r = support::run_command(dir_.path(), tool.command, "AD_SCHED.DAT");
            if (local_today().field != today.field) continue;
            EXPECT_EQ(r.status, 0);
            const auto expected = tool.model(file, "AD_SCHED.DAT", today.year, today.month, today.day);
            EXPECT_BYTES(expected.out, r.out);
            EXPECT_BYTES(memo(tool.banner) + expected.err, r.err);
            return;
        }
    }

    support::TempDir dir_;
};

// A record marked for today that holds 会, so that both tools write it.
std::string today_kai(std::string_view text) {
    return local_today().field + " 10:00 *" + sjis("会") + std::string(text);
}

TEST_P(BadInputE2E, EmptyFile) {
    expect_models("");
}

TEST_P(BadInputE2E, CtrlZFirstMidLineAndLast) {
    expect_models("\x1a" + today_kai("\r\n"));
    expect_models(today_kai("kept\x1a"
                            "dropped\r\n") +
                  today_kai("\r\n"));
    expect_models(today_kai("\r\n") + today_kai("\r\n\x1a"));
}

TEST_P(BadInputE2E, CrAsTheLastByte) {
    expect_models(today_kai("\r\n") + today_kai("\r"));
}

TEST_P(BadInputE2E, NulBytes) {
    expect_models(today_kai("ab\0cd\r\n"s) + "\0\0\0\r\n"s + today_kai("\r\n") + "\0"s);
}

TEST_P(BadInputE2E, LoneLeadByteAtTheEndOfALineAndOfTheFile) {
    expect_models(today_kai("\x89\r\n") + today_kai("\x89"));
    // Checked by hand too: the lead byte is copied as it stands, with what
    // follows an entry's text in each tool's memo.
    const auto r = support::run_command(dir_.path(), GetParam()->command, "AD_SCHED.DAT");
    EXPECT_NE(r.out.find(sjis("会") + "\x89" + memo(GetParam()->after_todays_entry)), std::string::npos)
        << support::hex(r.out);
}

// Each byte at an edge of Shift_JIS's byte classes before 会, twice, after
// it and as the file's last byte, in records for today: both tools as the
// models say, whose lead ranges are their own. The deadline copies each text
// as it stands; the extract copies the line with the byte once before 会
// only where the byte is no lead byte.
TEST_P(BadInputE2E, BoundaryBytesAroundTheKey) {
    const std::string marked = local_today().field + " 10:00 *";
    std::string file;
    for (const auto& [x, lead] : support::boundary_bytes) {
        const std::string b(1, x);
        file += marked + b + sjis("会") + "\r\n" + marked + b + b + sjis("会") + "\r\n" + today_kai(b + "\r\n");
    }
    expect_models(file + today_kai("\xFC"));
    if (GetParam()->is_deadline()) return;
    const auto r = support::run_command(dir_.path(), GetParam()->command, "AD_SCHED.DAT");
    for (const auto& [x, lead] : support::boundary_bytes) {
        const std::string line = marked + std::string(1, x) + sjis("会") + "\r\n";
        EXPECT_EQ(r.out.find(line) == std::string::npos, lead) << support::hex(line);
    }
}

TEST_P(BadInputE2E, RandomBytes) {
    std::mt19937 rng(4);
    std::string file;
    // Mostly noise, with enough record-shaped lines that some are taken.
    for (int i = 0; i < 2000; ++i) {
        if (i % 3 == 0) file += today_kai("");
        for (int k = static_cast<int>(rng() % 60); k > 0; --k) file += static_cast<char>(rng() % 256);
        if (file.find('\x1a') != std::string::npos) file.erase(file.find('\x1a'), 1);
        file += "\r\n";
    }
    file += "\x1a\x01\x02";
    expect_models(file);
}

TEST_P(BadInputE2E, FiftyMegabyteLine) {
    std::string text(50 * 1000 * 1000, 'x');
    for (std::size_t i = 0; i < text.size(); i += 1000) text[i] = '\x82';  // characters all along
    expect_models(today_kai(text + "\r\n") + today_kai("short\r\n"));
}

// Memory that follows the line only where it must: QORIVEN holds a line
// that comes through a pipe until it finds 会 in it, and one longer than the
// memory left is told; a line that a NUL ends at once, and every line for
// TARVOSK, which keeps none, runs through in the memory of the start.
TEST_P(BadInputE2E, LineLongerThanTheMemoryLeft) {
    if (support::under_wine()) GTEST_SKIP() << "a memory limit on wine limits wine itself";
    if (support::under_address_sanitizer())
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
    if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
    const Tool& tool = *GetParam();
    const std::string limited = support::after_shell_setup("ulimit -v 65536", tool.command);
    // A gigabyte, sixteen times the limit, as one line of NULs.
    const auto nuls = support::run_command(
        dir_.path(), {.command = "head -c 1000000000 /dev/zero | " + limited, .args = "-", .stdin_from = ""});
    EXPECT_EQ(nuls.status, 0);
    EXPECT_BYTES(memo(tool.heading), nuls.out);
    EXPECT_BYTES(memo(tool.banner), nuls.err);
    // The same gigabyte as a line of text, endless for QORIVEN.
    const std::string text = "tr '\\000' x </dev/zero | ";
    if (&tool == &support::qoriven_tool()) {
        const auto r = support::run_command(dir_.path(), {.command = text + limited, .args = "-", .stdin_from = ""});
        EXPECT_EQ(r.status, 1);
        EXPECT_BYTES(memo(tool.heading), r.out);
        EXPECT_BYTES(memo(tool.banner + tool.no_memory), r.err);
    } else {
        const auto r = support::run_command(
            dir_.path(),
            {.command = "head -c 1000000000 /dev/zero | tr '\\000' x | " + limited, .args = "-", .stdin_from = ""});
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES(memo(tool.heading), r.out);
        EXPECT_BYTES(memo(tool.banner), r.err);
    }
}

// From too little memory to start at all to enough for the whole run: each
// run either completes or ends with the message and status 1, never a crash.
TEST_P(BadInputE2E, AlmostNoMemoryAtAnyPoint) {
    if (support::under_wine()) GTEST_SKIP() << "a memory limit on wine limits wine itself";
    if (support::under_address_sanitizer())
        GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
    const Tool& tool = *GetParam();
    dir_.write("AD_SCHED.DAT", "9999/12/31 10:00 *" + sjis("会議") + "\r\n");
    const auto complete = support::run_command(dir_.path(), tool.command, "AD_SCHED.DAT");
    ASSERT_EQ(complete.status, 0);
    // Under a UTF-8 locale the message is UTF-8 like the banner before it;
    // only one that comes before anything else can be no more than the bytes.
    for (const std::string locale : {"C", "C.UTF-8"}) {
        const bool utf8 = locale != "C";
        const std::string no_memory = utf8 ? tool.no_memory : memo(tool.no_memory);
        int told = 0;
        for (int kib = 1000; kib <= 12000; kib += 100) {
            SCOPED_TRACE(locale + " " + std::to_string(kib));
            const auto r = support::run_command(
                dir_.path(),
                support::after_shell_setup("export LC_ALL=" + locale + " && ulimit -v " + std::to_string(kib),
                                           tool.command),
                "AD_SCHED.DAT");
            if (r.status == 127) continue;  // too little to load the program at all
            if (r.status == 0) {
                EXPECT_BYTES(complete.out, r.out);
                continue;
            }
            ASSERT_EQ(r.status, 1) << r.err;
            const bool before_all = r.err == memo(tool.no_memory);
            ASSERT_TRUE(r.err.ends_with(no_memory) || before_all) << support::hex(r.err);
            ++told;
        }
        EXPECT_GT(told, 0) << "no limit tried left the run short of memory";
    }
}

// `tool F >> F` would read its own output back: refused before anything is
// written, as cat refuses it.
TEST_P(BadInputE2E, StandardOutputThatIsTheInputFile) {
    const Tool& tool = *GetParam();
    const std::string file = "9999/12/31 10:00 *" + sjis("会議") + "\r\n";
    dir_.write("F.DAT", file);
    const std::string told = memo(support::substituted(tool.same_as_output, "F.DAT"));
    const std::string told_stdin = memo(support::substituted(tool.same_as_output, "-"));
    struct Case {
        std::string args, stdout_to, stdin_from, err;
    } const cases[] = {
        {"-q F.DAT", ">>F.DAT", "</dev/null", told},
        {"-q F.DAT", "1<>F.DAT", "</dev/null", told},
        {"-q -", ">>F.DAT", "<F.DAT", told_stdin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args + " " + c.stdout_to + " " + c.stdin_from);
        const auto r = support::run_command(
            dir_.path(),
            {.command = tool.command, .args = c.args, .stdout_to = c.stdout_to, .stdin_from = c.stdin_from});
        EXPECT_EQ(r.status, 1);
        EXPECT_BYTES(c.err, r.err);
        EXPECT_BYTES(file, support::read_file(dir_.path() / "F.DAT"));
    }
    // Another file, or the same file through -o (which writes a new one), is fine.
    const auto other =
        support::run_command(dir_.path(), {.command = tool.command, .args = "-q F.DAT", .stdout_to = ">>OTHER.DAT"});
    EXPECT_EQ(other.status, 0);
}

// Some parents hand over a non-blocking standard output: a full pipe is
// waited on, not taken for a failed write.
TEST_P(BadInputE2E, NonBlockingStandardOutput) {
    if (support::under_wine()) GTEST_SKIP() << "wine's pipes are its own";
    const Tool& tool = *GetParam();
    std::string file;
    for (int i = 0; i < 40000; ++i) file += "9999/12/31 10:00 *" + sjis("会議") + " " + std::to_string(i) + "\r\n";
    dir_.write("AD_SCHED.DAT", file);
    const auto expected = support::run_command(dir_.path(), tool.command, "-q AD_SCHED.DAT");
    ASSERT_EQ(expected.status, 0);
    ASSERT_GT(expected.out.size(), 1000000u);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        const std::string line = "cd '" + dir_.path().string() + "' && exec " + tool.command + " -q AD_SCHED.DAT";
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Not read at first, so that the tool meets a full pipe.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::string out;
    char buf[65536];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        ASSERT_GT(n, 0);
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(out.size(), expected.out.size());
    EXPECT_TRUE(out == expected.out);
}

TEST_P(BadInputE2E, FileWithoutReadPermission) {
    if (support::under_wine()) GTEST_SKIP() << "wine runs as the user that owns its prefix";
    std::string as_other;
    if (geteuid() == 0) {
        if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") != 0)
            GTEST_SKIP() << "running as root and setpriv cannot drop to an unprivileged user";
        as_other = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    const std::string path = dir_.write("locked.dat", today_kai("\r\n"));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const Tool& tool = *GetParam();
    const auto r =
        support::run_command(dir_.path(), {.command = tool.command, .args = "locked.dat", .prefix = as_other});
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(tool.not_found_out(), r.out);
    EXPECT_BYTES(memo(tool.banner + tool.not_found + support::substituted(tool.cause_no_permission, "locked.dat")),
                 r.err);
}

INSTANTIATE_TEST_SUITE_P(BothTools, BadInputE2E, testing::ValuesIn(support::both_tools), support::tool_name);

}  // namespace
