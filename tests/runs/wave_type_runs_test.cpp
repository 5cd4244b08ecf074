// Whole runs of the main sequence for every wave type and generation mode: each reaches its normal
// end with the time and frequency grid, the sample counts and the extents of the work arrays that
// the hand-worked examples give; and the boxed messages of the WAVETYPE block and its sizing as a
// user meets them, with exit status 10.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver/driver_test_support.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "platform/fortran_format.hpp"

namespace ruvo::test {
namespace {

// The records that the sizing leaves, as the run left them, with the run's report and debug file.
struct WholeRun {
    RunResult result;
    std::string debug;
    WavetypeData wave;
    GridData grid;
    ComponentData components;
    ValueSetData sets;
    MeasurementData measurement;
    SpectrumData spectrum;
    std::string direction_kind;
};

// A run of HEAD.KDF, EXTRA general directives and the block fixture BLOCK, with the debug report
// and the allocation log on. FILES go into the run's directory after BASIN.POS (a file of that name
// among them takes its place); BEFORE runs first; the files OUTPUTS come back with the result.
WholeRun whole_run(const std::string& block, const std::string& extra = "", std::vector<RunFile> files = {},
                   const std::function<void()>& before = {}, const std::vector<std::string>& outputs = {}) {
    WholeRun run;
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = "DEBUG,0,ALLOCATE=YES\n" + fixture("HEAD.KDF") + extra + fixture(block);
    setup.files = {{"BASIN.POS", fixture("BASIN.POS")}};
    setup.files.insert(setup.files.end(), files.begin(), files.end());
    setup.output_files = {"TALVIREN.DBG"};
    setup.output_files.insert(setup.output_files.end(), outputs.begin(), outputs.end());
    setup.entry = [&run, before] {
        main_sequence_entry(before, [&run] {
            run.wave = WAVETYPE_DATA;
            run.grid = GRID_DATA;
            run.components = COMPONENT_DATA;
            run.sets = VALUE_SET_DATA;
            run.measurement = MEASUREMENT_DATA;
            run.spectrum = SPECTRUM_DATA;
            run.direction_kind = SPREADING_DATA.direction_kind.str();
        });
    };
    run.result = run_talviren(setup);
    const auto debug = run.result.files.find("TALVIREN.DBG");
    if (debug != run.result.files.end()) run.debug = debug->second;
    return run;
}

// The bytes of the first allocation logged as TEXT; -1 when none.
std::int64_t allocated_as(const std::string& debug, const std::string& text) {
    const std::vector<std::string> lines = lines_of(debug);
    const std::string head = " Allocation to " + text + ".";
    const std::string size = " New allocation of ";
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i] != head || lines[i + 2].rfind(size, 0) != 0) continue;
        return std::stoll(lines[i + 2].substr(size.size()));
    }
    return -1;
}

// The bytes of the first allocation of the array NAME, which the log quotes; -1 when none.
std::int64_t allocated(const std::string& debug, const std::string& name) {
    return allocated_as(debug, "\"" + name + "\"");
}

// The numbers behind the debug label LABEL, in the order of the file.
std::vector<std::string> debug_values(const std::string& debug, const std::string& label) {
    std::vector<std::string> values;
    for (const std::string& line : lines_of(debug)) {
        if (line.rfind(label, 0) != 0) continue;
        std::string rest = line.substr(label.size());
        rest.erase(0, rest.find_first_not_of(' '));
        values.push_back(rest);
    }
    return values;
}

void expect_normal_end(const WholeRun& run) {
    EXPECT_EQ(run.result.exit_status, 0) << run.result.report;
    EXPECT_EQ(run.result.stop_text, "normal end");
    EXPECT_EQ(run.result.report.find("message from program"), std::string::npos) << run.result.report;
}

// The single-precision time step of a run, in double precision, as the sizing multiplies with it.
double dt_of(float dt) { return static_cast<double>(dt); }

// ---- Regular and multi-chromatic waves --------------------------------------------------------

