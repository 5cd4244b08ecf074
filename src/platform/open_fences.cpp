#include "platform/open_fences.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/file_names.hpp"
#include "platform/unit_errors.hpp"

namespace ruvo {
namespace {

// The name under which the system gives the file that FD names.
std::string own_name_of(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The system has no names of its processes' descriptors (no /proc).
bool no_descriptor_names() { return ::access("/proc/self/fd", F_OK) != 0; }

int open_name(const std::string& name, int flags) {
    int fd;
    do fd = ::open(name.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool writing(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }

// The file of LOOK opened with FLAGS, not made nor cut, never waiting: through the system's name of
// the look's descriptor, so that no other file that has taken PATH since is opened; where the
// system has no such names (no /proc), by PATH itself. FD, or the error number.
int open_file_of(const NameLook& look, const std::string& path, int flags, int& fd) {
    const int open_flags = (flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW | O_TRUNC)) | O_NONBLOCK | O_NOCTTY;
    fd = open_name(own_name_of(look.descriptor()), open_flags);
    if (fd >= 0) return 0;
    const int error = errno;
    if (error != ENOENT || !no_descriptor_names()) return error;
    fd = open_name(path, open_flags);
    return fd < 0 ? errno : 0;
}

// Why PATH, which led to the file of LOOK, may no longer be taken: it leads to another file now,
// refused as what it is, or else as changed (UNIT_ERROR_CHANGED). 0 while it leads to that file, and
// when it leads to nothing (the file opened is the one that had the name).
int refusal_of_another(const NameLook& look, const std::string& path, bool writes, bool display) {
    const NameLook now(path);
    if (!now.found() || now.is(look.status())) return 0;
    if (const int refusal = kind_refusal(now.kind(), writes, display)) return refusal;
    return UNIT_ERROR_CHANGED;
}

// The descriptor FD, just opened, made to wait in its reads and writes as on any file, except a
// display channel's. 0 or the error number.
int settle_descriptor(int fd, bool display) {
    if (display) return 0;
    const int status_flags = ::fcntl(fd, F_GETFL);
    if (status_flags < 0 || ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK) != 0) return errno;
    return 0;
}

// open_looked without the call between the look and the open.
int open_looked_now(NameLook& look, const std::string& path, int flags, bool display, const OpenFence& fence, int& fd,
                    struct stat& st) {
    int error = open_file_of(look, path, flags, fd);
    if (fence.after_open) fence.after_open(path);
    // The file opened by the name (no /proc) may be another than the one looked at.
    if (error == 0) error = ::fstat(fd, &st) != 0 ? errno : look.is(st) ? 0 : UNIT_ERROR_CHANGED;
    // A name that leads elsewhere by now is told as such, whatever the open gave.
    if (const int moved = refusal_of_another(look, path, writing(flags), display)) error = moved;
    if (error == 0) error = settle_descriptor(fd, display);
    if (error != 0 && fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    if (error == 0) look.give_number_to(fd);
    return error;
}

// A file that has taken PATH since the caller found nothing there, as TAKEN (a look that does not
// follow a link) shows it: opened as open_looked opens it where it is a regular file, no link and
// none of the run's own files; else refused as what it is (or leads to), or as changed.
int take_newcomer(NameLook& taken, const std::string& path, int flags, bool display, const OpenFence& fence,
                  int& fd, struct stat& st) {
    const bool writes = writing(flags);
    if (taken.link()) {
        const NameLook to(path);
        if (const int refusal = to.found() ? kind_refusal(to.kind(), writes, display) : 0) return refusal;
        return UNIT_ERROR_CHANGED;
    }
    if (const int refusal = kind_refusal(taken.kind(), writes, display)) return refusal;
    if (taken.kind().kind != FileKind::REGULAR || (fence.own && fence.own(taken.status()))) return UNIT_ERROR_CHANGED;
    return open_looked_now(taken, path, flags, display, fence, fd, st);
}

// The file of ST is the file that the held file HELD's look found.
bool is_held_file(const HeldLook& held, const struct stat& st) {
    return held.existed && st.st_dev == held.device && st.st_ino == held.inode;
}

// Whether the release of HELD makes its file: nothing had its name at the hold, or nothing has it
// now (moved away, or removed, since). NOW: the look at the name that tells, where one is made.
bool made_at_release(const HeldLook& held, NameLook& now) {
    if (!held.existed) return true;
    now = NameLook(held.path);
    return now.error() == ENOENT;
}

}  // namespace

NameLook::NameLook(const std::string& path, bool follow) {
    if (path.empty()) return;
    const int fd = open_name(path, O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        error_ = errno;
        return;
    }
    if (::fstat(fd, &status_) != 0) {
        error_ = errno;
        ::close(fd);
        return;
    }
    fd_ = fd;
    error_ = 0;
    kind_ = kind_of_looked(fd, status_);
}

NameLook::~NameLook() {
    if (fd_ >= 0) ::close(fd_);
}

NameLook::NameLook(NameLook&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::exchange(other.error_, ENOENT)), status_(other.status_),
      kind_(other.kind_) {}

NameLook& NameLook::operator=(NameLook&& other) noexcept {
    if (this == &other) return *this;
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    error_ = std::exchange(other.error_, ENOENT);
    status_ = other.status_;
    kind_ = other.kind_;
    return *this;
}

void NameLook::give_number_to(int& fd) {
    if (fd_ < 0 || fd < 0 || fd_ > fd) return;
    const int descriptor_flags = ::fcntl(fd, F_GETFD);
    if (descriptor_flags < 0 || ::dup3(fd, fd_, (descriptor_flags & FD_CLOEXEC) != 0 ? O_CLOEXEC : 0) < 0) return;
    ::close(fd);
    fd = std::exchange(fd_, -1);
}

NameLook NameLook::again(const std::string& path) const {
    if (!found()) return NameLook();
    NameLook look(own_name_of(fd_));
    if (look.found() || look.error() != ENOENT || !no_descriptor_names()) return look;
    look = NameLook(path);
    if (look.found() && !is(look.status())) {
        ::close(std::exchange(look.fd_, -1));
        look.error_ = UNIT_ERROR_CHANGED;
    }
    return look;
}

std::string name_to_open(const NameLook& look, const std::string& path) {
    return look.descriptor() < 0 || no_descriptor_names() ? path : own_name_of(look.descriptor());
}

int hold_file_of(int fd, const struct stat& st, const std::string& path) {
    const auto same = [&st](int held) {
        struct stat now;
        return ::fstat(held, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino;
    };
    char own_name[32];
    std::snprintf(own_name, sizeof own_name, "/proc/self/fd/%d", fd);
    int held = fd < 0 ? -1 : open_name(own_name, O_PATH | O_CLOEXEC);
    // No /proc: the name, where it leads to the file still.
    if (held < 0 && !path.empty()) held = open_name(path, O_PATH | O_CLOEXEC);
    if (held >= 0 && !same(held)) {
        ::close(held);
        held = -1;
    }
    return held;
}

std::string NameLook::place() const {
    if (fd_ < 0) return {};
    char target[PATH_MAX];
    const ssize_t n = ::readlink(own_name_of(fd_).c_str(), target, sizeof target - 1);
    // No path ("pipe:[4711]"), or one longer than the system names.
    if (n <= 0 || target[0] != '/' || static_cast<std::size_t>(n) == sizeof target - 1) return {};
    // A file that has lost its last name has none ("X (deleted)").
    struct stat now {};
    if (::fstat(fd_, &now) != 0 || now.st_nlink == 0) return {};
    return std::string(target, static_cast<std::size_t>(n));
}

int kind_refusal(const FileKindAnswer& answer, bool writing, bool display) {
    const FileKind kind = answer.kind;
    if (kind == FileKind::FOLDER) return EISDIR;
    if (is_pipe_kind(kind) && !display) return UNIT_ERROR_PIPE;
    if (kind == FileKind::MULTIPLEXER) return display ? UNIT_ERROR_NO_DISPLAY : UNIT_ERROR_MULTIPLEXER;
    if (kind == FileKind::BLOCK_DEVICE && writing) return UNIT_ERROR_BLOCK_DEVICE;
    if (display) return display_may_go_to(kind) ? 0 : UNIT_ERROR_NO_DISPLAY;
    if (writing) return device_takes_text(answer) ? 0 : UNIT_ERROR_DEVICE;
    return kind == FileKind::BLOCK_DEVICE || kind == FileKind::CHARACTER_DEVICE ? UNIT_ERROR_NOT_A_FILE : 0;
}

int open_looked(NameLook& look, const std::string& path, int flags, bool display, const OpenFence& fence, int& fd,
                struct stat& st) {
    fd = -1;
    if (fence.before_open) fence.before_open(path);
    return open_looked_now(look, path, flags, display, fence, fd, st);
}

int open_made(const std::string& path, int flags, bool exclusive, bool display, const OpenFence& fence, int& fd,
              struct stat& st) {
    fd = -1;
    NameLook taken(path, false);
    if (!taken.found()) {
        if (fence.before_open) fence.before_open(path);
        fd = open_name(path, (flags & ~O_TRUNC) | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd >= 0) {
            const int error = ::fstat(fd, &st) != 0 ? errno : settle_descriptor(fd, display);
            if (error != 0) {
                ::close(fd);
                fd = -1;
            }
            return error;
        }
        if (errno != EEXIST) return errno;
        taken = NameLook(path, false);
        // Made and gone again in between: whatever comes next is no file looked at.
        if (!taken.found()) return UNIT_ERROR_CHANGED;
    }
    if (exclusive) return EEXIST;
    return take_newcomer(taken, path, flags, display, fence, fd, st);
}

int look_at_held(const std::string& existing, HeldLook& held) {
    const NameLook look(existing);
    if (!look.found()) return look.error();
    held.path = existing;
    held.existed = true;
    held.device = look.status().st_dev;
    held.inode = look.status().st_ino;
    held.kind = look.kind().kind;
    // A pipe would make the run wait for its reader.
    return kind_refusal(look.kind(), true, false);
}

int open_at_release(const HeldLook& held, int flags, const OpenFence& fence, int& fd, struct stat& st) {
    fd = -1;
    if (fence.before_release) fence.before_release(held.path);
    NameLook now;
    if (!made_at_release(held, now)) {
        if (!now.found()) return now.error();
        if (!is_held_file(held, now.status())) {
            if (const int refusal = kind_refusal(now.kind(), true, false)) return refusal;
            return UNIT_ERROR_CHANGED;
        }
        return open_looked(now, held.path, flags, false, fence, fd, st);
    }
    return open_made(held.path, flags, false, false, fence, fd, st);
}

bool held_file_is(const HeldLook& held, std::string_view name) {
    if (held.existed) {
        const ResolvedName found = resolve_existing(name);
        struct stat st;
        if (found.result == Resolve::Found && ::stat(found.path.c_str(), &st) == 0 && is_held_file(held, st))
            return true;
    }
    NameLook now;
    return made_at_release(held, now) && same_file(held.path, name);
}

bool held_files_are_one(const HeldLook& a, const HeldLook& b) {
    if (a.existed && b.existed && a.device == b.device && a.inode == b.inode) return true;
    // One that is to be made is where its name stands.
    NameLook now;
    if (made_at_release(a, now) && held_file_is(b, a.path)) return true;
    return made_at_release(b, now) && held_file_is(a, b.path);
}

}  // namespace ruvo
