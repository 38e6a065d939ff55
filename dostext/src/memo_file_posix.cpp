// How a Unix-like system replaces a file in one step.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "dostext/memo_file.hpp"
#include "dostext/platform.hpp"

namespace dostext {

// A descriptor that closes itself, so that no path out of a walk leaves one
// open.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

struct MemoFile::Handle {
    int fd = -1;
    Fd dir;               // the folder the new file is made in, as the walk reached it
    std::string name;     // what the new file replaces there: the memo, or the end of its chain of links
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
// the handler may not allocate. The name is in the folder pending_dir.
char pending_temp[4096];
volatile int pending_dir = -1;
char pending_message[256];
std::size_t pending_message_size = 0;

// none: no new file; pending: the new file exists; replaced: the memo is in
// place, and the run has done what it was for.
enum State : int { none, pending, replaced };
volatile std::sig_atomic_t state = none;

void disarm() {
    if (state == pending) state = none;
}

void remove_pending() {
    if (state == pending) unlinkat(pending_dir, pending_temp, 0);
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
void arm(int dir, const std::string& temp) {
    // Too long a name is left to tell of itself, as after SIGKILL.
    if (temp.size() >= std::size(pending_temp)) return;
    std::copy(temp.begin(), temp.end(), pending_temp);
    pending_temp[temp.size()] = 0;
    pending_dir = dir;
    state = pending;
}

// A folder opened to walk through and to make files in: searching it is
// all it needs, not reading it.
#if defined(O_PATH)
constexpr int folder_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#elif defined(O_SEARCH)
constexpr int folder_flags = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Whether a link met in folder may not be followed. Like Linux, a link in a
// sticky folder that anyone may write is followed only if it is the
// caller's or the folder owner's, so that no other user can send the memo
// over a file of the caller's choosing; the same for a link in a folder of
// the path as for the memo's own name.
bool link_refused(int folder, const struct stat& link) {
    struct stat st {};
    return fstat(folder, &st) == 0 && (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH) && link.st_uid != geteuid() &&
           link.st_uid != st.st_uid;
}

// Whether a link in folder is one of the system's own that names no path:
// /proc/self/fd/1, where /dev/stdout leads, reads "pipe:[4711]" when
// standard output is a pipe. Only the system can follow it, to what the
// process already holds open. (/proc/self, a link to "4711", is a path.)
bool names_no_path(int folder, std::string_view target) {
#ifdef __linux__
    struct statfs fs {};
    return !target.starts_with('/') && target.find(':') != std::string_view::npos && fstatfs(folder, &fs) == 0 &&
           fs.f_type == PROC_SUPER_MAGIC;
#else
    (void)folder;
    (void)target;
    return false;
#endif
}

// The names of path onto todo, the first last; a path that ends in '/' ends
// in ".", so that what it names must be a folder.
void push_names(std::string_view path, std::vector<std::string>& todo) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (end > at) names.emplace_back(path.substr(at, end - at));
        at = end + 1;
    }
    if (path.ends_with('/')) names.emplace_back(".");
    todo.insert(todo.end(), names.rbegin(), names.rend());
}

// Where a write through path lands, as `>` would find it: the folder and the
// name in it at the end of every symbolic link on the way, which need not
// exist yet. Walked a name at a time from a folder held open, so that each
// link is judged (link_refused) where it is met and nothing is followed
// unseen, and nothing changed on the way afterwards can send the memo
// elsewhere. 0, or the errno of the failure.
struct Place {
    Fd dir;
    std::string name;
    bool exists = false;
    bool system_link = false;  // name is a link of names_no_path(), entry what it leads to
    struct stat entry {};      // what name is, if it exists: never a link
};

int walk(const char* path, Place& place) {
    place.name.clear();
    place.exists = false;
    place.system_link = false;
    std::vector<std::string> todo;
    push_names(path, todo);
    Fd& dir = place.dir;
    dir.reset(open(*path == '/' ? "/" : ".", folder_flags));
    if (dir.get() < 0) return errno;
    int links = 0;
    for (;;) {
        const std::string name = std::move(todo.back());
        todo.pop_back();
        const bool last = todo.empty();
        struct stat entry {};
        if (!last) {
            if (name == ".") continue;
            const int next = openat(dir.get(), name.c_str(), folder_flags | O_NOFOLLOW);
            if (next >= 0) {
                dir.reset(next);
                continue;
            }
            const int error = errno;
            if (fstatat(dir.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(entry.st_mode))
                return error;
        } else if (fstatat(dir.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return errno;
            place.name = name;
            return 0;
        } else if (!S_ISLNK(entry.st_mode)) {
            place.name = name;
            place.exists = true;
            place.entry = entry;
            return 0;
        }
        // A link: judged, then what it names walked in its place.
        if (++links > 40) return ELOOP;
        if (link_refused(dir.get(), entry)) return EACCES;
        char target[PATH_MAX];
        const ssize_t n = readlinkat(dir.get(), name.c_str(), target, sizeof target);
        if (n < 0) return errno;
        if (n == 0) return ENOENT;
        if (static_cast<std::size_t>(n) == sizeof target) return ENAMETOOLONG;
        if (names_no_path(dir.get(), {target, static_cast<std::size_t>(n)})) {
            if (!last) return ENOTDIR;
            if (fstatat(dir.get(), name.c_str(), &place.entry, 0) != 0) return errno;
            place.name = name;
            place.exists = place.system_link = true;
            return 0;
        }
        if (target[0] == '/') {
            dir.reset(open("/", folder_flags));
            if (dir.get() < 0) return errno;
        }
        push_names({target, static_cast<std::size_t>(n)}, todo);
    }
}

// Opens the device or FIFO name in dir for writing as it is, never through
// a link: without waiting at first, so that nothing waits before it is
// known what was opened, and then, for a FIFO that has no reader yet, with
// waiting for one, as `>` does. The descriptor blocks as any; -1 with errno
// set (ELOOP where the name has become a link). follow: name is a link that
// only the system can follow (names_no_path).
int open_direct(int dir, const std::string& name, bool follow) {
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW);
    int fd = openat(dir, name.c_str(), flags | O_NONBLOCK);
    if (fd < 0 && errno == ENXIO) fd = openat(dir, name.c_str(), flags);
    if (fd < 0) return -1;
    const int status = fcntl(fd, F_GETFL);
    if (status != -1 && (status & O_NONBLOCK)) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

bool same_entry(std::FILE* f, const struct stat& entry) {
    struct stat st {};
    return f && fstat(fileno(f), &st) == 0 && st.st_dev == entry.st_dev && st.st_ino == entry.st_ino;
}

// Whether a sticky folder keeps the caller from putting a new file in the
// place of old, which belongs to another user: rename() would refuse, but
// only after the whole run.
bool sticky_refuses(int dir, const struct stat& old) {
    struct stat folder {};
    const uid_t me = geteuid();
    return fstat(dir, &folder) == 0 && (folder.st_mode & S_ISVTX) && me != 0 && old.st_uid != me && folder.st_uid != me;
}

// Whether the caller may not write what name in dir is: a memo made
// read-only for a reason, which the folder's permission alone would let the
// rename replace. Root may write any, and does.
bool may_not_write(int dir, const char* name) {
    return faccessat(dir, name, W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// The new file in dir, named for name and a random tag; where that name
// would pass the system's limit, for the first bytes of it. The file
// descriptor, or -1 with errno set.
int make_temp(int dir, const std::string& name, std::string& temp) {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string base = name;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = base + std::string(MemoFile::suffix);
        for (int k = 0; k < 6; ++k) temp += letters[random() % (sizeof letters - 1)];
        const int fd = openat(dir, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) return fd;
        if (errno == ENAMETOOLONG && base.size() > 32) {
            base.resize(32);
            continue;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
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
    const auto refuse = [&opening](Refusal refusal, int error = 0) {
        opening.refusal = refusal;
        opening.error = error;
        return std::move(opening);
    };
    if (*path == '\0') return refuse(Refusal::cannot_create, ENOENT);
    // Everything that needs memory comes first: once the new file exists,
    // nothing may fail before this object owns it.
    std::unique_ptr<MemoFile> file(new MemoFile(path, {}, std::make_unique<Handle>()));
    Handle& handle = *file->handle_;
    Place place;
    // What is there is judged as it was opened, not as a name showed it:
    // one that became a link meanwhile is walked again, and judged as one.
    for (int tries = 0;; ++tries) {
        if (const int error = walk(path, place)) return refuse(Refusal::cannot_create, error);
        if (place.exists && S_ISDIR(place.entry.st_mode)) return refuse(Refusal::is_folder);
        if (place.exists && same_entry(input, place.entry)) return refuse(Refusal::is_input);
        if (!place.exists || S_ISREG(place.entry.st_mode)) break;
        // Renaming over a device or a FIFO would put a plain file in its
        // place: it is written into instead.
        Fd fd(open_direct(place.dir.get(), place.name, place.system_link));
        if (fd.get() < 0 && errno == ELOOP && tries < 40) continue;
        if (fd.get() < 0) return refuse(Refusal::cannot_create, errno);
        struct stat opened {};
        if (fstat(fd.get(), &opened) != 0) return refuse(Refusal::cannot_create, errno);
        if (same_entry(input, opened)) return refuse(Refusal::is_input);
        if (!S_ISREG(opened.st_mode)) {
            handle.fd = fd.release();
            handle.direct = true;
            opening.file = std::move(file);
            return opening;
        }
        // There is no folder to put a new file in beside what the process
        // holds open.
        if (place.system_link) return refuse(Refusal::cannot_create, EINVAL);
        // It became a plain file meanwhile: replaced whole after all.
        place.entry = opened;
        break;
    }
    if (place.exists && sticky_refuses(place.dir.get(), place.entry)) return refuse(Refusal::cannot_replace, EPERM);
    // A memo the caller may not write, in a folder where the new file could
    // be made: the caller's own is read-only, another's no business of the
    // caller's. Where the folder cannot take the new file, that is told.
    if (place.exists && may_not_write(place.dir.get(), place.name.c_str()) && !may_not_write(place.dir.get(), "."))
        return place.entry.st_uid == geteuid() ? refuse(Refusal::read_only) : refuse(Refusal::cannot_replace, EACCES);
    const std::size_t message_size = std::min(interrupted.size(), sizeof pending_message);
    std::memcpy(pending_message, interrupted.data(), message_size);
    pending_message_size = message_size;
    install_handlers();
    handle.name = std::move(place.name);
    handle.dir.reset(place.dir.release());
    std::string temp;
    {
        const SignalsHeld held;
        handle.fd = make_temp(handle.dir.get(), handle.name, temp);
        if (handle.fd < 0) return refuse(Refusal::cannot_create, errno);
        file->temp_ = std::move(temp);
        arm(handle.dir.get(), file->temp_);
    }
    take_over(handle.fd, place.exists, place.entry);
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
        if (renameat(handle_->dir.get(), temp_.c_str(), handle_->dir.get(), handle_->name.c_str()) != 0) {
            error = errno;
            ok = false;
        } else {
            state = replaced;
            temp_.clear();
            // The new name is on the disk only once its folder is.
            const int dir = openat(handle_->dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    if (!temp_.empty()) unlinkat(handle_->dir.get(), temp_.c_str(), 0);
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
