// The per-segment path against linear wavemaker theory in plane geometry: every segment of a snake
// wavemaker moves so that the waves it makes have, at the segment's centre, the phase of the wanted
// plane wave there, and a stroke of cos(theta) times that of a perpendicular wave of the same
// height (three-dimensional wavemaker theory: only the normal velocity of the wave is made by the
// board). A segment that faces a corner also makes the wave that a fully reflecting wall mirrors
// onto it: the plane wave seen from the segment's image beyond the wall. The references are worked
// out here from the board lines, never from the program's angles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "directions/board_angles.hpp"
#include "facility/board_range.hpp"
#include "facility/layout.hpp"
#include "generation_test_env.hpp"

namespace ruvo::test {
namespace {

struct Vec {
    double x, y;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// A wanted plane wave: cycles in the series (its frequency), amplitude (m), phase (rad) and
// direction (degrees counter-clockwise from the x axis).
struct PlaneWave {
    std::int32_t cycles;
    double amplitude;
    double phase;
    double direction;
};

constexpr std::int32_t SAMPLES = 400;   // 20 s at 0.05 s, also 2N of the spectra

class SegmentPath : public GenerationRun {
protected:
    // A fresh run in the same directory, the files of the one before removed.
    void again() {
        reset_run_state();
        SetUp();
        std::filesystem::remove(dir_.file("RUN.DAT"));
        std::filesystem::remove(dir_.file("RUN.SEQ"));
    }

    // Board B from (X1, Y1) to (X2, Y2) in SEGMENTS segments, waves at any angle.
    void board_on_line(std::int32_t b, double x1, double y1, double x2, double y2, std::int32_t segments,
                       bool generates = true) {
        BoardSpec board_shape;
        board_shape.segments = segments;
        board_shape.generates = generates;
        set_board(b, board_shape);
        BoardData& d = BOARD_DATA;
        d.line(1, b) = static_cast<float>(x1);
        d.line(2, b) = static_cast<float>(y1);
        d.line(3, b) = static_cast<float>(x2);
        d.line(4, b) = static_cast<float>(y2);
        d.segment_width(b) = static_cast<float>(std::hypot(x2 - x1, y2 - y1) / segments);
        d.perpendicular_only(b) = false;
        BOARD_RANGE(b);
    }

    static Vec start(std::int32_t b) { return {BOARD_DATA.line(1, b), BOARD_DATA.line(2, b)}; }
    static Vec along(std::int32_t b) {
        const Vec v = Vec{BOARD_DATA.line(3, b), BOARD_DATA.line(4, b)} - start(b);
        const double l = std::hypot(v.x, v.y);
        return {v.x / l, v.y / l};
    }
    // The side the board sends its waves to: the right of its line, looking from START to END.
    static Vec normal(std::int32_t b) { return {along(b).y, -along(b).x}; }
    static Vec centre(std::int32_t b, std::int32_t s) {
        const double l = (s - 0.5) * static_cast<double>(BOARD_DATA.segment_width(b));
        return {start(b).x + l * along(b).x, start(b).y + l * along(b).y};
    }
    static Vec unit(double degrees) { return {std::cos(degrees * PI / 180.0), std::sin(degrees * PI / 180.0)}; }

    static double frequency(const PlaneWave& w) { return w.cycles / (SAMPLES * static_cast<double>(GRID_DATA.dt)); }

    // The components of WAVES with their angles at every board.
    void sine_waves(const std::vector<PlaneWave>& waves) {
        std::vector<std::int32_t> cycles;
        std::vector<float> heights, phases;
        for (const PlaneWave& w : waves) {
            cycles.push_back(w.cycles);
            heights.push_back(static_cast<float>(2.0 * w.amplitude));
            phases.push_back(static_cast<float>(w.phase * 180.0 / PI));
        }
        set_components(SAMPLES, cycles, heights, phases);
        for (std::size_t j = 0; j < waves.size(); ++j) {
            const auto row = static_cast<std::ptrdiff_t>(j + 1);
            const auto direction = static_cast<float>(waves[j].direction);
            COMPONENT_DATA.angle(row) = direction;
            directions_(row, 1) = direction;
            for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b)
                directions_(row, b + 1) = SET_BOARD_DIRECTION(b, direction);
        }
    }

