// The per-board value files, read through the k-factor file: segment ranges, the census and the
// block reading with their messages, and the k rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_records_env.hpp"
#include "facility/kfactor_file.hpp"

namespace ruvo::test {
namespace {

// Fixture for the k-file tests: its helpers lay out one board, a facility file that names the
// k-file, and the k-file itself. Each test then calls K_FACTOR_INFO and inspects KFACTOR_DATA, the
// boxes and the report.
class KFactorFile : public BoardRecordsRun {
protected:
    // A facility naming the k-file KF.DAT with CONTENT, and one board PADDLE of 20 segments.
    void one_board(const std::string& content) {
        // Board 1 is named PADDLE and has 20 segments. The last four numbers place its line from
        // (0, 0) to (0, 20), as in the wall tests' two_boards.
        board(1, "PADDLE", 20, 0, 0, 0, 20);
        // The k-file is found only through this directive, so without it K_FACTOR_INFO never opens
        // KF.DAT.
        facility("K-FILE,KF.DAT\n");
        // The k-file is written into the test directory under the very name the directive gives.
        dir_.write("KF.DAT", content);
    }
    // Wraps the data lines in a closed block for board PADDLE, so the census of blocks passes and
    // only the data lines are under test.
    static std::string block(const std::string& lines) { return "WAVEBOARD,PADDLE\n" + lines + "END:WAVEBOARD\n"; }
};

struct RangeCase {
    // The text before the comma of the data line, such as "2:4" or "7:".
    const char* range;
    std::vector<int> set;      // the segments that get the value
    bool warned;               // a reversed range draws a warning
};

// Runs the same one-line block once for each RangeCase below.
class SegmentRange : public KFactorFile, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SegmentRange, SetsTheSegmentsOfItsRange) {
    const RangeCase& c = GetParam();
    // Each case writes the single data line "RANGE,0.5", so 0.5 marks exactly the segments the
    // range reached.
    one_board(block(std::string(c.range) + ",0.5\n"));
    K_FACTOR_INFO();
    // Collects the segments of board 1 whose k equals 0.5. Every other segment must still hold the
    // default 1.
    EXPECT_EQ(segments_with(KFACTOR_DATA.k, 1, 0.5f), c.set);
    // Only the reversed range may leave a box behind; on failure the report is printed to show
    // what was said.
    EXPECT_EQ(boxes().size(), c.warned ? 1u : 0u) << report();
    // partial(1) follows whether any segment changed. Case ":" sets all 20 segments to 0.5 and
    // still counts as partial, while "5:3" leaves every k at 1 and does not.
    EXPECT_EQ(KFACTOR_DATA.partial(1), !c.set.empty());
}

// Inclusive list of first..last. It is empty when first > last.
std::vector<int> seq(int first, int last) {
    std::vector<int> r;
    for (int s = first; s <= last; ++s) r.push_back(s);
    return r;
}

// An open end runs to the board's edge: "7:" covers 7..20 and ":3" covers 1..3. A third field
// after a second colon is passed over even when it is not a number ("2:4:X"). "5:3" sets nothing
// but only warns.
INSTANTIATE_TEST_SUITE_P(TwentySegments, SegmentRange,
                         ::testing::Values(RangeCase{"3", {3}, false}, RangeCase{"2:4", {2, 3, 4}, false},
                                           RangeCase{"7:", seq(7, 20), false}, RangeCase{":3", {1, 2, 3}, false},
                                           RangeCase{":", seq(1, 20), false}, RangeCase{"20", {20}, false},
                                           RangeCase{"2:4:9", {2, 3, 4}, false}, RangeCase{"2:4:X", {2, 3, 4}, false},
                                           RangeCase{"5:3", {}, true}));

// A warning, unlike an error, does not stop the run. Its box names the file, the block and the
// line as read.
TEST_F(KFactorFile, AReversedRangeIsWarnedAboutByFileAndLine) {
    one_board(block("5:3,0.5\n"));
    K_FACTOR_INFO();
    // text_lines drops the blank lines of the box, so the comparison sees only the text.
    EXPECT_EQ(text_lines(only_box()),
              (BoxLines{"WARNING", "=======", " In k-file KF.DAT:", " WAVEBOARD,PADDLE block", "Line >>>5:3,0.5<<<",
                        "The first segment of the range lies beyond its last one,", "so the line sets no segment."}));
}

struct FaultCase {
    const char* line;
    const char* message;
};

class DataLineFault : public KFactorFile, public ::testing::WithParamInterface<FaultCase> {};

// The stop status 10 and the " Error in k-file" head are common to every fault case; only the
// message line differs.
TEST_P(DataLineFault, StopsWithItsMessage) {
    const FaultCase& c = GetParam();
    one_board(block(std::string(c.line) + "\n"));
    EXPECT_STOP(10, K_FACTOR_INFO());
    const BoxLines box = only_box();
    ASSERT_GE(box.size(), 2u);
    // box[1], since the box opens with a blank line, as the full boxes below show.
    EXPECT_EQ(box[1], " Error in k-file KF.DAT:");
    // The message must match a whole report line, so the four leading blanks of the value messages
    // count.
    EXPECT_TRUE(report_has_line(c.message)) << report();
}

// A segment is a whole number within 1..20: "3.5" is not a number and "1:21" exceeds the 20
// segments. The value must lie in 0..1, so 1.0001 fails.
INSTANTIATE_TEST_SUITE_P(
    Ranges, DataLineFault,
    ::testing::Values(FaultCase{"0:3,0.5", "A segment number <=0 which is not correct."},
                      FaultCase{"3:0,0.5", "A segment number <=0 which is not correct."},
                      FaultCase{"1:21,0.5", "A segment number > # of segments in the board."},
                      FaultCase{"A:3,0.5", "A segment number is not a number."},
                      FaultCase{"3.5,0.5", "A segment number is not a number."},
                      // The value is checked before the range.
                      FaultCase{"0:3,1.5", "    has a k factor > 1."},
                      FaultCase{"4,1.0001", "    has a k factor > 1."}, FaultCase{"4,-0.1", "    has a k factor < 0."},
                      FaultCase{"4,X", "    has a k factor that is not a number."},
                      FaultCase{",0.5", "The first parameter field is empty."},
                      // An empty value would silently apply the previous line's value (or 0).
                      FaultCase{"3:5,", "    has no k factor."}, FaultCase{"3:5", "    has no k factor."}));

// A range fault names the block but quotes no line, while a value fault quotes it.
TEST_F(KFactorFile, ASegmentFaultNamesTheBlockButNotTheLine) {
    one_board(block("0:3,0.5\n"));
    EXPECT_STOP(10, K_FACTOR_INFO());
    EXPECT_EQ(only_box(), (BoxLines{"", " Error in k-file KF.DAT:", "", " WAVEBOARD,PADDLE block", "",
                                    "A segment number <=0 which is not correct.", "", "Please correct.", ""}));
}

// The quoted line has its blanks removed: "  4 , -0.1" becomes "4,-0.1".
TEST_F(KFactorFile, AValueFaultQuotesTheLineAsRead) {
    one_board(block("  4 , -0.1\n"));
    EXPECT_STOP(10, K_FACTOR_INFO());
    EXPECT_EQ(only_box(), (BoxLines{"", " Error in k-file KF.DAT:", "", " WAVEBOARD,PADDLE block", "",
                                    "Line >>>4,-0.1<<<", "    has a k factor < 0.", "", "Please correct.", ""}));
}

// "00000001:20" is eleven characters long. It stops with status 1 from the field reader, not with
// the status 10 of the k-file's own checks.
TEST_F(KFactorFile, ARangeOfElevenCharactersStopsInTheFieldReader) {
    one_board(block("00000001:20,0.5\n"));
    EXPECT_STOP(1, K_FACTOR_INFO());
}

// Data lines apply in file order, so a later line overwrites an earlier one on the same segment. A
// segment already idle keeps its value.
TEST_F(KFactorFile, LaterLinesWinAndIdleSegmentsKeepTheirValue) {
    board(1, "PADDLE", 20, 0, 0, 0, 20);
    // Marks segment 7 of board 1 idle before the k-file is read; idle takes the segment first and
    // the board second.
    BOARD_DATA.idle(7, 1) = true;
    // The directive is found case-blind, with blanks around the comma, after a comment line.
    facility("* the k-file\nk-file , kf.dat\n");
    // The line after END:WAVEBOARD lies outside any block, so segment 5 keeps 0.25 rather than
    // 0.75.
    dir_.write("kf.dat", "WAVEBOARD,PADDLE\n1:10,0.5\n5,0.25\nEND:WAVEBOARD\n"
                         "5, 0.75   this text between blocks is passed over\n");
    K_FACTOR_INFO();
    // 1:10 gave 0.5, except segment 5 (overwritten by the next line) and segment 7 (idle).
    EXPECT_EQ(segments_with(KFACTOR_DATA.k, 1, 0.5f), (std::vector<int>{1, 2, 3, 4, 6, 8, 9, 10}));
    EXPECT_EQ(KFACTOR_DATA.k(5, 1), 0.25f);
    EXPECT_EQ(KFACTOR_DATA.k(7, 1), 0.0f);  // idle before the file: k 0
    // Segments 11..20 are named by no line and keep the default 1.
    EXPECT_EQ(segments_with(KFACTOR_DATA.k, 1, 1.0f), seq(11, 20));
    EXPECT_EQ(KFACTOR_DATA.file_name, "kf.dat");  // as written in the facility file
}

// With no K-FILE directive, every segment of every board keeps k = 1, even an idle one.
TEST_F(KFactorFile, WithoutKFileEverySegmentKeepsOne) {
    board(1, "A", 3);
    board(2, "B", 4);
    // Segment 2 of board 1 is idle, yet below it still reads 1. With a k-file, an idle segment
    // reads 0 instead.
    BOARD_DATA.idle(2, 1) = true;
    // The facility holds only an empty WAVEBOARD block, so no k-file is named.
    facility("WAVEBOARD\nEND:WAVEBOARD\n");
    K_FACTOR_INFO();
    EXPECT_EQ(segments_with(KFACTOR_DATA.k, 1, 1.0f), seq(1, 3));
    EXPECT_EQ(segments_with(KFACTOR_DATA.k, 2, 1.0f), seq(1, 4));
    // The idle flags are left exactly as they were set.
    EXPECT_EQ(idle_segments(1), (std::vector<int>{2}));
    EXPECT_FALSE(KFACTOR_DATA.partial(1));
    EXPECT_FALSE(KFACTOR_DATA.partial(2));
    EXPECT_EQ(KFACTOR_DATA.k(5, 2), 0.0f);  // beyond the segments nothing is written
}

// Board A gets k 0 on every segment. On board B, segment 4 gets 1.0E-11, segment 5 gets 1 and
// segment 6 gets 0.
TEST_F(KFactorFile, ZeroAndTinyFactorsMakeSegmentsIdle) {
    board(1, "A", 6);
    board(2, "B", 6);
    // Segment 1 of board A is already idle and must end with k 0 like the rest.
    BOARD_DATA.idle(1, 1) = true;
    facility("K-FILE,KF.DAT\n");
    dir_.write("KF.DAT", "WAVEBOARD,A\n:,0\nEND:WAVEBOARD\nWAVEBOARD,B\n4,1.0E-11\n5,1\n6,0\nEND:WAVEBOARD\n");
    K_FACTOR_INFO();
    EXPECT_EQ(segments_with(KFACTOR_DATA.k, 1, 0.0f), seq(1, 6));
    EXPECT_EQ(idle_segments(1), seq(1, 6));
    EXPECT_FALSE(KFACTOR_DATA.partial(1));  // every k is 0
    EXPECT_EQ(KFACTOR_DATA.k(4, 2), 1.0E-11f);  // made idle, keeps its k
    EXPECT_EQ(idle_segments(2), (std::vector<int>{4, 6}));
    // Board B mixes k 1, a tiny k and k 0, which counts as partial.
    EXPECT_TRUE(KFACTOR_DATA.partial(2));
}

// Board A has two blocks and board B none. The second block is applied after the first and draws a
// warning but no stop.
TEST_F(KFactorFile, TwoBlocksForOneOfTwoBoardsApplyInFileOrderWithAWarning) {
    board(1, "A", 10);
    board(2, "B", 10);
    facility("K-FILE,KF.DAT\n");
    dir_.write("KF.DAT", "WAVEBOARD,A\n1:10,0.5\nEND:WAVEBOARD\nWAVEBOARD,A\n5,0.25\nEND:WAVEBOARD\n");
    K_FACTOR_INFO();
    // Segment 5 was set to 0.5 by the first block, then to 0.25 by the second.
    EXPECT_EQ(KFACTOR_DATA.k(5, 1), 0.25f);
    EXPECT_EQ(KFACTOR_DATA.k(4, 1), 0.5f);
    // Board B, named by no block, keeps k 1 everywhere.
    EXPECT_EQ(segments_with(KFACTOR_DATA.k, 2, 1.0f), seq(1, 10));
    const BoxLines box = text_lines(only_box());
    ASSERT_GE(box.size(), 5u);
    EXPECT_EQ(box[2], " In k-file KF.DAT:");
    // The warning quotes the head line of the second block. box[0] and box[1] are the WARNING
    // heading and its underline.
    EXPECT_EQ(box[3], "Line >>>WAVEBOARD,A<<<");
    EXPECT_EQ(box[4], "A second WAVEBOARD block for the same board.");
}

struct CensusCase {
    const char* file;
    // The whole k-file content goes in file, and lines holds the expected box text.
    std::vector<std::string> lines;   // after the head, blank lines left out
};

class Census : public KFactorFile, public ::testing::WithParamInterface<CensusCase> {};

// The census checks block names and the pairing of WAVEBOARD with END:WAVEBOARD before any data
// line is used.
TEST_P(Census, StopsWithItsMessage) {
    one_board(GetParam().file);
    EXPECT_STOP(10, K_FACTOR_INFO());
    BoxLines expected = {" Error in k-file KF.DAT:"};
    for (const std::string& l : GetParam().lines) expected.push_back(l);
    EXPECT_EQ(text_lines(only_box()), expected);
}

// Each file has one census fault. Note that the unknown name RUDDER is reported even though
// PADDLE's block is left open.
INSTANTIATE_TEST_SUITE_P(
    BlocksAndTheirEnds, Census,
    ::testing::Values(
        CensusCase{"WAVEBOARD\n1,0.5\nEND:WAVEBOARD\n", {"A WAVEBOARD block has no name.", "Please correct."}},
        CensusCase{"WAVEBOARD,RUDDER\nEND:WAVEBOARD\n",
                   {"The WAVEBOARD block name RUDDER", "is not an indication in the wave board configuration file."}},
        CensusCase{"WAVEBOARD,PADDLE\nEND:WAVEBOARD\nWAVEBOARD,PADDLE\nEND:WAVEBOARD\n",
                   {"More WAVEBOARD blocks then the number", "of boards used.", "(Blocks have the same name.)",
                    "Please correct."}},
        CensusCase{"1,0.5\n", {"Not any WAVEBOARD block found.", "Please correct."}},
        CensusCase{"WAVEBOARD,PADDLE\n1,0.5\n",
                   {"The last WAVEBOARD block has no END:WAVEBOARD line.", "Please correct."}},
        // A name that no board has, inside another block, stops the census first.
        CensusCase{"WAVEBOARD,PADDLE\n1,0.5\nWAVEBOARD,RUDDER\nEND:WAVEBOARD\n",
                   {"The WAVEBOARD block name RUDDER", "is not an indication in the wave board configuration file."}}));

// Both block names belong to boards, so the census passes on names and then stops on the unclosed
// block A, naming A rather than B.
TEST_F(KFactorFile, ABlockOpenedInsideAnotherIsRefusedWithTheFirstBlocksName) {
    board(1, "A", 4);
    board(2, "B", 4);
    facility("K-FILE,KF.DAT\n");
    dir_.write("KF.DAT", "WAVEBOARD,A\n1,0.5\nWAVEBOARD,B\nEND:WAVEBOARD\n");
    EXPECT_STOP(10, K_FACTOR_INFO());
    EXPECT_EQ(text_lines(only_box()), (BoxLines{" Error in k-file KF.DAT:", " The WAVEBOARD,A block",
                                                "has no END:WAVEBOARD line.", "Please correct."}));
}

// An empty parameter stops the run before any file is opened, and this box has no k-file head.
TEST_F(KFactorFile, TheFileNameMustBeGivenAndOpen) {
    board(1, "A", 4);
    facility("K-FILE,\n");
    EXPECT_STOP(10, K_FACTOR_INFO());
    EXPECT_EQ(text_lines(only_box()), (BoxLines{"The K-FILE directive found", "but it has no parameter.", "Please correct."}));
}

// The name is shown with its inner blank kept and its leading blank dropped, followed by the error
// number from the failed open.
TEST_F(KFactorFile, AMissingFileIsNamedAsWrittenWithTheErrorNumber) {
    board(1, "A", 4);
    facility("K-FILE, Missing k.dat\n");
    EXPECT_STOP(10, K_FACTOR_INFO());
    EXPECT_EQ(text_lines(only_box()), (BoxLines{"Opening the file with k-factors is a problem.", "The file name used:",
                                                "   Missing k.dat", "Error number=   2"}));
}

// The file exists only as sub/kf.dat, so it is reached through the case-blind fallback with the
// backslash taken as a directory separator.
TEST_F(KFactorFile, TheFileIsOpenedAsNamedWithoutASearchAndCaseBlindOnlyAsAFallback) {
    board(1, "A", 4);
    facility("K-FILE,SUB\\KF.DAT\n");
    dir_.write("sub/kf.dat", "WAVEBOARD,A\n2,0.5\nEND:WAVEBOARD\n");
    K_FACTOR_INFO();
    EXPECT_EQ(KFACTOR_DATA.k(2, 1), 0.5f);
}

}  // namespace
}  // namespace ruvo::test
