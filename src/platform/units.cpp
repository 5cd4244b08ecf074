#include "platform/units.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/file_kind.hpp"
#include "platform/file_names.hpp"
#include "platform/open_fences.hpp"
#include "platform/temporary_files.hpp"
#include "platform/terminal.hpp"
#include "platform/worker_thread.hpp"

namespace ruvo {
namespace {

constexpr std::size_t SEQUENTIAL_BUFFER = std::size_t{1} << 16;   // pending record bytes
constexpr std::size_t READ_CHUNK = std::size_t{1} << 16;
// Long rests remembered per unit (a file of more is passed over the slow way, as before).
constexpr std::size_t MAX_PASSED_RESTS = 4096;
constexpr std::size_t DIRECT_BUFFER = std::size_t{1} << 20;       // pending direct-access bytes
constexpr int MAX_SCRATCH_NAMES = 100;   // names tried for a scratch file

enum class Mode { Idle, Reading, Writing };
enum class Stream { None, Error, Input, Output };   // units 0, 5, 6 while preconnected

// A long rest of a record, passed over: where the record after it starts, and whether the rest
// held only blanks (a CR before its line end aside).
struct PassedRest {
    std::int64_t next = 0;
    bool blank = false;
};

struct Connection {
    Stream stream = Stream::None;
    int fd = -1;
    std::string path;
    std::string shown;             // the name in messages, when not the path
    bool can_read = false;
    bool can_write = false;
    bool regular = false;          // positioned I/O and truncation are possible
    bool delete_on_close = false;
    bool append = false;             // every write goes to the end of the file as it is then
    bool line_end_checked = false;   // append: the file's last line end has been looked at
    // Written records wait in memory (release, divert). A held unit has no open file (fd -1): the
    // file is opened, and made when missing, at its release only.
    bool held = false;
    bool cut_at_release = false;     // a held Replace file
    bool display = false;            // writes never wait, failed ones are not kept (OpenSpec::display)
    bool keep_unwritten = false;     // OpenSpec::keep_unwritten
    int unwritten_error = 0;         // keep_unwritten: the failed write after which the file gets nothing
    std::string unwritten;           // keep_unwritten: what the file did not take
    bool pipe = false;               // a pipe or a socket (a display channel's only)
    bool terminal = false;           // a terminal on a descriptor of the run's own (Units::open_terminal)
    bool line_cut = false;           // terminal: it took a part of the last text, without its line end
    bool terminal_stdout = false;    // terminal: the run's standard output is that terminal too
    bool terminal_stderr = false;    // terminal: the run's standard error is that terminal too
    pid_t process_group = 0;         // terminal: the run's process group
    bool has_identity = false;
    dev_t device = 0;
    ino_t inode = 0;
    FileKind held_kind = FileKind::NOTHING;   // held: what its name led to at the hold

    bool direct = false;
    std::int64_t record_length = 0;

    // Sequential state. Idle: the next record starts at `position`. Reading: `in` holds file bytes
    // from `in_base`, the next record starts at in_base + in_begin. Writing: `out` holds bytes
    // that belong at `out_base` and after.
    Mode mode = Mode::Idle;
    std::int64_t position = 0;
    // Records read since the start of the file; -1 once that count is lost (a write, an append).
    std::int64_t records_read = 0;
    // A bounded read left the rest of its record unread; it starts at the next record position.
    bool rest_pending = false;
    // What the last bounded read did not give of its record, as far as it has been looked at (the
    // characters it read and dropped, or the rest passed over since): only blanks, a CR before the
    // line end aside.
    bool rest_blank = true;
    // Long rests passed over in a regular file, by where each starts. A file read again and again
    // (each search of a keyword file) passes over each once.
    std::map<std::int64_t, PassedRest> passed_rests;
    std::vector<char> in;
    std::size_t in_begin = 0;
    std::size_t in_end = 0;
    std::int64_t in_base = 0;
    std::string out;
    std::int64_t out_base = 0;

