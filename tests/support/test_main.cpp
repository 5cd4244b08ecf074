// The main of every test program. TMPDIR is looked at once, before any test, and made a whole path
// through its links for the tests' own folders (resolve_temporary_folder: an empty one counts as
// unset); the environment keeps it as given, for the program's runs. One that leads to no folder in
// which this user may make folders ends the program at once with one line that says so, instead of
// failing every test that makes a temporary folder, each with an exception of its own. A listing of
// the tests (--gtest_list_tests, as ctest asks for it) makes no folder and is given whatever TMPDIR
// is, so that no test vanishes from ctest's list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "support/temp_dir.hpp"

namespace {

// Why the tests cannot make their temporary folders where TMPDIR says ("" when they can).
std::string why_no_temporary_folder() {
    const ruvo::test::TemporaryFolder found = ruvo::test::resolve_temporary_folder(std::getenv("TMPDIR"));
    if (!found.why.empty()) return found.why;
    ruvo::test::temporary_base() = found.folder;
    try {
        const ruvo::test::TempDir probe;
    } catch (const std::exception& e) {
        return "TMPDIR leads to " + found.folder.string() + ", a folder in which this user may not make a folder (" +
               e.what() + "): the tests make their temporary folders there. Unset TMPDIR or name another folder.";
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (const std::string why = why_no_temporary_folder(); !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}
