// Sizing of measured records: the directives of the MEASUREMENT wave type, the checks of the ASCII
// file, the time scaling, taper and grid, the band limits and every message a user can meet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "driver/sizing_components.hpp"
#include "driver/sizing_measurement.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"
#include "sizing_test_env.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

constexpr int MEASUREMENT = 7;
constexpr float NO_BAND = 1.0E10f;

using Lines = std::vector<std::string>;

// N samples of a smooth record, one per line.
std::string record_of(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += std::to_string(0.05 * std::sin(0.3 * i)) + "\n";
    return text;
}

std::string data_file(const std::string& name) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The run works in its temporary directory, where the record WAVE.ASC is written.
class Measurement : public SizingRun {
protected:
    // A fresh run for the next case of a table.
    void next_case() {
        reset_run_state();
        SetUp();
    }
    void write_record(const std::string& content, const std::string& name = "WAVE.ASC") { dir_.write(name, content); }
};

// ---- the worked record -------------------------------------------------------------------------

TEST_F(Measurement, RecordOfAThousandSamples) {
    // 1000 samples at 0.125 s, both scales 1, TIME-STEP 0.04 s, one board of 5 Hz, no BAND-PASS.
    // The sizing of the wave type replaces the duration of the block, and a CYCLIC line beside
    // DURATION means nothing for this wave type.
    write_record(record_of(1000));
    debug_on();
    WAVETYPE_DATA.type_word = "LONGCRESTED";
    load_block(MEASUREMENT, "ASCII,DT=0.125\nDATAFILE,WAVE.ASC\nDURATION,60\nCYCLIC\n");
    ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));

    const MeasurementData& m = MEASUREMENT_DATA;
    const GridData& g = GRID_DATA;
    EXPECT_EQ(WAVETYPE_DATA.type_word.str(), "LONGCRESTED");
    EXPECT_EQ(m.file_kind.view(), "ASCII ");
    EXPECT_EQ(m.file_name.str(), "WAVE.ASC");
    EXPECT_EQ(m.record_dt, 0.125f);
    EXPECT_EQ(m.record_frequency, 8.0f);
    EXPECT_EQ(m.scale, 1.0f);
    EXPECT_EQ(m.generation_scale, 1.0f);
    EXPECT_EQ(m.time_scale, 1.0f);
    EXPECT_EQ(m.band_low, 0.0f);
    EXPECT_EQ(m.band_high, NO_BAND);
    EXPECT_EQ(m.samples_in_file, 1000);
    EXPECT_EQ(m.smoothing_samples, 80);
    EXPECT_EQ(m.samples_used, 900);
    EXPECT_EQ(m.samples_to_read, 980);
    EXPECT_DOUBLE_EQ(g.duration, 112.5);
    EXPECT_EQ(g.N_IN_SPECTRUM, 1350);
    EXPECT_NEAR(g.actual_duration, 108.0, 108.0 * 1e-6);
    EXPECT_NEAR(g.df, 1.0f / 108.0f, 1e-9f);
    EXPECT_EQ(g.first_component, 2);
    EXPECT_EQ(g.last_component, 540);
    EXPECT_NEAR(g.frequency_low, 1.0f / 108.0f, 1e-7f);
    EXPECT_NEAR(g.frequency_high, 539.0f / 108.0f, 1e-5f);

    // The file stays open at its end for the spectrum, which rewinds it.
    std::string line;
    EXPECT_EQ(UNITS().read_record(m.unit, line), ReadStatus::End);
    EXPECT_NE(debug_text().find("  # spectral values : " + fmt_free(std::int32_t{1350})), std::string::npos)
        << debug_text();
}

// ---- time step, scales, taper and band ---------------------------------------------------------

struct RecordCase {
    const char* lines;
    int samples;
    float frequency_factor;
    float board_max;
    float record_dt;
    float time_scale;
    std::int32_t smoothing;
    float band_low;
    float band_high;
    std::int32_t first_component;
    std::int32_t last_component;   // 0: not checked
};

const float RADIANS_PER_CYCLE = static_cast<float>(2.0 * M_PI);

