// Whole runs of the directions: every wave type with every directional form (perpendicular,
// long-crested at an angle, short-crested with a spreading, narrow-band spreading and a direction
// table), on one directional board and on two boards at a right angle. Every run's angle table is
// checked against plane geometry and the spurious-wave criterion worked out here, and the boards a
// report names as losing waves lose exactly the components above their reported limit. Every
// segment makes each component with the phase of the wave at the segment's centre, and the drawn
// directions of a short-crested sea follow the spreading function worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver_test_support.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "support/linear_waves.hpp"

namespace ruvo::test {
namespace {

// What a run left.
struct DirectionRun {
    RunResult result;
    BoardData boards;
    SpreadingData spreading;
    RangeData range;
    GridData grid;
    std::string crest;
    std::int32_t wave_type = 0;
    FArray2<float> angles;       // ANGLES_TO_USE
    FArray2<float> components;   // BOARD_DIRECTIONS

    std::vector<BoxLines> boxes() const { return boxes_of(result.report); }
};

constexpr const char* ONE_BOARD = "DIRECTIONAL.POS";   // normal 0, range 275 .. 85, 0.5 m segments
constexpr const char* TWO_BOARDS = "TWO_BOARDS.POS";   // SOUTH (1): normal 90, range 10 .. 170; WEST (2): normal 0
constexpr float DEPTH = 0.8f;
// Set-points fine enough that their rounding hides no spectral detail.
const std::string FINE_SETPOINTS = "SETPOINT-RESOLUTION,0.0001,M\n";

std::string measured_record() {
    std::ostringstream record;
    record.precision(9);
    for (int n = 0; n < 1000; ++n)
        record << 0.05 * std::cos(2 * WAVE_PI * 0.4 * n * 0.125) + 0.02 * std::cos(2 * WAVE_PI * 0.9 * n * 0.125) << "\n";
    return record.str();
}

// The WAVETYPE block of BLOCK on the facility FACILITY (followed by the lines FACILITY_EXTRA), with
// FILES beside the command file and the files OUTPUTS returned.
DirectionRun direction_run(const std::string& facility, const std::string& block, const std::vector<RunFile>& files = {},
                           const std::vector<std::string>& outputs = {}, const std::string& facility_extra = "") {
    DirectionRun run;
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    // The facilities have no reflection-compensation file.
    setup.command_file =
        "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\nWAVETYPE," + block + "END:WAVETYPE\n";
    setup.files = {{"BASIN.POS", fixture(facility) + facility_extra}, {"RECORD.ASC", measured_record()}};
    setup.files.insert(setup.files.end(), files.begin(), files.end());
    setup.output_files = outputs;
    setup.entry = [&run] {
        try {
            TALVIREN();
        } catch (const RunStop&) {
            run.boards = BOARD_DATA;
            run.spreading = SPREADING_DATA;
            run.range = RANGE_DATA;
            run.grid = GRID_DATA;
            run.crest = WAVETYPE_DATA.type_word.str();
            run.wave_type = WAVETYPE_DATA.wave_type;
            run.angles = WORK_ARRAYS.ANGLES_TO_USE;
            run.components = WORK_ARRAYS.BOARD_DIRECTIONS;
            throw;
        }
    };
    run.result = run_talviren(setup);
    return run;
}

// The angle of DIRECTION at board B by plane geometry, or NOT_GIVEN outside the board's range.
float geometric_angle(const BoardData& d, std::int32_t b, float direction) {
    double a = static_cast<double>(d.normal_direction(b)) - static_cast<double>(direction);
    while (a > 180.0) a -= 360.0;
    while (a <= -180.0) a += 360.0;
    return std::fabs(a) <= 90.0 - static_cast<double>(d.minimum_angle(b)) + 1.0E-3 ? static_cast<float>(a) : NOT_GIVEN;
}

// How far the component of F lies into the spurious region at the board angle A (degrees): the
// critical length less the wave length, in m; below 0 it is free of spurious waves.
double spurious_margin(double f, double a, double width) {
    return width * (1.0 + std::fabs(std::sin(a * WAVE_PI / 180.0))) - linear_wave_length(f, DEPTH) - 1.0E-4;
}

// The limit that the report gives for the board NAME, or -1 when it names none.
double reported_limit(const DirectionRun& run, const std::string& name) {
    for (const BoxLines& box : run.boxes())
        for (std::size_t i = 0; i + 1 < box.size(); ++i)
            if (box[i] == "Maximum frequency for wave board " + name) return std::atof(box[i + 1].substr(3, 12).c_str());
    return -1.0;
}

// Every row of the angle table of a spectral run against geometry and the spurious criterion.
void expect_spectral_angles(const DirectionRun& run) {
    const BoardData& d = run.boards;
    const GridData& g = run.grid;
    const std::int32_t rows = g.last_component - g.first_component + 1;
    ASSERT_EQ(run.angles.rows(), rows) << "one row per component";
    ASSERT_EQ(run.angles.cols(), d.board_count + 1);
    const bool short_crested = run.crest == "SHORTCRESTED";
    std::int32_t generated = 0;
    for (std::int32_t b = 1; b <= d.board_count; ++b) {
        const std::string name = d.name(b).str();
        const double limit = reported_limit(run, name);
        for (std::int32_t r = 1; r <= rows; ++r) {
            const double f = static_cast<double>(g.first_component + r - 2) * static_cast<double>(g.df);
            const float direction = short_crested ? run.angles(r, 1) : run.spreading.propagation_angle(1);
            const float a = run.angles(r, b + 1);
            SCOPED_TRACE("board " + name + ", " + std::to_string(f) + " Hz, direction " + std::to_string(direction));
            if (!d.generates(b)) {
                EXPECT_EQ(a, NOT_SET);
                continue;
            }
            const float expected = geometric_angle(d, b, direction);
            if (short_crested) {
                if (expected == NOT_GIVEN || std::fabs(direction) > MARKER_MAGNITUDE) {
                    EXPECT_EQ(a, NOT_SET);
                    continue;
                }
                const double margin = spurious_margin(f, expected, d.segment_width(b));
                const bool exempt = std::fabs(expected) * WAVE_PI / 180.0 < 0.01;
                if (margin > 1.0E-4 && !exempt) {
                    EXPECT_EQ(a, NOT_SET);
                } else if (margin < -1.0E-4 || exempt) {
                    EXPECT_NEAR(a, expected, 1.0E-3f);
                }
            } else if (limit > 0.0 && std::fabs(f - limit) > 1.0E-5 * limit) {
                // The board the report names loses exactly the components above its limit.
                EXPECT_EQ(a == NOT_SET, f > limit);
                if (a != NOT_SET) {
                    EXPECT_NEAR(a, expected, 1.0E-3f);
                }
            } else if (limit < 0.0) {
                EXPECT_NEAR(a, expected, 1.0E-3f);
            }
            if (a != NOT_SET) ++generated;
        }
    }
    EXPECT_GT(generated, 0);
}

// The set-points of position P (1-based, counted through both boards) in every record of the
// steering data file RUN1.DAT.
std::vector<double> position_series(const DirectionRun& run, std::int32_t p) {
    std::int32_t positions = 0;
    for (std::int32_t b = 1; b <= run.boards.board_count; ++b) positions += run.boards.segment_count(b);
    const std::string& bytes = run.result.files.at("RUN1.DAT");
    const auto record = static_cast<std::size_t>(2 * positions);
    std::vector<double> x;
    for (std::size_t at = 2 * static_cast<std::size_t>(p - 1); at + 1 < bytes.size(); at += record)
        x.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(
            static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8))));
    return x;
}

