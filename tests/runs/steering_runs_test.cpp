// Whole runs that write steering data: every wave type on a piston and on a flap reaches its normal
// end with a steering data file whose layout its descriptor states; regular waves move both boards
// as linear wavemaker theory says, through every drive and AMPLIFICATION; a run that stops leaves
// no output file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "generation/generation_test_env.hpp"
#include "main_sequence.hpp"
#include "model/input_records.hpp"
#include "platform/stop.hpp"
#include "platform/temporary_files.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {
namespace {

constexpr double DEPTH = 0.8;
constexpr double DT = 0.04;
constexpr std::size_t SEGMENTS = 4;
constexpr std::string_view REGULAR = "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n";

struct SteeringRun {
    RunResult result;
    ComponentData components;

    const std::string& file(const std::string& name) const { return result.files.at(name); }
    double descriptor_value(const std::string& key) const {
        const std::string& seq = file("RUN1.SEQ");
        return std::stod(seq.substr(seq.find(key) + key.size()));
    }
    // The records of the data file, each one value per segment.
    std::vector<std::vector<std::int16_t>> records() const {
        const std::string& bytes = file("RUN1.DAT");
        std::vector<std::vector<std::int16_t>> all;
        for (std::size_t at = 0; at + 2 * SEGMENTS <= bytes.size(); at += 2 * SEGMENTS) {
            std::vector<std::int16_t> record;
            for (std::size_t r = 0; r < SEGMENTS; ++r)
                record.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(
                    static_cast<unsigned char>(bytes[at + 2 * r]) | (static_cast<unsigned char>(bytes[at + 2 * r + 1]) << 8))));
            all.push_back(record);
        }
        return all;
    }
};

// A measured record of 4000 samples at 0.04 s.
std::string measured_record() {
    std::string text;
    for (int i = 0; i < 4000; ++i) text += std::to_string(0.05 * std::sin(0.3 * i) + 0.02 * std::cos(0.7 * i)) + "\n";
    return text;
}

// The run of SETUP, with the components it made.
SteeringRun run_keeping_components(RunSetup setup) {
    SteeringRun r;
    setup.entry = [&r] {
        try {
            TALVIREN();
        } catch (const RunStop&) {
            r.components = COMPONENT_DATA;
            throw;
        }
    };
    r.result = run_talviren(setup);
    return r;
}

SteeringRun run_facility(const std::string& facility_text, std::string_view block) {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n" + std::string(block);
    setup.files = {{"BASIN.POS", facility_text}};
    setup.output_files = {"RUN1.DAT"};
    return run_keeping_components(std::move(setup));
}

SteeringRun run(const std::string& facility, std::string_view block, const std::string& facility_extra = "") {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    // The facilities have no reflection-compensation file.
    setup.command_file = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n" + std::string(block);
    setup.files = {{"BASIN.POS", fixture(facility) + facility_extra}, {"RECORD.ASC", measured_record()}};
    setup.output_files = {"RUN1.DAT", "RUN1.SEQ", temporary_name("RUN1.DAT"), temporary_name("RUN1.SEQ")};
    return run_keeping_components(std::move(setup));
}

