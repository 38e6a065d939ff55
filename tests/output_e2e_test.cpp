// -o FILE on both built tools: the memo changes only when a run completes.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support.hpp"
#include "tools.hpp"

namespace {

namespace fs = std::filesystem;
using support::memo;
using support::sjis;
using support::Tool;
using support::under_wine;
using support::with;

// A record that both tools write whatever today is.
std::string record(int i) {
    return "9999/12/31 10:00 *" + sjis("会議") + " number " + std::to_string(i) + "\r\n";
}

const std::string old_memo = "the old memo\r\n";

class OutputE2E : public testing::TestWithParam<const Tool*> {
protected:
    const Tool& tool() const { return *GetParam(); }
    support::Run run(const std::string& args, const std::string& prefix = "") {
        return support::run_command(dir_.path(), tool().command, args, "", prefix);
    }
    // The names in the folder besides the ones the test made and the
    // captured streams: the new files a run left.
    std::vector<std::string> strays(const fs::path& folder, std::initializer_list<std::string> known) const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name != "stdout.bin" && name != "stderr.bin" &&
                std::find(known.begin(), known.end(), name) == known.end())
                found.push_back(name);
        }
        return found;
    }
    support::TempDir dir_;
};

TEST_P(OutputE2E, ACompletedRunReplacesTheMemoWithWhatStandardOutputGets) {
    const std::string file = record(1) + "not a record\r\n" + record(2);
    dir_.write("s.dat", file);
    const auto plain = run("-q s.dat");
    ASSERT_EQ(plain.status, 0);
    ASSERT_NE(plain.out.find(sjis("会議 number 2")), std::string::npos);

    dir_.write("memo.dat", old_memo);
    const auto r = run("-o memo.dat s.dat");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_BYTES(memo(tool().banner), r.err);
    EXPECT_BYTES(plain.out, support::read_file(dir_.path() / "memo.dat"));
    EXPECT_TRUE(strays(dir_.path(), {"s.dat", "memo.dat"}).empty());

    // A memo that did not exist, through --output=, in a folder of its own.
    fs::create_directory(dir_.path() / "sub");
    EXPECT_EQ(run("-q --output=sub/new.dat s.dat").status, 0);
    EXPECT_BYTES(plain.out, support::read_file(dir_.path() / "sub" / "new.dat"));

    // "-o -" is standard output.
    const auto dash = run("-q -o - s.dat");
    EXPECT_EQ(dash.status, 0);
    EXPECT_BYTES(plain.out, dash.out);
}