// The share of the energy of the series X (time step DT) that lies above the frequency LIMIT, by a
// plain discrete Fourier transform.
double share_above(const std::vector<double>& x, double dt, double limit) {
    const std::size_t n = x.size();
    double all = 0.0, above = 0.0;
    for (std::size_t k = 1; k <= n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double phase = 2.0 * WAVE_PI * static_cast<double>(k * i % n) / static_cast<double>(n);
            re += x[i] * std::cos(phase);
            im -= x[i] * std::sin(phase);
        }
        const double energy = re * re + im * im;
        all += energy;
        if (static_cast<double>(k) / (static_cast<double>(n) * dt) > limit) above += energy;
    }
    return all > 0.0 ? above / all : 0.0;
}

// The first, a middle and the last segment of board B carry no energy above LIMIT (beyond the
// rounding of the set-points) while they move.
void expect_nothing_above(const DirectionRun& run, std::int32_t b, double limit) {
    const std::int32_t first = b == 1 ? 1 : run.boards.segment_count(1) + 1;
    const std::int32_t count = run.boards.segment_count(b);
    for (std::int32_t s : {1, (count + 1) / 2, count}) {
        const std::vector<double> x = position_series(run, first + s - 1);
        EXPECT_GT(*std::max_element(x.begin(), x.end()), 100.0) << "segment " << s << " moves";
        EXPECT_LT(share_above(x, run.grid.dt, limit), 1.0E-4) << "segment " << s << " of board " << b;
    }
}

void expect_normal_end(const DirectionRun& run) {
    ASSERT_EQ(run.result.exit_status, 0) << run.result.report;
    EXPECT_EQ(run.result.stop_text, "normal end");
}

// ---- the spectral wave types ------------------------------------------------------------------

// A prescribed spectrum of 30 s rising from LOW to a peak at MIDDLE and falling to HIGH (Hz),
// followed by the directional LINES.
std::string triangle(const std::string& low, const std::string& middle, const std::string& high, const std::string& lines) {
    return "PRESCRIBED-SPECTRUM\nDURATION,30\nHM0,0.10\nDENSITY,SEED=3\n" + low + ",0," + middle + ",1\n" + high +
           ",0\nEND:DENSITY\n" + lines;
}

struct WaveType {
    const char* what;
    std::string block;
    bool short_crested_allowed = true;
};

std::vector<WaveType> spectral_wave_types() {
    return {
        {"PM", "PM-SPECTRUM\nDURATION,30\nHM0,0.10\nPEAK,FP=0.5\n"},
        {"JONSWAP", "JONSWAP-SPECTRUM\nDURATION,30\nHM0,0.08\nPEAK,TP=1.8\nGAMMA,3.3\nRANDOM,SEED=4\n"},
        {"prescribed", triangle("0.2", "0.5", "0.8", "")},
        {"user", "USER-SPECTRUM\nDURATION,30\nHM0,0.10\nSPECTRUM-PARAMETER,1,0.0081\nSPECTRUM-PARAMETER,2,3.3\n"
                 "SPECTRUM-PARAMETER,3,0.2\nSPECTRUM-PARAMETER,4,3.1416\n"},
        {"measurement", "MEASUREMENT\nASCII,DT=0.125\nDATAFILE,RECORD.ASC\n", false},
    };
}

