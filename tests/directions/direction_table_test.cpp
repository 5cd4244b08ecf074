// The direction table of short-crested waves: reading, jumps, the fit to the band of the spectrum,
// the check against the boards and the direction of one frequency.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "directions/direction_table.hpp"
#include "directions_test_env.hpp"

namespace ruvo::test {
namespace {

struct Row {
    float f, before, after;
};
using Table = std::vector<Row>;

class DirectionTable : public DirectionsRun {
protected:
    void SetUp() override {
        DirectionsRun::SetUp();
        WAVETYPE_DATA.type_word = "SHORTCRESTED";
        SPREADING_DATA.direction_kind = "DIRECTION";
        band(0.05f, 0.5f);
    }
    static void band(float low, float high) {
        GRID_DATA.frequency_low = low;
        GRID_DATA.frequency_high = high;
    }
    // The table of the DIRECTION block holding LINES with SETS sets, read and checked.
    void read(std::string_view lines, std::int32_t sets) {
        prepare(lines, sets);
        ASSERT_TRUE(completes([this] { GET_DIRECTION(table_, rows_); }));
    }
    BoxLines refused(std::string_view lines, std::int32_t sets) {
        prepare(lines, sets);
        return stop_box([this] { GET_DIRECTION(table_, rows_); });
    }
    Table table() const {
        Table t;
        for (std::int32_t i = 1; i <= VALUE_SET_DATA.direction_sets; ++i) t.push_back({table_(i, 1), table_(i, 2), table_(i, 3)});
        return t;
    }
    float at(float f) const { return SET_DIRECTION(f, table_, rows_); }

    FArray2<float> table_;
    std::int32_t rows_ = 0;

private:
    void prepare(std::string_view lines, std::int32_t sets) {
        load_block("DIRECTION\n" + std::string(lines) + "END:DIRECTION\n");
        VALUE_SET_DATA.direction_sets = sets;
        VALUE_SET_DATA.direction_unit = -1;
        rows_ = sets + 2;
        table_.allocate(rows_, 3, 0.0f);
    }
};

void expect_table(const Table& actual, const Table& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].f, expected[i].f, 1.0E-6f) << "row " << i + 1;
        EXPECT_NEAR(actual[i].before, expected[i].before, 1.0E-4f) << "row " << i + 1;
        EXPECT_NEAR(actual[i].after, expected[i].after, 1.0E-4f) << "row " << i + 1;
    }
}

// A jump at 0.2 Hz from the direction below (30) to the one above (60); the neighbours' frequencies
// leave the table, which is fitted to the band 0.05 .. 0.5 Hz.
TEST_F(DirectionTable, JumpAndFitToTheBand) {
    read("0.1,30,0.2,1.E10\n0.3,60,0.4,60\n", 4);
    expect_table(table(), {{0.05f, 30, 30}, {0.2f, 30, 60}, {0.4f, 60, 60}, {0.5f, 60, 60}});
    EXPECT_FLOAT_EQ(at(0.15f), 30.0f);
    EXPECT_FLOAT_EQ(at(0.25f), 60.0f);
}

TEST_F(DirectionTable, SetsAreSortedByFrequency) {
    read("0.4,40\n0.2,20,0.3\n30\n", 3);
    expect_table(table(), {{0.05f, 20, 20}, {0.2f, 20, 20}, {0.3f, 30, 30}, {0.4f, 40, 40}, {0.5f, 40, 40}});
    EXPECT_NEAR(at(0.25f), 25.0f, 1.0E-4f);
    EXPECT_NEAR(at(0.35f), 35.0f, 1.0E-4f);
    EXPECT_NEAR(at(0.45f), 40.0f, 1.0E-4f);
}

// Directions run linearly in frequency as plain numbers of degrees: 350 to 10 passes through 180.
TEST_F(DirectionTable, DirectionsAreInterpolatedAsPlainNumbers) {
    boards({BoardSpec{180.0f, 360.0f, 0.0f, 0.0f}});
    read("0.1,10,0.3,350\n", 2);
    EXPECT_NEAR(at(0.2f), 180.0f, 1.0E-3f);
}