    // Direct-access state: a run of consecutive records not yet written, from `pending_first`.
    std::vector<char> pending;
    std::int64_t pending_first = 0;
    std::int64_t pending_count = 0;
    std::int64_t pending_capacity = 0;
};

// While it lives, SIGNO is held for the thread: a write into a pipe whose reader has gone
// (SIGPIPE) fails with EPIPE instead of ending the process, and a write to the terminal of a run
// outside its foreground group (SIGTTOU) never stops it. A SIGPIPE that such a write raised is taken
// before the signal is let through again.
class SignalHeld {
public:
    explicit SignalHeld(int signo) {
        ::sigemptyset(&held_);
        ::sigaddset(&held_, signo);
        ::pthread_sigmask(SIG_BLOCK, &held_, &previous_);
    }
    ~SignalHeld() {
        const struct timespec now {0, 0};
        if (raised_) ::sigtimedwait(&held_, nullptr, &now);
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SignalHeld(const SignalHeld&) = delete;
    SignalHeld& operator=(const SignalHeld&) = delete;
    // A write failed with EPIPE.
    void raised() { raised_ = true; }

private:
    sigset_t held_;
    sigset_t previous_;
    bool raised_ = false;
};

// Writes the N bytes from P (at OFFSET where the file is written by position); WRITTEN, when
// given, tells how many of them the file took.
int write_all(const Connection& c, const char* p, std::size_t n, std::int64_t offset, std::size_t* written = nullptr) {
    // A display channel that cannot be written costs its text only, also when it is a pipe whose
    // reader has gone; one whose pipe is full fails with EAGAIN (its file is non-blocking).
    std::optional<SignalHeld> broken_pipe;
    if (c.display) broken_pipe.emplace(SIGPIPE);
    if (written) *written = 0;
    while (n > 0) {
        ssize_t w = c.regular && !c.append ? ::pwrite(c.fd, p, n, static_cast<off_t>(offset)) : ::write(c.fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EPIPE && broken_pipe) broken_pipe->raised();
            return errno;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
        offset += w;
        if (written) *written += static_cast<std::size_t>(w);
    }
    return 0;
}

// Whether the pipe FD takes N more bytes (a line, far shorter than a page) at once, and leaves
// half of its room to the run's own lines: it has a free page, and no more than half of it holds
// bytes unread. The pipe keeps its bytes in pages, and a line that does not fit behind the last
// bytes of its last page takes a page of its own, so a pipe of few unread bytes can still be full
// (a reader took most of its only page): only a free page makes sure of the write. A pipe whose
// reader has gone takes the write at once, to fail it. FALSE when it cannot be told. FD is open for
// writing: poll answers it with a free page (POLLOUT) or a reader gone (POLLERR), nothing else.
bool pipe_has_room(int fd, std::size_t n) {
    pollfd writable{fd, POLLOUT, 0};
    if (::poll(&writable, 1, 0) != 1) return false;
    if ((writable.revents & POLLERR) != 0) return true;
    const int capacity = ::fcntl(fd, F_GETPIPE_SZ);
    int unread = 0;
    if (capacity <= 0 || ::ioctl(fd, FIONREAD, &unread) != 0 || unread < 0) return false;
    return static_cast<std::size_t>(unread) + n <= static_cast<std::size_t>(capacity) / 2;
}

// Writes TEXT to FD, a descriptor open for writing of a file of KIND that the run shares with the
// processes around it (its file is theirs, so it is not made non-blocking), without waiting on a
// pipe or a socket (Units::write_stream_line), or the run's own non-blocking descriptor of a
// terminal (Units::write_terminal_line). A socket takes a short text in one piece; should it or the
// terminal take a part only, the rest follows when it fits at once. WRITTEN, when given, tells how
// many bytes of TEXT went.
int write_without_waiting(int fd, FileKind kind, std::string_view text, std::size_t* written = nullptr) {
    if (kind == FileKind::PIPE && !pipe_has_room(fd, text.size())) return EAGAIN;
    // A terminal has no reader to lose: only a pipe or a socket can raise SIGPIPE.
    std::optional<SignalHeld> broken_pipe;
    if (kind != FileKind::TERMINAL) broken_pipe.emplace(SIGPIPE);
    const bool socket = kind == FileKind::SOCKET;
    for (std::size_t done = 0; done < text.size();) {
        const char* p = text.data() + done;
        const std::size_t n = text.size() - done;
        const ssize_t w = socket ? ::send(fd, p, n, MSG_DONTWAIT | MSG_NOSIGNAL) : ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EPIPE && broken_pipe) broken_pipe->raised();
            return errno == EWOULDBLOCK ? EAGAIN : errno;
        }
        done += static_cast<std::size_t>(w);
        if (written) *written = done;
    }
    return 0;
}

int flush_sequential(Connection& c) {
    if (c.out.empty() || c.held) return 0;
    // A file that keeps what it could not take gets nothing after a failed write: the records wait
    // with that text.
    if (c.unwritten_error != 0) {
        c.unwritten += c.out;
        c.out.clear();
        return c.unwritten_error;
    }
    // The first records appended to a file whose last line lacks its line end start a new line.
    if (c.append && !c.line_end_checked) {
        c.line_end_checked = true;
        struct stat st;
        char last = '\n';
        if (c.regular && ::fstat(c.fd, &st) == 0 && st.st_size > 0 &&
            ::pread(c.fd, &last, 1, static_cast<off_t>(st.st_size - 1)) == 1 && last != '\n')
            c.out.insert(c.out.begin(), '\n');
    }
    std::size_t written = 0;
    int err = write_all(c, c.out.data(), c.out.size(), c.out_base, &written);
    if (err != 0 && c.keep_unwritten) {
        // From the start of the line that the failure cut.
        const std::size_t line_end = written == 0 ? std::string::npos : c.out.rfind('\n', written - 1);
        c.unwritten.append(c.out, line_end == std::string::npos ? 0 : line_end + 1);
        c.unwritten_error = err;
    }
    c.out_base += static_cast<std::int64_t>(c.out.size());
    c.out.clear();
    return err;
}

int flush_direct(Connection& c) {
    if (c.pending_count == 0) return 0;
    int err = write_all(c, c.pending.data(), static_cast<std::size_t>(c.pending_count * c.record_length),
                        (c.pending_first - 1) * c.record_length);
    c.pending_count = 0;
    return err;
}

// Leaves reading or writing; the unit is then Idle at the position it had reached (the records
// of a held file stay waiting).
int to_idle(Connection& c) {
    int err = 0;
    if (c.mode == Mode::Writing) {
        err = flush_sequential(c);
        c.position = c.out_base;
    } else if (c.mode == Mode::Reading) {
        c.position = c.in_base + static_cast<std::int64_t>(c.in_begin);
        c.in_begin = c.in_end = 0;
    }
    c.mode = Mode::Idle;
    return err;
}

int flush_connection(Connection& c) {
    if (c.stream == Stream::Output) return std::fflush(stdout) == 0 ? 0 : errno;
    if (c.stream == Stream::Error) return std::fflush(stderr) == 0 ? 0 : errno;
    if (c.stream != Stream::None) return 0;
    return c.direct ? flush_direct(c) : (c.mode == Mode::Writing ? flush_sequential(c) : 0);
}

void strip_cr(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

// A block of blanks to compare a rest with.
constexpr std::size_t BLANK_BLOCK = 4096;
constexpr std::array<char, BLANK_BLOCK> BLANKS = [] {
    std::array<char, BLANK_BLOCK> blanks{};
    blanks.fill(' ');
    return blanks;
}();

// The first byte from P on, before END, that is no blank; END when there is none. Blanks are
// compared a block at a time: a rest of a gigabyte of blanks is looked at about as fast as its line
// end is looked for.
const char* past_blanks(const char* p, const char* end) {
    while (static_cast<std::size_t>(end - p) >= BLANK_BLOCK && std::memcmp(p, BLANKS.data(), BLANK_BLOCK) == 0)
        p += BLANK_BLOCK;
    while (p < end && *p == ' ') ++p;
    return p;
}

// The unit C starts (or goes on) reading at the position it has reached.
void start_reading(Connection& c) {
    if (c.mode != Mode::Idle) return;
    c.in_base = c.position;
    c.in_begin = c.in_end = 0;
    if (c.in.size() < READ_CHUNK) c.in.resize(READ_CHUNK);
    c.mode = Mode::Reading;
}

// More bytes of C's file behind the end of its read buffer (what the buffer has used up leaves
// it first): their count, 0 at the end of the file, -1 on an error (errno tells).
ssize_t fill(Connection& c) {
    if (c.in_begin > 0) {
        std::memmove(c.in.data(), c.in.data() + c.in_begin, c.in_end - c.in_begin);
        c.in_base += static_cast<std::int64_t>(c.in_begin);
        c.in_end -= c.in_begin;
        c.in_begin = 0;
    }
    if (c.in_end == c.in.size()) c.in.resize(c.in.size() * 2);
    ssize_t n;
    do {
        n = c.regular ? ::pread(c.fd, c.in.data() + c.in_end, c.in.size() - c.in_end,
                                static_cast<off_t>(c.in_base + static_cast<std::int64_t>(c.in_end)))
                      : ::read(c.fd, c.in.data() + c.in_end, c.in.size() - c.in_end);
    } while (n < 0 && errno == EINTR);
    if (n >= 0) c.in_end += static_cast<std::size_t>(n);
    return n;
}

// Passes over the unread rest of the record that a bounded read of C cut, up to its line end, and
// notes in rest_blank whether it held only blanks, a CR right before the line end (or the end of the
// file) aside. A long rest is remembered, so that the next reading of the file passes over it at
// once. 0, or the errno of a failed read.
int pass_rest(Connection& c) {
    const std::int64_t from = c.in_base + static_cast<std::int64_t>(c.in_begin);
    if (const auto known = c.passed_rests.find(from); c.regular && known != c.passed_rests.end()) {
        c.in_base = known->second.next;
        c.in_begin = c.in_end = 0;
        c.rest_pending = false;
        c.rest_blank = known->second.blank;
        return 0;
    }
    bool blank = true;
    while (c.rest_pending) {
        const char* data = c.in.data();
        const char* end = data + c.in_end;
        const char* p = data + c.in_begin;
        bool cr_last = false;   // blanks, then a CR as the last byte read: the next byte decides
        if (blank) {
            p = past_blanks(p, end);
            if (p < end && *p == '\r') {
                if (p + 1 == end) cr_last = true;
                else if (p[1] == '\n') ++p;
                else blank = false;
            } else if (p < end && *p != '\n') {
                blank = false;
            }
        }
        if (const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            c.in_begin = static_cast<std::size_t>(static_cast<const char*>(nl) - data) + 1;
            c.rest_pending = false;
            break;
        }
        if (cr_last) {
            c.in_begin = static_cast<std::size_t>(p - data);
        } else {
            c.in_base += static_cast<std::int64_t>(c.in_end);
            c.in_begin = c.in_end = 0;
        }
        const ssize_t n = fill(c);
        if (n < 0) return errno;
        if (n == 0) {
            c.in_begin = c.in_end;
            c.rest_pending = false;
        }
    }
    c.rest_blank = blank;
    const std::int64_t next = c.in_base + static_cast<std::int64_t>(c.in_begin);
    if (c.regular && next - from > static_cast<std::int64_t>(READ_CHUNK) && c.passed_rests.size() < MAX_PASSED_RESTS)
        c.passed_rests.emplace(from, PassedRest{next, blank});
    return 0;
}

Connection stream_connection(Stream s) {
    Connection c;
    c.stream = s;
    c.can_read = s == Stream::Input;
    c.can_write = s != Stream::Input;
    return c;
}

// A descriptor that the run was started with: its file, and whether it is open for writing.
struct StartedDescriptor {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    bool writable = false;
};

// D has FILE open, and has it still: a descriptor that the run has closed since, and whose number a
// file of the run's own has taken, no longer has the file it was started with. Files are the same
// by device and inode together (/proc and /sys are both inode 1).
bool still_has(const StartedDescriptor& d, const struct stat& file) {
    struct stat now;
    return d.device == file.st_dev && d.inode == file.st_ino && ::fstat(d.fd, &now) == 0 &&
           now.st_dev == d.device && now.st_ino == d.inode;
}

// The descriptors open now, in the order in which a file is looked for among them: standard error,
// standard output, then the others from the lowest. Read from /proc/self/fd (its own descriptor
// left out); where that cannot be read, every number below the process's limit is tried.
std::vector<StartedDescriptor> open_descriptors() {
    std::vector<int> fds;
    // The system's listing of the process's own descriptors: no file is opened through it.
    if (DIR* listing = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(listing);
        while (const dirent* entry = ::readdir(listing)) {
            char* end = nullptr;
            errno = 0;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end != entry->d_name && *end == '\0' && errno == 0 && fd >= 0 &&
                fd <= std::numeric_limits<int>::max() && fd != own)
                fds.push_back(static_cast<int>(fd));
        }
        ::closedir(listing);
    } else {
        const long limit = std::min<long>(::sysconf(_SC_OPEN_MAX), std::numeric_limits<int>::max());
        for (int fd = 0; fd < limit; ++fd)
            if (::fcntl(fd, F_GETFD) != -1) fds.push_back(fd);
    }
    const auto rank = [](int fd) { return fd == STDERR_FILENO ? -2 : fd == STDOUT_FILENO ? -1 : fd; };
    std::sort(fds.begin(), fds.end(), [&rank](int a, int b) { return rank(a) < rank(b); });
    std::vector<StartedDescriptor> open;
    for (const int fd : fds) {
        struct stat st;
        const int flags = ::fcntl(fd, F_GETFL);
        if (::fstat(fd, &st) != 0 || flags == -1) continue;
        open.push_back(StartedDescriptor{fd, st.st_dev, st.st_ino, (flags & O_ACCMODE) != O_RDONLY});
    }
    return open;
}

}  // namespace

