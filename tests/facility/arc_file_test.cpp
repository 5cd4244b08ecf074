// The reflection-compensation file: where it is found, what it settles, and the coefficient blocks
// of the short-wave modes in the facility file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/run_records.hpp"
#include "board_records_env.hpp"
#include "facility/arc_file.hpp"
#include "model/input_records.hpp"

namespace ruvo::test {
namespace {

// RUVOPC as a test sets it, restored afterwards.
class RuvopcGuard {
public:
    // Records the value RUVOPC has on construction; when the variable is absent, saved_ stays
    // empty so the destructor removes it instead of setting it.
    RuvopcGuard() {
        if (const char* v = std::getenv("RUVOPC")) saved_ = std::string(v);
    }
    // Puts the environment back as the constructor found it: the saved value is written back over
    // whatever a test set (the 1 allows overwriting), or the variable is removed again.
    ~RuvopcGuard() {
        if (saved_) ::setenv("RUVOPC", saved_->c_str(), 1);
        else ::unsetenv("RUVOPC");
    }
    // Copying is deleted so that only one guard restores the variable; a copy would restore it a
    // second time at its own destruction.
    RuvopcGuard(const RuvopcGuard&) = delete;
    RuvopcGuard& operator=(const RuvopcGuard&) = delete;
    // set and unset change only the environment, never saved_, so any number of calls within a
    // test still end in the value seen at construction.
    void set(const std::string& value) { ::setenv("RUVOPC", value.c_str(), 1); }
    void unset() { ::unsetenv("RUVOPC"); }

private:
    // Empty when RUVOPC was not set at construction.
    std::optional<std::string> saved_;
};

// The WAVEBOARD blocks of the facility file, as many as the boards.
constexpr std::string_view ONE_BLOCK = "WAVEBOARD\nEND:WAVEBOARD\n";
// Numbered blocks, one per board, for the runs with two boards.
constexpr std::string_view TWO_BLOCKS = "WAVEBOARD,1\nEND:WAVEBOARD\nWAVEBOARD,2\nEND:WAVEBOARD\n";

// A run for ARC_INFO: one facility file, an ARC file written into the temporary directory, and
// RUVOPC under the guard's control.
class ArcFile : public BoardRecordsRun {
protected:
    // RUVOPC is removed after the base set-up so the search for the file never sees the
    // environment of the machine; reflection compensation is asked for, because without it
    // ARC_INFO reads no ARC file at all (see the first test).
    void SetUp() override {
        BoardRecordsRun::SetUp();
        ruvopc_.unset();
        DIRECTIVE_DATA.reflection_compensation = true;
    }
    // One board PADDLE of 10 segments; the facility names ARC.DAT, which holds CONTENT.
    void one_board(const std::string& content) {
        board(1, "PADDLE", 10, 0, 0, 0, 10);
        // The facility file names ARC.DAT without a directory, so it is found in the working
        // directory, which is the temporary one.
        facility("ARC-FILE,ARC.DAT\n" + std::string(ONE_BLOCK));
        dir_.write("ARC.DAT", content);
    }
    // The default name PADDLE matches the board that one_board makes, so a block built without a
    // name belongs to that board.
    static std::string block(const std::string& lines, const std::string& name = "PADDLE") {
        return "WAVEBOARD," + name + "\n" + lines + "END:WAVEBOARD\n";
    }
    // The stored directory is joined straight to the file name (see the test with Sub/Arc.dat),
    // which is why every call passes it with a trailing '/'.
    void program_directory(const std::string& dir) {
        RUN_DATA.program_directory = dir;
    }