// CYCLIC: a 2 s wave at 0.04 s closes after 2 periods, 100 samples (4 s); the sine series array
// holds the samples and 2 more, in 2 columns of 4 bytes.
TEST(WaveTypeRuns, RegularWavesInCyclicMode) {
    const WholeRun run = whole_run("RUN_REGULAR_CYCLIC.KDF");
    expect_normal_end(run);
    EXPECT_EQ(run.wave.wave_type, WAVE_TYPE_REGULAR);
    EXPECT_EQ(run.wave.type_word.str(), "CYCLIC");
    EXPECT_EQ(run.components.component_count, 1);
    EXPECT_EQ(run.components.sample_count, 100);
    EXPECT_FLOAT_EQ(run.components.period_used(1), 2.0f);
    EXPECT_FLOAT_EQ(run.components.accuracy, 0.001f);
    EXPECT_FLOAT_EQ(run.components.max_duration, 900.0f);
    EXPECT_DOUBLE_EQ(run.grid.duration, 900.0);
    EXPECT_DOUBLE_EQ(run.grid.actual_duration, 100 * dt_of(0.04f));
    EXPECT_EQ(debug_values(run.debug, "  # periods   : "), std::vector<std::string>{"2"});
    EXPECT_EQ(allocated(run.debug, "SINE_SIGNAL"), 4 * 102 * 2);
    EXPECT_EQ(allocated(run.debug, "BOARD_DIRECTIONS"), 4 * 1 * 2);
}

// DURATION: the samples before the wanted duration. At 0.0625 s, 900 s are 14400 samples exactly;
// 0.04 s in single precision lies just below 0.04, so the same 900 s hold 22501 sample times.
TEST(WaveTypeRuns, RegularWavesInDurationMode) {
    struct Case {
        const char* time_step;
        std::int32_t cycle_samples;
        double actual_duration;
        std::int32_t sample_count;   // the closing series of the 2 s wave
    };
    const Case cases[] = {
        {"TIME-STEP,0.0625\n", 14400, 899.9375, 32},
        {"", 22501, 22500 * dt_of(0.04f), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time_step);
        const WholeRun run = whole_run("RUN_REGULAR_DURATION.KDF", c.time_step);
        expect_normal_end(run);
        EXPECT_EQ(run.wave.type_word.str(), "DURATION");
        EXPECT_EQ(run.components.cycle_samples, c.cycle_samples);
        EXPECT_DOUBLE_EQ(run.grid.actual_duration, c.actual_duration);
        EXPECT_EQ(run.components.sample_count, c.sample_count);
        EXPECT_FLOAT_EQ(run.components.period_used(1), 2.0f);
        EXPECT_EQ(debug_values(run.debug, "  # samples     : "),
                  std::vector<std::string>{std::to_string(c.cycle_samples)});
        EXPECT_EQ(allocated(run.debug, "SINE_SIGNAL"), 4 * (c.sample_count + 2) * 2);
    }
}

// 2.0 s and 0.8 s at 0.04 s: one period of the longest (50 steps, rounded up to 60 samples) misses
// by 0.4 s; two periods fit 100 samples, in which the 0.8 s component makes 5 periods.
TEST(WaveTypeRuns, MultiChromaticWavesInCyclicMode) {
    // Without reflection compensation the perpendicular board keeps the 0.8 s component, whatever
    // its segment width.
    const WholeRun run = whole_run("RUN_MULTI_CYCLIC.KDF", "REFLECTION-COMPENSATION,NO\n");
    expect_normal_end(run);
    EXPECT_EQ(run.wave.wave_type, WAVE_TYPE_MULTI_CHROMATIC);
    EXPECT_EQ(run.wave.type_word.str(), "CYCLIC");
    EXPECT_EQ(run.components.component_count, 2);
    EXPECT_EQ(run.components.sample_count, 100);
    EXPECT_NEAR(run.components.period_used(1), 2.0f, 1.0E-6);
    EXPECT_NEAR(run.components.period_used(2), 0.8f, 1.0E-6);
    EXPECT_FLOAT_EQ(run.components.phase(2), 90.0f);
    EXPECT_EQ(debug_values(run.debug, "  # periods   : "), (std::vector<std::string>{"2", "5"}));
    EXPECT_EQ(allocated(run.debug, "SINE_SIGNAL"), 4 * 102 * 2);
    EXPECT_EQ(allocated(run.debug, "BOARD_DIRECTIONS"), 4 * 2 * 2);
}

