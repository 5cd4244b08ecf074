// Whole runs of every spectral wave type and of a measured record: each reaches its normal end with
// the wanted series of the height asked for; the precision warning and the faults as a user meets
// them; the wave-group series only when asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "main_sequence.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "platform/stop.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {
namespace {

std::string data(const std::string& name) {
    std::ifstream in(std::filesystem::path(TEST_DATA_DIR) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a run left: its result, the wanted series and the spectral records.
struct SpectralRun {
    RunResult result;
    std::vector<double> series;
    SpectrumData spectrum;
    GridData grid;
    MeasurementData measurement;

    double variance() const {
        double mean = 0.0, sum = 0.0;
        for (double v : series) mean += v / static_cast<double>(series.size());
        for (double v : series) sum += (v - mean) * (v - mean);
        return sum / static_cast<double>(series.size());
    }
    std::vector<BoxLines> boxes() const { return boxes_of(result.report); }
};

// A run of the WAVETYPE block BLOCK after GENERAL directives, FILES beside the command file, that
// writes the wanted series.
SpectralRun run(const std::string& block, const std::string& general = "", std::vector<RunFile> files = {},
                std::vector<std::string> outputs = {}) {
    SpectralRun r;
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    // The facility has no reflection-compensation file; the wanted series stays in column 1 of
    // SPECTRAL_SIGNAL only when the run writes it as it is.
    setup.command_file = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\nSIGNAL,WAVE-WANTED\n" +
                         general + "WAVETYPE," + block + "END:WAVETYPE\n";
    setup.files = std::move(files);
    setup.files.push_back({"BASIN.POS", data("BASIN.POS")});
    setup.output_files = std::move(outputs);
    setup.entry = [&r] {
        try {
            TALVIREN();
        } catch (const RunStop&) {
            r.spectrum = SPECTRUM_DATA;
            r.grid = GRID_DATA;
            r.measurement = MEASUREMENT_DATA;
            const FArray2<float>& s = WORK_ARRAYS.SPECTRAL_SIGNAL;
            for (std::ptrdiff_t i = 1; i <= 2 * static_cast<std::ptrdiff_t>(GRID_DATA.N_IN_SPECTRUM) && i <= s.rows(); ++i)
                r.series.push_back(s(i, 1));
            throw;
        }
    };
    r.result = run_talviren(setup);
    return r;
}

void expect_normal_end(const SpectralRun& r) {
    EXPECT_EQ(r.result.exit_status, 0) << r.result.report;
    EXPECT_EQ(r.result.stop_text, "normal end");
}

TEST(SpectralRuns, EverySpectralWaveTypeMakesItsSeries) {
    struct Case {
        const char* what;
        std::string block;
        std::vector<RunFile> files;
    };
    const std::vector<Case> cases = {
        {"PM", "PM-SPECTRUM\nDURATION,60\nHM0,0.10\nPEAK,FP=0.5\n", {}},
        {"JONSWAP", "JONSWAP-SPECTRUM\nLONGCRESTED\nDURATION,60\nHM0,0.08\nPEAK,TP=1.8\nGAMMA,3.3\nRANDOM,SEED=4\n", {}},
        {"TMA", "TMA-SPECTRUM\nDURATION,60\nHM0,0.05\nPEAK,FP=0.6\nRANDOM,SEED=7,TYPE=PHASE\n", {}},
        {"prescribed", "PRESCRIBED-SPECTRUM\nDURATION,60\nHM0,0.10\nDENSITY,SEED=3\n0.2,0,0.5,1\n0.8,0\nEND:DENSITY\n", {}},
        {"prescribed from a file", "PRESCRIBED-SPECTRUM\nDURATION,60\nHM0,0.10\nDENSITY\nFILE,TRIANGLE.DNS\nEND:DENSITY\n",
         {{"TRIANGLE.DNS", "DENSITY,SEED=3,DF=0.3,FIRST=0.2\n0\n1\n0\n"}}},
        {"user", "USER-SPECTRUM\nDURATION,60\nHM0,0.10\nSPECTRUM-PARAMETER,1,0.0081\nSPECTRUM-PARAMETER,2,3.3\n"
                 "SPECTRUM-PARAMETER,3,0.2\nSPECTRUM-PARAMETER,4,3.1416\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SpectralRun r = run(c.block, "", c.files);
        expect_normal_end(r);
        // The user spectrum warns that its function, not HM0, fixes the height.
        const bool user = c.block.rfind("USER", 0) == 0;
        ASSERT_EQ(r.boxes().size(), user ? 1u : 0u) << r.result.report;
        if (user) {
            EXPECT_EQ(r.boxes()[0][2], "The user function fixes the wave height, not HM0:");
        }
        ASSERT_EQ(r.series.size(), static_cast<std::size_t>(2 * r.grid.N_IN_SPECTRUM));
        // Hm0 = 4.0004 sqrt(m0); the user spectrum reports the height of its components.
        EXPECT_NEAR(4.0004 * std::sqrt(r.variance()), r.spectrum.hm0, 0.003 * r.spectrum.hm0);
        // A prescribed spectrum leaves its peak to the steering synthesis.
        if (c.block.rfind("PRESCRIBED", 0) == 0)
            EXPECT_LT(r.spectrum.peak_frequency, 0.0f);
        else
            EXPECT_GT(r.spectrum.peak_frequency, 0.0f);
    }
}

// Time step 0.5 s: the Nyquist frequency of 1 Hz cuts the Pierson-Moskowitz sea of 0.5 Hz below its
// precision. The warning box, and the run goes on to its end.
TEST(SpectralRuns, ThePrecisionWarningLetsTheRunGoOn) {
    const SpectralRun r = run("PM-SPECTRUM\nDURATION,120\nHM0,0.10\nPEAK,FP=0.5\n", "TIME-STEP,0.5\n");
    expect_normal_end(r);
    const std::vector<BoxLines> boxes = r.boxes();
    ASSERT_EQ(boxes.size(), 1u) << r.result.report;
    EXPECT_EQ(boxes[0][3], "The wanted precision is not possible.");
    EXPECT_EQ(boxes[0][6], "   Max. freq. allowed : 0.100000E+01 Hz (0.628319E+01 rad/s)");
    EXPECT_EQ(r.grid.last_component, r.grid.N_IN_SPECTRUM);
}

// A record of COUNT lines of value(n), n = 0 .. COUNT - 1, nine digits a value.
template <class Value>
std::string record_of(int count, Value value) {
    std::ostringstream record;
    record.precision(9);
    for (int n = 0; n < count; ++n) record << value(n) << "\n";
    return record.str();
}

// A measured record of a cosine: reproduced with its amplitude, faster by 112.5 s / 108 s.
TEST(SpectralRuns, AMeasuredRecordIsReproduced) {
    const std::string record = record_of(1000, [](int n) { return 0.05 * std::cos(2 * 3.14159265358979 * 0.4 * n * 0.125); });
    const SpectralRun r = run("MEASUREMENT\nASCII,DT=0.125\nDATAFILE,RECORD.ASC\n", "", {{"RECORD.ASC", record}});
    expect_normal_end(r);
    ASSERT_EQ(r.boxes().size(), 1u) << r.result.report;
    EXPECT_EQ(r.boxes()[0][6], "   Frequency factor         : 0.104167E+01");
    EXPECT_NEAR(r.spectrum.peak_frequency, 0.4 * 112.5 / 108.0, 1e-5);
    EXPECT_NEAR(std::sqrt(2 * r.variance()), 0.05, 1e-5);
}

// A record whose time step, played back (times the square root of SCALE / SCALE-FOR-GENERATION),
// is the run's time step is played back at its own frequencies: the series of the run is its U
// samples used, N = U / 2, and no warning. Records of a 2.0 s cosine at 0.04 s: 4096 lines keep
// 3840 = 2^8 3 5 after a taper of 250 (10 s), 5650 lines keep 5400 = 2^3 3^3 5^2. At 0.02 s with
// SCALE=4 the record is played back at 0.04 s, its 2.0 s wave at 4.0 s. A record step written in
// single precision (0.0299999695 s for a run of 0.03 s, 4096 lines keep 3600 after a taper of 333)
// is the run's step within the test of equal steps only when their ratio is taken in double
// precision: in single precision it is 1 - 1.013E-6, and the record would be resized.
TEST(SpectralRuns, ARecordAtTheRunsTimeStepKeepsItsFrequencies) {
    struct Case {
        int lines;
        const char* ascii;
        const char* time_step;
        double record_dt;
        double played_dt;
        double run_dt;
        double grid_rounding;   // relative, of the series' duration (0: within 1E-9 s a sample)
        int used;
        double wave_period;   // played back, s
    };
    const Case cases[] = {
        {4096, "ASCII,DT=0.04\n", "TIME-STEP,0.04,S\n", 0.04, 0.04, 0.04, 0.0, 3840, 2.0},
        {5650, "ASCII,DT=0.04\n", "TIME-STEP,0.04,S\n", 0.04, 0.04, 0.04, 0.0, 5400, 2.0},
        {4096, "ASCII,DT=0.02,SCALE=4\n", "TIME-STEP,0.04,S\n", 0.02, 0.04, 0.04, 0.0, 3840, 4.0},
        // 2N / F_NYQUIST with 0.5 / 0.03 s in single precision: within two units of its last place.
        {4096, "ASCII,DT=0.0299999695\n", "TIME-STEP,0.03,S\n", 0.0299999695, 0.0299999695, 0.03, 2.4e-7, 3600, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " " + c.ascii + c.time_step);
        const std::string record =
            record_of(c.lines, [&](int n) { return 0.03 * std::cos(2 * 3.14159265358979 * n * c.record_dt / 2.0); });
        const SpectralRun r = run("MEASUREMENT\n" + std::string(c.ascii) + "DATAFILE,RECORD.ASC\n", c.time_step,
                                  {{"RECORD.ASC", record}});
        expect_normal_end(r);
        EXPECT_TRUE(r.boxes().empty()) << r.result.report;
        EXPECT_EQ(r.measurement.samples_used, c.used);
        EXPECT_EQ(r.grid.N_IN_SPECTRUM, c.used / 2);
        EXPECT_NEAR(r.grid.duration, c.used * c.played_dt, 1e-9 * c.used);
        // The series lasts its 2N steps of the run.
        EXPECT_NEAR(r.grid.actual_duration, c.used * c.run_dt,
                    std::max(1e-9 * c.used, c.grid_rounding * c.used * c.run_dt));
        // The wave keeps its period within a frequency step of the series.
        EXPECT_NEAR(r.spectrum.peak_frequency, 1.0 / c.wave_period, r.grid.df);
    }
}

// A zero-mean record inside the board's band (5 Hz), played back at the run's time step, is the
// WAVE-WANTED series sample by sample. Its components make whole periods in the 3840 samples used,
// so the samples after them continue it and the joining of the ends over the first 250 samples
// leaves the record as it is: every one of the 3840 samples of the series is compared.
TEST(SpectralRuns, TheWantedSeriesIsTheRecordPlayedBackAtTheRunsTimeStep) {
    constexpr int USED = 3840;
    const std::string record = record_of(4096, [](int n) {
        const double t = 2 * 3.14159265358979 * n / USED;
        return 0.03 * std::cos(77 * t + 0.3) + 0.01 * std::cos(200 * t + 1.1) + 0.005 * std::cos(500 * t + 2.0);
    });
    const SpectralRun r = run("MEASUREMENT\nASCII,DT=0.04\nDATAFILE,RECORD.ASC\n", "TIME-STEP,0.04,S\n",
                              {{"RECORD.ASC", record}}, {"RUN1.DAT"});
    expect_normal_end(r);
    EXPECT_TRUE(r.boxes().empty()) << r.result.report;
    ASSERT_EQ(r.measurement.samples_used, USED);
    ASSERT_TRUE(r.result.files.contains("RUN1.DAT"));
    // The series file holds 4-byte reals (BINARY, the default storage), little-endian.
    const std::string& bytes = r.result.files.at("RUN1.DAT");
    ASSERT_EQ(bytes.size(), 4u * USED);
    std::istringstream lines(record);
    std::string line;
    double largest = 0.0;
    for (int n = 0; n < USED; ++n) {
        std::getline(lines, line);
        const std::size_t at = 4 * static_cast<std::size_t>(n);
        const std::uint32_t bits = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        largest = std::max(largest, std::fabs(static_cast<double>(value) - static_cast<double>(std::stof(line))));
    }
    // Single-precision rounding of the transforms there and back: a few dozen units in the last
    // place of the largest sample (0.045) at most.
    EXPECT_LT(largest, 1e-7);
}

// A sea whose energy lies wholly above the boards' maximum frequency (5 Hz for the flap of
// BASIN.POS): the run stops with a box that says so, instead of a precision warning with a
// negative precision and a box about a user function.
TEST(SpectralRuns, ASpectrumWhollyAboveTheBoardsMaximumFrequencyIsRefused) {
    for (const char* block : {"PM-SPECTRUM\nDURATION,30\nHM0,0.01\nPEAK,FP=10\n",
                              "JONSWAP-SPECTRUM\nDURATION,30\nHM0,0.01\nPEAK,FP=10\nGAMMA,3.3\n"}) {
        SCOPED_TRACE(block);
        const SpectralRun r = run(block, "TIME-STEP,0.04\n");
        EXPECT_EQ(r.result.exit_status, 10);
        const std::vector<BoxLines> boxes = r.boxes();
        ASSERT_EQ(boxes.size(), 1u) << r.result.report;
        const BoxLines& box = boxes[0];
        ASSERT_EQ(box.size(), 7u) << r.result.report;
        EXPECT_EQ(box[1], "No energy of the spectrum lies below the maximum");
        EXPECT_EQ(box[2], "frequency of the wave boards:");
        EXPECT_EQ(box[3].substr(0, 24), "   Energy from        : ");
        EXPECT_GE(std::stod(box[3].substr(24, 12)), 5.0);
        EXPECT_EQ(box[4], "   Max. freq. allowed : 0.500000E+01 Hz (0.314159E+02 rad/s)");
        EXPECT_EQ(box[6], "Please correct.");
    }
}

// A logger's flag for a missing value (9.99E37) in a measured record: the record's spectrum is not
// finite, and the run stops with a box that names the record file (it used to read outside the
// peak search's array and end with a false box about a reference frequency at 0 Hz). Played back at
// the run's time step (DT=0.04) the series keeps the flag itself: its spectrum is finite, but not
// the energy of its components, and the box is the same.
TEST(SpectralRuns, AMeasuredRecordWithAHugeSampleIsRefused) {
    for (const char* dt : {"0.125", "0.04"})
        for (const char* flag : {"9.99E37", "-9.99E37", "3.0E38"}) {
            SCOPED_TRACE(std::string(flag) + " at " + dt);
            const std::string record = record_of(
                1000, [&](int n) { return n == 500 ? std::string(flag) : std::to_string(0.05 * std::cos(0.3 * n)); });
            const SpectralRun r = run("MEASUREMENT\nASCII,DT=" + std::string(dt) + "\nDATAFILE,RECORD.ASC\n", "",
                                      {{"RECORD.ASC", record}});
            EXPECT_EQ(r.result.exit_status, 10);
            ASSERT_FALSE(r.boxes().empty()) << r.result.report;
            EXPECT_EQ(r.boxes().back(), (BoxLines{"", "The measured record in the ASCII file RECORD.ASC",
                                              "has a spectrum that is not finite: a sample is too large",
                                              "for the program (a logger's mark of a missing value?).", "",
                                              "Please correct."}));
        }
}

TEST(SpectralRuns, AFaultOfTheSpectrumStopsTheRunWithItsBox) {
    const SpectralRun r = run("JONSWAP-SPECTRUM\nHM0,0.1\nPEAK,FP=0.5\nGAMMA,0\n");
    EXPECT_EQ(r.result.exit_status, 10);
    ASSERT_FALSE(r.boxes().empty());
    EXPECT_EQ(r.boxes()[0][1], "The GAMMA directive in the JONSWAP-SPECTRUM wave type,");
}

// The wave-group series only when asked for: without GROUP-SERIES the grid of the spectrum stays;
// with it the run goes on to its end with the shorter series of the selected window.
TEST(SpectralRuns, TheWaveGroupSeriesOnlyWhenAskedFor) {
    const std::string block = "PM-SPECTRUM\nDURATION,300\nHM0,0.10\nPEAK,FP=0.5\n";
    const SpectralRun plain = run(block);
    expect_normal_end(plain);
    EXPECT_EQ(plain.grid.N_IN_SPECTRUM, 3750);
    const SpectralRun asked = run(block + "GROUP-SERIES\nGROUP-SERIES-DURATION,60\n");
    expect_normal_end(asked);
    const GridData& g = asked.grid;
    EXPECT_LT(g.N_IN_SPECTRUM, 1000);
    EXPECT_GE(2 * g.N_IN_SPECTRUM * static_cast<double>(g.dt), 60.0);
    EXPECT_EQ(g.N_IN_SPECTRUM % 2, 0);
    EXPECT_DOUBLE_EQ(g.actual_duration, 2 * g.N_IN_SPECTRUM * static_cast<double>(g.dt));
    EXPECT_EQ(asked.series.size(), static_cast<std::size_t>(2 * g.N_IN_SPECTRUM));
    EXPECT_NEAR(std::sqrt(asked.variance()), std::sqrt(plain.variance()), 0.5 * std::sqrt(plain.variance()));
}

}  // namespace
}  // namespace ruvo::test
