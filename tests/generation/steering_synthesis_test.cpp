// The steering data file that the driver and the perpendicular path write: every component moved
// by the board's transfer a quarter period ahead of the wave (linear wavemaker theory), the layout
// of the records, the two ways of storing them, the overflow report and the commit of the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Ruvogen/output_files.hpp"
#include "generation_test_env.hpp"
#include "model/allocation.hpp"
#include "platform/fortran_format.hpp"
#include "platform/temporary_files.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

struct SynthesisWave {
    std::int32_t cycles;   // periods in the series
    float height;          // m
    float phase;           // degrees
};

class Synthesis : public GenerationRun {
protected:
    static constexpr std::int32_t SAMPLES = 400;   // 20 s at 0.05 s

    // Components on the boards set before.
    void components(const std::vector<SynthesisWave>& waves, std::string_view mode = "CYCLIC", std::int32_t records = 0) {
        std::vector<std::int32_t> cycles;
        std::vector<float> heights, phases;
        for (const SynthesisWave& w : waves) {
            cycles.push_back(w.cycles);
            heights.push_back(w.height);
            phases.push_back(w.phase);
        }
        set_components(SAMPLES, cycles, heights, phases, mode, records);
    }

    // The stroke (m at the still-water level) that linear theory asks of a board of TRANSFER at time
    // T for the waves: S/2 sin(omega t + phase) for a wave H/2 cos(omega t + phase).
    static double stroke(const std::vector<SynthesisWave>& waves, double t, double (*transfer)(double, double)) {
        const double duration = SAMPLES * static_cast<double>(GRID_DATA.dt);
        double x = 0.0;
        for (const SynthesisWave& w : waves) {
            const double f = w.cycles / duration;
            x += transfer(f, DIRECTIVE_DATA.depth) * 0.5 * w.height * std::sin(2 * PI * f * t + w.phase * PI / 180.0);
        }
        return x;
    }

    // Board 1 of 3 segments that does not generate, board 2 of 4 segments whose segment 2 is idle.
    static void set_still_and_idle_boards() {
        BoardSpec first;
        first.segments = 3;
        first.generates = false;
        set_board(1, first);
        BoardSpec second;
        second.segments = 4;
        second.idle = {2};
        set_board(2, second);
    }

    // Every stored set-point of position R against EXPECTED(t), in steps of the setpoint resolution.
    void expect_positions(const std::vector<std::vector<std::int16_t>>& all, std::size_t r,
                          const std::function<double(double)>& expected) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            const double t = static_cast<double>(i) * GRID_DATA.dt;
            ASSERT_NEAR(all[i][r], expected(t) / FACILITY_DATA.setpoint_resolution, 1.01) << "record " << i + 1;
        }
    }
};

TEST_F(Synthesis, EachComponentTimesThePistonTransfer) {
    set_board(1, BoardSpec{});
    const std::vector<SynthesisWave> waves = {{10, 0.10f, 30.0f}, {14, 0.04f, -80.0f}, {7, 0.03f, 200.0f}};
    components(waves);
    compute_and_commit();
    const auto all = records();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(SAMPLES));
    expect_positions(all, 0, [&](double t) { return stroke(waves, t, piston_transfer); });
}

TEST_F(Synthesis, AFlapDrivenByAngleTurnsAboutItsHinge) {
    BoardSpec flap;
    flap.hinge_level = 0.0f;
    flap.drive_type = "ANGLE,DEGREE";
    set_board(1, flap);
    FACILITY_DATA.setpoint_resolution = 0.002f;
    const std::vector<SynthesisWave> waves = {{10, 0.10f, 0.0f}, {16, 0.03f, 45.0f}};
    components(waves);
    compute_and_commit();
    expect_positions(records(), 0, [&](double t) {
        return std::atan(stroke(waves, t, bottom_flap_transfer) / DIRECTIVE_DATA.depth) * 180.0 / PI;
    });
}