// At 0.0625 s the 2 s wave is 32 steps; the 0.8 s component fits only when the series holds two
// periods of the longest, 64 samples. The wanted 0:15:00 are 14400 samples.
TEST(WaveTypeRuns, MultiChromaticWavesInDurationMode) {
    const WholeRun run = whole_run("RUN_MULTI_DURATION.KDF", "TIME-STEP,0.0625\nREFLECTION-COMPENSATION,NO\n");
    expect_normal_end(run);
    EXPECT_EQ(run.wave.type_word.str(), "DURATION");
    EXPECT_DOUBLE_EQ(run.grid.duration, 900.0);
    EXPECT_EQ(run.components.cycle_samples, 14400);
    EXPECT_DOUBLE_EQ(run.grid.actual_duration, 899.9375);
    EXPECT_EQ(run.components.sample_count, 64);
    EXPECT_FLOAT_EQ(run.components.period_used(1), 2.0f);
    EXPECT_FLOAT_EQ(run.components.period_used(2), 0.8f);
    EXPECT_EQ(allocated(run.debug, "SINE_SIGNAL"), 4 * 66 * 2);
}

// ---- Spectral wave types ------------------------------------------------------------------------

// The series of 2N samples and its N + 1 coefficients share arrays of 2N + 2 values: complex
// (8 bytes) and a real pair of columns (2 x 4 bytes).
void expect_spectral_arrays(const WholeRun& run, std::int32_t n) {
    EXPECT_EQ(run.grid.N_IN_SPECTRUM, n);
    EXPECT_EQ(allocated(run.debug, "C_SPECTRAL_SIGNAL"), 8 * (2 * n + 2));
    EXPECT_EQ(allocated(run.debug, "SPECTRAL_SIGNAL"), 8 * (2 * n + 2));
}

// 30 s at 12.5 Hz: m = 374, 748 rounds up to 750, N = 375 is odd, 751 rounds up to 768: N = 384,
// df = 12.5/384 Hz and 30.72 s.
TEST(WaveTypeRuns, PiersonMoskowitzSpectrum) {
    const WholeRun run = whole_run("RUN_PM.KDF");
    expect_normal_end(run);
    EXPECT_EQ(run.wave.wave_type, WAVE_TYPE_PM_SPECTRUM);
    // Without a directional type the one board makes the waves perpendicularly: long-crested.
    EXPECT_EQ(run.wave.type_word.str(), "LONGCRESTED");
    expect_spectral_arrays(run, 384);
    EXPECT_FLOAT_EQ(run.grid.df, 12.5f / 384.0f);
    EXPECT_NEAR(run.grid.actual_duration, 30.72, 1.0E-5);
    EXPECT_EQ(run.spectrum.random_method.str(), "PHASE");
    EXPECT_FLOAT_EQ(run.spectrum.seed, -1.0f);
    EXPECT_EQ(debug_values(run.debug, "  # spectral values :"), (std::vector<std::string>{"375", "384"}));
}

// 900 s at 12.5 Hz: 1/900 in single precision lies just above 1/900, so m = 11249; 22498 rounds up
// to 22500 = 2^2 3^2 5^4: N = 11250, 900 s again.
TEST(WaveTypeRuns, JonswapSpectrumOfTheDefaultDuration) {
    const WholeRun run = whole_run("RUN_JONSWAP.KDF");
    expect_normal_end(run);
    EXPECT_EQ(run.wave.wave_type, WAVE_TYPE_JONSWAP_SPECTRUM);
    EXPECT_FALSE(run.wave.tma);
    EXPECT_EQ(run.wave.type_word.str(), "LONGCRESTED");
    EXPECT_DOUBLE_EQ(run.grid.duration, 900.0);
    expect_spectral_arrays(run, 11250);
    EXPECT_FLOAT_EQ(run.grid.df, 12.5f / 11250.0f);
    EXPECT_NEAR(run.grid.actual_duration, 900.0, 1.0E-3);
    EXPECT_EQ(debug_values(run.debug, "  # spectral values :"), (std::vector<std::string>{"11249", "11250"}));
    EXPECT_EQ(run.direction_kind, "DEFAULT");
}