TEST(SteeringRuns, EveryWaveTypeOnAPistonAndAFlap) {
    const std::vector<std::pair<const char*, std::string>> blocks = {
        {"regular", std::string(REGULAR)},
        {"regular for a duration", "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\n  DURATION,60\nEND:WAVETYPE\n"},
        {"multi-chromatic", "WAVETYPE,MULTI-CHROMATIC\n  COMPONENT,HEIGHT=0.1,PERIOD=2.0\n"
                            "  COMPONENT,PERIOD=0.8,HEIGHT=0.05,PHASE=90\nEND:WAVETYPE\n"},
        {"Pierson-Moskowitz", "WAVETYPE,PM-SPECTRUM\n  DURATION,30\n  HM0,0.10\n  PEAK,FP=0.5\nEND:WAVETYPE\n"},
        {"JONSWAP", "WAVETYPE,JONSWAP-SPECTRUM\n  LONGCRESTED\n  DURATION,60\n  HM0,0.10\n  PEAK,FP=0.5\n"
                    "  GAMMA,3.3\nEND:WAVETYPE\n"},
        {"prescribed", "WAVETYPE,PRESCRIBED-SPECTRUM\n  DURATION,60\n  HM0,0.10\n  DENSITY,DF=0.05,FIRST=0.3,SEED=3\n"
                       "    0.0,0.5,1.0\n    2.0,1.0\n  END:DENSITY\nEND:WAVETYPE\n"},
        {"user", "WAVETYPE,USER-SPECTRUM\n  DURATION,30\n  HM0,0.10\n  SPECTRUM-PARAMETER,1,0.0081\n"
                 "  SPECTRUM-PARAMETER,2,3.3\n  SPECTRUM-PARAMETER,3,0.2\n  SPECTRUM-PARAMETER,4,3.1416\nEND:WAVETYPE\n"},
        {"measurement", "WAVETYPE,MEASUREMENT\n  ASCII,DT=0.04\n  DATAFILE,RECORD.ASC\nEND:WAVETYPE\n"},
    };
    for (const char* facility : {"PISTON.POS", "FLAP.POS"}) {
        for (const auto& [what, block] : blocks) {
            SCOPED_TRACE(std::string(facility) + ", " + what);
            const SteeringRun r = run(facility, block);
            ASSERT_EQ(r.result.exit_status, 0) << r.result.report;
            for (const BoxLines& box : boxes_of(r.result.report)) EXPECT_EQ(box[0], "WARNING") << r.result.report;
            EXPECT_EQ(r.descriptor_value("RECL,"), 2.0 * SEGMENTS);
            const auto records = static_cast<std::size_t>(std::lround(r.descriptor_value("HIGH=") / DT) + 1);
            const std::vector<std::vector<std::int16_t>> all = r.records();
            EXPECT_EQ(all.size(), records);
            std::int16_t largest = 0;
            for (const auto& record : all) {
                EXPECT_EQ(record[1], 0) << "the idle segment";
                EXPECT_EQ(record[0], record[2]);
                EXPECT_EQ(record[0], record[3]);
                largest = std::max<std::int16_t>(largest, static_cast<std::int16_t>(std::abs(record[0])));
            }
            EXPECT_GT(largest, 100) << "the board moves";
        }
    }
}

// Regular waves H/2 cos(omega t) ask for the stroke S/2 sin(omega t) at the still-water level, S/H
// the board's transfer: the piston's stroke itself, the flap's angle about its hinge.
TEST(SteeringRuns, RegularWavesMoveBothBoardsAsWavemakerTheorySays) {
    const SteeringRun piston = run("PISTON.POS", REGULAR);
    ASSERT_EQ(piston.result.exit_status, 0) << piston.result.report;
    const double f = 1.0 / piston.components.period_used(1);
    const double stroke = piston_transfer(f, DEPTH) * 0.05;
    const auto records = piston.records();
    ASSERT_EQ(records.size(), static_cast<std::size_t>(piston.components.sample_count));
    for (std::size_t i = 0; i < records.size(); ++i)
        ASSERT_NEAR(records[i][0] * 0.0001, stroke * std::sin(2 * PI * f * DT * static_cast<double>(i)), 0.00011) << i;

    // The flap hinged 0.3 m above the bottom moves its profile (z - 0.3) / 0.5 above the hinge.
    const SteeringRun flap = run("FLAP.POS", REGULAR);
    ASSERT_EQ(flap.result.exit_status, 0) << flap.result.report;
    const double k = wave_number(f, DEPTH), kh = k * DEPTH, d = DEPTH - 0.3;
    const double profile = std::sinh(kh) / k - (std::cosh(kh) - std::cosh(k * 0.3)) / (k * k * d);
    const double transfer = (std::sinh(2 * kh) + 2 * kh) / (4 * k * std::sinh(kh) * profile);
    const auto angles = flap.records();
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const double x = transfer * 0.05 * std::sin(2 * PI * f * DT * static_cast<double>(i));
        ASSERT_NEAR(angles[i][0] * 0.002, std::atan(x / d) * 180.0 / PI, 0.0021) << i;
    }
    EXPECT_NE(flap.file("RUN1.SEQ").find("A/D-CONVERSION,LOWSTORED=-100.,LOWUSED=-0.2,HIGHSTORED=100.,HIGHUSED=0.2\n"),
              std::string::npos);
}

