#include "platform/file_names.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace ruvo {
namespace {

using test::CurrentDirectory;
using test::TempDir;

TEST(FileNames, OnlyWhatDoesNotExistAsTypedIsUpperCased) {
    TempDir dir;
    dir.write("mixed/r.out", "x");
    dir.write("Mixed/x", "x");
    CurrentDirectory here(dir.path());
    const std::string root = dir.path().string();
    struct Case {
        std::string name;
        std::string result;
    };
    const Case cases[] = {
        {"mixed/r.out", "mixed/r.out"},
        {"mixed/new/r.out", "mixed/NEW/R.OUT"},
        {"mixed\\r.out", "mixed\\r.out"},
        {"mixed\\new.out", "mixed\\NEW.OUT"},
        {"other/r.out", "OTHER/R.OUT"},
        {"r.out", "R.OUT"},
        {root + "/mixed/new.out", root + "/mixed/NEW.OUT"},
        {"/nowhere-at-all/r.out", "/NOWHERE-AT-ALL/R.OUT"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(upper_case_beyond_existing(c.name), c.result) << c.name;
}

TEST(FileNames, EachComponentIsResolvedWithoutRegardToCase) {
    TempDir dir;
    dir.write("Facility/Boards/basin.pos", "x");
    dir.write("Facility/Boards/two.pos", "x");
    dir.write("Facility/Boards/TWO.pos", "x");
    dir.write("exact/File.dat", "x");
    dir.write("exact/FILE.DAT", "x");
    CurrentDirectory here(dir.path());
    struct Case {
        const char* name;
        Resolve result;
        const char* path;
    };
    const Case cases[] = {
        {"Facility/Boards/basin.pos", Resolve::Found, "Facility/Boards/basin.pos"},
        {"FACILITY/BOARDS/BASIN.POS", Resolve::Found, "Facility/Boards/basin.pos"},
        {"FACILITY\\BOARDS\\BASIN.POS", Resolve::Found, "Facility/Boards/basin.pos"},
        {".\\facility\\boards\\..\\BOARDS/Basin.Pos", Resolve::Found, "./Facility/Boards/../Boards/basin.pos"},
        {"FACILITY//BOARDS/BASIN.POS", Resolve::Found, "Facility/Boards/basin.pos"},
        {"FACILITY/BOARDS", Resolve::Found, "Facility/Boards"},
        // Two files that differ only in case: an exact name still wins, any other spelling is ambiguous.
        {"Facility/Boards/two.pos", Resolve::Found, "Facility/Boards/two.pos"},
        {"FACILITY/BOARDS/TWO.POS", Resolve::Ambiguous, "FACILITY/BOARDS/TWO.POS"},
        {"exact/FILE.DAT", Resolve::Found, "exact/FILE.DAT"},
        {"EXACT\\file.dat", Resolve::Ambiguous, "EXACT/file.dat"},
        {"FACILITY/BOARDS/NONE.POS", Resolve::Missing, "FACILITY/BOARDS/NONE.POS"},
        {"NOWHERE\\BASIN.POS", Resolve::Missing, "NOWHERE/BASIN.POS"},
        {"", Resolve::Missing, ""},
    };
    for (const auto& c : cases) {
        const ResolvedName r = resolve_existing(c.name);
        EXPECT_EQ(r.result, c.result) << c.name;
        if (r.result == Resolve::Found)
            EXPECT_TRUE(std::filesystem::equivalent(r.path, c.path)) << c.name << " -> " << r.path;
        else
            EXPECT_EQ(r.path, c.path) << c.name;
    }
    // Absolute names resolve the same way.
    const ResolvedName abs = resolve_existing(dir.path().string() + "/FACILITY/BOARDS/BASIN.POS");
    EXPECT_EQ(abs.result, Resolve::Found);
    EXPECT_EQ(abs.path, dir.file("Facility/Boards/basin.pos"));
}

TEST(FileNames, NewFilesGoIntoTheResolvedDirectoryWithTheNameAsComposed) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "Run" / "Out");
    std::filesystem::create_directories(dir.path() / "twin" );
    std::filesystem::create_directories(dir.path() / "TWIN");
    CurrentDirectory here(dir.path());
    struct Case {
        const char* name;
        Resolve result;
        const char* path;
    };
    const Case cases[] = {
        {"RUN\\OUT\\WAVES.DAT", Resolve::Found, "Run/Out/WAVES.DAT"},
        {"WAVES.DAT", Resolve::Found, "WAVES.DAT"},
        {"MISSING\\WAVES.DAT", Resolve::Missing, "MISSING/WAVES.DAT"},
        {"Twin/WAVES.DAT", Resolve::Ambiguous, "Twin/WAVES.DAT"},
    };
    for (const auto& c : cases) {
        const ResolvedName r = resolve_new(c.name);
        EXPECT_EQ(r.result, c.result) << c.name;
        EXPECT_EQ(r.path, c.path) << c.name;
        EXPECT_EQ(resolve_for_create(c.name), c.path) << c.name;
    }
}

TEST(FileNames, ExecutableDirectoryIsTheWholeDirectoryOfThisProgram) {
    const std::string dir = executable_directory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // This test program lies in it, under its own name.
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_TRUE(std::filesystem::equivalent(dir + self.filename().string(), self));
}

TEST(FileNames, AnUnsetVariableGivesNoDirectory) {
    ::unsetenv("TALVIREN_TEST_UNSET");
    EXPECT_EQ(environment("TALVIREN_TEST_UNSET"), "");
    EXPECT_TRUE(split_search_path(environment("TALVIREN_TEST_UNSET")).empty());

    ::setenv("TALVIREN_TEST_PATH", "/opt/ruvo::conf:", 1);
    EXPECT_EQ(environment("TALVIREN_TEST_PATH"), "/opt/ruvo::conf:");
    EXPECT_EQ(split_search_path(environment("TALVIREN_TEST_PATH")), (std::vector<std::string>{"/opt/ruvo", "conf"}));
    ::unsetenv("TALVIREN_TEST_PATH");
}

TEST(FileNames, JoinPath) {
    EXPECT_EQ(join_path("", "DEVICE.CNF"), "DEVICE.CNF");
    EXPECT_EQ(join_path("/opt/ruvo", "DEVICE.CNF"), "/opt/ruvo/DEVICE.CNF");
    EXPECT_EQ(join_path("/opt/ruvo/", "DEVICE.CNF"), "/opt/ruvo/DEVICE.CNF");
    EXPECT_EQ(join_path("C:\\RUVO\\", "DEVICE.CNF"), "C:\\RUVO\\DEVICE.CNF");
}

}  // namespace
}  // namespace ruvo