// A spectrum of one component on the grid: the same wave, the same motion.
TEST_F(Synthesis, ASpectralComponentTimesTheTransfer) {
    set_board(1, BoardSpec{});
    const std::int32_t n = 200, k = 21;
    const double df = 1.0 / (2.0 * n * static_cast<double>(GRID_DATA.dt));
    const double f = (k - 1) * df, a = 0.05, phase = 0.7;
    std::vector<float> series;
    for (std::int32_t i = 0; i < 2 * n; ++i)
        series.push_back(static_cast<float>(a * std::cos(2 * PI * f * i * static_cast<double>(GRID_DATA.dt) + phase)));
    set_spectrum(n, series, k - 2, k + 2, static_cast<float>(f));
    compute_and_commit();
    const auto all = records();
    ASSERT_EQ(all.size(), static_cast<std::size_t>(2 * n));
    const double transfer = piston_transfer(f, DIRECTIVE_DATA.depth);
    expect_positions(all, 0, [&](double t) { return transfer * a * std::sin(2 * PI * f * t + phase); });
}

// Board 1 does not generate: its positions hold 0. Board 2 follows it in every record; its idle
// segment holds 0, the others the same value.
TEST_F(Synthesis, TheRecordLayout) {
    set_still_and_idle_boards();
    const std::vector<SynthesisWave> waves = {{10, 0.10f, 0.0f}};
    components(waves);
    compute_and_commit();
    EXPECT_EQ(dir_.read("RUN.DAT").size(), 2u * 7u * SAMPLES);
    const auto all = records();
    for (const auto& record : all) {
        EXPECT_EQ(record[0], 0);
        EXPECT_EQ(record[1], 0);
        EXPECT_EQ(record[2], 0);
        EXPECT_EQ(record[4], 0);
        EXPECT_EQ(record[3], record[5]);
        EXPECT_EQ(record[3], record[6]);
    }
    expect_positions(all, 3, [&](double t) { return stroke(waves, t, piston_transfer); });
}

// Steering data that hold no set-point other than 0 stop the run before anything is written,
// whether the image is held in memory or built record by record on the file; one set-point of a
// step at the wave's crests lets the run go on. Board 1 does not generate and board 2 has an idle
// segment: their zeros are no set-points. The stroke amplitude of the wave is just under or just
// over half a step of the resolution (a stored value is rounded half away from zero).
TEST_F(Synthesis, SteeringDataOfOnlyZerosStop) {
    for (const bool in_memory : {true, false}) {
        for (const double steps : {0.48, 0.52}) {
            SCOPED_TRACE(std::string(in_memory ? "in memory" : "on the file") + ", " + std::to_string(steps));
            reset_run_state();
            SetUp();
            debug_on(20);
            set_still_and_idle_boards();
            components({{10, 0.10f, 0.0f}});
            const double amplitude = piston_transfer(0.5, DIRECTIVE_DATA.depth) * 0.05;
            FACILITY_DATA.setpoint_resolution = static_cast<float>(amplitude / steps);
            // Room for the reserve of 28816 bytes beside the work record, not for the 5600 bytes of
            // the image.
            if (!in_memory) WORK_ARRAYS.byte_limit = 31000;
            const std::string name = std::string(in_memory ? "MEMORY" : "FILE") + (steps < 0.5 ? "0" : "1") + ".DAT";
            DIRECTIVE_DATA.data_file = name;
            if (steps < 0.5) {
                EXPECT_STOP(10, compute());
                const auto shown = boxes();
                EXPECT_TRUE(shown.size() == 1 && shown[0].size() > 1 &&
                            shown[0][1] == "The steering data of the REGULAR wave type")
                    << report();
            } else {
                ASSERT_TRUE(completes([&] { compute_and_commit(); }));
                const auto all = records(name);
                ASSERT_EQ(all.size(), static_cast<std::size_t>(SAMPLES));
                EXPECT_EQ(all[10][3], 1);
                EXPECT_EQ(all[30][3], -1);
            }
            EXPECT_EQ(debug_text().find("  Needed extra memory (bytes): 5600") != std::string::npos, !in_memory)
                << debug_text();
        }
    }
}

