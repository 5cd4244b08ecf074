#include "platform/file_kind.hpp"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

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

// The first block device under /dev ("" when there is none).
std::string some_block_device() {
    std::error_code failed;
    for (const auto& e : std::filesystem::directory_iterator("/dev", failed)) {
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) == 0 && S_ISBLK(st.st_mode)) return e.path().string();
    }
    return {};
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
        if (const std::string disk = some_block_device(); !disk.empty())
            add({"a block device", FileKind::BLOCK_DEVICE, disk, ::open(disk.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)});
        return cases_;
    }
    const TempDir& dir() const { return dir_; }

private:
    void add(KindCase c) { cases_.push_back(std::move(c)); }
    TempDir dir_;
    PseudoTerminal pty_;
    std::vector<KindCase> cases_;
};

// Every kind by its name, by a link to it, by /dev/fd/N and /proc/self/fd/N of a descriptor that
// holds it, and by that descriptor.
TEST_F(FileKinds, EachKindIsToldByItsNameALinkToItAndADescriptorOfIt) {
    int link_number = 0;
    bool block_device = false;
    for (const KindCase& c : cases()) {
        SCOPED_TRACE(c.what);
        block_device = block_device || c.kind == FileKind::BLOCK_DEVICE;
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
    if (!block_device) std::printf("(no block device under /dev: that kind was not looked at)\n");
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

// The controlling terminal's own name and the pseudo-terminal multiplexer are terminals by their
// numbers, whether or not the process has a terminal.
TEST(FileKind, DevTtyAndDevPtmxAreTerminals) {
    for (const char* name : {"/dev/tty", "/dev/ptmx"}) {
        struct stat st {};
        if (::stat(name, &st) != 0 || !S_ISCHR(st.st_mode)) continue;
        EXPECT_EQ(kind_of_name(name).kind, FileKind::TERMINAL) << name;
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
