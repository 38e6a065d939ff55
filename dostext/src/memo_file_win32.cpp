// How Windows replaces a file in one step.
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

#include "dostext/memo_file.hpp"
#include "dostext/platform.hpp"

namespace dostext {

struct MemoFile::Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    bool direct = false;  // a device such as NUL or PRN, or a pipe, written into as `>` would
};

namespace {

// What a signal handler needs to remove the new file: fixed storage, since
// the handler may not allocate.
wchar_t pending_temp[4096];
char pending_message[256];
std::size_t pending_message_size = 0;
volatile std::sig_atomic_t pending = 0;

void disarm() {
    pending = 0;
}

std::string random_tag() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device rd;
    std::string tag;
    for (int i = 0; i < 8; ++i) tag += letters[rd() % (sizeof letters - 1)];
    return tag;
}

void remove_pending() {
    // Shared for deletion, so the name goes now and the file when the
    // process ends.
    if (pending) DeleteFileW(pending_temp);
    pending = 0;
}

void on_signal(int) {
    if (pending) {
        remove_pending();
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), pending_message, static_cast<DWORD>(pending_message_size), &written,
                  nullptr);
    }
    _exit(1);
}

// Copies name and message without allocating: the new file exists by now.
void arm(const std::wstring& name, std::string_view message) {
    // Too long a name is left to tell of itself, as after SIGKILL.
    if (name.size() >= std::size(pending_temp)) return;
    std::copy(name.begin(), name.end(), pending_temp);
    pending_temp[name.size()] = 0;
    pending_message_size = std::min(message.size(), sizeof pending_message);
    std::memcpy(pending_message, message.data(), pending_message_size);
    pending = 1;
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (const int sig : {SIGINT, SIGTERM})
        // A signal the caller chose to ignore (nohup, a background job) stays ignored.
        if (std::signal(sig, on_signal) == SIG_IGN) std::signal(sig, SIG_IGN);
}

int errno_of(DWORD code) {
    switch (code) {
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

// An open handle for writing into path if it names a device or a pipe
// (NUL, PRN, COM1), where a file put in its place would not be the device;
// else none.
HANDLE open_device(const std::wstring& path) {
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK) return h;
    CloseHandle(h);
    return INVALID_HANDLE_VALUE;
}

// The new file's name beside path; short_name: for the first characters of
// the memo's name only, whole ones (the path is UTF-8).
std::string temp_name(const char* path, bool short_name) {
    std::string name = path;
    if (short_name) {
        const auto slash = name.find_last_of("\\/:");
        std::size_t end = slash == std::string::npos ? 0 : slash + 1;
        for (int chars = 0; end < name.size() && chars < 32; ++chars) {
            ++end;
            while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
        }
        name.resize(end);
    }
    return name + std::string(MemoFile::suffix) + random_tag();
}

// A SID held in memory of its own.
using Sid = std::vector<BYTE>;

Sid copy_sid(PSID sid) {
    if (!sid || !IsValidSid(sid)) return {};
    Sid copy(GetLengthSid(sid));
    if (!CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid)) return {};
    return copy;
}

bool same_sid(const Sid& a, PSID b) {
    return !a.empty() && b && EqualSid(const_cast<BYTE*>(a.data()), b);
}

Sid well_known(WELL_KNOWN_SID_TYPE type) {
    Sid sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size)) return {};
    sid.resize(size);
    return sid;
}

// The users and groups that what the caller makes belongs to, and those
// whose links no other user can make: the system's own.
struct Trusted {
    std::vector<Sid> caller, system;
};