TEST_P(OutputE2E, TheMemoKeepsItsPermissions) {
    if (under_wine()) GTEST_SKIP() << "Windows files have no permission bits";
    dir_.write("s.dat", record(1));
    const auto memo_path = dir_.write("memo.dat", old_memo);
    fs::permissions(memo_path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(run("-q -o memo.dat s.dat").status, 0);
    EXPECT_EQ(fs::status(memo_path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A new memo gets what any new file gets, not the private bits of the
    // file it was written in.
    ASSERT_EQ(
        support::run_command(dir_.path(), support::after("umask 022", tool().command), "-q -o fresh.dat s.dat").status,
        0);
    EXPECT_EQ(fs::status(dir_.path() / "fresh.dat").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_P(OutputE2E, AFailedRunLeavesTheOldMemo) {
    const Tool& t = tool();
    dir_.write("s.dat", record(1));
    dir_.write("memo.dat", old_memo);
    fs::create_directory(dir_.path() / "folder");
    const std::string sep = t.is_deadline() ? "." : "";
    const std::string comma = t.is_deadline() ? ", " : "、";
    const std::string input_itself = t.is_deadline() ? "ｽｹｼﾞｭｰﾙﾃﾞｰﾀ" : "スケジュールデータ";
    const std::string memo_word = t.is_deadline() ? "ﾒﾓ" : "メモ";
    struct Case {
        std::string args, err;
    } const cases[] = {
        {"-o memo.dat missing.dat", t.not_found + with(t.cause_not_found, "missing.dat")},
        {"-o folder s.dat", "folder はﾌｫﾙﾀﾞなので, ﾒﾓを書けません.\n"},
        {"-o s.dat s.dat",
         "s.dat は" + input_itself + "そのものなので" + comma + memo_word + "を書きません" + sep + "\n"},
        {"-o ./s.dat s.dat",
         "./s.dat は" + input_itself + "そのものなので" + comma + memo_word + "を書きません" + sep + "\n"},
        {"-o s.dat - <s.dat",
         "s.dat は" + input_itself + "そのものなので" + comma + memo_word + "を書きません" + sep + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string expected_err = c.err;
        if (!t.is_deadline() && c.args.find("folder") != std::string::npos)
            expected_err = "folder はフォルダなので、メモを書けません\n";
        const auto r = support::run_command(dir_.path(), t.command, "-q " + c.args, "", "", "");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");  // qoriven's not-found message stays out of the memo too
        EXPECT_BYTES(memo(expected_err), r.err);
        EXPECT_BYTES(old_memo, support::read_file(dir_.path() / "memo.dat"));
        EXPECT_BYTES(record(1), support::read_file(dir_.path() / "s.dat"));
        EXPECT_TRUE(strays(dir_.path(), {"s.dat", "memo.dat", "folder"}).empty());
    }
}

TEST_P(OutputE2E, AFolderThatCannotBeWrittenIsRefusedBeforeReading) {
    if (under_wine()) GTEST_SKIP() << "wine runs as the user that owns its prefix";
    std::string as_other;
    if (geteuid() == 0) {
        if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") != 0)
            GTEST_SKIP() << "running as root and setpriv cannot drop to an unprivileged user";
        as_other = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    dir_.write("s.dat", record(1));
    fs::create_directory(dir_.path() / "locked");
    const auto memo_path = dir_.write("locked/memo.dat", old_memo);
    fs::permissions(dir_.path() / "locked", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    const auto r = run("-q -o locked/memo.dat s.dat", as_other);
    EXPECT_EQ(r.status, 1);
    const std::string expected =
        tool().is_deadline() ? "locked/memo.dat: ﾒﾓを作れません (" : "locked/memo.dat: メモを作れません (";
    EXPECT_BYTES(memo(expected + std::strerror(EACCES) + (tool().is_deadline() ? ").\n" : ")\n")), r.err);
    EXPECT_BYTES(old_memo, support::read_file(memo_path));
    EXPECT_TRUE(strays(dir_.path() / "locked", {"memo.dat"}).empty());
}

TEST_P(OutputE2E, AFullDiskLeavesTheOldMemo) {
    if (under_wine()) GTEST_SKIP() << "a file size limit on wine limits wine itself";
    std::string file;
    for (int i = 0; i < 20000; ++i) file += record(i);  // about a megabyte of memo
    dir_.write("s.dat", file);
    dir_.write("memo.dat", old_memo);
    // A file size limit stands in for a full disk: writes past it fail
    // (EFBIG) once SIGXFSZ, which would kill the tool, is ignored.
    const auto r = support::run_command(dir_.path(), support::after("ulimit -f 64 && trap \"\" XFSZ", tool().command),
                                        "-q -o memo.dat s.dat");
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(memo(tool().is_deadline() ? "ﾒﾓﾌｧｲﾙへ書き込めません. 元のﾒﾓはそのままです.\n\n"
                                           : "メモファイルへ書き込めません。元のメモはそのままです\n"),
                 r.err);
    EXPECT_BYTES(old_memo, support::read_file(dir_.path() / "memo.dat"));
    EXPECT_TRUE(strays(dir_.path(), {"s.dat", "memo.dat"}).empty());
}

// A run stopped by a signal part of the way: the tool reads a FIFO that the
// test fills, so where it stands is known without any clock.
class StoppedRun {
public:
    StoppedRun(const fs::path& dir, const std::string& command) : dir_(dir) {
        fifo_ = dir / "in.fifo";
        EXPECT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
        pid_ = fork();
        if (pid_ == 0) {
            const std::string line =
                "cd '" + dir.string() + "' && exec " + command + " -q -o memo.dat in.fifo 2>stderr.bin";
            execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        fd_ = open(fifo_.c_str(), O_WRONLY);  // waits for the tool to open it
    }
    ~StoppedRun() {
        if (fd_ >= 0) close(fd_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    void feed(const std::string& bytes) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
            ASSERT_GT(n, 0) << std::strerror(errno);
            done += static_cast<std::size_t>(n);
        }
    }
    // Waits (boundedly) until the tool's new file holds at least bytes.
    std::string new_file(std::uintmax_t bytes) const {
        for (int i = 0; i < 3000; ++i) {
            for (const auto& entry : fs::directory_iterator(dir_)) {
                const std::string name = entry.path().filename().string();
                std::error_code ec;
                if (name.starts_with("memo.dat.incomplete-") && fs::file_size(entry.path(), ec) >= bytes && !ec)
                    return name;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the new file never held " << bytes << " bytes";
        return {};
    }
    int stop(int sig) {
        kill(pid_, sig);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    fs::path dir_, fifo_;
    pid_t pid_ = -1;
    int fd_ = -1;
    bool reaped_ = false;
};

TEST_P(OutputE2E, ASignalPartOfTheWayLeavesTheOldMemo) {
    if (under_wine()) GTEST_SKIP() << "signals reach wine, not the Windows program";
    std::string block;
    for (int i = 0; i < 20000; ++i) block += record(i);  // about a megabyte
    const std::string interrupted =
        tool().is_deadline() ? "中断しました. 元のﾒﾓはそのままです.\n" : "中断しました。元のメモはそのままです\n";
    struct Case {
        const char* name;
        int signal;
        int megabytes;  // fed before the signal
    } const cases[] = {
        {"SIGTERM before any input", SIGTERM, 0},
        {"SIGTERM after 1 MB", SIGTERM, 1},
        {"SIGINT after 8 MB", SIGINT, 8},
        {"SIGHUP after 3 MB", SIGHUP, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempDir dir;
        dir.write("memo.dat", old_memo);
        StoppedRun run(dir.path(), tool().command);
        for (int i = 0; i < c.megabytes; ++i) run.feed(block);
        run.new_file(c.megabytes > 0 ? 64 * 1024 : 0);
        EXPECT_EQ(run.stop(c.signal), 128 + c.signal);  // ended by the signal, as the shell should see
        EXPECT_BYTES(memo(interrupted), support::read_file(dir.path() / "stderr.bin"));
        EXPECT_BYTES(old_memo, support::read_file(dir.path() / "memo.dat"));
        EXPECT_TRUE(strays(dir.path(), {"memo.dat", "in.fifo"}).empty());
    }
    // SIGKILL cannot be caught: the old memo stays all the same, and what is
    // left beside it says what it is.
    support::TempDir dir;
    dir.write("memo.dat", old_memo);
    StoppedRun run(dir.path(), tool().command);
    run.feed(block);
    const std::string left = run.new_file(64 * 1024);
    EXPECT_EQ(run.stop(SIGKILL), 128 + SIGKILL);
    EXPECT_BYTES(old_memo, support::read_file(dir.path() / "memo.dat"));
    EXPECT_EQ(strays(dir.path(), {"memo.dat", "in.fifo"}), std::vector<std::string>{left});
}

INSTANTIATE_TEST_SUITE_P(BothTools, OutputE2E, testing::Values(&support::tarvosk_tool(), &support::qoriven_tool()),
                         [](const testing::TestParamInfo<const Tool*>& info) { return std::string(info.param->name); });

}  // namespace
