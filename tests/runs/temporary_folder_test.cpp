// Where the tests make their temporary folders: in the folder that TMPDIR leads to (unset or empty:
// /tmp), by its whole path through its links, whatever form TMPDIR has (a link, a relative name, `..`
// in it); the program's runs keep TMPDIR as given. A TMPDIR that leads to no folder stops a test
// program at once with one line, but a listing of its tests (as ctest asks for it) is given all the
// same. The test program itself is run here with each TMPDIR, its probe test alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_run.hpp"
#include "support/temp_dir.hpp"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// The folder in which a run of the probe is to find its temporary folders (set by the test below).
constexpr const char* EXPECTED_FOLDER = "TALVIREN_TEST_EXPECTED_FOLDER";

// The probe: a temporary folder is named by a whole path through its links, in the folder expected.
TEST(TemporaryFolders, ATestsFolderIsNamedByItsWholePath) {
    const TempDir dir;
    EXPECT_TRUE(dir.path().is_absolute()) << dir.path();
    EXPECT_EQ(dir.path(), fs::canonical(dir.path()));
    if (const char* expected = std::getenv(EXPECTED_FOLDER)) {
        EXPECT_EQ(dir.path().parent_path(), fs::path(expected));
    }
}

TEST(TemporaryFolders, EveryFormOfTmpdirLeadsTheTestsToItsFolderOrStopsThemWithOneLine) {
    if (!fs::exists("/proc/self/exe")) GTEST_SKIP() << "/proc is not mounted here: the test program cannot start itself";
    const TempDir work;
    fs::create_directories(work.path() / "real" / "sub");
    fs::create_symlink("real", work.path() / "link");
    const std::string real = work.file("real");
    const std::string nowhere = work.file("nowhere");
    const std::string probe = "--gtest_filter=TemporaryFolders.ATestsFolderIsNamedByItsWholePath";
    struct Row {
        const char* what;
        std::string tmpdir;
        std::string argument;
        int status;
        std::string expected_folder;         // where the probe's folder is to lie
        std::string out;                     // a line that standard output holds
        std::string err;                     // standard error, whole
    };
    const std::vector<Row> rows = {
        {"empty, which counts as unset", "", probe, 0, fs::canonical("/tmp").string(), "[  PASSED  ] 1 test.", ""},
        {"a whole path through a link", work.file("link"), probe, 0, real, "[  PASSED  ] 1 test.", ""},
        {"a relative name", "real", probe, 0, real, "[  PASSED  ] 1 test.", ""},
        {"a relative link", "link", probe, 0, real, "[  PASSED  ] 1 test.", ""},
        {"a name with ..", "link/sub/../../real/.", probe, 0, real, "[  PASSED  ] 1 test.", ""},
        {"a name that leads nowhere", nowhere, probe, 1, "", "",
         "TMPDIR is \"" + nowhere + "\", which leads to no folder (No such file or directory): the tests make "
         "their temporary folders there. Unset TMPDIR or name a folder.\n"},
        {"a name that leads nowhere, for a listing of the tests", nowhere, "--gtest_list_tests", 0, "",
         "  ATestsFolderIsNamedByItsWholePath", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const pid_t child = fork_child([&] {
            const int out = ::open(work.file("OUT.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            const int err = ::open(work.file("ERR.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
                ::chdir(work.path().c_str()) != 0)
                return 125;
            ::setenv("TMPDIR", row.tmpdir.c_str(), 1);
            if (!row.expected_folder.empty()) ::setenv(EXPECTED_FOLDER, row.expected_folder.c_str(), 1);
            ::execl("/proc/self/exe", "test_runs", row.argument.c_str(), static_cast<char*>(nullptr));
            return 127;
        });
        ASSERT_GE(child, 0) << "no child process could be made";
        const int status = shell_status_within(child, HANG_LIMIT);
        const std::string out = work.read("OUT.TXT");
        const std::string err = work.read("ERR.TXT");
        EXPECT_EQ(status, row.status) << out << err;
        EXPECT_NE(out.find(row.out), std::string::npos) << out;
        EXPECT_EQ(err, row.err);
    }
}

}  // namespace
}  // namespace ruvo::test