struct Units::Impl {
    std::map<int, Connection> table;
    // The descriptors that the run was started with.
    std::vector<StartedDescriptor> started;
    std::string* error_sink = nullptr;
    std::string* output_sink = nullptr;
    std::string* input_source = nullptr;
    std::vector<std::string> hidden_error_lines;
    int last_error = 0;
    UnitFailure first_write_failure;
    // What the files of closed keep_unwritten units did not take, by unit.
    std::map<int, std::string> unwritten;
    std::function<void(const std::string&)> before_open;      // test support (Units::before_open)
    std::function<void(const std::string&)> before_release;   // test support (Units::before_release)
    std::function<void(const std::string&)> after_open;       // test support (Units::after_open)
    // The files that units have had open since the last close_all, and the files noted as the run's
    // own (note_own_file): the run's inputs and outputs, by device and inode, with the name each was
    // known by; HELD: opened under that name by the releases of held files only. Each is held by a
    // descriptor that only names it (O_PATH: LOOK) to the end of the run, which keeps its inode
    // number from going to another file: so the file counts as the run's own whatever names lead
    // to it later (moved, linked, its name taken by another file). That costs a descriptor per
    // file (a run has few of its own), the space of one that another removes meanwhile until the
    // run ends, notes its next own file or removes one itself (forget_nameless_own_files), and on
    // NFS a .nfs file in its folder until then.
    struct OwnFile {
        dev_t device = 0;
        ino_t inode = 0;
        std::string path;
        bool held = false;
        int look = -1;   // -1: none could be had; the file counts while a name it had leads to it
    };
    std::vector<OwnFile> own_files;
    // The run's first look at each file that it writes in place (open_in_place), to the end of
    // the run.
    std::vector<std::pair<std::string, NameLook>> first_looks;

    int fail(int err) {
        last_error = err;
        return err;
    }
    // The file of ST is one of the run's own under PATH, opened by a held file's release when HELD.
    // A file that PATH led to before stays one: it counts again where the name leads to it again
    // (below).
    // Where the file is made by the open, its path and the room for its entry are had before
    // (room_for_own): noting it then allocates nothing, so that nothing can fail between the file's
    // creation and its entry in the table.
    // FD: the file open (its descriptor), which the entry holds by one of its own.
    void note_own(int fd, const struct stat& st, std::string path, bool held = false) {
        for (OwnFile& f : own_files) {
            if (f.path != path || f.device != st.st_dev || f.inode != st.st_ino) continue;
            f.held = f.held && held;
            return;
        }
        forget_nameless_own_files();
        const int look = hold_file_of(fd, st, path);
        own_files.push_back(OwnFile{st.st_dev, st.st_ino, std::move(path), held, look});
    }
    // A held own file that has lost its last name can never be met by a name again: its descriptor
    // goes, and its space with it. So does the first look at a file written in place whose file has
    // gone (replaced whole by the run's own text, say): nothing is written in place there any more.
    void forget_nameless_own_files() {
        const auto nameless = [](int fd) {
            struct stat now;
            return fd >= 0 && ::fstat(fd, &now) == 0 && now.st_nlink == 0;
        };
        std::erase_if(own_files, [&nameless](const OwnFile& f) {
            if (!nameless(f.look)) return false;
            ::close(f.look);
            return true;
        });
        for (auto& [name, look] : first_looks)
            if (nameless(look.descriptor())) look = NameLook();
    }
    // The run's first look at PATH as a file written in place, taken now when there is none.
    const NameLook& first_look(const std::string& path) {
        for (const auto& [name, look] : first_looks)
            if (name == path) return look;
        first_looks.emplace_back(path, NameLook(path, false));
        return first_looks.back().second;
    }
    void forget_own_files() {
        for (const OwnFile& f : own_files)
            if (f.look >= 0) ::close(f.look);
        own_files.clear();
        first_looks.clear();
    }
    // PATH, copied for note_own, with the room for one more entry.
    std::string room_for_own(const std::string& path) {
        own_files.reserve(own_files.size() + 1);
        return path;
    }
    // The file DEVICE/INODE is one of the run's own: a file held (its inode number cannot have gone
    // to another file), whatever its names; for a held file's release (HELD_RELEASE), a file of the
    // run's other held files is none (the report and the error file may be one file). One that no
    // descriptor holds counts only while a name that the run knew it by leads to it, so that a new
    // file that the system gives its inode number is not taken for it.
    bool own(dev_t device, ino_t inode, bool held_release = false) const {
        for (const OwnFile& f : own_files) {
            if (f.device != device || f.inode != inode || (held_release && f.held)) continue;
            if (f.look >= 0) return true;
            struct stat now;
            if (::stat(f.path.c_str(), &now) == 0 && now.st_dev == f.device && now.st_ino == f.inode) return true;
        }
        return false;
    }
    // What the fences of an open need of the table: the calls between look and open, the run's own
    // files (for a held file's release, HELD_RELEASE, as own() counts them then).
    OpenFence fence(bool held_release = false) const {
        return OpenFence{before_open, after_open, before_release, [this, held_release](const struct stat& st) {
                             return own(st.st_dev, st.st_ino, held_release);
                         }};
    }
    // What the look at the held unit C's name found when it was held (open_fences.hpp).
    static HeldLook held_look(const Connection& c) {
        return HeldLook{c.path, c.has_identity, c.device, c.inode, c.held_kind};
    }
    // A write, flush or close of UNIT failed: kept when it is the first of a file unit that may
    // be written, so that the end of the run can tell, also when the caller did not look. A display
    // channel's failure is its caller's alone.
    int write_failed(int unit, const Connection& c, int err) {
        if (c.stream == Stream::None && c.can_write && !c.display && first_write_failure.unit == 0)
            first_write_failure = UnitFailure{unit, c.shown.empty() ? c.path : c.shown, err};
        return fail(err);
    }
    Connection* find(int unit) {
        auto it = table.find(unit);
        return it == table.end() ? nullptr : &it->second;
    }
    const Connection* find(int unit) const {
        auto it = table.find(unit);
        return it == table.end() ? nullptr : &it->second;
    }
    void preconnect() {
        table.try_emplace(0, stream_connection(Stream::Error));
        table.try_emplace(5, stream_connection(Stream::Input));
        table.try_emplace(6, stream_connection(Stream::Output));
    }
    // An open as HOW of the file DEVICE/INODE would write into a file that another unit reads, or
    // cut one that another unit holds.
    bool in_use(dev_t device, ino_t inode, const OpenSpec& how) const {
        for (const auto& [unit, c] : table) {
            if (!c.has_identity || c.device != device || c.inode != inode) continue;
            if (how.status == UnitStatus::Replace) return true;
            if (how.action != UnitAction::Read && c.can_read && !c.can_write) return true;
        }
        return false;
    }
    // Pending records of other units on the same file reach it before the file is opened again.
    void flush_same_file(dev_t device, ino_t inode) {
        for (auto& [unit, c] : table)
            if (c.has_identity && c.device == device && c.inode == inode)
                if (int err = flush_connection(c)) write_failed(unit, c, err);
    }
    int close_connection(Connection& c, bool delete_file) {
        if (c.stream != Stream::None) return flush_connection(c);
        const bool deleted = delete_file || c.delete_on_close;
        // The records of a file that goes are not written (onto a full disk, perhaps).
        int err = deleted ? 0 : flush_connection(c);
        if (c.fd >= 0 && ::close(c.fd) != 0 && err == 0) err = errno;
        if (deleted && !c.path.empty())
            if (::unlink(c.path.c_str()) != 0 && errno != ENOENT && err == 0) err = errno;
        if (deleted) forget_nameless_own_files();
        return err;
    }
    // The connection C of UNIT leaves the table: what its file did not take stays.
    void keep_unwritten(int unit, Connection& c) {
        if (!c.unwritten.empty()) unwritten[unit] += c.unwritten;
    }
    ReadStatus read_stream(std::string& line, std::size_t limit, bool& longer);
    int open_scratch(Connection& c);
    int release_refusal(int unit, const Connection& c) const;
    int hold(Connection& c, const OpenSpec& how, std::string_view name, const std::string& existing);
    int open_held(int unit, Connection& c);
};