    // A member, so the environment is restored when the fixture is torn down, after each test.
    RuvopcGuard ruvopc_;
};

// With compensation off, the named file is never opened, every board stays at mode 0 with no
// coefficients, and no box is written; the table of mode names is still filled.
TEST_F(ArcFile, WithoutReflectionCompensationNothingIsRead) {
    DIRECTIVE_DATA.reflection_compensation = false;
    board(1, "PADDLE", 4);
    facility("ARC-FILE,NOWHERE.DAT\n");
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.mode(1), 0);
    EXPECT_FALSE(ARC_DATA.active(1));
    EXPECT_EQ(ARC_DATA.adjustment, 0.0f);
    EXPECT_EQ(ARC_DATA.coefficient_count(1, 1, 1), 0);
    EXPECT_EQ(ARC_DATA.mode_name[4], "SHORTWAVE-THEORY-3D");
    EXPECT_EQ(ARC_DATA.mode_name_length[3], 19);
    EXPECT_TRUE(boxes().empty());
}

// ":,1" sets every segment, "2,0" then segment 2, and "3:4,0.25" segments 3 and 4, so
// alpha(segment, board) ends at 1, 0, 0.25, 0.25; LONGWAVE-THEORY-3D gives mode 2. With no
// ARC-ADJUSTMENT line the adjustment is 1.
TEST_F(ArcFile, ACompensatingBoardKeepsItsModeAndAlphas) {
    one_board("ARC-ADJUSTSINE,0.5\n" +
              block("ARC-MODE,LONGWAVE-THEORY-3D\n:,1\n2,0\n3:4,0.25\n"));
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.mode(1), 2);
    EXPECT_TRUE(ARC_DATA.active(1));
    EXPECT_EQ(ARC_DATA.alpha(1, 1), 1.0f);
    EXPECT_EQ(ARC_DATA.alpha(2, 1), 0.0f);
    EXPECT_EQ(ARC_DATA.alpha(4, 1), 0.25f);
    EXPECT_EQ(ARC_DATA.adjustment, 1.0f);
    EXPECT_EQ(ARC_DATA.adjust_sine, 0.5f);
    EXPECT_TRUE(DIRECTIVE_DATA.reflection_compensation);
    EXPECT_EQ(ARC_DATA.filter_count(1), 0);
    // A long-wave board reads no coefficient block: its filter count is 0 and its coefficient
    // counts are -1, unlike the 0 left when compensation is off.
    EXPECT_EQ(ARC_DATA.coefficient_count(2, MAX_ARC_FILTERS, 1), -1);
    // file_name holds the full name under which the file was found, not the name as written in the
    // facility file.
    EXPECT_EQ(ARC_DATA.file_name, dir_.file("ARC.DAT"));
}

// what only labels a failing case; lines is the body of the board's block in the ARC file.
struct SettleCase {
    const char* what;
    const char* lines;
};

class Settling : public ArcFile, public ::testing::WithParamInterface<SettleCase> {};

// Each case leaves the board at mode 0 with all 10 alphas 0, and since no board then compensates,
// the global request for compensation is switched off.
TEST_P(Settling, ABoardWithoutModeOrAlphaDoesNotCompensate) {
    one_board(block(GetParam().lines));
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.mode(1), 0) << GetParam().what;
    EXPECT_FALSE(ARC_DATA.active(1));
    EXPECT_EQ(segments_with(ARC_DATA.alpha, 1, 0.0f).size(), 10u);
    EXPECT_FALSE(DIRECTIVE_DATA.reflection_compensation);
}

// No mode line, mode NONE, every alpha 0, and no alpha line at all: four ways for a board not to
// compensate.
INSTANTIATE_TEST_SUITE_P(Boards, Settling,
                         ::testing::Values(SettleCase{"no ARC-MODE line", ":,0.5\n"},
                                           SettleCase{"mode NONE", "ARC-MODE,NONE\n:,0.5\n"},
                                           SettleCase{"every alpha 0", "ARC-MODE,LONGWAVE-THEORY-2D\n:,0\n"},
                                           SettleCase{"no data line", "ARC-MODE,LONGWAVE-THEORY-2D\n"}));

// Board A has no block in the ARC file and stays off. Board B's block sets segments 2 to 4 to 0.5,
// but segment 3 of board 2 is idle, so only segments 2 and 4 keep an alpha.
TEST_F(ArcFile, OnlyTheBoardWithABlockCompensatesAndIdleSegmentsGetNoAlpha) {
    board(1, "A", 6);
    board(2, "B", 6);
    BOARD_DATA.idle(3, 2) = true;
    facility("ARC-FILE,ARC.DAT\n" + std::string(TWO_BLOCKS));
    dir_.write("ARC.DAT", block("ARC-MODE,LONGWAVE-THEORY-2D\n2:4,0.5\n", "B"));
    ARC_INFO();
    EXPECT_FALSE(ARC_DATA.active(1));
    EXPECT_TRUE(ARC_DATA.active(2));
    EXPECT_EQ(ARC_DATA.mode(2), 1);
    EXPECT_EQ(segments_with(ARC_DATA.alpha, 2, 0.5f), (std::vector<int>{2, 4}));
}

struct ArcFault {
    const char* lines;
    std::vector<std::string> message;   // after the line itself, blank lines left out
};

class ArcLineFault : public ArcFile, public ::testing::WithParamInterface<ArcFault> {};

