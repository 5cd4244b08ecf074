#include "platform/screen.hpp"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

#include <unistd.h>

#include "platform/terminal.hpp"

namespace ruvo {

namespace {

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;

// Palette indices 0..7 are BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, WHITE; 8..15 the same
// in their bright form. ANSI numbers its eight colours black, red, green, yellow, blue, magenta,
// cyan, white.
constexpr int ANSI_OF_PALETTE[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int palette_index(int colour) { return ((colour % 16) + 16) % 16; }

int ansi_foreground(int colour) {
    int c = palette_index(colour);
    return (c < 8 ? 30 : 90) + ANSI_OF_PALETTE[c % 8];
}

int ansi_background(int colour) {
    int c = palette_index(colour);
    return (c < 8 ? 40 : 100) + ANSI_OF_PALETTE[c % 8];
}

// One character of the window as terminal output: printable ASCII as it is, the shade and block
// characters of the old code page (used by progress bars) as their Unicode forms, and anything
// else (control characters above all, which could drive the terminal) as '?'.
void append_cell(std::string& out, unsigned char c) {
    if (c >= 32 && c <= 126) {
        out += static_cast<char>(c);
        return;
    }
    switch (c) {
        case 176: out += "\u2591"; break;
        case 177: out += "\u2592"; break;
        case 178: out += "\u2593"; break;
        case 219: out += "\u2588"; break;
        default: out += '?'; break;
    }
}

// The part of TEXT that falls inside columns 0..cols-1 when it starts at COL; FIRST_COL receives
// the column of its first character.
std::string_view clip_to_row(int col, std::string_view text, int cols, int& first_col) {
    if (col < 0) {
        std::size_t skip = static_cast<std::size_t>(-static_cast<long long>(col));
        text = skip >= text.size() ? std::string_view{} : text.substr(skip);
        col = 0;
    }
    first_col = col;
    if (col >= cols) return {};
    std::size_t room = static_cast<std::size_t>(cols - col);
    return text.substr(0, std::min(room, text.size()));
}

bool all_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The colours of a cell as the ANSI terminal sets them: "\x1b[0;<text>;<background>m".
std::string ansi_colours(int attr) {
    const int back = attr / 32;
    const int fore = attr - 32 * back;
    return "\x1b[0;" + std::to_string(ansi_foreground(fore)) + ";" + std::to_string(ansi_background(back)) + "m";
}

// The ANSI terminal: an 80 x 25 window on the alternate screen, so the user's screen comes back
// unchanged when the run ends. It keeps what it shows, so that a run continued after Ctrl-Z draws
// its window afresh.
class AnsiScreen : public Screen, private WindowPicture {
public:
    explicit AnsiScreen(int fd)
        : fd_(fd), cells_(SCREEN_ROWS, std::string(SCREEN_COLS, ' ')),
          attrs_(SCREEN_ROWS, std::vector<int>(SCREEN_COLS, 7)) {
        terminal_screen_entered(fd_, this);
        emit(ENTER_WINDOW);
        clear();
        home();
    }
    ~AnsiScreen() override { terminal_screen_gone(this); }
    AnsiScreen(const AnsiScreen&) = delete;
    AnsiScreen& operator=(const AnsiScreen&) = delete;

    int background() const override { return background_; }
    void set_background(int colour) override { background_ = colour; }
    void clear() override {
        {
            const std::lock_guard<std::mutex> guard(shown_lock_);
            shown_background_ = background_;
            for (auto& row : cells_) row.assign(SCREEN_COLS, ' ');
            for (auto& row : attrs_) row.assign(SCREEN_COLS, 32 * background_ + 7);
        }
        emit("\x1b[0;" + std::to_string(ansi_background(background_)) + "m\x1b[2J");
    }
    void home() override { emit("\x1b[H"); }
    void put_text(int row, int col, int attr, std::string_view text) override {
        if (row < 0 || row >= rows()) return;
        int first = 0;
        std::string_view shown = clip_to_row(col, text, cols(), first);
        if (shown.empty()) return;
        {
            const std::lock_guard<std::mutex> guard(shown_lock_);
            std::string& cells = cells_[static_cast<std::size_t>(row)];
            std::vector<int>& attrs = attrs_[static_cast<std::size_t>(row)];
            for (std::size_t i = 0; i < shown.size(); ++i) {
                cells[static_cast<std::size_t>(first) + i] = shown[i];
                attrs[static_cast<std::size_t>(first) + i] = attr;
            }
        }
        // Save cursor and colours, wrapping off, write, wrapping on, restore cursor and colours.
        std::string out = "\x1b" "7\x1b[?7l\x1b[" + std::to_string(row + 1) + ";" + std::to_string(first + 1) + "H" +
                          ansi_colours(attr);
        for (char c : shown) append_cell(out, static_cast<unsigned char>(c));
        out += "\x1b[?7h\x1b" "8";
        emit(out);
    }
    void beep() override { emit("\a"); }
    bool is_terminal() const override { return true; }
    void hold_output() override { ++holds_; }
    void release_output() override {
        if (holds_ == 0 || --holds_ > 0) return;
        if (!held_.empty()) terminal_screen_write(fd_, held_);
        held_.clear();
    }

private:
    // The window entered with the cursor hidden.
    static constexpr std::string_view ENTER_WINDOW = "\x1b[?1049h\x1b[?25l";

    // The window entered and drawn afresh: cleared in its background, then every row as it stands,
    // wrapping off, the text position left at the upper-left cell. Asked under the terminal's lock,
    // by the job-control thread or by the next drawing.
    std::string picture() const override {
        const std::lock_guard<std::mutex> guard(shown_lock_);
        std::string out(ENTER_WINDOW);
        out += "\x1b[0;" + std::to_string(ansi_background(shown_background_)) + "m\x1b[2J\x1b[?7l";
        for (std::size_t row = 0; row < cells_.size(); ++row) {
            out += "\x1b[" + std::to_string(row + 1) + ";1H";
            int colours = -1;
            for (std::size_t col = 0; col < cells_[row].size(); ++col) {
                if (attrs_[row][col] != colours) {
                    colours = attrs_[row][col];
                    out += ansi_colours(colours);
                }
                append_cell(out, static_cast<unsigned char>(cells_[row][col]));
            }
        }
        out += "\x1b[?7h\x1b[0;" + std::to_string(ansi_background(shown_background_)) + "m\x1b[H";
        return out;
    }

    // Nothing is drawn once the terminal has been restored (the run is over), nor while the run is
    // outside the terminal's foreground.
    void emit(std::string_view s) {
        if (holds_ > 0) {
            held_ += s;
            return;
        }
        terminal_screen_write(fd_, s);
    }
    int fd_;
    int background_ = 0;
    int holds_ = 0;
    std::string held_;   // what the holds have gathered
    // What the window shows (the background it was cleared in, characters and colour attributes,
    // as the virtual screen keeps them); the job-control thread reads it.
    mutable std::mutex shown_lock_;
    int shown_background_ = 0;
    std::vector<std::string> cells_;
    std::vector<std::vector<int>> attrs_;
};

// No terminal: what the window would show goes to stderr as plain lines. Pieces written side by
// side on one row (the progress marker and its text) form one line; a line ends when the window
// is cleared, when another row or a gap follows, or when the terminal is restored. A run in the
// background of the terminal on stderr shows nothing there (`talviren &`): the lines are the
// window's, which that terminal is not the run's to show.
class NullScreen : public Screen {
public:
    int background() const override { return background_; }
    void set_background(int colour) override { background_ = colour; }
    void clear() override {
        if (!terminal_in_background(STDERR_FILENO)) end_stderr_line();
    }
    void home() override {}
    void put_text(int row, int col, int attr, std::string_view text) override {
        (void)attr;
        if (row < 0 || row >= rows()) return;
        int first = 0;
        std::string_view shown = clip_to_row(col, text, cols(), first);
        if (all_blank(shown) || terminal_in_background(STDERR_FILENO)) return;
        if (stderr_line_open() && (row != row_ || first != next_col_)) end_stderr_line();
        std::string out;
        for (char c : shown) append_cell(out, static_cast<unsigned char>(c));
        write_all(STDERR_FILENO, out.data(), out.size());
        stderr_line_opened();
        row_ = row;
        next_col_ = first + static_cast<int>(shown.size());
    }
    void beep() override {}

private:
    int background_ = 0;
    int row_ = -1;
    int next_col_ = -1;
};

// The installed screen. Process-wide like the terminal itself; a run's reset leaves it alone.
// Until one is installed, and after set_screen(nullptr), the null screen below serves, which
// needs no memory: nothing is allocated before main(), and the end of a run without memory can
// still give the screen up.
struct ScreenSlot {
    NullScreen null_screen;
    std::unique_ptr<Screen> installed;
};

ScreenSlot SCREEN_SLOT;

}  // namespace

VirtualScreen::VirtualScreen()
    : cells_(SCREEN_ROWS, std::string(SCREEN_COLS, ' ')),
      attrs_(SCREEN_ROWS, std::vector<int>(SCREEN_COLS, 7)) {}

void VirtualScreen::clear() {
    for (auto& row : cells_) row.assign(SCREEN_COLS, ' ');
    for (auto& row : attrs_) row.assign(SCREEN_COLS, 32 * background_ + 7);
}

void VirtualScreen::put_text(int row, int col, int attr, std::string_view text) {
    if (row < 0 || row >= rows()) return;
    int first = 0;
    std::string_view shown = clip_to_row(col, text, cols(), first);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        std::size_t c = static_cast<std::size_t>(first) + i;
        cells_[static_cast<std::size_t>(row)][c] = shown[i];
        attrs_[static_cast<std::size_t>(row)][c] = attr;
    }
}

std::string VirtualScreen::row_text(int row) const {
    if (row < 0 || row >= rows()) return std::string(SCREEN_COLS, ' ');
    return cells_[static_cast<std::size_t>(row)];
}

int VirtualScreen::attr_at(int row, int col) const {
    if (row < 0 || row >= rows() || col < 0 || col >= cols()) return -1;
    return attrs_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

Screen& SCREEN() { return SCREEN_SLOT.installed ? *SCREEN_SLOT.installed : SCREEN_SLOT.null_screen; }

ScreenHold::ScreenHold() : screen_(SCREEN()) { screen_.hold_output(); }
ScreenHold::~ScreenHold() { screen_.release_output(); }

void set_screen(std::unique_ptr<Screen> screen) {
    SCREEN_SLOT.installed = std::move(screen);
    // The null screen starts afresh, as a newly made one would.
    if (!SCREEN_SLOT.installed) SCREEN_SLOT.null_screen = NullScreen();
}

std::unique_ptr<Screen> make_null_screen() { return std::make_unique<NullScreen>(); }

std::unique_ptr<Screen> make_ansi_screen(int fd) { return std::make_unique<AnsiScreen>(fd); }

std::unique_ptr<Screen> make_default_screen() {
    const char* term = std::getenv("TERM");
    // A background job does not take the user's terminal over with its window.
    bool ansi = ::isatty(STDOUT_FILENO) && terminal_in_foreground(STDOUT_FILENO) && term != nullptr &&
                *term != '\0' && std::string_view(term) != "dumb";
    return ansi ? make_ansi_screen(STDOUT_FILENO) : make_null_screen();
}

void restore_terminal() { terminal_restore(); }

}  // namespace ruvo
