// The spurious-wave check of the boards: the limit and type of every long-crested board with its
// messages, the boards that a spreading leaves out, and a direction table left as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directions/spurious.hpp"
#include "directions/spurious_check.hpp"
#include "directions_test_env.hpp"

namespace ruvo::test {
namespace {

class SpuriousCheck : public DirectionsRun {
protected:
    // A long-crested wave at the board angles ANGLES (degrees), of components FIRST .. LAST of 0.01 Hz.
    static void long_crested(std::initializer_list<float> angles, std::int32_t first, std::int32_t last) {
        WAVETYPE_DATA.type_word = "LONGCRESTED";
        std::int32_t b = 0;
        for (float a : angles) {
            ++b;
            SPREADING_DATA.propagation_angle(b + 1) = a;
            BOARD_DATA.perpendicular_only(b) = a == 0.0f;
        }
        grid(first, last, 0.01f);
    }
    static void check() {
        FArray2<float> table(1, 3);
        CHECK_SPURIOUS(table, 1);
    }
    // A short-crested wave spread around MAIN from LOW to HIGH, components FIRST .. LAST of 0.01 Hz.
    static void spread(float main, float low, float high, std::int32_t first, std::int32_t last) {
        WAVETYPE_DATA.type_word = "SHORTCRESTED";
        SPREADING_DATA.direction_kind = "SPREADING";
        SPREADING_DATA.propagation_angle(1) = main;
        SPREADING_DATA.low_border = low;
        SPREADING_DATA.high_border = high;
        grid(first, last, 0.01f);
    }
};

// At 20 degrees a segment of 0.5 m in 1 m of water is free of spurious waves up to 1.525387 Hz
// (9.584289 rad/s), by hand from the dispersion relation.
TEST_F(SpuriousCheck, LongCrestedBoardBelowItsLimitLosesNothing) {
    long_crested({20.0f}, 11, 101);
    ASSERT_TRUE(completes([] { check(); }));
    EXPECT_EQ(RANGE_DATA.spurious_type(1).str(), "NONE");
    EXPECT_NEAR(RANGE_DATA.spurious_limit(1), 1.525387f, 2.0E-6f);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SpuriousCheck, LongCrestedBoardAboveItsLimitStopsTheRun) {
    long_crested({20.0f}, 160, 300);
    EXPECT_EQ(stop_box([] { check(); }),
              (BoxLines{"", "Because of spurious waves it is not", "possible to generate any waves.", "",
                        "Maximum frequency for wave board FIRST", "is 0.152539E+01 Hz (0.958429E+01 rad/s)."}));
    EXPECT_EQ(RANGE_DATA.spurious_type(1).str(), "ERASE");
}

// One warning box for both boards, in board order; the erased board keeps generating here: its
// components are dropped when the angles are prepared.
TEST_F(SpuriousCheck, BoardsThatLoseEnergyAreReportedInOneBox) {
    boards({FACING_X, FACING_45});
    long_crested({10.0f, 30.0f}, 151, 201);
    ASSERT_TRUE(completes([] { check(); }));
    EXPECT_EQ(RANGE_DATA.spurious_type(1).str(), "CLIP");
    EXPECT_EQ(RANGE_DATA.spurious_type(2).str(), "ERASE");
    EXPECT_TRUE(BOARD_DATA.generates(2));
    const std::vector<BoxLines> all = boxes();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], (BoxLines{"", "Part of the energy is not generated", "because of spurious waves.", "",
                                "Maximum frequency for wave board FIRST", "is 0.163114E+01 Hz (0.102487E+02 rad/s).",
                                "As a result only part of the waves are generated", "for this board.", "",
                                "Maximum frequency for wave board SECOND", "is 0.144283E+01 Hz (0.906554E+01 rad/s).",
                                "As a result no waves are generated", "for this board."}));
}

// A perpendicular-only board loses nothing and gets no limit; with it the run never stops.
TEST_F(SpuriousCheck, APerpendicularBoardIsNeverReported) {
    boards({FACING_X, FACING_45});
    long_crested({0.0f, 30.0f}, 151, 201);
    ASSERT_TRUE(completes([] { check(); }));
    EXPECT_EQ(RANGE_DATA.spurious_type(1).str(), "NONE");
    EXPECT_EQ(RANGE_DATA.spurious_limit(1), 0.0f);
    const std::vector<BoxLines> all = boxes();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0][4], "Maximum frequency for wave board SECOND");
}

// A limit on the first or the last component's frequency clips; below the first it erases, above
// the last nothing is lost.
TEST_F(SpuriousCheck, TypeOfALimitOnTheBand) {
    long_crested({20.0f}, 11, 101);
    const float first = 10.0f * 0.01f;
    const float last = 100.0f * 0.01f;
    struct Case {
        float limit;
        const char* type;
    };
    for (const Case& c : {Case{first, "CLIP"}, Case{last, "CLIP"}, Case{0.999f * first, "ERASE"},
                          Case{1.001f * last, "NONE"}, Case{0.5f, "CLIP"}}) {
        RANGE_DATA.spurious_limit(1) = c.limit;
        SET_SPURIOUS_TYPE(1);
        EXPECT_EQ(RANGE_DATA.spurious_type(1).str(), c.type) << c.limit;
    }
    // Only for long-crested waves: otherwise the type stays.
    WAVETYPE_DATA.type_word = "SHORTCRESTED";
    RANGE_DATA.spurious_limit(1) = 0.0f;
    SET_SPURIOUS_TYPE(1);
    EXPECT_EQ(RANGE_DATA.spurious_type(1).str(), "CLIP");
}

