#include "Ruvogen/screen_keyboard.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/clock.hpp"
#include "platform/keys.hpp"
#include "platform/screen.hpp"

namespace ruvo {

namespace {
// A timed wait looks for a key this often instead of spinning.
constexpr auto WAIT_POLL_INTERVAL = std::chrono::milliseconds(10);
}  // namespace

void PEEKSTART() {
    KEY_RING.reset();
    start_keyboard();
}

bool USERPEEKCHAR() { return key_waiting(); }

void USERGETCHAR(char& c) {
    if (!key_pop(c)) {
        c = ' ';
        SCREEN().beep();
    }
}

bool KBCAVL() { return USERPEEKCHAR(); }

bool ESCAPE() {
    if (!KBCAVL()) return false;
    char c = ' ';
    USERGETCHAR(c);
    return c == KEY_ESC;
}

void TIMOUT(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t hundredths) {
    // Measured on a monotonic clock, so a wait over midnight (or a clock change) ends on time.
    double span = 3600.0 * h + 60.0 * m + s + hundredths / 100.0;
    double start = monotonic_seconds();
    for (;;) {
        if (KBCAVL()) {
            char c = ' ';
            USERGETCHAR(c);
            return;
        }
        if (!keyboard_interactive()) return;
        if (monotonic_seconds() - start > span) return;
        std::this_thread::sleep_for(WAIT_POLL_INTERVAL);
    }
}

void CLS(std::int32_t& colour) {
    colour = SCREEN().background();
    SCREEN().clear();
}

void CLRPAG(std::int32_t colour) {
    SCREEN().set_background(colour);
    SCREEN().clear();
}

void PUTCSR() { SCREEN().home(); }

void CSRTYP() { SCREEN().set_wait_cursor(); }

void CURCSR(std::int32_t& shape) { shape = DEFAULT_CARET_SHAPE; }

void PUTST2(std::int32_t row, std::int32_t col, std::int32_t attr, std::int32_t n, std::string_view string) {
    Screen& screen = SCREEN();
    // 1-based window positions; the window runs from column 1 to cols().
    const long long left = 1;
    const long long right = screen.cols();
    long long column = static_cast<long long>(col) + 1;
    long long last = column + n - 1;
    if (last > right - left) last = right - left;
    long long count = last - column + 1;
    // Never more than the text holds.
    count = std::min<long long>(count, static_cast<long long>(string.size()));
    if (count <= 0) return;
    screen.put_text(row, col, attr, string.substr(0, static_cast<std::size_t>(count)));
}

}  // namespace ruvo