TEST(WaveTypeRuns, TmaSpectrumWithARandomLine) {
    const WholeRun run = whole_run("RUN_TMA.KDF");
    expect_normal_end(run);
    EXPECT_EQ(run.wave.wave_type, WAVE_TYPE_JONSWAP_SPECTRUM);
    EXPECT_TRUE(run.wave.tma);
    expect_spectral_arrays(run, 384);
    EXPECT_EQ(run.spectrum.random_method.str(), "COEFFICIENT");
    EXPECT_FLOAT_EQ(run.spectrum.seed, 7.0f);
}

// 60 s: 1/60 in single precision lies just above 1/60, m = 749, 1498 rounds up to 1500: N = 750.
// The five density values size the four arrays of the density block (4 x 4 bytes each).
TEST(WaveTypeRuns, PrescribedSpectrumWithADensityBlock) {
    const WholeRun run = whole_run("RUN_PRESCRIBED.KDF");
    expect_normal_end(run);
    EXPECT_EQ(run.wave.wave_type, WAVE_TYPE_PRESCRIBED_SPECTRUM);
    expect_spectral_arrays(run, 750);
    EXPECT_NEAR(run.grid.actual_duration, 60.0, 1.0E-3);
    EXPECT_EQ(run.sets.density_sets, 5);
    EXPECT_EQ(run.sets.density_unit, -1);
    EXPECT_EQ(run.sets.sampling_kind.str(), "DF");
    EXPECT_EQ(run.sets.phase_kind.str(), "SEED");
    EXPECT_FLOAT_EQ(run.sets.density_seed, 3.0f);
    EXPECT_EQ(allocated_as(run.debug, "the DENSITY-block"), 4 * 4 * 5);
}

// Parameter indices 1 to 4 and 7 size 7 parameters; the phase table holds 3 sets.
TEST(WaveTypeRuns, UserSpectrumWithParametersAndAPhaseTable) {
    const WholeRun run = whole_run("RUN_USER.KDF");
    EXPECT_EQ(run.result.exit_status, 0) << run.result.report;
    EXPECT_EQ(run.result.stop_text, "normal end");
    // The only box: the user function, not the HM0 given, fixes the height of the series.
    const std::vector<BoxLines> warnings = boxes_of(run.result.report);
    ASSERT_EQ(warnings.size(), 1u) << run.result.report;
    EXPECT_EQ(warnings[0], (BoxLines{"WARNING", "", "The user function fixes the wave height, not HM0:",
                                     "   HM0 given                : 0.100000E+00 m",
                                     "   Hm0 of the wanted series : " + fmt_E(run.spectrum.hm0, 12, 6) + " m", ""}));
    EXPECT_NE(run.spectrum.hm0, 0.1f);
    EXPECT_EQ(run.wave.wave_type, WAVE_TYPE_USER_SPECTRUM);
    expect_spectral_arrays(run, 384);
    EXPECT_EQ(run.sets.spectrum_parameters, 7);
    EXPECT_EQ(run.sets.spreading_parameters, 3);
    EXPECT_EQ(run.sets.phase_sets, 3);
    EXPECT_EQ(run.spectrum.random_method.str(), "TABLE");
    EXPECT_EQ(allocated(run.debug, "USER_SPECTRUM_PARAMETERS"), 4 * 7);
    EXPECT_EQ(allocated(run.debug, "USER_SPREADING_PARAMETERS"), 4 * 3);
    EXPECT_EQ(allocated(run.debug, "PHASE_BLOCK"), 4 * 3 * 2);
}

// ---- Measured records ---------------------------------------------------------------------------

// A record of COUNT samples, one number a line.
std::string record(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::to_string(0.01 * (i % 7 - 3)) + "\n";
    return text;
}

