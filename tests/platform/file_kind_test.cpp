#include "platform/file_kind.hpp"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/device_nodes.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/temp_dir.hpp"
#include "support/unix_socket.hpp"

namespace ruvo {

// A kind in a failed expectation, in words.
void PrintTo(FileKind kind, std::ostream* out) { *out << file_kind_text(kind); }

namespace {

using test::PseudoTerminal;
using test::TempDir;

// The descriptors the process has open now (its entries of /proc/self/fd, the listing's own left
// out); -1 where /proc cannot be read.
int open_descriptor_count() {
    DIR* listing = ::opendir("/proc/self/fd");
    if (listing == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(listing))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(listing);
    return count - 1;
}

// One kind of file: how to name it, and a descriptor of it ("/dev/fd/N" and fstat). A socket has
// a name but cannot be opened by it; its descriptor is the socket itself.
struct KindCase {
    const char* what;
    FileKind kind;
    std::string name;   // "": no name (only the descriptor)
    int fd = -1;        // -1: no descriptor
    bool close_fd = true;
};

class FileKinds : public ::testing::Test {
protected:
    void TearDown() override {
        for (const KindCase& c : cases_)
            if (c.close_fd && c.fd >= 0) ::close(c.fd);
    }
    // The cases of every kind that the machine has.
    const std::vector<KindCase>& cases() {
        const std::string file = dir_.write("FILE.TXT", "text\n");
        add({"a regular file", FileKind::REGULAR, file, ::open(file.c_str(), O_RDONLY | O_CLOEXEC)});
        const std::string folder = dir_.file("FOLDER");
        std::filesystem::create_directory(folder);
        add({"a folder", FileKind::FOLDER, folder, ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)});
        const std::string fifo = dir_.file("P.FIFO");
        if (::mkfifo(fifo.c_str(), 0600) == 0)
            add({"a FIFO", FileKind::PIPE, fifo, ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)});
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            add({"a pipe's write end", FileKind::PIPE, "", ends[1]});
            add({"a pipe's read end", FileKind::PIPE, "", ends[0]});
        }
        const std::string socket = dir_.file("S.SOCK");
        add({"a unix socket", FileKind::SOCKET, socket, test::bound_unix_socket(socket)});
        if (!pty_.slave().empty())
            add({"a pseudo-terminal", FileKind::TERMINAL, pty_.slave(),
                 ::open(pty_.slave().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)});
        add({"/dev/null", FileKind::NULL_DEVICE, "/dev/null", ::open("/dev/null", O_WRONLY | O_CLOEXEC)});
        add({"/dev/zero", FileKind::CHARACTER_DEVICE, "/dev/zero", ::open("/dev/zero", O_RDONLY | O_CLOEXEC)});
        add({"/dev/full", FileKind::CHARACTER_DEVICE, "/dev/full", ::open("/dev/full", O_WRONLY | O_CLOEXEC)});
        // A block device of the test's own, which reaches no disk; its descriptor is one that looks
        // at the node without opening the device.
        const std::string disk = (dir_.path() / "DISK").string();
        why_no_block_device_ = test::make_unserved_node(disk, true);
        if (why_no_block_device_.empty())
            add({"a block device", FileKind::BLOCK_DEVICE, disk, ::open(disk.c_str(), O_PATH | O_CLOEXEC)});
        return cases_;
    }
    const TempDir& dir() const { return dir_; }
    // Why the cases hold no block device ("" when they hold one).
    const std::string& why_no_block_device() const { return why_no_block_device_; }

private:
    void add(KindCase c) { cases_.push_back(std::move(c)); }
    TempDir dir_;
    PseudoTerminal pty_;
    std::vector<KindCase> cases_;
    std::string why_no_block_device_;
};