    // A spectrum holding WAVES on its grid; LONGCRESTED (all in the direction of the first) or
    // SHORTCRESTED (each its own).
    void spectral_waves(const std::vector<PlaneWave>& waves, bool shortcrested) {
        const std::int32_t n = SAMPLES / 2;
        std::vector<float> series;
        std::int32_t first = n, last = 1;
        for (std::int32_t i = 0; i < 2 * n; ++i) {
            const double t = i * static_cast<double>(GRID_DATA.dt);
            double v = 0.0;
            for (const PlaneWave& w : waves) v += w.amplitude * std::cos(2 * PI * frequency(w) * t + w.phase);
            series.push_back(static_cast<float>(v));
        }
        for (const PlaneWave& w : waves) {
            first = std::min(first, w.cycles + 1 - 2);
            last = std::max(last, w.cycles + 1 + 2);
        }
        set_spectrum(n, series, first, last, static_cast<float>(frequency(waves[0])));
        const std::int32_t boards = BOARD_DATA.board_count;
        if (!shortcrested) {
            SPREADING_DATA.propagation_angle(1) = static_cast<float>(waves[0].direction);
            for (std::int32_t b = 1; b <= boards; ++b)
                SPREADING_DATA.propagation_angle(b + 1) = SET_BOARD_DIRECTION(b, static_cast<float>(waves[0].direction));
            return;
        }
        WAVETYPE_DATA.type_word = "SHORTCRESTED";
        angles_.allocate(last - first + 1, boards + 1);
        for (std::int32_t r = 1; r <= last - first + 1; ++r)
            for (std::int32_t c = 1; c <= boards + 1; ++c) angles_(r, c) = NOT_SET;
        for (const PlaneWave& w : waves) {
            const std::int32_t r = w.cycles + 1 - first + 1;
            angles_(r, 1) = static_cast<float>(w.direction);
            for (std::int32_t b = 1; b <= boards; ++b)
                angles_(r, b + 1) = SET_BOARD_DIRECTION(b, static_cast<float>(w.direction));
        }
    }

    // The stroke (m) that three-dimensional wavemaker theory asks of a piston segment at P on board
    // B at time T: each wave's phase at P relative to REFERENCE, and the stroke of a perpendicular
    // wave times the cosine of the angle between the wave and the board's normal. MIRROR: the wall
    // across which the corner reflects the wave onto the segment (y of a wall parallel to the x axis).
    static double stroke(const std::vector<PlaneWave>& waves, std::int32_t b, Vec p, Vec reference, double t,
                         const double* mirror_y = nullptr) {
        double x = 0.0;
        for (const PlaneWave& w : waves) {
            const double f = frequency(w);
            const double k = wave_number(f, DIRECTIVE_DATA.depth);
            const Vec d = unit(w.direction);
            const double c = dot(d, normal(b));
            if (c <= 0.0) continue;
            const double s = c * piston_transfer(f, DIRECTIVE_DATA.depth) * w.amplitude;
            x += s * std::sin(2 * PI * f * t + w.phase - k * dot(d, p - reference));
            if (mirror_y) {
                const Vec image{p.x, 2.0 * *mirror_y - p.y};
                x += s * std::sin(2 * PI * f * t + w.phase - k * dot(d, image - reference));
            }
        }
        return x;
    }

