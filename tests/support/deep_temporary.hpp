#pragma once
// A test whose subject is the length of a name, and whose case is a whole path in its temporary
// folder (in an input line, a run string or a record of the run) within one of the program's own
// limits on names and lines. Where TMPDIR lies deep, that path alone is past the limit: the test (or
// the row of its table) is left out, saying why, instead of trying another case (a name that the
// program refuses, or cuts and so writes beside the temporary folder). Every other test names its
// files by names that do not grow with TMPDIR (relative to its working folder) and never skips for
// TMPDIR's depth. The skip's message holds NAME_LENGTH_TAG, by which .ci/run tells such a skip
// from one that a deep TMPDIR must not cause.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace ruvo::test {

// The tag of the message of a skip for TMPDIR's depth (.ci/run looks for it).
inline constexpr std::string_view NAME_LENGTH_TAG = "[name length]";

// Why TEXT, which holds a whole path in the temporary folder, is too long for the case: it has
// more than LIMIT characters, what the program keeps of WHAT. "" when it is within the limit.
inline std::string too_deep(const std::string& text, std::size_t limit, const std::string& what) {
    if (text.size() <= limit) return {};
    return std::string(NAME_LENGTH_TAG) + " the temporary folder lies too deep for this case (TMPDIR): " + what +
           " holds at most " + std::to_string(limit) + " characters, and " + text + " has " +
           std::to_string(text.size());
}

}  // namespace ruvo::test

// Skips the test where TEXT is too long (too_deep).
#define SKIP_WHERE_LONGER_THAN(text_, limit_, what_)                                                        \
    do {                                                                                                     \
        const std::string too_deep_ = ::ruvo::test::too_deep((text_), static_cast<std::size_t>(limit_), (what_)); \
        if (!too_deep_.empty()) GTEST_SKIP() << too_deep_;                                                   \
    } while (0)