// Spreading: a board whose generated directions are spurious over the whole band is left out with
// a warning; the other board goes on.
TEST_F(SpuriousCheck, SpreadingLeavesOutABoardThatWouldOnlyMakeSpuriousWaves) {
    boards({FACING_Y, FACING_X});
    // Around board 1's normal, 60 .. 120: board 1 holds its normal, board 2 only 60 .. 85.
    spread(90.0f, -30.0f, 30.0f, 161, 300);
    ASSERT_TRUE(completes([] { check(); }));
    EXPECT_TRUE(BOARD_DATA.generates(1));
    EXPECT_FALSE(BOARD_DATA.generates(2));
    EXPECT_EQ(boxes(), (std::vector<BoxLines>{{"", "It is not possible to generate", "any waves by board 2",
                                               "because all generationis spurious.", ""}}));
}

TEST_F(SpuriousCheck, SpreadingStopsWhenNoBoardIsLeft) {
    boards({FACING_Y, FACING_X});
    spread(45.0f, -30.0f, 30.0f, 171, 300);
    EXPECT_EQ(stop_box([] { check(); }),
              (BoxLines{"", "It is not possible to generate", "any waves because all generation", "is spurious.", ""}));
    EXPECT_EQ(boxes().size(), 3u) << "a warning for each board first";
    // Below the limits both boards keep generating.
    reset_run_state();
    SetUp();
    boards({FACING_Y, FACING_X});
    spread(45.0f, -30.0f, 30.0f, 101, 300);
    ASSERT_TRUE(completes([] { check(); }));
    EXPECT_TRUE(BOARD_DATA.generates(1));
    EXPECT_TRUE(BOARD_DATA.generates(2));
}

// A generating board that serves no wanted direction contradicts the spreading input.
TEST_F(SpuriousCheck, SpreadingFindsABoardThatCannotServeTheWantedRange) {
    boards({FACING_Y, FACING_X});
    spread(150.0f, -20.0f, 20.0f, 11, 101);
    EXPECT_EQ(stop_box([] { check(); }),
              (BoxLines{"", "WARN ADMINISTRATOR", "==================", ">>module CHECK_SPURIOUS",
                        "  It was detected in CHECK_SPREADING", "  that it is possible for board 2", "  to generate waves.",
                        "  Now it is found that no waves can be generated.", "", "This must be checked.", ""}));
}

TEST_F(SpuriousCheck, SpreadingOverviewInTheDebugReport) {
    debug_on();
    spread(0.0f, -30.0f, 30.0f, 11, 101);
    ASSERT_TRUE(completes([] { check(); }));
    const std::string text = debug_text();
    std::string scale(64, ' ');
    scale[26] = '0';
    scale.replace(61, 3, "360");
    EXPECT_NE(text.find("\n " + scale + "\n  directions to generate : ***" + std::string(30, '-') + "***\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n    board 1 can generate : ********+" + std::string(18, '-') + "+********\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n        really generated : ***" + std::string(30, '-') + "***\n"), std::string::npos) << text;
}

// A direction table changes nothing; without the debug report nothing is written.
TEST_F(SpuriousCheck, ADirectionTableIsLeftAsItIs) {
    WAVETYPE_DATA.type_word = "SHORTCRESTED";
    SPREADING_DATA.direction_kind = "DIRECTION";
    VALUE_SET_DATA.direction_sets = 2;
    grid(11, 301, 0.01f);
    FArray2<float> table(4, 3);
    table(1, 1) = 2.5f, table(1, 2) = 30.0f, table(1, 3) = 30.0f;
    table(2, 1) = 3.0f, table(2, 2) = 60.0f, table(2, 3) = 60.0f;
    const FArray2<float> before = table;
    const BoardData boards_before = BOARD_DATA;
    const std::string report_before = report();
    ASSERT_TRUE(completes([&] { CHECK_SPURIOUS(table, 4); }));
    EXPECT_EQ(table, before);
    EXPECT_EQ(static_cast<const BoardData&>(BOARD_DATA), boards_before);
    EXPECT_EQ(report(), report_before);

    debug_on();
    ASSERT_TRUE(completes([&] { CHECK_SPURIOUS(table, 4); }));
    const std::string text = debug_text();
    EXPECT_NE(text.find(" Direction range:  30.00 until   60.00\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Frequency range:  2.500 until   3.000\n"), std::string::npos) << text;
    // Both ends spurious at board 1 (2.5 Hz at 30 degrees, 3.0 Hz at 60), in rising frequency.
    EXPECT_NE(text.find("   Direction:   30.00 until   60.00\n   frequency:   2.500 until   3.000\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("   spurious?: " + std::string("  YES  ") + std::string(7, ' ') + "  YES  " +
                        "\n  (sub)interval complete spurious\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace ruvo::test