// The fit, case by case: above, below, across both ends, across one end, within.
TEST_F(DirectionTable, FitToTheBand) {
    struct Case {
        const char* lines;
        std::int32_t sets;
        Table fitted;
    };
    const std::vector<Case> cases = {
        {"1.0,10,2.0,40\n", 2, {{0.05f, 10, 10}, {0.5f, 10, 10}}},
        {"0.01,10,0.02,40\n", 2, {{0.05f, 40, 40}, {0.5f, 40, 40}}},
        {"0.3,20\n", 1, {{0.05f, 20, 20}, {0.3f, 20, 20}, {0.5f, 20, 20}}},
        {"0.0,0,0.25,9,1.0,39\n", 3, {{0.05f, 1.8f, 1.8f}, {0.25f, 9, 9}, {0.5f, 19, 19}}},
        {"0.0,0,1.0,40\n", 2, {{0.05f, 2, 2}, {0.5f, 20, 20}}},
        {"0.2,10,0.4,20,1.0,50\n", 3, {{0.05f, 10, 10}, {0.2f, 10, 10}, {0.4f, 20, 20}, {0.5f, 25, 25}}},
        {"0.0,10,0.2,20,0.3,30\n", 3, {{0.05f, 12.5f, 12.5f}, {0.2f, 20, 20}, {0.3f, 30, 30}, {0.5f, 30, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        reset_run_state();
        SetUp();
        read(c.lines, c.sets);
        expect_table(table(), c.fitted);
    }
}

// A table whose last frequency is the top of the band gets two rows there: the interval of zero
// width takes its left value.
TEST_F(DirectionTable, AnIntervalOfZeroWidthTakesItsLeftValue) {
    read("0.2,10,0.5,30\n", 2);
    expect_table(table(), {{0.05f, 10, 10}, {0.2f, 10, 10}, {0.5f, 30, 30}, {0.5f, 30, 30}});
    EXPECT_FLOAT_EQ(at(0.5f), 30.0f);
    EXPECT_FLOAT_EQ(at(0.6f), 30.0f);
    EXPECT_NEAR(at(0.35f), 20.0f, 1.0E-4f);
}

// Below its first set the table extends its first interval, as it extends its last one above the
// last set: a wave-group series may put the first component below the band the table was fitted to.
// The first interval runs from the direction with which set 1 leaves (column 3) to the one with
// which set 2 is reached (column 2).
TEST_F(DirectionTable, BelowTheFirstSetTheFirstIntervalExtendsDownward) {
    struct Case {
        const char* what;
        Table rows;
        float f;
        float expected;
    };
    const std::vector<Case> cases = {
        {"rising", {{0.2f, 10, 10}, {0.4f, 30, 30}, {0.6f, 0, 0}}, 0.1f, 0.0f},
        {"rising, half way down", {{0.2f, 10, 10}, {0.4f, 30, 30}, {0.6f, 0, 0}}, 0.15f, 5.0f},
        {"a jump on the first set", {{0.2f, 90, 20}, {0.4f, 30, 30}}, 0.1f, 15.0f},
        {"constant", {{0.2f, 45, 45}, {0.3f, 45, 80}, {0.4f, 80, 80}}, 0.0f, 45.0f},
        {"above the last set, for comparison", {{0.2f, 10, 10}, {0.4f, 30, 30}}, 0.5f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rows_ = static_cast<std::int32_t>(c.rows.size());
        table_.allocate(rows_, 3, 0.0f);
        for (std::int32_t i = 1; i <= rows_; ++i) {
            const Row& r = c.rows[static_cast<std::size_t>(i - 1)];
            table_(i, 1) = r.f;
            table_(i, 2) = r.before;
            table_(i, 3) = r.after;
        }
        VALUE_SET_DATA.direction_sets = rows_;
        float direction = 0.0f;
        ASSERT_TRUE(completes([&] { direction = at(c.f); }));
        EXPECT_NEAR(direction, c.expected, 1.0E-4f);
    }

    // A table fitted to the band 0.05 .. 0.5 Hz, asked below the band.
    read("0.0,0,1.0,40\n", 2);
    EXPECT_NEAR(at(0.025f), 1.0f, 1.0E-4f);
}

TEST_F(DirectionTable, RadialFrequenciesAreReadInRadiansPerSecond) {
    DIRECTIVE_DATA.frequency_factor = CONSTANTS.two_pi;
    read("0.6283185,20,1.884956,40\n", 2);
    expect_table(table(), {{0.05f, 20, 20}, {0.1f, 20, 20}, {0.3f, 40, 40}, {0.5f, 40, 40}});
}

TEST_F(DirectionTable, ADirectionFileIsReadToItsEnd) {
    const std::string name = dir_.write("TABLE.DIR", "* frequency, direction\n0.1,20\n++ more\n0.3\n40\n\n");
    OpenSpec how;
    how.name = name;
    how.status = UnitStatus::Old;
    how.action = UnitAction::Read;
    ASSERT_EQ(UNITS().open(40, how), 0);
    VALUE_SET_DATA.direction_sets = 2;
    VALUE_SET_DATA.direction_unit = 40;
    rows_ = 4;
    table_.allocate(rows_, 3, 0.0f);
    ASSERT_TRUE(completes([this] { GET_DIRECTION(table_, rows_); }));
    expect_table(table(), {{0.05f, 20, 20}, {0.1f, 20, 20}, {0.3f, 40, 40}, {0.5f, 40, 40}});
}

TEST_F(DirectionTable, BadTablesAreRefused) {
    struct Case {
        const char* lines;
        std::int32_t sets;
        BoxLines box;
    };
    const BoxLines out_of_range{"", "A direction in the DIRECTION-block", "is not in the range 0 to 360 and",
                                "has not the infinite value (1.E10) for a jump-frequency.", "", "Please correct.", ""};
    auto jump_end = [](const char* which) {
        return BoxLines{"", "A jump-direction in the DIRECTION-block", "has no frequencies before and after.", which, "",
                        "Please correct.", ""};
    };
    const BoxLines neighbours{"", "A jump-direction in the DIRECTION-block", "has no frequencies before and after",
                              "with directions in the range 0 to 360.", "", "Please correct.", ""};
    const std::vector<Case> cases = {
        {"0.1,361\n", 1, out_of_range},
        {"0.1,30,0.2,1.0E9\n", 2, out_of_range},
        {"0.1,1.E10,0.2,30,0.3,40\n", 3, jump_end("It is the lowest frequency.")},
        {"0.1,30,0.2,40,0.3,1.E10\n", 3, jump_end("It is the highest frequency.")},
        {"0.1,1.E10\n", 1, jump_end("It is the lowest frequency.")},
        {"0.1,30,0.2,1.E10,0.3,1.E10,0.4,40\n", 4, neighbours},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        reset_run_state();
        SetUp();
        EXPECT_EQ(refused(c.lines, c.sets), c.box);
    }
}

// Every interval that leaves the boards' common range is listed before the run stops.
TEST_F(DirectionTable, IntervalsOutsideTheBoardsAreListed) {
    const BoxLines box = refused("0.1,30,0.3,120\n", 2);
    EXPECT_EQ(box, (BoxLines{"", "Not possible to generate next range", "partly or complete.",
                             " fr=0.100000E+00 direction= 30.00", "    0.300000E+00           120.00", "",
                             "Not possible to generate next range", "partly or complete.",
                             " fr=0.300000E+00 direction=120.00", "    0.500000E+00           120.00", ""}));
}

// Two boards: a board that no interval reaches does not generate; none is perpendicular-only. A
// board that the TWO-BOARDS choice leaves out never generates.
TEST_F(DirectionTable, BoardsThatTheTableReaches) {
    boards({FACING_Y, FACING_X});
    BOARD_DATA.perpendicular_only(1) = true;
    read("0.1,100,0.3,150\n", 2);
    EXPECT_TRUE(BOARD_DATA.generates(1));
    EXPECT_FALSE(BOARD_DATA.generates(2));
    EXPECT_FALSE(BOARD_DATA.perpendicular_only(1));

    reset_run_state();
    SetUp();
    boards({FACING_Y, FACING_X});
    two_boards_choice("CONTINUED", 2);
    read("0.1,60,0.3,20\n", 2);
    EXPECT_FALSE(BOARD_DATA.generates(1)) << "excluded by the TWO-BOARDS choice";
    EXPECT_TRUE(BOARD_DATA.generates(2));
}

TEST_F(DirectionTable, DebugReportShowsTheTableAtEachStep) {
    debug_on();
    read("0.3,60,0.1,30,0.2,1.E10\n0.4,60\n", 4);
    const std::string text = debug_text();
    EXPECT_NE(text.find(" Sorted DIRECTIONs table\n =======================\n"), std::string::npos) << text;
    EXPECT_NE(text.find("     2  0.200000E+00  JUMP\n"), std::string::npos) << text;
    EXPECT_NE(text.find("     3  0.300000E+00   60.00\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" After jump corrections\n ======================\n"), std::string::npos) << text;
    EXPECT_NE(text.find("     1  0.200000E+00  0.300000E+02  0.600000E+02\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Direction range really used\n ===========================\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    4  0.500000E+00  0.600000E+02  0.600000E+02\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace ruvo::test