    // Every record of position R against EXPECTED(t), within a share of the strokes of WAVES (the
    // program's wave number has a small amplitude term) and a step of the resolution.
    void expect_position(const std::vector<std::vector<std::int16_t>>& all, std::size_t r,
                         const std::vector<PlaneWave>& waves, const std::function<double(double)>& expected) {
        const double q = FACILITY_DATA.setpoint_resolution;
        double size = 0.0;
        for (const PlaneWave& w : waves) size += 2.0 * piston_transfer(frequency(w), DIRECTIVE_DATA.depth) * w.amplitude;
        ASSERT_EQ(all.size(), static_cast<std::size_t>(SAMPLES));
        for (std::size_t i = 0; i < all.size(); ++i) {
            const double t = static_cast<double>(i) * GRID_DATA.dt;
            ASSERT_NEAR(all[i][r] * q, expected(t), 0.004 * size + 1.5 * q) << "position " << r + 1 << ", record " << i + 1;
        }
    }
};

struct StepCase {
    double direction;   // degrees
    bool spectral;
};

class SegmentStep : public SegmentPath, public ::testing::WithParamInterface<StepCase> {};

// The board runs along the y axis from (0, 0) to (0, 10) and faces +x. A wave heading 30 degrees
// to the right of the normal (towards the board's START) reaches segment s + 1 before segment s:
// its phase step is +k w sin(30); heading to the left the step changes sign. The stroke is cos(30)
// times the perpendicular one.
TEST_P(SegmentStep, FollowsThePlaneWaveAlongTheBoard) {
    const StepCase c = GetParam();
    board_on_line(1, 0, 0, 0, 10, 20);
    FACILITY_DATA.setpoint_resolution = 1.0E-7f;
    const std::vector<PlaneWave> waves = {{10, 0.0005, 0.3, c.direction}};
    if (c.spectral) spectral_waves(waves, false);
    else sine_waves(waves);
    compute_and_commit();
    const auto all = records();
    for (std::int32_t s : {1, 2, 20}) {
        SCOPED_TRACE(s);
        expect_position(all, static_cast<std::size_t>(s - 1), waves,
                        [&](double t) { return stroke(waves, 1, centre(1, s), centre(1, 1), t); });
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, SegmentStep,
                         ::testing::Values(StepCase{330.0, false}, StepCase{30.0, false}, StepCase{330.0, true},
                                           StepCase{30.0, true}));

// A long-crested sea at an angle and a short-crested sea (each component its own direction, one
// of them outside the board's range): segments 1 and 20 against the sum of the components.
TEST_F(SegmentPath, SeasAreTheSumOfTheirComponentsAtEverySegment) {
    for (const bool shortcrested : {false, true}) {
        SCOPED_TRACE(shortcrested ? "short-crested" : "long-crested");
        again();
        board_on_line(1, 0, 0, 0, 10, 20);
        FACILITY_DATA.setpoint_resolution = 1.0E-7f;
        const std::vector<PlaneWave> waves =
            shortcrested ? std::vector<PlaneWave>{{10, 0.0005, 0.3, 340.0}, {13, 0.00025, -1.0, 25.0},
                                                  {17, 0.00015, 2.0, 0.0}, {12, 0.0004, 0.5, 100.0}}
                         : std::vector<PlaneWave>{{10, 0.0005, 0.3, 20.0}, {13, 0.00025, -1.0, 20.0},
                                                  {17, 0.00015, 2.0, 20.0}};
        spectral_waves(waves, shortcrested);
        compute_and_commit();
        const auto all = records();
        for (std::int32_t s : {1, 20}) {
            SCOPED_TRACE(s);
            expect_position(all, static_cast<std::size_t>(s - 1), waves,
                            [&](double t) { return stroke(waves, 1, centre(1, s), centre(1, 1), t); });
        }
    }
}

// Two boards at a right angle, the corner at the origin: SOUTH from (20, 0) to (GAP_1, 0) facing +y,
// WEST from (0, GAP_2) to (0, GAP_2 + 15) facing +x, the gaps to the corner as the layout check
// finds them. A wave heading north-east reaches both; every segment of both boards has the phase
// of the one plane wave, counted from SOUTH's first segment. Unequal gaps tell the two apart.
TEST_F(SegmentPath, TwoBoardsMakeOnePlaneWave) {
    const std::vector<PlaneWave> waves = {{10, 0.0005, 0.3, 45.0}, {14, 0.00025, 1.0, 60.0}};
    struct Gaps {
        const char* what;
        double gap_1, gap_2;
    };
    for (const Gaps& g : {Gaps{"equal gaps", 0.5, 0.5}, Gaps{"gaps 0.5 and 1.5 m", 0.5, 1.5}}) {
        for (const bool spectral : {false, true}) {
            SCOPED_TRACE(std::string(g.what) + (spectral ? ", spectrum" : ", components"));
            again();
            board_on_line(1, 20, 0, g.gap_1, 0, 39);
            board_on_line(2, 0, g.gap_2, 0, g.gap_2 + 15, 30);
            CHECK_BOARDS();
            ASSERT_NEAR(CORNER_DATA.crossing_distance(1), g.gap_1, 1e-6);
            ASSERT_NEAR(CORNER_DATA.crossing_distance(2), g.gap_2, 1e-6);
            FACILITY_DATA.setpoint_resolution = 1.0E-7f;
            if (spectral) spectral_waves(waves, true);
            else sine_waves(waves);
            compute_and_commit();
            const auto all = records();
            for (const auto& [b, s] : std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}, {1, 39}, {2, 1}, {2, 30}}) {
                SCOPED_TRACE(std::to_string(b) + "/" + std::to_string(s));
                const std::size_t r = static_cast<std::size_t>((b == 2 ? 39 : 0) + s - 1);
                expect_position(all, r, waves, [&](double t) { return stroke(waves, b, centre(b, s), centre(1, 1), t); });
            }
        }
    }
}

// The same boards and a long-crested sea heading north-east, one of whose components SOUTH does
// not make (the angle table marks it there, as for a component above SOUTH's spurious-wave limit):
// SOUTH makes the other one alone, and WEST makes both with the phase of the one plane wave, still
// counted from SOUTH's first segment.
TEST_F(SegmentPath, AComponentOneBoardDropsKeepsItsPhaseAtTheOther) {
    const std::vector<PlaneWave> waves = {{10, 0.0005, 0.3, 45.0}, {14, 0.00025, 1.0, 45.0}};
    board_on_line(1, 20, 0, 0.5, 0, 39);
    board_on_line(2, 0, 0.5, 0, 15.5, 30);
    CORNER_DATA.crossing_distance(1) = 0.5f;
    CORNER_DATA.crossing_distance(2) = 0.5f;
    FACILITY_DATA.setpoint_resolution = 1.0E-7f;
    spectral_waves(waves, false);
    const std::int32_t first = GRID_DATA.first_component, rows = GRID_DATA.last_component - first + 1;
    angles_.allocate(rows, 3);
    for (std::int32_t r = 1; r <= rows; ++r) {
        angles_(r, 1) = SPREADING_DATA.propagation_angle(1);
        angles_(r, 2) = SPREADING_DATA.propagation_angle(2);
        angles_(r, 3) = SPREADING_DATA.propagation_angle(3);
    }
    angles_(14 + 1 - first + 1, 2) = NOT_SET;
    compute_and_commit();
    const auto all = records();
    const std::vector<PlaneWave> south = {waves[0]};
    for (std::int32_t s : {1, 39}) {
        SCOPED_TRACE("SOUTH " + std::to_string(s));
        expect_position(all, static_cast<std::size_t>(s - 1), south,
                        [&](double t) { return stroke(south, 1, centre(1, s), centre(1, 1), t); });
    }
    for (std::int32_t s : {1, 30}) {
        SCOPED_TRACE("WEST " + std::to_string(s));
        expect_position(all, static_cast<std::size_t>(39 + s - 1), waves,
                        [&](double t) { return stroke(waves, 2, centre(2, s), centre(1, 1), t); });
    }
}

// WEST runs from (0, 0) to (0, 10) in 10 segments; the board lines cross at (0, 12), and the gap of
// 1 m between the crossing and NORTH's START is a wall along y = 12. A wave heading 80 degrees to
// WEST's right (away from the corner) is reflected onto the segments whose view of the wall takes
// it (8, 9 and 10). A fully reflecting wall makes the image of the wave field: those segments
// make the plane wave as it stands at their image beyond the wall besides the direct wave, both in
// the same form. One component, made as a regular wave and as a spectrum, gives the same motion.
TEST_F(SegmentPath, ACornerMirrorsTheWaveInItsWall) {
    const std::vector<PlaneWave> waves = {{10, 0.0005, 0.3, 280.0}};
    std::vector<std::vector<std::vector<std::int16_t>>> made;
    for (const bool spectral : {false, true}) {
        SCOPED_TRACE(spectral ? "spectrum" : "regular wave");
        again();
        board_on_line(1, 0, 0, 0, 10, 10);
        board_on_line(2, 1, 12, 11, 12, 10, false);
        CORNER_DATA.facing(1) = true;
        CORNER_DATA.crossing_distance(1) = 2.0f;
        CORNER_DATA.crossing_distance(2) = 1.0f;
        for (std::int32_t s = 1; s <= 10; ++s) {
            CORNER_DATA.angle_limits(s, 1) = static_cast<float>(90.0 - std::atan(1.0 / (13 - s)) * 180.0 / PI);
            CORNER_DATA.angle_limits(s, 2) = 90.0f;
        }
        FACILITY_DATA.setpoint_resolution = 1.0E-7f;
        if (spectral) spectral_waves(waves, false);
        else sine_waves(waves);
        compute_and_commit();
        made.push_back(records());
        const double wall = 12.0;
        for (std::int32_t s = 1; s <= 10; ++s) {
            SCOPED_TRACE(s);
            const bool reflected = s >= 8;
            expect_position(made.back(), static_cast<std::size_t>(s - 1), waves, [&](double t) {
                return stroke(waves, 1, centre(1, s), centre(1, 1), t, reflected ? &wall : nullptr);
            });
        }
    }
    for (std::size_t i = 0; i < made[0].size(); ++i)
        for (std::size_t r = 0; r < 10; ++r) ASSERT_NEAR(made[0][i][r], made[1][i][r], 20) << i << " " << r;
}

// A board whose waves run perpendicular to it but whose segments have k factors between 0 and 1:
// each segment makes k times the perpendicular stroke; k = 0 is an idle segment.
TEST_F(SegmentPath, KFactorsScaleTheirSegments) {
    board_on_line(1, 0, 0, 0, 2.5, 5);
    BOARD_DATA.perpendicular_only(1) = true;
    BOARD_DATA.idle(4, 1) = true;
    const std::vector<float> k = {1.0f, 0.5f, 0.25f, 0.0f, 0.8f};
    for (std::int32_t s = 1; s <= 5; ++s) KFACTOR_DATA.k(s, 1) = k[static_cast<std::size_t>(s - 1)];
    KFACTOR_DATA.partial(1) = true;
    FACILITY_DATA.setpoint_resolution = 1.0E-7f;
    const std::vector<PlaneWave> waves = {{10, 0.0005, 0.3, 0.0}, {14, 0.00025, -1.0, 0.0}};
    sine_waves(waves);
    compute_and_commit();
    const auto all = records();
    for (std::int32_t s = 1; s <= 5; ++s) {
        SCOPED_TRACE(s);
        const double ks = k[static_cast<std::size_t>(s - 1)];
        expect_position(all, static_cast<std::size_t>(s - 1), waves,
                        [&](double t) { return ks * stroke(waves, 1, centre(1, s), centre(1, 1), t); });
    }
}

// Reflection compensation on every segment (weight 0.3, long-wave theory): the per-segment path of a
// board whose only difference is a k factor of 0.5 on its last segment gives its other segments the
// set-points of the perpendicular path, and the last one half of them (the wanted surface that the
// compensation works from is scaled with the movement).
TEST_F(SegmentPath, CompensatedSegmentsAsOnThePerpendicularPath) {
    for (const bool spectral : {false, true}) {
        SCOPED_TRACE(spectral ? "spectrum" : "components");
        std::vector<std::vector<std::vector<std::int16_t>>> made;
        for (const bool partial : {false, true}) {
            again();
            board_on_line(1, 0, 0, 0, 2, 4);
            BOARD_DATA.perpendicular_only(1) = true;
            DIRECTIVE_DATA.reflection_compensation = true;
            ARC_DATA.mode(1) = 1;
            ARC_DATA.active(1) = true;
            ARC_DATA.adjustment = 1.0f;
            ARC_DATA.adjust_sine = 1.0f;
            for (std::int32_t s = 1; s <= 4; ++s) ARC_DATA.alpha(s, 1) = 0.3f;
            KFACTOR_DATA.k(4, 1) = partial ? 0.5f : 1.0f;
            KFACTOR_DATA.partial(1) = partial;
            FACILITY_DATA.setpoint_resolution = 1.0E-7f;
            const std::vector<PlaneWave> waves = {{10, 0.0005, 0.3, 0.0}, {14, 0.00025, -1.0, 0.0}};
            if (spectral) spectral_waves(waves, false);
            else sine_waves(waves);
            compute_and_commit();
            made.push_back(records());
        }
        ASSERT_EQ(made[1].size(), made[0].size());
        for (std::size_t i = 0; i < made[0].size(); ++i) {
            for (std::size_t r = 0; r < 3; ++r) ASSERT_NEAR(made[1][i][r], made[0][i][r], 1) << i << " " << r;
            ASSERT_NEAR(made[1][i][3], 0.5 * made[0][i][3], 1) << i;
        }
    }
}

// The debug report of the path: the choice written once, then every segment by its number on the
// board (board 2's first segment is 001), an idle segment passed over.
TEST_F(SegmentPath, TheDebugLinesCountTheSegmentsOfTheBoard) {
    debug_on(20);
    board_on_line(1, 20, 0, 0.5, 0, 39, false);
    board_on_line(2, 0, 0.5, 0, 15.5, 3);
    BOARD_DATA.idle(2, 2) = true;
    sine_waves({{10, 0.0005, 0.3, 45.0}});
    compute_and_commit();
    const std::string text = debug_text();
    const std::string expected =
        "####COMPUTATION FOR BOARD 2\n####BOARD IS USED\n####with DIRECTIONS or k-FACTORS between 0 and 1\n"
        "####Segment=001\n####WRITE to file for segment=001\n####Segment=002\n####No Computation for segment=002\n"
        "####Segment=003\n####WRITE to file for segment=003\n####END computation BOARD 2\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

}  // namespace
}  // namespace ruvo::test
