// The system's layer on Unix-like systems.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <ctime>

#include "dostext/cp932.hpp"
#include "dostext/platform.hpp"
#include "system.hpp"

namespace dostext {

void prepare_stdio() {
    // A standard stream that was closed (`<&-`, `>&-`) is held by /dev/null
    // opened the other way: reads of standard input and writes of the other
    // two still fail as on a closed one, and the file the tool opens next
    // cannot take its number and pass for it.
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int held = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
            if (held >= 0 && held != fd) close(held);
        }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

std::FILE* open_binary(const char* path) {
    return std::fopen(path, "rb");
}

bool is_directory(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_directory(std::FILE* f) {
    struct stat st {};
    return fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
}

std::FILE* standard_input() {
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    return stdin;
}

Arguments::Arguments(int argc, char** argv) : pointers_(argv, argv + argc) {}

std::string display_name(std::string_view path) {
    // A UTF-8 name goes into the Shift_JIS text as the same characters, so
    // that a UTF-8 screen shows the bytes that were typed; one that is not
    // UTF-8, or holds a character Shift_JIS lacks, is left as it is.
    std::string sjis;
    return cp932::encode_utf8(path, sjis) ? sjis : std::string(path);
}

Screen screen_of(std::FILE* f) {
    return {false, isatty(fileno(f)) == 1};
}

UserLocale user_locale() {
    // Asked and put back at once: nothing else in the tools may depend on
    // the user's locale.
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = before ? before : "C";
    const char* name = std::setlocale(LC_CTYPE, "");
    if (!name) {
        // A locale that is not installed still names what the user reads.
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
            if (const char* value = std::getenv(variable); value && *value) return {value, {}};
        return {};
    }
    UserLocale locale{name, nl_langinfo(CODESET)};
    std::setlocale(LC_CTYPE, saved.c_str());
    return locale;
}

bool write_console(std::FILE*, std::u16string_view) {
    return false;
}

bool local_date(std::time_t when, CalendarDate& date) {
    std::tm local{};
    if (!localtime_r(&when, &local)) return false;
    date = {static_cast<long long>(local.tm_year) + 1900, local.tm_mon + 1, local.tm_mday};
    return true;
}

std::size_t read_some(std::FILE* f, char* dst, std::size_t n) {
    for (;;) {
        const std::size_t got = std::fread(dst, 1, n, f);
        if (!std::ferror(f) || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return got;
        std::clearerr(f);
        if (got > 0) return got;
        if (errno != EINTR) {
            pollfd ready{fileno(f), POLLIN, 0};
            if (poll(&ready, 1, -1) < 0 && errno != EINTR) return 0;
        }
    }
}

bool write_all(std::FILE* f, const char* src, std::size_t n) {
    // Straight to the descriptor: the tools' streams have no stdio buffer.
    std::fflush(f);
    const int fd = fileno(f);
    while (n > 0) {
        const ssize_t written = ::write(fd, src, n);
        if (written > 0) {
            src += written;
            n -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{fd, POLLOUT, 0};
            if (poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool same_regular_file(std::FILE* a, std::FILE* b) {
    struct stat sa {
    }, sb{};
    return fstat(fileno(a), &sa) == 0 && fstat(fileno(b), &sb) == 0 && S_ISREG(sa.st_mode) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool same_place(std::FILE* a, std::FILE* b) {
    struct stat sa {
    }, sb{};
    return fstat(fileno(a), &sa) == 0 && fstat(fileno(b), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace dostext