// 1000 samples of 0.125 s, board limit 5 Hz: taper 80, 900 used (450 is 2 3^2 5^2), 980 read;
// 112.5 s give m = 1406, 2812 rounds down to 2700: N = 1350, 108 s, df 1/108 Hz, components 2
// to 540 (5 Hz). The arrays hold 2N + 2 values, more than the 980 samples read.
TEST(WaveTypeRuns, MeasuredAsciiRecord) {
    const WholeRun run = whole_run("RUN_MEASUREMENT.KDF", "", {{"RECORD.ASC", record(1000)}});
    EXPECT_EQ(run.result.exit_status, 0) << run.result.report;
    EXPECT_EQ(run.result.stop_text, "normal end");
    // The 900 samples used last 112.5 s played back and become the 108 s of the run's series: the
    // reproduced record runs faster by 112.5/108, which the run tells in a warning box.
    const std::vector<BoxLines> warnings = boxes_of(run.result.report);
    ASSERT_EQ(warnings.size(), 1u) << run.result.report;
    EXPECT_EQ(warnings[0][4], "   Record used, played back : 0.112500E+03 s");
    EXPECT_EQ(warnings[0][5], "   Series of the run        : 0.108000E+03 s");
    EXPECT_EQ(warnings[0][6], "   Frequency factor         : 0.104167E+01");
    EXPECT_EQ(run.wave.wave_type, WAVE_TYPE_MEASUREMENT);
    const MeasurementData& m = run.measurement;
    EXPECT_EQ(m.file_kind.view(), "ASCII ");
    EXPECT_EQ(m.samples_in_file, 1000);
    EXPECT_EQ(m.smoothing_samples, 80);
    EXPECT_EQ(m.samples_used, 900);
    EXPECT_EQ(m.samples_to_read, 980);
    EXPECT_DOUBLE_EQ(run.grid.duration, 112.5);
    expect_spectral_arrays(run, 1350);
    EXPECT_NEAR(run.grid.actual_duration, 108.0, 1.0E-4);
    EXPECT_FLOAT_EQ(run.grid.df, 1.0f / 108.0f);
    EXPECT_EQ(run.grid.first_component, 2);
    EXPECT_EQ(run.grid.last_component, 540);
    EXPECT_NEAR(run.grid.frequency_high, 539.0 / 108.0, 1.0E-5);
}

// ---- Bimodal seas -------------------------------------------------------------------------------

// A bimodal sea: BIMODALSEAS writes the DNS and DIR files beside SEA.BMS and the WAVETYPE step
// adds the lines that read them back: a short-crested prescribed spectrum with a direction table,
// made by a directional board. ANGLE turns the sea's main direction (90 degrees in the file) onto
// the board's normal, 0 degrees. A second run of the same input writes the same tables.
TEST(WaveTypeRuns, BimodalSeaReadsItsDensityAndDirectionFiles) {
    const std::vector<std::string> tables = {"SEA.dns", "SEA.dir"};
    const std::vector<RunFile> files = {{"SEA.BMS", fixture("SEA.BMS")}, {"BASIN.POS", fixture("DIRECTIONAL.POS")}};
    const WholeRun run = whole_run("RUN_BIMODAL.KDF", "", files, {}, tables);
    expect_normal_end(run);
    EXPECT_TRUE(run.wave.bimodal);
    EXPECT_EQ(run.wave.bimodal_file.str(), "SEA.DIR") << "the name of the last file added";
    EXPECT_EQ(run.wave.wave_type, WAVE_TYPE_PRESCRIBED_SPECTRUM);
    EXPECT_EQ(run.wave.type_word.str(), "SHORTCRESTED");
    expect_spectral_arrays(run, 384);
    EXPECT_EQ(run.sets.density_file_name.str(), "SEA.DNS");
    EXPECT_EQ(run.sets.direction_file_name.str(), "SEA.DIR");
    // The band 0.3 .. 0.7 Hz on the grid of 12.5/384 Hz: 14 grid frequencies, 3 sets each but the last.
    // The direction table's 13 jumps take 26 sets with them (15 left), and its fit to the band of
    // the spectrum leaves 13.
    EXPECT_EQ(run.sets.density_sets, 14);
    EXPECT_EQ(run.sets.direction_sets, 13);
    EXPECT_FLOAT_EQ(run.sets.density_seed, -1.0f) << "a SEED without a value takes the spectrum's seed";
    EXPECT_EQ(run.direction_kind, "DIRECTION");
    std::string name = "DIRECTION_BLOCK";
    name.resize(100, ' ');
    EXPECT_EQ(allocated(run.debug, name), 4 * (41 + 2) * 3);
    ASSERT_EQ(run.result.files.count("SEA.dir"), 1u);
    EXPECT_EQ(lines_of(run.result.files.at("SEA.dns")).size(), 15u);
    // Every direction lies in the board's range, 275 .. 360 and 0 .. 85 degrees: no warning.
    EXPECT_TRUE(boxes_of(run.result.report).empty());
    for (const std::string& set : lines_of(run.result.files.at("SEA.dir"))) {
        const double direction = std::stod(set.substr(set.find(',') + 1));
        EXPECT_TRUE(direction > 1.0E9 || direction <= 85.0 || direction >= 275.0) << set;
    }

    const WholeRun again = whole_run("RUN_BIMODAL.KDF", "", files, {}, tables);
    expect_normal_end(again);
    EXPECT_EQ(again.result.files.at("SEA.dir"), run.result.files.at("SEA.dir"));
    EXPECT_EQ(again.result.files.at("SEA.dns"), run.result.files.at("SEA.dns"));

    // Under RADIAL-FREQUENCY,YES the tables hold rad/s and read back as the same grid in Hz.
    const WholeRun radial = whole_run("RUN_BIMODAL.KDF", "RADIAL-FREQUENCY,YES\n", files, {}, tables);
    expect_normal_end(radial);
    EXPECT_EQ(radial.sets.density_sets, 14);
    EXPECT_EQ(radial.sets.direction_sets, 13);
    EXPECT_NEAR(radial.sets.density_df, run.sets.density_df, 1e-8);
    EXPECT_NEAR(radial.sets.density_first, run.sets.density_first, 1e-7);
    EXPECT_NEAR(run.sets.density_df, run.grid.df, 1e-9);
}

