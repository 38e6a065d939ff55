// What both built tools do with a command line or a memo that goes wrong,
// as one table: each row holds for each tool, with that tool's own words.

#include <filesystem>

#include "support.hpp"
#include "tools.hpp"

namespace {

using support::memo;
using support::substituted;
using support::Tool;

class ToolsE2E : public testing::TestWithParam<const Tool*> {
protected:
    const Tool& tool() const { return *GetParam(); }
    support::TempDir dir_;
};

TEST_P(ToolsE2E, WithoutAnArgumentTheBannerComesBeforeTheUsage) {
    const auto r = support::run_command(dir_.path(), tool().command, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_BYTES(memo(tool().banner + tool().usage), r.err);
}

TEST_P(ToolsE2E, FileThatCannotBeOpened) {
    const Tool& t = tool();
    std::filesystem::create_directory(dir_.path() / "folder");
    struct Case {
        std::string arg, cause;
    } const cases[] = {
        {"missing.dat", substituted(t.cause_not_found, "missing.dat")},
        {"folder", substituted(t.cause_folder, "folder")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        const auto r = support::run_command(dir_.path(), t.command, c.arg);
        EXPECT_EQ(r.status, 1);
        EXPECT_BYTES(t.not_found_out(), r.out);
        EXPECT_BYTES(memo(t.banner + t.not_found + c.cause), r.err);
    }
    // And when the memo that would say so cannot be written either.
    const auto full =
        support::run_command(dir_.path(), {.command = t.command, .args = "missing.dat", .stdout_to = ">/dev/full"});
    EXPECT_EQ(full.status, 1);
    const std::string unwritten = t.not_found_on_stdout ? substituted(t.cannot_write, t.cause_disk_full_words) : "";
    EXPECT_BYTES(memo(t.banner + unwritten + t.not_found + substituted(t.cause_not_found, "missing.dat")), full.err);
}

TEST_P(ToolsE2E, FailedWriteToStandardOutput) {
    dir_.write("s.dat", "9999/12/31 10:00 *" + support::sjis("会議") + "\r\n");
    // With the cause: a full disk in the tool's words, the rest in the
    // system's.
    for (const auto& [to, cause] : {std::pair<std::string, std::string>{">/dev/full", tool().cause_disk_full_words},
                                    {">&-", "Bad file descriptor"}}) {
        SCOPED_TRACE(to);
        const auto r = support::run_command(dir_.path(), {.command = tool().command, .args = "s.dat", .stdout_to = to});
        EXPECT_EQ(r.status, 1);
        EXPECT_BYTES(memo(tool().banner + substituted(tool().cannot_write, cause)), r.err);
    }
}

TEST_P(ToolsE2E, ReadError) {
    if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc here";
    // Reading a process's own memory at offset 0 fails with EIO.
    const auto r = support::run_command(dir_.path(), tool().command, "/proc/self/mem");
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(memo(tool().heading), r.out);
    EXPECT_BYTES(memo(tool().banner + tool().cannot_read), r.err);
}

INSTANTIATE_TEST_SUITE_P(BothTools, ToolsE2E, testing::ValuesIn(support::both_tools), support::tool_name);

}  // namespace
