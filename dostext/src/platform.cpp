// What the systems share of opening files and reading the clock; each
// system's own calls are in platform_posix.cpp and platform_win32.cpp.
#include "dostext/platform.hpp"

#include <cerrno>
#include <ctime>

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

}  // namespace dostext
