#include "platform/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/file_kind.hpp"
#include "platform/temporary_files.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

constexpr int MAX_TEMPORARY_NAMES = 100;
constexpr std::size_t WRITE_CHUNK = std::size_t{1} << 16;

// Writes all of TEXT to FD; 0 or the error number.
int write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The new file while it is written: removed unless it got its name, also when the write ends by
// an exception (a failed allocation), and no longer for a terminating signal to remove afterwards.
struct TemporaryFile {
    std::string path;
    int fd = -1;
    bool renamed = false;
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd >= 0) ::close(fd);
        if (!renamed && !path.empty() && ::unlink(path.c_str()) == 0) UNITS().forget_removed_own_files();
        forget_at_signal(path);
    }
};

// Writes LINES, each followed by a line end, to FD; 0 or the error number.
int write_lines(int fd, const std::vector<std::string>& lines) {
    int error = 0;
    std::string buffer;
    for (const std::string& line : lines) {
        buffer += line;
        buffer += '\n';
        if (buffer.size() >= WRITE_CHUNK) {
            if (error == 0) error = write_all(fd, buffer);
            buffer.clear();
        }
    }
    if (error == 0) error = write_all(fd, buffer);
    return error;
}

// The new file on FD takes the mode, owner and group of the file OLD; false when the process may
// not give it that owner or group.
bool take_identity(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    // A change of owner may clear the set-id bits of the mode: the owner first, then the mode.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// LINES written into the regular file PATH itself: the file of the run's first look at the name
// (Units::open_in_place), opened through that look, never another file that has taken the name since
// (a link, a device, a pipe, another file moved or linked there), which is neither opened nor written.
int write_in_place(const std::string& path, const std::vector<std::string>& lines, bool* made) {
    int fd = -1;
    if (const int refusal = UNITS().open_in_place(path, fd)) return refusal;
    int error = ::ftruncate(fd, 0) != 0 ? errno : 0;
    if (error == 0) {
        UNITS().note_own_file(fd, path);
        if (made != nullptr) *made = true;
        error = write_lines(fd, lines);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// LINES as a new file beside PATH, which then takes its name; with OLD, the new file takes its
// mode, owner and group first. IN_PLACE: the new file cannot stand in for OLD (it cannot be made
// beside it, or cannot take its owner), and nothing was written.
int replace_whole(const std::string& path, const std::vector<std::string>& lines, bool* made, const struct stat* old,
                  bool& in_place) {
    // A new name beside the file that nothing else holds (an existing file is never opened), made
    // and entered for removal at a terminating signal in one step.
    TemporaryFile temporary;
    {
        const TerminatingSignalsHeld held;
        std::string name;
        int fd = -1;
        for (int attempt = 0; attempt < MAX_TEMPORARY_NAMES && fd < 0; ++attempt) {
            name = temporary_name(path, attempt);
            // A new name, made O_EXCL: no file that stands there is opened, nor any link followed.
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) {
                const int failed = errno;
                in_place = old != nullptr && failed == EACCES;
                return failed;
            }
        }
        if (fd < 0) return EEXIST;
        temporary.fd = fd;
        temporary.path = std::move(name);
        remove_at_signal(temporary.path);
    }
    // O_CREAT with O_EXCL makes a new regular file or nothing (not even through a link), so the new
    // name holds no other kind of file to ask about.
    if (old != nullptr && !take_identity(temporary.fd, *old)) {
        in_place = true;
        return 0;
    }
    if (made != nullptr) *made = true;

    int error = write_lines(temporary.fd, lines);
    // The file that is to take the name is one of the run's outputs, by its descriptor, whatever
    // takes the name or its place later (one that is removed unnamed is forgotten again).
    if (error == 0) UNITS().note_own_file(temporary.fd, path);
    const int fd = temporary.fd;
    temporary.fd = -1;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.path.c_str(), path.c_str()) != 0) error = errno;
    temporary.renamed = error == 0;
    return error;
}

}  // namespace

int write_whole_text_file(const std::string& path, const std::vector<std::string>& lines, bool* made,
                          ExistingFile existing) {
    if (made != nullptr) *made = false;
    // A whole text file replaces a file or takes a new name: never a folder, a device or a pipe.
    const FileKind kind = kind_of_name(path).kind;
    if (kind == FileKind::FOLDER) return EISDIR;
    if (kind != FileKind::REGULAR && kind != FileKind::NOTHING) return UNIT_ERROR_NOT_A_FILE;
    if (kind == FileKind::REGULAR && ::access(path.c_str(), W_OK) != 0) return errno;
    // The file written in place, where it comes to that, is only ever the one that the name leads
    // to now, at the first write.
    if (existing == ExistingFile::KEPT) UNITS().keep_first_look(path);
    struct stat old {};
    const bool keep = existing == ExistingFile::KEPT && ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    bool in_place = false;
    const int error = replace_whole(path, lines, made, keep ? &old : nullptr, in_place);
    return in_place ? write_in_place(path, lines, made) : error;
}

}  // namespace ruvo