bool only_blanks(std::string_view text) {
    return past_blanks(text.data(), text.data() + text.size()) == text.data() + text.size();
}

std::string unit_error_text(int error) {
    switch (error) {
        case 0: return "no error";
        case UNIT_ERROR_NOT_CONNECTED: return "unit not connected";
        case UNIT_ERROR_READ_ONLY: return "unit opened for reading only";
        case UNIT_ERROR_WRITE_ONLY: return "unit opened for writing only";
        case UNIT_ERROR_AMBIGUOUS: return "name fits more than one file when case is ignored";
        case UNIT_ERROR_BAD_RECORD: return "record not in the file";
        case UNIT_ERROR_WRONG_ACCESS: return "wrong access kind for the unit";
        case UNIT_ERROR_BAD_UNIT: return "negative unit number";
        case UNIT_ERROR_IN_USE: return "file is open on another unit";
        case UNIT_ERROR_NOT_A_FILE: return "not a regular file";
        case UNIT_ERROR_PIPE: return "a pipe or a socket, not a file";
        case UNIT_ERROR_READING_ONLY: return "open for reading only";
        case UNIT_ERROR_BLOCK_DEVICE: return "a block device (a disk), not a file";
        case UNIT_ERROR_NO_DISPLAY: return "a device that is neither a terminal nor /dev/null";
        case UNIT_ERROR_CHANGED: return "another file took the name as it was opened";
        case UNIT_ERROR_MULTIPLEXER: return "the pseudo-terminal multiplexer (5:2), not a file";
        case UNIT_ERROR_DEVICE: return "a device that is neither a file, a terminal nor a printer";
        case UNIT_ERROR_OWN_FILE: return "one of the files that this run reads or writes";
        default: return std::strerror(error);
    }
}

Units::Units() {
    std::unique_ptr<Impl> impl = std::make_unique<Impl>();
    impl->preconnect();
    impl->started = open_descriptors();
    impl_ = impl.release();
}

Units::~Units() {
    close_all();
    delete impl_;
}

int Units::Impl::open_scratch(Connection& c) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    // A new file of a name that nothing holds (another process's scratch file keeps its own).
    const std::string base = (dir / "talviren-scratch").string();
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        const std::string name = temporary_name(base, attempt);
        // A new name, made O_EXCL: no file that stands there is opened, nor any link followed.
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0 && (errno != EEXIST || attempt == MAX_SCRATCH_NAMES)) return errno;
        if (fd >= 0) ::unlink(name.c_str());   // the file lives as long as the unit
    }
    c.fd = fd;
    c.regular = true;
    c.can_read = c.can_write = true;
    return 0;
}

// A held file is looked at, not opened: an existing one must be a file (or a device) that may be
// written, a new one a name in a folder where files may be made. Nothing is made or changed, so
// that a run which stops before its release leaves no trace in the file, nor takes away a file
// that another run made in the meantime.
int Units::Impl::hold(Connection& c, const OpenSpec& how, std::string_view name, const std::string& existing) {
    c.held = true;
    c.cut_at_release = how.status == UnitStatus::Replace;
    c.append = how.position == UnitPosition::Append;
    c.can_read = how.action != UnitAction::Write;
    c.can_write = true;
    c.regular = true;
    if (!existing.empty()) {
        if (how.status == UnitStatus::New) return EEXIST;
        HeldLook look;
        const int refusal = look_at_held(existing, look);
        c.held_kind = look.kind;
        if (refusal != 0) return refusal;
        if (::access(existing.c_str(), W_OK) != 0) {
            if (how.action != UnitAction::ReadWrite || (errno != EACCES && errno != EROFS && errno != EPERM))
                return errno;
            // As an open for reading and writing falls back to reading: read_only() tells.
            c.can_write = false;
        }
        c.path = existing;
        c.regular = look.kind == FileKind::REGULAR;
        c.has_identity = true;
        c.device = look.device;
        c.inode = look.inode;
        return 0;
    }
    if (how.status == UnitStatus::Old) return ENOENT;
    const ResolvedName created = resolve_new(name);
    if (created.result == Resolve::Ambiguous) return UNIT_ERROR_AMBIGUOUS;
    const std::filesystem::path folder = std::filesystem::path(created.path).parent_path();
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0) return errno;
    c.path = created.path;
    return 0;
}

// The file of the held unit C opened at its release (platform/open_fences.hpp: only where its name
// still leads to the file looked at when it was held; made when it is missing, also when it was
// there at the hold and has gone since), and cut when it is a Replace file.
int Units::Impl::open_held(int unit, Connection& c) {
    int flags = O_CLOEXEC | (c.can_read ? O_RDWR : O_WRONLY);
    if (c.append) flags |= O_APPEND;
    int fd = -1;
    struct stat st;
    std::string own_path = room_for_own(c.path);
    if (int err = open_at_release(held_look(c), flags, fence(true), fd, st)) return err;
    c.regular = S_ISREG(st.st_mode);
    c.has_identity = true;
    c.device = st.st_dev;
    c.inode = st.st_ino;
    // The file is cut only once it is known to be no file that another unit holds.
    int err = release_refusal(unit, c);
    if (err == 0 && c.cut_at_release && c.regular && ::ftruncate(fd, 0) != 0) err = errno;
    if (err != 0) {
        ::close(fd);
        return err;
    }
    c.fd = fd;
    note_own(fd, st, std::move(own_path), true);
    return 0;
}

