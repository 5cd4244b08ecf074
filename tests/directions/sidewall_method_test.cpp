// The side-wall method: the DALRYMPLE directive and its companions, the geometry of the section
// between the walls, the modulation-factors and bottom files, and the head of the wave-info file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Ruvogen/messages.hpp"
#include "Ruvogen/output_files.hpp"
#include "directions/sidewall_method.hpp"
#include "driver/sizing_test_env.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

// One board along the y axis from (0, 0) to (0, 15) in 30 segments of 0.5 m, sending its waves
// along +x; two walls across it, 12 m apart (1.5 and 13.5 m from START), 20 and 15 m long.
class SidewallMethod : public SizingRun {
protected:
    // The base set-up runs first. The fixture's defaults follow: a depth of 0.8 m and no
    // reflection compensation, which the method refuses. Every case therefore starts from a run
    // that DALRYMPLE,PREPARE accepts unless the case changes something.
    void SetUp() override {
        SizingRun::SetUp();
        DIRECTIVE_DATA.depth = 0.8f;
        DIRECTIVE_DATA.reflection_compensation = false;
        // A length of 15 m over 30 segments gives the 0.5 m width that the head prints as
        // SEGMENT-WIDTH,0.500.
        board(1, 0.0f, 0.0f, 0.0f, 15.0f, 30);
        // 1.5 m and 13.5 m are the borders after segments 3 and 27 (1.5 / 0.5 = 3, 13.5 / 0.5 =
        // 27), so the 12 m section spans 24 segments.
        walls(1.5f, 13.5f);
        // This is the board whose segments give the section; only
        // WithTwoBoardsTheChosenBoardGivesTheSection selects another.
        SIDEWALL_DATA.selected_board = 1;
    }
    void TearDown() override {
        // Closes every unit the case left open, such as the command file or a results file, before
        // the base tear-down runs.
        UNITS().close_all();
        SizingRun::TearDown();
    }
    // A fresh run in the same folder, for the next case of a table.
    void fresh() {
        // Units are closed before the run state is reset, and SetUp then lays out the board and
        // walls again. One table case therefore leaves no walls, flags or open units to the next,
        // while the files written to dir_ stay for it.
        UNITS().close_all();
        reset_run_state();
        SetUp();
    }

    // board_count only grows, so laying out board 2 after board 1 keeps both, and laying out board
    // 1 again keeps a count of 2.
    static void board(std::int32_t b, float x1, float y1, float x2, float y2, std::int32_t segments) {
        BoardData& d = BOARD_DATA;
        d.board_count = std::max(d.board_count, b);
        // line(1..4, b) take x1, y1, x2, y2 in that order from the temporary vector, indexed by i
        // - 1.
        for (std::int32_t i = 1; i <= 4; ++i) d.line(i, b) = std::vector<float>{x1, y1, x2, y2}[std::size_t(i - 1)];
        d.segment_count(b) = segments;
        // The width is the board's length over its segments: hypot(0, 15) / 30 = 0.5 m for the
        // fixture, and hypot(0, 300) / 30 = 10 m in
        // AValueThatDoesNotFitTheHeadIsRefusedBeforeWriting.
        d.segment_width(b) = std::hypot(x2 - x1, y2 - y1) / static_cast<float>(segments);
        d.minimum_angle(b) = 5.0f;
    }
    static void wall(std::int32_t w, float x1, float y1, float x2, float y2) {
        // As for boards, the count only grows; line(1..4, w) hold the wall's x1, y1, x2, y2.
        WALL_DATA.wall_count = std::max(WALL_DATA.wall_count, w);
        WALL_DATA.line(1, w) = x1;
        WALL_DATA.line(2, w) = y1;
        WALL_DATA.line(3, w) = x2;
        WALL_DATA.line(4, w) = y2;
    }
    // Walls across the board at Y1 (20 m long) and Y2 (15 m long).
    static void walls(float y1, float y2) {
        // Both walls start at x = 0, on the board's line, and run along +x, so each meets the
        // board at its own y. The shorter one, 15 m, bounds DISTANCE-TO-REALISATION, as
        // TheRealisationDistanceLiesWithinTheShorterWall shows.
        wall(1, 0.0f, y1, 20.0f, y1);
        wall(2, 0.0f, y2, 15.0f, y2);
    }

