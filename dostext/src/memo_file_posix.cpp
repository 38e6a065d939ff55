// How a Unix-like system replaces a file in one step.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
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
    std::string target;   // what the new file replaces: the memo, or the end of its chain of links
    bool direct = false;  // a device or a FIFO, written into as `>` would
};

namespace {

// Every signal whose default action ends the process, but the two that
// cannot be caught and the faults of the program itself.
constexpr int ending_signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1,   SIGUSR2,
                                  SIGALRM, SIGPIPE, SIGXFSZ, SIGXCPU, SIGVTALRM, SIGPROF};

sigset_t ending_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : ending_signals) sigaddset(&set, sig);
    return set;
}

// Holds the ending signals back for its lifetime, so that a step is done
// whole before one of them can act on it.
class SignalsHeld {
public:
    SignalsHeld() {
        const sigset_t set = ending_set();
        sigprocmask(SIG_BLOCK, &set, &before_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

// What a signal handler needs to remove the new file: fixed storage, since
// the handler may not allocate.
char pending_temp[4096];
char pending_message[256];
std::size_t pending_message_size = 0;

// none: no new file; pending: the new file exists; replaced: the memo is in
// place, and the run has done what it was for.
enum State : int { none, pending, replaced };
volatile std::sig_atomic_t state = none;

void disarm() {
    if (state == pending) state = none;
}

std::string folder_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

void remove_pending() {
    if (state == pending) unlink(pending_temp);
    disarm();
}

void on_signal(int sig) {
    // A signal that comes once the memo is in place changes nothing.
    if (state == replaced) _exit(0);
    if (state == pending) {
        remove_pending();
        [[maybe_unused]] const auto n = ::write(2, pending_message, pending_message_size);
    }
    // Ended by the signal itself, so that the parent knows (a shell loop
    // stops at Ctrl-C).
    signal(sig, SIG_DFL);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, sig);
    sigprocmask(SIG_UNBLOCK, &just, nullptr);
    raise(sig);
    _exit(128 + sig);
}

void install_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = on_signal;
    action.sa_mask = ending_set();
    action.sa_flags = SA_RESTART;
    for (const int sig : ending_signals) {
        struct sigaction before {};
        // A signal the caller chose to ignore (nohup, a background job) stays ignored.
        if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

// Only ever called with the signals held, so that no handler sees half of it.
void arm(const std::string& temp) {
    // Too long a name is left to tell of itself, as after SIGKILL.
    if (temp.size() >= std::size(pending_temp)) return;
    std::copy(temp.begin(), temp.end(), pending_temp);
    pending_temp[temp.size()] = 0;
    state = pending;
}

// The file that a write through path reaches, as `>` would find it: the end
// of a chain of symbolic links, which need not exist yet. Like Linux, a link
// in a sticky folder that anyone may write is followed only if it is the
// caller's or the folder owner's, so that no other user can send the memo
// over a file of the caller's choosing. 0, or the errno of the failure.
int resolve_links(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat entry {};
        if (lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return 0;
        struct stat folder {};
        const std::string folder_name = folder_of(path);
        if (stat(folder_name.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH) &&
            entry.st_uid != geteuid() && entry.st_uid != folder.st_uid)
            return EACCES;
        char target[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), target, sizeof target);
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) == sizeof target) return ENAMETOOLONG;
        const std::string_view to(target, static_cast<std::size_t>(n));
        const auto slash = path.rfind('/');
        if (to.starts_with('/') || slash == std::string::npos)
            path = to;
        else
            path = path.substr(0, slash + 1) + std::string(to);
    }
    return ELOOP;
}

// Whether a sticky folder keeps the caller from putting a new file in the
// place of old, which belongs to another user: rename() would refuse, but
// only after the whole run.
bool sticky_refuses(const std::string& target, const struct stat& old) {
    struct stat folder {};
    const uid_t me = geteuid();
    return stat(folder_of(target).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) && me != 0 && old.st_uid != me &&
           folder.st_uid != me;
}

