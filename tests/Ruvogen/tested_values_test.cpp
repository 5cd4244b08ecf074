#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Ruvogen/report.hpp"
#include "Ruvogen/startup.hpp"
#include "Ruvogen/tested_values.hpp"
#include "platform/fixed_text.hpp"
#include "platform/stop.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"

namespace ruvo {
namespace {

using test::BOX_HEAD;
using test::lines_of;
using test::RunResult;
using test::RunSetup;

// The lines between the heading and the closing line of the first box in TEXT.
std::vector<std::string> box_of(const std::string& text) {
    std::vector<std::string> box;
    bool inside = false;
    for (const std::string& line : lines_of(text)) {
        if (!inside) {
            inside = line == BOX_HEAD;
            continue;
        }
        if (line == "**********") break;
        box.push_back(line);
    }
    return box;
}

struct Reading {
    bool in_parameter = false;
    std::string line;
    std::string parameter;
    std::string type;
    float min = 0.0f;
    float max = 0.0f;
};

struct Outcome {
    RunResult run;
    float rvalue = -77.0f;
    std::int32_t ivalue = -77;
};

// One reading in a started run whose paging is off, so that the box shows its blank lines.
Outcome read_in_run(const Reading& r) {
    Outcome out;
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    setup.command_file = "DEPTH,1\n";
    setup.entry = [&] {
        INITPR(SYSTEM_NAME, "TALVIREN", PROGRAM_VERSION, BANNER_SECONDS);
        if (r.in_parameter)
            TESTED_VALUE_IN_PARAMETER("TALVIREN", r.line, r.parameter, r.type, r.min, r.max, out.rvalue, out.ivalue);
        else
            TESTED_VALUE("TALVIREN", r.line, r.type, r.min, r.max, out.rvalue, out.ivalue);
        ENDPR();
        STOP_RUN_TEXT(NORMAL_END);
    };
    out.run = test::run_talviren(setup);
    return out;
}

struct FailureCase {
    const char* what;
    Reading reading;
    std::vector<std::string> box;
};

class TestedValueFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TestedValueFailure, BoxAndStop10) {
    const FailureCase& c = GetParam();
    const Outcome out = read_in_run(c.reading);
    EXPECT_EQ(out.run.exit_status, 10) << out.run.stop_text;
    EXPECT_EQ(box_of(out.run.report), c.box) << out.run.report;
    EXPECT_EQ(out.rvalue, -77.0f);
    EXPECT_EQ(out.ivalue, -77);
}

const std::vector<std::string> NO_VALUE_DEPTH = {"", "The directive DEPTH is given,", "but no value for it.",
                                                 "Please correct."};

INSTANTIATE_TEST_SUITE_P(
    Directive, TestedValueFailure,
    ::testing::Values(
        FailureCase{"keyword alone", {false, "DEPTH", "", "R4", 0.0f, 1.0E10f}, NO_VALUE_DEPTH},
        FailureCase{"empty field 2", {false, "DEPTH,", "", "R4", 0.0f, 1.0E10f}, NO_VALUE_DEPTH},
        FailureCase{"letters as a real",
                    {false, "DEPTH,abc", "", "R4", 0.0f, 1.0E10f},
                    {"", "The directive DEPTH is given,", "but it is not a correct value:", "", "   DEPTH,abc", "",
                     "It has illegal characters.", "", "Please correct."}},
        FailureCase{"fraction as an integer",
                    {false, "SEED,2.5", "", "I4", 0.0f, 1.0E10f},
                    {"", "The directive SEED is given,", "but it is not a correct value:", "", "   SEED,2.5", "",
                     "It has illegal characters", "or it is not an INTEGER.", "", "Please correct."}},
        FailureCase{"beyond a 2-byte integer",
                    {false, "N,40000", "", "I2", 0.0f, 1.0E10f},
                    {"", "The directive N is given,", "but it is not a correct value:", "", "   N,40000", "",
                     "It has illegal characters", "or it is not an INTEGER.", "", "Please correct."}},
        FailureCase{"beyond a 4-byte integer",
                    {false, "N,3000000000", "", "I4", 0.0f, 1.0E10f},
                    {"", "The directive N is given,", "but it is not a correct value:", "", "   N,3000000000", "",
                     "It has illegal characters", "or it is not an INTEGER.", "", "Please correct."}},
        FailureCase{"both bounds",
                    {false, "ANGLE,400", "", "R4", 0.0f, 360.0f},
                    {"", "The directive ANGLE is given", "with a value that is not", "in the wanted range:", "",
                     "    ANGLE,400", "", "It must be", "   >=0.000000E+00", " and", "   <=0.360000E+03", "",
                     "Please correct."}},
        FailureCase{"lower bound only, real",
                    {false, "DEPTH,0", "", "R4", 1.0E-10f, 1.0E10f},
                    {"", "The directive DEPTH is given", "with a value that is not", "in the wanted range:", "",
                     "    DEPTH,0", "", "It must be >=0.100000E-09", "", "Please correct."}},
        FailureCase{"lower bound only, integer",
                    {false, "COUNT,0", "", "I4", 1.0f, 1.0E10f},
                    {"", "The directive COUNT is given", "with a value that is not", "in the wanted range:", "",
                     "    COUNT,0", "", "It must be >=1", "", "Please correct."}},
        FailureCase{"upper bound only",
                    {false, "X,200", "", "R4", -1.0E10f, 100.0f},
                    {"", "The directive X is given", "with a value that is not", "in the wanted range:", "",
                     "    X,200", "", "It must be <=0.100000E+03", "", "Please correct."}},
        FailureCase{"no bound at all: the lower one is looked at first",
                    {false, "X,2E10", "", "R4", -1.0E10f, 1.0E10f},
                    {"", "The directive X is given", "with a value that is not", "in the wanted range:", "",
                     "    X,2E10", "", "It must be <=0.100000E+11", "", "Please correct."}},
        // The bound a value lies beyond is shown, also where it counts as no bound: ">=0" alone
        // would not say what is wrong with 2E10.
        FailureCase{"above an upper bound of 1.0E10",
                    {false, "MIN-FREQUENCY,2E10", "", "R4", 0.0f, 1.0E10f},
                    {"", "The directive MIN-FREQUENCY is given", "with a value that is not", "in the wanted range:", "",
                     "    MIN-FREQUENCY,2E10", "", "It must be", "   >=0.000000E+00", " and", "   <=0.100000E+11", "",
                     "Please correct."}},
        FailureCase{"no bound at all, below the lower one",
                    {false, "X,-2E10", "", "R4", -1.0E10f, 1.0E10f},
                    {"", "The directive X is given", "with a value that is not", "in the wanted range:", "",
                     "    X,-2E10", "", "It must be >=-.100000E+11", "", "Please correct."}},
        FailureCase{"below a lower bound of -1.0E10",
                    {false, "X,-2E10", "", "R4", -1.0E10f, 100.0f},
                    {"", "The directive X is given", "with a value that is not", "in the wanted range:", "",
                     "    X,-2E10", "", "It must be", "   >=-.100000E+11", " and", "   <=0.100000E+03", "",
                     "Please correct."}},
        FailureCase{"an integer above an upper bound beyond 1.0E9",
                    {true, "RANDOM,SEED=2147483647", "SEED=2147483647", "I4", 0.0f, 2.0E9f},
                    {"", "Directive:", "    RANDOM,SEED=2147483647", "The parameter SEED is given",
                     "with a value that is not", "in the wanted range:", "", "    SEED=2147483647", "", "It must be",
                     "   >=0", " and", "   <=2000000000", "", "Please correct."}},
        FailureCase{"a bound of exactly 1.0E9 is printed",
                    {false, "X,2E9", "", "R4", -1.0E9f, 1.0E9f},
                    {"", "The directive X is given", "with a value that is not", "in the wanted range:", "",
                     "    X,2E9", "", "It must be", "   >=-.100000E+10", " and", "   <=0.100000E+10", "",
                     "Please correct."}},
        FailureCase{"integer bounds are truncated",
                    {false, "N,11", "", "I4", 0.5f, 10.5f},
                    {"", "The directive N is given", "with a value that is not", "in the wanted range:", "",
                     "    N,11", "", "It must be", "   >=0", " and", "   <=10", "", "Please correct."}},
        FailureCase{"a named value of a directive is read as its value",
                    {false, "DEPTH,D=-1", "", "R4", 0.0f, 1.0E10f},
                    {"", "The directive DEPTH is given", "with a value that is not", "in the wanted range:", "",
                     "    DEPTH,D=-1", "", "It must be >=0.000000E+00", "", "Please correct."}}));

INSTANTIATE_TEST_SUITE_P(
    Parameter, TestedValueFailure,
    ::testing::Values(
        FailureCase{"nothing behind '='",
                    {true, "BAND-PASS,LOW=,HIGH=2", "LOW=", "R4", 0.0f, 1.0E10f},
                    {"", "Directive:", "    BAND-PASS,LOW=,HIGH=2", "The parameter LOW is given,",
                     "but no value for it.", "Please correct."}},
        FailureCase{"no '=' at all",
                    {true, "BAND-PASS,LOW", "LOW", "R4", 0.0f, 1.0E10f},
                    {"", "Directive:", "    BAND-PASS,LOW", "The parameter LOW is given,", "but no value for it.",
                     "Please correct."}},
        FailureCase{"letters",
                    {true, "BAND-PASS,LOW=abc", "LOW=abc", "R4", 0.0f, 1.0E10f},
                    {"", "Directive:", "    BAND-PASS,LOW=abc", "The parameter LOW is given,",
                     "but it is not a correct value:", "", "   LOW=abc", "", "It has illegal characters.", "",
                     "Please correct."}},
        FailureCase{"fraction as an integer",
                    {true, "RANDOM,SEED=1.5,N=2", "SEED=1.5", "I4", 0.0f, 1.0E10f},
                    {"", "Directive:", "    RANDOM,SEED=1.5,N=2", "The parameter SEED is given,",
                     "but it is not a correct value:", "", "   SEED=1.5", "", "It has illegal characters",
                     "or it is not an INTEGER.", "", "Please correct."}},
        FailureCase{"integer out of range",
                    {true, "RANDOM,SEED=-5", "SEED=-5", "I4", 0.0f, 1.0E10f},
                    {"", "Directive:", "    RANDOM,SEED=-5", "The parameter SEED is given", "with a value that is not",
                     "in the wanted range:", "", "    SEED=-5", "", "It must be >=0", "", "Please correct."}},
        FailureCase{"real out of both bounds",
                    {true, "BAND-PASS,LOW=-2,HIGH=3", "LOW=-2", "R4", -1.0f, 1.0f},
                    {"", "Directive:", "    BAND-PASS,LOW=-2,HIGH=3", "The parameter LOW is given",
                     "with a value that is not", "in the wanted range:", "", "    LOW=-2", "", "It must be",
                     "   >=-.100000E+01", " and", "   <=0.100000E+01", "", "Please correct."}}));

struct GoodCase {
    Reading reading;
    float rvalue;
    std::int32_t ivalue;
};

class TestedValueAccepted : public ::testing::TestWithParam<GoodCase> {};

TEST_P(TestedValueAccepted, ValueInItsOutputOnly) {
    const GoodCase& c = GetParam();
    const Outcome out = read_in_run(c.reading);
    EXPECT_EQ(out.run.exit_status, 0) << out.run.stop_text << out.run.report;
    EXPECT_EQ(out.rvalue, c.rvalue);
    EXPECT_EQ(out.ivalue, c.ivalue);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, TestedValueAccepted,
    ::testing::Values(GoodCase{{false, "ANGLE,0", "", "R4", 0.0f, 360.0f}, 0.0f, -77},
                      GoodCase{{false, "ANGLE,360", "", "R4", 0.0f, 360.0f}, 360.0f, -77},
                      GoodCase{{false, "ANGLE,2.5E1", "", "R4", 0.0f, 360.0f}, 25.0f, -77},
                      GoodCase{{false, "N,1", "", "I4", 0.5f, 10.5f}, -77.0f, 1},
                      GoodCase{{false, "N,10", "", "I4", 0.5f, 10.5f}, -77.0f, 10},
                      GoodCase{{false, "DENSITY,SEED=12", "", "I4", 0.0f, 1.0E10f}, -77.0f, 12},
                      GoodCase{{false, "N,-300", "", "I2", -1.0E10f, 1.0E10f}, -77.0f, -300},
                      GoodCase{{true, "BAND-PASS,LOW=0.25,HIGH=2", "LOW=0.25", "R4", 0.0f, 1.0f}, 0.25f, -77},
                      GoodCase{{true, "RANDOM,SEED=7", "SEED=7", "I4", 7.0f, 7.0f}, -77.0f, 7}));

// ---- INT_IN_CHAR ---------------------------------------------------------------------------------

struct IntCase {
    std::int64_t value;
    const char* text;
};

class IntInChar : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntInChar, LeftAdjustedAtItsWidth) {
    FixedText<24> text("garbage garbage garbage");
    INT_IN_CHAR(GetParam().value, text.span());
    EXPECT_EQ(std::string(text.used()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, IntInChar,
    ::testing::Values(IntCase{0, "0"}, IntCase{7, "7"}, IntCase{-45, "-45"}, IntCase{999, "999"},
                      IntCase{9990, "9990"},
                      // 1.001 |I| reaches the next power of ten: one leading blank.
                      IntCase{9995, " 9995"}, IntCase{-9995, " -9995"}, IntCase{10000, "10000"},
                      // Through single precision.
                      IntCase{16777217, "16777216"}, IntCase{99999999, "100000000"},
                      // Beyond the 32-bit range, without overflow anywhere.
                      IntCase{10000000000LL, "10000000000"},
                      IntCase{INT64_MAX, "9223372036854775808"}, IntCase{INT64_MIN, "-9223372036854775808"}));

TEST(IntInCharText, TooShortTextGetsAsterisks) {
    FixedText<3> text;
    INT_IN_CHAR(12345, text.span());
    EXPECT_EQ(std::string(text.view()), "***");
}

TEST(IntInCharText, RestOfTextIsBlank) {
    FixedText<8> text("XXXXXXXX");
    INT_IN_CHAR(42, text.span());
    EXPECT_EQ(std::string(text.view()), "42      ");
}

}  // namespace
}  // namespace ruvo
