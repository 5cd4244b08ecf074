#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/screen.hpp"

namespace ruvo {
namespace {

TEST(VirtualScreen, WritesWithinTheGridAndCutsAtItsEdges) {
    VirtualScreen s;
    s.put_text(0, 0, 7, "top");
    s.put_text(24, 75, 46, "abcdefghij");   // only columns 75..79 exist
    s.put_text(5, -2, 7, "xyz");             // the part left of column 0 is lost
    s.put_text(25, 0, 7, "below");           // rows outside the grid: nothing
    s.put_text(-1, 0, 7, "above");
    EXPECT_EQ(s.row_text(0).substr(0, 4), "top ");
    EXPECT_EQ(s.row_text(24).substr(70), "     abcde");
    EXPECT_EQ(s.row_text(5).substr(0, 2), "z ");
    EXPECT_EQ(s.attr_at(24, 79), 46);
    EXPECT_EQ(s.attr_at(24, 74), 7);
    EXPECT_EQ(s.row_text(0).size(), 80u);
}

TEST(VirtualScreen, ClearFillsWithTheBackgroundAndBeepsAreCounted) {
    VirtualScreen s;
    s.put_text(12, 10, 15, "progress");
    s.set_background(1);
    s.clear();
    EXPECT_EQ(s.row_text(12), std::string(80, ' '));
    EXPECT_EQ(s.attr_at(12, 10) / 32, 1);
    EXPECT_EQ(s.background(), 1);
    s.beep();
    s.beep();
    EXPECT_EQ(s.beeps, 2);
}

// The virtual screen stands for a terminal's window in tests; the null screen is the screen
// without a terminal, whose lines stay behind in a log.
TEST(Screens, TheVirtualScreenStandsForATerminalTheNullScreenDoesNot) {
    EXPECT_TRUE(VirtualScreen().is_terminal());
    EXPECT_FALSE(make_null_screen()->is_terminal());
}

// The null screen: what the window would show, as plain lines on stderr.
TEST(NullScreen, ProgressMarkerAndTextFormOneLinePerText) {
    auto s = make_null_screen();
    ::testing::internal::CaptureStderr();
    s->clear();
    s->put_text(12, 34, 15, "*");
    s->put_text(12, 35, 15, "Read input");
    s->clear();
    s->put_text(12, 34, 15, "*");
    s->put_text(12, 35, 15, "Next\x01step");   // control characters never reach the output
    s->put_text(13, 0, 15, std::string(80, ' '));
    s->put_text(3, 1, 7, "first row");
    s->put_text(4, 1, 7, "second row");
    s->home();
    s->beep();
    restore_terminal();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "*Read input\n*Next?step\nfirst row\nsecond row\n");
}

// The ANSI screen, written into a pipe instead of a terminal.
class AnsiScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe(fds_), 0);
        screen_ = make_ansi_screen(fds_[1]);
    }
    void TearDown() override {
        restore_terminal();
        if (fds_[0] >= 0) ::close(fds_[0]);
        if (fds_[1] >= 0) ::close(fds_[1]);
    }
    // Everything written so far.
    std::string output() {
        std::string all;
        ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
        char buf[4096];
        for (ssize_t n; (n = ::read(fds_[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<std::size_t>(n));
        return all;
    }
    int fds_[2] = {-1, -1};
    std::unique_ptr<Screen> screen_;
};

TEST_F(AnsiScreenTest, EntersTheAlternateScreenAndLeavesItOnceOnRestore) {
    std::string start = output();
    EXPECT_EQ(start.rfind("\x1b[?1049h", 0), 0u);
    EXPECT_TRUE(screen_->is_terminal());
    restore_terminal();
    EXPECT_EQ(output(), "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l");
    restore_terminal();                 // a second restore writes nothing
    screen_->put_text(0, 0, 7, "late"); // nor does drawing after the end
    screen_->beep();
    EXPECT_EQ(output(), "");
}

TEST_F(AnsiScreenTest, PaletteIndicesMapToTheTerminalColours) {
    // Palette order BLACK BLUE GREEN CYAN RED MAGENTA BROWN WHITE, then the bright forms.
    const int foreground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    output();
    for (int colour = 0; colour < 16; ++colour) {
        screen_->put_text(0, 0, colour, "x");
        std::string expect = "\x1b[0;" + std::to_string(foreground[colour]) + ";40mx";
        EXPECT_NE(output().find(expect), std::string::npos) << "colour " << colour;
    }
    screen_->set_background(4);
    screen_->clear();
    EXPECT_EQ(output(), "\x1b[0;41m\x1b[2J");
}

TEST_F(AnsiScreenTest, WritesAtTheOneBasedPositionAndRestoresCursorAndColours) {
    output();
    screen_->put_text(12, 5, 32 * 1 + 14, std::string("Hi\x07") + '\xB2');
    std::string out = output();
    EXPECT_EQ(out, "\x1b" "7\x1b[?7l\x1b[13;6H\x1b[0;93;44mHi?\u2593\x1b[?7h\x1b" "8");
    screen_->put_text(0, 78, 7, "abc");   // cut at the last column
    EXPECT_NE(output().find("\x1b[1;79H\x1b[0;37;40mab\x1b[?7h"), std::string::npos);
}

// Held, the drawings are gathered and written when the last hold ends: the same bytes as unheld.
TEST_F(AnsiScreenTest, HeldDrawingsAreWrittenWhenTheLastHoldEndsAsTheyWouldBeUnheld) {
    auto draw = [this] {
        screen_->put_text(3, 1, 7, "first");
        screen_->put_text(4, 1, 14, "second");
        screen_->beep();
    };
    output();
    draw();
    const std::string unheld = output();
    ASSERT_FALSE(unheld.empty());
    screen_->hold_output();
    screen_->hold_output();
    draw();
    screen_->release_output();
    EXPECT_EQ(output(), "");
    screen_->release_output();
    EXPECT_EQ(output(), unheld);
    screen_->release_output();   // one release too many changes nothing
    draw();
    EXPECT_EQ(output(), unheld);
}

}  // namespace
}  // namespace ruvo
