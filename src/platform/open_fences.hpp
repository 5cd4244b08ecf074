#pragma once
// What the unit layer (platform/units.hpp) may open, and how: every open of a file by its name goes
// through here, for reading and for writing alike.
//
// - One look at the name comes before anything is opened: a descriptor that only names the file
//   (O_PATH; the file itself is not opened, no device's driver is reached) and its status. What it
//   shows decides: a kind that may not be opened so is refused by the look (kind_refusal).
// - The open then opens the file of that look, never another file that has taken the name since:
//   through the system's name of the look's descriptor (/proc/self/fd), or, where there is none, by
//   the name, the descriptor closed unused when it holds another file. A name that leads to another
//   file once the open is made is refused as what it leads to then, or as changed.
// - A name that nothing had at the look is made anew (O_EXCL: never through a link). A file that has
//   taken it since is taken only when it is a regular file, no link (O_NOFOLLOW), and none of the
//   run's own files; anything else is refused as what it is, or as changed.
// - A held file is looked at when it is held, and opened at its release only where its name still
//   leads to the file of that look, and that file is none of the run's own files; one that nothing
//   had then, or whose file has gone from the name since, is made anew as above. Every comparison
//   of a held file with other files takes it as the file of that look (held_file_is).
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_kind.hpp"

namespace ruvo {

// One look at what a name leads to (links followed unless asked otherwise), without an open of the
// file: it holds a descriptor that names the file (O_PATH), so that the file it saw can be opened
// afterwards whatever has taken the name by then.
class NameLook {
public:
    NameLook() = default;
    // FOLLOW: links are followed; else a link at the name is looked at itself (link()).
    explicit NameLook(const std::string& path, bool follow = true);
    ~NameLook();
    NameLook(NameLook&& other) noexcept;
    NameLook& operator=(NameLook&& other) noexcept;
    NameLook(const NameLook&) = delete;
    NameLook& operator=(const NameLook&) = delete;