    void command(const std::string& text) { open_command_file(text); }
    // DALRYMPLE on a command file of a PREPARE run with the further directives MORE.
    void prepare(const std::string& more = "") {
        // The DALRYMPLE,PREPARE line always comes first, and the directives in MORE follow in the
        // order given.
        command("DALRYMPLE,PREPARE\n" + more);
        DALRYMPLE();
    }
    // The run's normal end for its output files; the wave-info file under its name NAME.
    std::string wave_info(const std::string& name = "DALRYMPL.WVE") {
        // COMMIT_OUTPUT_FILES gives the pending output files their names, so NAME can be read only
        // after it; before it RUN7.WVE does not exist.
        COMMIT_OUTPUT_FILES();
        return dir_.read(name);
    }

    // The box of the run that STEP stops with stop code 10.
    template <class Step>
    BoxLines refusal(Step&& step) {
        // When no box was shown, the single line "(no box)" is returned, so the comparison fails
        // with readable text instead of back() being called on an empty vector.
        EXPECT_STOP(10, step());
        const auto all = boxes();
        return all.empty() ? BoxLines{"(no box)"} : all.back();
    }
    BoxLines refusal_of(const std::string& more) {
        return refusal([&] { prepare(more); });
    }

};

TEST_F(SidewallMethod, WithoutTheMethodNothingElseIsRead) {
    // The second text names NONE together with further directives, one of them a negative distance
    // that a PREPARE run refuses. Wall count 0 and two boards are also set below, and a PREPARE
    // run refuses either. A completed run therefore shows that no check or further directive of
    // the method is taken up.
    for (const std::string text : {"", "DALRYMPLE,NONE\nWAVE-INFO-FILE,\nDISTANCE-TO-REALISATION,-1\n"}) {
        SCOPED_TRACE(text);
        WALL_DATA.wall_count = 0;
        BOARD_DATA.board_count = 2;
        command(text);
        ASSERT_TRUE(completes([] { DALRYMPLE(); }));
        EXPECT_EQ(SIDEWALL_DATA.method_word(), "NONE");
        EXPECT_EQ(SIDEWALL_DATA.wave_info_unit, 0);
        EXPECT_TRUE(OUTPUT_FILES.pending.empty());
        EXPECT_TRUE(boxes().empty());
        // The command unit is closed so that the next text is opened afresh on it.
        UNITS().close(COMMAND_UNIT);
    }
}

TEST_F(SidewallMethod, TheMethodWordIsOneOfThree) {
    // Lower case and a blank after the comma are accepted; the word is kept in upper case with
    // length 7, that of PREPARE.
    command("dalrymple, prepare\n");
    ASSERT_TRUE(completes([] { DALRYMPLE(); }));
    EXPECT_EQ(SIDEWALL_DATA.method_word(), "PREPARE");
    EXPECT_EQ(SIDEWALL_DATA.method_length, 7);

    // A line with no parameter and a line with a wrong word get different boxes; only the second
    // quotes the command line.
    EXPECT_EQ(refusal([&] {
                  command("DALRYMPLE\n");
                  DALRYMPLE();
              }),
              (BoxLines{"", "The DALRYMPLE command has no parameter.", "Please correct."}));
    EXPECT_EQ(refusal([&] {
                  command("DALRYMPLE,PREP\n");
                  DALRYMPLE();
              }),
              (BoxLines{"", "Command line:", "   DALRYMPLE,PREP", "", "The DALRYMPLE command has no correct parameter.",
                        "It must be PREPARE, CONTINUED", "or NONE.", "Please correct."}));
}

