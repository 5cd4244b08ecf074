#pragma once
// Stopping a run. A stop unwinds to main() as a RunStop, which is deliberately not a
// std::exception so that no generic handler can swallow it.
#include <string>
#include <string_view>

namespace ruvo {

struct RunStop {
    enum class Kind { Code, Text, Bare };
    Kind kind = Kind::Bare;
    int code = 0;          // for Kind::Code
    std::string text;      // for Kind::Text

    // Exit status of the process: the code for numeric stops, 0 for "normal end", 2 otherwise.
    int exit_status() const;
    // What main() writes to standard error ("" for a bare stop).
    std::string message() const;
    // Writes message() and a line end to standard error (nothing for a bare stop), without
    // allocating: a run without memory still says how it stopped.
    void write_message() const noexcept;
};

[[noreturn]] void STOP_RUN(int code);
[[noreturn]] void STOP_RUN_TEXT(std::string_view text);
[[noreturn]] void STOP_RUN_BARE();

inline constexpr std::string_view NORMAL_END = "normal end";

}  // namespace ruvo