// Each fault stops with code 10. The first two box lines name the file and the block; the third
// line is not compared, and the rest must equal the message.
TEST_P(ArcLineFault, StopsWithItsMessage) {
    one_board(block(GetParam().lines));
    EXPECT_STOP(10, ARC_INFO());
    const BoxLines box = text_lines(only_box());
    ASSERT_GE(box.size(), 3u);
    EXPECT_EQ(box[0], " Error in ARC-file " + dir_.file("ARC.DAT") + ":");
    EXPECT_EQ(box[1], " WAVEBOARD,PADDLE block");
    EXPECT_EQ(BoxLines(box.begin() + 3, box.end()), GetParam().message) << report();
}

// Alphas must lie in 0 to 1: 1.0001 and -0.0001 are refused just outside either bound. A segment
// field left empty before the comma has its own message.
INSTANTIATE_TEST_SUITE_P(
    Lines, ArcLineFault,
    ::testing::Values(ArcFault{"ARC-MODE\n", {"No code in the ARC-MODE directive.", "Please correct."}},
                      ArcFault{"ARC-MODE,LONGWAVE\n", {"No correct code used.", "Please correct."}},
                      ArcFault{"ARC-MODE,SHORTWAVE-THEORY\n", {"No correct code used.", "Please correct."}},
                      ArcFault{"1,1.0001\n", {"    has an alpha value > 1.", "Please correct."}},
                      ArcFault{"1,-0.0001\n", {"    has an alpha value < 0.", "Please correct."}},
                      ArcFault{"1,HALF\n", {"    has a not correct alpha value.", "Please correct."}},
                      ArcFault{"1,\n", {"    has no alpha value.", "Please correct."}},
                      ArcFault{",0.5\n", {"No segment indication found", "Please correct."}}));

// Only the first ARC-ADJUSTMENT line counts, so 0.3 is ignored; the angle factor keeps its default
// of 1.
TEST_F(ArcFile, AdjustmentsTakeTheFirstLineAndRefuseAnEmptyValue) {
    one_board("ARC-ADJUSTMENT,0.8\nARC-ADJUSTMENT,0.3\n" + block("ARC-MODE,LONGWAVE-THEORY-2D\n:,1\n"));
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.adjustment, 0.8f);
    EXPECT_EQ(ARC_DATA.adjust_sine, 1.0f);
}

// An adjustment keyword with an empty value stops, quoting the line between >>> and <<<.
TEST_F(ArcFile, AnAdjustmentWithoutValueIsRefused) {
    one_board("ARC-ADJUSTSINE,\n" + block("ARC-MODE,LONGWAVE-THEORY-2D\n:,1\n"));
    EXPECT_STOP(10, ARC_INFO());
    EXPECT_EQ(text_lines(only_box()), (BoxLines{" Error in ARC-file " + dir_.file("ARC.DAT") + ":",
                                                "Line >>>ARC-ADJUSTSINE,<<<", "The ARC-ADJUSTSINE directive has no value.",
                                                "Please correct."}));
}