// The coefficients of the frequencies k / (n DT), k = 1 .. n / 2, in the series X of n samples:
// X holds Re(c e^(i omega t)) (a plain discrete Fourier transform).
std::vector<std::complex<double>> spectrum_of(const std::vector<double>& x) {
    const std::size_t n = x.size();
    std::vector<std::complex<double>> turn(n);
    for (std::size_t i = 0; i < n; ++i) turn[i] = std::polar(1.0, -2.0 * PI * static_cast<double>(i) / static_cast<double>(n));
    std::vector<std::complex<double>> c(n / 2 + 1);
    for (std::size_t k = 1; k <= n / 2; ++k) {
        std::complex<double> sum(0.0, 0.0);
        for (std::size_t i = 0; i < n; ++i) sum += x[i] * turn[k * i % n];
        c[k] = 2.0 * sum / static_cast<double>(n);
    }
    return c;
}

// Stroke per wave height at the still-water level of a flap hinged HINGE_LEVEL m above the bottom
// (linear wavemaker theory: the profile rises linearly from the hinge).
double flap_transfer(double f, double hinge_level) {
    const double k = wave_number(f, DEPTH), kh = k * DEPTH, d = DEPTH - hinge_level;
    const double profile = std::sinh(kh) / k - (std::cosh(kh) - std::cosh(k * hinge_level)) / (k * k * d);
    return (std::sinh(2 * kh) + 2 * kh) / (4 * k * std::sinh(kh) * profile);
}

// A JONSWAP sea of 100 s (frequency step 0.01 Hz) with its peak on the grid (0.53 Hz) and between
// two grid frequencies (0.535 Hz): every component's stroke at the still-water level is the wave's
// amplitude times the board's transfer at the component's own frequency, on a piston and on a flap
// driven by its position at the still-water level. The waves are those of a WAVE-WANTED run of the
// same command file.
TEST(SteeringRuns, EveryComponentOfASpectrumTimesTheTransferAtItsOwnFrequency) {
    struct Board {
        const char* what;
        std::string facility;
        std::function<double(double)> transfer;
    };
    const std::vector<Board> boards = {
        {"piston", "WAVEBOARD\n  INDICATION,PISTON\n  START,X=0,Y=0\n  END,X=0,Y=2\n  SEGMENT,NUMBER=4\n  HINGE,NO\n"
                   "  DEFLECTION,0.3\nEND:WAVEBOARD\nSETPOINT-RESOLUTION,0.00001,M\n",
         [](double f) { return piston_transfer(f, DEPTH); }},
        {"flap", "WAVEBOARD\n  INDICATION,FLAP\n  START,X=0,Y=0\n  END,X=0,Y=2\n  SEGMENT,NUMBER=4\n  HINGE,0.3\n"
                 "  DRIVING-TYPE,POSITION,0.8\n  DEFLECTION,0.3\nEND:WAVEBOARD\nSETPOINT-RESOLUTION,0.00001,M\n",
         [](double f) { return flap_transfer(f, 0.3); }},
    };
    for (const char* peak : {"0.53", "0.535"}) {
        const std::string waves = "WAVETYPE,JONSWAP-SPECTRUM\n  LONGCRESTED\n  DURATION,100\n  HM0,0.10\n  PEAK,FP=" +
                                  std::string(peak) + "\n  GAMMA,3.3\nEND:WAVETYPE\n";
        for (const Board& board : boards) {
            SCOPED_TRACE(std::string(board.what) + ", peak at " + peak + " Hz");
            const SteeringRun wanted = run_facility(board.facility, "SIGNAL,WAVE-WANTED,BINARY\n" + waves);
            const SteeringRun steered = run_facility(board.facility, waves);
            ASSERT_EQ(wanted.result.exit_status, 0) << wanted.result.report;
            ASSERT_EQ(steered.result.exit_status, 0) << steered.result.report;

            const std::string& bytes = wanted.file("RUN1.DAT");
            std::vector<double> eta(bytes.size() / 4);
            for (std::size_t i = 0; i < eta.size(); ++i) {
                float v = 0.0f;
                std::memcpy(&v, bytes.data() + 4 * i, 4);
                eta[i] = v;
            }
            std::vector<double> stroke;
            for (const auto& record : steered.records()) stroke.push_back(record[0] * 0.00001);
            ASSERT_EQ(stroke.size(), eta.size());
            ASSERT_EQ(stroke.size(), 2500u);

            const std::vector<std::complex<double>> a = spectrum_of(eta), x = spectrum_of(stroke);
            double largest = 0.0;
            for (const auto& c : a) largest = std::max(largest, std::abs(c));
            std::int32_t checked = 0;
            for (std::size_t k = 1; k < a.size(); ++k) {
                if (std::abs(a[k]) < 0.2 * largest) continue;
                const double f = static_cast<double>(k) / (static_cast<double>(stroke.size()) * DT);
                const double expected = std::abs(a[k]) * board.transfer(f);
                EXPECT_NEAR(std::abs(x[k]), expected, 0.001 * expected) << f << " Hz";
                ++checked;
            }
            EXPECT_GT(checked, 20);
        }
    }
}