struct Form {
    const char* what;
    const char* facility;
    std::string lines;
    bool short_crested;
};

std::vector<Form> forms() {
    return {
        {"perpendicular, one board", ONE_BOARD, "", false},
        {"at an angle, one board", ONE_BOARD, "LONGCRESTED\nANGLE,20\n", false},
        {"at an angle, two boards", TWO_BOARDS, "LONGCRESTED\nANGLE,30\n", false},
        {"no direction, two boards", TWO_BOARDS, "", false},
        {"spreading, one board", ONE_BOARD, "SHORTCRESTED\nSPREADING,METHOD=COS-2S,S=10\nANGLE,0,LOW=-40,HIGH=40\n", true},
        {"narrow band, one board", ONE_BOARD,
         "SHORTCRESTED\nSPREADING,METHOD=NORMAL,SIGMA=15\nANGLE,350,LOW=-30,HIGH=30\nALLOCATION,NARROW-BAND,M=12,SEED=3\n", true},
        {"spreading, two boards", TWO_BOARDS, "SHORTCRESTED\nANGLE,45,LOW=-30,HIGH=30\nALLOCATION,SEED=11\n", true},
        {"direction table, one board", ONE_BOARD, "SHORTCRESTED\nDIRECTION\n0.1,350,0.5,300\n1.0,290\nEND:DIRECTION\n", true},
        {"direction table, two boards", TWO_BOARDS, "SHORTCRESTED\nDIRECTION\n0.1,20,0.3,1.E10\n0.6,70,2.0,80\nEND:DIRECTION\n",
         true},
    };
}

TEST(DirectionRuns, EverySpectralWaveTypeWithEveryDirectionalForm) {
    for (const WaveType& w : spectral_wave_types()) {
        for (const Form& form : forms()) {
            if (form.short_crested && !w.short_crested_allowed) continue;
            SCOPED_TRACE(std::string(w.what) + ", " + form.what);
            const DirectionRun run = direction_run(form.facility, w.block + form.lines);
            expect_normal_end(run);
            EXPECT_EQ(run.crest, form.short_crested ? "SHORTCRESTED" : "LONGCRESTED");
            expect_spectral_angles(run);
        }
    }
}

// A perpendicular wave of one board: every component at angle 0, the board perpendicular-only.
TEST(DirectionRuns, PerpendicularSpectrumOfOneBoard) {
    const DirectionRun run = direction_run(ONE_BOARD, spectral_wave_types()[0].block);
    expect_normal_end(run);
    EXPECT_TRUE(run.boards.perpendicular_only(1));
    EXPECT_EQ(run.spreading.propagation_angle(1), 0.0f);
    for (std::int32_t r = 1; r <= run.angles.rows(); ++r) EXPECT_EQ(run.angles(r, 2), 0.0f) << r;
    EXPECT_TRUE(run.boxes().empty()) << run.result.report;
}

// Two boards without a direction: 0 degrees, made perpendicularly by WEST, whose normal it is.
TEST(DirectionRuns, TwoBoardsWithoutADirection) {
    const DirectionRun run = direction_run(TWO_BOARDS, spectral_wave_types()[0].block);
    expect_normal_end(run);
    EXPECT_TRUE(run.boards.generates(2));
    EXPECT_TRUE(run.boards.perpendicular_only(2));
    EXPECT_FALSE(run.boards.generates(1));
    EXPECT_EQ(run.spreading.propagation_angle(2), NOT_SET);
}

// At 30 degrees to WEST and 60 to SOUTH both boards lose the top of the spectrum: one warning box,
// each board's column ends at the limit it gives, and neither board's set-points hold anything
// above its limit.
TEST(DirectionRuns, BoardsClippedAtTheirLimitsSayWhereTheyStop) {
    const DirectionRun run =
        direction_run(TWO_BOARDS, triangle("0.8", "1.2", "1.8", "LONGCRESTED\nANGLE,30\n"), {}, {"RUN1.DAT"}, FINE_SETPOINTS);
    expect_normal_end(run);
    ASSERT_EQ(run.boxes().size(), 1u) << run.result.report;
    EXPECT_EQ(run.boxes()[0][1], "Part of the energy is not generated");
    EXPECT_EQ(run.range.spurious_type(1).str(), "CLIP");
    EXPECT_EQ(run.range.spurious_type(2).str(), "CLIP");
    // The limits by hand: the frequency whose wave length is 0.5 (1 + sin theta).
    EXPECT_NEAR(reported_limit(run, "WEST"), frequency_of_wave_length(0.75, DEPTH), 1.0E-5);
    EXPECT_NEAR(reported_limit(run, "SOUTH"), frequency_of_wave_length(0.5 * (1.0 + std::sin(WAVE_PI / 3)), DEPTH), 1.0E-5);
    expect_spectral_angles(run);
    expect_nothing_above(run, 1, reported_limit(run, "SOUTH"));
    expect_nothing_above(run, 2, reported_limit(run, "WEST"));
}

