/*
 * Tests how spectral wave types are sized: the frequency grid taken from DURATION and the time
 * step, the counts of directions, phases, densities and parameters taken from a WAVETYPE block,
 * and the boxes shown when a block is faulty. Each case goes through the fixture's size helper,
 * and the results are read back from the shared records GRID_DATA, VALUE_SET_DATA, SPECTRUM_DATA
 * and SPREADING_DATA. Those records outlive a single sizing. Table rows therefore start from a
 * fresh fixture with TearDown and SetUp, or clear the counts with VALUE_SET_DATA.reset(), so that
 * one row's results cannot pass for the next one's.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "driver/sizing_seas.hpp"
#include "driver/wavetype.hpp"
#include "model/direction_records.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "platform/units.hpp"
#include "support/stop_check.hpp"
#include "wavetype_test_env.hpp"

namespace ruvo {
namespace {

using test::BoxLines;

// Every case starts from a 900 s duration; a test that needs another duration sets it after SetUp
// has run.
class SpectralSizing : public test::WavetypeRun {
protected:
    void SetUp() override {
        WavetypeRun::SetUp();
        GRID_DATA.duration = 900.0;
    }
    // Keeps the three grid fields consistent with one another: dt 0.04 s gives a sample frequency
    // of 25 Hz and a Nyquist frequency of 12.5 Hz. It touches nothing else, so a test can change
    // the time step between sizings without a reset.
    static void time_step(float dt) {
        GRID_DATA.dt = dt;
        GRID_DATA.sample_frequency = 1.0f / dt;
        GRID_DATA.F_NYQUIST = 0.5f / dt;
    }
    // The block of NAME with BODY, the crest type decided, then sized.
    void size(const std::string& name, const std::string& body) {
        // The sizing call comes last, after the block and the board set-up are in place.
        block(name, body);
        boards({true});
        DIRECTIONAL_OK();
        MEMORY_SPECTRA();
    }
    // The two "# spectral values" numbers of the debug report: the wanted half count, the one used.
    std::vector<long> spectral_values_in_debug() {
        // Takes the number after the first colon of each matching line, in the order of the
        // report; the worked examples expect exactly two entries.
        std::vector<long> out;
        for (const std::string& l : debug_lines())
            if (l.find("# spectral values :") != std::string::npos)
                out.push_back(std::stol(l.substr(l.find(':') + 1)));
        return out;
    }
};

// True when N is 2^a 3^b 5^c.
bool only_factors_2_3_5(std::int64_t n) {
    // Divides out each of 2, 3 and 5 as often as it goes; whatever is left must be 1. For example,
    // 2250 = 2·3²·5³ passes and 1125·7 does not. Callers pass a positive count.
    for (std::int64_t p : {2, 3, 5})
        while (n % p == 0) n /= p;
    return n == 1;
}

// The expected df values are 12.5 Hz divided by N, which is the Nyquist frequency of the default
// 0.04 s step. The actual durations are 2N steps: 2·11250·0.04 = 900 and 2·384·0.04 = 30.72.
TEST_F(SpectralSizing, TheGridOfTheWorkedExamples) {
    struct Row {
        double duration;
        long wanted_half;   // half the wanted count of the last sample-count search (m without a correction)
        std::int32_t n;
        float df;
        double actual;
    };
    // 900 s: 1/900 rounded to single precision lies just above 1/900, so m falls short of 11250.
    // 30 s: m = 374, 750 samples give an odd N = 375; the search from 751 gives 768.
    for (const Row& row : std::vector<Row>{{900.0, 11249, 11250, 12.5f / 11250.0f, 900.0},
                                           {30.0, 375, 384, 12.5f / 384.0f, 30.72}}) {
        SCOPED_TRACE(row.duration);
        // A fresh fixture clears the previous row's grid and debug report, and restores 900 s
        // before the row sets its own duration.
        TearDown();
        SetUp();
        debug_on();
        GRID_DATA.duration = row.duration;
        size("PM-SPECTRUM", "HM0,1\n");
        // This is an exact comparison: inverse_duration must equal the single-precision value of
        // 1/duration.
        EXPECT_EQ(GRID_DATA.inverse_duration, static_cast<float>(1.0 / row.duration));
        EXPECT_EQ(GRID_DATA.N_IN_SPECTRUM, row.n);
        EXPECT_FLOAT_EQ(GRID_DATA.df, row.df);
        EXPECT_NEAR(GRID_DATA.actual_duration, row.actual, row.actual * 1.0E-6);
        // The debug report must hold both numbers in this order, the wanted half count first and
        // then the N that is used.
        EXPECT_EQ(spectral_values_in_debug(), (std::vector<long>{row.wanted_half, row.n}));
    }
}

// Checks laws instead of values over 28 pairs of time step and duration: N is even, 2N has no
// prime factor but 2, 3 and 5, df is F_NYQUIST/N, and the series length stays within the bounds
// below.
TEST_F(SpectralSizing, TheGridKeepsItsLawsForAnyDurationAndTimeStep) {
    for (float dt : {0.04f, 0.05f, 0.01f, 0.1f}) {
        for (double duration : {0.2, 1.0, 7.3, 60.0, 123.4, 1800.0, 10800.0}) {
            SCOPED_TRACE(std::to_string(dt) + " s, " + std::to_string(duration) + " s");
            // The fixture is not reset inside the loop; each pass overwrites dt and duration
            // before it sizes.
            time_step(dt);
            GRID_DATA.duration = duration;
            size("JONSWAP-SPECTRUM", "LONGCRESTED\n");
            const std::int32_t n = GRID_DATA.N_IN_SPECTRUM;
            EXPECT_EQ(n % 2, 0);
            EXPECT_TRUE(only_factors_2_3_5(2 * static_cast<std::int64_t>(n)));
            EXPECT_FLOAT_EQ(GRID_DATA.df, GRID_DATA.F_NYQUIST / static_cast<float>(n));
            // 2N time steps, at least the wanted duration rounded down to an even count of steps.
            EXPECT_NEAR(GRID_DATA.actual_duration, 2.0 * n * dt, 1.0E-5 * GRID_DATA.actual_duration);
            // The grid may fall short of the wanted duration by less than two time steps, and it
            // may exceed it by at most a factor of two plus four steps.
            EXPECT_GT(GRID_DATA.actual_duration, duration - 2.0 * dt - 1.0E-6 * duration);
            EXPECT_LE(GRID_DATA.actual_duration, 2.0 * duration + 4.0 * dt);
        }
    }
}

// At the default step of 0.04 s, 0.08 s is two time steps; it still gives the smallest grid, N =
// 2, and no box.
TEST_F(SpectralSizing, ADurationOfTwoTimeStepsIsTheShortest) {
    GRID_DATA.duration = 0.08;
    size("PM-SPECTRUM", "");
    EXPECT_EQ(GRID_DATA.N_IN_SPECTRUM, 2);
    EXPECT_TRUE(boxes().empty());
}

// The two ends of the range. 0.07 s is below two steps of 0.04 s, and 1e9 s would need more than
// 12754583 samples. Each stops with code 10 and exactly one box.
TEST_F(SpectralSizing, DurationsWithoutAGridAreRefused) {
    struct Row {
        double duration;
        BoxLines box;
    };
    for (const Row& row : std::vector<Row>{
             {0.07,
              {"", "The DURATION asked for is shorter than", "two time steps, so no frequency step",
               "can be found for the spectrum.", "", "Please correct."}},
             {1.0E9,
              {"", "The DURATION asked for is too long:", "the series of the spectrum would need more",
               "than 12754583 samples at the time step (dt).", "", "Please use a shorter DURATION."}}}) {
        SCOPED_TRACE(row.duration);
        TearDown();
        SetUp();
        GRID_DATA.duration = row.duration;
        EXPECT_STOP(10, size("PM-SPECTRUM", ""));
        EXPECT_EQ(only_box(), row.box);
    }
}

// ---- directions -------------------------------------------------------------------------------

TEST_F(SpectralSizing, HowTheDirectionsOfAShortCrestedSeaAreGiven) {
    // Puts the direction file into the run directory under the same name, so the "table in a file"
    // row can open it.
    use_fixture("THREE_DIRECTIONS.DIR", "THREE_DIRECTIONS.DIR");
    struct Row {
        const char* what;
        const char* body;
        const char* kind;
        std::int32_t sets;
        bool in_file;
    };
    const std::vector<Row> rows = {
        {"long-crested with a direction table", "LONGCRESTED\nDIRECTION\n0.1,10\nEND:DIRECTION\n", "", 0, false},
        {"short-crested without either", "SHORTCRESTED\n", "SPREADING", 0, false},
        {"short-crested with spreading", "SHORTCRESTED\nSPREADING,COS-2S\n", "SPREADING", 0, false},
        {"inline table", "SHORTCRESTED\nDIRECTION\n0.1,10\n0.2,20\nEND:DIRECTION\n", "DIRECTION", 2, false},
        {"table in a file", "SHORTCRESTED\nDIRECTION\nFILE,THREE_DIRECTIONS.DIR\nEND:DIRECTION\n", "DIRECTION", 3,
         true},
        {"a FILE line after the block is not seen",
         "SHORTCRESTED\nDIRECTION\n0.1,10\nEND:DIRECTION\nFILE,THREE_DIRECTIONS.DIR\n", "DIRECTION", 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears the counts and fills direction_kind with a marker before each row, so the
        // expectations see only what this sizing writes. For example, the long-crested row with a
        // table leaves the kind empty and the set count at 0.
        VALUE_SET_DATA.reset();
        SPREADING_DATA.direction_kind = "XXXXXXXXXX";
        size("PM-SPECTRUM", row.body);
        EXPECT_EQ(SPREADING_DATA.direction_kind.str(), row.kind);
        EXPECT_EQ(VALUE_SET_DATA.direction_sets, row.sets);
        // A unit of -1 marks an inline table. A table read from a file leaves its unit connected.
        if (row.sets > 0) {
            if (row.in_file)
                EXPECT_TRUE(UNITS().connected(VALUE_SET_DATA.direction_unit));
            else
                EXPECT_EQ(VALUE_SET_DATA.direction_unit, -1);
        }
    }
    // None of the rows may leave a box.
    EXPECT_TRUE(boxes().empty()) << report();
}

// ---- random method and seed -------------------------------------------------------------------

TEST_F(SpectralSizing, TheRandomMethodAndItsSeed) {
    struct Row {
        const char* what;
        const char* name;
        const char* body;
        const char* method;
        float seed;
        std::int32_t phase_sets;
        float density_seed;   // prescribed spectrum only
    };
    const char* const table = "PHASE\n0.1,10\n0.2,20\n0.3,30\nEND:PHASE\n";
    const std::vector<Row> rows = {
        {"defaults", "PM-SPECTRUM", "HM0,1\n", "PHASE", -1.0f, 0, 0.0f},
        {"a RANDOM line", "USER-SPECTRUM", "RANDOM,SEED=11,TYPE=COEFFICIENT\n", "COEFFICIENT", 11.0f, 0, 0.0f},
        {"a PHASE table", "JONSWAP-SPECTRUM", table, "TABLE", -1.0f, 3, 0.0f},
        {"a PHASE table in degrees", "JONSWAP-SPECTRUM", "PHASE,DEGREE\n0.1,10\nEND:PHASE\n", "TABLE", -1.0f, 1, 0.0f},
        {"RANDOM wins over a PHASE table", "PM-SPECTRUM", "PHASE\n0.1,10\nEND:PHASE\nRANDOM,SEED=4\n", "PHASE", 4.0f,
         0, 0.0f},
        {"density seed without value takes the RANDOM seed", "PRESCRIBED-SPECTRUM",
         "DENSITY,SEED\n0.1,1\n0.2,2\nEND:DENSITY\nRANDOM,SEED=9\n", "PHASE", 9.0f, 0, 9.0f},
        {"density seed without value and no RANDOM line", "PRESCRIBED-SPECTRUM",
         "DENSITY,SEED=\n0.1,1\n0.2,2\nEND:DENSITY\n", "PHASE", -1.0f, 0, -1.0f},
        {"a density seed of its own stays", "PRESCRIBED-SPECTRUM",
         "DENSITY,SEED=5\n0.1,1\n0.2,2\nEND:DENSITY\nRANDOM,SEED=9\n", "PHASE", 9.0f, 0, 5.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        VALUE_SET_DATA.reset();
        // The marker method and the seed of 77 are only there to be overwritten: even the
        // "defaults" row expects the method PHASE and the seed -1.
        SPECTRUM_DATA.random_method = "XXXX";
        SPECTRUM_DATA.seed = 77.0f;
        size(row.name, row.body);
        EXPECT_EQ(SPECTRUM_DATA.random_method.str(), row.method);
        // The density seed follows three rules. A bare SEED takes the RANDOM seed (9). With no
        // RANDOM line it stays at -1. A value of its own (5) is kept.
        EXPECT_EQ(SPECTRUM_DATA.seed, row.seed);
        EXPECT_EQ(VALUE_SET_DATA.phase_sets, row.phase_sets);
        EXPECT_EQ(VALUE_SET_DATA.density_seed, row.density_seed);
    }
    EXPECT_TRUE(boxes().empty()) << report();
}

TEST_F(SpectralSizing, APrescribedSpectrumCountsItsDensitySets) {
    // Values are counted in pairs across lines: "1,10,2,20" makes two sets and "3,30" one more,
    // three in all. The inline table leaves the unit at -1, and the DF parameter sets
    // sampling_kind.
    size("PRESCRIBED-SPECTRUM", "DENSITY,DF=0.01,FIRST=0.05\n1,10,2,20\n3,30\nEND:DENSITY\n");
    EXPECT_EQ(VALUE_SET_DATA.density_sets, 3);
    EXPECT_EQ(VALUE_SET_DATA.density_unit, -1);
    EXPECT_EQ(VALUE_SET_DATA.sampling_kind.str(), "DF");
    EXPECT_EQ(VALUE_SET_DATA.density_first, 0.05f);
}

// ---- parameter counts -------------------------------------------------------------------------

TEST_F(SpectralSizing, ParameterCountsAreHighestIndices) {
    // The counts are the highest index given, not the number of lines: indices 1, 7 and 2 give 7.
    size("USER-SPECTRUM",
         "SPECTRUM-PARAMETER,1,A\nSPECTRUM-PARAMETER,7,B\nSPECTRUM-PARAMETER,2,C\nSPREADING-PARAMETER,3\n");
    EXPECT_EQ(VALUE_SET_DATA.spectrum_parameters, 7);
    EXPECT_EQ(VALUE_SET_DATA.spreading_parameters, 3);

    // Spreading parameters count for every spectral wave type, spectrum parameters only for USER.
    VALUE_SET_DATA.reset();
    // PM-SPECTRUM ignores SPECTRUM-PARAMETER. The spreading count is still the highest index, 5,
    // even though index 2 comes after it.
    size("PM-SPECTRUM", "LONGCRESTED\nSPECTRUM-PARAMETER,4\nSPREADING-PARAMETER,5\nSPREADING-PARAMETER,2\n");
    EXPECT_EQ(VALUE_SET_DATA.spectrum_parameters, 0);
    EXPECT_EQ(VALUE_SET_DATA.spreading_parameters, 5);

    VALUE_SET_DATA.reset();
    size("USER-SPECTRUM", "HM0,1\n");
    EXPECT_EQ(VALUE_SET_DATA.spectrum_parameters, 0);
    EXPECT_EQ(VALUE_SET_DATA.spreading_parameters, 0);

    // The highest index the program handles.
    VALUE_SET_DATA.reset();
    // 1000 is accepted as the upper limit; the refusal table shows that 1001 stops the run.
    size("USER-SPECTRUM", "SPECTRUM-PARAMETER,1000,A\nSPREADING-PARAMETER,1000\n");
    EXPECT_EQ(VALUE_SET_DATA.spectrum_parameters, 1000);
    EXPECT_EQ(VALUE_SET_DATA.spreading_parameters, 1000);
}

// ---- the messages -----------------------------------------------------------------------------

struct SeaRefusal {
    const char* what;
    const char* name;
    const char* body;
    BoxLines box;
};

// Each refusal starts from a fresh fixture, must stop with code 10 and must leave exactly one box
// equal to the listed lines.
TEST_F(SpectralSizing, FaultsOfTheBlockStopWithTheirBoxes) {
    const std::vector<SeaRefusal> refusals = {
        {"S1 spreading and a direction table", "PM-SPECTRUM",
         "SHORTCRESTED\nSPREADING,COS-M\nDIRECTION\n0.1,1\nEND:DIRECTION\n",
         {"", "A SPREADING directive found and", "a DIRECTION-block.", "Only one is allowed.", "", "Please correct."}},
        {"S2 unclosed direction table", "PM-SPECTRUM", "SHORTCRESTED\nDIRECTION\n0.1,1\n",
         {"", "A DIRECTION directive found but", "not the directive END:DIRECTION", "which closes the BLOCK.", "",
          "Please correct."}},
        {"S3 no density table", "PRESCRIBED-SPECTRUM", "HM0,1\n",
         {"", "A PRESCRIBED-spectrum needs a", "DENSITY-block.", "", "Please correct."}},
        {"S4 unclosed density table", "PRESCRIBED-SPECTRUM", "DENSITY\n0.1,1,0\n",
         {"", "A PRESCRIBED-spectrum needs a", "complete DENSITY-block.", "No END:DENSITY directive found.", "",
          "Please correct."}},
        {"S5 one density set", "PRESCRIBED-SPECTRUM", "DENSITY\n0.1,1,0\nEND:DENSITY\n",
         {"", "A PRESCRIBED-spectrum needs at", "least two sets of information.", "", "Please correct."}},
        {"S6 wrong unit of the phase table", "PM-SPECTRUM", "PHASE,GRAD\n0.1,1\nEND:PHASE\n",
         {"", "In the WAVETYPE block a PHASE", "startline with a not correct", "parameter:", "", "   PHASE,GRAD", "",
          "It must be DEGREE or RADIAN.", "", "Please correct."}},
        {"S7 unclosed phase table", "USER-SPECTRUM", "PHASE\n0.1,1\n",
         {"", "In the WAVETYPE block a PHASE", "startline found but no END:PHASE line.", "", "Please correct."}},
        {"parameter index 0", "USER-SPECTRUM", "SPECTRUM-PARAMETER,0\n",
         {"", "The directive SPECTRUM-PARAMETER is given", "with a value that is not", "in the wanted range:", "",
          "    SPECTRUM-PARAMETER,0", "", "It must be >=1", "", "Please correct."}},
        {"parameter without index", "PM-SPECTRUM", "SPREADING-PARAMETER\n",
         {"", "The directive SPREADING-PARAMETER is given,", "but no value for it.", "Please correct."}},
        // An index sizes its arrays: one above the highest the program handles is refused, also
        // behind lower ones.
        {"spectrum parameter index 1001", "USER-SPECTRUM", "SPECTRUM-PARAMETER,2,B\nSPECTRUM-PARAMETER,1001,A\n",
         {"", "Directive:", "    SPECTRUM-PARAMETER,1001,A", "The parameter index is higher than the",
          "program can handle: at most 1000.", "", "Please number the parameters from 1 to 1000."}},
        {"spreading parameter index 1001", "PM-SPECTRUM", "SPREADING-PARAMETER,1001\n",
         {"", "Directive:", "    SPREADING-PARAMETER,1001", "The parameter index is higher than the",
          "program can handle: at most 1000.", "", "Please number the parameters from 1 to 1000."}},
    };
    for (const SeaRefusal& r : refusals) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        EXPECT_STOP(10, size(r.name, r.body));
        EXPECT_EQ(only_box(), r.box);
    }
}

// ---- a bimodal sea ----------------------------------------------------------------------------

// The bimodal-sea reader writes the DNS and DIR files with lower-case extensions; the lines added
// to the block name them in upper case, and the sizing finds and counts them.
TEST_F(SpectralSizing, ABimodalSeaIsSizedThroughItsDnsAndDirFiles) {
    // The density file's header carries the Seed word and df=0.005 over three values. The
    // direction file has three lines, one of them with the value 1.0E10.
    file("sea.dns", "Density,Seed,df=0.005,first=0.02\n1.0\n2.0\n3.0\n");
    file("sea.dir", "0.02,10\n0.03,1.0E10\n0.04,20\n");
    // The first check, with query set to true, must accept the block as it stands.
    command("DEPTH,1\nWAVETYPE,BIMODALSEAS\nBIMODALSEAS-FILE,SEA.TXT\nEND:WAVETYPE\n");
    bool query = true;
    CHECK_WAVETYPE_BLOCKS(query);
    ASSERT_TRUE(query);
    // The bimodal fields are set directly before the second pass; the length 7 is the length of
    // the name SEA.TXT.
    WAVETYPE_DATA.bimodal = true;
    WAVETYPE_DATA.bimodal_file = "SEA.TXT";
    WAVETYPE_DATA.bimodal_file_length = 7;

    // The second pass, with query false, runs the block check again before the boards are set and
    // the sea is sized.
    query = false;
    CHECK_WAVETYPE_BLOCKS(query);
    boards({true});
    DIRECTIONAL_OK();
    MEMORY_SPECTRA();

    // The bimodal sea is sized as a short-crested prescribed spectrum with a direction table,
    // three density sets and three direction sets. The Seed word without a value gives phase_kind
    // SEED and a density seed of -1. Both files stay connected.
    EXPECT_EQ(WAVETYPE_DATA.wave_type, WAVE_TYPE_PRESCRIBED_SPECTRUM);
    EXPECT_EQ(WAVETYPE_DATA.type_word.str(), "SHORTCRESTED");
    EXPECT_EQ(SPREADING_DATA.direction_kind.str(), "DIRECTION");
    EXPECT_EQ(VALUE_SET_DATA.density_sets, 3);
    EXPECT_EQ(VALUE_SET_DATA.direction_sets, 3);
    EXPECT_EQ(VALUE_SET_DATA.phase_kind.str(), "SEED");
    EXPECT_EQ(VALUE_SET_DATA.density_df, 0.005f);
    EXPECT_EQ(VALUE_SET_DATA.density_seed, -1.0f);
    EXPECT_TRUE(UNITS().connected(VALUE_SET_DATA.density_unit));
    EXPECT_TRUE(UNITS().connected(VALUE_SET_DATA.direction_unit));
    EXPECT_TRUE(boxes().empty()) << report();
}

}  // namespace
}  // namespace ruvo