int Units::open(int unit, const OpenSpec& how) {
    if (unit < 0) return impl_->fail(UNIT_ERROR_BAD_UNIT);
    if (connected(unit)) close(unit);

    // Everything the open allocates is had before the file is made: the table's slot, the name for
    // messages and the buffer of direct access. Nothing can then fail between the file's creation
    // and its entry in the table, where the close of the unit (or of every unit) finds it.
    std::map<int, Connection> staging;
    auto slot = staging.extract(staging.try_emplace(unit).first);
    Connection c;
    if (how.held && (how.access == UnitAccess::Direct || how.status == UnitStatus::Scratch ||
                     (how.position != UnitPosition::Append && how.status != UnitStatus::Replace)))
        return impl_->fail(EINVAL);
    c.shown = how.shown_name;
    c.keep_unwritten = how.keep_unwritten && how.access == UnitAccess::Sequential;
    if (how.access == UnitAccess::Direct) {
        if (how.record_length <= 0) return impl_->fail(EINVAL);
        c.direct = true;
        c.record_length = how.record_length;
        c.pending_capacity = std::max<std::int64_t>(1, static_cast<std::int64_t>(DIRECT_BUFFER) / c.record_length);
        c.pending.resize(static_cast<std::size_t>(c.pending_capacity * c.record_length));
    }

    if (how.status == UnitStatus::Scratch) {
        if (int err = impl_->open_scratch(c)) return impl_->fail(err);
    } else {
        std::string_view name = how.name;
        while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.remove_suffix(1);
        if (name.empty()) return impl_->fail(ENOENT);

        const ResolvedName existing = resolve_existing(name);
        if (existing.result == Resolve::Ambiguous) return impl_->fail(UNIT_ERROR_AMBIGUOUS);
        const bool exists = existing.result == Resolve::Found;
        if (how.held) {
            if (int err = impl_->hold(c, how, name, exists ? existing.path : std::string())) return impl_->fail(err);
            slot.mapped() = std::move(c);
            impl_->table.insert(std::move(slot));
            return 0;
        }

        int flags = O_CLOEXEC;
        std::string path;
        // The one look at the name (platform/open_fences.hpp): the open takes the file it found.
        NameLook look;
        // A Replace file is cut after the open, once the descriptor is known to hold the file
        // looked at here: never one that has taken the name in between.
        const bool cut = exists && how.status == UnitStatus::Replace;
        if (exists) {
            if (how.status == UnitStatus::New) return impl_->fail(EEXIST);
            path = existing.path;
            look = NameLook(path);
            if (how.kind && look.kind().kind != *how.kind) return impl_->fail(UNIT_ERROR_CHANGED);
            if (!look.found()) return impl_->fail(look.error());
            if (const int refusal = kind_refusal(look.kind(), how.action != UnitAction::Read, how.display))
                return impl_->fail(refusal);
            if (impl_->in_use(look.status().st_dev, look.status().st_ino, how)) return impl_->fail(UNIT_ERROR_IN_USE);
            impl_->flush_same_file(look.status().st_dev, look.status().st_ino);
        } else {
            if (how.status == UnitStatus::Old) return impl_->fail(ENOENT);
            if (how.kind && *how.kind != FileKind::NOTHING) return impl_->fail(UNIT_ERROR_CHANGED);
            const ResolvedName created = resolve_new(name);
            if (created.result == Resolve::Ambiguous) return impl_->fail(UNIT_ERROR_AMBIGUOUS);
            path = created.path;
        }

        int access = O_RDWR;
        c.can_read = c.can_write = true;
        if (how.action == UnitAction::Read) {
            access = O_RDONLY;
            c.can_write = false;
        } else if (how.action == UnitAction::Write) {
            access = O_WRONLY;
            c.can_read = false;
        }
        c.append = how.position == UnitPosition::Append && !c.direct;
        if (c.append) flags |= O_APPEND;
        int fd = -1;
        struct stat st;
        const OpenFence fence = impl_->fence();
        const auto open_as = [&](int mode) {
            return exists ? open_looked(look, path, flags | mode, how.display, fence, fd, st)
                          : open_made(path, flags | mode, how.status == UnitStatus::New, how.display, fence, fd, st);
        };
        std::string own_path = impl_->room_for_own(path);
        int err = open_as(access);
        if ((err == EACCES || err == EROFS || err == ETXTBSY) && how.action == UnitAction::ReadWrite && exists &&
            !cut) {
            err = open_as(O_RDONLY);
            c.can_write = false;
        }
        if (err == 0 && cut) {
            if (!look.is(st)) err = UNIT_ERROR_CHANGED;
            else if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) err = errno;
            if (err != 0) ::close(fd);
        }
        if (err != 0) return impl_->fail(err);
        impl_->note_own(fd, st, std::move(own_path));
        c.fd = fd;
        c.path = std::move(path);
        c.regular = S_ISREG(st.st_mode);
        c.has_identity = true;
        c.device = st.st_dev;
        c.inode = st.st_ino;
        c.delete_on_close = how.delete_on_close;
        c.display = how.display;
        c.pipe = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
        if (!c.direct && how.position == UnitPosition::Append && c.regular) c.position = st.st_size;
        if (c.position > 0) c.records_read = -1;
    }

    slot.mapped() = std::move(c);
    impl_->table.insert(std::move(slot));
    return 0;
}

int Units::Impl::release_refusal(int unit, const Connection& c) const {
    if (!c.held || !c.has_identity) return 0;
    for (const auto& [other, o] : table) {
        if (other == unit || !o.has_identity || o.device != c.device || o.inode != c.inode) continue;
        if (c.cut_at_release || (o.can_read && !o.can_write)) return UNIT_ERROR_IN_USE;
    }
    // One of the files that the run reads or writes, which its comparison of names did not find
    // (its name led elsewhere then): never written into as a held file.
    if (own(c.device, c.inode, true)) return UNIT_ERROR_OWN_FILE;
    return 0;
}

int Units::release_refusal(int unit) const {
    const Connection* c = impl_->find(unit);
    return c == nullptr ? 0 : impl_->release_refusal(unit, *c);
}

int Units::release(int unit) {
    Connection* c = impl_->find(unit);
    if (c == nullptr || !c->held) return 0;
    if (int refusal = release_refusal(unit)) return impl_->fail(refusal);
    if (int err = impl_->open_held(unit, *c)) return impl_->write_failed(unit, *c, err);
    // What the file cannot take stays held, so that it can go elsewhere (divert).
    std::string records = c->out;
    const bool cut = c->cut_at_release;
    if (c->cut_at_release) c->out_base = 0;
    c->held = false;
    c->cut_at_release = false;
    if (int err = flush_connection(*c)) {
        ::close(c->fd);
        c->fd = -1;
        c->held = true;
        c->cut_at_release = cut;
        c->out = std::move(records);
        c->unwritten.clear();
        c->unwritten_error = 0;
        return impl_->write_failed(unit, *c, err);
    }
    return 0;
}

namespace {

// TEXT on standard error line by line, as the writer writes there: blank lines (a page's filler)
// left out.
void to_standard_error(Units& units, std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        if (end > begin) units.write_record(0, text.substr(begin, end - begin));
        begin = end + 1;
    }
}

}  // namespace

void Units::divert(int unit) {
    Connection* c = impl_->find(unit);
    if (c == nullptr || !c->held) return;
    const std::string text = std::move(c->out);
    *c = stream_connection(Stream::Error);
    to_standard_error(*this, text);
}

void Units::divert_unwritten() {
    std::map<int, std::string> texts;
    texts.swap(impl_->unwritten);
    for (auto& [unit, c] : impl_->table) {
        if (c.unwritten_error != 0) {
            c.unwritten += c.out;
            c.out.clear();
        }
        if (!c.unwritten.empty()) texts[unit] += c.unwritten;
        c.unwritten.clear();
    }
    for (const auto& [unit, text] : texts) to_standard_error(*this, text);
}

bool Units::held(int unit) const {
    const Connection* c = impl_->find(unit);
    return c != nullptr && c->held;
}

int Units::close(int unit, bool delete_file) {
    auto it = impl_->table.find(unit);
    if (it == impl_->table.end()) return 0;
    // Out of the table first: the unit is closed even when the failure cannot be kept.
    Connection c = std::move(it->second);
    impl_->table.erase(it);
    const int err = impl_->close_connection(c, delete_file);
    if (err) impl_->write_failed(unit, c, err);
    impl_->keep_unwritten(unit, c);
    return err;
}

void Units::abandon(int unit) {
    auto it = impl_->table.find(unit);
    if (it == impl_->table.end()) return;
    if (it->second.stream == Stream::None && it->second.fd >= 0) ::close(it->second.fd);
    impl_->table.erase(it);
}

