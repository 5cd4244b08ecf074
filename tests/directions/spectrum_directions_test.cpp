// The directions of the spectral components: short-crested components from the direction table or
// the spreading with their board angles and spurious pairs, the long-crested marks of a board's
// spurious-wave limit (the report and the angle table agree), second order, the point of
// generation, and the runs that would keep no component.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "directions/spectrum_directions.hpp"
#include "directions/spurious_check.hpp"
#include "directions_test_env.hpp"
#include "model/markers.hpp"

namespace ruvo::test {
namespace {

// Limits free of spurious waves of a segment of 0.5 m in 1 m of water, by hand from the dispersion
// relation: at 30 degrees 1.442826 Hz, at 60 degrees 1.293601 Hz.
constexpr float LIMIT_30 = 1.442826f;
constexpr float LIMIT_60 = 1.293601f;

class SpectrumDirections : public DirectionsRun {
protected:
    void SetUp() override {
        DirectionsRun::SetUp();
        grid(3, 16, 0.1f);
    }
    std::int32_t rows() const { return GRID_DATA.last_component - GRID_DATA.first_component + 1; }
    float frequency(std::int32_t r) const { return static_cast<float>(GRID_DATA.first_component + r - 2) * GRID_DATA.df; }

    // A direction table of ROWS (frequency, before, after).
    void table(std::initializer_list<std::array<float, 3>> lines) {
        WAVETYPE_DATA.type_word = "SHORTCRESTED";
        SPREADING_DATA.direction_kind = "DIRECTION";
        direction_rows_ = static_cast<std::int32_t>(lines.size());
        VALUE_SET_DATA.direction_sets = direction_rows_;
        directions_.allocate(direction_rows_, 3, 0.0f);
        std::int32_t i = 0;
        for (const auto& l : lines) {
            ++i;
            for (std::int32_t k = 1; k <= 3; ++k) directions_(i, k) = l[static_cast<std::size_t>(k - 1)];
        }
    }
    void prepare() { ASSERT_TRUE(completes([this] { run(); })); }
    BoxLines refused() { return stop_box([this] { run(); }); }