const RecordCase RECORDS[] = {
    {"ASCII,FREQ=8\n", 1000, 1.0f, 5.0f, 0.125f, 1.0f, 80, 0.0f, NO_BAND, 2, 540},
    // Under RADIAL-FREQUENCY YES the sampling frequency 8 is in rad/s.
    {"ASCII,FREQ=8\n", 1000, RADIANS_PER_CYCLE, 5.0f, 0.7853982f, 1.0f, 12, 0.0f, NO_BAND, 2, 0},
    // Played back 5 times slower: the taper is 10 s of 0.625 s, the band moves down by 5.
    {"ASCII,DT=0.125,SCALE=25\nSCALE-FOR-GENERATION,1\nBAND-PASS,LOW=0.5,HIGH=2\n", 1000, 1.0f, 5.0f, 0.125f, 25.0f,
     16, 0.1f, 0.4f, 0, 0},
    // 5 times faster: the taper is a tenth of the record.
    {"ASCII,DT=0.125,SCALE=1\nSCALE-FOR-GENERATION,25\n", 1000, 1.0f, 5.0f, 0.125f, 0.04f, 100, 0.0f, NO_BAND * 5.0f,
     2, 0},
    {"ASCII,DT=1\n", 50, 1.0f, 5.0f, 1.0f, 1.0f, 5, 0.0f, NO_BAND, 2, 0},
    {"ASCII,DT=0.125\nBAND-PASS,HIGH=3\n", 1000, 1.0f, 5.0f, 0.125f, 1.0f, 80, 0.0f, 3.0f, 2, 324},
    // LOW equal to the record's Nyquist frequency passes: the first component lies above it.
    {"ASCII,DT=0.125\nBAND-PASS,LOW=4\n", 1000, 1.0f, 5.0f, 0.125f, 1.0f, 80, 4.0f, NO_BAND, 434, 540},
    // A board above the Nyquist frequency of the run: the last component is the Nyquist one.
    {"ASCII,DT=0.125\n", 1000, 1.0f, 20.0f, 0.125f, 1.0f, 80, 0.0f, NO_BAND, 2, 1351},
};

TEST_F(Measurement, TimeStepScalesTaperAndBand) {
    for (const RecordCase& c : RECORDS) {
        SCOPED_TRACE(c.lines);
        next_case();
        DIRECTIVE_DATA.frequency_factor = c.frequency_factor;
        BOARD_DATA.max_frequency(1) = c.board_max;
        write_record(record_of(c.samples));
        load_block(MEASUREMENT, std::string(c.lines) + "DATAFILE,WAVE.ASC\n");
        if (!completes(MEMORY_TO_ALLOCATE)) continue;
        const MeasurementData& m = MEASUREMENT_DATA;
        const GridData& g = GRID_DATA;
        EXPECT_FLOAT_EQ(m.record_dt, c.record_dt);
        EXPECT_FLOAT_EQ(m.time_scale, c.time_scale);
        EXPECT_EQ(m.smoothing_samples, c.smoothing);
        EXPECT_FLOAT_EQ(m.band_low, c.band_low);
        EXPECT_FLOAT_EQ(m.band_high, c.band_high);
        if (c.first_component > 0) {
            EXPECT_EQ(g.first_component, c.first_component);
        }
        if (c.last_component > 0) {
            EXPECT_EQ(g.last_component, c.last_component);
        }

        // What the measured-record preparation relies on: U even, S = U + M within the file, the
        // series of 2N samples at the run's time step no longer than the played-back record, N
        // even, and the components kept within the grid.
        EXPECT_EQ(m.samples_used % 2, 0);
        EXPECT_EQ(m.samples_to_read, m.samples_used + m.smoothing_samples);
        EXPECT_LE(m.samples_to_read, m.samples_in_file);
        EXPECT_EQ(g.N_IN_SPECTRUM % 2, 0);
        EXPECT_LE(2.0 * g.N_IN_SPECTRUM * GRID_DATA.dt, g.duration * (1.0 + 1e-6));
        EXPECT_GE(g.first_component, 2);
        EXPECT_LE(g.first_component, g.last_component);
        EXPECT_LE(g.last_component, g.N_IN_SPECTRUM + 1);
    }
}