// The checks before any file is looked at, each in a setting where only it fails.
TEST_F(SidewallMethod, TheRunMustSuitTheMethod) {
    // Each case changes one thing of the fixture's run. The two-boards case also leaves a single
    // wall, yet its box is the board one, so the board count is checked before the wall count.
    const struct {
        const char* name;
        std::function<void()> setting;
        std::string more;
        BoxLines box;
    } cases[] = {
        {"two boards", [] { BOARD_DATA.board_count = 2; WALL_DATA.wall_count = 1; }, "",
         {"", "The Dalrymple method needs just", "one wave board.", "Please correct."}},
        {"one wall", [] { WALL_DATA.wall_count = 1; }, "",
         {"", "The Dalrymple method needs two", "reflection walls.", "Please correct."}},
        {"no file name", [] {}, "WAVE-INFO-FILE\n",
         {"", "The WAVE-INFO-FILE command has no parameter.", "Please correct."}},
        {"second order", [] { DIRECTIVE_DATA.second_order = true; }, "",
         {"", "Asked for the Dalrymple method and", "also for second order corrections.",
          "This combination is not allowed.", "Please correct."}},
        {"compensation", [] { DIRECTIVE_DATA.reflection_compensation = true; }, "",
         {"", "Asked for the Dalrymple method and", "also for reflection compensation.",
          "This combination is not allowed.", "Please correct."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        c.setting();
        EXPECT_EQ(refusal_of(c.more), c.box);
        // No wave-info file was queued, so every refusal here comes before it is queued.
        EXPECT_TRUE(OUTPUT_FILES.pending.empty());
    }
}

TEST_F(SidewallMethod, TheFileNameTakesTheExtensionOfTheMethod) {
    // The two results files that the CONTINUED cases look for are written once before the loop;
    // fresh() keeps them.
    dir_.write("RUN7.DAL", "DPHASE-MODE\n");
    dir_.write("DALRYMPL.DAL", "DPHASE-MODE\n");
    const struct {
        const char* method;
        const char* directive;
        const char* name;
    } cases[] = {
        {"PREPARE", "WAVE-INFO-FILE,RUN7\n", "RUN7.WVE"},     {"PREPARE", "WAVE-INFO-FILE,RUN7.OLD\n", "RUN7.WVE"},
        {"PREPARE", "", "DALRYMPL.WVE"},                      {"CONTINUED", "WAVE-INFO-FILE,RUN7\n", "RUN7.DAL"},
        {"CONTINUED", "WAVE-INFO-FILE,RUN7.OLD\n", "RUN7.DAL"}, {"CONTINUED", "", "DALRYMPL.DAL"},
    };
    // Any extension given is replaced: RUN7.OLD becomes RUN7.WVE under PREPARE and RUN7.DAL under
    // CONTINUED. Without WAVE-INFO-FILE the name is DALRYMPL with the method's extension.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.directive);
        fresh();
        command("DALRYMPLE," + std::string(c.method) + "\n" + c.directive);
        ASSERT_TRUE(completes([] { DALRYMPLE(); }));
        EXPECT_EQ(SIDEWALL_DATA.wave_info_file.str(), c.name);
        EXPECT_GE(SIDEWALL_DATA.wave_info_unit, 100);
        // The results file is open to be read; the wave-info file waits for the end of the run.
        const bool continued = std::string(c.method) == "CONTINUED";
        EXPECT_EQ(UNITS().read_only(SIDEWALL_DATA.wave_info_unit), continued);
        // Only PREPARE queues its file, as one pending output; CONTINUED opens its file read-only
        // and queues nothing.
        EXPECT_EQ(OUTPUT_FILES.pending.size(), continued ? 0u : 1u);
    }
}

TEST_F(SidewallMethod, ANameTooLongForItsExtensionIsRefused) {
    // 62 characters plus ".WVE" make 66, beyond the 64 allowed; the box quotes the name with its
    // extension.
    const std::string name(62, 'W');
    EXPECT_EQ(refusal_of("WAVE-INFO-FILE," + name + "\n"),
              (BoxLines{"", "The WAVE-INFO-FILE command names the file", "   " + name + ".WVE",
                        "whose name is longer than 64 characters.", "Please correct."}));
}

TEST_F(SidewallMethod, AContinuedRunNeedsItsResultsFile) {
    // The name RUN7.WVE is given, yet the run looks for RUN7.DAL, with the extension of CONTINUED,
    // and this case writes no such file.
    EXPECT_EQ(refusal([&] {
                  command("DALRYMPLE,CONTINUED\nWAVE-INFO-FILE,RUN7.WVE\n");
                  DALRYMPLE();
              }),
              (BoxLines{"", "Request for a continued Dalrymple computation,", "but the file RUN7.DAL is not found.", "",
                        "Please correct."}));
}

// Each of these boxes has exactly four lines, because the wall table copies them as
// BoxLines(c.box, c.box + 4).
constexpr const char* M12[] = {"", "The distance between the two walls", "is not a multiple of the segment width.",
                               "Please correct."};
constexpr const char* M13[] = {"", "A wall is positioned too far", "beyond the end of the board.", "Please correct."};
constexpr const char* M14[] = {"", "A wall is not positioned at the transition", "point of two segments.",
                               "Please correct."};
constexpr const char* M15[] = {"", "A wall is not positioned at the begin", "of the wave board.", "Please correct."};
constexpr const char* BEFORE[] = {"", "A wall is positioned before", "the begin of the wave board.", "Please correct."};
constexpr const char* SAME[] = {"", "The two walls meet the line of the wave board", "at the same point.",
                                "Please correct."};

// Walls on the segment borders of the 15 m board with 0.5 m segments, within 0.001 m, and the
// messages for walls off the borders, beyond the board and before its START.
TEST_F(SidewallMethod, TheWallsStandOnSegmentBordersOfTheBoard) {
    // For accepted walls, the expected distance is the difference of the two y values as given,
    // not rounded to whole segments: 13.5004 - 1.5 = 12.0004.
    const struct {
        float y1, y2;
        const char* const* box;   // nullptr: accepted
        float distance;
    } cases[] = {
        {1.5f, 13.5f, nullptr, 12.0f},
        {1.5f, 13.5004f, nullptr, 12.0004f},
        {1.4993f, 13.4993f, nullptr, 12.0f},   // 0.0007 m before a border
        {3.0f, 15.0005f, nullptr, 12.0005f},    // 0.0005 m beyond the board's END
        {-0.0005f, 11.9995f, nullptr, 12.0f},   // 0.0005 m before its START
        {1.5f, 13.75f, M12, 0.0f},
        {0.2f, 12.2f, M15, 0.0f},
        {0.7f, 12.7f, M14, 0.0f},
        {15.01f, 3.01f, M13, 0.0f},
        {15.5f, 3.5f, M13, 0.0f},
        {-0.5f, 11.5f, BEFORE, 0.0f},
        {2.0f, 2.0f, SAME, 0.0f},
    };
    // 13.75 - 1.5 = 12.25 m is 24.5 segments, hence M12. 0.2 and 12.2 are 12 m apart but lie
    // inside segments 1 and 25, while 0.7 lies inside segment 2, and the two settings get
    // different boxes. 15.01 is 0.01 m past the END, beyond the 0.0005 m accepted.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y1) + " " + std::to_string(c.y2));
        fresh();
        walls(c.y1, c.y2);
        if (c.box == nullptr) {
            command("DALRYMPLE,PREPARE\n");
            ASSERT_TRUE(completes([] { DALRYMPLE(); }));
            // A tolerance of 1E-5 m tells 12.0004 from 12.0, so the accepted distance keeps the
            // walls' offsets within the 0.001 m allowed.
            EXPECT_NEAR(SIDEWALL_DATA.wall_distance, c.distance, 1.0E-5f);
        } else {
            EXPECT_EQ(refusal_of(""), BoxLines(c.box, c.box + 4));
            EXPECT_TRUE(OUTPUT_FILES.pending.empty());
        }
    }
}