// The descriptor beside the data file.
TEST_F(Synthesis, TheDescriptor) {
    BoardSpec board;
    board.segments = 2;
    set_board(1, board);
    components({{10, 0.10f, 0.0f}});
    compute_and_commit();
    EXPECT_EQ(dir_.read("RUN.SEQ"),
              "STO\nDATATYPE,I2\nACCESS,DIRECT\nFILEFORMAT,BINARY\nRECL,  4\nEND:STO\nGENERAL\n"
              "SCALE,1.\nA/D-CONVERSION,LOWSTORED=-32767,LOWUSED=-10.,HIGHSTORED=32768,HIGHUSED=10.\n"
              "SCAN,RELATIONAL,HOLES\nEQ,SERIES,LOW=0.,HIGH=   19.95,STEP=.05000,NAME=TIME,TYPE=TIME\n"
              "END:GENERAL\nSERIES,SEGMENT001\nZEROLEVEL,0.\nDIMENSION,DEGREE\nEND:SERIES\n"
              "SERIES,SEGMENT002\nZEROLEVEL,0.\nDIMENSION,DEGREE\nEND:SERIES\n");
    EXPECT_EQ(DIRECTIVE_DATA.data_file.str(), "RUN.SEQ");
}

// DURATION generation: the records run on beyond the series, which starts again.
TEST_F(Synthesis, ADurationRepeatsTheSeries) {
    set_board(1, BoardSpec{});
    components({{10, 0.10f, 0.0f}, {13, 0.02f, 10.0f}}, "DURATION", 1000);
    compute_and_commit();
    const auto all = records();
    ASSERT_EQ(all.size(), 1000u);
    for (std::size_t i = SAMPLES; i < all.size(); ++i) EXPECT_EQ(all[i], all[i % SAMPLES]) << i;
    EXPECT_NE(dir_.read("RUN.SEQ").find("HIGH=   49.95,"), std::string::npos);
}

// A component that the direction step leaves out for a board makes no motion there.
TEST_F(Synthesis, AComponentTheBoardDoesNotGenerateIsLeftOut) {
    set_board(1, BoardSpec{});
    components({{10, 0.10f, 0.0f}, {14, 0.05f, 0.0f}});
    directions_(2, 2) = NOT_SET;
    compute_and_commit();
    expect_positions(records(), 0, [&](double t) { return stroke({{10, 0.10f, 0.0f}}, t, piston_transfer); });
}

// A long-crested spectrum whose angle table marks one component for the board (above its
// spurious-wave limit): that component makes no motion there, the other moves as before.
TEST_F(Synthesis, ALongCrestedComponentTheAngleTableMarksIsLeftOut) {
    set_board(1, BoardSpec{});
    const std::int32_t n = 200, first = 15, last = 40, kept = 21, marked = 31;
    const double df = 1.0 / (2.0 * n * static_cast<double>(GRID_DATA.dt));
    const double f = (kept - 1) * df, a = 0.05, phase = 0.7;
    std::vector<float> series;
    for (std::int32_t i = 0; i < 2 * n; ++i) {
        const double t = i * static_cast<double>(GRID_DATA.dt);
        series.push_back(static_cast<float>(a * std::cos(2 * PI * f * t + phase) +
                                            0.03 * std::cos(2 * PI * (marked - 1) * df * t)));
    }
    set_spectrum(n, series, first, last, static_cast<float>(f));
    angles_.allocate(last - first + 1, 2);
    for (std::int32_t r = 1; r <= last - first + 1; ++r) angles_(r, 1) = angles_(r, 2) = 0.0f;
    angles_(marked - first + 1, 2) = NOT_SET;
    compute_and_commit();
    const double transfer = piston_transfer(f, DIRECTIVE_DATA.depth);
    expect_positions(records(), 0, [&](double t) { return transfer * a * std::sin(2 * PI * f * t + phase); });
}

class TwoSpectralBoards : public Synthesis {
protected:
    // Two boards, a flap of 3 segments (the second idle) and a piston of 2, and a spectrum of three
    // components.
    void set_up(bool same_boards) {
        BoardSpec flap;
        flap.segments = 3;
        flap.idle = {2};
        if (!same_boards) {
            flap.hinge_level = 0.2f;
            flap.drive_type = "ANGLE,DEGREE";
        }
        set_board(1, flap);
        BoardSpec piston;
        piston.segments = same_boards ? 3 : 2;
        set_board(2, piston);
        const std::int32_t n = 256;
        const double df = 1.0 / (2.0 * n * static_cast<double>(GRID_DATA.dt));
        std::vector<float> series;
        for (std::int32_t i = 0; i < 2 * n; ++i) {
            const double t = i * static_cast<double>(GRID_DATA.dt);
            series.push_back(static_cast<float>(0.04 * std::cos(2 * PI * 20 * df * t) +
                                                0.02 * std::cos(2 * PI * 24 * df * t + 1.0) +
                                                0.01 * std::cos(2 * PI * 31 * df * t - 2.0)));
        }
        set_spectrum(n, series, 15, 40, static_cast<float>(20 * df));
        FACILITY_DATA.setpoint_resolution = 0.002f;
    }
};