UnitFailure Units::close_files() {
    for (auto it = impl_->table.begin(); it != impl_->table.end();) {
        if (it->second.stream != Stream::None) {
            ++it;
            continue;
        }
        if (int err = impl_->close_connection(it->second, false)) impl_->write_failed(it->first, it->second, err);
        impl_->keep_unwritten(it->first, it->second);
        it = impl_->table.erase(it);
    }
    UnitFailure failure;
    std::swap(failure, impl_->first_write_failure);
    return failure;
}

UnitFailure Units::write_failure() const { return impl_->first_write_failure; }

void Units::close_all() {
    close_files();
    for (auto& [unit, c] : impl_->table) impl_->close_connection(c, false);
    impl_->table.clear();
    impl_->unwritten.clear();
    impl_->preconnect();
    impl_->error_sink = nullptr;
    impl_->output_sink = nullptr;
    impl_->input_source = nullptr;
    impl_->last_error = 0;
    // Before the descriptors are counted: those that hold the run's own files are none of them.
    impl_->forget_own_files();
    impl_->started = open_descriptors();
}

bool Units::connected(int unit) const { return impl_->find(unit) != nullptr; }

std::string Units::name(int unit) const {
    const Connection* c = impl_->find(unit);
    return c ? c->path : std::string();
}

std::string Units::shown_name(int unit) const {
    const Connection* c = impl_->find(unit);
    if (c == nullptr) return {};
    return c->shown.empty() ? c->path : c->shown;
}

bool Units::pipe(int unit) const {
    const Connection* c = impl_->find(unit);
    return c && c->pipe;
}

bool Units::read_only(int unit) const {
    const Connection* c = impl_->find(unit);
    return c && c->can_read && !c->can_write;
}

int Units::unit_of(std::string_view file_name) const {
    const ResolvedName r = resolve_existing(file_name);
    if (r.result == Resolve::Ambiguous) return 0;
    struct stat st;
    const bool found = r.result == Resolve::Found && ::stat(r.path.c_str(), &st) == 0;
    for (const auto& [unit, c] : impl_->table) {
        // A held file is the file of its look, or the place where its release makes it.
        if (c.held ? held_file_is(Impl::held_look(c), file_name)
                   : found && c.has_identity && c.device == st.st_dev && c.inode == st.st_ino)
            return unit;
    }
    return 0;
}

HeldLook Units::held_look(int unit) const {
    const Connection* c = impl_->find(unit);
    return c != nullptr && c->held ? Impl::held_look(*c) : HeldLook{};
}

int Units::free_unit(int start) const {
    int n = start;
    while (impl_->find(n) != nullptr) ++n;
    return n;
}

ReadStatus Units::Impl::read_stream(std::string& line, std::size_t limit, bool& longer) {
    longer = false;
    if (input_source) {
        if (input_source->empty()) return ReadStatus::End;
        std::size_t nl = input_source->find('\n');
        if (nl == std::string::npos) {
            line = std::move(*input_source);
            input_source->clear();
        } else {
            line.assign(*input_source, 0, nl);
            input_source->erase(0, nl + 1);
        }
        strip_cr(line);
        if (line.size() > limit) {
            line.resize(limit);
            longer = true;
        }
        return ReadStatus::Ok;
    }
    line.clear();
    std::clearerr(stdin);
    int ch;
    bool any = false;
    while ((ch = std::getc(stdin)) != EOF) {
        any = true;
        if (ch == '\n') break;
        // Beyond the bound one character more is kept, for a CR that may end the line.
        if (line.size() <= limit) line.push_back(static_cast<char>(ch));
        else longer = true;
    }
    if (!any) {
        if (std::ferror(stdin)) {
            last_error = EIO;
            return ReadStatus::Error;
        }
        return ReadStatus::End;
    }
    if (!longer) strip_cr(line);
    if (line.size() > limit) {
        line.resize(limit);
        longer = true;
    }
    return ReadStatus::Ok;
}

std::int64_t Units::record_number(int unit) const {
    const Connection* c = impl_->find(unit);
    return c && c->records_read > 0 ? c->records_read : 0;
}

ReadStatus Units::read_record(int unit, std::string& line) {
    bool longer = false;
    return read_record(unit, line, std::numeric_limits<std::size_t>::max(), longer);
}

ReadStatus Units::read_record(int unit, std::string& line, std::size_t limit, bool& longer) {
    const ReadStatus status = read_line(unit, line, limit, longer, false);
    if (status == ReadStatus::Ok)
        if (Connection* c = impl_->find(unit); c->records_read >= 0) ++c->records_read;
    return status;
}

ReadStatus Units::read_rest(int unit, std::string& more, std::size_t limit, bool& longer) {
    longer = false;
    const Connection* c = impl_->find(unit);
    if (!c || !c->rest_pending) return ReadStatus::End;
    std::string piece;
    const ReadStatus status = read_line(unit, piece, limit, longer, true);
    if (status == ReadStatus::Ok) more += piece;
    return status;
}

bool Units::rest_blank(int unit) {
    Connection* c = impl_->find(unit);
    if (!c || c->stream != Stream::None || c->direct || c->held || !c->can_read) return false;
    if (c->rest_pending && c->mode != Mode::Writing) {
        start_reading(*c);
        if (const int err = pass_rest(*c)) {
            impl_->fail(err);
            return false;
        }
    }
    return c->rest_blank;
}

ReadStatus Units::read_to_end(int unit) {
    Connection* c = impl_->find(unit);
    if (!c) {
        impl_->fail(UNIT_ERROR_NOT_CONNECTED);
        return ReadStatus::Error;
    }
    if (c->stream != Stream::None || !c->regular) return ReadStatus::End;
    std::string nothing;
    bool longer = false;
    ReadStatus status;
    while ((status = read_record(unit, nothing, 0, longer)) == ReadStatus::Ok) {
    }
    return status;
}

ReadStatus Units::read_line(int unit, std::string& line, std::size_t limit, bool& longer, bool rest) {
    longer = false;
    Connection* c = impl_->find(unit);
    if (!c) {
        impl_->fail(UNIT_ERROR_NOT_CONNECTED);
        return ReadStatus::Error;
    }
    if (!c->can_read) {
        impl_->fail(UNIT_ERROR_WRITE_ONLY);
        return ReadStatus::Error;
    }
    if (c->stream == Stream::Input) return impl_->read_stream(line, limit, longer);
    if (c->direct) {
        impl_->fail(UNIT_ERROR_WRONG_ACCESS);
        return ReadStatus::Error;
    }

    // A held file is read as the file it is to be: nothing of it is there yet.
    if (c->held) return ReadStatus::End;
    if (c->mode == Mode::Writing) {
        if (int err = to_idle(*c)) {
            impl_->write_failed(unit, *c, err);
            return ReadStatus::Error;
        }
    }
    start_reading(*c);

    // The unread rest of a record cut by a bounded read: passed over up to its line end, unless
    // this read takes a further piece of it.
    if (rest && !c->rest_pending) return ReadStatus::End;
    if (!rest && c->rest_pending) {
        if (const int err = pass_rest(*c)) {
            impl_->fail(err);
            return ReadStatus::Error;
        }
    }
    if (!rest) c->rest_blank = true;

    // A whole record longer than LIMIT: its first LIMIT characters, and whether the rest is blank.
    const auto keep_within = [c, limit, &longer](std::string& text) {
        if (text.size() <= limit) return;
        c->rest_blank = only_blanks(std::string_view(text).substr(limit));
        text.resize(limit);
        longer = true;
    };

    // The bytes that decide: LIMIT characters, a CR and the line end.
    const std::size_t window = limit > std::numeric_limits<std::size_t>::max() - 2 ? limit : limit + 2;
    std::size_t scanned = 0;   // bytes of the record already searched for its line end
    for (;;) {
        const std::size_t have = c->in_end - c->in_begin;
        const std::size_t look = std::min(have, window);
        if (scanned < look) {
            const char* start = c->in.data() + c->in_begin;
            const void* nl = std::memchr(start + scanned, '\n', look - scanned);
            if (nl) {
                const auto k = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
                line.assign(start, k);
                c->in_begin += k + 1;
                c->rest_pending = false;
                strip_cr(line);
                keep_within(line);
                return ReadStatus::Ok;
            }
            scanned = look;
        }
        if (have >= window) {
            // No line end within the bound: the record is longer than LIMIT characters.
            line.assign(c->in.data() + c->in_begin, limit);
            c->in_begin += limit;
            c->rest_pending = true;
            longer = true;
            return ReadStatus::Ok;
        }
        const ssize_t n = fill(*c);
        if (n < 0) {
            impl_->fail(errno);
            return ReadStatus::Error;
        }
        if (n == 0) {
            c->rest_pending = false;
            if (c->in_end == c->in_begin) return ReadStatus::End;
            // A last record without a line end.
            line.assign(c->in.data() + c->in_begin, c->in_end - c->in_begin);
            c->in_begin = c->in_end;
            strip_cr(line);
            keep_within(line);
            return ReadStatus::Ok;
        }
    }
}