// ---- Boxed messages -----------------------------------------------------------------------------

struct BoxCase {
    const char* what;
    std::string command;   // after HEAD.KDF
    std::vector<std::string> box;
    bool unread_field = false;   // a field that the run does not read is listed in a box before
};

std::string block(const std::string& name, const std::string& body) {
    return "WAVETYPE," + name + "\n" + body + "END:WAVETYPE\n";
}

TEST(WaveTypeRuns, FaultsOfTheBlockAndItsSizingStopWithTheirBoxes) {
    const std::string regular = "HEIGHT,0.1\nPERIOD,2.0\n";
    const std::vector<BoxCase> cases = {
        {"no block", "",
         {"", "The number of WAVETYPE-blocks must be one.", "No block found in the command file.",
          "It might be a typing failure.", "Please correct."}},
        {"two blocks", block("REGULAR", regular) + block("REGULAR", regular),
         {"", "The number of WAVETYPE-blocks must be one.", "More than one block found in the command file.",
          "Please correct."}},
        {"no name", "WAVETYPE\n" + regular + "END:WAVETYPE\n",
         {"", "No name found in the WAVETYPEline:", "", "     WAVETYPE", "", "Please correct."}},
        {"unknown name", block("PM", regular),
         {"", "No correct name found in the WAVETYPE line:", "", "     WAVETYPE,PM", "", "Correct names to be used:",
          "", "   REGULAR", "   MULTI-CHROMATIC", "   PM-SPECTRUM", "   JONSWAP-SPECTRUM", "   TMA-SPECTRUM",
          "   PRESCRIBED-SPECTRUM", "   USER-SPECTRUM", "   MEASUREMENT", ""}},
        {"not closed", "WAVETYPE,REGULAR\n" + regular,
         {"", "No END:WAVETYPE found.", "", "It is obliged to close the block."}},
        {"short-crested measurement", block("MEASUREMENT", "SHORTCRESTED\nASCII,DT=0.1\n"),
         {"", "Asked for SHORTCRESTED generation", "for a measurement.", "", "This is not allowed.", ""}},
        {"short-crested sea, no directional board", block("JONSWAP-SPECTRUM", "SHORTCRESTED\nHM0,0.1\n"),
         {"", "Asked for SHORTCRESTED generation,", "but no board can be used for directional generation.", "",
          "The information is such that directional generation is wanted."}},
        {"DURATION and CYCLIC", block("REGULAR", regular + "DURATION,60\nCYCLIC\n"),
         {"", "Both directives DURATION and", "CYCLIC are found. Only one is allowed.", "", "Please correct."}},
        {"DURATION without value", block("PM-SPECTRUM", "DURATION\n"),
         {"", "The directive DURATION is given,", "but no value for that duration.", "Please correct."}},
        {"DURATION not a time", block("PM-SPECTRUM", "DURATION,1:XX\n"),
         {"", "The directive DURATION is given,", "with a time string that is not correct:", "    DURATION,1:XX", "",
          "Please correct."}},
        {"MAX-DURATION not a time", block("REGULAR", regular + "ACCURACY,0.01,MAX-DURATION=ABC\n"),
         {"", "The parameter MAX-DURATION is given,", "with a time string that is not correct:",
          "    ACCURACY,0.01,MAX-DURATION=ABC", "", "Please correct."}},
        {"no HEIGHT", block("REGULAR", "PERIOD,2.0\n"),
         {"", "No HEIGHT directive in the regular wave type,", "it is obliged", "", "Please correct."}},
        {"PERIOD and FREQUENCY", block("REGULAR", regular + "FREQUENCY,0.5\n"),
         {"", "Both directives PERIOD and", "FREQUENCY are found. Only one is allowed.", "", "Please correct."}},
        {"neither PERIOD nor FREQUENCY", block("REGULAR", "HEIGHT,0.1\n"),
         {"", "No FREQUENCY or PERIOD directive in the", "regular wave type,it is obliged", "", "Please correct."}},
        {"period below dt", block("REGULAR", "HEIGHT,0.1\nPERIOD,0.03\n"),
         {"", "The sampling rate (dt) for the generation", "is greater than the wave period.", "", "Please correct."}},
        {"frequency above the board", block("REGULAR", "HEIGHT,0.1\nFREQUENCY,5.5\n"),
         {"", "Directive:", "    FREQUENCY,5.5", "The given wave frequency is greater", "than the allowed frequency.",
          "", "Please correct."}},
        {"accuracy not below the period", block("REGULAR", regular + "ACCURACY,2.0\n"),
         {"", "The accuracy for CYCLIC generation", "is greater than the wave period.",
          "The accuracy must be small compared", "to the wave period.", "", "Please correct."}},
        {"accuracy beyond the maximum duration",
         block("REGULAR", "HEIGHT,0.1\nPERIOD,2.01\nACCURACY,1.0E-9,MAX-DURATION=10\n"),
         {"", "The accuracy for CYCLIC generation", "is not reached within the maximum duration.",
          "Change this duration or the accuracy", ""}},
        // DURATION mode: the search has no maximum duration, only the largest series.
        {"accuracy beyond the largest series",
         block("REGULAR", "HEIGHT,0.1\nPERIOD,2.01\nACCURACY,1.0E-10\nDURATION,60\n"),
         {"", "The sine series that closes on itself with the", "given accuracy needs more samples than the",
          "program can handle (12754583).", "Change the accuracy or the wave periods", ""}},
        {"sine duration below two steps", block("REGULAR", regular + "DURATION,0.05\n"),
         {"", "The DURATION asked for is shorter than", "two time steps (dt) of the generation.", "",
          "Please correct."}},
        // The count is written in free format, leading blanks included.
        {"one component", block("MULTI-CHROMATIC", "COMPONENT,HEIGHT=0.1,PERIOD=2.0\n"),
         {"", "The number of wave COMPONENTS is            1.", "The number of components must be 2 at least", "",
          "Please correct."}},
        {"component without HEIGHT",
         block("MULTI-CHROMATIC", "COMPONENT,HEIGHT=0.1,PERIOD=2.0\nCOMPONENT,PERIOD=1.0\n"),
         {"", "Directive:", "    COMPONENT,PERIOD=1.0", "No named HEIGHT parameter found, it is obliged", "",
          "Please correct."}},
        {"spectral duration below two steps", block("PM-SPECTRUM", "DURATION,0.07\n"),
         {"", "The DURATION asked for is shorter than", "two time steps, so no frequency step",
          "can be found for the spectrum.", "", "Please correct."}},
        {"prescribed without DENSITY", block("PRESCRIBED-SPECTRUM", "DURATION,30\n"),
         {"", "A PRESCRIBED-spectrum needs a", "DENSITY-block.", "", "Please correct."}},
        {"DENSITY not closed", block("PRESCRIBED-SPECTRUM", "DENSITY\n0.1,1.0,0.0\n"),
         {"", "A PRESCRIBED-spectrum needs a", "complete DENSITY-block.", "No END:DENSITY directive found.", "",
          "Please correct."}},
        {"one density set", block("PRESCRIBED-SPECTRUM", "DENSITY\n0.1,1.0,0.0\nEND:DENSITY\n"),
         {"", "A PRESCRIBED-spectrum needs at", "least two sets of information.", "", "Please correct."}},
        {"PHASE start line in grad", block("PM-SPECTRUM", "PHASE,GRAD\n0.1,10\nEND:PHASE\n"),
         {"", "In the WAVETYPE block a PHASE", "startline with a not correct", "parameter:", "", "   PHASE,GRAD", "",
          "It must be DEGREE or RADIAN.", "", "Please correct."}},
        {"PHASE not closed", block("PM-SPECTRUM", "PHASE\n0.1,10\n"),
         {"", "In the WAVETYPE block a PHASE", "startline found but no END:PHASE line.", "", "Please correct."}},
        {"RUVOPC record", block("MEASUREMENT", "RUVOPC\n"),
         {"", "The measured wave is to come from the RUVO/pc", "data-acquisition system (the RUVOPC option, which",
          "is also in force when no ASCII directive is given).", "This program reads measured records from ASCII",
          "files only: give the directives ASCII and DATAFILE.", "", "Please correct."}},
        {"RUVOPC and ASCII", block("MEASUREMENT", "RUVOPC\nASCII,DT=0.1\n"),
         {"", "Both an RUVOPC and an ASCII directive", "found.", "Give one of the options, no one",
          "means the RUVOPC option.", "", "Please correct."}},
        {"ASCII without DT and FREQ", block("MEASUREMENT", "ASCII,DT,SCALE=2\n"),
         {"", "In the ASCII directive neither the DT", "nor the FREQ parameter is found.", "One is obliged.", "",
          "Please correct."},
         true},
        {"no DATAFILE", block("MEASUREMENT", "ASCII,DT=0.1\n"),
         {"", "When an ASCII file is used the", "name must be given with the", "DATAFILE directive.", "",
          "The directive is not in the WAVETYPE-blok", "", "Please correct."}},
        {"record file missing", block("MEASUREMENT", "ASCII,DT=0.1\nDATAFILE,NOWHERE.ASC\n"),
         {"", "The ASCII file NOWHERE.ASC", "is not found.", "", "Please correct."}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        RunSetup setup;
        setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
        setup.command_file = fixture("HEAD.KDF") + c.command;
        setup.files = {{"BASIN.POS", fixture("BASIN.POS")}};
        setup.entry = [] { TALVIREN(); };
        setup.unread_fields_expected = c.unread_field;
        const RunResult result = run_talviren(setup);
        EXPECT_EQ(result.exit_status, 10) << result.report;
        // The fault's box comes first, or right behind the box of the fields that the run does not read.
        const std::vector<BoxLines> boxes = boxes_of(result.report);
        const std::vector<BoxLines> fault = boxes_of_the_fault(result.report);
        ASSERT_FALSE(fault.empty()) << result.report;
        EXPECT_EQ(fault.front(), c.box) << result.report;
        EXPECT_EQ(boxes.front() == c.box, !c.unread_field) << result.report;
    }
}

// A record of 3 samples keeps fewer than 4 after its taper: it cannot be sized.
TEST(WaveTypeRuns, ARecordTooShortIsRefused) {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = fixture("HEAD.KDF") + fixture("RUN_MEASUREMENT.KDF");
    setup.files = {{"BASIN.POS", fixture("BASIN.POS")}, {"RECORD.ASC", record(3)}};
    setup.entry = [] { TALVIREN(); };
    const RunResult result = run_talviren(setup);
    EXPECT_EQ(result.exit_status, 10) << result.report;
    const std::vector<std::string> box = {"",
                                          "The measured record in the ASCII file RECORD.ASC",
                                          "is too short for the generation:",
                                          "without its taper it must keep at least 4 samples,",
                                          "and played back it must last at least",
                                          "4 time steps (dt) of the generation.",
                                          "",
                                          "Please correct."};
    EXPECT_EQ(first_box(result.report), box);
}

}  // namespace
}  // namespace ruvo::test
