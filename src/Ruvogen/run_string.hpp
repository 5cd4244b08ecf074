#pragma once
// The run string: the command-line arguments kept once at start-up, looked up as KEY=value.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/fixed_text.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

inline constexpr int MAX_RUN_ARGUMENTS = 10;
inline constexpr int RUN_ARGUMENT_LENGTH = 100;
inline constexpr int RUN_KEY_LENGTH = 30;     // characters of a key or argument name compared
inline constexpr int RUN_VALUE_LENGTH = 30;   // characters of a value PARCHR hands on

struct RunStringData {
    // Argument i (1-based) is argument[i - 1].
    std::array<FixedText<RUN_ARGUMENT_LENGTH>, MAX_RUN_ARGUMENTS> argument{};
    std::array<std::int16_t, MAX_RUN_ARGUMENTS> argument_length{};
    std::int16_t argument_count = 0;
    void reset() { *this = RunStringData{}; }
    bool operator==(const RunStringData&) const = default;
};

inline RunRecord<RunStringData> RUN_STRING_DATA;

// Keeps arguments 1 to 10 of the command line in RUN_STRING_DATA.
void RUNSTR();
// Number of command-line arguments, argument 0 (the program) included.
std::int32_t PARCNT();
// ARG := command-line argument N (0: the program's own path; blank when there is none); the result
// is ARG's used length.
std::int16_t RUNPAR(std::int16_t n, TextSpan arg);
// Looks KEY up among the kept arguments (a blank KEY takes argument N by position); a key matches in
// full or by exactly its first N characters (2 when N is 0). TRUE when found.
bool RUNPRM(std::string_view key, std::int32_t n, TextSpan value, std::int32_t& nvalue);
// The kept argument (1-based) that RUNPRM(KEY, N, ...) takes: the first that matches; 0 when none.
std::int32_t RUN_ARGUMENT_OF(std::string_view key, std::int32_t n);
// ARGUMENT is KEY=value with KEY as RUNPRM matches it (KEY not blank).
bool RUN_KEY_MATCHES(std::string_view argument, std::string_view key, std::int32_t n);
// RUNPRM through a 30-character value: VALUE and NVALUE change only when the key is found, NVALUE
// then being the length of the whole value.
void PARCHR(std::string_view key, std::int32_t n, TextSpan value, std::int32_t& nvalue);

}  // namespace ruvo
