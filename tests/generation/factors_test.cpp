// The response file and the experience factors of the FACTORS blocks: the tables they are read
// into, the lookups (linear in frequency with the end values beyond the ends, linear in direction
// between the two blocks that bracket it, no wrap at 360 degrees) against references worked out
// here, and the boxed messages of a faulty response file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/run_records.hpp"
#include "generation/factors.hpp"
#include "generation_test_env.hpp"
#include "model/facility_records.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

using Set = std::array<double, 3>;   // frequency, amplitude factor, phase correction

// The table of SETS at F by column C, linear between neighbouring frequencies, the end values
// beyond the ends.
double table_value(std::vector<Set> sets, double f, std::size_t c) {
    std::sort(sets.begin(), sets.end(), [](const Set& a, const Set& b) { return a[0] < b[0]; });
    if (f <= sets.front()[0]) return sets.front()[c];
    if (f >= sets.back()[0]) return sets.back()[c];
    for (std::size_t i = 0; i + 1 < sets.size(); ++i)
        if (sets[i][0] <= f && f <= sets[i + 1][0])
            return sets[i][c] + (sets[i + 1][c] - sets[i][c]) * (f - sets[i][0]) / (sets[i + 1][0] - sets[i][0]);
    return 0.0;
}

class Factors : public GenerationRun {
protected:
    static constexpr std::int32_t FACILITY_UNIT = 30;

    std::int32_t sets_ = 0;
    FArray2<float> response_;
    std::int32_t blocks_ = 1, pairs_ = 1;
    FArray1<float> direction_;
    FArray1<std::int32_t> order_, counts_;
    FArray1<float> factors_;

    // The response file TEXT named by the command file, prepared and read as COMPUTE does.
    void response(std::string_view text) {
        dir_.write("RESP.TXT", text);
        command("RESPONSE-FILE,resp.txt\n");
        read_tables();
    }

    // The FACTORS blocks of a facility file TEXT (BLOCKS of at most PAIRS pairs, as the facility
    // reader counts them), read as COMPUTE does.
    void facility(std::string_view text, std::int32_t blocks, std::int32_t pairs) {
        input_file(FACILITY_UNIT, "FAC.POS", text);
        FACILITY_DATA.unit = FACILITY_UNIT;
        set_keyword_file(FACILITY_UNIT, KeywordFile::FACILITY);
        FACILITY_DATA.frequency_divisor = 1.0f;
        FACILITY_DATA.factor_block_count = blocks;
        FACILITY_DATA.factor_pair_max = pairs;
    }

    void read_tables() {
        sets_ = 0;
        PREPARE_RESPONSE_FACTORS(sets_);
        sets_ = std::max(sets_, 1);
        response_.allocate(sets_, 3);
        if (UNIT_DATA.response_file_open) GET_RESPONSE_FACTORS(response_, sets_, bytes_);
        blocks_ = std::max(FACILITY_DATA.factor_block_count, 1);
        pairs_ = std::max(FACILITY_DATA.factor_pair_max, 1);
        direction_.allocate(blocks_);
        order_.allocate(blocks_);
        counts_.allocate(blocks_);
        factors_.allocate(2 * blocks_ * pairs_);
        if (FACILITY_DATA.factor_block_count > 0)
            GET_FACTORS(direction_, order_, counts_, factors_, blocks_, pairs_);
    }

    float factor(float f, float direction = 0.0f) {
        return SET_FACTOR(f, direction, direction_, order_, counts_, factors_, blocks_, pairs_, response_, sets_);
    }
    float phase(float f) {
        const auto rows = static_cast<std::size_t>(response_.rows());
        return FACTOR_FROM_ONE(f, {response_.column(1), rows}, {response_.column(3), rows}, sets_);
    }
};

// ---- the response file ----

// Sets in any order, over several lines and across line ends: the amplitude factor and the phase
// correction at every frequency are those of the sorted table, interpolated, with its end values
// beyond its ends; the phase is a plain number (350 and 10 degrees give 180 between them).
TEST_F(Factors, TheResponseLookupIsLinearWithClampedEnds) {
    const std::vector<Set> sets = {{0.6, 1.4, -20.0}, {0.2, 1.0, 350.0}, {0.4, 2.0, 10.0}, {0.9, 0.5, 100.0}};
    response("* frequency, factor, phase\n0.6,1.4,-20, 0.2\n\n   1.0,350\n++ more\n0.4,2.0,10,0.9,0.5\n100\n");
    ASSERT_TRUE(UNIT_DATA.response_file_open);
    EXPECT_EQ(sets_, 4);
    for (int i = 0; i <= 120; ++i) {
        const float f = 0.01f * static_cast<float>(i);
        EXPECT_NEAR(factor(f), table_value(sets, f, 1), 1e-5) << f;
        EXPECT_NEAR(phase(f), table_value(sets, f, 2), 2e-4) << f;
    }
    EXPECT_NEAR(phase(0.3f), 180.0f, 1e-4);
    EXPECT_FLOAT_EQ(factor(0.4f), 2.0f);
}