// The new file beside target, named for it; where that name would pass the
// system's limit, for the first bytes of it. The file descriptor, or -1
// with errno set.
int make_temp(const std::string& target, std::string& temp) {
    temp = target + std::string(MemoFile::suffix) + "XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd >= 0 || errno != ENAMETOOLONG) return fd;
    const auto slash = target.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    temp = target.substr(0, start + std::min<std::size_t>(target.size() - start, 32)) + std::string(MemoFile::suffix) +
           "XXXXXX";
    return mkstemp(temp.data());
}

// The memo keeps its owner and group where the process may give them (root
// may; a user may give a group of its own), and its mode; a new memo gets
// the mode of any new file, not mkstemp's private one.
void take_over(int fd, bool exists, const struct stat& old) {
    mode_t mode = old.st_mode & 07777;
    if (exists) {
        if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd, old.st_uid, old.st_gid) != 0 &&
            fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Neither: the memo becomes the caller's, as any file it writes.
        }
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
}

}  // namespace

MemoFile::Opening MemoFile::create(const char* path, std::FILE* input, std::string_view interrupted) {
    Opening opening;
    if (*path == '\0') {
        opening.refusal = Refusal::cannot_create;
        opening.error = ENOENT;
        return opening;
    }
    // Everything that needs memory comes first: once the new file exists,
    // nothing may fail before this object owns it.
    std::unique_ptr<MemoFile> file(new MemoFile(path, {}, std::make_unique<Handle>()));
    Handle& handle = *file->handle_;
    handle.target = path;
    if (const int error = resolve_links(handle.target)) {
        opening.refusal = Refusal::cannot_create;
        opening.error = error;
        return opening;
    }
    struct stat old {};
    const bool exists = stat(handle.target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        opening.refusal = Refusal::is_folder;
        return opening;
    }
    if (exists && input && same_file_as(input, handle.target.c_str())) {
        opening.refusal = Refusal::is_input;
        return opening;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        // Renaming over a device or a FIFO would put a plain file in its
        // place; a FIFO waits here for its reader, as with `>`.
        handle.fd = open(handle.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (handle.fd < 0) {
            opening.refusal = Refusal::cannot_create;
            opening.error = errno;
            return opening;
        }
        struct stat opened {};
        if (fstat(handle.fd, &opened) == 0 && !S_ISREG(opened.st_mode)) {
            handle.direct = true;
            opening.file = std::move(file);
            return opening;
        }
        // It became a plain file meanwhile: replaced whole after all.
        close(handle.fd);
        handle.fd = -1;
    }
    if (exists && sticky_refuses(handle.target, old)) {
        opening.refusal = Refusal::cannot_replace;
        opening.error = EPERM;
        return opening;
    }
    const std::size_t message_size = std::min(interrupted.size(), sizeof pending_message);
    std::memcpy(pending_message, interrupted.data(), message_size);
    pending_message_size = message_size;
    install_handlers();
    std::string temp;
    {
        const SignalsHeld held;
        handle.fd = make_temp(handle.target, temp);
        if (handle.fd < 0) {
            opening.refusal = Refusal::cannot_create;
            opening.error = errno;
            return opening;
        }
        file->temp_ = std::move(temp);
        arm(file->temp_);
    }
    take_over(handle.fd, exists, old);
    opening.file = std::move(file);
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
    if (handle_->direct) {
        const int fd = handle_->fd;
        handle_->fd = -1;
        if (close(fd) == 0) return true;
        error = errno;
        return false;
    }
    bool ok = fsync(handle_->fd) == 0;
    if (!ok) error = errno;
    if (close(handle_->fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    handle_->fd = -1;
    if (ok) {
        // Held across the step, so that a signal that comes meanwhile finds
        // either the old memo and the new file to remove, or the new memo
        // in place and a run that has succeeded.
        const SignalsHeld held;
        if (std::rename(temp_.c_str(), handle_->target.c_str()) != 0) {
            error = errno;
            ok = false;
        } else {
            state = replaced;
            temp_.clear();
            // The new name is on the disk only once its folder is.
            const int dir = open(folder_of(handle_->target).c_str(), O_RDONLY | O_CLOEXEC);
            if (dir >= 0) {
                fsync(dir);
                close(dir);
            }
        }
    }
    if (!ok) discard();
    return ok;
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
    discard();
}

}  // namespace dostext