TEST_F(SidewallMethod, TheRealisationDistanceLiesWithinTheShorterWall) {
    // With the fixture's walls of 20 and 15 m, 15 m is the largest distance accepted; 15.01 is
    // refused with that maximum printed.
    prepare("DISTANCE-TO-REALISATION,15\n");
    EXPECT_FLOAT_EQ(SIDEWALL_DATA.distance_to_realisation, 15.0f);
    EXPECT_EQ(refusal_of("DISTANCE-TO-REALISATION,15.01\n"),
              (BoxLines{"", "The DISTANCE-TO-REALISATION command has a distance",
                        "that is greater than the shortest reflection wall.", "The maximum distance allowed is   15.00",
                        "Please correct."}));
    EXPECT_EQ(refusal_of("DISTANCE-TO-REALISATION,-1\n"),
              (BoxLines{"", "The DISTANCE-TO-REALISATION command has a value < 0.", "Please correct."}));
    EXPECT_EQ(refusal_of("DISTANCE-TO-REALISATION\n"),
              (BoxLines{"", "The DISTANCE-TO-REALISATION command has no parameter.", "Please correct."}));
}

TEST_F(SidewallMethod, TheHeadOfTheWaveInfoFile) {
    // The factors run over s from 0 to 12, the width of the section. The bottom rises 0.2 m over
    // 20 m, so it is only 0.1 m high at R = 10 m, under the 0.8 m depth; both files pass their
    // checks.
    dir_.write("MODFAC.TXT", "0,1\n12,1\n");
    dir_.write("BOTTOM.TXT", "0,0\n20,0.2\n");
    prepare("WAVE-INFO-FILE,RUN7\nDISTANCE-TO-REALISATION,10\nMODULATION-FACTORS,MODFAC.TXT\nBOTTOM-FILE,BOTTOM.TXT\n");
    // Until the run ends normally the file stands under a temporary name.
    EXPECT_FALSE(dir_.exists("RUN7.WVE"));
    // WAVEBOARD-WIDTH is the walls' 12 m distance and SEGMENT-WIDTH the board's 0.5 m. R follows,
    // then the two file names, the depth and the gravity, each in its fixed field.
    EXPECT_EQ(wave_info("RUN7.WVE"),
              "WAVEBOARD-WIDTH, 12.000\nSEGMENT-WIDTH,0.500\nDISTANCE-TO-REALISATION,  10.00\n"
              "MODULATION-FACTORS,MODFAC.TXT\nBOTTOM-FILE,BOTTOM.TXT\nDEPTH, 0.80\nGRAV-ACCEL,9.810\n");
    EXPECT_TRUE(boxes().empty()) << report();

    // The lines are copied as read: what reads as a blank goes as a blank goes.
    for (const std::string written :
         {"MODULATION-FACTORS,\tMODFAC.TXT\n\tBOTTOM-FILE\t,BOTTOM.TXT\t\n",
          "MODULATION-FACTORS\f,$MODFAC.TXT\nBOTTOM-FILE,\x01" "BOTTOM.TXT\xa0\n"}) {
        // Each variant puts tabs, a form feed or other characters around the keyword and the name,
        // and must still give exactly the head of the plain lines.
        SCOPED_TRACE(written);
        fresh();
        prepare("DISTANCE-TO-REALISATION,10\n" + written);
        EXPECT_EQ(wave_info(), "WAVEBOARD-WIDTH, 12.000\nSEGMENT-WIDTH,0.500\nDISTANCE-TO-REALISATION,  10.00\n"
                               "MODULATION-FACTORS,MODFAC.TXT\nBOTTOM-FILE,BOTTOM.TXT\nDEPTH, 0.80\nGRAV-ACCEL,9.810\n");
    }

    fresh();
    // Without these directives, R is written as 0.00 and the MODULATION-FACTORS and BOTTOM-FILE
    // lines are left out.
    prepare();
    EXPECT_EQ(wave_info(), "WAVEBOARD-WIDTH, 12.000\nSEGMENT-WIDTH,0.500\nDISTANCE-TO-REALISATION,   0.00\n"
                           "DEPTH, 0.80\nGRAV-ACCEL,9.810\n");
}