// A factor beyond any gain is refused with the file, the line and the keyword; 0 and negative
// adjustments, and angle factors outside 0..2, are kept with a warning; the rest is silent.
TEST_F(ArcFile, AdjustmentsBeyondAnyGainAreRefusedAndOddOnesWarnedAbout) {
    // why is empty for accepted lines, since they write no box.
    struct Case {
        std::string line;
        enum { ACCEPTED, WARNED, REFUSED } outcome;
        std::string why;   // the first line of the box's explanation
    };
    // The opening words of the three warnings; each box goes on after them.
    const std::string off = "ARC-ADJUSTMENT 0 switches the reflection compensation off,";
    const std::string reversed = "A negative ARC-ADJUSTMENT reverses the reflection compensation,";
    const std::string sine = "With ARC-ADJUSTSINE outside 0 to 2 the angle factor of the";
    // 1E6 is accepted and 1000001 refused, so the bound 0.100000E+07 in the message is inclusive;
    // ARC-ADJUSTSINE 0 and 2 pass silently, so that range is inclusive too.
    const std::vector<Case> cases = {
        {"ARC-ADJUSTMENT,0.9", Case::ACCEPTED, ""},
        {"ARC-ADJUSTMENT,1E6", Case::ACCEPTED, ""},
        {"ARC-ADJUSTMENT,1000001", Case::REFUSED, "The ARC-ADJUSTMENT value is beyond any gain:"},
        {"ARC-ADJUSTMENT,3E38", Case::REFUSED, "The ARC-ADJUSTMENT value is beyond any gain:"},
        {"ARC-ADJUSTMENT,-3E38", Case::REFUSED, "The ARC-ADJUSTMENT value is beyond any gain:"},
        {"ARC-ADJUSTMENT,0", Case::WARNED, off},
        {"ARC-ADJUSTMENT,-0.5", Case::WARNED, reversed},
        {"ARC-ADJUSTSINE,0", Case::ACCEPTED, ""},
        {"ARC-ADJUSTSINE,2", Case::ACCEPTED, ""},
        {"ARC-ADJUSTSINE,2.5", Case::WARNED, sine},
        {"ARC-ADJUSTSINE,-0.1", Case::WARNED, sine},
        {"ARC-ADJUSTSINE,3E38", Case::REFUSED, "The ARC-ADJUSTSINE value is beyond any gain:"},
    };
    // All cases share one run, so each one rewrites the facility file and ARC.DAT before calling
    // ARC_INFO.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Whatever the previous case left in the flag, each case starts with compensation asked
        // for again; otherwise ARC_INFO would read nothing.
        DIRECTIVE_DATA.reflection_compensation = true;
        one_board(c.line + "\n" + block("ARC-MODE,LONGWAVE-THEORY-2D\n:,1\n"));
        // Boxes pile up in one report over the loop, so counts are compared with the number before
        // this case.
        const std::size_t before = boxes().size();
        const std::string file = " Error in ARC-file " + dir_.file("ARC.DAT") + ":";
        const std::string quoted = "Line >>>" + c.line + "<<<";
        switch (c.outcome) {
            case Case::ACCEPTED:
                ARC_INFO();
                EXPECT_EQ(boxes().size(), before) << report();
                break;
            case Case::WARNED: {
                ARC_INFO();
                // A warned value still reads the board: LONGWAVE-THEORY-2D gives mode 1.
                EXPECT_EQ(ARC_DATA.mode(1), 1) << "the board still compensates";
                ASSERT_EQ(boxes().size(), before + 1) << report();
                const BoxLines box = text_lines(boxes().back());
                ASSERT_GE(box.size(), 6u);
                EXPECT_EQ(box[2], "In the ARC-file " + dir_.file("ARC.DAT") + ":");
                EXPECT_EQ(box[3], quoted);
                EXPECT_EQ(box[4], c.why);
                EXPECT_EQ(box.back(), "The program does not stop.");
                break;
            }
            case Case::REFUSED:
                // A refused value stops with code 10 and a box of exactly five lines, the bound
                // included.
                EXPECT_STOP(10, ARC_INFO());
                ASSERT_EQ(boxes().size(), before + 1) << report();
                EXPECT_EQ(text_lines(boxes().back()),
                          (BoxLines{file, quoted, c.why, "its size must not exceed 0.100000E+07.", "Please correct."}));
                break;
        }
    }
}

// A name with a drive letter is a full descriptor, as the facility file's name is: it is tried
// without its drive (from the root, or after "C:" alone from the working directory) and nowhere
// else.
TEST_F(ArcFile, ANameWithADriveLetterIsTriedAloneWithoutItsDrive) {
    // good sets every alpha to 1, so an alpha of 1 shows which file was read.
    const std::string good = block("ARC-MODE,LONGWAVE-THEORY-2D\n:,1\n");
    board(1, "PADDLE", 10);
    dir_.write("sub/Arc.dat", good);
    dir_.write("Arc.dat", good);
    // The drive-letter cases need the working-folder link; without it the test is skipped with the
    // reason.
    if (const std::string why = why_no_working_folder_link(); !why.empty()) GTEST_SKIP() << why;
    // "C:" followed by a full path: the drive is dropped and the path is opened as it stands, so
    // file_name is that path.
    const std::string whole = (WORKING_FOLDER / "sub/Arc.dat").string();
    facility("ARC-FILE,C:" + whole + "\n" + std::string(ONE_BLOCK));
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.file_name, whole);
    EXPECT_EQ(ARC_DATA.alpha(1, 1), 1.0f);

    // A drive letter followed by a bare name is taken from the working directory, so d:Arc.dat
    // resolves to the temporary directory's Arc.dat.
    facility("ARC-FILE,d:Arc.dat\n" + std::string(ONE_BLOCK));
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.file_name, dir_.file("Arc.dat"));

    // Not in the working directory: RUVOPC and the program's directory are not tried.
    dir_.write("home/Other.dat", good);
    // Other.dat exists under RUVOPC and the program directory but not in the working directory;
    // since a drive-letter name is tried only there, the run stops and the box shows error number
    // 2.
    dir_.write("prog/Other.dat", good);
    ruvopc_.set(dir_.file("home"));
    program_directory(dir_.file("prog") + "/");
    facility("ARC-FILE,C:Other.dat\n" + std::string(ONE_BLOCK));
    EXPECT_STOP(10, ARC_INFO());
    EXPECT_EQ(text_lines(only_box()), (BoxLines{"Opening the file with ARC-factors is a problem.", "The file looked for:",
                                                "   " + dir_.file("Other.dat"), "Error number=   2"}));
}

