/*
 * Tests the readers of the DENSITY and RANDOM start lines. Each table row is fed in as one line,
 * and VALUE_SET_DATA or SPECTRUM_DATA is then checked field by field against that row. Before each
 * DENSITY row the fixture's preset gives every field a known value, so a field the line does not
 * touch shows as unchanged. The fault table starts each row from a fresh fixture. It expects stop
 * code 10 and exactly one boxed message, built by refused() for the readers' own checks and
 * written out in full for the value reader's range faults.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/density_random.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "model/spectrum_records.hpp"
#include "support/stop_check.hpp"
#include "wavetype_test_env.hpp"

namespace ruvo {
namespace {

using test::BoxLines;

// Fixture over test::WavetypeRun; preset() writes straight into the global VALUE_SET_DATA record,
// so it must run before each line that is read.
class StartLines : public test::WavetypeRun {
protected:
    // Values that a line leaves alone stay recognisable.
    static void preset() {
        // Fillers that no reader result matches; every DENSITY row in fact expects DEGREE, RADIAN
        // or SEED here and DATA or DF for sampling_kind, so these two are always overwritten.
        VALUE_SET_DATA.phase_kind = "XXXXXX";
        VALUE_SET_DATA.sampling_kind = "XXXX";
        // Seed, step and first frequency match the expected values of the rows that do not name
        // them, e.g. "DENSITY,PHASE" expects 33, 0.25 and 0.5 unchanged.
        VALUE_SET_DATA.density_seed = 33.0f;
        VALUE_SET_DATA.density_df = 0.25f;
        VALUE_SET_DATA.density_first = 0.5f;
    }
};

// One DENSITY line and the five record fields expected after reading it.
struct DensityCase {
    const char* line;
    const char* phase_kind;
    const char* sampling_kind;
    float seed;
    float df;
    float first;
};

// The rows show the rules. Any SEED, bare or with a value, sets phase_kind to SEED, and a bare or
// empty SEED gives NOT_GIVEN. Without SEED the phase defaults to DEGREE. DF switches sampling to
// DF and, when FIRST is absent, sets the first frequency to 0 ("df=0.1" gives 0.0). FIRST without
// DF is ignored and 0.5 stays. Keywords are read regardless of case.
TEST_F(StartLines, ADensityLineSetsTheLayoutOfTheDensitySets) {
    const std::vector<DensityCase> cases = {
        // the header that the bimodal-sea reader writes into a DNS file
        {"DENSITY,SEED,DF=0.005,FIRST=0.02", "SEED", "DF", NOT_GIVEN, 0.005f, 0.02f},
        {"DENSITY,SEED=12,PHASE", "SEED", "DATA", 12.0f, 0.25f, 0.5f},
        {"DENSITY,SEED=", "SEED", "DATA", NOT_GIVEN, 0.25f, 0.5f},
        {"DENSITY,SEED=-1.0E10", "SEED", "DATA", -1.0E10f, 0.25f, 0.5f},
        {"DENSITY", "DEGREE", "DATA", 33.0f, 0.25f, 0.5f},
        {"DENSITY,PHASE", "DEGREE", "DATA", 33.0f, 0.25f, 0.5f},
        {"DENSITY,PHASE=RADIAN", "RADIAN", "DATA", 33.0f, 0.25f, 0.5f},
        {"density,phase=degree,df=0.1", "DEGREE", "DF", 33.0f, 0.1f, 0.0f},
        {"DENSITY,FIRST=0.1", "DEGREE", "DATA", 33.0f, 0.25f, 0.5f},
        {"DENSITY,FIRST=0.3,DF=0.01", "DEGREE", "DF", 33.0f, 0.01f, 0.3f},
    };
    for (const DensityCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Resetting per row keeps one row's result from leaking into the next.
        preset();
        DENSITY(c.line);
        EXPECT_EQ(VALUE_SET_DATA.phase_kind.view(), FixedText<6>(c.phase_kind).view());
        EXPECT_EQ(VALUE_SET_DATA.sampling_kind.view(), FixedText<4>(c.sampling_kind).view());
        EXPECT_EQ(VALUE_SET_DATA.density_seed, c.seed);
        EXPECT_EQ(VALUE_SET_DATA.density_df, c.df);
        EXPECT_EQ(VALUE_SET_DATA.density_first, c.first);
    }
    // None of the accepted lines may leave a boxed message in the report.
    EXPECT_TRUE(boxes().empty());
}

// With frequency_factor set to two_pi, DF and FIRST are divided by it: 0.1 becomes 0.1/2π and
// 3.1415927/2π gives 0.5.
TEST_F(StartLines, StepAndFirstFrequencyAreTurnedIntoHertz) {
    DIRECTIVE_DATA.frequency_factor = CONSTANTS.two_pi;
    DENSITY("DENSITY,DF=0.1,FIRST=3.1415927");
    EXPECT_FLOAT_EQ(VALUE_SET_DATA.density_df, 0.1f / CONSTANTS.two_pi);
    EXPECT_FLOAT_EQ(VALUE_SET_DATA.density_first, 0.5f);
}

TEST_F(StartLines, ARandomLineSetsSeedAndMethod) {
    struct Row {
        const char* line;
        float seed;
        const char* method;
    };
    // A bare SEED keeps the preset -1, TYPE defaults to PHASE, lower case is accepted, "1e3" reads
    // as 1000, and -2147483647 is still within range.
    for (const Row& row : std::vector<Row>{{"RANDOM,TYPE=COEFFICIENT", -1.0f, "COEFFICIENT"},
                                          {"RANDOM,SEED=7", 7.0f, "PHASE"},
                                          {"RANDOM,SEED,TYPE=PHASE", -1.0f, "PHASE"},
                                          {"random,type=coefficient,seed=1e3", 1000.0f, "COEFFICIENT"},
                                          {"RANDOM,SEED=-2147483647", -2147483647.0f, "PHASE"}}) {
        SCOPED_TRACE(row.line);
        // Both fields are reset per row so an untouched field shows the preset -1 and PHASE.
        SPECTRUM_DATA.seed = -1.0f;
        SPECTRUM_DATA.random_method = "PHASE";
        RANDOM_SPECTRUM(row.line);
        EXPECT_EQ(SPECTRUM_DATA.seed, row.seed);
        EXPECT_EQ(SPECTRUM_DATA.random_method.view(), FixedText<12>(row.method).view());
    }
}

// One refused line; density picks DENSITY or RANDOM_SPECTRUM as the reader, and box is the whole
// expected message.
struct Refusal {
    bool density;
    const char* line;
    BoxLines box;
};

// Builds the usual refusal box: a blank line, "Directive:", the line indented four spaces, the
// reader's own lines, a blank and "Please correct.".
BoxLines refused(const std::string& line, std::vector<std::string> middle) {
    BoxLines b = {"", "Directive:", "    " + line};
    b.insert(b.end(), middle.begin(), middle.end());
    b.push_back("");
    b.push_back("Please correct.");
    return b;
}

TEST_F(StartLines, FaultsOfTheStartLinesStopWithTheirBoxes) {
    const std::vector<Refusal> refusals = {
        {true, "DENSITY,SEED=12,PHASE=DEGREE",
         refused("DENSITY,SEED=12,PHASE=DEGREE", {"Both parameters SEED and", "PHASE are found. Only one is allowed."})},
        {true, "DENSITY,SEED,PHASE=RADIAN",
         refused("DENSITY,SEED,PHASE=RADIAN", {"Both parameters SEED and", "PHASE are found. Only one is allowed."})},
        {true, "DENSITY,PHASE=", refused("DENSITY,PHASE=", {"", "No PHASE type found."})},
        {true, "DENSITY,PHASE=GRAD",
         refused("DENSITY,PHASE=GRAD", {"", "No correct PHASE type found.", "It must be RADIAN or DEGREE."})},
        // the value SEED of a named field is no bare word SEED
        {true, "DENSITY,PHASE=SEED",
         refused("DENSITY,PHASE=SEED", {"", "No correct PHASE type found.", "It must be RADIAN or DEGREE."})},
        {false, "RANDOM,TYPE=", refused("RANDOM,TYPE=", {"", "No TYPE type found."})},
        {false, "RANDOM,TYPE=TABLE",
         refused("RANDOM,TYPE=TABLE", {"", "No correct TYPE type found.", "It must be PHASE or COEFFICIENT."})},
        // values: the messages of the tested value reader
        {true, "DENSITY,DF=0",
         {"", "Directive:", "    DENSITY,DF=0", "The parameter DF is given", "with a value that is not",
          "in the wanted range:", "", "    DF=0", "", "It must be >=0.100000E-09", "", "Please correct."}},
        {true, "DENSITY,DF=0.1,FIRST=-1",
         {"", "Directive:", "    DENSITY,DF=0.1,FIRST=-1", "The parameter FIRST is given", "with a value that is not",
          "in the wanted range:", "", "    FIRST=-1", "", "It must be >=0.000000E+00", "", "Please correct."}},
        {false, "RANDOM,SEED=", {"", "Directive:", "    RANDOM,SEED=", "The parameter SEED is given,",
                                 "but no value for it.", "Please correct."}},
        // The generator's seed is a 4-byte integer.
        {false, "RANDOM,SEED=3E9",
         {"", "Directive:", "    RANDOM,SEED=3E9", "The parameter SEED is given", "with a value that is not",
          "in the wanted range:", "", "    SEED=3E9", "", "It must be <=0.214748E+10", "", "Please correct."}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.line);
        // TearDown then SetUp gives each row a fresh run and an empty report, so only_box sees
        // just this row's message.
        TearDown();
        SetUp();
        // A fault must stop the run with code 10.
        if (r.density)
            EXPECT_STOP(10, DENSITY(r.line));
        else
            EXPECT_STOP(10, RANDOM_SPECTRUM(r.line));
        // The report must hold exactly one box, equal to the expected lines.
        EXPECT_EQ(only_box(), r.box);
    }
}

}  // namespace
}  // namespace ruvo
