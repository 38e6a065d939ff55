// The system's layer on Windows.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
// clang-format off
#include <windows.h>
#include <shellapi.h>  // after windows.h, which it needs
// clang-format on

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "dostext/platform.hpp"
#include "system.hpp"

namespace dostext {

void prepare_stdio() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

std::FILE* open_binary(const char* path) {
    return _wfopen(wide(path).c_str(), L"rb");
}

bool is_directory(const char* path) {
    struct _stat64 st {};
    return _wstat64(wide(path).c_str(), &st) == 0 && (st.st_mode & _S_IFDIR);
}

bool is_directory(std::FILE* f) {
    struct _stat64 st {};
    return _fstat64(_fileno(f), &st) == 0 && (st.st_mode & _S_IFDIR);
}

std::FILE* standard_input() {
    _setmode(_fileno(stdin), _O_BINARY);
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    return stdin;
}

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

Screen screen_of(std::FILE* f) {
    DWORD mode = 0;
    // _isatty is also true for NUL and PRN, which are no place to read.
    const bool console = GetConsoleMode(handle_of(f), &mode) != 0;
    return {console, console};
}

UserLocale user_locale() {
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

bool local_date(std::time_t when, CalendarDate& date) {
    std::tm local{};
    // The Windows C library gives no dates after 3000.
    if (localtime_s(&local, &when) != 0) return false;
    date = {static_cast<long long>(local.tm_year) + 1900, local.tm_mon + 1, local.tm_mday};
    return true;
}

std::size_t read_some(std::FILE* f, char* dst, std::size_t n) {
    return std::fread(dst, 1, n, f);
}

bool write_all(std::FILE* f, const char* src, std::size_t n) {
    // Flushing on every call keeps a failure from hiding in stdio's buffer.
    return std::fwrite(src, 1, n, f) == n && std::fflush(f) == 0;
}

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

bool same_file_as(std::FILE* f, const char* path) {
    const HANDLE named = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    const HANDLE open = handle_of(f);
    const bool same = GetFileType(open) == FILE_TYPE_DISK && same_file_handles(open, named);
    CloseHandle(named);
    return same;
}

bool same_regular_file(std::FILE* a, std::FILE* b) {
    const HANDLE ha = handle_of(a);
    const HANDLE hb = handle_of(b);
    return GetFileType(ha) == FILE_TYPE_DISK && GetFileType(hb) == FILE_TYPE_DISK && same_file_handles(ha, hb);
}

bool same_place(std::FILE* a, std::FILE* b) {
    DWORD mode = 0;
    const HANDLE ha = handle_of(a);
    const HANDLE hb = handle_of(b);
    if (GetConsoleMode(ha, &mode) && GetConsoleMode(hb, &mode)) return true;
    return GetFileType(ha) == FILE_TYPE_DISK && GetFileType(hb) == FILE_TYPE_DISK && same_file_handles(ha, hb);
}

}  // namespace dostext
