// How a Unix-like system replaces a file in one step.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include "dostext/memo_file.hpp"
#include "dostext/platform.hpp"

namespace dostext {

struct MemoFile::Handle {
    int fd = -1;
};

namespace {

// What a signal handler needs to remove the new file: fixed storage, since
// the handler may not allocate.
char pending_temp[4096];
char pending_message[256];
std::size_t pending_message_size = 0;
volatile std::sig_atomic_t pending = 0;

void disarm() {
    pending = 0;
}

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

void remove_pending() {
    if (pending) unlink(pending_temp);
    pending = 0;
}

void on_signal(int) {
    if (pending) {
        remove_pending();
        [[maybe_unused]] const auto n = ::write(2, pending_message, pending_message_size);
    }
    _exit(1);
}

void arm(const std::string& temp, std::string_view message) {
    const std::string& name = temp;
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
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        // A signal the caller chose to ignore (nohup, a background job) stays ignored.
        if (std::signal(sig, on_signal) == SIG_IGN) std::signal(sig, SIG_IGN);
}

}  // namespace

MemoFile::Opening MemoFile::create(const char* path, std::FILE* input, std::string_view interrupted) {
    Opening opening;
    struct stat old {};
    const bool exists = stat(path, &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        opening.refusal = Refusal::is_folder;
        return opening;
    }
    if (exists && input && same_file_as(input, path)) {
        opening.refusal = Refusal::is_input;
        return opening;
    }
    std::string temp = std::string(path) + std::string(suffix) + "XXXXXX";
    auto handle = std::make_unique<Handle>();
    handle->fd = mkstemp(temp.data());
    if (handle->fd < 0) {
        opening.refusal = Refusal::cannot_create;
        opening.error = errno;
        return opening;
    }
    arm(temp, interrupted);
    // mkstemp makes the file private; a memo keeps the old one's bits, or
    // gets those of any new file.
    mode_t mode = old.st_mode & 07777;
    if (!exists) {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(handle->fd, mode);
    opening.file.reset(new MemoFile(path, temp, std::move(handle)));
    return opening;
}

bool MemoFile::write(const char* src, std::size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(handle_->fd, src, n);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        src += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

bool MemoFile::commit(int& error) {
    bool ok = fsync(handle_->fd) == 0;
    if (!ok) error = errno;
    if (close(handle_->fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    handle_->fd = -1;
    if (ok && std::rename(temp_.c_str(), path_.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        discard();
        return false;
    }
    disarm();
    temp_.clear();
    // The new name is on the disk only once its folder is.
    const int dir = open(folder_of(path_).c_str(), O_RDONLY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

void MemoFile::discard() {
    disarm();
    if (handle_->fd >= 0) close(handle_->fd);
    handle_->fd = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
}

void MemoFile::remove_unfinished() noexcept {
    remove_pending();
}

MemoFile::MemoFile(std::string path, std::string temp, std::unique_ptr<Handle> handle)
    : path_(std::move(path)), temp_(std::move(temp)), handle_(std::move(handle)) {}

MemoFile::~MemoFile() {
    if (!temp_.empty()) discard();
}

}  // namespace dostext