Trusted trusted() {
    Trusted t;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        for (const TOKEN_INFORMATION_CLASS what : {TokenUser, TokenOwner}) {
            DWORD size = 0;
            GetTokenInformation(token, what, nullptr, 0, &size);
            std::vector<BYTE> info(size);
            if (size == 0 || !GetTokenInformation(token, what, info.data(), size, &size)) continue;
            PSID sid = what == TokenUser ? reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid
                                         : reinterpret_cast<TOKEN_OWNER*>(info.data())->Owner;
            t.caller.push_back(copy_sid(sid));
        }
        CloseHandle(token);
    }
    t.system = {well_known(WinLocalSystemSid), well_known(WinBuiltinAdministratorsSid)};
    PSID installer = nullptr;
    if (ConvertStringSidToSidW(L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464", &installer)) {
        t.system.push_back(copy_sid(installer));
        LocalFree(installer);
    }
    return t;
}

// The owner of what path names, or of the link itself; empty where it
// cannot be told. With dacl, also whether everyone, every signed-in user or
// every user of the machine may add names to it: a folder shared as /tmp is.
Sid owner_of(const std::wstring& path, bool link, bool* shared = nullptr) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (link ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    const HANDLE h = CreateFileW(path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    const SECURITY_INFORMATION what = OWNER_SECURITY_INFORMATION | (shared ? DACL_SECURITY_INFORMATION : 0);
    const DWORD got = GetSecurityInfo(h, SE_FILE_OBJECT, what, &owner, nullptr, shared ? &dacl : nullptr, nullptr, &sd);
    CloseHandle(h);
    if (got != ERROR_SUCCESS) return {};
    Sid result = copy_sid(owner);
    if (shared) {
        *shared = false;
        const Sid everyone[] = {well_known(WinWorldSid), well_known(WinAuthenticatedUserSid),
                                well_known(WinBuiltinUsersSid)};
        constexpr DWORD add = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | GENERIC_WRITE | GENERIC_ALL;
        for (DWORD k = 0; dacl && k < dacl->AceCount && !*shared; ++k) {
            void* ace = nullptr;
            if (!GetAce(dacl, k, &ace)) continue;
            const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
            if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || (allowed->Header.AceFlags & INHERIT_ONLY_ACE) ||
                !(allowed->Mask & add))
                continue;
            for (const Sid& sid : everyone)
                if (same_sid(sid, const_cast<DWORD*>(&allowed->SidStart))) *shared = true;
        }
    }
    LocalFree(sd);
    return result;
}

// Whether path goes through a link that another user may have put in a
// folder that everyone may add to, as Linux judges links in a sticky folder
// that anyone may write: a symbolic link or junction there is followed only
// if it is the caller's, the folder owner's, or the system's, so that no
// other user can send the memo into a folder of her choosing. Every name of
// the path as it is typed is looked at, the memo's own included.
bool link_refused(const char* path) {
    const std::wstring typed = wide(path);
    const DWORD size = GetFullPathNameW(typed.c_str(), 0, nullptr, nullptr);
    if (size == 0) return false;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(typed.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return false;
    full.resize(length);
    // Past the root: C:\ or \\server\share\; a device (\\.\NUL) has no links.
    std::size_t start;
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') {
        start = 3;
    } else if (full.starts_with(L"\\\\") && !full.starts_with(L"\\\\.\\") && !full.starts_with(L"\\\\?\\")) {
        const auto share = full.find(L'\\', 2);
        const auto end = share == std::wstring::npos ? share : full.find(L'\\', share + 1);
        if (end == std::wstring::npos) return false;
        start = end + 1;
    } else {
        return false;
    }
    std::optional<Trusted> who;
    for (std::size_t at = start; at < full.size();) {
        const std::size_t end = std::min(full.find(L'\\', at), full.size());
        const std::wstring name = full.substr(0, end);
        const std::wstring folder = full.substr(0, at);
        at = end + 1;
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return false;  // nor any name past it
        if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        bool shared = false;
        const Sid folder_owner = owner_of(folder, false, &shared);
        if (!shared) continue;
        const Sid owner = owner_of(name, true);
        if (owner.empty()) continue;  // as the system would follow it
        if (!who) who = trusted();
        const auto among = [&owner](const std::vector<Sid>& sids) {
            for (const Sid& sid : sids)
                if (!sid.empty() && sid == owner) return true;
            return false;
        };
        if (owner != folder_owner && !among(who->caller) && !among(who->system)) return true;
    }
    return false;
}

}  // namespace