// A value that is not a number stops with code 1 in the conversion, not with code 10 and a box as
// the format checks do.
TEST_F(ArcFile, ANonNumericAdjustmentStopsInTheConversion) {
    one_board("ARC-ADJUSTMENT,ONE\n" + block("ARC-MODE,LONGWAVE-THEORY-2D\n:,1\n"));
    EXPECT_STOP(1, ARC_INFO());
}

// The box is compared with its blank lines, since text_lines is not applied here.
TEST_F(ArcFile, AskedWithoutArcFileDirective) {
    board(1, "PADDLE", 4);
    facility("K-FILE,K.DAT\n");
    EXPECT_STOP(10, ARC_INFO());
    EXPECT_EQ(only_box(), (BoxLines{"Asked for reflection compensation but", " no file with ARC-information found.", "",
                                    "Please correct.", ""}));
}

// An ARC-FILE line without a name gets its own message rather than the one for a missing
// directive.
TEST_F(ArcFile, ArcFileDirectiveWithoutName) {
    board(1, "PADDLE", 4);
    facility("ARC-FILE\n");
    EXPECT_STOP(10, ARC_INFO());
    EXPECT_EQ(text_lines(only_box()), (BoxLines{"The ARC-FILE directive found", "but it has no parameter.", "Please correct."}));
}

// Where the file is looked for: the working directory, RUVOPC, the program's directory.
TEST_F(ArcFile, SearchOrderWorkingDirectoryThenRuvopcThenProgramDirectory) {
    // good has alpha 1 and other alpha 0.5, so the value read tells which copy was found.
    const std::string good = block("ARC-MODE,LONGWAVE-THEORY-2D\n:,1\n");
    const std::string other = block("ARC-MODE,LONGWAVE-THEORY-2D\n:,0.5\n");
    board(1, "PADDLE", 10);
    // The keyword is matched in lower case and with spaces around the comma, while the name keeps
    // its case.
    facility("arc-file , Arc.dat\n" + std::string(ONE_BLOCK));
    dir_.write("home/Arc.dat", other);
    dir_.write("prog/Arc.dat", other);
    // A relative RUVOPC is taken from the working directory: the second search finds home/Arc.dat
    // under the temporary directory.
    ruvopc_.set("home");
    program_directory(dir_.file("prog") + "/");

    // With all three copies present the working directory wins; removing each found copy in turn
    // exposes the next place in the order.
    dir_.write("Arc.dat", good);
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.file_name, dir_.file("Arc.dat"));
    EXPECT_EQ(ARC_DATA.alpha(1, 1), 1.0f);

    std::filesystem::remove(dir_.file("Arc.dat"));
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.file_name, dir_.file("home/Arc.dat"));

    std::filesystem::remove(dir_.file("home/Arc.dat"));
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.file_name, dir_.file("prog/Arc.dat"));
    EXPECT_EQ(ARC_DATA.alpha(1, 1), 0.5f);
}

// RUVOPC is unset by SetUp and is skipped rather than taken as a directory; the name with a
// subdirectory and mixed case is found under the program directory as written.
TEST_F(ArcFile, AnUnsetRuvopcIsNoDirectoryAndTheNameKeepsItsCase) {
    board(1, "PADDLE", 10);
    facility("ARC-FILE,Sub/Arc.dat\n" + std::string(ONE_BLOCK));
    dir_.write("prog/Sub/Arc.dat", block("ARC-MODE,LONGWAVE-THEORY-2D\n:,1\n"));
    program_directory(dir_.file("prog") + "/");
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.file_name, dir_.file("prog") + "/Sub/Arc.dat");
}

// When no place holds the file, the box shows the name as written in the facility file, not any of
// the paths tried.
TEST_F(ArcFile, NotFoundAnywhere) {
    board(1, "PADDLE", 10);
    facility("ARC-FILE,ARC.DAT\n");
    ruvopc_.set(dir_.file("home"));
    program_directory(dir_.file("prog") + "/");
    EXPECT_STOP(10, ARC_INFO());
    EXPECT_EQ(only_box(), (BoxLines{"finding the file with ARC-factors is a problem.", "", "The file looked for:",
                                    "   ARC.DAT", ""}));
}

