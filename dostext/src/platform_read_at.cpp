// Reading the input again where it was read before: for a line too long to
// hold, read a second time once it is known to be wanted.
#include <algorithm>
#include <cerrno>
#include <limits>

#include "dostext/platform.hpp"

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dostext {

#ifdef _WIN32

std::optional<std::uint64_t> regular_file_offset(std::FILE* f) {
    const int fd = _fileno(f);
    struct _stat64 st;
    if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return std::nullopt;
    const __int64 at = _lseeki64(fd, 0, SEEK_CUR);
    if (at < 0) return std::nullopt;
    return static_cast<std::uint64_t>(at);
}

std::optional<std::size_t> read_at(std::FILE* f, std::uint64_t offset, char* dst, std::size_t n) {
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
    // A read at an offset moves a synchronous handle's file pointer, which
    // the C library's next read starts from: it is put back.
    LARGE_INTEGER zero{}, here{};
    if (h == INVALID_HANDLE_VALUE || !SetFilePointerEx(h, zero, &here, FILE_CURRENT)) return std::nullopt;
    std::size_t done = 0;
    bool ok = true;
    while (done < n) {
        OVERLAPPED at{};
        const std::uint64_t where = offset + done;
        at.Offset = static_cast<DWORD>(where);
        at.OffsetHigh = static_cast<DWORD>(where >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(h, dst + done, want, &got, &at)) {
            ok = GetLastError() == ERROR_HANDLE_EOF;
            break;
        }
        if (got == 0) break;
        done += got;
    }
    if (!SetFilePointerEx(h, here, nullptr, FILE_BEGIN) || !ok) return std::nullopt;
    return done;
}

#else

std::optional<std::uint64_t> regular_file_offset(std::FILE* f) {
    const int fd = fileno(f);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0) return std::nullopt;
    return static_cast<std::uint64_t>(at);
}

std::optional<std::size_t> read_at(std::FILE* f, std::uint64_t offset, char* dst, std::size_t n) {
    const int fd = fileno(f);
    std::size_t done = 0;
    while (done < n) {
        if (offset + done > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) break;
        const ssize_t got = pread(fd, dst + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

#endif

}  // namespace dostext