// Each board starts from the wanted spectrum, not from the other board's set-points.
TEST_F(TwoSpectralBoards, EachBoardStartsFromTheWantedSpectrum) {
    set_up(true);
    compute_and_commit();
    for (const auto& record : records()) {
        EXPECT_EQ(record[3], record[0]);
        EXPECT_EQ(record[5], record[2]);
    }
}

// The in-memory image and the record-by-record file give the same bytes.
TEST_F(TwoSpectralBoards, BothWaysOfStoringGiveTheSameFile) {
    set_up(false);
    compute_and_commit();
    const std::string in_memory = dir_.read("RUN.DAT");
    ASSERT_EQ(in_memory.size(), 2u * 5u * 512u);

    reset_run_state();
    SetUp();
    debug_on(20);
    set_up(false);
    DIRECTIVE_DATA.data_file = "FILE.DAT";
    // Room for the reserve of 36880 bytes, not for the 5120 bytes of the image beside it.
    WORK_ARRAYS.byte_limit = 40000;
    compute_and_commit();
    EXPECT_EQ(dir_.read("FILE.DAT"), in_memory);
    EXPECT_NE(debug_text().find("  Needed extra memory (bytes): 5120"), std::string::npos) << debug_text();
}

// Only board 2 overflows: the box lists board 1 without and board 2 with its counts. Its
// deflection is half the stroke amplitude: the samples every 9 degrees of the wave stay clear of it.
TEST_F(Synthesis, TheOverflowBox) {
    set_board(1, BoardSpec{});
    const std::vector<SynthesisWave> waves = {{10, 0.10f, 0.0f}};
    const double amplitude = piston_transfer(0.5, DIRECTIVE_DATA.depth) * 0.05;
    BoardSpec small;
    small.deflection = static_cast<float>(0.5 * amplitude);
    set_board(2, small);
    components(waves);
    compute_and_commit();
    std::int32_t positive = 0, negative = 0;
    for (std::int32_t i = 0; i < SAMPLES; ++i) {
        const double v = stroke(waves, i * static_cast<double>(GRID_DATA.dt), piston_transfer);
        ASSERT_GT(std::fabs(std::fabs(v) - 0.5 * amplitude), 0.02 * amplitude);
        if (v > 0.5 * amplitude) ++positive;
        if (v < -0.5 * amplitude) ++negative;
    }
    EXPECT_EQ(positive, 130);
    const auto all = boxes();
    ASSERT_EQ(all.size(), 1u) << report();
    EXPECT_EQ(all[0], (BoxLines{"", "OVERFLOW DETECTION", "^^^^^^^^^^^^^^^^^^", " Board: PADDLE",
                                " No overflow detected", " -----", " Board: SECOND", " Overflow detected",
                                "    # at positive side :" + fmt_I(positive, 7),
                                "    # at negative side :" + fmt_I(negative, 7), " -----"}));
}

TEST_F(Synthesis, WithoutAGeneratingBoardNothingIsWritten) {
    BoardSpec idle;
    idle.generates = false;
    set_board(1, idle);
    components({{10, 0.10f, 0.0f}});
    EXPECT_STOP(10, compute());
    const auto all = boxes();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], (BoxLines{"", "Module>>COMPUTE:", "  It was not detected that no board",
                                "  can be used for generation.", "", "WARN the Administrator.", ""}));
    EXPECT_TRUE(OUTPUT_FILES.pending.empty());
}

