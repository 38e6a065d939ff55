// The one place that knows which system it runs on.
#include "dostext/platform.hpp"

#include <sys/stat.h>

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

File open_for_reading(const char* path) {
    File f(std::fopen(path, "rb"));
    if (!f) return f;
#ifdef _WIN32
    struct _stat64 st {};
    const bool is_dir = _fstat64(_fileno(f.get()), &st) == 0 && (st.st_mode & _S_IFDIR);
#else
    struct stat st {};
    const bool is_dir = fstat(fileno(f.get()), &st) == 0 && S_ISDIR(st.st_mode);
#endif
    // On Unix a directory opens like a file and fails only at the first read.
    if (is_dir) return {};
    std::setvbuf(f.get(), nullptr, _IONBF, 0);
    return f;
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
