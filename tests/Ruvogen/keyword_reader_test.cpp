#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/startup.hpp"
#include "platform/run_record.hpp"
#include "reader_test_env.hpp"
#include "support/report_text.hpp"
#include "support/stop_check.hpp"

namespace ruvo {
namespace {

class KeywordReaderTest : public test::ReaderRun {
protected:
    // Every line SLEZEN gives until the end of the file, as text of its NCHARS characters.
    std::vector<std::string> directive_lines(int lu, ReaderMode mode) {
        std::vector<std::string> lines;
        FixedText<LINE_LENGTH> line;
        std::int32_t n = -7;
        while (SLEZEN(lu, line, n, mode)) {
            EXPECT_EQ(line.view().substr(static_cast<std::size_t>(n)), std::string(static_cast<std::size_t>(LINE_LENGTH - n), ' '));   // blank behind the text
            lines.emplace_back(line.view().substr(0, static_cast<std::size_t>(n)));
        }
        return lines;
    }
    std::vector<std::string> data_lines(int lu) {
        std::vector<std::string> lines;
        FixedText<LINE_LENGTH> line;
        std::int32_t n = -7;
        while (PLEZEN(lu, line, n)) lines.emplace_back(line.view().substr(0, static_cast<std::size_t>(n)));
        return lines;
    }
    std::string block_line(int i) {
        const ReaderData& r = READER_DATA;
        return std::string(r.block_line(i).view().substr(0, static_cast<std::size_t>(r.block_line_length(i))));
    }
};

using Lines = std::vector<std::string>;

TEST_F(KeywordReaderTest, CommentsBlankLinesAndCleaningByMode) {
    int lu = open_fixture("reader_comments.kdf");
    EXPECT_EQ(directive_lines(lu, ReaderMode::CHANGE), (Lines{"DEPTH,2.5M", "TITLE,`MYFILE.DAT`", "TITLE2,MY FILE"}));

    UNITS().rewind(lu);
    // A '$' stands for a blank in both modes.
    EXPECT_EQ(directive_lines(lu, ReaderMode::NOCHNG), (Lines{"depth , 2.5 m", "title,`my file.dat`", "title2,my file"}));

    // Data lines: only a '*' in column 1 makes a comment; case and inner blanks stay.
    UNITS().rewind(lu);
    EXPECT_EQ(data_lines(lu), (Lines{"* note", "depth , 2.5 m", "title,`my file.dat`", "title2,my$file"}));
}

TEST_F(KeywordReaderTest, TabsAndControlCharacters) {
    // Lines: A<tab>B / <tab>*X / three tabs / c<1>d<127><233> / E,1<NUL><NUL>
    int lu = open_fixture("reader_tabs.kdf");
    EXPECT_EQ(directive_lines(lu, ReaderMode::CHANGE), (Lines{"A B", " *X", "   ", "C D  ", "E,1"}));
    UNITS().rewind(lu);
    // Mode NOCHNG reads them as blanks too, where they stand: only case and inner blanks differ.
    EXPECT_EQ(directive_lines(lu, ReaderMode::NOCHNG), (Lines{"A B", " *X", "   ", "c d  ", "E,1"}));
    UNITS().rewind(lu);
    EXPECT_EQ(data_lines(lu), (Lines{"A B", "*X", "", "c d", "E,1"}));
}

TEST_F(KeywordReaderTest, EndOfFileAndUnitsThatCannotBeRead) {
    FixedText<LINE_LENGTH> line;
    std::int32_t n = 17;
    EXPECT_FALSE(SLEZEN(99, line, n, ReaderMode::CHANGE));   // nothing connected
    EXPECT_FALSE(PLEZEN(99, line, n));
    int lu = open_fixture("reader_noend.kdf");
    while (SLEZEN(lu, line, n, ReaderMode::CHANGE)) {
    }
    n = 17;
    EXPECT_FALSE(SLEZEN(lu, line, n, ReaderMode::CHANGE));
    EXPECT_EQ(n, 17);                              // left as it was
    EXPECT_EQ(report(), "");                       // nothing to tell the user
}

TEST_F(KeywordReaderTest, OpdrFindsWholeKeywordsFromTheCurrentPosition) {
    int lu = open_fixture("reader_directives.kdf");
    FixedText<LINE_LENGTH> line;
    std::int32_t n = 0;
    ASSERT_TRUE(OPDR("depth", lu, line, n, ReaderMode::CHANGE));   // not DEPTHS, not the comment
    EXPECT_EQ(line.str(), "DEPTH,1");
    EXPECT_EQ(n, 7);
    ASSERT_TRUE(OPDR("DEPTH", lu, line, n, ReaderMode::CHANGE));   // NAME=value as field 1: compared by its value
    EXPECT_EQ(line.str(), "NAME=DEPTH,3");
    ASSERT_TRUE(OPDR("DEPTH", lu, line, n, ReaderMode::CHANGE));
    EXPECT_EQ(line.str(), "DEPTH,4");
    EXPECT_FALSE(OPDR("DEPTH", lu, line, n, ReaderMode::CHANGE));

    UNITS().rewind(lu);
    ASSERT_TRUE(OPDR("DEPTH", lu, line, n, ReaderMode::NOCHNG));   // keyword matched without regard to case
    EXPECT_EQ(line.str(), "depth,1");
    UNITS().rewind(lu);
    ASSERT_TRUE(OPDR("DEPTHS", lu, line, n, ReaderMode::CHANGE));
    EXPECT_EQ(line.str(), "DEPTHS,2.0");
}

// A line that keeps the case and the blanks of its file name (mode NOCHNG) is found by the keyword
// that mode CHANGE gives the same line, as every other line is found: a tab or a '$' before the
// keyword, around its comma or at the name's ends is a blank there, and the name keeps its case
// and its inner blanks. Both modes find the same lines.
TEST_F(KeywordReaderTest, ALineKeepingItsCaseIsFoundByTheKeywordOfModeChange) {
    struct Case {
        const char* line;
        const char* name;   // the name in mode NOCHNG
    };
    const std::vector<Case> cases = {
        {"\tK-FILE,Basin.kf", "Basin.kf"},
        {"K-FILE,\tBasin.kf", "Basin.kf"},
        {"K-FILE,Basin.kf\t", "Basin.kf"},
        {"K-FILE,$Basin.kf$", "Basin.kf"},
        {"\x01k-file\t,\tMy\tBasin.kf\r", "My Basin.kf"},
        {"K - FILE , My Basin.kf", "My Basin.kf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const int lu = open_text("lines.pos", std::string("MIN-FREQUENCY,0.05\n") + c.line + "\nAMPLIFICATION,1\n");
        const NamedFile kept = DIRECTIVE_FILE(lu, "K-FILE", ReaderMode::NOCHNG);
        EXPECT_TRUE(kept.line);
        EXPECT_EQ(kept.name, c.name);
        EXPECT_TRUE(DIRECTIVE_FILE(lu, "K-FILE", ReaderMode::CHANGE).line);
        UNITS().close(lu);
    }
    // A tab inside the keyword is a blank that stays, in mode CHANGE as well.
    const int lu = open_text("lines.pos", "K-\tFILE,Basin.kf\n");
    EXPECT_FALSE(DIRECTIVE_FILE(lu, "K-FILE", ReaderMode::NOCHNG).line);
    EXPECT_FALSE(DIRECTIVE_FILE(lu, "K-FILE", ReaderMode::CHANGE).line);
}

TEST_F(KeywordReaderTest, VulregCopiesABlockAndLeavesTheFileBehindIt) {
    int lu = open_fixture("reader_blocks.kdf");
    READER_DATA.restart = true;
    READER_DATA.current_line = 5;
    VULREG("WAVEBOARD", "end:waveboard", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    const ReaderData& r = READER_DATA;
    ASSERT_EQ(r.block_line_count, 8);
    EXPECT_EQ(block_line(1), "WAVEBOARD,NAME=B1");
    EXPECT_EQ(block_line(2), "SEGMENTS,10");
    EXPECT_EQ(r.block_line_length(2), 11);
    EXPECT_EQ(r.block_line(2).view().substr(11), std::string(LINE_LENGTH - 11, ' '));
    EXPECT_EQ(block_line(8), "END:WAVEBOARD");
    EXPECT_EQ(r.current_line, 0);
    EXPECT_FALSE(r.restart);

    FixedText<LINE_LENGTH> line;
    std::int32_t n = 0;
    ASSERT_TRUE(SLEZEN(lu, line, n, ReaderMode::CHANGE));
    EXPECT_EQ(line.str(), "WAVETYPE");
}

TEST_F(KeywordReaderTest, VulregWithoutNameOrEndName) {
    int lu = open_fixture("reader_blocks.kdf");
    FixedText<LINE_LENGTH> line;
    std::int32_t n = 0;
    ASSERT_TRUE(OPDR("WAVETYPE", lu, line, n, ReaderMode::CHANGE));
    VULREG(" ", "END:WAVETYPE", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);   // from the current position
    ASSERT_EQ(READER_DATA.block_line_count, 2);
    EXPECT_EQ(block_line(1), "JONSWAP");
    EXPECT_EQ(block_line(2), "END:WAVETYPE");

    UNITS().rewind(lu);
    VULREG("WAVETYPE", "", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);       // to the end of the file
    ASSERT_EQ(READER_DATA.block_line_count, 4);
    EXPECT_EQ(block_line(4), "TAIL,1");

    lu = open_fixture("reader_noend.kdf");                // an END line that is missing
    VULREG("LIST", "END:LIST", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    EXPECT_EQ(READER_DATA.block_line_count, 3);
    EXPECT_EQ(report(), "");
}

TEST_F(KeywordReaderTest, VulregOfAMissingBlock) {
    int lu = open_fixture("reader_blocks.kdf");
    VULREG("WAVEBOARD", "END:WAVEBOARD", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    READER_DATA.restart = true;
    READER_DATA.current_line = 3;
    UNITS().rewind(lu);
    VULREG("NOSUCH", "END:NOSUCH", lu, BlockNeed::NONEED, ReaderMode::CHANGE);
    EXPECT_EQ(READER_DATA.block_line_count, 0);           // the old block is gone
    EXPECT_EQ(READER_DATA.current_line, 0);
    EXPECT_FALSE(READER_DATA.restart);
    EXPECT_EQ(report(), "");

    UNITS().rewind(lu);
    EXPECT_STOP(1, VULREG("NOSUCH", "END:NOSUCH", lu, BlockNeed::NEEDED, ReaderMode::CHANGE));
    const std::string r = report();
    EXPECT_NE(r.find("The next obliged information-block is not available.\n"
                     "    Start line : NOSUCH\n"
                     "    End line   : END:NOSUCH\n"
                     "FILE :\n"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("reader_blocks.kdf\nThe program will stop\n"), std::string::npos) << r;
    EXPECT_EQ(r.find("BLOCK :"), std::string::npos);
}

TEST_F(KeywordReaderTest, ABlockOfExactlyMaxLinesFits) {
    int lu = open_fixture("reader_block500.kdf");
    VULREG("BIG", "END:BIG", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    ASSERT_EQ(READER_DATA.block_line_count, MAX_BLOCK_LINES);
    EXPECT_EQ(block_line(1), "BIG");
    EXPECT_EQ(block_line(499), "V,498");
    EXPECT_EQ(block_line(500), "END:BIG");
    EXPECT_EQ(report(), "");
}

TEST_F(KeywordReaderTest, ABlockOfOneLineMoreStopsTheRun) {
    struct Case {
        const char* name;
        const char* endname;
        std::string where;
    };
    const std::vector<Case> cases = {
        {"BIG", "END:BIG", "Start line : BIG\nEnd line   : END:BIG\n"},
        {"BIG", "", "From start line : BIG\nuntil end-of-file\n"},
        {"", "END:BIG", "From actual position\nuntil line : END:BIG\n"},
        {"", "", "From actual position until end-of-file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.endname);
        int lu = open_fixture("reader_block501.kdf");   // the 501st line is the END line
        const std::size_t before = report().size();
        EXPECT_STOP(1, VULREG(c.name, c.endname, lu, BlockNeed::NONEED, ReaderMode::CHANGE));
        const std::string r = report().substr(before);
        // Paging is off, so the blank line after the heading is written.
        EXPECT_NE(r.find("BLOCK :\n\n" + c.where +
                         "Number of lines in block greater 500\n"
                         "Shorten block or warn administrator.\n"
                         "The program will stop.\n"),
                  std::string::npos)
            << r;
    }
}

TEST_F(KeywordReaderTest, ZoekAndRestart) {
    int lu = open_fixture("reader_blocks.kdf");
    VULREG("WAVEBOARD", "END:WAVEBOARD", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    ReaderData& r = READER_DATA;

    r.restart = true;
    ASSERT_TRUE(ZOEK("ZERO"));
    EXPECT_EQ(r.current_line, 4);
    EXPECT_FALSE(r.restart);
    ASSERT_TRUE(ZOEK("hm0"));                      // on from line 4; keys are upper-cased
    EXPECT_EQ(r.current_line, 7);
    EXPECT_EQ(r.parameter.str(), "HM0");
    EXPECT_EQ(r.parameter_length, 3);
    EXPECT_FALSE(ZOEK("ZERO"));                    // behind us now
    EXPECT_EQ(r.current_line, 9);
    EXPECT_FALSE(ZOEK("ZERO"));                    // fails again, one line further
    EXPECT_EQ(r.current_line, 10);
    r.restart = true;
    ASSERT_TRUE(ZOEK("ZERO"));
    EXPECT_EQ(r.current_line, 4);
}

TEST_F(KeywordReaderTest, ZoekbfStopsAtItsStopLine) {
    int lu = open_fixture("reader_blocks.kdf");
    VULREG("WAVEBOARD", "END:WAVEBOARD", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    ReaderData& r = READER_DATA;

    r.restart = true;
    EXPECT_FALSE(ZOEKBF("HM0", "END:FILTER"));      // the stop line stands before HM0
    EXPECT_EQ(r.current_line, 6);
    EXPECT_TRUE(ZOEKBF("HM0", "END:FILTER"));       // goes on behind the stop line
    EXPECT_EQ(r.current_line, 7);
    r.restart = true;
    EXPECT_TRUE(ZOEKBF("POLE", "END:FILTER"));
    EXPECT_EQ(r.current_line, 5);
    r.restart = true;
    EXPECT_TRUE(ZOEKBF("END:FILTER", "END:WAVEBOARD"));
    EXPECT_EQ(r.current_line, 6);
    r.restart = true;
    EXPECT_FALSE(ZOEKBF("ZERO", "ZERO"));           // the stop key wins
    EXPECT_EQ(r.current_line, 4);
    r.restart = true;
    EXPECT_FALSE(ZOEKBF("hm0", "END:WAVEBOARD"));   // used as given: no upper-casing
}

TEST_F(KeywordReaderTest, SearchesSurviveABlockStateOutOfRange) {
    int lu = open_fixture("reader_blocks.kdf");
    VULREG("WAVEBOARD", "END:WAVEBOARD", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    ReaderData& r = READER_DATA;

    r.current_line = -40;                           // a caller's garbage: searched from the top
    EXPECT_TRUE(ZOEK("SEGMENTS"));
    EXPECT_EQ(r.current_line, 2);
    r.current_line = 2147483647;
    EXPECT_FALSE(ZOEK("SEGMENTS"));
    r.block_line_length(4) = 5000;                  // held to the line's capacity
    r.block_line_length(5) = -3;                    // no text at all
    r.restart = true;
    EXPECT_TRUE(ZOEK("ZERO"));
    r.restart = true;
    EXPECT_FALSE(ZOEK("POLE"));
    r.block_line_count = 100000;                    // never beyond the buffer
    r.restart = true;
    EXPECT_FALSE(ZOEK("NOWHERE"));
    EXPECT_EQ(r.current_line, MAX_BLOCK_LINES + 1);
}

// ---- lines longer than a reader reads ----------------------------------------------------------

// Every reader reads 100 characters of a line. A longer line that is no comment (by the rule of
// its reader) would be read as something else than it says: the run stops, naming the file and
// the line, whichever reader meets it first.
struct LongLine {
    const char* what;
    std::string content;
    int directive_line;   // line that SLEZEN refuses; 0: the file reads to its end
    int data_line;        // the same for PLEZEN
};

const LongLine LONG_LINES[] = {
    {"103 characters", "TITLE," + std::string(94, 'A') + "XYZ\nDEPTH,1\n", 1, 1},
    {"PERIOD,12.5 ending at column 101", "DEPTH,1\n" + std::string(90, ' ') + "PERIOD,12.5\n", 2, 2},
    {"with CR LF line ends", "DEPTH,1\r\n\r\nTITLE," + std::string(94, 'A') + "XYZ\r\n", 3, 3},
    {"text behind 100 blanks", std::string(100, ' ') + "DEPTH,1\n", 1, 1},
    {"a comment of 150 characters", std::string(150, '*') + "\n++" + std::string(150, '+') + "\nDEPTH,1\n", 0, 0},
    {"an indented comment", "   *" + std::string(150, 'x') + "\nDEPTH,1\n", 0, 1},
    // Whatever stands behind column 100 makes the line too long: blanks, tabs and NULs as well.
    {"trailing blanks, tabs and NULs", "DEPTH,1" + std::string(120, ' ') + "\t\t" + std::string(3, '\0') + "\n", 1, 1},
    {"100 characters and one blank", "DEPTH,1\nSPEED," + std::string(94, '7') + " \n", 2, 2},
    {"a line of 101 NULs", "DEPTH,1\n" + std::string(101, '\0') + "\n", 2, 2},
    {"exactly 100 characters", "SPEED," + std::string(94, '7') + "\n", 0, 0},
    {"exactly 100 characters and CR LF", "SPEED," + std::string(94, '7') + "\r\nDEPTH,1\r\n", 0, 0},
    {"a line of 100 NULs is blank", std::string(100, '\0') + "\nDEPTH,1\n", 0, 0},
    {"a comment of 300,000 characters", "*" + std::string(300000, 'c') + "\nDEPTH,1\n", 0, 0},
};

TEST_F(KeywordReaderTest, ALineLongerThanEveryReaderReadsStopsTheRun) {
    for (const LongLine& c : LONG_LINES) {
        const std::string name = dir_.file("long.kdf");
        for (const bool directive : {true, false}) {
            const int refused = directive ? c.directive_line : c.data_line;
            open_text("long.kdf", c.content);
            const std::size_t before = report().size();
            FixedText<LINE_LENGTH> line;
            std::int32_t n = 0;
            auto read_all = [&] {
                while (directive ? SLEZEN(INPUT_UNIT, line, n, ReaderMode::CHANGE) : PLEZEN(INPUT_UNIT, line, n)) {
                }
            };
            const std::string where = std::string(c.what) + (directive ? ", SLEZEN" : ", PLEZEN");
            if (refused == 0) {
                read_all();
                EXPECT_EQ(report().size(), before) << where;
            } else {
                EXPECT_STOP(10, read_all());
                const std::vector<test::BoxLines> all = test::boxes_of(report().substr(before));
                ASSERT_EQ(all.size(), 1u) << where;
                const test::BoxLines& box = all.front();
                ASSERT_GE(box.size(), 4u) << where;
                EXPECT_EQ(box[1], "Error in file:") << where;
                EXPECT_EQ(box[2], "   " + name) << where;
                EXPECT_EQ(box[3], "Line " + std::to_string(refused) + " has more than 100 characters:") << where;
                EXPECT_EQ(box.back(), "may be longer. Please correct.") << where;
            }
            UNITS().close(INPUT_UNIT);
        }
    }
}

TEST_F(KeywordReaderTest, TheRefusalShowsTheLineAndWhatStandsBehindColumn100) {
    int lu = open_fixture("reader_long.kdf");
    FixedText<LINE_LENGTH> line;
    std::int32_t n = 0;
    EXPECT_STOP(10, OPDR("DEPTH", lu, line, n, ReaderMode::CHANGE));
    EXPECT_EQ(boxes(), (std::vector<test::BoxLines>{{"",
                                                      "Error in file:",
                                                      "   " + fixture("reader_long.kdf"),
                                                      "Line 1 has more than 100 characters:",
                                                      "   TITLE," + std::string(94, 'A'),
                                                      "and behind them:",
                                                      "   XYZ",
                                                      "",
                                                      "A line may hold at most 100 characters; only a comment line",
                                                      "may be longer. Please correct."}}));
}

// In a run: the command file's line is refused in the report, and the run ends with stop 10.
TEST(KeywordReaderRun, ALongCommandFileLineEndsTheRunWithItsBox) {
    test::RunSetup setup;
    setup.command_file = "DEPTH,1\n" + std::string(90, ' ') + "PERIOD,12.5\n";
    setup.entry = [] {
        INITPR(SYSTEM_NAME, "TALVIREN", PROGRAM_VERSION, BANNER_SECONDS);
        UNITS().rewind(UNIT_DATA.command_unit);
        OPDR("TIME-STEP", UNIT_DATA.command_unit, READER_DATA.line, READER_DATA.line_length, ReaderMode::CHANGE);
        ENDPR();
        STOP_RUN_TEXT(NORMAL_END);
    };
    const test::RunResult run = test::run_talviren(setup);
    EXPECT_EQ(run.exit_status, 10);
    const std::vector<test::BoxLines> all = test::boxes_of(run.report);
    ASSERT_EQ(all.size(), 1u) << run.report;
    EXPECT_EQ(all.front()[1], "   TALVIREN.KDF");
    EXPECT_EQ(all.front()[2], "Line 2 has more than 100 characters:");
    EXPECT_EQ(all.front()[3], "   " + std::string(90, ' ') + "PERIOD,12.");   // it used to read 12.0
    EXPECT_EQ(all.front()[5], "   5");
}

// DEVICE.CNF is read before the report exists: the box goes to standard error as plain lines and
// takes no page of the report.
TEST_F(KeywordReaderTest, ALongLineBeforeTheReportExistsIsRefusedOnStandardError) {
    reset_run_state();   // the writer as the start-up has it before the report: unit 0, page 0
    std::string err;
    UNITS().capture(0, &err);
    int lu = open_fixture("reader_long.kdf");
    FixedText<LINE_LENGTH> line;
    std::int32_t n = 0;
    EXPECT_STOP(10, SLEZEN(lu, line, n, ReaderMode::CHANGE));
    UNITS().capture(0, nullptr);
    EXPECT_EQ(test::boxes_of(err).size(), 1u) << err;
    EXPECT_NE(err.find("\nLine 1 has more than 100 characters:\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("program = "), std::string::npos) << err;   // no page header
    EXPECT_EQ(PAGE_DATA.page_number, 0);
    EXPECT_EQ(report(), "");
}

// A caller may read into a shorter text (density and direction files: 80 characters). What
// stands behind it is told once a line, however often the file is read.
TEST_F(KeywordReaderTest, ALineLongerThanAShorterTextIsWarnedAboutOnceALine) {
    std::string content = "* sets\n";
    for (int i = 0; i < 3; ++i) content += std::to_string(i) + std::string(80, ',') + "7\n";
    content += "0" + std::string(80, ',') + "7\n";   // the same line again
    open_text("sets.dns", content);
    FixedText<80> line;
    std::int32_t n = 0;
    for (int pass = 0; pass < 2; ++pass) {
        UNITS().rewind(INPUT_UNIT);
        int lines = 0;
        while (PLEZEN(INPUT_UNIT, line, n)) ++lines;
        EXPECT_EQ(lines, 4);
    }
    const std::vector<test::BoxLines> all = boxes();
    ASSERT_EQ(all.size(), 3u) << report();
    EXPECT_EQ(all[1], (test::BoxLines{"WARNING", "=======", "", "A line of the file", "   " + dir_.file("sets.dns"),
                                      "is longer than 80 characters:", "   1" + std::string(79, ','),
                                      "Only its first 80 characters are read; this rest of the line is ignored:",
                                      "   ,7", "The program does not stop."}));
}

// A density file of 64,000 lines each longer than 100 characters is refused at its first line
// (it used to give 64,000 warnings and a report of many megabytes).
TEST_F(KeywordReaderTest, AHugeFileOfLongLinesIsRefusedAtItsFirstLine) {
    std::string content;
    for (int i = 0; i < 64000; ++i) content += std::to_string(i) + "," + std::string(110, '1') + "\n";
    open_text("huge.dns", content);
    FixedText<80> line;
    std::int32_t n = 0;
    EXPECT_STOP(10, while (PLEZEN(INPUT_UNIT, line, n)) {});
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().front()[3], "Line 1 has more than 100 characters:");
}

// Read for names only, a line that the run refuses still gives the name it holds, and the reading
// goes on past it; nothing is told. A name that runs on to where a long line is cut may be longer
// than the one found: the reading says it is unsure.
TEST_F(KeywordReaderTest, ReadForNamesALineTheRunRefusesStillGivesItsName) {
    struct Case {
        const char* what;
        std::string before;   // lines before the one that names the file
        std::string line;     // the line of KEY
        const char* name;
        bool unsure;
        int stop;             // the stop code of the run at that line
    };
    const std::string sentence(75, 'S');
    const std::vector<Case> cases = {
        {"a first field over 60 characters before it", sentence + "\n", "FILE,ONE.TXT", "ONE.TXT", false, 1},
        {"a line over 100 characters before it", "DEPTH," + std::string(120, '8') + "\n", "FILE,ONE.TXT", "ONE.TXT", false, 10},
        {"an odd backquote before it", "FADE-TIME,`10\n", "FILE,ONE.TXT", "ONE.TXT", false, 1},
        {"its own odd backquote", "", "FILE,`ONE.TXT", "ONE.TXT", false, 1},
        {"its own line over 100 characters, a field behind the name", "", "FILE,ONE.TXT," + std::string(120, 'x'),
         "ONE.TXT", false, 10},
        {"its own line over 100 characters, the name cut", "", "FILE," + std::string(120, 'N'), "", true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        READER_DATA.names_unsure = false;
        const int lu = open_text("names.kdf", c.before + c.line + "\nLAST,TWO.TXT\n");
        const std::size_t before = report().size();
        {
            const NamesOnly names_only;
            const NamedFile file = DIRECTIVE_FILE(lu, "FILE");
            EXPECT_TRUE(file.line);
            if (*c.name != '\0') EXPECT_EQ(file.name, c.name);
            else EXPECT_EQ(file.name, std::string(95, 'N'));
            EXPECT_EQ(READER_DATA.names_unsure, c.unsure);
            EXPECT_EQ(DIRECTIVE_FILE(lu, "LAST").name, "TWO.TXT");   // the reading goes on past it
        }
        EXPECT_EQ(report().size(), before);
        // Without NamesOnly the run stops at that line.
        EXPECT_STOP(c.stop, DIRECTIVE_FILE(lu, "LAST"));
        UNITS().close(lu);
    }
}

// Read for names only, a block over MAX_BLOCK_LINES lines comes in parts, and a missing block is
// an empty one.
TEST_F(KeywordReaderTest, ReadForNamesALongBlockComesInParts) {
    const NamesOnly names_only;
    int lu = open_fixture("reader_block501.kdf");   // the 501st line is the END line
    VULREG("BIG", "END:BIG", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    ASSERT_EQ(READER_DATA.block_line_count, MAX_BLOCK_LINES);
    EXPECT_EQ(block_line(1), "BIG");
    EXPECT_TRUE(READER_DATA.block_more);
    ASSERT_TRUE(NEXT_BLOCK_PART("END:BIG", lu, ReaderMode::CHANGE));
    ASSERT_EQ(READER_DATA.block_line_count, 1);
    EXPECT_EQ(block_line(1), "END:BIG");
    EXPECT_TRUE(find_from_top("END:BIG"));   // still a block of BIG to its searches
    EXPECT_FALSE(NEXT_BLOCK_PART("END:BIG", lu, ReaderMode::CHANGE));
    EXPECT_EQ(READER_DATA.block_line_count, 1);
    UNITS().close(lu);

    lu = open_fixture("reader_blocks.kdf");
    VULREG("NOSUCHBLOCK", "END:NOSUCHBLOCK", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    EXPECT_EQ(READER_DATA.block_line_count, 0);
    EXPECT_EQ(report(), "");
}

// A name longer than the text that keeps it stops the run with a box that names the line and the
// limit; read for names only, it is given whole.
TEST_F(KeywordReaderTest, ANameLongerThanItsTextStopsTheRun) {
    const NamedFile at_limit{true, std::string(64, 'A')};
    EXPECT_EQ(NAME_WITHIN(at_limit, "DATAFILE command", 64).name, at_limit.name);
    const NamedFile over{true, std::string(65, 'A')};
    {
        const NamesOnly names_only;
        EXPECT_EQ(NAME_WITHIN(over, "DATAFILE command", 64).name, over.name);
    }
    EXPECT_STOP(10, NAME_WITHIN(over, "DATAFILE command", 64));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes().front(), (test::BoxLines{"", "The DATAFILE command names the file", "   " + over.name,
                                               "whose name is longer than 64 characters.", "Please correct."}));
}

TEST_F(KeywordReaderTest, ResetEmptiesTheReader) {
    int lu = open_fixture("reader_blocks.kdf");
    VULREG("WAVEBOARD", "END:WAVEBOARD", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    READER_DATA.restart = true;
    reset_run_state();
    EXPECT_EQ(READER_DATA.block_line_count, 0);
    EXPECT_FALSE(READER_DATA.restart);
    EXPECT_EQ(READER_DATA.block_line(1).str(), "");
    EXPECT_EQ(READER_DATA.block_line.extent(), MAX_BLOCK_LINES);
}

}  // namespace
}  // namespace ruvo