TEST_F(Measurement, SpectralCountIsMadeEvenBelowTheRecord) {
    // 800 samples: taper 80, 720 used, 90 s, m = 1125. The largest friendly count not above 2250 is
    // 2250 = 2 3^2 5^3 itself, whose half 1125 is odd; the next one below, 2160, gives N = 1080.
    write_record(record_of(800));
    load_block(MEASUREMENT, "ASCII,DT=0.125\nDATAFILE,WAVE.ASC\n");
    ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));
    EXPECT_EQ(MEASUREMENT_DATA.samples_used, 720);
    EXPECT_EQ(GRID_DATA.N_IN_SPECTRUM, 1080);
    EXPECT_NEAR(GRID_DATA.actual_duration, 2160 * 0.04, 1e-4);
}

// At another time step m = INT(U x dt_gen x F_NYQUIST) is taken in double precision. 44 samples of
// 0.99 s keep 40 after a taper of 4; played back they last 39.6 s, exactly 120 steps of 0.33 s:
// m = 60, 2m = 120 = 2^3 3 5, N = 60, and the series is as long as the record. (The same product
// in single precision comes out as 59.999998, and m = 59 would give N = 54.)
TEST_F(Measurement, GridProductAtAnotherTimeStepInDoublePrecision) {
    set_time_step(0.33f);
    write_record(record_of(44));
    load_block(MEASUREMENT, "ASCII,DT=0.99\nDATAFILE,WAVE.ASC\n");
    ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));
    const MeasurementData& m = MEASUREMENT_DATA;
    EXPECT_EQ(m.smoothing_samples, 4);
    EXPECT_EQ(m.samples_used, 40);
    EXPECT_EQ(m.samples_to_read, 44);
    EXPECT_DOUBLE_EQ(GRID_DATA.duration, 40.0 * static_cast<double>(0.99f));
    EXPECT_EQ(GRID_DATA.N_IN_SPECTRUM, 60);
    EXPECT_NEAR(GRID_DATA.actual_duration, 39.6, 1.0E-5);
}

// The series of 2N samples at the run's time step stays within the longest series. A record of
// 1000 samples (no taper at so long a step) at a run time step of 0.5 s (F_NYQUIST 1 Hz) lasts
// 1000 record steps, which DT sets to STEPS + 0.5 double steps of the run. 6,377,291 steps:
// 12,754,582 rounds down to 12,656,250, whose half is odd, then to 12,597,120. One step more:
// 12,754,584 = 2^3 3^13, beyond the limit (the transform refuses it), and so is anything from the
// limit on.
TEST_F(Measurement, TheGridOfARecordStaysWithinTheLongestSeries) {
    auto size_with = [this](std::int64_t steps) {
        next_case();
        set_time_step(0.5f);
        const float dt = static_cast<float>((static_cast<double>(steps) + 0.5) / 1000.0);
        ASSERT_EQ(std::trunc(1000.0 * static_cast<double>(dt)), static_cast<double>(steps));
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(dt));
        write_record(record_of(1000));
        load_block(MEASUREMENT, "ASCII,DT=" + std::string(text) + "\nDATAFILE,WAVE.ASC\n");
        MEMORY_TO_ALLOCATE();
    };
    ASSERT_TRUE(completes([&] { size_with(6'377'291); }));
    EXPECT_EQ(MEASUREMENT_DATA.samples_used, 1000);
    EXPECT_EQ(GRID_DATA.N_IN_SPECTRUM, 6'298'560);

    for (std::int64_t steps : {std::int64_t{6'377'292}, std::int64_t{MAX_SERIES_SAMPLES}}) {
        SCOPED_TRACE(steps);
        EXPECT_STOP(10, size_with(steps));
        EXPECT_EQ(first_box(), (Lines{"", "The measured record in the ASCII file WAVE.ASC",
                                      "needs more samples at the time step (dt) of the",
                                      "generation than the program can handle (12754583).", "",
                                      "Please use a shorter measurement."}));
    }
}