    // 0 when the name leads to a file, else the error of the look (ENOENT: nothing has the name).
    int error() const { return error_; }
    bool found() const { return error_ == 0; }
    const struct stat& status() const { return status_; }
    // What the file is (NOTHING when not found, or for a link looked at itself).
    const FileKindAnswer& kind() const { return kind_; }
    // The name is a link (a look that does not follow links only).
    bool link() const { return found() && S_ISLNK(status_.st_mode); }
    // The file of ST is the file looked at (device and inode).
    bool is(const struct stat& st) const {
        return found() && st.st_dev == status_.st_dev && st.st_ino == status_.st_ino;
    }
    // Where the file looked at lies, as the system names it (its folder's links resolved, a link at
    // the name followed); "" when the system cannot tell, or the file has no such name (a pipe of
    // /dev/fd, a file removed since).
    std::string place() const;
    // The descriptor that names the file (-1 when not found, or given up).
    int descriptor() const { return fd_; }
    // FD, a descriptor of the file opened after the look, takes the number of the look's
    // descriptor, which is given up: the file opened gets the number that an open by the name
    // would have got.
    void give_number_to(int& fd);
    // A new look at the file that this look found, not at its name: through the system's name of
    // its descriptor; where there is none (no /proc), at PATH, which must still lead to that file
    // (else the look fails with UNIT_ERROR_CHANGED). One that found nothing when this one did.
    NameLook again(const std::string& path) const;

private:
    int fd_ = -1;
    int error_ = ENOENT;
    struct stat status_ {};
    FileKindAnswer kind_;
};

// The name by which the file of LOOK, found at PATH, is opened: the system's name of the look's
// descriptor (/proc/self/fd/N), or PATH itself where the system has no such names (no /proc), so
// that a file which takes PATH between the look and the open may then be opened.
std::string name_to_open(const NameLook& look, const std::string& path);

// A descriptor that names the file open on FD, whose status is ST (O_PATH, closed on exec): it keeps
// the file's inode, and so its number, from being given to another file while it is held. Through
// the system's name of FD, else (no /proc) by PATH where that still leads to the file; -1 when
// neither serves (no descriptor is left). Allocates nothing.
int hold_file_of(int fd, const struct stat& st, const std::string& path);

// Why a file of the kind ANSWER may not be opened as asked (WRITING: for writing; DISPLAY: as a
// display channel, for writing); 0 when it may. A directory is no file; a pipe or a socket is one
// for a display channel only; the pseudo-terminal multiplexer is never opened (the open makes a new
// terminal, which nobody reads from or types into); nothing is ever written onto a block device,
// nor onto another device that takes no text (device_takes_text); a display goes to a file, a pipe,
// a socket, a terminal or /dev/null, never to another device. Nothing is read from a block device
// nor from a character device other than a terminal and /dev/null (UNIT_ERROR_NOT_A_FILE): it may
// never end (/dev/zero), or its open acts on the machine (a watchdog arms a timer that restarts it).
int kind_refusal(const FileKindAnswer& answer, bool writing, bool display);

// What an open needs of the unit table around it.
struct OpenFence {
    // Called with the path between the look at the name and the open (Units::before_open); empty:
    // nothing.
    std::function<void(const std::string&)> before_open;
    // Called with the path right after the open, before the file opened is compared with the look
    // (Units::after_open); empty: nothing.
    std::function<void(const std::string&)> after_open;
    // Called with the path of a held file at its release, before the release looks at the name
    // (Units::before_release); empty: nothing.
    std::function<void(const std::string&)> before_release;
    // Whether the file of the status given is one of the run's own files (its inputs and outputs).
    std::function<bool(const struct stat&)> own;
};

// Opens PATH, which LOOK found, with FLAGS (an access mode, O_APPEND, O_CLOEXEC; O_NONBLOCK and
// O_NOCTTY are added): the file of the look, whose kind the caller has let pass; the descriptor
// takes the number of the look's (give_number_to). The open does not
// wait (for the other end of a pipe, say) and never makes a terminal the run's controlling terminal;
// the descriptor is left non-blocking for a display channel (DISPLAY) only. Nothing is cut. 0 with
// FD open and ST its status; otherwise the error number, and nothing is left open.
int open_looked(NameLook& look, const std::string& path, int flags, bool display, const OpenFence& fence, int& fd,
                struct stat& st);
// Makes PATH, which had no file at the caller's look, and opens it as open_looked does. EXCLUSIVE:
// a file that has taken the name since is refused (EEXIST); else one is taken as the head of this
// file says, and opened as open_looked opens it.
int open_made(const std::string& path, int flags, bool exclusive, bool display, const OpenFence& fence, int& fd,
              struct stat& st);

// What a held file's name led to when it was held.
struct HeldLook {
    std::string path;
    bool existed = false;                  // a file had the name (else it is to be made)
    dev_t device = 0;
    ino_t inode = 0;
    FileKind kind = FileKind::NOTHING;
};
// The look at EXISTING, the name of a held file that exists: HELD filled, and 0 when it may be held
// for writing (kind_refusal), else the error number.
int look_at_held(const std::string& existing, HeldLook& held);
// The held file HELD opened at its release with FLAGS, as open_looked opens it, made when its
// name had no file at the hold, or has none now (a file moved away since); a name that leads to
// another file than the one looked at when it was held is refused as what it leads to, or as
// changed (UNIT_ERROR_CHANGED). Nothing is cut.
int open_at_release(const HeldLook& held, int flags, const OpenFence& fence, int& fd, struct stat& st);

// What a held file is to every comparison with other files, as its release takes it: the file
// that its look found (device and inode), whatever its name leads to meanwhile; and, where its
// release makes it (nothing had the name at the hold, or nothing has it now), the place of its
// name (file_names.hpp's same_file). A name that leads to another file now is not compared: the
// release refuses that file.
// Whether the held file HELD is the file that NAME leads to now, or is to stand where NAME stands.
bool held_file_is(const HeldLook& held, std::string_view name);
// Whether the held files A and B are one file.
bool held_files_are_one(const HeldLook& a, const HeldLook& b);

}  // namespace ruvo
