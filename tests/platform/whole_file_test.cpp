// A text file written as a whole: it replaces an older one only when complete; a failure leaves
// the older one and no partial file.
#include "platform/whole_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/units.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/temp_dir.hpp"

namespace ruvo {
namespace {

using test::TempDir;

std::vector<std::string> names(const TempDir& dir) {
    std::vector<std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) all.push_back(entry.path().filename());
    std::sort(all.begin(), all.end());
    return all;
}

TEST(WholeFile, WritesAndReplaces) {
    TempDir dir;
    const std::string path = dir.file("T.dns");
    ASSERT_EQ(write_whole_text_file(path, {"one", " two"}), 0);
    EXPECT_EQ(dir.read("T.dns"), "one\n two\n");
    // A long file, and a file of that name left over under the temporary name is not touched.
    dir.write("T.dns.tmp", "someone else's");
    std::vector<std::string> many(50000, std::string(20, 'x'));
    ASSERT_EQ(write_whole_text_file(path, many), 0);
    EXPECT_EQ(dir.read("T.dns").size(), 50000u * 21u);
    EXPECT_EQ(dir.read("T.dns.tmp"), "someone else's");
    EXPECT_EQ(names(dir), (std::vector<std::string>{"T.dns", "T.dns.tmp"}));
}

TEST(WholeFile, FailuresLeaveTheOldFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "D.dir");
    EXPECT_EQ(write_whole_text_file(dir.file("D.dir"), {"x"}), EISDIR);
    EXPECT_EQ(write_whole_text_file(dir.file("missing/T.dns"), {"x"}), ENOENT);
    EXPECT_EQ(names(dir), std::vector<std::string>{"D.dir"});
}

// A whole text file takes the place of a regular file, or a new name, and no other: a name that
// leads to a device (a terminal, /dev/null, /dev/zero, the multiplexer) or to a FIFO that nobody
// reads is neither written nor replaced, and nothing is made beside it; nothing waits. The roads
// that write whole files look at the name before, so only a name that has changed since reaches
// this look.
TEST(WholeFile, ANameThatLeadsToADeviceOrAPipeIsNeitherWrittenNorReplaced) {
    TempDir dir;
    test::PseudoTerminal pty;
    std::vector<std::string> targets = {"/dev/null", "/dev/zero", "/dev/ptmx"};
    if (pty.open()) targets.push_back(pty.slave());
    ASSERT_EQ(::mkfifo(dir.file("P.FIFO").c_str(), 0600), 0);
    targets.push_back(dir.file("P.FIFO"));
    std::vector<std::string> expected_names = {"P.FIFO"};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const std::string& target = targets[i];
        SCOPED_TRACE(target);
        const std::string name = "T" + std::to_string(i) + ".dns";
        std::filesystem::create_symlink(target, dir.path() / name);
        expected_names.push_back(name);
        for (const ExistingFile existing : {ExistingFile::REPLACED, ExistingFile::KEPT}) {
            bool made = true;
            EXPECT_EQ(write_whole_text_file(dir.file(name), {"x"}, &made, existing), UNIT_ERROR_NOT_A_FILE);
            EXPECT_FALSE(made);
            EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / name)) << "the name was replaced";
        }
    }
    EXPECT_EQ(write_whole_text_file(dir.file("P.FIFO"), {"x"}), UNIT_ERROR_NOT_A_FILE);
    std::sort(expected_names.begin(), expected_names.end());
    EXPECT_EQ(names(dir), expected_names);
    if (pty.open()) {
        EXPECT_EQ(pty.shown(), "");
    }
}

// Whether the new file was made tells a failure to open the file (its folder is missing, it is a
// folder) from one to write it.
TEST(WholeFile, TellsWhetherTheNewFileWasMade) {
    TempDir dir;
    bool made = true;
    EXPECT_EQ(write_whole_text_file(dir.file("missing/T.dns"), {"x"}, &made), ENOENT);
    EXPECT_FALSE(made);
    EXPECT_EQ(write_whole_text_file(dir.path().string(), {"x"}, &made), EISDIR);
    EXPECT_FALSE(made);
    EXPECT_EQ(write_whole_text_file(dir.file("T.dns"), {"x"}, &made), 0);
    EXPECT_TRUE(made);
}

// A file that is there keeps its mode when it is KEPT, and takes the mode that new files get when
// it is REPLACED (as the tables of a bimodal sea are); a new file gets that mode either way.
TEST(WholeFile, AKeptFileKeepsItsModeAReplacedOneTakesTheNewFilesMode) {
    const auto mode_of = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    TempDir dir;
    const std::string fresh = dir.file("FRESH.TXT");
    ASSERT_EQ(write_whole_text_file(fresh, {"new"}, nullptr, ExistingFile::KEPT), 0);
    const mode_t new_files = mode_of(fresh);
    ASSERT_NE(new_files, 0600u);
    for (const ExistingFile existing : {ExistingFile::KEPT, ExistingFile::REPLACED}) {
        const std::string path = dir.write("T.TXT", "old\n");
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        ASSERT_EQ(write_whole_text_file(path, {"one", "two"}, nullptr, existing), 0);
        EXPECT_EQ(dir.read("T.TXT"), "one\ntwo\n");
        EXPECT_EQ(mode_of(path), existing == ExistingFile::KEPT ? 0600u : new_files);
    }
    EXPECT_EQ(names(dir), (std::vector<std::string>{"FRESH.TXT", "T.TXT"}));
}

}  // namespace
}  // namespace ruvo
