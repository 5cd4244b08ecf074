/*
 * Unit tests for the text helpers and the file and unit routines. The text tests run tables of
 * inputs through CHARL, CASEF and SHOVE and check both the changed text and any returned length.
 * The file tests share a fixture that makes a fresh temporary directory current, resets run state
 * before each test and closes every unit afterwards. They check free-unit search, finding the unit
 * a file is connected to, existence checks on names that differ in case, padding or separator, the
 * error codes of OPEN_EXISTING and the size and name that FIFRST writes into its search record.
 */
#include "Ruvogen/utilities.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/run_record.hpp"
#include "platform/units.hpp"
#include "support/temp_dir.hpp"

namespace ruvo {
namespace {

using test::CurrentDirectory;
using test::TempDir;

// CHARL gives the position of the last character that is neither blank nor NUL, looking only at
// the first 1000 characters. For example, 999 blanks then "Y" puts Y at position 1000, so the
// trailing Zs are cut off and the result is 1000.
TEST(Charl, UsedLength) {
    struct Case {
        std::string text;
        int length;
    };
    const Case cases[] = {
        {"", 0},
        {"     ", 0},
        {"ABC", 3},
        {"  A B  ", 5},
        {std::string("AB\0\0 ", 5), 2},
        {std::string("\0\0", 2), 0},
        {std::string(1500, 'X'), 1000},
        {std::string(999, ' ') + "Y" + std::string(10, 'Z'), 1000},
        {std::string(1000, ' ') + "Y", 0},   // beyond the first 1000 characters nothing counts
    };
    // The failure message shows only the first 20 characters so the 1500-character case stays
    // readable.
    for (const auto& c : cases) EXPECT_EQ(CHARL(c.text), c.length) << '"' << c.text.substr(0, 20) << '"';

    // FixedText pads with blanks, and CHARL must not count that padding.
    FixedText<20> fixed("WAVETYPE");
    EXPECT_EQ(CHARL(fixed), 8);
}

TEST(Casef, UpperCasesLettersOnly) {
    FixedText<8> text("ab1-c");
    CASEF(text);
    EXPECT_EQ(text.view(), "AB1-C   ");
    // The byte above ASCII must come through unchanged, so only ASCII letters are upper-cased.
    std::string s = "rAdial-frequency yes \xe9z";
    CASEF(s);
    EXPECT_EQ(s, "RADIAL-FREQUENCY YES \xe9Z");
}

TEST(Shove, BlankHandlingTable) {
    struct Case {
        std::string text;
        int first, last, option;
        std::string result;
        int new_last;
    };
    const Case cases[] = {
        {" A B ", 1, 5, 7, "AB   ", 2},
        {" A B ", 1, 5, 1, "A B  ", 4},
        {" A B ", 1, 5, 2, " AB  ", 4},
        {" A B ", 1, 5, 4, " A B ", 4},
        {" A B ", 1, 5, 5, "A B  ", 3},
        {" A B ", 1, 5, 0, " A B ", 5},
        {"     ", 1, 5, 7, "     ", 0},
        {"     ", 1, 5, 1, "     ", 0},
        {"     ", 1, 5, 2, "     ", 0},
        {"     ", 1, 5, 4, "     ", 0},
        {"     ", 1, 5, 0, "     ", 0},
        // Only the range moves; the text around it stays.
        {"XX  A  B  YY", 3, 10, 7, "XXAB      YY", 4},
        {"XX  A  B  YY", 3, 10, 5, "XXA  B    YY", 6},
        {"ABC", 1, 3, 7, "ABC", 3},
        // A range reaching beyond the text is kept inside it.
        {"  AB", 1, 9, 5, "AB  ", 2},
    };
    for (const auto& c : cases) {
        std::string s = c.text;
        std::int32_t last = c.last;
        // last is passed by reference and rewritten, which is why it needs its own variable.
        SHOVE(s, c.first, last, c.option);
        EXPECT_EQ(s, c.result) << '"' << c.text << "\" option " << c.option;
        EXPECT_EQ(last, c.new_last) << '"' << c.text << "\" option " << c.option;
    }
}

class FileRoutines : public ::testing::Test {
protected:
    void SetUp() override { reset_run_state(); }
    void TearDown() override { UNITS().close_all(); }
    OpenSpec spec_of(std::string name) {
        OpenSpec s;
        s.name = std::move(name);
        return s;
    }
    // here is declared after dir, so it is built once the directory exists and is destroyed before
    // the directory is removed.
    TempDir dir;
    CurrentDirectory here{dir.path()};
};

TEST_F(FileRoutines, FreefileSkipsConnectedUnits) {
    ASSERT_EQ(UNITS().open(100, spec_of("a.txt")), 0);
    ASSERT_EQ(UNITS().open(101, spec_of("b.txt")), 0);
    // FREEFILE returns the lowest unconnected unit at or above its argument: 100 and 101 are
    // taken, so it returns 102.
    EXPECT_EQ(FREEFILE(100), 102);
    EXPECT_EQ(FREEFILE(50), 50);
}

TEST_F(FileRoutines, LuconnFindsTheUnitOfAConnectedFile) {
    ASSERT_EQ(UNITS().open(11, spec_of("talviren.out")), 0);
    std::int32_t lu = -7;
    // A failed lookup must leave lu as it was.
    EXPECT_FALSE(LUCONN("other.out", lu));
    EXPECT_EQ(lu, -7);
    FixedText<50> name("./TALVIREN.OUT");   // blank-padded, another spelling of the same file
    EXPECT_TRUE(LUCONN(name.view(), lu));
    EXPECT_EQ(lu, 11);
}

TEST_F(FileRoutines, Existf) {
    dir.write("response.dat", "1 2\n");
    dir.write("sub/in.txt", "x\n");
    const std::string long_name = "sub/" + std::string(70, 'n') + ".txt";   // more than 64 characters
    dir.write(long_name, "x\n");

    // Unit 0 only tests for the file; a nonzero unit also connects it there, and only when it
    // exists.
    EXPECT_FALSE(EXISTF("missing.dat", 0));
    EXPECT_FALSE(EXISTF("missing.dat", 120));
    EXPECT_FALSE(UNITS().connected(120));
    EXPECT_FALSE(EXISTF("sub", 0));   // a directory is not a file
    EXPECT_FALSE(EXISTF("", 0));

    EXPECT_TRUE(EXISTF("RESPONSE.DAT", 0));
    // A check with unit 0 leaves the file unconnected.
    EXPECT_EQ(UNITS().unit_of("response.dat"), 0);

    // Blank padding, backslash separators and a different case must all still find sub/in.txt.
    FixedText<100> padded("SUB\\IN.TXT");
    ASSERT_TRUE(EXISTF(padded.view(), 121));
    ASSERT_TRUE(UNITS().connected(121));
    std::string line;
    EXPECT_EQ(UNITS().read_record(121, line), ReadStatus::Ok);
    EXPECT_EQ(line, "x");
    EXPECT_TRUE(UNITS().read_only(121));   // an input file

    EXPECT_TRUE(EXISTF(long_name, 122));
    EXPECT_TRUE(UNITS().connected(122));
    // The same long name cut at 64 characters names no file.
    EXPECT_FALSE(EXISTF(long_name.substr(0, 64), 0));
}

// Only a name that answers to nothing is a missing file; whatever else keeps EXISTF from TRUE is
// told by its own number, and nothing is left open.
TEST_F(FileRoutines, OpenExistingTellsWhyAFileIsNotThere) {
    dir.write("table.txt", "1 2\n");
    dir.write("twice.txt", "a\n");
    // With both spellings present, a case-insensitive match on "Twice.txt" finds two files.
    dir.write("TWICE.TXT", "b\n");
    dir.write("sub/in.txt", "x\n");
    std::filesystem::create_symlink("/dev/null", dir.path() / "device.txt");
    const struct {
        const char* name;
        std::int32_t error;
    } cases[] = {
        {"missing.txt", ENOENT},           {"", ENOENT},
        {"sub", EISDIR},                   {"device.txt", UNIT_ERROR_NOT_A_FILE},
        {"Twice.txt", UNIT_ERROR_AMBIGUOUS}, {"TABLE.TXT", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OPEN_EXISTING(c.name, 0), c.error);
        // Passing a unit must not change the code, and only success leaves that unit connected.
        EXPECT_EQ(OPEN_EXISTING(c.name, 130), c.error);
        EXPECT_EQ(UNITS().connected(130), c.error == 0);
        // Closing unit 130 frees it for the next case.
        UNITS().close(130);
    }
}

TEST_F(FileRoutines, FifrstGivesTheSizeInTheSearchRecord) {
    dir.write("seven.txt", "1234567");
    // 70000 needs more than 16 bits, so this case checks the upper bytes of the size.
    dir.write("big.txt", std::string(70000, 'b'));
    FixedText<DTA_LENGTH> dta;
    EXPECT_EQ(FIFRST("nothing.txt", 0, dta), -2);
    EXPECT_EQ(dta.view(), std::string(DTA_LENGTH, ' '));   // untouched when not found

    EXPECT_EQ(FIFRST("SEVEN.TXT", 0, dta), 0);
    auto size_of = [&] {
        std::uint32_t size = 0;
        // The size is read as four little-endian bytes. 70000 is 0x00011170, stored as 0x70, 0x11,
        // 0x01, 0x00.
        for (int k = 0; k < 4; ++k) size |= static_cast<std::uint32_t>(static_cast<unsigned char>(dta.at(27 + k))) << (8 * k);
        return size;
    };
    EXPECT_EQ(size_of(), 7u);
    EXPECT_EQ(FIFRST("big.txt", 0, dta), 0);
    EXPECT_EQ(size_of(), 70000u);
    EXPECT_EQ(std::string(dta.data() + 30, 7), "big.txt");
}

}  // namespace
}  // namespace ruvo
