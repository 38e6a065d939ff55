/*
 * Turns readable text into the bytes the tools handle, compares bytes with a hex dump on failure,
 * and runs commands through the shell in a scratch folder. Both run_command forms end in
 * run_command_within, which builds one shell line, sends the streams to files in the folder and
 * reads them back into a Run. Those files have fixed names, so runs in one folder must follow one
 * another, and each overwrites the output of the last.
 */
#include "support.hpp"

#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <random>
#include <sstream>
#include <stdexcept>

namespace support {

std::string sjis(std::string_view utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no CP932");
    std::string in(utf8);
    // Room for two bytes per input byte and some spare, cut to size after the conversion: 会議 is 6
    // bytes in UTF-8, so 28 are reserved, 24 stay unused and 4 are kept.
    std::string out(in.size() * 2 + 16, '\0');
    char* inp = in.data();
    std::size_t inleft = in.size();
    char* outp = out.data();
    std::size_t outleft = out.size();
    const std::size_t rc = iconv(cd, &inp, &inleft, &outp, &outleft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) throw std::runtime_error("not convertible to CP932: " + in);
    out.resize(out.size() - outleft);
    return out;
}

// A CR already in the text is kept, so CR LF comes out as CR CR LF; pass text with bare LFs.
std::string dos(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Where char is signed, a byte such as 0x89 would be negative and index before the digits.
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (i > 0) out += (i % 32 == 0) ? '\n' : ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

::testing::AssertionResult same_bytes(std::string_view expected, std::string_view actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    // When one side is the start of the other, the offset is the shorter length: "abc" against
    // "abcd" differs at 3.
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    return ::testing::AssertionFailure() << "bytes differ at offset " << at << "\nexpected (" << expected.size()
                                         << " bytes):\n"
                                         << hex(expected) << "\nactual (" << actual.size() << " bytes):\n"
                                         << hex(actual);
}

::testing::AssertionResult same_bytes_fmt(const char*, const char*, std::string_view expected,
                                          std::string_view actual) {
    return same_bytes(expected, actual);
}

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("aldomix-test-" + std::to_string(rd()));
        // False means that the name is already taken, so another number is drawn; other errors
        // throw.
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string& name, std::string_view bytes) const {
    const auto file = path_ / name;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a command can open it.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

// A file that cannot be opened reads as empty.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

// The tools' messages follow the locale, and the tests compare the Shift_JIS
// bytes: every tool runs under the C locale unless its test sets another.
// Not wine, which needs the locale to turn file names into Windows' own.
const bool c_locale = [] { return under_wine() || setenv("LC_ALL", "C", 1) == 0; }();

// A command that hangs must fail its test, not stall the whole suite.
constexpr int command_time_limit = 300;

bool have_timeout() {
    static const bool have = std::system("command -v timeout >/dev/null 2>&1") == 0;
    return have;
}

}  // namespace

std::optional<Run> run_command_within(int seconds, const std::filesystem::path& dir, const Invocation& invocation) {
    const auto& [command, args, stdout_to, prefix, stdin_from] = invocation;
    const auto out = dir / "stdout.bin";
    const auto err = dir / "stderr.bin";
    // With standard output redirected elsewhere nothing writes this file, and one left by an
    // earlier run would be taken for this run's output.
    std::filesystem::remove(out);
    // The prefix may begin with settings such as TZ=JST-9, which timeout would take for the
    // command's name; env applies them first. A command that outlives the first signal by 10 s is
    // killed.
    const std::string limit = have_timeout() ? "timeout -k 10 " + std::to_string(seconds) + " env " : std::string();
    const std::string line = "cd '" + dir.string() + "' && " + limit + prefix + " " + command + " " + args + " " +
                             (stdout_to.empty() ? ">'" + out.string() + "'" : stdout_to) + " 2>'" + err.string() +
                             "' " + stdin_from;
    Run run;
    const int rc = std::system(line.c_str());
    // Death by a signal is given as shells give it, 128 plus the number: signal 11 becomes 139.
    run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + (WIFSIGNALED(rc) ? WTERMSIG(rc) : 0);
    // 124 is timeout's own status for a limit reached, 137 is 128 + 9 after the forced kill.
    // Without timeout in front, both are plain results.
    if (!limit.empty() && (run.status == 124 || run.status == 137)) return std::nullopt;
    if (std::filesystem::exists(out)) run.out = read_file(out);
    run.err = read_file(err);
    return run;
}

Run run_command(const std::filesystem::path& dir, const Invocation& invocation) {
    if (auto run = run_command_within(command_time_limit, dir, invocation)) return *run;
    ADD_FAILURE() << "no end after " << command_time_limit << " s: " << invocation.prefix << " " << invocation.command
                  << " " << invocation.args;
    // The failure above does not stop the test, so the caller goes on with a status of -1 and
    // empty output.
    return {};
}

Run run_command(const std::filesystem::path& dir, const std::string& command, const std::string& args) {
    return run_command(dir, {.command = command, .args = args});
}

std::string faked_clock(const std::string& local_time) {
#ifdef LIBFAKETIME_PATH
    // The library itself, preloaded as the faketime wrapper would, so that
    // the tests need no more than the library and the monotonic clock stays
    // real.
    if (const std::string lib = LIBFAKETIME_PATH; !lib.empty() && std::filesystem::exists(lib))
        return "LD_PRELOAD='" + lib + "' FAKETIME='@" + local_time + "' FAKETIME_DONT_FAKE_MONOTONIC=1";
#endif
    (void)local_time;
    return {};
}

std::size_t OutOfMemoryAfter::read(char* dst, std::size_t n) {
    // Thrown by the read after the last byte: 10 bytes read 4 at a time give 4, 4 and 2, then the
    // exception. With no bytes the first read throws.
    if (pos_ == bytes_.size()) throw std::bad_alloc();
    n = std::min(n, bytes_.size() - pos_);
    std::memcpy(dst, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
}

std::string tool_command(const char* var, const char* built_path) {
    // Left unquoted so that the shell splits a wrapper from its program; the built path is quoted
    // as one word. An empty variable counts as unset.
    if (const char* v = std::getenv(var); v && *v) return v;
    return std::string("'") + built_path + "'";
}

}  // namespace support