// ---- messages ----------------------------------------------------------------------------------

struct RecordMessageCase {
    const char* lines;        // the block; "DATAFILE,WAVE.ASC" is not added
    const char* record;       // content of WAVE.ASC, or a fixture name ending in .ASC
    int boards;
    Lines box;
};

// The report drops the trailing blanks of a line, so texts that end in a blank show without it.
const Lines PLEASE = {"", "Please correct."};

Lines with_please(Lines lines) {
    lines.insert(lines.end(), PLEASE.begin(), PLEASE.end());
    return lines;
}

const std::string THOUSAND = record_of(1000);

const RecordMessageCase MESSAGES[] = {
    {"RUVOPC\nASCII,DT=0.125\nDATAFILE,WAVE.ASC\n", "", 1,
     with_please({"", "Both an RUVOPC and an ASCII directive", "found.", "Give one of the options, no one",
                  "means the RUVOPC option."})},
    {"RUVOPC\n", "", 1,
     with_please({"", "The measured wave is to come from the RUVO/pc", "data-acquisition system (the RUVOPC option, which",
                  "is also in force when no ASCII directive is given).", "This program reads measured records from ASCII",
                  "files only: give the directives ASCII and DATAFILE."})},
    {"DATAFILE,WAVE.ASC\n", "", 1,
     with_please({"", "The measured wave is to come from the RUVO/pc", "data-acquisition system (the RUVOPC option, which",
                  "is also in force when no ASCII directive is given).", "This program reads measured records from ASCII",
                  "files only: give the directives ASCII and DATAFILE."})},
    {"ASCII,DT=0.125,FREQ=8\nDATAFILE,WAVE.ASC\n", "", 1,
     with_please({"", "In the ASCII directive both the DT", "and FREQ parameters are found.", "Just one is allowed."})},
    // Bare words are no named parameters.
    {"ASCII,DT,SCALE=2\nDATAFILE,WAVE.ASC\n", "", 1,
     with_please({"", "In the ASCII directive neither the DT", "nor the FREQ parameter is found.", "One is obliged."})},
    {"ASCII,DT=0.125\n", "", 1,
     with_please({"", "When an ASCII file is used the", "name must be given with the", "DATAFILE directive.", "",
                  "The directive is not in the WAVETYPE-blok"})},
    {"ASCII,DT=0.125\nDATAFILE\n", "", 1, with_please({"", "In the DATAFILE directive no name found."})},
    {"ASCII,DT=0.125\nDATAFILE,\n", "", 1, with_please({"", "In the DATAFILE directive no name found."})},
    {"ASCII,DT=0.125\nDATAFILE,NOFILE.ASC\n", "", 1, with_please({"", "The ASCII file NOFILE.ASC", "is not found."})},
    {"ASCII,DT=0.125\nDATAFILE,WAVE.ASC\nBAND-PASS,LOW,HIGH\n", "", 1,
     with_please({"", "Directive BAND-PASS found but", "no LOW or HIGH parameter."})},
    {"ASCII,DT=0.125\nDATAFILE,WAVE.ASC\nBAND-PASS,LOW=2,HIGH=1\n", "", 1,
     with_please({"", "Directive:", "    BAND-PASS,LOW=2,HIGH=1", "The parameter HIGH is given",
                  "with a value that is not", "in the wanted range:", "", "    HIGH=1", "", "It must be >=0.200000E+01"})},
    {"ASCII,DT=0.125\nDATAFILE,WAVE.ASC\n", "RECORD_BLANK_LAST_LINE.ASC", 1,
     {"", "A line in the ASCII file which", "is empty, this is not allowed."}},
    {"ASCII,DT=0.125\nDATAFILE,WAVE.ASC\n", "RECORD_COMMENT.ASC", 1,
     {"", "A line in the ASCII file with", "a string which is not a value:", "", "   * wave probe 3, basin test 12",
      ""}},
    // A line is read as 100 characters; whatever stands behind them makes it too long, blanks too.
    {"ASCII,DT=0.125\nDATAFILE,WAVE.ASC\n", "RECORD_LONG_LINE.ASC", 1,
     {"", "Error in file:", "   WAVE.ASC", "Line 3 has more than 100 characters:", "   0.3", "and behind them:",
      "   (only blanks or unprintable characters)", "", "A line of this file may hold at most 100 characters.",
      "Please correct."}},
    {"ASCII,DT=0.125\nDATAFILE,WAVE.ASC\n", "", 1, with_please({"", "There is not any value in the ASCII file."})},
    // Both scales 1: the record's Nyquist frequency is 4 Hz.
    {"ASCII,DT=0.125\nDATAFILE,WAVE.ASC\nBAND-PASS,LOW=4.01\n", "1000", 1,
     with_please({"", "The LOW parameter of directive BAND-PASS found but",
                  "it is higher than the Nyquist frequency in the measurement.",
                  "So no energy available for generation."})},
    // Played back 5 times faster, LOW = 3 Hz of the record becomes 15 Hz, above 12.5 Hz.
    {"ASCII,DT=0.125\nDATAFILE,WAVE.ASC\nSCALE-FOR-GENERATION,25\nBAND-PASS,LOW=3\n", "1000", 1,
     with_please({"", "The LOW parameter of directive BAND-PASS found but",
                  "it is higher than the Nyquist frequency in the scaled measurement.",
                  "So no energy available for generation."})},
    {"ASCII,DT=0.125\nDATAFILE,WAVE.ASC\nBAND-PASS,LOW=3.5\n", "1000", 2,
     with_please({"", "The LOW parameter of directive BAND-PASS found but", "it is higher than the maximum frequency.",
                  "allowed for a wave board.", "So no energy available for generation."})},
    {"ASCII,DT=0.125\nDATAFILE,WAVE.ASC\nBAND-PASS,LOW=3.5\n", "1000", 1,
     with_please({"", "The LOW parameter of directive BAND-PASS found but", "it is higher than the maximum frequency.",
                  "allowed for the wave board.", "So no energy available for generation."})},
    // A band below the first frequency step of the grid keeps no component.
    {"ASCII,DT=0.125\nDATAFILE,WAVE.ASC\nBAND-PASS,HIGH=0.001\n", "1000", 1,
     with_please({"", "The frequency range of directive BAND-PASS, within", "the maximum frequency of the wave boards,",
                  "holds no frequency of the spectral grid.", "So no energy available for generation."})},
    // Too short: 3 samples leave 2 after halving nothing; 10 samples of 1 ms last less than two
    // time steps of the run.
    {"ASCII,DT=0.125\nDATAFILE,WAVE.ASC\n", "3", 1,
     with_please({"", "The measured record in the ASCII file WAVE.ASC", "is too short for the generation:",
                  "without its taper it must keep at least 4 samples,", "and played back it must last at least",
                  "4 time steps (dt) of the generation."})},
    {"ASCII,DT=0.001\nDATAFILE,WAVE.ASC\n", "10", 1,
     with_please({"", "The measured record in the ASCII file WAVE.ASC", "is too short for the generation:",
                  "without its taper it must keep at least 4 samples,", "and played back it must last at least",
                  "4 time steps (dt) of the generation."})},
};

TEST_F(Measurement, MessagesOfTheMeasurementWaveType) {
    for (const RecordMessageCase& c : MESSAGES) {
        SCOPED_TRACE(c.lines);
        next_case();
        const std::string record = c.record;
        if (record.ends_with(".ASC")) {
            write_record(data_file(record));
        } else {
            write_record(record.empty() ? "" : record_of(std::stoi(record)));
        }
        BOARD_DATA.board_count = c.boards;
        BOARD_DATA.max_frequency(1) = 3.0f;
        BOARD_DATA.max_frequency(2) = 4.0f;
        load_block(MEASUREMENT, c.lines);
        EXPECT_STOP(10, MEMORY_TO_ALLOCATE());
        EXPECT_EQ(first_box(), c.box);
    }
}

}  // namespace
}  // namespace ruvo::test