// Every kind by its name, by a link to it, by /dev/fd/N and /proc/self/fd/N of a descriptor that
// holds it, and by that descriptor.
TEST_F(FileKinds, EachKindIsToldByItsNameALinkToItAndADescriptorOfIt) {
    int link_number = 0;
    for (const KindCase& c : cases()) {
        SCOPED_TRACE(c.what);
        if (!c.name.empty()) {
            EXPECT_EQ(kind_of_name(c.name).kind, c.kind) << c.name;
            const std::string link = dir().file("LINK" + std::to_string(++link_number));
            ASSERT_EQ(::symlink(c.name.c_str(), link.c_str()), 0);
            EXPECT_EQ(kind_of_name(link).kind, c.kind) << link << " -> " << c.name;
        }
        if (c.fd < 0) {
            // A device that only the superuser may open, say: its name has told.
            EXPECT_NE(c.kind, FileKind::REGULAR) << "the case's file could not be opened";
            continue;
        }
        EXPECT_EQ(kind_of_descriptor(c.fd).kind, c.kind);
        for (const std::string& alias : {"/dev/fd/" + std::to_string(c.fd), "/proc/self/fd/" + std::to_string(c.fd)})
            EXPECT_EQ(kind_of_name(alias).kind, c.kind) << alias;
    }
    if (!why_no_block_device().empty()) GTEST_SKIP() << "a block device not looked at: " << why_no_block_device();
}

// A device's number comes with its kind: /dev/null is 1:3 under whatever name, a terminal is the
// device that its descriptor says it is.
TEST_F(FileKinds, ADeviceComesWithItsNumber) {
    for (const KindCase& c : cases()) {
        SCOPED_TRACE(c.what);
        struct stat st {};
        ASSERT_EQ(::stat(c.name.empty() ? ("/proc/self/fd/" + std::to_string(c.fd)).c_str() : c.name.c_str(), &st), 0);
        const dev_t expected = S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? st.st_rdev : 0;
        if (!c.name.empty()) {
            EXPECT_EQ(kind_of_name(c.name).device, expected);
        }
        if (c.kind == FileKind::NULL_DEVICE) {
            EXPECT_EQ(expected, makedev(1, 3));
        }
        if (c.fd < 0) continue;
        EXPECT_EQ(kind_of_descriptor(c.fd).device, expected);
        EXPECT_EQ(terminal_device(c.fd), c.kind == FileKind::TERMINAL ? st.st_rdev : dev_t{0});
    }
}

// A name that nothing has, also in a folder that is not there, and an empty name: nothing; a
// link that leads to nothing likewise.
TEST_F(FileKinds, ANameThatNothingHasIsNothing) {
    EXPECT_EQ(kind_of_name(dir().file("NEW.TXT")).kind, FileKind::NOTHING);
    EXPECT_EQ(kind_of_name(dir().file("NO/NEW.TXT")).kind, FileKind::NOTHING);
    EXPECT_EQ(kind_of_name("").kind, FileKind::NOTHING);
    const std::string link = dir().file("DANGLING");
    ASSERT_EQ(::symlink(dir().file("GONE").c_str(), link.c_str()), 0);
    EXPECT_EQ(kind_of_name(link).kind, FileKind::NOTHING);
    EXPECT_EQ(kind_of_descriptor(-1).kind, FileKind::NOTHING);
}

// The controlling terminal's own name is a terminal by its number, whether or not the process has
// a terminal.
TEST(FileKind, DevTtyIsATerminal) {
    struct stat st {};
    if (::stat("/dev/tty", &st) != 0 || !S_ISCHR(st.st_mode)) GTEST_SKIP() << "no /dev/tty";
    EXPECT_EQ(kind_of_name("/dev/tty").kind, FileKind::TERMINAL);
}

// The pseudo-terminal multiplexer (5:2), whose every open makes a new terminal, is told from a
// terminal by its number under every name that leads to it, although it is of the terminals' class
// and a descriptor of it answers isatty: /dev/ptmx, /dev/pts/ptmx, a node of that number made
// elsewhere (by the superuser), a link to it, /dev/fd/N and /proc/self/fd/N of the master side of a
// pseudo-terminal, and that descriptor itself. Its terminal's slave side stays a terminal.
TEST(FileKind, TheMultiplexerIsToldFromATerminalByItsNumber) {
    TempDir dir;
    std::vector<std::string> names;
    for (const char* name : {"/dev/ptmx", "/dev/pts/ptmx"}) {
        struct stat st {};
        if (::stat(name, &st) == 0 && S_ISCHR(st.st_mode)) names.push_back(name);
    }
    const std::string node = dir.file("PTMX.NODE");
    if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(5, 2)) == 0) names.push_back(node);
    else std::printf("(no node of 5:2 made here: only the superuser may make one)\n");
    PseudoTerminal pty;
    if (!pty.open()) GTEST_SKIP() << "no pseudo-terminal";
    names.push_back("/dev/fd/" + std::to_string(pty.master()));
    names.push_back("/proc/self/fd/" + std::to_string(pty.master()));
    const std::string link = dir.file("LINK");
    ASSERT_EQ(::symlink(names.front().c_str(), link.c_str()), 0);
    names.push_back(link);
    for (const std::string& name : names) {
        const FileKindAnswer answer = kind_of_name(name);
        EXPECT_EQ(answer.kind, FileKind::MULTIPLEXER) << name;
        EXPECT_EQ(answer.device, makedev(5, 2)) << name;
    }
    EXPECT_EQ(kind_of_descriptor(pty.master()).kind, FileKind::MULTIPLEXER);
    EXPECT_EQ(kind_of_name(pty.slave()).kind, FileKind::TERMINAL);
}