// One board at 40 degrees with the peak of the spectrum near its limit: the set-points of every
// segment keep the part below the limit and nothing above it.
TEST(DirectionRuns, AClippedBoardMakesNothingAboveItsLimit) {
    const DirectionRun run =
        direction_run(ONE_BOARD, triangle("0.8", "1.3", "1.9", "LONGCRESTED\nANGLE,40\n"), {}, {"RUN1.DAT"}, FINE_SETPOINTS);
    expect_normal_end(run);
    EXPECT_EQ(run.range.spurious_type(1).str(), "CLIP");
    const double limit = reported_limit(run, "PADDLE");
    EXPECT_NEAR(limit, frequency_of_wave_length(0.5 * (1.0 + std::sin(40.0 * WAVE_PI / 180.0)), DEPTH), 1.0E-5);
    expect_nothing_above(run, 1, limit);
}

// A board whose limit lies below the whole spectrum makes none of it, as its report says.
TEST(DirectionRuns, AnErasedBoardMakesNothing) {
    const DirectionRun run =
        direction_run(TWO_BOARDS, triangle("1.3", "1.4", "1.6", "LONGCRESTED\nANGLE,20\n"), {}, {"RUN1.DAT"});
    expect_normal_end(run);
    ASSERT_EQ(run.boxes().size(), 1u) << run.result.report;
    const BoxLines box = run.boxes()[0];
    EXPECT_NE(std::find(box.begin(), box.end(), "As a result no waves are generated"), box.end());
    EXPECT_EQ(run.range.spurious_type(1).str(), "ERASE");
    for (std::int32_t r = 1; r <= run.angles.rows(); ++r) EXPECT_EQ(run.angles(r, 2), NOT_SET) << r;
    expect_spectral_angles(run);
    // SOUTH stands still in every record; WEST moves.
    for (std::int32_t s = 1; s <= run.boards.segment_count(1); ++s) {
        const std::vector<double> x = position_series(run, s);
        ASSERT_FALSE(x.empty());
        EXPECT_EQ(*std::min_element(x.begin(), x.end()), 0.0) << "SOUTH segment " << s;
        EXPECT_EQ(*std::max_element(x.begin(), x.end()), 0.0) << "SOUTH segment " << s;
    }
    const std::vector<double> west = position_series(run, run.boards.segment_count(1) + 1);
    EXPECT_GT(*std::max_element(west.begin(), west.end()), 10.0);
}

// A short-crested sea of which every component would be spurious at the board: no zero signal, a
// box and the stop.
TEST(DirectionRuns, ARunWithoutAnyComponentLeftStops) {
    const DirectionRun run =
        direction_run(ONE_BOARD, triangle("2.0", "2.2", "2.4", "SHORTCRESTED\nDIRECTION\n0.1,60\nEND:DIRECTION\n"));
    EXPECT_EQ(run.result.exit_status, 10) << run.result.report;
    ASSERT_FALSE(run.boxes().empty());
    EXPECT_EQ(run.boxes().back(), (BoxLines{"", "Not any wave component left", "for generation.", "",
                                            "The program stops for that reason.", ""}));
}

// The same command file draws the same directions: the spreading restarts its generator.
TEST(DirectionRuns, TheSameCommandFileDrawsTheSameDirections) {
    const std::string block = spectral_wave_types()[1].block + forms()[4].lines;
    const DirectionRun first = direction_run(ONE_BOARD, block);
    const DirectionRun second = direction_run(ONE_BOARD, block);
    expect_normal_end(first);
    EXPECT_EQ(first.angles, second.angles);
}

// ---- the phase along the boards ----------------------------------------------------------------

// The coefficients c of the frequencies k / (n dt) in series of n samples that hold
// Re(c e^(i omega t)) (a plain discrete Fourier transform).
class Coefficients {
public:
    explicit Coefficients(std::size_t n) : turn_(n) {
        for (std::size_t i = 0; i < n; ++i)
            turn_[i] = std::polar(1.0, -2.0 * WAVE_PI * static_cast<double>(i) / static_cast<double>(n));
    }
    std::complex<double> at(const std::vector<double>& x, std::size_t k) const {
        const std::size_t n = turn_.size();
        std::complex<double> sum(0.0, 0.0);
        for (std::size_t i = 0; i < n; ++i) sum += x[i] * turn_[k * i % n];
        return 2.0 * sum / static_cast<double>(n);
    }

private:
    std::vector<std::complex<double>> turn_;
};

