// The lines that the unit layer writes to a terminal through a descriptor of its own, on a
// pseudo-terminal whose room the test knows to the byte: a line that the terminal takes only in
// part is followed by one that starts on a line of its own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/file_kind.hpp"
#include "platform/units.hpp"
#include "support/pseudo_terminal.hpp"

namespace ruvo {
namespace {

using test::PseudoTerminal;

// What the master side's line discipline holds at most of what the slave wrote: the read buffer
// of a terminal (N_TTY_BUF_SIZE) less one byte.
constexpr int LINE_DISCIPLINE_BYTES = 4095;
constexpr auto TERMINAL_LIMIT = std::chrono::seconds(60);

// A pseudo-terminal in raw mode (every byte written is a byte shown) that the test fills through a
// descriptor of its own, one byte a write, so that its buffers fill the same way each time.
class FilledTerminal {
public:
    FilledTerminal() {
        writer_ = pty_.open() ? pty_.open_slave(O_WRONLY | O_NONBLOCK) : -1;
        struct termios modes {};
        if (writer_ < 0 || ::tcgetattr(writer_, &modes) != 0) return;
        ::cfmakeraw(&modes);
        ready_ = ::tcsetattr(writer_, TCSANOW, &modes) == 0;
    }
    ~FilledTerminal() {
        if (writer_ >= 0) ::close(writer_);
    }
    FilledTerminal(const FilledTerminal&) = delete;
    FilledTerminal& operator=(const FilledTerminal&) = delete;

    bool ready() const { return ready_; }
    const PseudoTerminal& pty() const { return pty_; }

    // The line discipline of the master side takes its fill first, and the test waits until it
    // holds it: from then on it takes nothing more, and whatever is written stays in the
    // terminal's own buffers, which fill alike on every pseudo-terminal of this system.
    bool settle() {
        if (fill(LINE_DISCIPLINE_BYTES) != LINE_DISCIPLINE_BYTES) return false;
        const auto give_up = std::chrono::steady_clock::now() + TERMINAL_LIMIT;
        for (int held = 0; ::ioctl(pty_.master(), FIONREAD, &held) == 0;) {
            if (held == LINE_DISCIPLINE_BYTES) return true;
            if (std::chrono::steady_clock::now() > give_up) return false;
        }
        return false;
    }
    // Writes up to MOST bytes, one a write, until the terminal takes no more; how many it took.
    long fill(long most) {
        long written = 0;
        const char byte = 'f';
        while (written < most && ::write(writer_, &byte, 1) == 1) ++written;
        filled_ += written;
        return written;
    }
    long filled() const { return filled_; }

private:
    PseudoTerminal pty_;
    int writer_ = -1;
    bool ready_ = false;
    long filled_ = 0;
};

// A text of which the terminal takes only its first bytes (here 7: its room, measured on another
// pseudo-terminal filled alike) keeps them; the next text, once there is room again, starts on a
// line of its own, and the one after it follows that line as usual.
TEST(TerminalLines, ATextThatATerminalTakesInPartIsFollowedByALineOfItsOwn) {
    FilledTerminal measure;
    if (!measure.ready()) GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_TRUE(measure.settle());
    const long room = measure.fill(1L << 30);

    constexpr long taken = 7;
    FilledTerminal terminal;
    ASSERT_TRUE(terminal.ready());
    ASSERT_TRUE(terminal.settle());
    ASSERT_EQ(terminal.fill(room - taken), room - taken);

    Units units;
    struct stat st {};
    ASSERT_EQ(::stat(terminal.pty().slave().c_str(), &st), 0);
    ASSERT_EQ(units.open_terminal(7, terminal.pty().slave(), st.st_rdev), 0);
    const std::string first = "Compute the wave. Fill the arrays.";
    EXPECT_EQ(units.write_terminal_line(7, first), EAGAIN);

    // Everything shown so far is read: the filler, then the part of the first text.
    const long before = terminal.filled();
    const std::string shown = terminal.pty().take(static_cast<std::size_t>(before + taken), TERMINAL_LIMIT);
    ASSERT_EQ(static_cast<long>(shown.size()), before + taken);
    EXPECT_EQ(shown.substr(static_cast<std::size_t>(before)), first.substr(0, taken));

    EXPECT_EQ(units.write_terminal_line(7, "Write data to file"), 0);
    EXPECT_EQ(units.write_terminal_line(7, "normal text"), 0);
    const std::string after = "\nWrite data to file\nnormal text\n";
    EXPECT_EQ(terminal.pty().take(after.size(), TERMINAL_LIMIT), after);
    units.close(7);
}

}  // namespace
}  // namespace ruvo
