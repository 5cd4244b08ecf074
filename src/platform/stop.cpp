/*
 * Turns a stop into the process's exit status and its standard-error message, and the STOP_RUN
 * functions throw the RunStop that carries it to main(). write_message writes what message()
 * returns, plus a line end, without building a std::string.
 */
#include "platform/stop.hpp"

#include <unistd.h>

#include <cstdio>

#include "platform/terminal.hpp"

namespace ruvo {

int RunStop::exit_status() const {
    switch (kind) {
        // Code 0 becomes 2, so a numeric stop never reports success: STOP_RUN(0) exits 2,
        // STOP_RUN(5) exits 5.
        case Kind::Code: return code == 0 ? 2 : code;
        case Kind::Text: return text == NORMAL_END ? 0 : 2;
        case Kind::Bare: return 2;
    }
    // Reached only for a kind value outside the enum.
    return 2;
}

namespace {

constexpr std::string_view CODE_STOP = "Stop - Program terminated. Return code ";

}  // namespace

std::string RunStop::message() const {
    switch (kind) {
        case Kind::Code: return std::string(CODE_STOP) + std::to_string(code);
        case Kind::Text: return std::string(text);
        case Kind::Bare: return {};
    }
    return {};
}

void RunStop::write_message() const noexcept {
    switch (kind) {
        case Kind::Code: {
            char number[16];
            // Sixteen bytes hold any 32-bit int with its sign and line end: "-2147483648\n" is 12
            // characters plus the terminating NUL.
            const int n = std::snprintf(number, sizeof number, "%d\n", code);
            write_all(STDERR_FILENO, CODE_STOP.data(), CODE_STOP.size());
            write_all(STDERR_FILENO, number, static_cast<std::size_t>(n));
            return;
        }
        case Kind::Text:
            // An empty text writes nothing, not even the line end.
            if (text.empty()) return;
            write_all(STDERR_FILENO, text.data(), text.size());
            write_all(STDERR_FILENO, "\n", 1);
            return;
        case Kind::Bare: return;
    }
}

void STOP_RUN(int code) { throw RunStop{RunStop::Kind::Code, code, {}}; }
void STOP_RUN_TEXT(std::string_view text) { throw RunStop{RunStop::Kind::Text, 0, std::string(text)}; }
void STOP_RUN_BARE() { throw RunStop{RunStop::Kind::Bare, 0, {}}; }

}  // namespace ruvo