// With RADIAL-FREQUENCY,YES in the command file the response frequencies are in rad/s.
TEST_F(Factors, RadialResponseFrequencies) {
    DIRECTIVE_DATA.frequency_factor = static_cast<float>(2.0 * PI);
    response("6.2831853,2.0,40\n3.14159265,1.0,0\n");
    EXPECT_NEAR(response_(1, 1), 0.5f, 1e-6);
    EXPECT_NEAR(response_(2, 1), 1.0f, 1e-6);
    EXPECT_NEAR(factor(0.75f), 1.5f, 1e-6);
}

TEST_F(Factors, WithoutTablesEveryFactorIsOne) {
    read_tables();
    EXPECT_FALSE(UNIT_DATA.response_file_open);
    EXPECT_EQ(factor(0.3f, 45.0f), 1.0f);
}

struct ResponseFault {
    const char* what;
    std::string command;
    std::string file;
    std::vector<std::string> box;
};

class ResponseFaults : public Factors, public ::testing::WithParamInterface<ResponseFault> {};

TEST_P(ResponseFaults, StopTheRunWithTheirBox) {
    const ResponseFault& c = GetParam();
    dir_.write("RESP.TXT", c.file);
    command(c.command);
    std::int32_t sets = 0;
    EXPECT_STOP(10, PREPARE_RESPONSE_FACTORS(sets));
    const auto all = boxes_of_the_fault(report());
    ASSERT_EQ(all.size(), 1u) << report();
    EXPECT_EQ(all[0], c.box);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ResponseFaults,
    ::testing::Values(
        ResponseFault{"no file", "RESPONSE-FILE\n", "", {"", "Directive:", "  RESPONSE-FILE", "", "No filedescriptor found.", "Please correct.", ""}},
        ResponseFault{"empty field", "RESPONSE-FILE,,X\n", "", {"", "Directive:", "  RESPONSE-FILE,,X", "", "No filedescriptor found.", "Please correct.", ""}},
        ResponseFault{"missing file", "Response-File, other.txt\n", "",
                      {"", "Directive:", "  RESPONSE-FILE,OTHER.TXT", "", "The file from the filedescriptor not found.", "Please check.", ""}},
        ResponseFault{"not a number", "RESPONSE-FILE,RESP.TXT\n", "0.2,1,0\n  0.5,abc,30\n",
                      {"", "Error in:", "", "   0.5,ABC,30", "", "Found a parameter in the response file which is not a value."}},
        ResponseFault{"named field", "RESPONSE-FILE,RESP.TXT\n", "0.5,F=2,30\n",
                      {"", "Error in:", "", "   0.5,F=2,30", "", "Found a parameter in the response file which is not a value."}},
        ResponseFault{"negative factor", "RESPONSE-FILE,RESP.TXT\n", "0.5,-2.0,30\n",
                      {"", "Error in:", "", "   0.5,-2.0,30", "", "Found a negative value in the response file.", "", "Please correct."}},
        ResponseFault{"negative frequency", "RESPONSE-FILE,RESP.TXT\n", "0.5,2.0,-30,-0.5,2.0,30\n",
                      {"", "Error in:", "", "   0.5,2.0,-30,-0.5,2.0,30", "", "Found a negative value in the response file.", "", "Please correct."}},
        ResponseFault{"incomplete", "RESPONSE-FILE,RESP.TXT\n", "0.5,2.0,30\n0.7\n",
                      {"", "Reading in the response file:", "", "   The number of values is not a multiple of 3.",
                       "This means that a set is not complete."}},
        ResponseFault{"no set", "RESPONSE-FILE,RESP.TXT\n", "* nothing\n\n",
                      {"", "Reading in the response file:", "", "   There is not any set.", ""}}));

// ---- the FACTORS blocks ----

TEST_F(Factors, OneBlockServesEveryDirection) {
    // The END line is found as every reader of the file finds it, blanks inside its keyword gone.
    for (const auto& [line, end] : {std::pair{"FACTORS\n", "END:FACTORS\n"}, std::pair{"FACTORS,DIRECTION=30\n", "END:FACTORS\n"},
                                    std::pair{"factors\n", "\tEnd : Factors\n"}}) {
        SCOPED_TRACE(line);
        facility(std::string("WAVEBOARD\nEND:WAVEBOARD\n") + line + "  0.6,1.2\n  0.2\n0.8\n" + end, 1, 2);
        read_tables();
        for (const float direction : {-40.0f, 0.0f, 30.0f, 200.0f}) {
            EXPECT_FLOAT_EQ(factor(0.4f, direction), 1.0f);
            EXPECT_FLOAT_EQ(factor(0.1f, direction), 0.8f);
            EXPECT_FLOAT_EQ(factor(1.0f, direction), 1.2f);
        }
    }
}

struct DirectionCase {
    float direction;
    double factor;
};