// The files stand under temporary names until the run ends normally; a file that has taken the
// data file's name meanwhile is not replaced, and the results are removed.
TEST_F(Synthesis, TheFilesTakeTheirNamesOnlyAtTheNormalEnd) {
    set_board(1, BoardSpec{});
    components({{10, 0.10f, 0.0f}});
    compute();
    EXPECT_FALSE(std::filesystem::exists(dir_.file("RUN.DAT")));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("RUN.SEQ")));
    ASSERT_EQ(OUTPUT_FILES.pending.size(), 2u);
    EXPECT_EQ(OUTPUT_FILES.pending[0].temporary_path, temporary_name("RUN.DAT"));

    dir_.write("RUN.DAT", "someone else's");
    EXPECT_STOP(10, COMMIT_OUTPUT_FILES());
    DISCARD_OUTPUT_FILES();
    EXPECT_EQ(dir_.read("RUN.DAT"), "someone else's");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"CMD.KDF", "RUN.DAT", "report.out"}));
    const auto all = boxes();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0][1], "The output file");
    EXPECT_EQ(all[0][3], "has appeared while the run was computing it.");
}

// The descriptor of an earlier run is replaced; a descriptor that appears while the run computes
// is not.
TEST_F(Synthesis, AnOldDescriptorIsReplaced) {
    set_board(1, BoardSpec{});
    components({{10, 0.10f, 0.0f}});
    dir_.write("RUN.SEQ", "an old descriptor");
    compute_and_commit();
    EXPECT_EQ(dir_.read("RUN.SEQ").substr(0, 4), "STO\n");

    reset_run_state();
    SetUp();
    set_board(1, BoardSpec{});
    components({{10, 0.10f, 0.0f}});
    DIRECTIVE_DATA.data_file = "NEXT.DAT";
    compute();
    dir_.write("NEXT.SEQ", "appeared");
    EXPECT_STOP(10, COMMIT_OUTPUT_FILES());
    DISCARD_OUTPUT_FILES();
    EXPECT_EQ(dir_.read("NEXT.SEQ"), "appeared");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("NEXT.DAT")));
}

// With a point of generation 3 m in front of the board the spectrum is moved there once, by the
// distance of the first generating board: the board makes what it would make for the wanted waves
// propagated back from that point by linear theory (small waves: the move takes the wave number of
// each component's own amplitude).
TEST_F(Synthesis, ThePointOfGenerationMovesTheSpectrum) {
    const std::int32_t n = 256;
    const double df = 1.0 / (2.0 * n * static_cast<double>(GRID_DATA.dt));
    const double x = 3.0;
    const std::vector<std::array<double, 3>> waves = {{20, 3e-4, 0.0}, {26, 2e-4, 1.0}, {33, 1e-4, -2.0}};
    auto series = [&](bool moved) {
        std::vector<float> values;
        for (std::int32_t i = 0; i < 2 * n; ++i) {
            const double t = i * static_cast<double>(GRID_DATA.dt);
            double v = 0.0;
            for (const auto& w : waves) {
                const double f = w[0] * df;
                const double shift = moved ? wave_number(f, DIRECTIVE_DATA.depth) * x : 0.0;
                v += w[1] * std::cos(2 * PI * f * t + w[2] + shift);
            }
            values.push_back(static_cast<float>(v));
        }
        return values;
    };

    set_board(1, BoardSpec{});
    set_spectrum(n, series(false), 15, 40, static_cast<float>(20 * df));
    FACILITY_DATA.setpoint_resolution = 1.0E-6f;
    POSITION_DATA.given = true;
    POSITION_DATA.board_distance(1) = static_cast<float>(x);
    compute_and_commit();
    const auto moved = records();
    EXPECT_FALSE(POSITION_DATA.given) << "the move is made once";

    reset_run_state();
    SetUp();
    set_board(1, BoardSpec{});
    set_spectrum(n, series(true), 15, 40, static_cast<float>(20 * df));
    FACILITY_DATA.setpoint_resolution = 1.0E-6f;
    DIRECTIVE_DATA.data_file = "BACK.DAT";
    compute_and_commit();
    const auto expected = records("BACK.DAT");
    ASSERT_EQ(moved.size(), expected.size());
    for (std::size_t i = 0; i < moved.size(); ++i) EXPECT_NEAR(moved[i][0], expected[i][0], 3.0) << i;
}

}  // namespace
}  // namespace ruvo::test
