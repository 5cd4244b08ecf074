/*
 * Tests how the value sets of DENSITY, DIRECTION and PHASE blocks are counted and checked, both
 * inline and from a file named on a FILE line. Each case builds a PRESCRIBED-SPECTRUM block and
 * moves the reader to the block's start line. For a density block it hands that line to DENSITY,
 * then calls GET_NUMBER_PHASE, GET_NUMBER_FROM_BLOCK or GET_NUMBER_FROM_FILE, and the counts,
 * kinds and open units land in VALUE_SET_DATA. Faults are expected to stop with code 10 and leave
 * exactly one boxed message, compared line by line. Table tests rerun TearDown and SetUp per row
 * so that each row's box is the only one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/density_random.hpp"
#include "driver/value_sets.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "model/spectrum_records.hpp"
#include "platform/units.hpp"
#include "support/stop_check.hpp"
#include "wavetype_test_env.hpp"

namespace ruvo {
namespace {

using test::BoxLines;

// Reads one block as the spectral sizing does. The order matters: DENSITY must see the start line
// before counting, because its options set how many values a set has. A plain DENSITY set has 3
// values, DF drops one, SEED drops one, so "DENSITY,DF=0.1,SEED" counts 1,2,3 / 4 as 4 sets.
class ValueSets : public test::WavetypeRun {
protected:
    // The block of KIND (DENSITY, DIRECTION or PHASE) with its start line START and the lines BODY,
    // read as the spectral sizing reads it.
    void read_block(const std::string& kind, const std::string& start, const std::string& body) {
        // The body is closed by END:<kind>, where the counting stops.
        block("PRESCRIBED-SPECTRUM", start + "\n" + body + "END:" + kind + "\n");
        at(kind);
        if (kind == "DENSITY") DENSITY(block_line(READER_DATA.current_line));
        // PHASE has its own counter; DENSITY and DIRECTION share the counter keyed by the kind.
        if (kind == "PHASE")
            GET_NUMBER_PHASE();
        else
            GET_NUMBER_FROM_BLOCK(kind);
    }
    // The block of KIND whose sets stand in the file NAME (a fixture of the data folder).
    void read_file(const std::string& kind, const std::string& start, const std::string& name) {
        // The fixture is put in the run's directory under its own name, so the FILE line can name
        // it directly.
        use_fixture(name, name);
        block("PRESCRIBED-SPECTRUM", start + "\nFILE," + name + "\nEND:" + kind + "\n");
        at(kind);
        if (kind == "DENSITY") DENSITY(block_line(READER_DATA.current_line));
        // The file routine is given the FILE line itself, so the reader moves past the start line
        // once DENSITY has taken it.
        at("FILE");
        GET_NUMBER_FROM_FILE(READER_DATA.block_line(READER_DATA.current_line).view(), kind);
    }
};

// One inline case: the kind, the start line, the body and the number of complete sets expected.
struct Counted {
    const char* kind;
    const char* start;
    const char* body;
    std::int32_t sets;
};

TEST_F(ValueSets, SetsAreCountedAcrossTheLinesOfABlock) {
    // Sets run across line ends. "DENSITY,SEED" with 0.1,1,0.2,2 / 0.3 / 3 gives (0.1,1), (0.2,2),
    // (0.3,3), which is 3 sets of 2 values. A leading plus, a D exponent and the bound 1.0E10 are
    // all taken.
    const std::vector<Counted> cases = {
        {"DENSITY", "DENSITY", "0.1,2.0\n45.0,0.2,3.0,90.0\n", 2},
        {"DENSITY", "DENSITY,PHASE=RADIAN", "0.1,2.0,6.2831855\n", 1},
        {"DENSITY", "DENSITY,SEED", "0.1,1,0.2,2\n0.3\n3\n", 3},
        {"DENSITY", "DENSITY,DF=0.1", "1.5,0.2,2.0,7.0\n", 2},
        {"DENSITY", "DENSITY,DF=0.1,SEED", "1,2,3\n4\n", 4},
        {"DENSITY", "DENSITY,DF=0.1", "1.0E-3,+2D0\n1e10,360\n", 2},
        {"DIRECTION", "DIRECTION", "0.1,0\n0.2,1.0E10\n0.3,359.9\n", 3},
        {"PHASE", "PHASE,RADIAN", "0.1,100.0\n0.2,360\n", 2},
    };
    for (const Counted& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.body);
        // All cases share one run, so the counts are cleared first.
        VALUE_SET_DATA.reset();
        read_block(c.kind, c.start, c.body);
        const std::string kind = c.kind;
        const std::int32_t counted = kind == "DENSITY"     ? VALUE_SET_DATA.density_sets
                                     : kind == "DIRECTION" ? VALUE_SET_DATA.direction_sets
                                                           : VALUE_SET_DATA.phase_sets;
        EXPECT_EQ(counted, c.sets);
        // The reader must be left on the closing line of the block.
        EXPECT_EQ(block_line(READER_DATA.current_line), "END:" + kind);
    }
    EXPECT_TRUE(boxes().empty()) << report();
}

// One refused inline block: a label for the trace, the block and the one box it must leave.
struct Refused {
    const char* what;
    const char* kind;
    const char* start;
    std::string body;
    BoxLines box;
};

// Builds the bound box: the table, the value as written, the bound lines, and the value's place k
// in its tuple. For example, in 0.2,1,361 the phase 361 is value 3.
BoxLines out_of_bounds(const std::string& table, const std::string& value, std::vector<std::string> range,
                       int k) {
    BoxLines b = {"", "In the values sets in the " + table, "Value " + value + " is not correct", ""};
    b.insert(b.end(), range.begin(), range.end());
    b.push_back("");
    b.push_back("It is number " + std::to_string(k) + " in a tuple");
    return b;
}

// Builds the box for a last set that is not complete. values(31) with 3 values a set gives 10
// complete sets and 1 value left over.
BoxLines incomplete(const std::string& opening, int tuple, int values, int sets) {
    return {"",
            opening,
            "has a not complete set.",
            "",
            "Each set has " + std::to_string(tuple) + " values but",
            "the last set has only " + std::to_string(values) + " value(s),",
            "which is not enough.",
            "",
            "The number of complete sets is " + std::to_string(sets) + ".",
            ""};
}

// The bounds as the report prints them, in E format with six digits.
const std::vector<std::string> AT_LEAST_ZERO = {"It must be >=0.000000E+00"};
// A value above the upper bound 1.0E10 is told that bound too: ">=0" alone would not say what is wrong.
const std::vector<std::string> UP_TO_1E10 = {"It must be", "   >=0.000000E+00", " and", "   <=0.100000E+11"};
const std::vector<std::string> DEGREES = {"It must be", "   >=0.000000E+00", " and", "   <=0.360000E+03"};
const std::vector<std::string> RADIANS = {"It must be", "   >=0.000000E+00", " and", "   <=0.628319E+01"};

// Gives "1,2,...,n" on one line; values(3) is "1,2,3\n".
std::string values(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += std::to_string(i) + (i < n ? "," : "\n");
    return s;
}

// A line's echo shows it without its blanks: "0.1 0.2,3" is echoed as "0.10.2,3". With DF and SEED
// a density set is one value, so "1,2,-3" fails at place 1.
const std::vector<Refused> REFUSED = {
    {"phase above two pi", "DENSITY", "DENSITY,DF=0.1,PHASE=RADIAN", "1.5,0.2,2.0,7.0\n",
     out_of_bounds("DENSITY-block", "7.0", RADIANS, 2)},
    {"phase above 360 degrees", "DENSITY", "DENSITY", "0.1,1,45\n0.2,1,361\n",
     out_of_bounds("DENSITY-block", "361", DEGREES, 3)},
    {"negative frequency", "DENSITY", "DENSITY", "-0.1,1,0\n", out_of_bounds("DENSITY-block", "-0.1", AT_LEAST_ZERO, 1)},
    {"negative density", "DENSITY", "DENSITY,DF=0.1,SEED", "1,2,-3\n",
     out_of_bounds("DENSITY-block", "-3", AT_LEAST_ZERO, 1)},
    {"direction beyond the jump marker", "DIRECTION", "DIRECTION", "0.1,1.0E10\n0.2,1.0E11\n",
     out_of_bounds("DIRECTION-block", "1.0E11", UP_TO_1E10, 2)},
    {"density above 1.0E10", "DENSITY", "DENSITY,DF=0.1,SEED", "1,2E10\n",
     out_of_bounds("DENSITY-block", "2E10", UP_TO_1E10, 1)},
    {"negative direction", "DIRECTION", "DIRECTION", "0.1,-5\n", out_of_bounds("DIRECTION-block", "-5", AT_LEAST_ZERO, 2)},
    {"phase table above 360", "PHASE", "PHASE,RADIAN", "0.1,400\n", out_of_bounds("PHASE-block", "400", DEGREES, 2)},
    {"not a number", "DENSITY", "DENSITY", "0.1,ABC,3\n",
     {"", "Error in:", "", "   0.1,ABC,3", "", "Found a parameter which is not a value."}},
    {"two numbers with a blank between", "DIRECTION", "DIRECTION", "0.1 0.2,3\n",
     {"", "Error in:", "", "   0.10.2,3", "", "Found a parameter which is not a value."}},
    {"a named field", "PHASE", "PHASE", "F=0.1,3\n",
     {"", "Error in:", "", "   F=0.1,3", "", "Found a parameter which is not a value."}},
    {"incomplete last set", "DENSITY", "DENSITY", "0.1,2.0,45.0,0.2\n", incomplete("The DENSITY-block", 3, 1, 1)},
    {"ten complete sets", "DENSITY", "DENSITY", values(31), incomplete("The DENSITY-block", 3, 1, 10)},
    {"incomplete direction set", "DIRECTION", "DIRECTION", "0.1\n", incomplete("The DIRECTION-block", 2, 1, 0)},
    {"incomplete phase set", "PHASE", "PHASE", "0.1,2,0.3\n", incomplete("The PHASE-block", 2, 1, 1)},
    {"empty density block", "DENSITY", "DENSITY,SEED", "", {"", "The DENSITY-block has not any", "complete set.", ""}},
    {"empty direction block", "DIRECTION", "DIRECTION", "",
     {"", "The DIRECTION-block has not any", "complete set.", ""}},
    {"empty phase block", "PHASE", "PHASE", "", {"", "The PHASE block has not any", "complete set.", ""}},
};

// Each row rebuilds the run so that its box is the only one in the report.
TEST_F(ValueSets, FaultsOfAnInlineBlockStopWithTheirBoxes) {
    for (const Refused& r : REFUSED) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        EXPECT_STOP(10, read_block(r.kind, r.start, r.body));
        EXPECT_EQ(only_box(), r.box);
    }
}

// These stops come from the field readers rather than the set checks, so no box is compared and
// the stop codes differ.
TEST_F(ValueSets, FieldsThatTheFieldReadersRefuseStopTheRunThere) {
    EXPECT_STOP(10, read_block("DENSITY", "DENSITY", "0.1,,2\n"));   // an empty field
    TearDown();
    SetUp();
    EXPECT_STOP(1, read_block("DIRECTION", "DIRECTION", "0.1,0.000000000000000000001\n"));   // 21 characters
}

// Each complete set is echoed after a separator line with its number. Set 1 takes 0.1,2.0 from the
// first line and 45.0 from the second.
TEST_F(ValueSets, TheDebugReportShowsEverySet) {
    debug_on();
    read_block("DENSITY", "DENSITY", "0.1,2.0\n45.0,0.2,3.0,90.0\n");
    const std::vector<std::string> expected = {" ", " ========", " Set nr=1: 0.1,2.0,45.0", " Set nr=2: 0.2,3.0,90.0"};
    EXPECT_EQ(debug_lines(), expected);
}

// ---- files ------------------------------------------------------------------------------------

TEST_F(ValueSets, ADensityFileHeaderReplacesTheStartLine) {
    // The fixture's own header wins over the block's start line: the phase kind comes out SEED
    // although the start line asked for PHASE=RADIAN. The kinds are fixed-width fields, so they
    // are compared with their padding.
    read_file("DENSITY", "DENSITY,PHASE=RADIAN", "DENSITY_SEED_HEADER.DNS");
    const ValueSetData& v = VALUE_SET_DATA;
    EXPECT_EQ(v.phase_kind.view(), "SEED  ");
    EXPECT_EQ(v.sampling_kind.view(), "DF  ");
    EXPECT_EQ(v.density_seed, NOT_GIVEN);
    EXPECT_EQ(v.density_df, 0.005f);
    EXPECT_EQ(v.density_first, 0.02f);
    EXPECT_EQ(v.density_sets, 4);
    EXPECT_EQ(v.density_file_name.str(), "DENSITY_SEED_HEADER.DNS");
    // The file stays open for the spectrum routines.
    EXPECT_TRUE(UNITS().connected(v.density_unit));
    // The file's unit is taken from the free range and stays connected after counting.
    EXPECT_GE(v.density_unit, FIRST_FREE_UNIT);
    EXPECT_TRUE(boxes().empty()) << report();
}

// Both header orders must give the same seed, random method, kinds and count.
TEST_F(ValueSets, TheHeaderLinesMayStandInEitherOrder) {
    for (const char* name : {"RANDOM_THEN_DENSITY.DNS", "DENSITY_THEN_RANDOM.DNS"}) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        read_file("DENSITY", "DENSITY,SEED=3", name);
        EXPECT_EQ(SPECTRUM_DATA.seed, 5.0f);
        EXPECT_EQ(SPECTRUM_DATA.random_method.str(), "COEFFICIENT");
        EXPECT_EQ(VALUE_SET_DATA.phase_kind.str(), "DEGREE");
        EXPECT_EQ(VALUE_SET_DATA.sampling_kind.str(), "DF");
        EXPECT_EQ(VALUE_SET_DATA.density_seed, 3.0f);   // the file's line has no SEED
        EXPECT_EQ(VALUE_SET_DATA.density_sets, 3);
    }
}

// Counting ends at the file's END line, so the lines after it raise no fault.
TEST_F(ValueSets, FileLinesAfterEndDensityAreNotRead) {
    read_file("DENSITY", "DENSITY", "END_THEN_GARBAGE.DNS");
    EXPECT_EQ(VALUE_SET_DATA.density_sets, 2);
    EXPECT_TRUE(boxes().empty()) << report();
}

TEST_F(ValueSets, ADirectionFileIsCountedAndKeptOpen) {
    read_file("DIRECTION", "DIRECTION", "THREE_DIRECTIONS.DIR");
    EXPECT_EQ(VALUE_SET_DATA.direction_sets, 3);
    EXPECT_EQ(VALUE_SET_DATA.direction_file_name.str(), "THREE_DIRECTIONS.DIR");
    EXPECT_TRUE(UNITS().connected(VALUE_SET_DATA.direction_unit));
}

// One refused FILE line, with the fixture to copy and the box expected.
struct FileFault {
    const char* kind;
    const char* start;
    const char* file_line;   // the FILE line of the block
    const char* fixture;     // copied into the run's directory; empty: none
    BoxLines box;
};

// The rows cover an incomplete last set, lines that are not values, an empty file, a line longer
// than 80 characters, a header with no values, a missing file and a FILE line without a name.
// "FILE" and "FILE," both count as having no name.
TEST_F(ValueSets, FaultsOfAFileStopWithTheirBoxes) {
    const std::vector<FileFault> faults = {
        {"DENSITY", "DENSITY", "FILE,INCOMPLETE.DNS", "INCOMPLETE.DNS", incomplete("FILE,INCOMPLETE.DNS", 3, 1, 2)},
        {"DENSITY", "DENSITY", "FILE,SECOND_DENSITY_LINE.DNS", "SECOND_DENSITY_LINE.DNS",
         {"", "Error in:", "", "   DENSITY,SEED", "", "Found a parameter which is not a value."}},
        {"DIRECTION", "DIRECTION", "FILE,END_IN_DIRECTION.DIR", "END_IN_DIRECTION.DIR",
         {"", "Error in:", "", "   END:DIRECTION", "", "Found a parameter which is not a value."}},
        {"DENSITY", "DENSITY", "FILE,EMPTY.DNS", "EMPTY.DNS", {"", "File EMPTY.DNS", "has not any line.", ""}},
        // The values are read again in the same 80 characters of every line: a value behind them
        // would be lost, so the line is refused.
        {"DENSITY", "DENSITY", "FILE,LONG_LINE.DNS", "LONG_LINE.DNS",
         {"", "File LONG_LINE.DNS", "has a line longer than 80 characters:", "   0.1,1.0,0.0,0.2,2.0,90.0",
          "What stands behind its first 80 characters", "would be lost.", "", "Please correct."}},
        {"DENSITY", "DENSITY", "FILE,HEADER_ONLY.DNS", "HEADER_ONLY.DNS",
         {"", "File HEADER_ONLY.DNS", "has no lines with values.", ""}},
        {"DIRECTION", "DIRECTION", "FILE,EMPTY.DIR", "EMPTY.DIR", {"", "File EMPTY.DIR", "has no lines with values.", ""}},
        {"DENSITY", "DENSITY", "FILE,NOFILE.DNS", "",
         {"", "Directive:", "     FILE,NOFILE.DNS", "The FILE-directive in the DENSITY-block",
          "gives a filedescriptor but", "the file is not found.", "", "Please correct."}},
        {"DIRECTION", "DIRECTION", "FILE", "",
         {"", "The FILE-directive in the DIRECTION-block", "has no parameter.", "", "Please correct."}},
        {"DENSITY", "DENSITY", "FILE,", "",
         {"", "The FILE-directive in the DENSITY-block", "has no parameter.", "", "Please correct."}},
    };
    for (const FileFault& f : faults) {
        SCOPED_TRACE(f.file_line);
        TearDown();
        SetUp();
        // An empty fixture name copies nothing, so the named file is not found.
        if (*f.fixture) use_fixture(f.fixture, f.fixture);
        block("PRESCRIBED-SPECTRUM", std::string(f.start) + "\n" + f.file_line + "\nEND:" + f.kind + "\n");
        at(f.kind);
        if (std::string(f.kind) == "DENSITY") DENSITY(block_line(READER_DATA.current_line));
        at("FILE");
        // The reader stands on the FILE line, whose text is passed in.
        EXPECT_STOP(10, GET_NUMBER_FROM_FILE(READER_DATA.block_line(READER_DATA.current_line).view(), f.kind));
        EXPECT_EQ(only_box(), f.box);
    }
}

// The sets size work arrays: the millionth set of a table is taken, the next one is refused as
// soon as it is complete.
TEST_F(ValueSets, ATableOfMoreThanAMillionSetsIsRefused) {
    // bounds(1,k) is the lower and bounds(2,k) the upper bound of value k of a tuple: here 0 to
    // 1.0E10 for both values.
    FArray2<float> bounds(2, 2, 0.0f);
    bounds(2, 1) = 1.0E10f;
    bounds(2, 2) = 1.0E10f;
    const std::string text = "In the values sets in the DENSITY file";
    // Starting at 999999 sets, "0.1,2.0" completes set 1000000 and leaves 0.2 waiting. Then "3.0"
    // would complete set 1000001, which is refused.
    std::int32_t sets = 999'999;
    std::int32_t values = 0;
    // The set and value counts are kept by the caller and updated in place from line to line.
    HANDLE_VALUES_LINE("0.1,2.0,0.2", 2, sets, values, bounds, text);
    EXPECT_EQ(sets, 1'000'000);
    EXPECT_EQ(values, 1);
    EXPECT_STOP(10, HANDLE_VALUES_LINE("3.0", 2, sets, values, bounds, text));
    EXPECT_EQ(only_box(), (BoxLines{"", "In the values sets in the DENSITY file", "there are more sets than the program",
                                    "can handle: at most 1000000.", "", "Please use a shorter table."}));
}

}  // namespace
}  // namespace ruvo
