// The point of generation: its checks against the boards, and the distance by which the wanted
// spectrum is moved, against a plane wave worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "directions/position_check.hpp"
#include "directions_test_env.hpp"
#include "facility/board_records_env.hpp"
#include "facility/layout.hpp"
#include "model/constants.hpp"
#include "model/direction_records.hpp"
#include "model/input_records.hpp"

namespace ruvo::test {
namespace {

class PositionCheck : public BoardRecordsRun {
protected:
    void SetUp() override {
        BoardRecordsRun::SetUp();
        CONSTA();
        WAVETYPE_DATA.type_word = "LONGCRESTED";
    }
    // Board B generates; ANGLE is the wave's angle at it (0 and perpendicular only when ANGLE is 0).
    static void generating(std::int32_t b, float angle) {
        BOARD_DATA.generates(b) = true;
        BOARD_DATA.perpendicular_only(b) = angle == 0.0f;
        SPREADING_DATA.propagation_angle(b + 1) = angle;
    }
    static void point(float x, float y) {
        POSITION_DATA.x = x;
        POSITION_DATA.y = y;
        POSITION_DATA.given = true;
    }
};

struct FootCase {
    const char* what;
    float line[4];
    float px, py;
    float distance;
};

class PerpendicularDistance : public PositionCheck, public ::testing::WithParamInterface<FootCase> {};

TEST_P(PerpendicularDistance, IsTheDistanceFromTheBoardLine) {
    const FootCase& c = GetParam();
    board(1, "B", 10, c.line[0], c.line[1], c.line[2], c.line[3]);
    generating(1, 0.0f);
    point(c.px, c.py);
    CHECK_XY();
    EXPECT_NEAR(POSITION_DATA.board_distance(1), c.distance, 1e-5) << c.what;
    EXPECT_TRUE(POSITION_DATA.given);
}

INSTANTIATE_TEST_SUITE_P(Boards, PerpendicularDistance,
                         ::testing::Values(FootCase{"along +y", {0, 0, 0, 10}, 3, 4, 3},
                                           FootCase{"along -x", {10, 0, 0, 0}, 4, 6, 6},
                                           FootCase{"oblique", {0, 0, 10, 10}, 8, 2, std::sqrt(18.0f)},
                                           FootCase{"on the board's line", {0, 0, 10, 10}, 4, 4, 0},
                                           FootCase{"oblique, the point at x = 0", {-3, 1, 4, 3}, 0, -5,
                                                    static_cast<float>(48.0 / std::sqrt(53.0))}));

struct PlaceCase {
    const char* what;
    float line[4];
    float px, py;
    bool perpendicular_only;
    std::vector<std::string> message;   // empty: accepted
};

class PointPlace : public PositionCheck, public ::testing::WithParamInterface<PlaceCase> {};

const std::vector<std::string> NOT_RIGHT = {"The position of the point of", "generation is not at the right of",
                                            "wave board B."};
const std::vector<std::string> NOT_BETWEEN = {"The position of the point of generation", "is not between the begin and",
                                              "end of wave board B."};

TEST_P(PointPlace, MustLieInFrontAndForPerpendicularWavesBeforeTheBoard) {
    const PlaceCase& c = GetParam();
    board(1, "B", 10, c.line[0], c.line[1], c.line[2], c.line[3]);
    generating(1, c.perpendicular_only ? 0.0f : 20.0f);
    point(c.px, c.py);
    POSITION_DATA.given = false;
    if (c.message.empty()) {
        CHECK_XY();
        EXPECT_TRUE(POSITION_DATA.given);
        return;
    }
    EXPECT_STOP(10, CHECK_XY());
    EXPECT_EQ(text_lines(only_box()), c.message) << c.what;
    EXPECT_FALSE(POSITION_DATA.given);
}

INSTANTIATE_TEST_SUITE_P(
    Points, PointPlace,
    ::testing::Values(PlaceCase{"behind a +y board", {0, 0, 0, 10}, -3, 4, true, NOT_RIGHT},
                      PlaceCase{"behind an oblique board", {0, 0, 10, 10}, 2, 8, false, NOT_RIGHT},
                      PlaceCase{"beyond the end, perpendicular only", {0, 0, 0, 10}, 3, 12, true, NOT_BETWEEN},
                      PlaceCase{"beyond the end, oblique waves", {0, 0, 0, 10}, 3, 12, false, {}},
                      PlaceCase{"on the line beyond the end", {0, 0, 0, 10}, 0, 12, true, NOT_BETWEEN},
                      PlaceCase{"at the START", {0, 0, 0, 10}, 0, 0, true, {}},
                      PlaceCase{"on an oblique line, perpendicular only", {0.3f, 0.1f, 7.7f, 3.9f}, 4.0f, 2.0f, true, {}},
                      // A point that counts as on the line is placed along the board by its foot.
                      PlaceCase{"a rounding error in front of a 10 m board", {0, 0, 0, 10}, 0.00005f, 5, true, {}},
                      PlaceCase{"a rounding error in front of a 100 m board", {0, 0, 0, 100}, 0.0005f, 50, true, {}},
                      PlaceCase{"a rounding error in front of its END", {0, 0, 0, 10}, 0.00005f, 10.00005f, true, {}},
                      PlaceCase{"a rounding error in front, beyond the END", {0, 0, 0, 10}, 0.00005f, 10.001f, true,
                                NOT_BETWEEN},
                      PlaceCase{"a rounding error in front, before the START", {0, 0, 0, 10}, 0.00005f, -0.001f, true,
                                NOT_BETWEEN},
                      PlaceCase{"a rounding error in front of an oblique board", {10, 0, 0, 10}, 5.00004f, 5.00004f,
                                true, {}}));

TEST_F(PositionCheck, ShortCrestedWavesAreRefusedBeforeAnyBoard) {
    WAVETYPE_DATA.type_word = "SHORTCRESTED";
    board(1, "B", 10, 0, 0, 0, 10);
    generating(1, 0.0f);
    point(-3, 4);
    EXPECT_STOP(10, CHECK_XY());
    EXPECT_EQ(only_box(), (BoxLines{"", "Generation in a given position", "is only allowed for perpendicular",
                                    "and longcrested generation.", ""}));
}

TEST_F(PositionCheck, WithoutAGeneratingBoardNothingIsChecked) {
    board(1, "B", 10, 0, 0, 0, 10);
    point(-3, 4);
    POSITION_DATA.given = false;
    CHECK_XY();
    EXPECT_TRUE(POSITION_DATA.given);
    EXPECT_EQ(POSITION_DATA.board_distance(1), 0.0f);
}

// The distance of a board from (0, 0) to (0, 10) of ten 1 m segments (normal direction 0 degrees,
// first segment centred at (0, 0.5)) for a wave at angle theta, worked out by hand as u.(P - B):
// the wave travels in the direction -theta degrees, u = (cos theta, -sin theta), B = (0, 0.5).
struct PlaneWaveCase {
    float theta;
    float px, py;
    float distance;
};

class PlaneWaveDistance : public PositionCheck, public ::testing::WithParamInterface<PlaneWaveCase> {};

TEST_P(PlaneWaveDistance, IsThePathFromTheFirstSegmentAlongTheWave) {
    const PlaneWaveCase& c = GetParam();
    board(1, "B", 10, 0, 0, 0, 10);
    generating(1, c.theta);
    BOARD_DATA.perpendicular_only(1) = false;
    point(c.px, c.py);
    CHECK_XY();
    EXPECT_NEAR(POSITION_DATA.board_distance(1), c.distance, 2e-6) << c.theta << " at " << c.px << ", " << c.py;
}

INSTANTIATE_TEST_SUITE_P(
    Angles, PlaneWaveDistance,
    ::testing::Values(
        // Perpendicular: the distance in front of the board, wherever the foot lies.
        PlaneWaveCase{0, 3, 4, 3.0f}, PlaneWaveCase{0, 3, -2, 3.0f},
        // Near 0 the distance stays near d (it does not fall to 0).
        PlaneWaveCase{1e-3f, 3, 4, 2.999939f}, PlaneWaveCase{1e-3f, 3, -2, 3.000044f},
        // 30 degrees: 3 cos 30 - 3.5 sin 30; before the START the along distance is -2.5.
        PlaneWaveCase{30, 3, 4, 0.848076f}, PlaneWaveCase{30, 3, -2, 3.848076f},
        // The edges of the range, plus and minus (90 - minimum angle 5).
        PlaneWaveCase{85, 3, 4, -3.225214f}, PlaneWaveCase{85, 3, -2, 2.751954f},
        PlaneWaveCase{-85, 3, 4, 3.748149f}, PlaneWaveCase{-85, 3, -2, -2.229020f}));

// The phase that the synthesis gives the centre of segment s, once the spectrum is moved by
// k x distance, equals the phase of the plane wave that has the wanted phase at the point.
// phase(X) = phi - k u.(X - P) for the plane wave; phi + k distance + k (s - 1) w sin(theta) for
// segment s of board 1; board 2 adds k times the tie path along the boards.
double wrapped(double a) { return std::remainder(a, 2.0 * PI); }

TEST_F(PositionCheck, MovedSeriesHaveTheWantedPhaseAtThePointOnEverySegment) {
    constexpr double k = 0.7;     // rad/m
    constexpr double phi = 0.3;   // wanted phase at the point
    board(1, "B", 10, 0, 0, 0, 10);
    for (float theta : {-85.0f, -30.0f, -1e-3f, 0.0f, 1e-3f, 30.0f, 60.0f, 85.0f}) {
        generating(1, theta);
        BOARD_DATA.perpendicular_only(1) = false;
        point(3.5f, -1.25f);
        CHECK_XY();
        const double t = theta * PI / 180.0;
        const double ux = std::cos(-t);
        const double uy = std::sin(-t);
        const double moved = phi + k * POSITION_DATA.board_distance(1);
        for (int s = 1; s <= 10; ++s) {
            const double synthesis = moved + (s - 1) * k * 1.0 * std::sin(t);
            const double wave = phi - k * (ux * (0.0 - 3.5) + uy * ((s - 0.5) - -1.25));
            EXPECT_NEAR(wrapped(synthesis - wave), 0.0, 1e-5) << theta << " segment " << s;
        }
    }
}

TEST_F(PositionCheck, BoardTwoAgreesWithThePhaseTieToBoardOne) {
    // The worked two-board layout: crossing point (0, 12), 2 m beyond board 1's end, 1 m before
    // board 2's start. A wave travelling in the direction 300 degrees: 60 degrees at board 1
    // (normal 0), -30 degrees at board 2 (normal 270).
    constexpr double k = 0.9;
    constexpr double phi = -1.1;
    board(1, "ONE", 10, 0, 0, 0, 10);
    board(2, "TWO", 10, 1, 12, 11, 12);
    CHECK_BOARDS();
    generating(1, 60.0f);
    generating(2, -30.0f);
    point(4, 5);
    CHECK_XY();
    // Board 1 by hand: u = (0.5, -0.8660254), P - B1 = (4, 4.5).
    EXPECT_NEAR(POSITION_DATA.board_distance(1), -1.897114f, 2e-6);
    // The same wave, measured to the same reference point through board 2.
    EXPECT_NEAR(POSITION_DATA.board_distance(2), POSITION_DATA.board_distance(1), 1e-5);

    const double ux = 0.5;
    const double uy = -std::sqrt(3.0) / 2.0;
    const double moved = phi + k * POSITION_DATA.board_distance(1);
    const double tie = k * board_tie_path(60.0f, 60.0f, -30.0f);
    for (int s = 1; s <= 10; ++s) {
        const double synthesis = moved + tie + (s - 1) * k * 1.0 * std::sin(-30.0 * PI / 180.0);
        const double wave = phi - k * (ux * ((1.0 + s - 0.5) - 4.0) + uy * (12.0 - 5.0));
        EXPECT_NEAR(wrapped(synthesis - wave), 0.0, 1e-5) << "board 2 segment " << s;
    }
}

TEST_F(PositionCheck, BoardTwoAloneRefersToItsOwnFirstSegment) {
    board(1, "ONE", 10, 0, 0, 0, 10);
    board(2, "TWO", 10, 1, 12, 11, 12);
    CHECK_BOARDS();
    generating(2, -30.0f);
    point(4, 5);
    CHECK_XY();
    // u = (0.5, -0.8660254), B2 = (1.5, 12): u.(P - B2) = 1.25 + 6.0621778.
    EXPECT_NEAR(POSITION_DATA.board_distance(2), 7.312178f, 2e-6);
}

}  // namespace
}  // namespace ruvo::test