// An absolute name is tried only as given: the copy in the program directory is not used, and the
// box shows the open's error number.
TEST_F(ArcFile, AnAbsoluteNameIsTriedAloneAndShowsTheErrorNumber) {
    board(1, "PADDLE", 10);
    if (const std::string why = why_no_working_folder_link(); !why.empty()) GTEST_SKIP() << why;
    const std::string absent = (WORKING_FOLDER / "none/ARC.DAT").string();
    facility("ARC-FILE," + absent + "\n");
    dir_.write("prog/ARC.DAT", block("ARC-MODE,LONGWAVE-THEORY-2D\n:,1\n"));
    program_directory(dir_.file("prog") + "/");
    EXPECT_STOP(10, ARC_INFO());
    EXPECT_EQ(text_lines(only_box()), (BoxLines{"Opening the file with ARC-factors is a problem.", "The file looked for:",
                                                "   " + absent, "Error number=   2"}));
}

// ---- coefficient blocks ----------------------------------------------------------------------

class ArcCoefficients : public ArcFile {
protected:
    // One board of MODE whose WAVEBOARD block in the facility file holds BLOCK_LINES.
    void short_wave(const std::string& mode, const std::string& block_lines) {
        // The facility file's block for PADDLE carries the coefficient blocks to test, and ARC.DAT
        // gives the board MODE with every alpha 1, so the board compensates.
        board(1, "PADDLE", 10);
        facility("ARC-FILE,ARC.DAT\nWAVEBOARD\nINDICATION,PADDLE\n" + block_lines + "END:WAVEBOARD\n");
        dir_.write("ARC.DAT", block("ARC-MODE," + mode + "\n:,1\n"));
    }
    // Filter 1 gets poles c and 0.5 and a zero c; c is written with std::to_string, so 2 becomes
    // "2.000000", and the first pole then tells which block was read.
    static std::string coefficients(const std::string& head, float c) {
        const std::string v = std::to_string(c);
        return head + "\nPOLE,1," + v + ",0.5\nZERO,1," + v + "\nEND:ARC-COEFFICIENTS\n";
    }
};

// The indices are type (1 pole, 2 zero), filter, coefficient, board: filter 1 of the exact
// SHORTWAVE-THEORY-3D block has 2 poles, 3 and 0.5, and 1 zero, and filter 2, never given, counts
// -1.
TEST_F(ArcCoefficients, TheExactModeWinsThenTheLastShortenedWordThenTheFirstWithoutWord) {
    const std::string three = coefficients("ARC-COEFFICIENTS", 1) + coefficients("ARC-COEFFICIENTS,SHORTWAVE-THEORY", 2) +
                              coefficients("ARC-COEFFICIENTS,SHORTWAVE-THEORY-3D", 3);
    short_wave("SHORTWAVE-THEORY-3D", three);
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.coefficients(1, 1, 1, 1), 3.0f);
    EXPECT_EQ(ARC_DATA.coefficients(1, 1, 2, 1), 0.5f);
    EXPECT_EQ(ARC_DATA.coefficient_count(1, 1, 1), 2);
    EXPECT_EQ(ARC_DATA.coefficient_count(2, 1, 1), 1);
    EXPECT_EQ(ARC_DATA.coefficient_count(1, 2, 1), -1);
    EXPECT_EQ(ARC_DATA.filter_count(1), 1);
}

// chosen 0 means no block fits the mode and the run must stop.
struct HeadCase {
    const char* mode;
    const char* heads;   // one letter per block: N no word, S shortened, 2 / 3 the full words, L long-wave
    float chosen;        // the first coefficient of the block read (its position from 1)
};

class HeadChoice : public ArcCoefficients, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(HeadChoice, ReadsTheBlockChosenForTheMode) {
    std::string lines;
    float position = 0;
    // Each letter adds a block whose first coefficient is its position, so the block read shows up
    // as a number.
    for (const char* h = GetParam().heads; *h; ++h) {
        position += 1;
        std::string head = "ARC-COEFFICIENTS";
        if (*h == 'S') head += ",SHORTWAVE-THEORY";
        if (*h == '2') head += ",SHORTWAVE-THEORY-2D";
        if (*h == '3') head += ",SHORTWAVE-THEORY-3D";
        if (*h == 'L') head += ",LONGWAVE-THEORY-2D";
        lines += coefficients(head, position);
    }
    short_wave(GetParam().mode, lines);
    // Neither a block for another full mode nor a long-wave block fits, so "3L" and an empty list
    // both end here.
    if (GetParam().chosen == 0) {
        EXPECT_STOP(10, ARC_INFO());
        EXPECT_EQ(text_lines(only_box()), (BoxLines{"Error found in:", "   WAVEBOARD block number: 1",
                                                    "No ARC-COEFFICIENTS-block found.",
                                                    "This is obliged for the SHORTWAVE-THEORY mode."}));
        return;
    }
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.coefficients(1, 1, 1, 1), GetParam().chosen) << report();
}

