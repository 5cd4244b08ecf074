// The fade in and out: the fade time in whole time steps, the coefficient c (the smallest multiple
// of 0.001 for which tanh(c T) exceeds 0.995), the factor tanh(c (i - 1) dt)^2 of record i at the
// start and its mirror at the end, the notes of a fade that cannot be done, and the faded records.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "generation/fade.hpp"
#include "generation_test_env.hpp"

namespace ruvo::test {
namespace {

// The coefficient of a fade time T: the smallest multiple of 0.001 with tanh(c T) > 0.995, searched
// here in double precision (in steps of 1000 first, then one by one).
double coefficient(double t) {
    double n = 1.0;
    while (!(std::tanh((n + 1000.0) * 0.001 * t) > 0.995)) n += 1000.0;
    while (!(std::tanh(n * 0.001 * t) > 0.995)) n += 1.0;
    return n * 0.001;
}

class Fade : public GenerationRun {
protected:
    SteeringFade fade_;

    // The fade set-up of the command file TEXT for NR records.
    void fade(std::string_view text, std::int32_t nr) {
        command(text);
        fade_ = SteeringFade{};
        FADE_IN_AND_OUT(fade_, nr, bytes_);
    }
};

struct FadeCase {
    const char* directive;
    float dt;
    std::int32_t records;
    std::int32_t samples;   // nf
    double time;            // T
};

class FadeTimes : public Fade, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTimes, RoundUpToTimeStepsAndGiveEveryRecordItsFactor) {
    const FadeCase c = GetParam();
    GRID_DATA.dt = c.dt;
    fade(c.directive, c.records);
    ASSERT_TRUE(fade_.fade_on) << report();
    EXPECT_EQ(fade_.fade_samples, c.samples);
    EXPECT_NEAR(fade_.fade_time, c.time, 1e-5);
    const double k = coefficient(c.time);
    EXPECT_NEAR(fade_.fade_coefficient, k, 1e-6 * k);
    ASSERT_EQ(fade_.FADE_FACTOR.extent(), c.records);
    const std::int32_t nr = c.records, nf = c.samples;
    for (std::int32_t i = 1; i <= nr; ++i) {
        double expected = 1.0;
        if (i <= nf) expected = std::pow(std::tanh(k * (i - 1) * c.dt), 2);
        if (i > nr - nf) expected = std::pow(std::tanh(k * (nr + 1 - i) * c.dt), 2);
        ASSERT_NEAR(fade_.FADE_FACTOR(i), expected, 2e-6) << i;
    }
    EXPECT_EQ(fade_.FADE_FACTOR(1), nf > 0 ? 0.0f : 1.0f);
    EXPECT_EQ(report(), "") << "no notes";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FadeTimes,
    ::testing::Values(FadeCase{"FADE-TIME,10\n", 0.04f, 1000, 249, 10.0},
                      FadeCase{"FADE-TIME,10.01\n", 0.04f, 1000, 250, 10.04},
                      FadeCase{"FADE-TIME,0\n", 0.04f, 1000, 0, 0.04},
                      FadeCase{"  fade-time , 2.5 , more\nFADE-TIME,7\n", 0.25f, 100, 9, 2.5},
                      // (NR - 1) dt - 2T is exactly dt: accepted.
                      FadeCase{"FADE-TIME,10\n", 0.25f, 82, 39, 10.0}));

struct NoteCase {
    const char* directive;
    float dt;
    std::int32_t records;
    std::vector<std::string> notes;
};

class FadeNotes : public Fade, public ::testing::WithParamInterface<NoteCase> {};

// A fade that cannot be done: its notes on the error file, and the run goes on without fading.
TEST_P(FadeNotes, SwitchTheFadeOff) {
    const NoteCase c = GetParam();
    GRID_DATA.dt = c.dt;
    fade(c.directive, c.records);
    EXPECT_FALSE(fade_.fade_on);
    EXPECT_FALSE(fade_.FADE_FACTOR.allocated());
    std::string expected;
    for (const std::string& line : c.notes) expected += line + "\n";
    EXPECT_EQ(report(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FadeNotes,
    ::testing::Values(
        NoteCase{"", 0.04f, 100, {}},
        NoteCase{"FADE-TIME\n", 0.04f, 100, {" ", " ++++command FADE-TIME found", "   without a time value.", "   No fading done."}},
        NoteCase{"FADE-TIME,,3\n", 0.04f, 100, {" ", " ++++command FADE-TIME found", "   without a time value.", "   No fading done."}},
        NoteCase{"FADE-TIME,ABC\n", 0.04f, 100, {" ", " ++++command FADE-TIME found", "   but no correct value.", "   No fading done."}},
        // A negative fade time is refused as a missing one, however small.
        NoteCase{"FADE-TIME,-5\n", 0.04f, 100, {" ", " ++++command FADE-TIME found", "   without a time value.", "   No fading done."}},
        NoteCase{"FADE-TIME,-0.01\n", 0.04f, 100, {" ", " ++++command FADE-TIME found", "   without a time value.", "   No fading done."}},
        NoteCase{"FADE-TIME,10\n", 0.25f, 81,
                 {" ", " ++++command FADE-TIME found", "   but the fade in and out time", "   is more than the total time.",
                  "    Total time:    20.0000000", "    Fade time :    10.0000000"}},
        NoteCase{"FADE-TIME,1E30\n", 0.25f, 81,
                 {" ", " ++++command FADE-TIME found", "   but the fade in and out time", "   is more than the total time.",
                  "    Total time:    20.0000000", "    Fade time :    1.00000002E+30"}}));

// A fade time of a microsecond: a coefficient of some three million, found at once (to the
// precision of a 4-byte real there) instead of by three thousand million steps.
TEST_F(Fade, AVeryShortFadeTimeIsFoundAtOnce) {
    GRID_DATA.dt = 1.0E-6f;
    fade("FADE-TIME,0\n", 100);
    ASSERT_TRUE(fade_.fade_on);
    const double k = coefficient(static_cast<double>(1.0E-6f));
    EXPECT_NEAR(fade_.fade_coefficient, k, 1e-5 * k);
}

TEST_F(Fade, TheDebugReportStatesTheFade) {
    debug_on(20);
    GRID_DATA.dt = 0.04f;
    fade("FADE-TIME,10\n", 1000);
    EXPECT_EQ(debug_text(), " \n Fade information\n ================\n Fade time       :  10.0000\n"
                            " Fade coefficient:   0.3000E+00\n \n");
}

// Every set-point of the file is the unfaded one times the factor of its record, also in the
// records that repeat the series of a DURATION generation.
TEST_F(Fade, TheRecordsAreFaded) {
    std::vector<std::vector<std::vector<std::int16_t>>> made;
    for (const bool faded : {false, true}) {
        reset_run_state();
        SetUp();
        std::filesystem::remove(dir_.file("RUN.DAT"));
        std::filesystem::remove(dir_.file("RUN.SEQ"));
        set_board(1, BoardSpec{});
        FACILITY_DATA.setpoint_resolution = 1.0E-5f;
        set_components(400, {10, 13}, {0.1f, 0.04f}, {0.0f, 30.0f}, "DURATION", 1000);
        if (faded) command("FADE-TIME,4\n");
        compute_and_commit();
        made.push_back(records());
    }
    ASSERT_EQ(made[1].size(), 1000u);
    const double dt = GRID_DATA.dt;
    const double k = coefficient(4.0);
    for (std::size_t i = 0; i < 1000; ++i) {
        double factor = 1.0;
        if (i < 79) factor = std::pow(std::tanh(k * static_cast<double>(i) * dt), 2);
        if (i >= 1000 - 79) factor = std::pow(std::tanh(k * static_cast<double>(1000 - i) * dt), 2);
        ASSERT_NEAR(made[1][i][0], made[0][i][0] * factor, 1.01) << i;
    }
}

}  // namespace
}  // namespace ruvo::test
