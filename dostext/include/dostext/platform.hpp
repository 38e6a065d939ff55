#pragma once
// Everything that differs between DOS-like and Unix-like systems stays behind
// these calls.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dostext {

#ifdef _WIN32
// What Windows users type for help.
inline constexpr bool slash_question_is_help = true;
// How the system's own text files end a line, for what the tools write for
// the system rather than for the host (--version).
inline constexpr std::string_view line_end = "\r\n";
#else
inline constexpr bool slash_question_is_help = false;
inline constexpr std::string_view line_end = "\n";
#endif

// The arguments of main() as the tools take them. On Windows they are read
// again from the wide command line and held in UTF-8, so that a file named
// in any script (予定表.DAT) survives; every call below that takes a path
// turns it back into the wide form there. Elsewhere they are argv itself.
class Arguments {
public:
    Arguments(int argc, char** argv);
    std::span<const char* const> view() const { return pointers_; }

private:
    std::vector<std::string> storage_;
    std::vector<const char*> pointers_;
};

// A path or an argument as the tools' Shift_JIS messages show it: on Windows
// its code page 932 form ('?' for what that lacks); elsewhere the same
// characters in Shift_JIS when it is UTF-8 that Shift_JIS can hold, else its
// bytes.
std::string display_name(std::string_view path);

// A name of display_name() as one word of a command that the user may copy
// from a message into this system's shell: left as it is where nothing in it
// means something to that shell, else quoted. A double-byte character is one
// character, whatever its second byte.
std::string shell_word(std::string_view sjis_name);

#ifdef _WIN32
// UTF-8 to the wide form of Windows' own calls.
std::wstring wide(std::string_view utf8);
#endif

// The tools write CR LF themselves. Where the C library would turn every LF
// into CR LF on its own (Windows), the standard streams are switched to
// binary, so that no CR is doubled. Both are left unbuffered: the tools
// buffer their output themselves, and stdio's own buffer would cost a copy
// and, for a pipe, the system calls that choose its size.
void prepare_stdio();

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Why a file could not be opened, in the terms a user acts on.
enum class OpenFailure { none, not_found, no_permission, folder, other };

struct Opened {
    File file;  // null on failure
    OpenFailure failure = OpenFailure::none;
    int error = 0;  // errno of the failure, for the system's own words
};

// Opens a file for reading its bytes, unbuffered: the reader asks for large
// blocks, so stdio's own buffer would only add a copy. A directory counts as
// a file that cannot be opened.
Opened open_for_reading(const char* path);

// Standard input for reading bytes: binary on Windows, so that CR LF and
// Ctrl-Z reach the reader as they are in a file, and unbuffered.
std::FILE* standard_input();

// Whether a standard stream is a screen, and which kind.
struct Screen {
    bool console = false;   // a Windows console: GetConsoleMode succeeds on it
    bool terminal = false;  // isatty(); true for a console too
};
Screen screen_of(std::FILE* f);

// The user's locale for characters (LC_ALL, LC_CTYPE, LANG); the tools' own
// locale stays "C". Both empty where there is none to ask.
struct UserLocale {
    // As setlocale() gives it ("C" for POSIX too), or for one that is not
    // installed, as the environment names it.
    std::string name;
    // nl_langinfo(CODESET) of an installed one ("UTF-8"); empty otherwise.
    std::string codeset;
};
UserLocale user_locale();

// Writes text on the console f is (see screen_of) as it is, whatever the
// console's code page, which is never changed. False on failure, and always
// where there are no consoles.
bool write_console(std::FILE* f, std::u16string_view text);

// The local calendar date of a moment, as the system's broken-down time
// carries it (so for any year it can give, not only those of four digits):
// false where the system cannot say.
struct CalendarDate {
    long long year;
    int month;  // 1 to 12
    int day;
};
bool local_date(std::time_t when, CalendarDate& date);
bool local_date_now(CalendarDate& date);

// Reads up to n bytes from f as fread does, 0 only at the end of the input
// or on a failure (ferror). A stream that a parent left non-blocking is
// waited on when empty, not taken to have failed.
std::size_t read_some(std::FILE* f, char* dst, std::size_t n);

// Writes all n bytes to f, or returns false. A stream that a parent left
// non-blocking is waited on when full, not taken to have failed.
bool write_all(std::FILE* f, const char* src, std::size_t n);

#ifdef _WIN32
// Whether the open stream f is the file at path: for the memo file of -o,
// which elsewhere compares the input with what its walk of the path found.
bool same_file_as(std::FILE* f, const char* path);
#endif

// Whether two open streams show in one place: the same file or terminal, or
// both a console. What one says the other need not say again.
bool same_place(std::FILE* a, std::FILE* b);

// Whether two open streams are the same regular file: a tool that wrote into
// its own input would read its output back.
bool same_regular_file(std::FILE* a, std::FILE* b);

// Where f stands in its file, when it is a regular file whose bytes can be
// read again at an offset; nothing for a pipe, a terminal or a device.
std::optional<std::uint64_t> regular_file_offset(std::FILE* f);

// Reads up to n bytes of f's file from offset, leaving where f reads next
// as it was: how many, fewer only at the file's end; nothing on a read
// error. f must be unbuffered, as open_for_reading() and standard_input()
// leave it.
std::optional<std::size_t> read_at(std::FILE* f, std::uint64_t offset, char* dst, std::size_t n);

}  // namespace dostext