// Of the devices, what the run writes into a file may go to a terminal, /dev/null, /dev/full and a
// printer port (a parallel printer, major 6, or a USB printer, major 180 minors 0 to 15), and to no
// other: a device whose writes nobody reads (/dev/zero, /dev/urandom, the multiplexer), one that
// acts on the machine (/dev/kmsg, a watchdog, the memory), a disk. The answers here stand for
// devices that no test may open.
TEST(FileKind, ATextGoesToATerminalNullFullOrAPrinterAmongTheDevices) {
    struct Case {
        const char* what;
        FileKindAnswer answer;
        bool takes;
    };
    const auto character = [](unsigned int major_number, unsigned int minor_number) {
        return FileKindAnswer{FileKind::CHARACTER_DEVICE, makedev(major_number, minor_number)};
    };
    const std::vector<Case> cases = {
        {"a new file", {FileKind::NOTHING, 0}, true},
        {"a regular file", {FileKind::REGULAR, 0}, true},
        {"a terminal", {FileKind::TERMINAL, makedev(136, 3)}, true},
        {"/dev/null", {FileKind::NULL_DEVICE, makedev(1, 3)}, true},
        {"/dev/full", character(1, 7), true},
        {"/dev/lp0", character(6, 0), true},
        {"/dev/lp3", character(6, 3), true},
        {"/dev/usb/lp0", character(180, 0), true},
        {"/dev/usb/lp15", character(180, 15), true},
        {"a USB device after the printers (180:16)", character(180, 16), false},
        {"/dev/zero", character(1, 5), false},
        {"/dev/random", character(1, 8), false},
        {"/dev/urandom", character(1, 9), false},
        {"/dev/kmsg", character(1, 11), false},
        {"/dev/mem", character(1, 1), false},
        {"/dev/watchdog", character(10, 130), false},
        {"/dev/watchdog0", character(247, 0), false},
        {"/dev/parport0 (a parallel port's raw access)", character(99, 0), false},
        {"the multiplexer", {FileKind::MULTIPLEXER, makedev(5, 2)}, false},
        {"a disk", {FileKind::BLOCK_DEVICE, makedev(8, 0)}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(device_takes_text(c.answer), c.takes) << c.what;
    const std::vector<std::pair<const char*, bool>> real = {
        {"/dev/full", true}, {"/dev/null", true}, {"/dev/zero", false}, {"/dev/urandom", false}, {"/dev/ptmx", false}};
    for (const auto& [name, takes] : real) {
        struct stat st {};
        if (::stat(name, &st) != 0 || !S_ISCHR(st.st_mode)) continue;
        EXPECT_EQ(device_takes_text(kind_of_name(name)), takes) << name;
    }
}

// The question whether a name leads to a terminal opens nothing, on /dev/null and on a terminal:
// the process holds as many descriptors after it as before.
TEST(FileKind, AskingWhatANameLeadsToLeavesNoDescriptorOpen) {
    PseudoTerminal pty;
    std::vector<std::string> names = {"/dev/null", "/dev/tty", "/dev/stdin"};
    if (!pty.slave().empty()) names.push_back(pty.slave());
    const int before = open_descriptor_count();
    if (before < 0) GTEST_SKIP() << "/proc/self/fd cannot be read";
    for (const std::string& name : names) {
        for (int i = 0; i < 3; ++i) kind_of_name(name);
        EXPECT_EQ(open_descriptor_count(), before) << "after asking about " << name;
    }
}

}  // namespace
}  // namespace ruvo
