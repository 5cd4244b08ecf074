#include "platform/file_names.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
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

// Two names are one file when the lookup leads both to it, whatever the case or the path; names of
// files still to be made are one file when they would be made in one place.
TEST(FileNames, SameFileFollowsTheLookupAndTheFilesIdentity) {
    TempDir dir;
    dir.write("Tanks/basin.pos", "x");
    dir.write("Tanks/other.pos", "x");
    dir.write("two.dat", "x");
    dir.write("TWO.DAT", "x");
    std::filesystem::create_hard_link(dir.path() / "Tanks/basin.pos", dir.path() / "linked.pos");
    CurrentDirectory here(dir.path());
    const std::string root = dir.path().string();
    struct Case {
        std::string a;
        std::string b;
        bool same;
    };
    const Case cases[] = {
        {"TANKS/BASIN.POS", "tanks\\basin.pos", true},
        {"TANKS/BASIN.POS", root + "/Tanks/basin.pos", true},
        {"TANKS/BASIN.POS", "./Tanks/../Tanks/basin.pos", true},
        {"TANKS/BASIN.POS", "LINKED.POS", true},
        {"TANKS/BASIN.POS", "TANKS/OTHER.POS", false},
        {"TANKS/NEW.SEQ", "tanks/new.seq", true},
        {"TANKS/NEW.SEQ", root + "/TANKS/NEW.SEQ", true},
        {"TANKS/NEW.SEQ", "NEW.SEQ", false},
        {"TANKS/NEW.SEQ", "TANKS/NEW.STA", false},
        {"TANKS/BASIN.POS", "TANKS/BASIN.POS.NEW", false},
        {"NOWHERE/A.SEQ", "nowhere/a.seq", true},
        {"", "", false},
        {"two.dat", "TWO.DAT", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(same_file(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(same_file(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
    EXPECT_TRUE(names_directory("tanks"));
    EXPECT_FALSE(names_directory("TANKS/BASIN.POS"));
    EXPECT_FALSE(names_directory("NOWHERE"));
}

// A name is one file with itself, in any case, while another run makes that file (a thread here):
// the two look-ups of one comparison may find it missing and then there. Two runs side by side
// that name one report: the run that makes it must not hide the other run's clash.
TEST(FileNames, ANameIsTheSameFileAsItselfWhileAnotherRunMakesIt) {
    TempDir dir;
    CurrentDirectory here(dir.path());
    constexpr int TRIES = 500;
    std::atomic<int> wanted{-1};   // the file to make now
    std::atomic<int> made{-1};     // the last file made
    std::thread maker([&wanted, &made] {
        for (int k = 0; k < TRIES; ++k) {
            while (wanted.load() < k) {
                // Made as soon as it is wanted.
            }
            ::close(::open(("NEW" + std::to_string(k) + ".OUT").c_str(), O_WRONLY | O_CREAT, 0644));
            made.store(k);
        }
    });
    int apart = 0;
    for (int k = 0; k < TRIES; ++k) {
        const std::string name = "NEW" + std::to_string(k) + ".OUT";
        wanted.store(k);
        if (!same_file(name, k % 2 == 0 ? name : "new" + std::to_string(k) + ".out")) ++apart;
        while (made.load() < k) std::this_thread::yield();
        ::unlink(name.c_str());
    }
    maker.join();
    EXPECT_EQ(apart, 0);
}

// A name is one file with itself, with its spelling in another case and with a link to it, while
// another run puts other files under that name (renames them over it; here it exchanges two files,
// so that no file has to be made in between): the look-ups of one comparison may each find another
// file there. The comparisons go on for as long as the other files come.
TEST(FileNames, ANameIsTheSameFileAsItselfWhileOtherFilesAreRenamedOverIt) {
    TempDir dir;
    CurrentDirectory here(dir.path());
    dir.write("P.TXT", "x");
    dir.write("Q.TXT", "y");
    std::filesystem::create_symlink("P.TXT", dir.path() / "LINK.TXT");
    constexpr int EXCHANGES = 40000;
    std::atomic<bool> done{false};
    std::thread other_run([&done] {
        for (int k = 0; k < EXCHANGES; ++k) exchange_files("P.TXT", "Q.TXT");
        done.store(true);
    });
    const std::string spellings[] = {"P.TXT", "p.txt", "LINK.TXT"};
    int apart = 0;
    for (int k = 0; !done.load(); ++k)
        if (!same_file("P.TXT", spellings[k % 3])) ++apart;
    other_run.join();
    EXPECT_EQ(apart, 0);
}

// An exchange swaps two files; the file system's own exchange and the one through a spare name
// give the same, and leave no spare file behind.
TEST(FileNames, ExchangeSwapsTwoFiles) {
    for (const auto exchange : {&exchange_files, &exchange_through_spare}) {
        TempDir dir;
        const std::string a = dir.write("A.SEQ.tmp", "new");
        const std::string b = dir.write("A.SEQ", "old");
        EXPECT_EQ(exchange(a, b), 0);
        EXPECT_EQ(dir.read("A.SEQ"), "new");
        EXPECT_EQ(dir.read("A.SEQ.tmp"), "old");
        EXPECT_EQ(exchange(a, b), 0);
        EXPECT_EQ(dir.read("A.SEQ"), "old");
        EXPECT_EQ(dir.read("A.SEQ.tmp"), "new");
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            (void)entry;
            ++files;
        }
        EXPECT_EQ(files, 2);
        // A file that is not there cannot be swapped, and nothing changes.
        EXPECT_NE(exchange(a, dir.file("MISSING")), 0);
        EXPECT_EQ(dir.read("A.SEQ.tmp"), "new");
        EXPECT_FALSE(dir.exists("MISSING"));
    }
}

}  // namespace
}  // namespace ruvo