// With TWO-BOARDS the section is that of the board it names, here board 2 with its 0.5 m segments
// (board 1 has 1 m segments).
TEST_F(SidewallMethod, WithTwoBoardsTheChosenBoardGivesTheSection) {
    // Board 1 lies along x at y = -1 with ten 1 m segments; board 2 is the fixture's board of 0.5
    // m segments.
    board(1, 0.0f, -1.0f, 10.0f, -1.0f, 10);
    board(2, 0.0f, 0.0f, 0.0f, 15.0f, 30);
    // Two boards are refused without TWO-BOARDS; with it, the selected board 2 gives the section.
    SIDEWALL_DATA.two_boards = true;
    SIDEWALL_DATA.selected_board = 2;
    // 6.5 - 0.5 = 6 m, 12 of board 2's segments, printed as WAVEBOARD-WIDTH,  6.000.
    walls(0.5f, 6.5f);
    prepare();
    EXPECT_EQ(wave_info(), "WAVEBOARD-WIDTH,  6.000\nSEGMENT-WIDTH,0.500\nDISTANCE-TO-REALISATION,   0.00\n"
                           "DEPTH, 0.80\nGRAV-ACCEL,9.810\n");
}

TEST_F(SidewallMethod, AValueThatDoesNotFitTheHeadIsRefusedBeforeWriting) {
    // 99.99 is the largest depth that fits F5.2; 100.00 needs six columns.
    DIRECTIVE_DATA.depth = 99.99f;
    prepare();
    EXPECT_EQ(wave_info(), "WAVEBOARD-WIDTH, 12.000\nSEGMENT-WIDTH,0.500\nDISTANCE-TO-REALISATION,   0.00\n"
                           "DEPTH,99.99\nGRAV-ACCEL,9.810\n");

    fresh();
    DIRECTIVE_DATA.depth = 100.0f;
    EXPECT_EQ(refusal_of(""), (BoxLines{"", "The value of DEPTH does not fit", "its field in the wave-info file:",
                                        "   100.00 needs more than 5 columns (F5.2).", "", "Please correct."}));
    EXPECT_TRUE(OUTPUT_FILES.pending.empty());

    fresh();
    // Ten-metre segments and walls 120 m apart, each on a border (10 / 10 = 1, 130 / 10 = 13),
    // pass the geometry, so only SEGMENT-WIDTH, whose 10.000 needs six columns, is refused.
    board(1, 0.0f, 0.0f, 0.0f, 300.0f, 30);   // 10 m segments
    walls(10.0f, 130.0f);
    EXPECT_EQ(refusal_of(""), (BoxLines{"", "The value of SEGMENT-WIDTH does not fit", "its field in the wave-info file:",
                                        "   10.000 needs more than 5 columns (F5.3).", "", "Please correct."}));
}

