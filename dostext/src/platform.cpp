// The one place that knows which system it runs on.
#include "dostext/platform.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "dostext/cp932.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
// clang-format off
#include <windows.h>
#include <shellapi.h>  // after windows.h, which it needs
// clang-format on
#else
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <clocale>
#endif

namespace dostext {

static_assert(sizeof(std::time_t) >= 8, "the clock must be read as 64-bit seconds");

void prepare_stdio() {
#ifndef _WIN32
    // A standard stream that was closed (`>&-`) is held by /dev/null opened
    // for reading only: writes to it still fail as on a closed one, and the
    // file the tool opens next cannot take its number and pass for it.
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int held = open("/dev/null", O_RDONLY);
            if (held >= 0 && held != fd) close(held);
        }
#endif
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
    return _wstat64(wide(path).c_str(), &st) == 0 && (st.st_mode & _S_IFDIR);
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
#ifdef _WIN32
    opened.file.reset(_wfopen(wide(path).c_str(), L"rb"));
#else
    opened.file.reset(std::fopen(path, "rb"));
#endif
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

#ifdef _WIN32

Arguments::Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args) {
        pointers_.assign(argv, argv + argc);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, args[i], -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(n > 0 ? static_cast<std::size_t>(n - 1) : 0, '\0');
        if (n > 1) WideCharToMultiByte(CP_UTF8, 0, args[i], -1, utf8.data(), n, nullptr, nullptr);
        storage_.push_back(std::move(utf8));
    }
    LocalFree(args);
    for (const auto& arg : storage_) pointers_.push_back(arg.c_str());
}

std::wstring wide(std::string_view utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string display_name(std::string_view path) {
    const std::wstring w = wide(path);
    const int n = WideCharToMultiByte(932, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, "?", nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(932, 0, w.data(), static_cast<int>(w.size()), out.data(), n, "?", nullptr);
    return out;
}

namespace {

HANDLE handle_of(std::FILE* f) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
}

}  // namespace

StreamNature nature_of(std::FILE* f) {
    DWORD mode = 0;
    // _isatty is also true for NUL and PRN, which are no place to read.
    const bool console = GetConsoleMode(handle_of(f), &mode) != 0;
    return {console, console};
}

std::string locale_codeset() {
    return {};
}

bool write_console(std::FILE* f, std::u16string_view text) {
    const HANDLE h = handle_of(f);
    while (!text.empty()) {
        // In steps the console takes at once; no character of the tools is
        // more than one UTF-16 unit, so no step cuts one.
        const DWORD step = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
        DWORD written = 0;
        if (!WriteConsoleW(h, text.data(), step, &written, nullptr) || written == 0) return false;
        text.remove_prefix(written);
    }
    return true;
}

#else

Arguments::Arguments(int argc, char** argv) : pointers_(argv, argv + argc) {}

std::string display_name(std::string_view path) {
    // A UTF-8 name goes into the Shift_JIS text as the same characters, so
    // that a UTF-8 screen shows the bytes that were typed; one that is not
    // UTF-8, or holds a character Shift_JIS lacks, is left as it is.
    std::string sjis;
    return cp932::encode_utf8(path, sjis) ? sjis : std::string(path);
}

StreamNature nature_of(std::FILE* f) {
    return {false, isatty(fileno(f)) == 1};
}

std::string locale_codeset() {
    // Asked and put back at once: nothing else in the tools may depend on
    // the user's locale.
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = before ? before : "C";
    if (!std::setlocale(LC_CTYPE, "")) {
        // A locale that is not installed still names what the user reads.
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
            if (const char* value = std::getenv(name); value && *value) return value;
        return {};
    }
    std::string codeset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, saved.c_str());
    return codeset;
}

bool write_console(std::FILE*, std::u16string_view) {
    return false;
}

#endif

bool local_date(std::time_t when, CalendarDate& date) {
    std::tm local{};
#ifdef _WIN32
    // The Windows C library gives no dates after 3000.
    if (localtime_s(&local, &when) != 0) return false;
#else
    if (!localtime_r(&when, &local)) return false;
#endif
    date = {static_cast<long long>(local.tm_year) + 1900, local.tm_mon + 1, local.tm_mday};
    return true;
}

bool local_date_now(CalendarDate& date) {
    const std::time_t now = std::time(nullptr);
    return now != static_cast<std::time_t>(-1) && local_date(now, date);
}

bool write_all(std::FILE* f, const char* src, std::size_t n) {
#ifdef _WIN32
    // Flushing on every call keeps a failure from hiding in stdio's buffer.
    return std::fwrite(src, 1, n, f) == n && std::fflush(f) == 0;
#else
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
#endif
}

#ifdef _WIN32
namespace {

bool same_file_handles(HANDLE a, HANDLE b) {
    // The file's id and its volume's serial number. Wine gives a redirected
    // standard stream the id but a serial number of 0, and no older kind of
    // identity at all; a 0 is taken to match any volume.
    FILE_ID_INFO ia{}, ib{};
    if (!GetFileInformationByHandleEx(a, FileIdInfo, &ia, sizeof ia) ||
        !GetFileInformationByHandleEx(b, FileIdInfo, &ib, sizeof ib))
        return false;
    const bool same_volume =
        ia.VolumeSerialNumber == ib.VolumeSerialNumber || ia.VolumeSerialNumber == 0 || ib.VolumeSerialNumber == 0;
    return same_volume && std::memcmp(&ia.FileId, &ib.FileId, sizeof ia.FileId) == 0;
}

}  // namespace
#endif

bool same_file_as(std::FILE* f, const char* path) {
#ifdef _WIN32
    const HANDLE named = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    const HANDLE open = handle_of(f);
    const bool same = GetFileType(open) == FILE_TYPE_DISK && same_file_handles(open, named);
    CloseHandle(named);
    return same;
#else
    struct stat sf {
    }, sp{};
    return fstat(fileno(f), &sf) == 0 && stat(path, &sp) == 0 && sf.st_dev == sp.st_dev && sf.st_ino == sp.st_ino;
#endif
}

bool same_regular_file(std::FILE* a, std::FILE* b) {
#ifdef _WIN32
    const HANDLE ha = handle_of(a);
    const HANDLE hb = handle_of(b);
    return GetFileType(ha) == FILE_TYPE_DISK && GetFileType(hb) == FILE_TYPE_DISK && same_file_handles(ha, hb);
#else
    struct stat sa {
    }, sb{};
    return fstat(fileno(a), &sa) == 0 && fstat(fileno(b), &sb) == 0 && S_ISREG(sa.st_mode) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
#endif
}

bool same_place(std::FILE* a, std::FILE* b) {
#ifdef _WIN32
    DWORD mode = 0;
    const HANDLE ha = handle_of(a);
    const HANDLE hb = handle_of(b);
    if (GetConsoleMode(ha, &mode) && GetConsoleMode(hb, &mode)) return true;
    return GetFileType(ha) == FILE_TYPE_DISK && GetFileType(hb) == FILE_TYPE_DISK && same_file_handles(ha, hb);
#else
    struct stat sa {
    }, sb{};
    return fstat(fileno(a), &sa) == 0 && fstat(fileno(b), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

}  // namespace dostext
