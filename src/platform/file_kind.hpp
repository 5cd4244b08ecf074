#pragma once
// What a name or a descriptor leads to, told without opening it: the one answer that every road
// which writes a file asks before its open, and asks again of the descriptor after it.
//
// A name is looked at with stat (links followed, also those of /dev/fd and /proc/self/fd); a
// terminal among the character devices is told by its device class: the tty class of the system's
// device list (/sys/dev/char), a node on a pseudo-terminal file system (devpts), or, where neither
// can be read, the device numbers of terminals. A descriptor is looked at with fstat, and a
// terminal there is one that isatty answers for. /dev/null and the pseudo-terminal multiplexer are
// told by their device numbers, under whatever name, before any question of a terminal: the
// multiplexer is of the tty class, and a descriptor of it (the master side of a pseudo-terminal)
// answers isatty, yet it is no terminal to write to.
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace ruvo {

enum class FileKind {
    NOTHING,            // no file has the name (a new file would take it), or it cannot be looked at
    REGULAR,            // a regular file
    PIPE,               // a pipe or a FIFO
    SOCKET,
    TERMINAL,
    NULL_DEVICE,        // /dev/null, under whatever name
    // The pseudo-terminal multiplexer, device 5:2 (/dev/ptmx, /dev/pts/ptmx, a descriptor of the
    // master side of a pseudo-terminal): every open of it makes a new terminal, and what is written
    // to a master is typed into its terminal.
    MULTIPLEXER,
    CHARACTER_DEVICE,   // any other character device (/dev/zero, /dev/full, a printer port)
    BLOCK_DEVICE,       // a disk, a partition, a loop device
    FOLDER,
};

// What a name or a descriptor leads to; DEVICE is the device number of a device (0 else).
struct FileKindAnswer {
    FileKind kind = FileKind::NOTHING;
    dev_t device = 0;
    bool operator==(const FileKindAnswer&) const = default;
};

// What PATH leads to, links followed; nothing is opened.
FileKindAnswer kind_of_name(const std::string& path);
// What the open descriptor FD leads to; NOTHING when FD is not open.
FileKindAnswer kind_of_descriptor(int fd);
// What the file of ST is, ST being the status of FD, a descriptor that only names the file
// (O_PATH: the look of platform/open_fences.hpp), which tells a terminal as a name does. A link
// itself (a look that did not follow it) is NOTHING.
FileKindAnswer kind_of_looked(int fd, const struct stat& st);

// A pipe, a FIFO or a socket: a file that takes lines as they come and keeps none.
bool is_pipe_kind(FileKind kind);
// A device of any kind, a terminal and /dev/null among them.
bool is_device_kind(FileKind kind);
// Whether a display (the progress file) may go there: a regular file (or a new one), a pipe, a
// socket, a terminal or /dev/null.
bool display_may_go_to(FileKind kind);
// Whether a device may take what the run writes into a file (the report, the error file, the
// debug file): a terminal, /dev/null, /dev/full (whose writes fail as on a full disk) or a printer
// port (the parallel printers, major 6, and the USB printers, major 180 minors 0 to 15). Every other
// device takes writes that nobody reads (/dev/zero, the multiplexer), acts on the machine
// (/dev/kmsg, a watchdog), or is a disk. TRUE for what is no device.
bool device_takes_text(const FileKindAnswer& answer);

// The kind in words for messages ("a block device (a disk)").
std::string_view file_kind_text(FileKind kind);
// A device number in words for messages: "1:5".
std::string device_number_text(dev_t device);

// The device number of the terminal on FD as the terminal itself tells it (through /dev/tty, the
// terminal that it stands for); 0 when FD holds no terminal.
dev_t terminal_device(int fd);

}  // namespace ruvo