// The wave number (rad/m) of a wave of frequency F (Hz) and amplitude A (m) in DEPTH, by the
// dispersion relation with Hedges' amplitude term that the program's phases along the boards use,
// omega^2 = g k (1 + (A k)^2) tanh((k h + A k) / (1 + (A k)^2)); A = 0 is the linear relation.
double wave_number_with_amplitude(double f, double a, double depth) {
    const double omega2 = std::pow(2.0 * WAVE_PI * f, 2);
    auto residual = [&](double k) {
        const double e2 = a * k * a * k;
        return WAVE_G * k * (1.0 + e2) * std::tanh((k * depth + a * k) / (1.0 + e2)) - omega2;
    };
    const double linear = 2.0 * WAVE_PI / linear_wave_length(f, depth);
    double low = 0.5 * linear, high = 2.0 * linear;
    for (int i = 0; i < 200; ++i) {
        const double middle = 0.5 * (low + high);
        (residual(middle) < 0.0 ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

// A wave travelling in the direction alpha (degrees from the x axis) reaches the point r with the
// phase -k r.(cos alpha, sin alpha), counted from the centre of segment 1 of board 1, where the
// wanted elevation is given. So at every segment each frequency of the set-points is that of
// segment 1 of board 1 turned by this phase (the boards here meet the wave at angles of one size,
// so the strokes are of one size), k the wave number of the component's amplitude in the wanted
// elevation (a run of the same waves with SIGNAL,WAVE-WANTED): a component at an angle to the
// board, a long-crested sea on one board, and one on two boards at right angles, whose phases are
// tied through the corner.
TEST(DirectionRuns, EverySegmentMakesTheWaveWithThePhaseAtItsCentre) {
    // A board line from START to END in segments of equal width.
    struct Line {
        double x0, y0, x1, y1;
        std::int32_t segments;
    };
    struct Case {
        const char* what;
        const char* facility;
        std::string block;
        std::vector<Line> boards;
        std::function<double(double)> direction;   // of the component at f (Hz), degrees
    };
    const Line one = {0.0, 0.0, 0.0, 10.0, 20};
    const std::string sea = "JONSWAP-SPECTRUM\nLONGCRESTED\nDURATION,100\nHM0,0.10\nPEAK,FP=0.5\nGAMMA,3.3\n";
    const std::vector<Case> cases = {
        {"two components, one board", ONE_BOARD,
         "MULTI-CHROMATIC\nCOMPONENT,HEIGHT=0.1,PERIOD=2.0,ANGLE=20\nCOMPONENT,HEIGHT=0.06,PERIOD=1.25,ANGLE=335,PHASE=40\n",
         {one}, [](double f) { return f < 0.65 ? 20.0 : 335.0; }},
        {"a long-crested sea, one board", ONE_BOARD, sea + "ANGLE,25\n", {one}, [](double) { return 25.0; }},
        {"a long-crested sea, two boards", "RIGHT_ANGLE.POS", sea + "ANGLE,45\n",
         {{20.0, 0.0, 0.5, 0.0, 39}, {0.0, 0.5, 0.0, 15.5, 30}}, [](double) { return 45.0; }},
    };
    const std::string resolution = "SETPOINT-RESOLUTION,0.00001,M\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DirectionRun run = direction_run(c.facility, c.block, {}, {"RUN1.DAT"}, resolution);
        const DirectionRun wanted =
            direction_run(c.facility, c.block + "SIGNAL,WAVE-WANTED,BINARY\n", {}, {"RUN1.DAT"}, resolution);
        expect_normal_end(run);
        expect_normal_end(wanted);
        ASSERT_EQ(run.boards.board_count, static_cast<std::int32_t>(c.boards.size()));

        const std::string& bytes = wanted.result.files.at("RUN1.DAT");
        std::vector<double> eta(bytes.size() / 4);
        for (std::size_t i = 0; i < eta.size(); ++i) {
            float v = 0.0f;
            std::memcpy(&v, bytes.data() + 4 * i, 4);
            eta[i] = v;
        }
        const std::vector<double> first = position_series(run, 1);
        ASSERT_EQ(first.size(), eta.size());
        // The frequencies that carry the waves (a fifth of the largest amplitude and more), each
        // with its coefficient at segment 1 of board 1 and its wave number.
        const Coefficients dft(first.size());
        std::vector<std::complex<double>> reference(first.size() / 2 + 1);
        double largest = 0.0;
        for (std::size_t k = 1; k < reference.size(); ++k) {
            reference[k] = dft.at(first, k);
            largest = std::max(largest, std::abs(reference[k]));
        }
        std::map<std::size_t, double> carrying;
        for (std::size_t k = 1; k < reference.size(); ++k) {
            if (std::abs(reference[k]) < 0.2 * largest) continue;
            const double f = static_cast<double>(k) / (static_cast<double>(eta.size()) * run.grid.dt);
            carrying[k] = wave_number_with_amplitude(f, std::abs(dft.at(eta, k)), DEPTH);
        }

        auto centre = [&](std::size_t b, std::int32_t s) {
            const Line& l = c.boards[b];
            const double at = (s - 0.5) / l.segments;
            return std::pair<double, double>{l.x0 + at * (l.x1 - l.x0), l.y0 + at * (l.y1 - l.y0)};
        };
        const auto [x1, y1] = centre(0, 1);
        std::int32_t position = 0, checked = 0;
        for (std::size_t b = 0; b < c.boards.size(); ++b) {
            for (std::int32_t s = 1; s <= c.boards[b].segments; ++s) {
                const std::vector<double> series = position_series(run, ++position);
                const auto [x, y] = centre(b, s);
                for (const auto& [k, wave_number] : carrying) {
                    const double f = static_cast<double>(k) / (static_cast<double>(eta.size()) * run.grid.dt);
                    const double alpha = c.direction(f) * WAVE_PI / 180.0;
                    const double phase = -wave_number * ((x - x1) * std::cos(alpha) + (y - y1) * std::sin(alpha));
                    const std::complex<double> expected = reference[k] * std::polar(1.0, phase);
                    const std::complex<double> here = dft.at(series, k);
                    ASSERT_LE(std::abs(here - expected), 0.002 * std::abs(reference[k]))
                        << "board " << b + 1 << " segment " << s << ", " << f << " Hz: " << here << " against " << expected;
                    ++checked;
                }
            }
        }
        EXPECT_GE(checked, 2 * position);
    }
}

// ---- the spreading ----------------------------------------------------------------------------

// A spreading function D of the angle from the main direction (degrees), cut at its borders LOW
// and HIGH, with its cumulative share from LOW (Simpson's rule on every step of a fine grid).
class SpreadingFunction {
public:
    SpreadingFunction(const std::function<double(double)>& d, double low, double high)
        : low_(low), high_(high), share_(STEPS + 1, 0.0) {
        const double h = (high - low) / static_cast<double>(STEPS);
        for (std::size_t i = 0; i < STEPS; ++i) {
            const double a = low + static_cast<double>(i) * h;
            share_[i + 1] = share_[i] + h / 6.0 * (d(a) + 4.0 * d(a + 0.5 * h) + d(a + h));
        }
        for (double& s : share_) s /= share_.back();
    }
    double low() const { return low_; }
    double high() const { return high_; }
    // The share of the function between LOW and X.
    double cumulative(double x) const {
        const double at = std::clamp((x - low_) / (high_ - low_) * static_cast<double>(STEPS), 0.0, static_cast<double>(STEPS));
        const std::size_t i = std::min(static_cast<std::size_t>(at), STEPS - 1);
        return share_[i] + (at - static_cast<double>(i)) * (share_[i + 1] - share_[i]);
    }
    // The angle below which the share P lies.
    double quantile(double p) const {
        const auto upper = static_cast<std::size_t>(std::upper_bound(share_.begin(), share_.end(), p) - share_.begin());
        const std::size_t i = std::clamp<std::size_t>(upper, 1, STEPS) - 1;
        const double part = (p - share_[i]) / (share_[i + 1] - share_[i]);
        return low_ + (static_cast<double>(i) + part) * (high_ - low_) / static_cast<double>(STEPS);
    }

private:
    static constexpr std::size_t STEPS = 40000;
    double low_, high_;
    std::vector<double> share_;
};

double radians(double degrees) { return degrees * WAVE_PI / 180.0; }

// The drawn direction of every component of a run's short-crested sea, in degrees from the main
// direction MAIN (-180 .. 180).
std::vector<double> drawn_directions(const DirectionRun& run, double main) {
    std::vector<double> drawn;
    for (std::int32_t r = 1; r <= run.angles.rows(); ++r) {
        const double direction = run.angles(r, 1);
        if (std::fabs(direction) > MARKER_MAGNITUDE) continue;
        double from_main = direction - main;
        while (from_main > 180.0) from_main -= 360.0;
        while (from_main <= -180.0) from_main += 360.0;
        drawn.push_back(from_main);
    }
    return drawn;
}

// A fresh direction for every component: the directions drawn for the some 4000 components of a
// PM sea of 30 minutes (at a time step of 0.2 s, which keeps the run short), counted in 20
// classes that the spreading function (worked out here, between the borders) fills equally, pass
// the chi-square test at the 0.1 % level (43.8 for 19 degrees of freedom; the seeds are fixed, so
// the statistics are too). COS-2S, COS-M and NORMAL, each about a main direction of its own with
// borders of their own.
TEST(DirectionRuns, TheDrawnDirectionsFollowTheSpreadingFunction) {
    struct Case {
        std::string lines;
        double main;
        SpreadingFunction spreading;
    };
    const std::vector<Case> cases = {
        {"SPREADING,METHOD=COS-2S,S=10\nANGLE,350,LOW=-60,HIGH=70\nALLOCATION,SEED=5\n", 350.0,
         {[](double a) { return std::pow(std::cos(radians(a) / 2.0), 20.0); }, -60.0, 70.0}},
        {"SPREADING,METHOD=COS-2S,S=1.5\nANGLE,0,SPREADING=80\n", 0.0,
         {[](double a) { return std::pow(std::cos(radians(a) / 2.0), 3.0); }, -80.0, 80.0}},
        {"SPREADING,METHOD=COS-M,M=4\nANGLE,15,LOW=-50,HIGH=65\nALLOCATION,SEED=9\n", 15.0,
         {[](double a) { return std::pow(std::cos(radians(a)), 4.0); }, -50.0, 65.0}},
        {"SPREADING,METHOD=NORMAL,SIGMA=20\nANGLE,10,LOW=-75,HIGH=45\n", 10.0,
         {[](double a) { return std::exp(-0.5 * a * a / 400.0); }, -75.0, 45.0}},
    };
    constexpr int CLASSES = 20;
    constexpr double CHI_SQUARE_LIMIT = 43.82;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const DirectionRun run =
            direction_run(ONE_BOARD, "PM-SPECTRUM\nDURATION,30:00\nTIME-STEP,0.2\nHM0,0.10\nPEAK,FP=0.5\nSHORTCRESTED\n" + c.lines);
        expect_normal_end(run);
        const std::vector<double> drawn = drawn_directions(run, c.main);
        ASSERT_GT(drawn.size(), 2500u);
        std::vector<double> borders;
        for (int i = 1; i < CLASSES; ++i) borders.push_back(c.spreading.quantile(static_cast<double>(i) / CLASSES));
        std::vector<int> counts(CLASSES, 0);
        for (double a : drawn) {
            EXPECT_GE(a, c.spreading.low() - 1.0E-3);
            EXPECT_LE(a, c.spreading.high() + 1.0E-3);
            ++counts[static_cast<std::size_t>(std::upper_bound(borders.begin(), borders.end(), a) - borders.begin())];
        }
        const double expected = static_cast<double>(drawn.size()) / CLASSES;
        double chi_square = 0.0;
        for (int count : counts) chi_square += (count - expected) * (count - expected) / expected;
        EXPECT_LT(chi_square, CHI_SQUARE_LIMIT) << ::testing::PrintToString(counts);
    }
}

// Narrow-band allocation: M fixed directions that split the spreading function between the
// borders into M - 1 equal shares (the borders themselves the first and the last), each handed to
// one component of every M in turn.
TEST(DirectionRuns, NarrowBandDirectionsSplitTheSpreadingFunctionEqually) {
    struct Case {
        std::string lines;
        double main;
        int m;
        SpreadingFunction spreading;
    };
    const std::vector<Case> cases = {
        {"SPREADING,METHOD=NORMAL,SIGMA=15\nANGLE,350,LOW=-30,HIGH=40\nALLOCATION,NARROW-BAND,M=12,SEED=3\n", 350.0, 12,
         {[](double a) { return std::exp(-0.5 * a * a / 225.0); }, -30.0, 40.0}},
        {"SPREADING,METHOD=COS-2S,S=6\nANGLE,20,LOW=-70,HIGH=50\nALLOCATION,NARROW-BAND,M=7\n", 20.0, 7,
         {[](double a) { return std::pow(std::cos(radians(a) / 2.0), 12.0); }, -70.0, 50.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const DirectionRun run =
            direction_run(ONE_BOARD, "PM-SPECTRUM\nDURATION,300\nHM0,0.10\nPEAK,FP=0.5\nSHORTCRESTED\n" + c.lines);
        expect_normal_end(run);
        const std::vector<double> drawn = drawn_directions(run, c.main);
        ASSERT_GT(drawn.size(), static_cast<std::size_t>(10 * c.m));
        std::map<double, int> uses;
        for (double a : drawn) ++uses[a];
        ASSERT_EQ(uses.size(), static_cast<std::size_t>(c.m)) << ::testing::PrintToString(uses);
        int j = 0;
        for (const auto& [angle, count] : uses) {
            const double share = static_cast<double>(j++) / (c.m - 1);
            EXPECT_NEAR(c.spreading.cumulative(angle), share, 0.004) << "direction " << j << " of " << c.m << " at " << angle;
            EXPECT_LE(std::abs(count - static_cast<int>(drawn.size()) / c.m), 1) << "direction " << j;
        }
    }
}

// ---- wave-group series ------------------------------------------------------------------------

// The frequency (Hz) of row R of a run's angle table.
double row_frequency(const DirectionRun& run, std::int32_t r) {
    return static_cast<double>(run.grid.first_component + r - 2) * static_cast<double>(run.grid.df);
}

// A wave-group series shortens the grid after the direction table was read; every component of
// the new grid takes its direction from the table. A table with a jump at 0.5 Hz (20 below it,
// from 60 falling linearly to 40 at 0.9 Hz above it), by hand.
TEST(DirectionRuns, AWaveGroupSeriesWithADirectionBlock) {
    const DirectionRun run = direction_run(ONE_BOARD, "PM-SPECTRUM\nDURATION,300\nHM0,0.10\nPEAK,FP=0.5\nGROUP-SERIES\n"
                                                      "GROUP-SERIES-DURATION,60\nSHORTCRESTED\nDIRECTION\n"
                                                      "0.3,20,0.5,1.E10\n0.6,60,0.9,40\nEND:DIRECTION\n");
    expect_normal_end(run);
    EXPECT_GT(run.grid.df, 1.5f / 300.0f) << "the shorter series of the group series";
    EXPECT_TRUE(run.boxes().empty()) << run.result.report;
    expect_spectral_angles(run);
    for (std::int32_t r = 1; r <= run.angles.rows(); ++r) {
        const double f = row_frequency(run, r);
        const double expected = f < 0.5 ? 20.0 : (f > 0.9 ? 40.0 : 60.0 - 20.0 * (f - 0.5) / 0.4);
        EXPECT_NEAR(run.angles(r, 1), expected, 1.0E-3) << f << " Hz";
    }
}

// A bimodal sea's DIR file read back after a wave-group series: every component of the new grid
// takes the direction drawn for the nearest grid frequency of the DIR file (the file holds it up to
// halfway to the next one).
TEST(DirectionRuns, AWaveGroupSeriesWithABimodalSea) {
    const DirectionRun run =
        direction_run(ONE_BOARD, "BIMODALSEAS\nDURATION,100\nHM0,0.10\nANGLE,0\nBIMODALSEAS-FILE,SEA.BMS\nGROUP-SERIES\n",
                      {{"SEA.BMS", fixture("SEA.BMS")}}, {"SEA.dir", "SEA.dns"});
    expect_normal_end(run);
    EXPECT_TRUE(run.boxes().empty()) << run.result.report;
    ASSERT_EQ(run.result.files.count("SEA.dir"), 1u);
    ASSERT_EQ(run.result.files.count("SEA.dns"), 1u);
    // The grid of the DIR file: from the DNS file's header.
    const std::string header = lines_of(run.result.files.at("SEA.dns"))[0];
    const std::size_t a = header.find("df="), b = header.find(",first=");
    const double df = std::stod(header.substr(a + 3, b - a - 3));
    const double first = std::stod(header.substr(b + 7));
    EXPECT_NEAR(df, 0.01, 1.0E-7);
    EXPECT_GT(run.grid.df, 1.5 * df) << "the shorter series of the group series";
    // Each grid frequency's direction stands on the first of its lines.
    const std::vector<std::string> sets = lines_of(run.result.files.at("SEA.dir"));
    std::vector<double> drawn;
    for (std::size_t k = 0; k < sets.size(); k += 3) drawn.push_back(std::stod(sets[k].substr(sets[k].find(',') + 1)));
    expect_spectral_angles(run);
    std::int32_t compared = 0;
    for (std::int32_t r = 1; r <= run.angles.rows(); ++r) {
        const double x = (row_frequency(run, r) - first) / df;   // grid steps of the DIR file
        if (std::fabs(x - std::floor(x) - 0.5) < 1.0E-3) continue;   // on a jump
        const auto i = static_cast<std::size_t>(std::clamp(std::floor(x + 0.5), 0.0, static_cast<double>(drawn.size() - 1)));
        EXPECT_NEAR(run.angles(r, 1), drawn[i], 1.0E-3) << row_frequency(run, r) << " Hz";
        ++compared;
    }
    EXPECT_GT(compared, 10);
}

// ---- regular and multi-chromatic waves --------------------------------------------------------

TEST(DirectionRuns, SineComponentsOnOneAndTwoBoards) {
    struct Case {
        const char* facility;
        std::string block;
        std::vector<std::vector<float>> rows;   // direction, angle at each board
        std::vector<bool> perpendicular;
    };
    const std::vector<Case> cases = {
        {ONE_BOARD, "REGULAR\nHEIGHT,0.1\nPERIOD,2.0\n", {{0.0f, 0.0f}}, {true}},
        {ONE_BOARD, "REGULAR\nHEIGHT,0.1\nPERIOD,2.0\nANGLE,30\n", {{30.0f, -30.0f}}, {false}},
        {ONE_BOARD, "MULTI-CHROMATIC\nCOMPONENT,HEIGHT=0.1,PERIOD=2.0\nCOMPONENT,HEIGHT=0.05,PERIOD=1.0,ANGLE=340\n",
         {{0.0f, 0.0f}, {340.0f, 20.0f}}, {false}},
        // WEST lies along the y axis: the reference board, whose normal a direction without ANGLE takes.
        {TWO_BOARDS, "REGULAR\nHEIGHT,0.1\nPERIOD,2.0\n", {{0.0f, NOT_GIVEN, 0.0f}}, {false, true}},
        {TWO_BOARDS, "MULTI-CHROMATIC\nCOMPONENT,HEIGHT=0.1,PERIOD=2.0,ANGLE=45\nCOMPONENT,HEIGHT=0.05,PERIOD=1.5,ANGLE=60\n",
         {{45.0f, 45.0f, -45.0f}, {60.0f, 30.0f, -60.0f}}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        const DirectionRun run = direction_run(c.facility, c.block);
        expect_normal_end(run);
        ASSERT_EQ(run.components.rows(), static_cast<std::ptrdiff_t>(c.rows.size()));
        for (std::size_t j = 0; j < c.rows.size(); ++j)
            for (std::size_t k = 0; k < c.rows[j].size(); ++k)
                EXPECT_NEAR(run.components(static_cast<std::ptrdiff_t>(j) + 1, static_cast<std::ptrdiff_t>(k) + 1), c.rows[j][k],
                            1.0E-3f)
                    << "component " << j + 1 << ", column " << k + 1;
        for (std::size_t b = 0; b < c.perpendicular.size(); ++b)
            EXPECT_EQ(run.boards.perpendicular_only(static_cast<std::int32_t>(b) + 1), c.perpendicular[b]) << b + 1;
    }
}

// An oblique regular wave above the board's limit at its angle: dropped with a warning, and with no
// other component left the run stops.
TEST(DirectionRuns, ASpuriousRegularWaveStopsTheRun) {
    const DirectionRun run = direction_run(ONE_BOARD, "REGULAR\nHEIGHT,0.05\nPERIOD,0.6\nANGLE,40\n");
    EXPECT_EQ(run.result.exit_status, 10) << run.result.report;
    const std::vector<BoxLines> boxes = run.boxes();
    ASSERT_EQ(boxes.size(), 2u) << run.result.report;
    EXPECT_EQ(boxes[0][1], "Spurious waves found.");
    EXPECT_EQ(boxes[1][1], "Not any wave component left");
}

}  // namespace
}  // namespace ruvo::test
