#pragma once
// Helpers shared by the tests: Shift_JIS and DOS line ends from readable
// text, byte comparisons that show hex, scratch folders, and running the
// built programs as a user would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dostext/io.hpp"

namespace support {

// UTF-8 to Shift_JIS (CP932) through the C library's iconv, independent of
// the tools' own tables.
std::string sjis(std::string_view utf8);
// Every LF becomes CR LF, as the tools write it.
std::string dos(std::string_view text);
// Both at once: readable expected output in, the tools' bytes out.
inline std::string memo(std::string_view utf8) {
    return dos(sjis(utf8));
}

std::string hex(std::string_view bytes);
// Equal bytes, or a failure that shows both sides in hex.
::testing::AssertionResult same_bytes(std::string_view expected, std::string_view actual);
#define EXPECT_BYTES(expected, actual) EXPECT_PRED_FORMAT2(::support::same_bytes_fmt, expected, actual)
#define ASSERT_BYTES(expected, actual) ASSERT_PRED_FORMAT2(::support::same_bytes_fmt, expected, actual)
::testing::AssertionResult same_bytes_fmt(const char*, const char*, std::string_view expected, std::string_view actual);

// A scratch folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes bytes to a file in the folder and returns its full path.
    std::string write(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);

struct Run {
    int status = -1;
    std::string out;
    std::string err;
};

// What a shell runs: `prefix command args`, its streams redirected. Given
// by field name ({.command = ..., .args = ..., .stdout_to = ">/dev/full"}),
// so that a redirection cannot land in the place of another; the command and
// its arguments are always given (GCC warns of one left out).
struct Invocation {
    std::string command;
    std::string args;
    // The shell redirection for standard output (">/dev/full", ">&-"); when
    // given, out stays empty.
    std::string stdout_to = "";
    // Put in front of the command: environment settings and wrappers such
    // as setpriv.
    std::string prefix = "";
    // The redirection of standard input ("<file"; empty for a command that
    // starts with "producer |").
    std::string stdin_from = "</dev/null";
};

// Runs the invocation through /bin/sh in dir. A command that runs for
// minutes is killed and fails the test.
Run run_command(const std::filesystem::path& dir, const Invocation& invocation);
// The same for `command args`, standard input empty and standard output
// captured.
Run run_command(const std::filesystem::path& dir, const std::string& command, const std::string& args);

// The same with a time limit of seconds, after which the command is killed
// and nothing is returned, for the caller to judge.
std::optional<Run> run_command_within(int seconds, const std::filesystem::path& dir, const Invocation& invocation);

// Environment settings that make a dynamically linked program (wine
// included) start with its clock at local_time, "YYYY-MM-DD HH:MM:SS" in its
// own time zone. Empty where libfaketime is not installed.
std::string faked_clock(const std::string& local_time);

// A source that gives bytes and then, instead of more, throws
// std::bad_alloc, as the reader's buffer does when a line outgrows memory.
class OutOfMemoryAfter final : public dostext::ByteSource {
public:
    explicit OutOfMemoryAfter(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(char* dst, std::size_t n) override;
    bool failed() const override { return false; }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

// Whether the end-to-end tests run the Windows programs under wine.
inline bool under_wine() {
    return std::getenv("E2E_UNDER_WINE") != nullptr;
}

// Whether this test program is built with AddressSanitizer, which needs more
// address space than a tight memory limit leaves.
constexpr bool under_address_sanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// command, run by a shell after setup ("ulimit -v 65536"), with the
// arguments that follow it.
inline std::string after_shell_setup(const std::string& setup, const std::string& command) {
    return "sh -c '" + setup + " && exec \"$0\" \"$@\"' " + command;
}

// The command that runs a built tool: the environment variable named var when
// set (for example "wine64 /path/tarvosk.exe"), else the built path.
std::string tool_command(const char* var, const char* built_path);

}  // namespace support