MemoFile::Opening MemoFile::create(const char* path, std::FILE* input, std::string_view interrupted) {
    Opening opening;
    if (*path == '\0') {
        opening.refusal = Refusal::cannot_create;
        opening.error = ENOENT;
        return opening;
    }
    if (link_refused(path)) {
        opening.refusal = Refusal::cannot_create;
        opening.error = EACCES;
        return opening;
    }
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        opening.refusal = Refusal::is_folder;
        return opening;
    }
    if (input && attributes != INVALID_FILE_ATTRIBUTES && same_file_as(input, path)) {
        opening.refusal = Refusal::is_input;
        return opening;
    }
    // Everything that needs memory comes first: once the new file exists,
    // nothing may fail before this object owns it.
    std::unique_ptr<MemoFile> file(new MemoFile(path, {}, std::make_unique<Handle>()));
    Handle& handle = *file->handle_;
    handle.h = open_device(wide(path));
    if (handle.h != INVALID_HANDLE_VALUE) {
        handle.direct = true;
        opening.file = std::move(file);
        return opening;
    }
    // A memo made read-only is kept: its owner made it so for a reason, and
    // the replacement would fail on it only after the whole run.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        opening.refusal = Refusal::read_only;
        return opening;
    }
    std::string temp;
    std::wstring wide_temp;
    bool short_name = false;
    for (int attempt = 0; attempt < 100 && handle.h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = temp_name(path, short_name);
        wide_temp = wide(temp);
        handle.h = CreateFileW(wide_temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle.h != INVALID_HANDLE_VALUE) break;
        const DWORD code = GetLastError();
        // The suffix may take the name past what the system allows of a name
        // or a path, whose limits vary and are told as different errors: a
        // short name is tried once after any failure.
        if (code == ERROR_FILE_EXISTS) continue;
        if (short_name) break;
        short_name = true;
    }
    if (handle.h == INVALID_HANDLE_VALUE) {
        opening.refusal = Refusal::cannot_create;
        opening.error = errno_of(GetLastError());
        return opening;
    }
    file->temp_ = std::move(temp);
    arm(wide_temp, interrupted);
    opening.file = std::move(file);
    return opening;
}

bool MemoFile::write(const char* src, std::size_t n) {
    while (n > 0) {
        const DWORD step = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
        DWORD written = 0;
        if (!WriteFile(handle_->h, src, step, &written, nullptr) || written == 0) {
            // For the message, which tells the cause.
            errno = errno_of(GetLastError());
            return false;
        }
        src += written;
        n -= written;
    }
    return true;
}

bool MemoFile::commit(int& error) {
    if (handle_->direct) {
        CloseHandle(handle_->h);
        handle_->h = INVALID_HANDLE_VALUE;
        return true;
    }
    const bool flushed = FlushFileBuffers(handle_->h) != 0;
    DWORD code = flushed ? 0 : GetLastError();
    CloseHandle(handle_->h);
    handle_->h = INVALID_HANDLE_VALUE;
    if (flushed &&
        MoveFileExW(wide(temp_).c_str(), wide(path_).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        disarm();
        temp_.clear();
        return true;
    }
    if (code == 0) code = GetLastError();
    error = errno_of(code);
    discard();
    return false;
}

void MemoFile::discard() {
    disarm();
    if (handle_->h != INVALID_HANDLE_VALUE) CloseHandle(handle_->h);
    handle_->h = INVALID_HANDLE_VALUE;
    if (!temp_.empty()) DeleteFileW(wide(temp_).c_str());
    temp_.clear();
}

void MemoFile::remove_unfinished() noexcept {
    remove_pending();
}

MemoFile::MemoFile(std::string path, std::string temp, std::unique_ptr<Handle> handle)
    : path_(std::move(path)), temp_(std::move(temp)), handle_(std::move(handle)) {}

MemoFile::~MemoFile() {
    discard();
}

}  // namespace dostext