// AMPLIFICATION a: the controller multiplies every set-point by a, so the program divides them by
// it and the board moves as wavemaker theory says (the stroke x = S/2 sin(omega t) at the
// still-water level) whatever its drive: a piston, whose set-point is x; a flap hinged at 0.3 m
// driven by its angle atan(x / d) in degrees and in radians, and by its movement x (0.7 - 0.3) / d
// 0.7 m above the bottom (d the hinge's depth). Each with AMPLIFICATION 1 and 0.4.
TEST(SteeringRuns, AmplificationDividesTheSetPointsOfEveryDrive) {
    const double d = DEPTH - 0.3;
    struct Drive {
        const char* what;
        std::string lines;
        double resolution;
        std::function<double(double)> transfer;   // stroke at the still-water level per wave height
        std::function<double(double)> drive;      // the set-point of the stroke x
    };
    const std::vector<Drive> drives = {
        {"piston", "  HINGE,NO\n", 0.00002, [](double f) { return piston_transfer(f, DEPTH); }, [](double x) { return x; }},
        {"flap by its angle in degrees", "  HINGE,0.3\n  DRIVING-TYPE,ANGLE,DEGREE\n", 0.002,
         [](double f) { return flap_transfer(f, 0.3); }, [d](double x) { return std::atan(x / d) * 180.0 / PI; }},
        {"flap by its angle in radians", "  HINGE,0.3\n  DRIVING-TYPE,ANGLE,RADIAN\n", 0.00004,
         [](double f) { return flap_transfer(f, 0.3); }, [d](double x) { return std::atan(x / d); }},
        {"flap by its position", "  HINGE,0.3\n  DRIVING-TYPE,POSITION,0.7\n", 0.0001,
         [](double f) { return flap_transfer(f, 0.3); }, [d](double x) { return x * (0.7 - 0.3) / d; }},
    };
    for (const Drive& drive : drives) {
        for (const double amplification : {1.0, 0.4}) {
            SCOPED_TRACE(std::string(drive.what) + ", AMPLIFICATION " + std::to_string(amplification));
            const std::string facility =
                "WAVEBOARD\n  INDICATION,BOARD\n  START,X=0,Y=0\n  END,X=0,Y=2\n  SEGMENT,NUMBER=4\n" + drive.lines +
                "  DEFLECTION,100000\nEND:WAVEBOARD\nSETPOINT-RESOLUTION," + std::to_string(drive.resolution) +
                "\nAMPLIFICATION," + std::to_string(amplification) + "\n";
            const SteeringRun r = run_facility(facility, REGULAR);
            ASSERT_EQ(r.result.exit_status, 0) << r.result.report;
            EXPECT_TRUE(boxes_of(r.result.report).empty()) << r.result.report;
            const double f = 1.0 / r.components.period_used(1);
            const double stroke = drive.transfer(f) * 0.05;
            const auto records = r.records();
            ASSERT_EQ(records.size(), static_cast<std::size_t>(r.components.sample_count));
            std::int16_t largest = 0;
            for (std::size_t i = 0; i < records.size(); ++i) {
                const double x = stroke * std::sin(2 * PI * f * DT * static_cast<double>(i));
                ASSERT_NEAR(records[i][0], drive.drive(x) / (amplification * drive.resolution), 0.51) << i;
                largest = std::max<std::int16_t>(largest, records[i][0]);
            }
            EXPECT_GT(largest, 1000) << "set-points of some size";
        }
    }
}

// A run that stops while it writes its steering data (a set-point beyond two bytes) leaves neither
// the data file nor its descriptor nor a temporary file.
TEST(SteeringRuns, ARunThatStopsLeavesNoOutputFile) {
    const SteeringRun r = run("PISTON.POS", REGULAR, "AMPLIFICATION,0.01\n");
    EXPECT_EQ(r.result.exit_status, 10);
    const auto all = boxes_of(r.result.report);
    ASSERT_EQ(all.size(), 1u) << r.result.report;
    EXPECT_EQ(all[0][1], "A wave generation value does not fit in a 2 bytes integer value");
    EXPECT_TRUE(r.result.files.empty()) << r.result.files.begin()->first;
}

}  // namespace
}  // namespace ruvo::test
