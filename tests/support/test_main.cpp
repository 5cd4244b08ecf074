// The main of every test program. TMPDIR is looked at once, before any test: an empty one is read
// as unset (as mktemp reads it), and one that leads to no folder in which this user may make
// folders ends the program at once with one line that says so, instead of failing every test that
// makes a temporary folder, each with an exception of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/temp_dir.hpp"

namespace {

// Why the tests cannot make their temporary folders where TMPDIR says ("" when they can).
std::string why_no_temporary_folder() {
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string named = tmpdir == nullptr ? std::string("unset, so /tmp") : "\"" + std::string(tmpdir) + "\"";
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec)
        return "TMPDIR is " + named + ", which leads to no folder (" + ec.message() +
               "): the tests make their temporary folders there. Unset TMPDIR or name a folder.";
    try {
        const ruvo::test::TempDir probe;
    } catch (const std::exception& e) {
        return "TMPDIR is " + named + ", a folder in which this user may not make a folder (" + e.what() +
               "): the tests make their temporary folders there. Unset TMPDIR or name another folder.";
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && *tmpdir == '\0') ::unsetenv("TMPDIR");
    ::testing::InitGoogleTest(&argc, argv);
    if (const std::string why = why_no_temporary_folder(); !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}
