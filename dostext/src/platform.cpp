// The one place that knows which system it runs on.
#include "dostext/platform.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace dostext {

static_assert(sizeof(std::time_t) >= 8, "the clock must be read as 64-bit seconds");

void prepare_stdio() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

namespace {

bool is_directory(const char* path) {
#ifdef _WIN32
    struct _stat64 st {};
    return _stat64(path, &st) == 0 && (st.st_mode & _S_IFDIR);
#else
    struct stat st {};
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

bool is_directory(std::FILE* f) {
#ifdef _WIN32
    struct _stat64 st {};
    return _fstat64(_fileno(f), &st) == 0 && (st.st_mode & _S_IFDIR);
#else
    struct stat st {};
    return fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode);
#endif
}

}  // namespace

Opened open_for_reading(const char* path) {
    Opened opened;
    opened.file.reset(std::fopen(path, "rb"));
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

std::FILE* standard_input() {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    return stdin;
}

std::string local_date_text() {
    return local_date_text(std::time(nullptr));
}

std::string local_date_text(std::time_t when) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    // The C locale, never changed by these tools, gives the English names.
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y\n", &local);
    return std::string(text, n);
}

}  // namespace dostext
