#pragma once
// The text window in three forms: an ANSI terminal (alternate screen, restored at every way out),
// a null screen (no terminal: screen lines go to stderr), and a virtual 25 x 80 grid for tests.
// The terminal and the null screen draw nothing on a terminal in whose background the run is.
// Colour attribute = 32 x background + text colour, palette indices 0..15.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo {

class Screen {
public:
    virtual ~Screen() = default;
    virtual int rows() const { return 25; }
    virtual int cols() const { return 80; }
    virtual int background() const = 0;
    virtual void set_background(int colour) = 0;
    virtual void clear() = 0;                              // fill with the background colour
    virtual void home() = 0;                               // text position to the upper-left cell
    // Writes text at a 0-based row and column in a colour attribute, without wrapping; the text
    // position and colours stay as they were.
    virtual void put_text(int row, int col, int attr, std::string_view text) = 0;
    virtual void beep() = 0;
    virtual void set_wait_cursor() {}
    // A window that a person watches: every text shown replaces the one before. Without one the
    // screen lines stay behind, one after the other, in a log.
    virtual bool is_terminal() const { return false; }
    // While held (ScreenHold), what the screen writes to a terminal is gathered, and written with one
    // write when the last hold ends: the same bytes, for a block of many small drawings.
    virtual void hold_output() {}
    virtual void release_output() {}
};

class VirtualScreen : public Screen {
public:
    VirtualScreen();
    int background() const override { return background_; }
    void set_background(int colour) override { background_ = colour; }
    void clear() override;
    void home() override {}
    void put_text(int row, int col, int attr, std::string_view text) override;
    void beep() override { ++beeps; }
    // It stands for the terminal's window.
    bool is_terminal() const override { return true; }

    std::string row_text(int row) const;   // the 80 characters of a 0-based row
    int attr_at(int row, int col) const;
    int beeps = 0;

private:
    int background_ = 0;
    std::vector<std::string> cells_;
    std::vector<std::vector<int>> attrs_;
};

Screen& SCREEN();

// Holds the output of the installed screen while it lives (Screen::hold_output).
class ScreenHold {
public:
    ScreenHold();
    ~ScreenHold();
    ScreenHold(const ScreenHold&) = delete;
    ScreenHold& operator=(const ScreenHold&) = delete;

private:
    Screen& screen_;
};
// Installs a screen (tests: a VirtualScreen; main: terminal or null).
void set_screen(std::unique_ptr<Screen> screen);
// The screen main() installs: the ANSI terminal when stdout is a terminal of a foreground process,
// the null screen otherwise.
std::unique_ptr<Screen> make_default_screen();
// The null screen: screen lines go to stderr as plain lines; set_screen(nullptr) installs it.
std::unique_ptr<Screen> make_null_screen();
// The ANSI terminal screen on FD: enters the alternate screen at once.
std::unique_ptr<Screen> make_ansi_screen(int fd);
// Restores the terminal (normal screen, cooked mode); safe to call more than once.
void restore_terminal();

}  // namespace ruvo