// For SHORTWAVE-THEORY-2D: "NS3" reads the shortened block 2, "3N2S2" the first exact block 3,
// "NSNS" the last shortened block 4, "NN" the first block without a word.
INSTANTIATE_TEST_SUITE_P(
    Heads, HeadChoice,
    ::testing::Values(HeadCase{"SHORTWAVE-THEORY-2D", "NS3", 2}, HeadCase{"SHORTWAVE-THEORY-3D", "NS", 2},
                      HeadCase{"SHORTWAVE-THEORY-2D", "NS", 2}, HeadCase{"SHORTWAVE-THEORY-2D", "3N2S2", 3},
                      HeadCase{"SHORTWAVE-THEORY-2D", "NSNS", 4}, HeadCase{"SHORTWAVE-THEORY-2D", "NN", 1},
                      HeadCase{"SHORTWAVE-THEORY-2D", "3L", 0}, HeadCase{"SHORTWAVE-THEORY-3D", "", 0}));

// A long-wave board reads no coefficient block, so even a malformed one without an end stops
// nothing.
TEST_F(ArcCoefficients, LongWaveAndNonCompensatingBoardsReadNoBlock) {
    short_wave("LONGWAVE-THEORY-2D", "ARC-COEFFICIENTS\nPOLE,X\n");
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.filter_count(1), 0);
    EXPECT_EQ(ARC_DATA.coefficient_count(1, 1, 1), -1);
}

// The facility blocks come in the order board 2, then board 1, and board B lists filters 5 down to
// 1; each board still gets its own count, 2 for A and 5 for B.
TEST_F(ArcCoefficients, TwoBoardsKeepTheirOwnFilterCounts) {
    board(1, "A", 4);
    board(2, "B", 4);
    std::string five;
    for (int f = 5; f >= 1; --f) five += "POLE," + std::to_string(f) + ",1\nZERO," + std::to_string(f) + ",1\n";
    facility("ARC-FILE,ARC.DAT\nWAVEBOARD,2\nINDICATION,B\nARC-COEFFICIENTS\n" + five +
             "END:ARC-COEFFICIENTS\nEND:WAVEBOARD\nWAVEBOARD,1\nINDICATION,A\nARC-COEFFICIENTS\n"
             "POLE,2,1\nZERO,2,1\nPOLE,1,1\nZERO,1,1\nEND:ARC-COEFFICIENTS\nEND:WAVEBOARD\n");
    dir_.write("ARC.DAT", block("ARC-MODE,SHORTWAVE-THEORY-2D\n:,1\n", "A") +
                              block("ARC-MODE,SHORTWAVE-THEORY-3D\n:,1\n", "B"));
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.filter_count(1), 2);
    EXPECT_EQ(ARC_DATA.filter_count(2), 5);
}

struct CoefficientFault {
    const char* lines;   // between the head ARC-COEFFICIENTS and END:ARC-COEFFICIENTS
    std::vector<std::string> message;   // after the block's number, blank lines left out
};

class CoefficientLineFault : public ArcCoefficients, public ::testing::WithParamInterface<CoefficientFault> {};

// Every box starts with "Error found in:" and the block number; the message follows with blank
// lines removed.
TEST_P(CoefficientLineFault, StopsWithItsMessage) {
    short_wave("SHORTWAVE-THEORY-2D", "ARC-COEFFICIENTS,SHORTWAVE-THEORY\n" + std::string(GetParam().lines) +
                                          "END:ARC-COEFFICIENTS\n");
    EXPECT_STOP(10, ARC_INFO());
    BoxLines expected = {"Error found in:", "   WAVEBOARD block number: 1"};
    for (const std::string& l : GetParam().message) expected.push_back(l);
    EXPECT_EQ(text_lines(only_box()), expected);
}

// The head used by each fault case, which many messages quote.
const std::string H = "ARC-COEFFICIENTS,SHORTWAVE-THEORY";