TEST_F(SidewallMethod, AWaveInfoFileThatCannotBeMadeIsRefused) {
    const BoxLines box = refusal_of("WAVE-INFO-FILE,NO-SUCH-FOLDER/RUN7\n");
    ASSERT_GE(box.size(), 4u);
    EXPECT_EQ(box[1], "The wave-info file cannot be made:");
    EXPECT_EQ(box[2], "   NO-SUCH-FOLDER/RUN7.WVE");
}

// The file of the modulation factors on the 12 m section.
TEST_F(SidewallMethod, TheModulationFactors) {
    // The range of s is 0 to 12, the section width, so 12.5 is refused, with both bounds printed.
    const BoxLines t3 = {"", "File: MODFAC.TXT (Distance s value)", "Error in :", "   12.5,1", "The value 12.5 is not",
                         "in the wanted range:", "", "It must be", "   >=0.000000E+00", " and", "   <=0.120000E+02", "",
                         "Please correct."};
    const struct {
        const char* content;
        BoxLines box;   // empty: accepted
    } cases[] = {
        {"0,1\n6,0.5\n6,0\n* a comment\n\n12,0.2\n", {}},
        {"0,1,further fields are not looked at\n", {}},
        {"0,1\n7,1\n6,1\n", {"", "The MODULATION-FACTORS file is not sorted for s.", "Please correct."}},
        {"0,1\n12.5,1\n", t3},
        {"0,0\n12,0\n", {"", "The MODULATION-FACTORS file has not any factor > 0.", "Is this correct?"}},
        {"* only a comment\n", {"", "The MODULATION-FACTORS file has not any values.", "Is this correct?"}},
        {"0\n", {"", "File: MODFAC.TXT (Coefficient value)", "Empty field in :", "   0", "", "Please correct."}},
        {"A,1\n",
         {"", "File: MODFAC.TXT (Distance s value)", "Error in :", "   A,1", "No correct value in A", "",
          "It has illegal characters.", "", "Please correct."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        fresh();
        // Blank and comment lines are skipped, and an equal s (6 then 6) passes while a falling
        // one (7 then 6) does not. A file of zero factors only, or with no values, also stops the
        // run, though its box asks "Is this correct?".
        dir_.write("MODFAC.TXT", c.content);
        if (c.box.empty()) {
            prepare("MODULATION-FACTORS,MODFAC.TXT\n");
            // With no bottom file, the head goes straight from MODULATION-FACTORS to DEPTH.
            EXPECT_NE(wave_info().find("\nMODULATION-FACTORS,MODFAC.TXT\nDEPTH,"), std::string::npos);
        } else {
            EXPECT_EQ(refusal_of("MODULATION-FACTORS,MODFAC.TXT\n"), c.box);
        }
    }
    EXPECT_EQ(refusal_of("MODULATION-FACTORS\n"),
              (BoxLines{"", "The MODULATION-FACTORS command has no file name parameter.", "Please correct."}));
}

// The bottom up to a realisation distance R of 10 m below a depth of 0.8 m.
TEST_F(SidewallMethod, TheBottomStaysBelowTheWaterUpToTheRealisationDistance) {
    const BoxLines above = {"", "As a result from the BOTTOM-FILE file", "a bottom height is above the water level",
                            "before or on the position of line distance.", "Please correct."};
    // Here R = 10 m and the depth is 0.8 m. A lone line at 20 m is joined to a zero height at the
    // board, giving 2.0 * 10 / 20 = 1.0 m at R, above the water. For 5,0.4 and 15,1.4 the height
    // at R is 0.4 + (1.4 - 0.4) * (10 - 5) / (15 - 5) = 0.9 m.
    const struct {
        float r;
        const char* content;
        bool accepted;
    } cases[] = {
        {10.0f, "20,1.0\n", true},                // 0.5 m at R, between the board's bottom and this line
        {10.0f, "20,2.0\n", false},               // 1.0 m at R
        {10.0f, "1,0.5\n2,0.6\n", true},          // every line before R, none interpolated
        {10.0f, "1,0.9\n", false},
        {10.0f, "1,0.8\n", false},                // at the water level
        {10.0f, "5,0.4\n15,1.0\n", true},         // 0.7 m at R
        {10.0f, "5,0.4\n15,1.4\n", false},        // 0.9 m at R
        {10.0f, "5,0.4\n15,1.0\n20,5\n", true},   // the lines beyond R are not read
        {0.0f, "0,0.1\n", true},                  // R at the first line: its height
        {0.0f, "0,0.9\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + " " + c.content);
        fresh();
        dir_.write("BOTTOM.TXT", c.content);
        // std::to_string gives six decimals, so the directive reads 10.000000 or 0.000000.
        const std::string more = "DISTANCE-TO-REALISATION," + std::to_string(c.r) + "\nBOTTOM-FILE,BOTTOM.TXT\n";
        if (c.accepted) {
            // An accepted bottom only has to let the run complete; the head is not looked at here.
            ASSERT_TRUE(completes([&] { prepare(more); }));
        } else {
            // Every refused case shows the same box, whether a given line or an interpolated point
            // reaches the water.
            EXPECT_EQ(refusal_of(more), above);
        }
    }
    // The distances fall from 2 to 1. Here BOTTOM-FILE comes before DISTANCE-TO-REALISATION in the
    // command file.
    dir_.write("BOTTOM.TXT", "2,0.1\n1,0.1\n");
    EXPECT_EQ(refusal_of("BOTTOM-FILE,BOTTOM.TXT\nDISTANCE-TO-REALISATION,10\n"),
              (BoxLines{"", "The BOTTOM-FILE file is not sorted", "for the distance.", "Please correct."}));
    dir_.write("BOTTOM.TXT", "");
    EXPECT_EQ(refusal_of("BOTTOM-FILE,BOTTOM.TXT\n"),
              (BoxLines{"", "The BOTTOM-FILE file has not any values.", "Is this correct?"}));
    EXPECT_EQ(refusal_of("BOTTOM-FILE\n"),
              (BoxLines{"", "The BOTTOM-FILE command has no file name parameter.", "Please correct."}));
}

// A file that cannot be opened is not checked, but the user learns that the wave-info file names it.
TEST_F(SidewallMethod, AMissingModulationOrBottomFileIsWarnedAbout) {
    // This case writes neither file, so neither opens. The head still names both, in the order of
    // the directives, and each gets its own warning box.
    prepare("MODULATION-FACTORS,MODFAC.TXT\nBOTTOM-FILE,BOTTOM.TXT\n");
    const std::string head = wave_info();
    EXPECT_NE(head.find("\nMODULATION-FACTORS,MODFAC.TXT\nBOTTOM-FILE,BOTTOM.TXT\nDEPTH,"), std::string::npos) << head;
    const std::vector<BoxLines> warnings = boxes();
    ASSERT_EQ(warnings.size(), 2u) << report();
    EXPECT_EQ(warnings[0][1], "WARNING");
    EXPECT_EQ(warnings[0][2], "The file MODFAC.TXT");
    EXPECT_EQ(warnings[0][3], "of the MODULATION-FACTORS directive");
    EXPECT_EQ(warnings[1][2], "The file BOTTOM.TXT");
    EXPECT_EQ(warnings[1][3], "of the BOTTOM-FILE directive");
}

// An input file of the run is never replaced by the wave-info file.
TEST_F(SidewallMethod, TheWaveInfoFileMayNotReplaceAnInputFile) {
    // RUN7.WVE already stands in the folder as the factors file, and WAVE-INFO-FILE,RUN7 gives the
    // wave-info file that same name.
    dir_.write("RUN7.WVE", "0,1\n12,1\n");
    const BoxLines box = refusal_of("WAVE-INFO-FILE,RUN7\nMODULATION-FACTORS,RUN7.WVE\n");
    EXPECT_EQ(box, (BoxLines{"", "The MODULATION-FACTORS directive names the file", "   RUN7.WVE",
                             "that the wave-info file of this run replaces.", "Please correct."}));
}

TEST_F(SidewallMethod, TestedValuesOfAFileLine) {
    // r and i start at 7, so an untouched value can be told from a written one.
    float r = 7.0f;
    std::int32_t i = 7;
    // Field 2 of "1,,3" is empty; with the flag true, the call returns and leaves r at 7.
    TEST_A_VALUE(PROGRAM_ID, "1,,3", 2, true, "", "R4", 0.0f, 1.0f, r, i);
    EXPECT_EQ(r, 7.0f);
    // The type "R4" writes the field to r and "I4" writes it to i; -2.5E9 lies within -1E10 to 0.
    TEST_A_VALUE(PROGRAM_ID, "1,-2.5E9,3", 2, false, "", "R4", -1.0E10f, 0.0f, r, i);
    EXPECT_EQ(r, -2.5E9f);
    TEST_A_VALUE(PROGRAM_ID, "1,12", 2, false, "", "I4", 0.0f, 20.0f, r, i);
    EXPECT_EQ(i, 12);

    // These boxes print only the bound that is not at ±1E10: -3 above a maximum of -5 shows only
    // the "<=" line, and 3 below a minimum of 5 shows only the ">=" line. The modulation-factors
    // box, whose bounds are 0 and 12, shows both.
    const struct {
        const char* line;
        const char* type;
        float min, max;
        BoxLines box;
    } cases[] = {
        {"1,2.5", "I4", 0.0f, 10.0f,
         {"", "Error in :", "   1,2.5", "No correct value in 2.5", "", "It has illegal characters",
          "or it is not an INTEGER.", "", "Please correct."}},
        {"1,-3", "R4", -1.0E10f, -5.0f,
         {"", "Error in :", "   1,-3", "The value -3 is not", "in the wanted range:", "", "It must be <=-.500000E+01",
          "", "Please correct."}},
        {"1,3", "I4", 5.0f, 1.0E10f,
         {"", "Error in :", "   1,3", "The value 3 is not", "in the wanted range:", "", "It must be >=5", "",
          "Please correct."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(refusal([&] { TEST_A_VALUE(PROGRAM_ID, c.line, 2, false, " ", c.type, c.min, c.max, r, i); }), c.box);
    }
}

TEST_F(SidewallMethod, TheBottomMustLieBelowTheWaterLevel) {
    // BOTTOM_OK takes a bottom height and the depth. 0.79 under 0.8 passes, while a height equal
    // to the depth is refused, as the bottom line "1,0.8" is.
    EXPECT_TRUE(BOTTOM_OK(0.79f, 0.8f));
    EXPECT_EQ(refusal([] { BOTTOM_OK(0.8f, 0.8f); }).at(1), "As a result from the BOTTOM-FILE file");
}

}  // namespace
}  // namespace ruvo::test
