// Whole runs of the directions: every wave type with every directional form (perpendicular,
// long-crested at an angle, short-crested with a spreading, narrow-band spreading and a direction
// table), on one directional board and on two boards at a right angle. Every run's angle table is
// checked against plane geometry and the spurious-wave criterion worked out here, and the boards a
// report names as losing waves lose exactly the components above their reported limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