// Filter 2 missing between 1 and 3, a filter with poles but no zeros, more than 10 coefficients on
// a line, and a filter number above 10 or below 1 are each refused with their own message.
INSTANTIATE_TEST_SUITE_P(
    Lines, CoefficientLineFault,
    ::testing::Values(
        CoefficientFault{"POLE,1,1\nZERO,1,1\nPOLE,3,1\nZERO,3,1\n",
                         {H, "Not all the filters have", "sets of coefficients.",
                          "At least a filter has no POLES and ZEROS", "or is not defined."}},
        CoefficientFault{"POLE,1\nZERO,1,1\n",
                         {H, "Not all the filters have", "sets of coefficients.", "At least a filter has no POLES"}},
        CoefficientFault{"POLE,1,1\n", {H, "Not all the filters have", "sets of coefficients.", "At least a filter has no ZEROS"}},
        CoefficientFault{"", {"The block " + H, "has not any set of coefficients."}},
        CoefficientFault{"POLE,1,1,2,3,4,5,6,7,8,9,10,11\n",
                         {H, "The number of coefficients in a line", "exceeds the maximum of 10",
                          "If you need more warn the Administrator"}},
        CoefficientFault{"POLE,11,1\n", {H, "The filter number exceeds the number allowed.", "Maximum allowed is 10",
                                         "If you need more warn the Administrator"}},
        CoefficientFault{"POLE,0,1\n", {H, "A filter number must be 1 or greater."}},
        CoefficientFault{"POLE,1,1\nPOLE,1,2\n", {H, "More than one line  found for the filter and", "a coefficients type."}},
        CoefficientFault{"POLE,,1\n", {"Pole and zero lines for ARC-coefficients", "must have a filter number."}},
        CoefficientFault{"POLE,1.5,1\n", {"Pole and zero lines for ARC-coefficients", "must have an integer filter number."}},
        CoefficientFault{"POLE,1,1,,2\n", {"A line in the block " + H, "has at least one empty parameter field:",
                                           "POLE,1,1,,2", "Please correct."}},
        CoefficientFault{"POLE,1,A\n", {"A line in the block " + H, "has a non-numeric parameter.", "Please correct."}},
        CoefficientFault{"GAIN,1,1\n", {"The lines in block " + H, "must start with POLE or ZERO."}}));

// Both limits are inclusive: 10 filters, and 10 coefficients on one line, are read whole.
TEST_F(ArcCoefficients, TenCoefficientsAndFilterTenAreAccepted) {
    std::string lines;
    for (int f = 1; f <= 10; ++f)
        lines += "POLE," + std::to_string(f) + ",1,2,3,4,5,6,7,8,9,10\nZERO," + std::to_string(f) + ",1\n";
    short_wave("SHORTWAVE-THEORY-2D", "ARC-COEFFICIENTS\n" + lines + "END:ARC-COEFFICIENTS\n");
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.filter_count(1), 10);
    EXPECT_EQ(ARC_DATA.coefficient_count(1, 10, 1), 10);
    EXPECT_EQ(ARC_DATA.coefficients(1, 10, 10, 1), 10.0f);
}

// A POLE line with no values does not count as a duplicate: the later POLE,1,4 takes its place and
// gives 1 pole of 4, unlike two full POLE lines for one filter, which are refused.
TEST_F(ArcCoefficients, AnEmptyPoleLineIsReplacedByALaterOne) {
    short_wave("SHORTWAVE-THEORY-2D", "ARC-COEFFICIENTS\nPOLE,1\nZERO,1,2\nPOLE,1,4\nEND:ARC-COEFFICIENTS\n");
    ARC_INFO();
    EXPECT_EQ(ARC_DATA.coefficient_count(1, 1, 1), 1);
    EXPECT_EQ(ARC_DATA.coefficients(1, 1, 1, 1), 4.0f);
}

// The search for a block's end stops at the next head, so the END after the second head does not
// close the first block.
TEST_F(ArcCoefficients, AnEndThatStandsOnlyAfterTheNextHeadIsNotFound) {
    short_wave("SHORTWAVE-THEORY-2D",
               "ARC-COEFFICIENTS,SHORTWAVE-THEORY-2D\nPOLE,1,1\nZERO,1,1\nARC-COEFFICIENTS\nEND:ARC-COEFFICIENTS\n");
    EXPECT_STOP(10, ARC_INFO());
    EXPECT_EQ(text_lines(only_box()), (BoxLines{"Error found in:", "   WAVEBOARD block number: 1",
                                                "The block ARC-COEFFICIENTS,SHORTWAVE-THEORY-2D",
                                                "has no END:ARC-COEFFICIENTS directive."}));
}

}  // namespace
}  // namespace ruvo::test