    FArray2<float> angles_;

private:
    void run() {
        const std::int32_t n = std::max<std::int32_t>(rows(), 1);
        const std::int32_t columns = BOARD_DATA.board_count + 1;
        angles_.allocate(n, columns, -1.0f);
        if (directions_.size() == 0) directions_.allocate(1, 3, 0.0f);
        const std::int32_t phi_length = std::max<std::int32_t>(SPREADING_DATA.direction_count, 1);
        FArray1<float> phi(phi_length);
        FArray1<std::int32_t> perm(phi_length);
        PREPARE_SPECTRUM(directions_, std::max<std::int32_t>(direction_rows_, 1), angles_, n, columns, phi, perm,
                         phi_length);
    }
    FArray2<float> directions_;
    std::int32_t direction_rows_ = 0;
};

// Below 0.5 Hz the table's direction, 200 degrees, lies outside both boards: the component is
// dropped. Above it 60 degrees: 30 degrees at board 1, -60 at board 2, each until its own limit.
TEST_F(SpectrumDirections, ShortCrestedComponentsFromADirectionTable) {
    boards({FACING_Y, FACING_X});
    table({{0.0f, 200.0f, 200.0f}, {0.5f, 200.0f, 60.0f}, {10.0f, 60.0f, 60.0f}});
    prepare();
    for (std::int32_t r = 1; r <= rows(); ++r) {
        const float f = frequency(r);
        SCOPED_TRACE(f);
        if (f < 0.45f) {
            EXPECT_EQ(angles_(r, 1), NOT_SET);
            EXPECT_EQ(angles_(r, 2), NOT_SET);
            EXPECT_EQ(angles_(r, 3), NOT_SET);
            continue;
        }
        EXPECT_NEAR(angles_(r, 1), 60.0f, 1.0E-4f) << "kept also where every board drops it as spurious";
        EXPECT_EQ(angles_(r, 2), f > LIMIT_30 ? NOT_SET : 30.0f);
        EXPECT_EQ(angles_(r, 3), f > LIMIT_60 ? NOT_SET : -60.0f);
    }
    EXPECT_EQ(angles_(rows(), 2), NOT_SET) << "1.5 Hz is spurious at both boards";
}

TEST_F(SpectrumDirections, ABoardThatDoesNotGenerateGetsNothing) {
    boards({FACING_Y, FACING_X});
    BOARD_DATA.generates(2) = false;
    table({{0.0f, 60.0f, 60.0f}, {10.0f, 60.0f, 60.0f}});
    prepare();
    for (std::int32_t r = 1; r <= rows(); ++r) EXPECT_EQ(angles_(r, 3), NOT_SET) << r;
    EXPECT_EQ(angles_(1, 2), 30.0f);
}

// Spread directions: within the borders around the main angle; each board's column holds the
// direction's angle there by plane geometry, or NOT_SET.
TEST_F(SpectrumDirections, ShortCrestedComponentsFromTheSpreading) {
    boards({FACING_Y, FACING_X});
    grid(2, 401, 0.0025f);
    WAVETYPE_DATA.type_word = "SHORTCRESTED";
    SpreadingData& s = SPREADING_DATA;
    s.direction_kind = "SPREADING";
    s.spreading_method = "COS-M";
    s.spreading_parameter = 2.0f;
    s.angle_range = 90.0f;
    s.low_border = -40.0f;
    s.high_border = 40.0f;
    s.propagation_angle(1) = 45.0f;
    s.allocation = "SINGLE-FREQUENCY";
    prepare();
    for (std::int32_t r = 1; r <= rows(); ++r) {
        const float d = angles_(r, 1);
        ASSERT_GE(d, 5.0f - 1.0E-3f);
        ASSERT_LE(d, 85.0f + 1.0E-3f);
        EXPECT_NEAR(angles_(r, 2), 90.0f - d, 1.0E-3f);
        EXPECT_NEAR(angles_(r, 3), -d, 1.0E-3f);
    }
    EXPECT_TRUE(DRAWING_DATA.table_built);
}

TEST_F(SpectrumDirections, NoComponentLeftStopsTheRun) {
    table({{0.0f, 200.0f, 200.0f}, {10.0f, 200.0f, 200.0f}});
    EXPECT_EQ(refused(), (BoxLines{"", "Not any wave component left", "for generation.", "",
                                   "The program stops for that reason.", ""}));
}

TEST_F(SpectrumDirections, NoGeneratingBoardAtAllIsAProgramFault) {
    BOARD_DATA.generates(1) = false;
    BOARD_DATA.generates(2) = false;
    table({{0.0f, 10.0f, 10.0f}, {10.0f, 10.0f, 10.0f}});
    EXPECT_EQ(refused(), (BoxLines{"", "It is not possible to generate a wave for", "frequency is 0.200000E+00.",
                                   "The direction is 0.100000E+02.", "", "It is found during directions assignment,",
                                   "but it should have been found at the geometrical check.", "WARN administrator.", ""}));
}

// A long-crested wave: one row per component; the board that the check reports as clipped at its
// limit has exactly the components above the limit marked; an erased board all of them.
TEST_F(SpectrumDirections, LongCrestedComponentsAboveABoardsLimitAreNotGenerated) {
    boards({FACING_X, FACING_45});
    WAVETYPE_DATA.type_word = "LONGCRESTED";
    SpreadingData& s = SPREADING_DATA;
    s.propagation_angle(1) = 330.0f;
    s.propagation_angle(2) = 30.0f;
    s.propagation_angle(3) = 75.0f;
    grid(11, 16, 0.1f);   // 1.0 .. 1.5 Hz: board 1 clips at 1.442826 Hz, board 2 at 1.260302 Hz
    ASSERT_TRUE(completes([] {
        FArray2<float> none(1, 3);
        CHECK_SPURIOUS(none, 1);
    }));
    ASSERT_EQ(RANGE_DATA.spurious_type(1).str(), "CLIP");
    ASSERT_EQ(RANGE_DATA.spurious_type(2).str(), "CLIP");
    prepare();
    for (std::int32_t r = 1; r <= rows(); ++r) {
        const float f = frequency(r);
        EXPECT_EQ(angles_(r, 2), f > LIMIT_30 ? NOT_SET : 30.0f) << f;
        EXPECT_EQ(angles_(r, 3), f > 1.260302f ? NOT_SET : 75.0f) << f;
        EXPECT_EQ(angles_(r, 1), f > LIMIT_30 ? NOT_SET : 330.0f) << f;
    }

    // Components 1.3 .. 1.5 Hz: board 2 erased, board 1 keeps what lies below its limit.
    reset_run_state();
    SetUp();
    boards({FACING_X, FACING_45});
    WAVETYPE_DATA.type_word = "LONGCRESTED";
    s.propagation_angle(2) = 30.0f;
    s.propagation_angle(3) = 75.0f;
    grid(14, 16, 0.1f);
    ASSERT_TRUE(completes([] {
        FArray2<float> none(1, 3);
        CHECK_SPURIOUS(none, 1);
    }));
    ASSERT_EQ(RANGE_DATA.spurious_type(2).str(), "ERASE");
    prepare();
    for (std::int32_t r = 1; r <= rows(); ++r) EXPECT_EQ(angles_(r, 3), NOT_SET) << r;
    EXPECT_EQ(angles_(1, 2), 30.0f);
}

// A perpendicular-only board, and a run without the check (a side-wall method), lose nothing; a
// board that does not generate gets nothing.
TEST_F(SpectrumDirections, LongCrestedBoardsWithoutALimit) {
    boards({FACING_X, FACING_45});
    WAVETYPE_DATA.type_word = "LONGCRESTED";
    SPREADING_DATA.propagation_angle(1) = 0.0f;
    SPREADING_DATA.propagation_angle(2) = 0.0f;
    SPREADING_DATA.propagation_angle(3) = NOT_SET;
    BOARD_DATA.perpendicular_only(1) = true;
    BOARD_DATA.generates(2) = false;
    grid(11, 40, 0.1f);
    ASSERT_TRUE(completes([] {
        FArray2<float> none(1, 3);
        CHECK_SPURIOUS(none, 1);
    }));
    prepare();
    for (std::int32_t r = 1; r <= rows(); ++r) {
        EXPECT_EQ(angles_(r, 1), 0.0f);
        EXPECT_EQ(angles_(r, 2), 0.0f);
        EXPECT_EQ(angles_(r, 3), NOT_SET);
    }
}

TEST_F(SpectrumDirections, SecondOrderRefusesShortCrestedAndSideWallRuns) {
    DIRECTIVE_DATA.second_order = true;
    table({{0.0f, 10.0f, 10.0f}, {10.0f, 10.0f, 10.0f}});
    EXPECT_EQ(refused(), (BoxLines{"", "With second order correction SHORTCRESTED", "generation is not allowed.", ""}));

    reset_run_state();
    SetUp();
    DIRECTIVE_DATA.second_order = true;
    WAVETYPE_DATA.type_word = "LONGCRESTED";
    side_wall("PREPARE");
    EXPECT_EQ(refused(), (BoxLines{"", "With second order correction DALRYMPLE", "generation is not allowed.", ""}));

    reset_run_state();
    SetUp();
    DIRECTIVE_DATA.second_order = true;
    WAVETYPE_DATA.type_word = "LONGCRESTED";
    SPREADING_DATA.propagation_angle(2) = 0.0f;
    load_block("");
    prepare();
}

TEST_F(SpectrumDirections, PointOfGeneration) {
    WAVETYPE_DATA.type_word = "LONGCRESTED";
    SPREADING_DATA.propagation_angle(2) = 0.0f;
    BOARD_DATA.perpendicular_only(1) = true;
    // Board 1 along the y axis from (0, 0) to (0, 10): its waves go to positive x.
    BOARD_DATA.line(1, 1) = 0.0f;
    BOARD_DATA.line(2, 1) = 0.0f;
    BOARD_DATA.line(3, 1) = 0.0f;
    BOARD_DATA.line(4, 1) = 10.0f;
    debug_on();
    load_block("POSITION,5.5,4\nPOSITION,1,1\n");
    prepare();
    EXPECT_TRUE(POSITION_DATA.given);
    EXPECT_EQ(POSITION_DATA.x, 5.5f);
    EXPECT_EQ(POSITION_DATA.y, 4.0f);
    EXPECT_NE(debug_text().find(" Position where the wave is generated\n"), std::string::npos) << debug_text();

    reset_run_state();
    SetUp();
    WAVETYPE_DATA.type_word = "LONGCRESTED";
    SPREADING_DATA.propagation_angle(2) = 0.0f;
    debug_on();
    load_block("");
    prepare();
    EXPECT_FALSE(POSITION_DATA.given);
    EXPECT_NE(debug_text().find("\n The wave is generated at the wave-board.\n"), std::string::npos) << debug_text();
}

TEST_F(SpectrumDirections, PositionWithoutItsCoordinatesIsRefused) {
    struct Case {
        const char* line;
        BoxLines box;
    };
    const std::vector<Case> cases = {
        {"POSITION,3\n", {"", "Directive POSITION found but", "y-position not given", "", "Please correct."}},
        {"POSITION,,3\n", {"", "Directive POSITION found but", "x-position not given", "", "Please correct."}},
        {"POSITION\n",
         {"", "Directive POSITION found but", "x-position not given", " and", "y-position not given", "", "Please correct."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reset_run_state();
        SetUp();
        WAVETYPE_DATA.type_word = "LONGCRESTED";
        SPREADING_DATA.propagation_angle(2) = 0.0f;
        load_block(c.line);
        EXPECT_EQ(refused(), c.box);
    }
}

// POSITION is read only for a long-crested wave without bimodal sea or side-wall method.
TEST_F(SpectrumDirections, PositionIsNotReadElsewhere) {
    for (int k = 0; k < 3; ++k) {
        reset_run_state();
        SetUp();
        WAVETYPE_DATA.type_word = "LONGCRESTED";
        SPREADING_DATA.propagation_angle(2) = 0.0f;
        if (k == 0) table({{0.0f, 10.0f, 10.0f}, {10.0f, 10.0f, 10.0f}});
        if (k == 1) WAVETYPE_DATA.bimodal = true;
        if (k == 2) {
            side_wall("CONTINUED");
        }
        load_block("POSITION,3\n");
        prepare();
        EXPECT_FALSE(POSITION_DATA.given) << k;
    }
}

}  // namespace
}  // namespace ruvo::test
