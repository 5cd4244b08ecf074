#include "platform/file_kind.hpp"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

namespace ruvo {
namespace {

// The magic number of the pseudo-terminal file system (devpts), on which the slave side of every
// pseudo-terminal has its node.
constexpr long DEVPTS_MAGIC = 0x1cd1;

// Character devices told by their numbers: /dev/null (1:3), /dev/full (1:7), the pseudo-terminal
// multiplexer (5:2), the parallel printers (major 6) and the USB printers (major 180, minors 0 to 15).
constexpr unsigned int MEMORY_MAJOR = 1;
constexpr unsigned int NULL_MINOR = 3;
constexpr unsigned int FULL_MINOR = 7;
constexpr unsigned int MULTIPLEXER_MAJOR = 5;
constexpr unsigned int MULTIPLEXER_MINOR = 2;
constexpr unsigned int PRINTER_MAJOR = 6;
constexpr unsigned int USB_MAJOR = 180;
constexpr unsigned int USB_PRINTER_MINORS = 16;

// The majors of terminals where the system's device list cannot tell: virtual consoles and serial
// ports (4), /dev/tty and /dev/console (5; its 5:2, the multiplexer, is told before), the old
// pseudo-terminals (2, 3), the pseudo-terminal masters and slaves (128 to 143), USB serial ports
// (166, 188) and low-density serial ports (204).
bool terminal_major(unsigned int major) {
    return major == 2 || major == 3 || major == 4 || major == 5 || (major >= 128 && major <= 143) || major == 166 ||
           major == 188 || major == 204;
}

enum class ClassAnswer { TERMINAL, OTHER, UNLISTED };

// The class of the character device M:m in the system's device list (/sys/dev/char/M:m/subsystem
// is a link to its class): the tty class, another, or not listed there (the pseudo-terminal slaves
// never are; nor is anything where /sys is not mounted).
ClassAnswer listed_class(dev_t device) {
    const std::string link =
        "/sys/dev/char/" + std::to_string(major(device)) + ":" + std::to_string(minor(device)) + "/subsystem";
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) return ClassAnswer::UNLISTED;
    const std::string_view to(target, static_cast<std::size_t>(n));
    return to == "tty" || to.ends_with("/tty") ? ClassAnswer::TERMINAL : ClassAnswer::OTHER;
}

// Whether the character device DEVICE is a terminal; ON_FILE_SYSTEM tells the file system of its
// node (statfs or fstatfs), which is asked only where the system's device list does not tell.
template <class FileSystemOfNode>
bool terminal_by_node(dev_t device, FileSystemOfNode on_file_system) {
    switch (listed_class(device)) {
        case ClassAnswer::TERMINAL: return true;
        case ClassAnswer::OTHER: return false;
        case ClassAnswer::UNLISTED: break;
    }
    struct statfs on {};
    if (on_file_system(on) == 0 && static_cast<long>(on.f_type) == DEVPTS_MAGIC) return true;
    return terminal_major(major(device));
}

bool is_device(dev_t device, unsigned int major_number, unsigned int minor_number) {
    return major(device) == major_number && minor(device) == minor_number;
}

// The kind of ST; for a character device other than /dev/null and the multiplexer, TERMINAL tells
// whether it is a terminal.
template <class TerminalTest>
FileKindAnswer kind_of_status(const struct stat& st, TerminalTest terminal) {
    if (S_ISREG(st.st_mode)) return {FileKind::REGULAR, 0};
    if (S_ISDIR(st.st_mode)) return {FileKind::FOLDER, 0};
    if (S_ISFIFO(st.st_mode)) return {FileKind::PIPE, 0};
    if (S_ISSOCK(st.st_mode)) return {FileKind::SOCKET, 0};
    if (S_ISBLK(st.st_mode)) return {FileKind::BLOCK_DEVICE, st.st_rdev};
    if (S_ISCHR(st.st_mode) && is_device(st.st_rdev, MEMORY_MAJOR, NULL_MINOR))
        return {FileKind::NULL_DEVICE, st.st_rdev};
    if (S_ISCHR(st.st_mode) && is_device(st.st_rdev, MULTIPLEXER_MAJOR, MULTIPLEXER_MINOR))
        return {FileKind::MULTIPLEXER, st.st_rdev};
    if (S_ISCHR(st.st_mode) && terminal()) return {FileKind::TERMINAL, st.st_rdev};
    // A character device, or what no other kind describes: a device all the same.
    return {FileKind::CHARACTER_DEVICE, st.st_rdev};
}

}  // namespace

FileKindAnswer kind_of_name(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    return kind_of_status(st, [&] {
        return terminal_by_node(st.st_rdev, [&path](struct statfs& on) { return ::statfs(path.c_str(), &on); });
    });
}

FileKindAnswer kind_of_looked(int fd, const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return {};
    return kind_of_status(st, [&] {
        return terminal_by_node(st.st_rdev, [fd](struct statfs& on) { return ::fstatfs(fd, &on); });
    });
}

FileKindAnswer kind_of_descriptor(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return {};
    return kind_of_status(st, [fd] { return ::isatty(fd) == 1; });
}

bool is_pipe_kind(FileKind kind) { return kind == FileKind::PIPE || kind == FileKind::SOCKET; }

bool is_device_kind(FileKind kind) {
    return kind == FileKind::TERMINAL || kind == FileKind::NULL_DEVICE || kind == FileKind::MULTIPLEXER ||
           kind == FileKind::CHARACTER_DEVICE || kind == FileKind::BLOCK_DEVICE;
}

bool display_may_go_to(FileKind kind) {
    return kind == FileKind::NOTHING || kind == FileKind::REGULAR || is_pipe_kind(kind) ||
           kind == FileKind::TERMINAL || kind == FileKind::NULL_DEVICE;
}

bool device_takes_text(const FileKindAnswer& answer) {
    if (!is_device_kind(answer.kind)) return true;
    if (answer.kind == FileKind::TERMINAL || answer.kind == FileKind::NULL_DEVICE) return true;
    if (answer.kind != FileKind::CHARACTER_DEVICE) return false;
    const dev_t d = answer.device;
    return is_device(d, MEMORY_MAJOR, FULL_MINOR) || major(d) == PRINTER_MAJOR ||
           (major(d) == USB_MAJOR && minor(d) < USB_PRINTER_MINORS);
}

std::string device_number_text(dev_t device) {
    return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

std::string_view file_kind_text(FileKind kind) {
    switch (kind) {
        case FileKind::NOTHING: return "nothing";
        case FileKind::REGULAR: return "a file";
        case FileKind::PIPE: return "a pipe";
        case FileKind::SOCKET: return "a socket";
        case FileKind::TERMINAL: return "a terminal";
        case FileKind::NULL_DEVICE: return "/dev/null";
        case FileKind::MULTIPLEXER: return "the pseudo-terminal multiplexer (5:2)";
        case FileKind::CHARACTER_DEVICE: return "a device that is neither a terminal nor /dev/null";
        case FileKind::BLOCK_DEVICE: return "a block device (a disk)";
        case FileKind::FOLDER: return "a folder";
    }
    return "a file";
}

dev_t terminal_device(int fd) {
    if (::isatty(fd) != 1) return 0;
    // The kernel's own encoding of a device number: minor bits 0-7 and 20-31 of it, major 8-19.
    unsigned int encoded = 0;
    if (::ioctl(fd, TIOCGDEV, &encoded) == 0)
        return makedev((encoded & 0xfff00u) >> 8, (encoded & 0xffu) | ((encoded >> 12) & 0xfff00u));
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_rdev : 0;
}

}  // namespace ruvo