std::vector<std::string> Units::take_hidden_error_lines() {
    std::vector<std::string> lines;
    lines.swap(impl_->hidden_error_lines);
    return lines;
}

int Units::write_record(int unit, std::string_view line) {
    // A worker thread's lines are written by the program thread, in their turn.
    if (DeferredOutput* deferred = deferred_output) {
        deferred->add_line(unit, line);
        return 0;
    }
    Connection* c = impl_->find(unit);
    if (!c) return impl_->fail(UNIT_ERROR_NOT_CONNECTED);
    if (!c->can_write) return impl_->fail(UNIT_ERROR_READ_ONLY);
    if (c->stream == Stream::Error || c->stream == Stream::Output) {
        std::string* sink = c->stream == Stream::Error ? impl_->error_sink : impl_->output_sink;
        if (sink) {
            sink->append(line);
            sink->push_back('\n');
            return 0;
        }
        std::FILE* f = c->stream == Stream::Error ? stderr : stdout;
        if (c->stream == Stream::Error && terminal_screen_active() && ::isatty(STDERR_FILENO))
            impl_->hidden_error_lines.emplace_back(line);
        if (std::fwrite(line.data(), 1, line.size(), f) != line.size() || std::fputc('\n', f) == EOF)
            return impl_->fail(EIO);
        return 0;
    }
    if (c->direct) return impl_->fail(UNIT_ERROR_WRONG_ACCESS);

    c->records_read = -1;
    c->rest_pending = false;
    c->passed_rests.clear();   // what was passed over may be written anew
    if (c->mode != Mode::Writing && (c->append || c->held)) {
        // The records go to the end of the file, or wait for the release of a held file.
        to_idle(*c);
        c->mode = Mode::Writing;
    } else if (c->mode != Mode::Writing) {
        // The record becomes the last one of the file: cut off what follows, and start on a new
        // line when the record before lacks its line end.
        to_idle(*c);
        const std::int64_t p = c->position;
        c->out.clear();
        if (c->regular) {
            struct stat st;
            if (::fstat(c->fd, &st) != 0) return impl_->write_failed(unit, *c, errno);
            if (st.st_size > p && ::ftruncate(c->fd, static_cast<off_t>(p)) != 0)
                return impl_->write_failed(unit, *c, errno);
            if (p > 0) {
                char last = '\n';
                if (::pread(c->fd, &last, 1, static_cast<off_t>(p - 1)) == 1 && last != '\n') c->out.push_back('\n');
            }
        }
        c->out_base = p;
        c->mode = Mode::Writing;
    }
    c->out.append(line);
    c->out.push_back('\n');
    if (c->out.size() >= SEQUENTIAL_BUFFER)
        if (int err = flush_sequential(*c)) return impl_->write_failed(unit, *c, err);
    return 0;
}

int Units::rewind(int unit) {
    Connection* c = impl_->find(unit);
    if (!c) return impl_->fail(UNIT_ERROR_NOT_CONNECTED);
    if (c->stream != Stream::None) return 0;
    int err = c->direct ? flush_direct(*c) : to_idle(*c);
    if (err) impl_->write_failed(unit, *c, err);
    c->position = 0;
    c->records_read = 0;
    c->rest_pending = false;
    if (!c->direct && !c->regular && err == 0) err = ESPIPE;
    return err ? impl_->fail(err) : 0;
}

int Units::flush(int unit) {
    Connection* c = impl_->find(unit);
    if (!c) return impl_->fail(UNIT_ERROR_NOT_CONNECTED);
    int err = flush_connection(*c);
    return err ? impl_->write_failed(unit, *c, err) : 0;
}

int Units::write_direct(int unit, std::int64_t record, const void* bytes) {
    Connection* c = impl_->find(unit);
    if (!c) return impl_->fail(UNIT_ERROR_NOT_CONNECTED);
    if (!c->direct) return impl_->fail(UNIT_ERROR_WRONG_ACCESS);
    if (!c->can_write) return impl_->fail(UNIT_ERROR_READ_ONLY);
    if (record < 1 || record - 1 > std::numeric_limits<off_t>::max() / c->record_length - 1)
        return impl_->fail(UNIT_ERROR_BAD_RECORD);

    const std::size_t len = static_cast<std::size_t>(c->record_length);
    if (c->pending_count > 0 && record >= c->pending_first && record < c->pending_first + c->pending_count) {
        std::memcpy(c->pending.data() + static_cast<std::size_t>(record - c->pending_first) * len, bytes, len);
        return 0;
    }
    if (c->pending_count == 0 || record != c->pending_first + c->pending_count ||
        c->pending_count == c->pending_capacity) {
        if (int err = flush_direct(*c)) return impl_->write_failed(unit, *c, err);
        c->pending_first = record;
    }
    std::memcpy(c->pending.data() + static_cast<std::size_t>(c->pending_count) * len, bytes, len);
    ++c->pending_count;
    return 0;
}

int Units::write_direct_records(int unit, std::int64_t first, std::int64_t count, const void* bytes) {
    Connection* c = impl_->find(unit);
    if (!c) return impl_->fail(UNIT_ERROR_NOT_CONNECTED);
    if (!c->direct) return impl_->fail(UNIT_ERROR_WRONG_ACCESS);
    if (!c->can_write) return impl_->fail(UNIT_ERROR_READ_ONLY);
    if (count <= 0) return 0;
    const std::int64_t most = std::numeric_limits<off_t>::max() / c->record_length;
    if (first < 1 || count > most || first - 1 > most - count) return impl_->fail(UNIT_ERROR_BAD_RECORD);
    // What is pending goes first, so that the file holds what record-by-record writes would leave.
    if (int err = flush_direct(*c)) return impl_->write_failed(unit, *c, err);
    const std::size_t len = static_cast<std::size_t>(count * c->record_length);
    if (int err = write_all(*c, static_cast<const char*>(bytes), len, (first - 1) * c->record_length))
        return impl_->write_failed(unit, *c, err);
    return 0;
}

int Units::read_direct(int unit, std::int64_t record, void* bytes) {
    Connection* c = impl_->find(unit);
    if (!c) return impl_->fail(UNIT_ERROR_NOT_CONNECTED);
    if (!c->direct) return impl_->fail(UNIT_ERROR_WRONG_ACCESS);
    if (!c->can_read) return impl_->fail(UNIT_ERROR_WRITE_ONLY);
    if (record < 1 || record - 1 > std::numeric_limits<off_t>::max() / c->record_length - 1)
        return impl_->fail(UNIT_ERROR_BAD_RECORD);
    if (int err = flush_direct(*c)) return impl_->write_failed(unit, *c, err);

    char* p = static_cast<char*>(bytes);
    std::size_t want = static_cast<std::size_t>(c->record_length);
    std::int64_t offset = (record - 1) * c->record_length;
    while (want > 0) {
        ssize_t n = ::pread(c->fd, p, want, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return impl_->fail(errno);
        }
        if (n == 0) return impl_->fail(UNIT_ERROR_BAD_RECORD);
        p += n;
        want -= static_cast<std::size_t>(n);
        offset += n;
    }
    return 0;
}

int Units::last_error() const { return impl_->last_error; }