// Blocks at 0 and 90 degrees (factors 1 and 2, each over its own frequencies), and blocks at 10 and
// 350 degrees (no wrap round: 180 degrees lies between them).
TEST_F(Factors, DirectionsAreInterpolatedBetweenTheBracketingBlocks) {
    facility("FACTORS,DIRECTION=90\n 0.1,2.0,0.9,2.0\nEND:FACTORS\nFACTORS,DIRECTION=0\n0.3,1.0\nEND:FACTORS\n", 2, 2);
    read_tables();
    for (const DirectionCase c : {DirectionCase{45.0f, 1.5}, {30.0f, 4.0 / 3.0}, {0.0f, 1.0}, {-20.0f, 1.0},
                                  {90.0f, 2.0}, {180.0f, 2.0}, {350.0f, 2.0}})
        EXPECT_NEAR(factor(0.5f, c.direction), c.factor, 1e-6) << c.direction;

    facility("FACTORS,DIRECTION=350\n0.5,3.0\nEND:FACTORS\nFACTORS,DIRECTION=10\n0.5,1.0\nEND:FACTORS\n", 2, 1);
    read_tables();
    for (const DirectionCase c : {DirectionCase{355.0f, 3.0}, {5.0f, 1.0}, {180.0f, 2.0}, {10.0f, 1.0}})
        EXPECT_NEAR(factor(0.5f, c.direction), c.factor, 1e-6) << c.direction;
}

// Each block is taken at the component's frequency in its own table, then the two in direction.
TEST_F(Factors, EachBlockAtItsOwnFrequenciesThenInDirection) {
    facility("FACTORS,DIRECTION=60\n1.0,2.0, 0.2,1.0\nEND:FACTORS\nFACTORS,DIRECTION=20\n0.5,0.5,0.3,0.9,0.1,1.1\n"
             "END:FACTORS\n",
             2, 3);
    read_tables();
    const std::vector<Set> low = {{0.5, 0.5, 0}, {0.3, 0.9, 0}, {0.1, 1.1, 0}};
    const std::vector<Set> high = {{1.0, 2.0, 0}, {0.2, 1.0, 0}};
    for (const float f : {0.05f, 0.25f, 0.4f, 0.7f, 1.5f}) {
        const double a = table_value(low, f, 1), b = table_value(high, f, 1);
        EXPECT_NEAR(factor(f, 50.0f), a + (b - a) * 0.75, 1e-5) << f;
    }
}

// The order of the blocks by direction; a component on an inner block's direction (or less than
// 1E-6 degrees above it) takes that block alone.
TEST_F(Factors, BlocksAreOrderedByDirection) {
    facility("FACTORS,DIRECTION=90\n0.5,3\nEND:FACTORS\nFACTORS,DIRECTION=0\n0.5,1\nEND:FACTORS\n"
             "FACTORS,DIRECTION=45\n0.5,2\nEND:FACTORS\n",
             3, 1);
    read_tables();
    EXPECT_EQ(std::vector<float>(direction_.data(), direction_.data() + 3), (std::vector<float>{0.0f, 45.0f, 90.0f}));
    EXPECT_EQ(std::vector<std::int32_t>(order_.data(), order_.data() + 3), (std::vector<std::int32_t>{2, 3, 1}));
    EXPECT_FLOAT_EQ(factor(0.5f, 45.0f), 2.0f);
    EXPECT_FLOAT_EQ(factor(0.5f, 45.0f + 5.0e-7f), 2.0f);
    EXPECT_NEAR(factor(0.5f, 44.999f), 2.0f, 1e-4);
    EXPECT_FLOAT_EQ(factor(0.5f, 67.5f), 2.5f);

    facility("FACTORS,DIRECTION=-10\n0.5,2\nEND:FACTORS\nFACTORS,DIRECTION=-30\n0.5,1\nEND:FACTORS\n"
             "FACTORS,DIRECTION=0\n0.5,3\nEND:FACTORS\n",
             3, 1);
    read_tables();
    EXPECT_EQ(std::vector<float>(direction_.data(), direction_.data() + 3), (std::vector<float>{-30.0f, -10.0f, 0.0f}));
    EXPECT_FLOAT_EQ(factor(0.5f, -20.0f), 1.5f);
}

// The facility's RADIAL-FREQUENCY: FACTORS frequencies in rad/s; and the response factor multiplies
// the experience factor, both at the component's frequency.
TEST_F(Factors, RadialFacilityFrequenciesAndTheProductWithTheResponse) {
    facility("FACTORS\n6.2831853,2.0,3.14159265,1.0\nEND:FACTORS\n", 1, 2);
    FACILITY_DATA.frequency_divisor = static_cast<float>(2.0 * PI);
    dir_.write("RESP.TXT", "0.5,1.0,0,1.0,3.0,0\n");
    command(response_file_line() + "\n");
    read_tables();
    EXPECT_NEAR(factor(0.75f), 1.5f * 2.0f, 1e-5);
    EXPECT_NEAR(factor(0.5f), 1.0f, 1e-6);
    EXPECT_NEAR(factor(2.0f), 2.0f * 3.0f, 1e-6);
}

}  // namespace
}  // namespace ruvo::test
