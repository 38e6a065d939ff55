// -o FILE on both built tools: the memo changes only when a run completes.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <tuple>

#include "support.hpp"
#include "tools.hpp"

namespace {

namespace fs = std::filesystem;
using support::memo;
using support::sjis;
using support::substituted;
using support::Tool;
using support::under_wine;

// A record that both tools write whatever today is.
std::string record(int i) {
    return "9999/12/31 10:00 *" + sjis("会議") + " number " + std::to_string(i) + "\r\n";
}

const std::string old_memo = "the old memo\r\n";

class OutputE2E : public testing::TestWithParam<const Tool*> {
protected:
    const Tool& tool() const { return *GetParam(); }
    support::Run run(const std::string& args, const std::string& prefix = "") {
        return support::run_command(dir_.path(), {.command = tool().command, .args = args, .prefix = prefix});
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
    ASSERT_EQ(support::run_command(dir_.path(), support::after_shell_setup("umask 022", tool().command),
                                   "-q -o fresh.dat s.dat")
                  .status,
              0);
    EXPECT_EQ(fs::status(dir_.path() / "fresh.dat").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_P(OutputE2E, AFailedRunLeavesTheOldMemo) {
    const Tool& t = tool();
    dir_.write("s.dat", record(1));
    dir_.write("memo.dat", old_memo);
    fs::create_directory(dir_.path() / "folder");
    struct Case {
        std::string args, err;
    } const cases[] = {
        {"-o memo.dat missing.dat", t.not_found + substituted(t.cause_not_found, "missing.dat")},
        {"-o folder s.dat", substituted(t.output_is_folder, "folder")},
        {"-o s.dat s.dat", substituted(t.output_is_input, "s.dat")},
        {"-o ./s.dat s.dat", substituted(t.output_is_input, "./s.dat")},
        {"-o s.dat - <s.dat", substituted(t.output_is_input, "s.dat")},
        // A closed standard input is no empty file.
        {"-o memo.dat - <&-", t.cannot_read},
        {"--output= s.dat", substituted(t.missing_value, "--output=") + t.see_help},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r =
            support::run_command(dir_.path(), {.command = t.command, .args = "-q " + c.args, .stdin_from = ""});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");  // qoriven's not-found message stays out of the memo too
        EXPECT_BYTES(memo(c.err), r.err);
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
    EXPECT_BYTES(memo(substituted(tool().cannot_create, "locked/memo.dat", tool().cause_no_permission_words)), r.err);
    EXPECT_BYTES(old_memo, support::read_file(memo_path));
    EXPECT_TRUE(strays(dir_.path() / "locked", {"memo.dat"}).empty());
}

// A memo that its owner made read-only is refused before anything is read,
// and kept: the folder's permission alone would let the new file take its
// place. Root, who may write anything, writes it, keeping its mode; on
// Windows, where the attribute binds every user, it is refused.
TEST_P(OutputE2E, AReadOnlyMemoIsRefused) {
    const Tool& t = tool();
    dir_.write("s.dat", record(1));
    const auto plain = run("-q s.dat");
    const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    struct Case {
        const char* name;
        std::string folder, prefix;
        bool written;
    };
    std::vector<Case> cases;
    if (under_wine() || geteuid() != 0) {
        cases.push_back({"the caller's own", "own", "", false});
    } else {
        cases.push_back({"root's own", "own", "", true});
        if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") == 0)
            cases.push_back({"a user's own", "hers", "setpriv --reuid=65534 --regid=65534 --clear-groups", false});
    }
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directory(dir_.path() / c.folder);
        const auto memo_path = dir_.write(c.folder + "/memo.dat", old_memo);
        fs::permissions(memo_path, read_only);
        if (!c.prefix.empty()) {
            ASSERT_EQ(chown((dir_.path() / c.folder).c_str(), 65534, 65534), 0);
            ASSERT_EQ(chown(memo_path.c_str(), 65534, 65534), 0);
        }
        const auto r = run("-q -o " + c.folder + "/memo.dat s.dat", c.prefix);
        if (c.written) {
            EXPECT_EQ(r.status, 0);
            EXPECT_BYTES("", r.err);
            EXPECT_BYTES(plain.out, support::read_file(memo_path));
            EXPECT_EQ(fs::status(memo_path).permissions(), read_only);
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_BYTES(memo(substituted(t.cannot_replace, c.folder + "/memo.dat", t.cause_read_only_words)), r.err);
            EXPECT_BYTES(old_memo, support::read_file(memo_path));
        }
        EXPECT_TRUE(strays(dir_.path() / c.folder, {"memo.dat"}).empty());
    }
}

TEST_P(OutputE2E, AFileSizeLimitLeavesTheOldMemo) {
    if (under_wine()) GTEST_SKIP() << "a file size limit on wine limits wine itself";
    std::string file;
    for (int i = 0; i < 20000; ++i) file += record(i);  // about a megabyte of memo
    dir_.write("s.dat", file);
    dir_.write("memo.dat", old_memo);
    // Writes past the limit fail (EFBIG) once SIGXFSZ, which would kill the
    // tool, is ignored; the system names that cause.
    const auto r =
        support::run_command(dir_.path(), support::after_shell_setup("ulimit -f 64 && trap \"\" XFSZ", tool().command),
                             "-q -o memo.dat s.dat");
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(memo(substituted(tool().memo_cannot_write, "memo.dat", "File too large")), r.err);
    EXPECT_BYTES(old_memo, support::read_file(dir_.path() / "memo.dat"));
    EXPECT_TRUE(strays(dir_.path(), {"s.dat", "memo.dat"}).empty());
}

// A real full disk: a tmpfs of 64 KB in a mount namespace of the run's own
// (as root, or as the root of a user namespace), which the run leaves as
// it found it: the old memo alone.
TEST_P(OutputE2E, AFullDiskLeavesTheOldMemoAndSaysSo) {
    if (under_wine()) GTEST_SKIP() << "wine's server opens files outside the run's mount namespace";
    std::string unshare;
    for (const char* words : {"unshare -m", "unshare -rm"})
        if (unshare.empty() && std::system((std::string(words) + " true >/dev/null 2>&1").c_str()) == 0)
            unshare = words;
    if (unshare.empty()) GTEST_SKIP() << "no mount namespace to be had here";
    std::string file;
    for (int i = 0; i < 20000; ++i) file += record(i);  // about a megabyte of memo
    dir_.write("s.dat", file);
    dir_.write("old.dat", old_memo);
    std::filesystem::create_directory(dir_.path() / "disk");
    const std::string inside = "mount -t tmpfs -o size=64k tmpfs disk && cp old.dat disk/memo.dat && " +
                               tool().command + " -q -o disk/memo.dat s.dat 2>err.bin; status=$?; " +
                               "cat disk/memo.dat >after.dat; ls -A disk >left.txt; exit $status";
    const auto r = support::run_command(dir_.path(), unshare + " sh -c '" + inside + "'", "");
    EXPECT_EQ(r.status, 1);
    EXPECT_BYTES(memo(substituted(tool().memo_cannot_write, "disk/memo.dat", tool().cause_disk_full_words)),
                 support::read_file(dir_.path() / "err.bin"));
    EXPECT_BYTES(old_memo, support::read_file(dir_.path() / "after.dat"));
    EXPECT_EQ(support::read_file(dir_.path() / "left.txt"), "memo.dat\n");
}

// A run stopped by a signal part of the way: the tool reads a FIFO that the
// test fills, so where it stands is known without any clock.
class StoppedRun {
public:
    // args name in.fifo as the input; prefix goes before the command (setpriv).
    StoppedRun(const fs::path& dir, const std::string& command, const std::string& args = "-q -o memo.dat in.fifo",
               const std::string& prefix = "")
        : dir_(dir) {
        fifo_ = dir / "in.fifo";
        EXPECT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
        if (!prefix.empty()) {
            EXPECT_EQ(chmod(fifo_.c_str(), 0666), 0);
        }
        pid_ = fork();
        if (pid_ == 0) {
            // No core file from the signals whose default leaves one.
            const std::string line = "cd '" + dir.string() + "' && ulimit -c 0 && exec " + prefix + " " + command +
                                     " " + args + " 2>stderr.bin";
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
    // The status of a run that ends with its input still open and nothing
    // fed, as one refused before reading does; -1 if it waits for input.
    int end_unfed() {
        for (int i = 0; i < 3000; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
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
        EXPECT_BYTES(memo(tool().interrupted), support::read_file(dir.path() / "stderr.bin"));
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

// Where the name leads: the memo goes into the file a write through the
// name reaches, as `>` would, and a device or a FIFO stays what it is.
TEST_P(OutputE2E, TheMemoGoesWhereTheNameLeads) {
    const std::string command = tool().command;
    support::TempDir plain_dir;
    plain_dir.write("s.dat", record(1));
    const auto plain = support::run_command(plain_dir.path(), command, "-q s.dat");
    ASSERT_EQ(plain.status, 0);
    const bool root = geteuid() == 0;
    // Past what a name may hold once the temporary suffix is added; under
    // wine within the limit of a path as well.
    const std::string long_name(250, 'L');
    // A reader for the FIFO, waited for so that what it got is all there;
    // bounded, for a tool that would put a file in the FIFO's place.
    const std::string fifo_reader = "sh -c 'timeout 60 cat ff >got & \"$0\" \"$@\"; s=$?; wait; exit $s' ";
    enum Where { both, posix, windows };
    struct Case {
        const char* name;
        Where where;
        bool needs_root;
        std::string setup;                         // shell commands run in the folder first
        std::string wrapper;                       // put before the command
        std::string memo;                          // the -o value
        std::string check;                         // a shell test that must hold afterwards
        std::string written;                       // the file that must hold the memo, if any
        std::initializer_list<std::string> names;  // every name in the folder afterwards
    } const cases[] = {
        {"a symbolic link",
         posix,
         false,
         "printf old >real.dat && ln -s real.dat memo.dat",
         "",
         "memo.dat",
         "test -L memo.dat && test \"$(readlink memo.dat)\" = real.dat",
         "real.dat",
         {"real.dat", "memo.dat"}},
        {"a chain of links into a folder",
         posix,
         false,
         "mkdir sub && printf old >sub/real.dat && ln -s real.dat sub/link && ln -s sub/link memo.dat",
         "",
         "memo.dat",
         "test -L memo.dat && test -L sub/link && ! test -L sub/real.dat",
         "sub/real.dat",
         {"sub", "memo.dat"}},
        {"a link to a folder on the way",
         posix,
         false,
         "mkdir real && ln -s real sub",
         "",
         "sub/memo.dat",
         "test -L sub && test -f real/memo.dat",
         "real/memo.dat",
         {"real", "sub"}},
        // The caller's own link, in a folder that anyone may write to: on
        // Windows (wine shows a link as a reparse point) as on Linux.
        {"the caller's link in a shared folder",
         both,
         false,
         "mkdir real shared && chmod 1777 shared && ln -s ../real shared/sub",
         "",
         "shared/sub/memo.dat",
         "test -L shared/sub && test -f real/memo.dat",
         "real/memo.dat",
         {"real", "shared"}},
        {"a dangling link",
         posix,
         false,
         "ln -s made.dat memo.dat",
         "",
         "memo.dat",
         "test -L memo.dat",
         "made.dat",
         {"made.dat", "memo.dat"}},
        {"a FIFO", posix, false, "mkfifo ff", fifo_reader, "ff", "test -p ff", "got", {"ff", "got"}},
        // /dev/stdout leads to /proc/self/fd/1, a link to "pipe:[N]".
        {"standard output by name, a pipe",
         posix,
         false,
         "",
         "sh -c '{ \"$0\" \"$@\"; echo $? >rc; } | cat >got; exit $(cat rc)' ",
         "/dev/stdout",
         "test -f got",
         "got",
         {"got", "rc"}},
        {"a character device", posix, true, "mknod nul c 1 3", "", "nul", "test -c nul", "", {"nul"}},
        {"the device NUL", windows, false, "", "", "NUL", "true", "", {}},
        {"a name of 250 bytes", both, false, "", "", long_name, "test -f " + long_name, long_name, {long_name}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.where == (under_wine() ? posix : windows)) continue;
        if (c.needs_root && !root) continue;  // mknod needs root
        support::TempDir dir;
        dir.write("s.dat", record(1));
        if (!c.setup.empty()) {
            ASSERT_EQ(std::system(("cd '" + dir.path().string() + "' && " + c.setup).c_str()), 0);
        }
        const auto r = support::run_command(dir.path(), c.wrapper + command, "-q -o " + c.memo + " s.dat");
        EXPECT_EQ(r.status, 0);
        EXPECT_BYTES("", r.err);
        EXPECT_EQ(std::system(("cd '" + dir.path().string() + "' && " + c.check).c_str()), 0) << c.check;
        if (!c.written.empty()) {
            EXPECT_BYTES(plain.out, support::read_file(dir.path() / c.written));
        }
        std::vector<std::string> names{"s.dat"};
        names.insert(names.end(), c.names);
        // No new file left, in the folder or beside a link's target.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            const std::string name = fs::relative(entry.path(), dir.path()).string();
            const bool top = name.find('/') == std::string::npos;
            const bool known = name == "stdout.bin" || name == "stderr.bin" ||
                               std::find(names.begin(), names.end(), name) != names.end();
            EXPECT_TRUE(known || !top) << "left: " << name;
            EXPECT_EQ(name.find(".incomplete-"), std::string::npos) << "left: " << name;
        }
    }
}

// What would fail only at the rename is refused before any input is read:
// the tool ends while its input is open and nothing has come.
TEST_P(OutputE2E, WhatCannotBeReplacedIsRefusedBeforeReading) {
    if (under_wine()) GTEST_SKIP() << "FIFOs and sticky folders are not Windows'";
    const Tool& t = tool();
    struct Case {
        const char* name;
        std::string args, prefix, err;
        bool read_only = false;  // the memo made read-only by the user the run is
    };
    // An empty name is refused before the input is even opened, with the
    // options (OptionsE2E.AnswersBeforeAnyFileIsRead).
    std::vector<Case> cases;
    const std::string read_only_err = substituted(t.cannot_replace, "shared/memo.dat", t.cause_read_only_words);
    if (geteuid() != 0) cases.push_back({"a read-only memo", "-q -o shared/memo.dat in.fifo", "", read_only_err, true});
    if (geteuid() == 0 && std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") == 0) {
        const std::string as_other = "setpriv --reuid=65534 --regid=65534 --clear-groups";
        cases.push_back({"another user's memo in a sticky folder", "-q -o shared/memo.dat in.fifo", as_other,
                         substituted(t.cannot_replace, "shared/memo.dat", t.cause_no_permission_words)});
        cases.push_back({"a read-only memo", "-q -o shared/memo.dat in.fifo", as_other, read_only_err, true});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempDir dir;
        fs::create_directory(dir.path() / "shared");
        fs::permissions(dir.path() / "shared", fs::perms::all | fs::perms::sticky_bit);
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        const auto memo_path = dir.write("shared/memo.dat", old_memo);
        if (c.read_only) {
            ASSERT_EQ(chmod(memo_path.c_str(), 0444), 0);
            if (!c.prefix.empty()) {
                ASSERT_EQ(chown(memo_path.c_str(), 65534, 65534), 0);
            }
        }
        StoppedRun run(dir.path(), tool().command, c.args, c.prefix);
        EXPECT_EQ(run.end_unfed(), 1);
        EXPECT_BYTES(memo(c.err), support::read_file(dir.path() / "stderr.bin"));
        EXPECT_BYTES(old_memo, support::read_file(memo_path));
        EXPECT_TRUE(strays(dir.path() / "shared", {"memo.dat"}).empty());
        EXPECT_TRUE(strays(dir.path(), {"shared", "in.fifo"}).empty());
    }
}

// A link in a sticky folder that anyone may write, as the memo's own name or
// as a folder on its way, is followed only if it is the caller's or the
// folder owner's: no other user can send root's memo over a file of her
// choosing, into a folder that only root may write.
TEST_P(OutputE2E, LinksInASharedFolderAreFollowedOnlyIfTheirsOrTheFoldersOwners) {
    if (under_wine()) GTEST_SKIP() << "sticky folders are not Windows'";
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a link to another user";
    const Tool& t = tool();
    struct Case {
        const char* name;
        std::string memo;  // the -o value
        uid_t link_owner, folder_owner;
        std::string written;  // where the memo lands, if it is followed
    } const cases[] = {
        {"another user's link as the name", "shared/link", 65534, 0, ""},
        {"another user's link to a folder", "shared/adir/victim.dat", 65534, 0, ""},
        {"the caller's link to a folder", "shared/adir/victim.dat", 0, 0, "private/victim.dat"},
        {"the folder owner's link to a folder", "shared/adir/victim.dat", 65534, 65534, "private/victim.dat"},
        {"the caller's link as the name", "shared/link", 0, 0, "private/victim.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempDir dir;
        dir.write("s.dat", record(1));
        const auto plain = support::run_command(dir.path(), tool().command, "-q s.dat");
        fs::create_directory(dir.path() / "private");
        fs::permissions(dir.path() / "private", fs::perms::owner_all);
        const auto victim = dir.write("private/victim.dat", old_memo);
        fs::create_directory(dir.path() / "shared");
        fs::permissions(dir.path() / "shared", fs::perms::all | fs::perms::sticky_bit);
        ASSERT_EQ(chown((dir.path() / "shared").c_str(), c.folder_owner, c.folder_owner), 0);
        const fs::path link = dir.path() / (c.memo == "shared/link" ? "shared/link" : "shared/adir");
        fs::create_symlink(c.memo == "shared/link" ? fs::path(victim) : dir.path() / "private", link);
        ASSERT_EQ(lchown(link.c_str(), c.link_owner, c.link_owner), 0);
        const auto r = support::run_command(dir.path(), tool().command, "-q -o " + c.memo + " s.dat");
        if (c.written.empty()) {
            EXPECT_EQ(r.status, 1);
            EXPECT_BYTES(memo(substituted(t.cannot_create, c.memo, t.cause_no_permission_words)), r.err);
            EXPECT_BYTES(old_memo, support::read_file(victim));
        } else {
            EXPECT_EQ(r.status, 0);
            EXPECT_BYTES("", r.err);
            EXPECT_BYTES(plain.out, support::read_file(dir.path() / c.written));
        }
        EXPECT_TRUE(strays(dir.path() / "private", {"victim.dat"}).empty());
        EXPECT_TRUE(strays(dir.path() / "shared", {link.filename().string()}).empty());
    }
}

// Another user flips a name in a sticky folder that anyone may write between
// a FIFO of her own, which she reads, and a link to a FIFO that only root
// may reach, while root writes a memo onto the name again and again: the
// memo goes into her FIFO, or the link is refused, but nothing ever goes
// through her link, however the flips fall between what a run looks at and
// what it opens.
TEST_P(OutputE2E, ANameFlippedBetweenAFifoAndALinkSendsNothingThroughTheLink) {
    if (under_wine()) GTEST_SKIP() << "FIFOs and sticky folders are not Windows'";
    if (geteuid() != 0) GTEST_SKIP() << "only root can be raced by another user here";
    support::TempDir dir;
    dir.write("s.dat", record(1));
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(dir.path() / "private");
    fs::permissions(dir.path() / "private", fs::perms::owner_all);
    const fs::path victim = dir.path() / "private" / "victim.fifo";
    ASSERT_EQ(mkfifo(victim.c_str(), 0600), 0);
    // Read so that a write into it would not wait, and what came is seen.
    const int victim_reader = open(victim.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(victim_reader, 0);
    const fs::path shared = dir.path() / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t flipper = fork();
    if (flipper == 0) {
        close(ready[0]);
        if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0 ||
            chdir(shared.c_str()) != 0 || mkfifo("memo.dat", 0666) != 0 || symlink(victim.c_str(), "other") != 0)
            _exit(1);
        const int own_reader = open("memo.dat", O_RDONLY | O_NONBLOCK);
        if (own_reader < 0 || write(ready[1], "r", 1) != 1) _exit(1);
        char drain[4096];
        for (;;) {
            renameat2(AT_FDCWD, "memo.dat", AT_FDCWD, "other", RENAME_EXCHANGE);
            while (read(own_reader, drain, sizeof drain) > 0) {
            }
        }
    }
    close(ready[1]);
    char byte = 0;
    const bool flipping = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    int runs = 0, written = 0, refused = 0, through_link = 0;
    // A few seconds, and at least enough runs to land on both sides of the
    // flips however slow the machine (within bounds).
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start] { return std::chrono::steady_clock::now() - start; };
    while (flipping && runs < 2000 && elapsed() < std::chrono::seconds(60) &&
           (runs < 50 || elapsed() < std::chrono::seconds(3))) {
        const auto r = support::run_command(dir.path(), tool().command, "-q -o shared/memo.dat s.dat");
        ++runs;
        (r.status == 0 ? written : refused) += 1;
        char got[4096];
        if (read(victim_reader, got, sizeof got) > 0) ++through_link;
    }
    kill(flipper, SIGKILL);
    waitpid(flipper, nullptr, 0);
    close(victim_reader);
    ASSERT_TRUE(flipping) << "the other user could not set up the flips";
    std::printf("%d runs: %d written, %d refused, %d through the link\n", runs, written, refused, through_link);
    EXPECT_EQ(through_link, 0) << "of " << runs << " runs";
    EXPECT_GT(written, 0);
}

TEST_P(OutputE2E, TheMemoKeepsItsOwner) {
    if (under_wine()) GTEST_SKIP() << "Windows files have no owner here";
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    dir_.write("s.dat", record(1));
    const auto memo_path = dir_.write("memo.dat", old_memo);
    ASSERT_EQ(chown(memo_path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(memo_path.c_str(), 0640), 0);
    ASSERT_EQ(run("-q -o memo.dat s.dat").status, 0);
    struct stat st {};
    ASSERT_EQ(stat(memo_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(support::read_file(memo_path), old_memo);
}

// Some parents hand over a non-blocking standard input: an empty pipe is
// waited on, not taken for a failed read.
TEST_P(OutputE2E, NonBlockingStandardInput) {
    if (under_wine()) GTEST_SKIP() << "wine's pipes are its own";
    std::string file;
    for (int i = 0; i < 2000; ++i) file += record(i);
    dir_.write("s.dat", file);
    const auto plain = run("-q s.dat");
    ASSERT_EQ(plain.status, 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[0], 0);
        close(fds[0]);
        close(fds[1]);
        const std::string line =
            "cd '" + dir_.path().string() + "' && exec " + tool().command + " -q -o memo.dat - 2>stderr.bin";
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[0]);
    // Nothing until the tool is about to read, so that it meets an empty pipe.
    for (int i = 0; i < 3000 && strays(dir_.path(), {"s.dat", "memo.dat"}).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (std::size_t done = 0; done < file.size();) {
        const ssize_t n = write(fds[1], file.data() + done, file.size() - done);
        ASSERT_GT(n, 0) << std::strerror(errno);
        done += static_cast<std::size_t>(n);
    }
    close(fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_BYTES("", support::read_file(dir_.path() / "stderr.bin"));
    EXPECT_BYTES(plain.out, support::read_file(dir_.path() / "memo.dat"));
}

// The signals that the run brings on itself: a file size limit, and standard
// error into a pipe whose reader has gone.
TEST_P(OutputE2E, ASignalTheRunCausesLeavesTheOldMemo) {
    if (under_wine()) GTEST_SKIP() << "signals reach wine, not the Windows program";
    std::string file;
    for (int i = 0; i < 20000; ++i) file += record(i);  // about a megabyte of memo
    dir_.write("s.dat", file);
    dir_.write("memo.dat", old_memo);
    // A shell of its own waits for the tool, so that what that shell says of
    // the signal stays out of the tool's standard error.
    const std::string folder = "cd '" + dir_.path().string() + "' && ";
    const std::string limited = folder + "{ sh -c 'ulimit -f 64 && ulimit -c 0 && exec \"$0\" \"$@\" 2>err.bin' " +
                                tool().command + " -q -o memo.dat s.dat; echo $? >status; } 2>/dev/null";
    ASSERT_EQ(std::system(limited.c_str()), 0);
    EXPECT_EQ(support::read_file(dir_.path() / "status"), std::to_string(128 + SIGXFSZ) + "\n");
    EXPECT_BYTES(
        memo(tool().is_deadline() ? "中断しました. 元のﾒﾓはそのままです.\n" : "中断しました。元のメモはそのままです\n"),
        support::read_file(dir_.path() / "err.bin"));
    EXPECT_BYTES(old_memo, support::read_file(dir_.path() / "memo.dat"));
    EXPECT_TRUE(strays(dir_.path(), {"s.dat", "memo.dat", "status", "err.bin"}).empty());

    if (!tool().is_deadline()) return;  // only the countdown warns once a line
    // Far more warnings than a pipe holds: the tool waits on the pipe until
    // its reader has gone, then its next warning meets no reader.
    std::string bad;
    for (int i = 0; i < 20000; ++i) bad += "9999/13/31 10:00 *x\r\n";
    dir_.write("s.dat", bad);
    const std::string piped = folder + "{ " + tool().command +
                              " -q -o memo.dat s.dat 2>&1 >/dev/null; echo $? >status; } | head -c1 >/dev/null";
    ASSERT_EQ(std::system(piped.c_str()), 0);
    EXPECT_EQ(support::read_file(dir_.path() / "status"), std::to_string(128 + SIGPIPE) + "\n");
    EXPECT_BYTES(old_memo, support::read_file(dir_.path() / "memo.dat"));
    EXPECT_TRUE(strays(dir_.path(), {"s.dat", "memo.dat", "status", "err.bin"}).empty());
}

INSTANTIATE_TEST_SUITE_P(BothTools, OutputE2E, testing::Values(&support::tarvosk_tool(), &support::qoriven_tool()),
                         [](const testing::TestParamInfo<const Tool*>& info) { return std::string(info.param->name); });

// Every signal whose default ends the process, sent part of the way: the new
// file removed, the message told, and the process ended by that signal.
// Ctrl-C on a terminal stops a shell loop over the tool, as it stops one
// over cp: bash goes on after a child that exits, and stops only after one
// that the signal ended.
TEST_P(OutputE2E, CtrlCStopsAShellLoopAndKeepsTheMemo) {
    if (under_wine()) GTEST_SKIP() << "Ctrl-C reaches wine, not the Windows program";
    if (std::system("script -qec true /dev/null >/dev/null 2>&1 </dev/null") != 0 ||
        std::system("command -v bash >/dev/null") != 0)
        GTEST_SKIP() << "no script(1) or bash to make a terminal and a loop";
    support::TempDir dir;
    dir.write("memo.dat", old_memo);
    for (const char* name : {"in.fifo", "keys.fifo"}) ASSERT_EQ(mkfifo((dir.path() / name).c_str(), 0600), 0);
    // A Shift_JIS locale, so that the terminal shows the message's bytes
    // whatever locale the tests run in.
    const std::string loop =
        "for i in 1 2; do LC_ALL=ja_JP.SJIS " + tool().command + " -q -o memo.dat in.fifo; echo next; done";
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string line = "cd '" + dir.path().string() + "' && exec script -qec \"bash -c '" + loop +
                                 "'\" /dev/null <keys.fifo >shown.bin 2>&1";
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const int keys = open((dir.path() / "keys.fifo").c_str(), O_WRONLY);  // the terminal's keyboard
    const int input = open((dir.path() / "in.fifo").c_str(), O_WRONLY);   // waits for the first run
    bool started = false;
    for (int i = 0; i < 3000 && !started; ++i) {
        for (const auto& entry : fs::directory_iterator(dir.path()))
            started = started || entry.path().filename().string().starts_with("memo.dat.incomplete-");
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(started) << "the first run made no new file";
    ASSERT_EQ(write(keys, "\x03", 1), 1);
    // A loop that went on would wait for a second writer forever: bounded.
    int status = -1;
    for (int i = 0; i < 2000 && waitpid(pid, &status, WNOHANG) != pid; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    close(input);
    close(keys);
    const std::string shown = support::read_file(dir.path() / "shown.bin");
    EXPECT_EQ(shown.find("next"), std::string::npos) << shown;
    std::string told = memo(tool().interrupted);
    told.resize(told.size() - 2);  // the terminal ends its lines its own way
    EXPECT_NE(shown.find(told), std::string::npos) << support::hex(shown);
    EXPECT_BYTES(old_memo, support::read_file(dir.path() / "memo.dat"));
    EXPECT_TRUE(strays(dir.path(), {"memo.dat", "in.fifo", "keys.fifo", "shown.bin"}).empty());
}

class SignalE2E : public testing::TestWithParam<std::tuple<const Tool*, int>> {};

TEST_P(SignalE2E, RemovesTheNewFileAndEndsByTheSignal) {
    if (under_wine()) GTEST_SKIP() << "signals reach wine, not the Windows program";
    const auto [tool, sig] = GetParam();
    std::string block;
    for (int i = 0; i < 20000; ++i) block += record(i);
    support::TempDir dir;
    dir.write("memo.dat", old_memo);
    StoppedRun run(dir.path(), tool->command);
    run.feed(block);
    run.new_file(64 * 1024);
    EXPECT_EQ(run.stop(sig), 128 + sig);
    EXPECT_BYTES(memo(tool->interrupted), support::read_file(dir.path() / "stderr.bin"));
    EXPECT_BYTES(old_memo, support::read_file(dir.path() / "memo.dat"));
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "memo.dat" || name == "in.fifo" || name == "stderr.bin") << "left: " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(BothTools, SignalE2E,
                         testing::Combine(testing::Values(&support::tarvosk_tool(), &support::qoriven_tool()),
                                          testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                                          SIGPIPE, SIGXFSZ, SIGXCPU, SIGVTALRM, SIGPROF)),
                         [](const testing::TestParamInfo<std::tuple<const Tool*, int>>& info) {
                             return std::string(std::get<0>(info.param)->name) + "_" +
                                    sigabbrev_np(std::get<1>(info.param));
                         });

}  // namespace