int Units::write_stream_line(int fd, std::string_view line) {
    const auto started = std::find_if(impl_->started.begin(), impl_->started.end(),
                                      [fd](const StartedDescriptor& d) { return d.fd == fd; });
    if (started == impl_->started.end()) return impl_->fail(EBADF);
    std::string* sink = fd == STDERR_FILENO ? impl_->error_sink : fd == STDOUT_FILENO ? impl_->output_sink : nullptr;
    if (sink != nullptr) {
        sink->append(line);
        sink->push_back('\n');
        return 0;
    }
    if (!started->writable) return impl_->fail(UNIT_ERROR_READING_ONLY);
    // Nothing is written onto a block device, nor shown by a device other than a terminal or
    // /dev/null, whichever descriptor leads there.
    const FileKind kind = kind_of_descriptor(fd).kind;
    if (kind == FileKind::BLOCK_DEVICE) return impl_->fail(UNIT_ERROR_BLOCK_DEVICE);
    if (!display_may_go_to(kind)) return impl_->fail(UNIT_ERROR_NO_DISPLAY);
    // What the run wrote to the stream before stands before the line.
    if (fd == STDERR_FILENO || fd == STDOUT_FILENO)
        if (std::fflush(fd == STDERR_FILENO ? stderr : stdout) != 0) return impl_->fail(errno);
    std::string text(line);
    text.push_back('\n');
    if (const int err = write_without_waiting(fd, kind, text)) return impl_->fail(err);
    return 0;
}

FileKindAnswer Units::kind_of(const std::string& path) const { return kind_of(NameLook(path)); }

FileKindAnswer Units::kind_of(const NameLook& look) const {
    if (!look.found()) return {};
    for (const StartedDescriptor& d : impl_->started)
        if (still_has(d, look.status())) return kind_of_descriptor(d.fd);
    return look.kind();
}

int Units::started_descriptor_of(const std::string& path) const { return started_descriptor_of(NameLook(path)); }

int Units::started_descriptor_of(const NameLook& look) const {
    if (!look.found()) return -1;
    // A device is not replaced by opening it for writing: one held for reading only (standard
    // input from /dev/null) is opened by its name as before.
    const bool device = is_device_kind(kind_of(look).kind);
    int reading_only = -1;
    for (const StartedDescriptor& d : impl_->started) {
        if (!still_has(d, look.status())) continue;
        if (d.writable) return d.fd;
        if (reading_only < 0 && !device) reading_only = d.fd;
    }
    return reading_only;
}

int Units::open_terminal(int unit, const std::string& path, dev_t device) {
    if (unit < 0) return impl_->fail(UNIT_ERROR_BAD_UNIT);
    if (connected(unit)) close(unit);
    // The table's slot is had before the terminal is opened, so that nothing can fail in between.
    std::map<int, Connection> staging;
    auto slot = staging.extract(staging.try_emplace(unit).first);
    slot.mapped().path = path;
    // The terminal of one look at the name, opened through that look (open_fences.hpp), or, where
    // the run may not open it so, as its controlling terminal (/dev/tty). A name that leads to
    // another file now is not opened: only /dev/tty may then serve.
    const NameLook look(path);
    int error = !look.found()                               ? look.error()
                : look.kind().kind != FileKind::TERMINAL ? ENOTTY
                : look.kind().device != device           ? UNIT_ERROR_CHANGED
                                                          : 0;
    if (error == 0 && impl_->before_open) impl_->before_open(path);
    const int fd = open_own_terminal(error == 0 ? name_to_open(look, path) : std::string("/dev/tty"), device);
    if (fd < 0 && error == 0) error = errno;
    if (fd < 0) return impl_->fail(error);
    Connection& c = slot.mapped();
    c.fd = fd;
    c.can_write = true;
    c.display = true;
    c.terminal = true;
    // What the terminal is to the run, worked out once: whether the run's standard output or error
    // is that terminal too, and the run's own process group.
    const dev_t shown_on = terminal_device(fd);
    c.terminal_stdout = shown_on != 0 && terminal_device(STDOUT_FILENO) == shown_on;
    c.terminal_stderr = shown_on != 0 && terminal_device(STDERR_FILENO) == shown_on;
    c.process_group = ::getpgrp();
    impl_->table.insert(std::move(slot));
    return 0;
}

int Units::write_terminal_line(int unit, std::string_view line) {
    Connection* c = impl_->find(unit);
    if (c == nullptr || !c->terminal) return impl_->fail(UNIT_ERROR_NOT_CONNECTED);
    // A run outside the terminal's foreground group writes nothing there (SIGTTOU would stop it
    // under `stty tostop`). A terminal that is not the run's controlling one has no such group.
    const pid_t foreground = ::tcgetpgrp(c->fd);
    if (foreground >= 0 && foreground != c->process_group) return impl_->fail(EAGAIN);
    // What the run wrote to its standard output or error on this terminal stands before the line,
    // and the screen's open line there is ended first.
    const bool on_stderr = c->terminal_stderr;
    if (c->terminal_stdout) std::fflush(stdout);
    if (on_stderr) {
        std::fflush(stderr);
        end_stderr_line();
    }
    // After a text that the terminal took a part of, the next one starts on a line of its own.
    const std::size_t line_end = c->line_cut ? 1 : 0;
    std::string text(line_end, '\n');
    text.append(line);
    text.push_back('\n');
    std::size_t written = 0;
    int err;
    {
        // Should the foreground group change under the run, the write goes on and does not stop it.
        const SignalHeld stop(SIGTTOU);
        err = write_without_waiting(c->fd, FileKind::TERMINAL, text, &written);
    }
    if (written > 0) c->line_cut = false;
    if (err != 0 && written > line_end) {
        // The run's own next line on standard error ends the cut line first, as it ends the
        // screen's open line.
        if (on_stderr) stderr_line_opened();
        else c->line_cut = true;
    }
    return err != 0 ? impl_->fail(err) : 0;
}

void Units::before_open(std::function<void(const std::string& path)> call) { impl_->before_open = std::move(call); }

void Units::before_release(std::function<void(const std::string& path)> call) {
    impl_->before_release = std::move(call);
}

void Units::after_open(std::function<void(const std::string& path)> call) { impl_->after_open = std::move(call); }

void Units::forget_removed_own_files() { impl_->forget_nameless_own_files(); }

void Units::note_own_file(int fd, const std::string& path) {
    struct stat st;
    if (::fstat(fd, &st) == 0) impl_->note_own(fd, st, path);
}

void Units::keep_first_look(const std::string& path) { impl_->first_look(path); }

int Units::open_in_place(const std::string& path, int& fd) {
    fd = -1;
    const NameLook& kept = impl_->first_look(path);
    // The name must lead to that file now, and it must be a file: a link, a device or a pipe that
    // has taken the name, another file moved or linked there, is not opened.
    const NameLook now(path, false);
    if (!now.found()) return impl_->fail(now.error());
    if (!kept.is(now.status())) {
        const int refusal = now.link() ? 0 : kind_refusal(now.kind(), true, false);
        return impl_->fail(refusal != 0 ? refusal : UNIT_ERROR_CHANGED);
    }
    if (!S_ISREG(now.status().st_mode)) return impl_->fail(UNIT_ERROR_NOT_A_FILE);
    NameLook again = kept.again(path);
    if (!again.found()) return impl_->fail(again.error());
    struct stat st;
    if (const int err = open_looked(again, path, O_WRONLY | O_CLOEXEC, false, impl_->fence(), fd, st))
        return impl_->fail(err);
    return 0;
}

void Units::capture(int unit, std::string* sink) {
    if (unit == 0) impl_->error_sink = sink;
    else if (unit == 6) impl_->output_sink = sink;
    else if (unit == 5) impl_->input_source = sink;
}

namespace {
// The one unit table of the process, made at its first use (main() makes it as it sets the
// platform up), so that nothing is allocated before main(). It is never destroyed: main() closes
// its files at the end of a run, and the end of the process needs no memory for it.
Units* units_table = nullptr;
}  // namespace

Units& UNITS() {
    if (units_table == nullptr) units_table = new Units;
    return *units_table;
}

}  // namespace ruvo
