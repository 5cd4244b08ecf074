#include "Ruvogen/run_string.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/program_arguments.hpp"
#include "platform/run_record.hpp"

namespace ruvo {
namespace {

class RunString : public ::testing::Test {
protected:
    void SetUp() override { saved_ = program_arguments(); }
    void TearDown() override {
        set_program_arguments(saved_);
        reset_run_state();
    }
    // Keeps ARGS (after the program's own path) as the run string.
    void run_with(std::vector<std::string> args) {
        args.insert(args.begin(), "/opt/talviren/bin/talviren");
        set_program_arguments(args);
        reset_run_state();
        RUNSTR();
    }

private:
    std::vector<std::string> saved_;
};

TEST_F(RunString, KeepsAtMostTenArgumentsOfAtMostHundredCharacters) {
    std::vector<std::string> args;
    for (int i = 1; i <= 12; ++i) args.push_back("K" + std::to_string(i) + "=v");
    args[1] = std::string(120, 'a') + "   ";
    args.back() = "OUTPUT=only-in-twelfth.out";
    run_with(args);
    EXPECT_EQ(PARCNT(), 13);
    ASSERT_EQ(RUN_STRING_DATA.argument_count, 10);
    EXPECT_EQ(RUN_STRING_DATA.argument[0].used(), "K1=v");
    EXPECT_EQ(RUN_STRING_DATA.argument_length[0], 4);
    EXPECT_EQ(RUN_STRING_DATA.argument[1].used(), std::string(100, 'a'));
    EXPECT_EQ(RUN_STRING_DATA.argument_length[1], 100);
    EXPECT_EQ(RUN_STRING_DATA.argument[9].used(), "K10=v");

    FixedText<30> value("default");
    std::int32_t n = 7;
    PARCHR("OUTPUT", 2, value, n);
    EXPECT_EQ(value.used(), "default");
    EXPECT_EQ(n, 7);
}

TEST_F(RunString, NoArguments) {
    run_with({});
    EXPECT_EQ(RUN_STRING_DATA.argument_count, 0);
    FixedText<30> value;
    std::int32_t n = 0;
    EXPECT_FALSE(RUNPRM("INPUT", 2, value, n));
    EXPECT_FALSE(RUNPRM("", 1, value, n));
}

TEST_F(RunString, RunparGivesEveryArgumentAndTheProgramPath) {
    run_with({"in=a.kdf"});
    FixedText<100> arg;
    EXPECT_EQ(RUNPAR(0, arg), 26);
    EXPECT_EQ(arg.used(), "/opt/talviren/bin/talviren");
    EXPECT_EQ(RUNPAR(1, arg), 8);
    EXPECT_EQ(arg.used(), "in=a.kdf");
    EXPECT_EQ(RUNPAR(2, arg), 0);
    EXPECT_EQ(arg.used(), "");
    FixedText<4> small;
    EXPECT_EQ(RUNPAR(1, small), 4);
    EXPECT_EQ(small.view(), "in=a");
}

TEST_F(RunString, KeyLookUp) {
    struct Case {
        std::vector<std::string> args;
        const char* key;
        int n;
        bool found;
        const char* value;
        int length;
    };
    const std::string long_value = "C:\\RUNS\\A-VERY-LONG-FOLDER\\RUN00001.OUT";   // 39 characters
    const Case cases[] = {
        {{"INPUT=run1.kdf"}, "INPUT", 2, true, "run1.kdf", 8},
        {{"in=run1.kdf"}, "INPUT", 2, true, "run1.kdf", 8},
        {{"Input=run1.kdf"}, "input", 2, true, "run1.kdf", 8},
        {{"INP=run1.kdf"}, "INPUT", 2, false, "", 0},
        {{"I=run1.kdf"}, "INPUT", 2, false, "", 0},
        {{"error=run1.err"}, "ERROR", 2, true, "run1.err", 8},
        {{"ERR=run1.err"}, "ERROR", 2, false, "", 0},
        {{"ER=run1.err"}, "ERROR", 2, true, "run1.err", 8},
        {{"OU=rep.out"}, "OUTPUT", 2, true, "rep.out", 7},
        {{"OU=rep.out"}, "OUTPUT", 0, true, "rep.out", 7},   // N = 0 means two letters
        {{"OUT=rep.out"}, "OUTPUT", 3, true, "rep.out", 7},
        {{"OU=rep.out"}, "OUTPUT", 3, false, "", 0},
        {{"IN=a.kdf", "IN=b.kdf"}, "INPUT", 2, true, "a.kdf", 5},
        {{"ER=x.err", "INPUT=b.kdf"}, "INPUT", 2, true, "b.kdf", 5},
        {{"OUTPUT="}, "OUTPUT", 2, true, "", 0},
        {{"INPUT"}, "INPUT", 2, false, "", 0},
        {{"=INPUT"}, "INPUT", 2, false, "", 0},
        {{"=IN=a.kdf"}, "INPUT", 2, false, "", 0},
        {{"IN=a=b"}, "INPUT", 2, true, "a=b", 3},
        {{"IN=a b  "}, "INPUT", 2, true, "a b", 3},
        {{"OUTPUT=" + long_value}, "OUTPUT", 2, true, "C:\\RUNS\\A-VERY-LONG-FOLDER\\RUN", 39},
        // A blank key takes the argument by position.
        {{"IN=a.kdf", "plain"}, "", 1, true, "a.kdf", 5},
        {{"IN=a.kdf", "plain"}, "", 2, true, "plain", 5},
        {{"IN=a.kdf", "plain"}, "", 3, false, "", 0},
        {{"IN=a.kdf", "plain"}, "", 0, false, "", 0},
    };
    for (const auto& c : cases) {
        run_with(c.args);
        FixedText<30> value("previous");
        std::int32_t length = -1;
        const bool found = RUNPRM(c.key, c.n, value, length);
        std::string label = std::string(c.key) + "/" + std::to_string(c.n) + " in " + c.args[0];
        EXPECT_EQ(found, c.found) << label;
        EXPECT_EQ(value.used(), c.value) << label;
        EXPECT_EQ(length, c.length) << label;
    }
}

TEST_F(RunString, ParchrHandsOnThirtyCharactersAndKeepsTheDefault) {
    const std::string value40 = "/data/campaign-2024/basin-a/run-0042.out";
    ASSERT_EQ(value40.size(), 40u);
    run_with({"OU=" + value40, "ER=", "IN=run1.kdf"});

    FixedText<150> name("TALVIREN.OUT");
    std::int32_t n = 12;
    PARCHR("OUTPUT", 2, name, n);
    EXPECT_EQ(n, 40);
    EXPECT_EQ(name.view().substr(0, 30), value40.substr(0, 30));
    EXPECT_EQ(name.used(), value40.substr(0, 30));

    FixedText<150> error_name("report.out");
    n = 10;
    PARCHR("ERROR", 2, error_name, n);   // found, empty value
    EXPECT_EQ(error_name.used(), "");
    EXPECT_EQ(n, 0);

    FixedText<150> none("TALVIREN.KDF");
    n = 12;
    PARCHR("PLOT", 2, none, n);
    EXPECT_EQ(none.used(), "TALVIREN.KDF");
    EXPECT_EQ(n, 12);

    FixedText<4> small("xxxx");
    PARCHR("INPUT", 2, small, n);
    EXPECT_EQ(small.view(), "run1");
    EXPECT_EQ(n, 8);
}

}  // namespace
}  // namespace ruvo
