// What the systems share of opening files and reading the clock; each
// system's own calls are in platform_posix.cpp and platform_win32.cpp.
#include "dostext/platform.hpp"

#include <cerrno>
#include <ctime>
#include <string_view>

#include "dostext/sjis.hpp"
#include "system.hpp"

namespace dostext {

static_assert(sizeof(std::time_t) >= 8, "the clock must be read as 64-bit seconds");

Opened open_for_reading(const char* path) {
    Opened opened;
    opened.file.reset(open_binary(path));
    if (!opened.file) {
        opened.error = errno;
        // Windows refuses a folder with EACCES, as it does a locked file.
        if (is_directory(path))
            opened.failure = OpenFailure::folder;
        else if (opened.error == ENOENT || opened.error == ENOTDIR)
            opened.failure = OpenFailure::not_found;
        else if (opened.error == EACCES || opened.error == EPERM)
            opened.failure = OpenFailure::no_permission;
        else
            opened.failure = OpenFailure::other;
        return opened;
    }
    // On Unix a directory opens like a file and fails only at the first read.
    if (is_directory(opened.file.get())) {
        opened.file.reset();
        opened.failure = OpenFailure::folder;
        opened.error = EISDIR;
        return opened;
    }
    std::setvbuf(opened.file.get(), nullptr, _IONBF, 0);
    return opened;
}

bool local_date_now(CalendarDate& date) {
    const std::time_t now = std::time(nullptr);
    return now != static_cast<std::time_t>(-1) && local_date(now, date);
}

namespace {

#ifdef _WIN32
// cmd.exe: a name cannot hold '"', so quoting the whole is always enough.
// ',', ';' and '=' part words there as a space does.
constexpr std::string_view plain_punctuation = "-_./\\:+@~";
#else
constexpr std::string_view plain_punctuation = "-_./+,:@%=";
#endif

bool plain_in_shell(std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (is_lead(c)) {
            ++i;  // its second byte may be any of 0x40-0xFC, '\\' or '|' too
            continue;
        }
        const bool alnum = (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
        if (!alnum && c < 0x80 && plain_punctuation.find(static_cast<char>(c)) == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace

std::string shell_word(std::string_view sjis_name) {
    if (plain_in_shell(sjis_name)) return std::string(sjis_name);
#ifdef _WIN32
    return '"' + std::string(sjis_name) + '"';
#else
    // Inside '...' only ' itself needs a word of its own: '\''. No second
    // byte of a double-byte character is a '.
    std::string quoted = "'";
    for (const char c : sjis_name) quoted += c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1);
    return quoted + "'";
#endif
}

}  // namespace dostext
