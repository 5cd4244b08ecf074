/*
 * Tests the helpers that read NAME=value fields from a comma-separated line. NAMEDS copies the
 * value part of the first matching field, and NAMEDV converts that value by a type code. PAR, PAR0
 * and PAR_POSITION only say whether a word is present and where. NEXT_PARAMETER hands out one
 * field per call and keeps its place through the MODE text, so a walk starts with MODE set to
 * START. An empty field inside a full program run ends with a message box and stop code 10.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/startup.hpp"
#include "platform/fixed_text.hpp"
#include "platform/run_record.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "support/run_helper.hpp"
#include "support/stop_check.hpp"

namespace ruvo {
namespace {

using test::lines_of;

class NamedParameters : public ::testing::Test {
protected:
    void SetUp() override {
        reset_run_state();
        // Standard error (unit 0) goes into standard_error_, so messages from the helpers stay
        // inside the test; TearDown detaches it before resetting the run state.
        UNITS().capture(0, &standard_error_);
    }
    void TearDown() override {
        UNITS().capture(0, nullptr);
        reset_run_state();
    }
    std::string standard_error_;
};

// ---- NAMEDS ---------------------------------------------------------------------------------------

struct NamedsCase {
    const char* line;
    const char* name;
    bool found;
    // Backquotes are stripped, so the value `A,B` comes back as A,B with length 3.
    const char* out;      // expected OUT (used part); "keep" when it must stay as it was
    // The length of the value part: 0 when nothing is found or when the field ends in '=', and -1
    // when the name stands bare without '='.
    std::int32_t outn;
};

class Nameds : public NamedParameters, public ::testing::WithParamInterface<NamedsCase> {};

TEST_P(Nameds, ValuePartOfTheFirstMatch) {
    const NamedsCase& c = GetParam();
    // OUT and OUTN start at values no case expects, so each case shows what NAMEDS wrote; on no
    // match OUT keeps "keep", but OUTN is still set to 0.
    FixedText<100> out("keep");
    std::int32_t outn = 99;
    const std::string line = c.line;
    EXPECT_EQ(NAMEDS(line, static_cast<std::int32_t>(line.size()), c.name, out.span(), outn, ","), c.found);
    EXPECT_EQ(outn, c.outn);
    EXPECT_EQ(std::string(out.used()), c.out);
}

// The cases show the rules: the first match wins (M=3 before M=4), names compare without regard to
// case, blanks around the name and value are dropped, and empty fields are skipped. Unlike PAR,
// NAMEDS also looks at the line's first field.
INSTANTIATE_TEST_SUITE_P(
    Lines, Nameds,
    ::testing::Values(NamedsCase{"SPREADING,M=5", "M", true, "5", 1},
                      NamedsCase{"SPREADING,M=5", "S", false, "keep", 0},
                      NamedsCase{"X,SEED=", "SEED", true, "", 0},
                      NamedsCase{"X,SEED", "SEED", true, "", -1},
                      NamedsCase{"M=3,M=4", "M", true, "3", 1},
                      NamedsCase{"X,seed=7", "SEED", true, "7", 1},
                      NamedsCase{"SEED=4,X", "SEED", true, "4", 1},
                      NamedsCase{"X, M = 5 ", "M", true, "5", 1},
                      NamedsCase{"X,NAME=`A,B`,Y", "NAME", true, "A,B", 3},
                      NamedsCase{"X,,M=2", "M", true, "2", 1},
                      NamedsCase{"", "M", false, "keep", 0}));

TEST_F(NamedParameters, NamedsTakesItsSeparatorFromSep) {
    FixedText<20> out;
    std::int32_t outn = -5;
    // With ';' as the separator the commas are plain text, so B's value is "1,2" with length 3; 11
    // is the full length of the line.
    EXPECT_TRUE(NAMEDS("A;B=1,2;C=3", 11, "B", out.span(), outn, ";"));
    EXPECT_EQ(std::string(out.used()), "1,2");
    EXPECT_EQ(outn, 3);
}

TEST_F(NamedParameters, NamedsLooksOnlyAtTheUsedLength) {
    FixedText<20> out;
    std::int32_t outn = 0;
    // A used length of 3 covers only "X,Y", so HIGH=2 further on is never seen.
    EXPECT_FALSE(NAMEDS("X,Y,HIGH=2", 3, "HIGH", out.span(), outn, ","));
}

// ---- NAMEDV ---------------------------------------------------------------------------------------

TEST_F(NamedParameters, NamedvConvertsTheValuePart) {
    float low = -1.0f;
    // The type code picks the target: R4 for float, I4 for int32, R8 for double (which takes the
    // D0 exponent form) and I2 for int16; 17 is the length of the line.
    EXPECT_TRUE(NAMEDV("BAND-PASS,LOW=0.1", 17, "LOW", "R4", low));
    EXPECT_EQ(low, 0.1f);

    float high = 7.0f;
    // A missing name returns false and leaves the variable as it was.
    EXPECT_FALSE(NAMEDV("BAND-PASS,LOW=0.1", 17, "HIGH", "R4", high));
    EXPECT_EQ(high, 7.0f);

    std::int32_t seed = 0;
    EXPECT_TRUE(NAMEDV("DENSITY,SEED=-12", 16, "SEED", "I4", seed));
    EXPECT_EQ(seed, -12);

    double step = 0.0;
    EXPECT_TRUE(NAMEDV("GRID,DT=0.1D0", 13, "DT", "R8", step));
    EXPECT_EQ(step, 0.1);

    std::int16_t small = 0;
    EXPECT_TRUE(NAMEDV("X,N=300", 7, "N", "I2", small));
    EXPECT_EQ(small, 300);
}

TEST_F(NamedParameters, NamedvWithoutValueLeavesTheVariable) {
    float v = 3.0f;
    // The name is found, so the call returns true, but with no value there is nothing to convert
    // and the variable keeps 3.
    EXPECT_TRUE(NAMEDV("X,LOW=", 6, "LOW", "R4", v));
    EXPECT_EQ(v, 3.0f);
    EXPECT_TRUE(NAMEDV("X,LOW", 5, "LOW", "R4", v));
    EXPECT_EQ(v, 3.0f);
}

TEST_F(NamedParameters, NamedvBadValueStopsWithCode1) {
    float v = 0.0f;
    // A value that does not convert to the type stops the run with code 1.
    EXPECT_STOP(1, NAMEDV("LIMITS,LOW=abc", 14, "LOW", "R4", v));
}

// ---- PAR, PAR0, PAR_POSITION ---------------------------------------------------------------------

struct ParCase {
    const char* word;
    const char* line;
    bool par;
    bool par0;
    // Fields are counted from 1, so in "DENSITY,Seed = 5" SEED is field 2, and an empty field
    // still takes its number.
    std::int32_t position;   // PAR_POSITION's field, 0 when not found
};

class Par : public NamedParameters, public ::testing::WithParamInterface<ParCase> {};

TEST_P(Par, FindsNamedParametersAndWords) {
    const ParCase& c = GetParam();
    EXPECT_EQ(PAR(c.word, c.line), c.par);
    EXPECT_EQ(PAR0(c.word, c.line), c.par0);
    // The -3 start value shows that PAR_POSITION writes POSITION only when it finds the word.
    std::int32_t position = -3;
    EXPECT_EQ(PAR_POSITION(c.word, c.line, position), c.position > 0);
    EXPECT_EQ(position, c.position > 0 ? c.position : -3);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Par,
    ::testing::Values(ParCase{"SEED", "DENSITY,Seed = 5", true, true, 2},
                      ParCase{"SEED", "DENSITY,SEED", false, true, 0},
                      // Field 1 is never looked at.
                      ParCase{"SEED", "SEED=3,X", false, false, 0},
                      ParCase{"se ed", "DENSITY,X=1,SEED=5", true, true, 3},
                      ParCase{"SEGMENTS", "CORNER,SEGMENTS", false, true, 0},
                      ParCase{"SEGMENTS", "CORNER,SEGMENTS=2", true, true, 2},
                      ParCase{"SEGMENTS", "CORNER,SEGMENT", false, false, 0},
                      ParCase{"HIGH", "BAND-PASS,LOW=0.1,HIGH=2", true, true, 3},
                      ParCase{"HIGH", "BAND-PASS,LOW=0.1", false, false, 0},
                      ParCase{"HIGH", "BP,,HIGH=2", true, true, 3},
                      // A field that begins with '=' has no name.
                      ParCase{"HIGH", "BP,=HIGH", false, false, 0},
                      // Inner blanks of a bare word count for PAR0.
                      ParCase{"AB", "X,A B", false, false, 0}));

TEST_F(NamedParameters, ParLooksAtTheFirst100CharactersOnly) {
    // "BP,LOW=" is 7 characters, the 90 digits bring it to 97, and ",HIGH=2" runs to 104, so HIGH
    // passes the 100-character limit. With 80 digits the line ends at 94 and HIGH is found.
    const std::string line = "BP,LOW=" + std::string(90, '1') + ",HIGH=2";
    ASSERT_GT(line.size(), 100u);
    std::int32_t position = 0;
    EXPECT_FALSE(PAR("HIGH", line));
    EXPECT_FALSE(PAR_POSITION("HIGH", line, position));
    EXPECT_TRUE(PAR("HIGH", "BP,LOW=" + std::string(80, '1') + ",HIGH=2"));
}

TEST_F(NamedParameters, Par0FieldLongerThan20BeforeTheMatchStops) {
    // The 26-letter bare field stands before SEGMENTS and is longer than 20 characters, so PAR0
    // stops with code 1.
    EXPECT_STOP(1, PAR0("SEGMENTS", "CORNER,ABCDEFGHIJKLMNOPQRSTUVWXYZ,SEGMENTS"));
    // Behind the match it is never taken.
    EXPECT_TRUE(PAR0("SEGMENTS", "CORNER,SEGMENTS,ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
}

// ---- NEXT_PARAMETER -------------------------------------------------------------------------------

std::vector<std::string> walk(const std::string& line) {
    std::vector<std::string> fields;
    // Each walk starts with MODE set to START. After a call that returns a field, MODE reads
    // empty. The call that finds no more fields returns false and leaves OUTN at -1.
    FixedText<10> mode("START");
    FixedText<100> out;
    std::int32_t outn = 0;
    while (NEXT_PARAMETER(mode.span(), line, static_cast<std::int32_t>(line.size()), out.span(), outn)) {
        EXPECT_EQ(mode, "");
        EXPECT_EQ(outn, out.length());
        fields.emplace_back(out.used());
    }
    EXPECT_EQ(outn, -1);
    return fields;
}

TEST_F(NamedParameters, NextParameterWalksTheFieldsWhole) {
    EXPECT_EQ(walk("1,2,3"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(walk("A=B"), (std::vector<std::string>{"A=B"}));
    // Fields come out trimmed of outer blanks but keep their backquotes and any inner '=', unlike
    // the value part that NAMEDS returns.
    EXPECT_EQ(walk("POLE, 1.5 ,`A,B`,X=`C=D`"), (std::vector<std::string>{"POLE", "1.5", "`A,B`", "X=`C=D`"}));
    EXPECT_EQ(walk(""), (std::vector<std::string>{}));
}

TEST_F(NamedParameters, NextParameterStartsAgainOnStart) {
    FixedText<5> mode("START");
    FixedText<20> out;
    std::int32_t outn = 0;
    ASSERT_TRUE(NEXT_PARAMETER(mode.span(), "A,B", 3, out.span(), outn));
    ASSERT_TRUE(NEXT_PARAMETER(mode.span(), "A,B", 3, out.span(), outn));
    EXPECT_EQ(std::string(out.used()), "B");
    // Setting MODE back to START makes the next call begin on the new line instead of going on
    // from the old one.
    mode = "START";
    ASSERT_TRUE(NEXT_PARAMETER(mode.span(), "C,D", 3, out.span(), outn));
    EXPECT_EQ(std::string(out.used()), "C");
}

struct EmptyFieldCase {
    const char* line;
    // CALLS counts the calls that returned a field, so CALLS+1 is the call that stopped on the
    // empty field.
    int empty_call;               // the call that meets the empty field
    std::int32_t factors_block;   // 0: not in a FACTORS block
    std::vector<std::string> box;
};

class NextParameterEmptyField : public ::testing::TestWithParam<EmptyFieldCase> {};

TEST_P(NextParameterEmptyField, BoxAndStop10) {
    const EmptyFieldCase& c = GetParam();
    int calls = 0;
    // The empty field stops the whole run with code 10, so it is driven through a full program
    // run. INITPR must come first so that a report exists to hold the box.
    test::RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    setup.command_file = "DEPTH,1\n";
    setup.entry = [&] {
        INITPR(SYSTEM_NAME, "TALVIREN", PROGRAM_VERSION, BANNER_SECONDS);
        FixedText<10> mode("START");
        FixedText<100> out;
        std::int32_t outn = 0;
        const std::string line = c.line;
        while (NEXT_PARAMETER(mode.span(), line, static_cast<std::int32_t>(line.size()), out.span(), outn, c.factors_block)) ++calls;
        ENDPR();
        STOP_RUN_TEXT(NORMAL_END);
    };
    const test::RunResult run = test::run_talviren(setup);
    EXPECT_EQ(run.exit_status, 10) << run.stop_text;
    EXPECT_EQ(calls + 1, c.empty_call);
    // Only the lines between the box heading and its closing row of stars are collected, so the
    // comparison ignores page headings.
    std::vector<std::string> box;
    bool inside = false;
    for (const std::string& l : lines_of(run.report)) {
        if (l == "********** >>message from program TALVIREN<< ***") {
            inside = true;
            continue;
        }
        if (inside && l == "**********") break;
        if (inside) box.push_back(l);
    }
    EXPECT_EQ(box, c.box) << run.report;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NextParameterEmptyField,
    ::testing::Values(
        EmptyFieldCase{"1,,3", 2, 0,
                       {"", "Error in:", "   Line= ::1,,3::", "", "   In this line there is an empty parameter field.",
                        "This is not allowed."}},
        EmptyFieldCase{"1,2,", 3, 3,
                       {"", "Reading in a factors block:", "", "Error in:", "   FACTORS-block number  3",
                        "   Line= ::1,2,::", "", "   In this line there is an empty parameter field.",
                        "This is not allowed."}},
        EmptyFieldCase{",1", 1, 12,
                       {"", "Reading in a factors block:", "", "Error in:", "   FACTORS-block number 12",
                        "   Line= ::,1::", "", "   In this line there is an empty parameter field.",
                        "This is not allowed."}}));

}  // namespace
}  // namespace ruvo
