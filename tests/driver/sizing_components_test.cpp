// Sizing of regular and multi-chromatic waves: the generation mode, accuracy and duration of the
// WAVETYPE block, the components, the closing sine series and every message a user can meet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/sizing_components.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"
#include "sizing_test_env.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

constexpr int REGULAR = 1;
constexpr int MULTI = 2;
constexpr float DT_EXACT = 0.0625f;   // a time step that is exact in binary

using Lines = std::vector<std::string>;

class Sizing : public SizingRun {};

// ---- generation mode, accuracy and duration ----------------------------------------------------

struct ModeCase {
    const char* lines;
    const char* type_word;
    float accuracy;
    float max_duration;
    double duration;
};

const ModeCase MODES[] = {
    {"", "CYCLIC", 0.001f, 900.0f, 900.0},
    {"CYCLIC\n", "CYCLIC", 0.001f, 900.0f, 900.0},
    {"DURATION,120\n", "DURATION", 0.001f, 900.0f, 120.0},
    {"DURATION,0\n", "DURATION", 0.001f, 900.0f, 900.0},
    {"DURATION,-5\n", "DURATION", 0.001f, 900.0f, 900.0},
    {"DURATION,1:30\n", "DURATION", 0.001f, 900.0f, 90.0},
    {"DURATION,1:00:00.5\n", "DURATION", 0.001f, 900.0f, 3600.5},
    {"DURATION,120\nDURATION,60\n", "DURATION", 0.001f, 900.0f, 120.0},
    {"ACCURACY,0.01,MAX-DURATION=0:30:00\n", "CYCLIC", 0.01f, 1800.0f, 900.0},
    {"ACCURACY,0.01,MAX-DURATION=0\n", "CYCLIC", 0.01f, 0.0f, 900.0},
    // MAX-DURATION counts only in CYCLIC mode and only on the ACCURACY line.
    {"DURATION,100\nACCURACY,0.01,MAX-DURATION=0:30:00\n", "DURATION", 0.01f, 900.0f, 100.0},
    {"CYCLIC,MAX-DURATION=60\n", "CYCLIC", 0.001f, 900.0f, 900.0},
    {"ACCURACY,0.002\nX,MAX-DURATION=60\n", "CYCLIC", 0.002f, 900.0f, 900.0},
};

TEST_F(Sizing, ModeAccuracyAndDurationOfTheBlock) {
    for (const ModeCase& c : MODES) {
        SCOPED_TRACE(c.lines);
        reset_run_state();
        SetUp();
        set_time_step(DT_EXACT);
        load_block(REGULAR, std::string("HEIGHT,0.1\nPERIOD,2.0\n") + c.lines);
        ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));
        EXPECT_EQ(WAVETYPE_DATA.type_word.str(), c.type_word);
        EXPECT_EQ(COMPONENT_DATA.accuracy, c.accuracy);
        EXPECT_EQ(COMPONENT_DATA.max_duration, c.max_duration);
        EXPECT_DOUBLE_EQ(GRID_DATA.duration, c.duration);
    }
}

// ---- regular waves -----------------------------------------------------------------------------

struct RegularCase {
    const char* lines;
    float dt;
    std::int32_t sample_count;
    std::int32_t cycle_samples;   // DURATION mode only
    float period_used;
    double actual_duration;
};

const RegularCase REGULARS[] = {
    // M = 1: 50 steps round up to 60 samples and miss by 0.4 s; M = 2: 100 samples, 2 periods.
    {"PERIOD,2.0\n", 0.04f, 100, 0, 2.0f, 100.0 * 0.04f},
    {"PERIOD,2.0\n", DT_EXACT, 32, 0, 2.0f, 2.0},
    {"FREQUENCY,0.5\n", DT_EXACT, 32, 0, 2.0f, 2.0},
    // DURATION mode: the samples before the wanted duration; one cycle of the series.
    {"PERIOD,2.0\nDURATION,900\n", DT_EXACT, 32, 14400, 2.0f, 899.9375},
    {"PERIOD,2.0\nDURATION,900\n", 0.04f, 100, 22501, 2.0f, 22500.0 * 0.04f},
    {"PERIOD,2.0\nDURATION,0.125\n", DT_EXACT, 32, 2, 2.0f, 0.0625},
    // Just more than two time steps a period: 9 periods in 20 samples.
    {"PERIOD,0.1388889\n", DT_EXACT, 20, 0, 0.1388889f, 1.25},
};

TEST_F(Sizing, RegularWaveSampleCounts) {
    for (const RegularCase& c : REGULARS) {
        SCOPED_TRACE(std::string(c.lines) + " dt " + std::to_string(c.dt));
        reset_run_state();
        SetUp();
        set_time_step(c.dt);
        load_block(REGULAR, std::string("HEIGHT,0.1\n") + c.lines);
        BOARD_DATA.max_frequency(1) = 100.0f;
        if (!completes(MEMORY_TO_ALLOCATE)) continue;
        const ComponentData& k = COMPONENT_DATA;
        EXPECT_EQ(k.component_count, 1);
        EXPECT_EQ(k.sample_count, c.sample_count);
        EXPECT_EQ(k.sample_count % 4, 0);
        if (c.cycle_samples > 0) {
            EXPECT_EQ(k.cycle_samples, c.cycle_samples);
        }
        EXPECT_FLOAT_EQ(k.period_used(1), c.period_used);
        EXPECT_NEAR(GRID_DATA.actual_duration, c.actual_duration, 1e-9 * c.actual_duration);
        EXPECT_FLOAT_EQ(k.height(1), 0.1f);
        EXPECT_EQ(k.phase(1), 0.0f);
        EXPECT_FALSE(k.user_angle(1));
    }
}

// A period of one time step passes the sampling test (a shorter one would not), and the fit makes
// a series of 4 periods in 4 samples: the wave lies at 1/TIME-STEP, twice half the sampling rate,
// where the series holds it as a constant. So do two time steps, 2 periods in 4 samples, on half
// the sampling rate. The run stops with the box of a wave the time step cannot hold, which shows
// the directive line (of the REGULAR wave, or the COMPONENT line), the frequency as fitted, the time
// step and half the sampling rate.
TEST_F(Sizing, AWaveOfOneOrTwoTimeStepsStopsAtHalfTheSamplingRate) {
    struct Case {
        int type;
        const char* lines;
        float dt;
        const char* shown;
        const char* fitted;   // the frequency as fitted, 1 / period
        const char* step;
        const char* half;     // 1 / (2 dt)
    };
    const Case cases[] = {
        {REGULAR, "PERIOD,0.0625\n", DT_EXACT, "    PERIOD,0.0625", "0.160000E+02 Hz (0.100531E+03 rad/s)",
         "0.625000E-01 s", "0.800000E+01 Hz (0.502655E+02 rad/s)"},
        {REGULAR, "PERIOD,0.04\nDURATION,60\n", 0.04f, "    PERIOD,0.04", "0.250000E+02 Hz (0.157080E+03 rad/s)",
         "0.400000E-01 s", "0.125000E+02 Hz (0.785398E+02 rad/s)"},
        {REGULAR, "FREQUENCY,8\n", DT_EXACT, "    FREQUENCY,8", "0.800000E+01 Hz (0.502655E+02 rad/s)",
         "0.625000E-01 s", "0.800000E+01 Hz (0.502655E+02 rad/s)"},
        {MULTI, "COMPONENT,HEIGHT=0.1,PERIOD=2\nCOMPONENT,HEIGHT=0.1,PERIOD=0.125\n", DT_EXACT,
         "    COMPONENT,HEIGHT=0.1,PERIOD=0.125", "0.800000E+01 Hz (0.502655E+02 rad/s)", "0.625000E-01 s",
         "0.800000E+01 Hz (0.502655E+02 rad/s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        reset_run_state();
        SetUp();
        set_time_step(c.dt);
        load_block(c.type, std::string(c.type == REGULAR ? "HEIGHT,0.1\n" : "") + c.lines);
        BOARD_DATA.max_frequency(1) = 100.0f;
        EXPECT_STOP(10, MEMORY_TO_ALLOCATE());
        const Lines head = c.type == REGULAR ? Lines{"The REGULAR wave lies at or above half the sampling",
                                                     "rate, which a series at this TIME-STEP cannot hold:"}
                                             : Lines{"This component of the MULTI-CHROMATIC wave lies at",
                                                     "or above half the sampling rate, which a series at",
                                                     "this TIME-STEP cannot hold:"};
        Lines box = {"", "Directive:", c.shown};
        box.insert(box.end(), head.begin(), head.end());
        for (const std::string& line : {"   Wave, as fitted to the series : " + std::string(c.fitted),
                                       "   TIME-STEP                     : " + std::string(c.step),
                                       "   Half the sampling rate        : " + std::string(c.half),
                                       std::string("A smaller TIME-STEP makes it."), std::string(""),
                                       std::string("Please correct.")})
            box.push_back(line);
        EXPECT_EQ(first_box(), box);
    }

    // The fit itself: a period of one time step is 4 periods in 4 samples.
    OneBased<float, MAX_COMPONENTS> period{DT_EXACT};
    FArray1<std::int32_t> periods(1, 0);
    std::int32_t samples = 0;
    N_PERIODS(period, 1, DT_EXACT, 0.001f, 900.0f, samples, periods);
    EXPECT_EQ(samples, 4);
    EXPECT_EQ(periods(1), 4);
    EXPECT_EQ(period(1), DT_EXACT);
}

TEST_F(Sizing, RegularFrequencyIsDividedUnderRadialFrequencies) {
    DIRECTIVE_DATA.frequency_factor = static_cast<float>(2.0 * M_PI);
    load_block(REGULAR, "HEIGHT,0.1\nFREQUENCY,0.5\n");
    ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));
    EXPECT_NEAR(COMPONENT_DATA.frequency(1), 0.0795775f, 1e-6f);
    EXPECT_NEAR(COMPONENT_DATA.period(1), 12.566371f, 1e-4f);
    EXPECT_EQ(COMPONENT_DATA.given_as(1).str(), "FREQUENCY");
}

TEST_F(Sizing, RegularAngleIsTakenUnlessAnglesAreIgnored) {
    load_block(REGULAR, "HEIGHT,0.1\nPERIOD,2\nANGLE,45\n");
    ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));
    EXPECT_TRUE(COMPONENT_DATA.user_angle(1));
    EXPECT_EQ(COMPONENT_DATA.angle(1), 45.0f);

    reset_run_state();
    SetUp();
    load_block(REGULAR, "HEIGHT,0.1\nPERIOD,2\nANGLE,not-a-number\n");
    WAVETYPE_DATA.angles_ignored = true;
    ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));
    EXPECT_FALSE(COMPONENT_DATA.user_angle(1));
}

TEST_F(Sizing, FrequencyAtTheLowestBoardMaximumPasses) {
    BOARD_DATA.board_count = 2;
    BOARD_DATA.max_frequency(1) = 5.0f;
    BOARD_DATA.max_frequency(2) = 2.0f;
    load_block(REGULAR, "HEIGHT,0.1\nFREQUENCY,2\n");
    ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));
    EXPECT_EQ(COMPONENT_DATA.frequency(1), 2.0f);
}

// ---- messages of the mode, the duration and the regular wave ------------------------------------

struct MessageCase {
    int type;
    const char* lines;
    Lines box;
};

const MessageCase REGULAR_MESSAGES[] = {
    {REGULAR, "HEIGHT,0.1\nPERIOD,2\nDURATION,60\nCYCLIC\n",
     {"", "Both directives DURATION and", "CYCLIC are found. Only one is allowed.", "", "Please correct."}},
    {REGULAR, "HEIGHT,0.1\nPERIOD,2\nACCURACY,0.01,MAX-DURATION=1:X\n",
     {"", "The parameter MAX-DURATION is given,", "with a time string that is not correct:",
      "    ACCURACY,0.01,MAX-DURATION=1:X", "", "Please correct."}},
    {REGULAR, "HEIGHT,0.1\nPERIOD,2\nDURATION\n",
     {"", "The directive DURATION is given,", "but no value for that duration.", "Please correct."}},
    {REGULAR, "HEIGHT,0.1\nPERIOD,2\nDURATION,,60\n",
     {"", "The directive DURATION is given,", "but no value for that duration.", "Please correct."}},
    {REGULAR, "HEIGHT,0.1\nPERIOD,2\nDURATION,1:2:3:4\n",
     {"", "The directive DURATION is given,", "with a time string that is not correct:", "    DURATION,1:2:3:4", "",
      "Please correct."}},
    {REGULAR, "PERIOD,2\n",
     {"", "No HEIGHT directive in the regular wave type,", "it is obliged", "", "Please correct."}},
    {REGULAR, "HEIGHT,0.1\nPERIOD,2\nFREQUENCY,0.5\n",
     {"", "Both directives PERIOD and", "FREQUENCY are found. Only one is allowed.", "", "Please correct."}},
    {REGULAR, "HEIGHT,0.1\n",
     {"", "No FREQUENCY or PERIOD directive in the", "regular wave type,it is obliged", "", "Please correct."}},
    {REGULAR, "HEIGHT,0.1\nPERIOD,0.039\n",
     {"", "The sampling rate (dt) for the generation", "is greater than the wave period.", "", "Please correct."}},
    {REGULAR, "HEIGHT,0.1\nFREQUENCY,26\n",
     {"", "The frequency of the wave period", "is too great for the sampling rate (dt) for generation.", "",
      "Please correct."}},
    {REGULAR, "HEIGHT,0.1\nPERIOD,0.19\n",
     {"", "Directive:", "    PERIOD,0.19", "The given wave period is such that it is greater",
      "than the allowed frequency.", "", "Please correct."}},
    {REGULAR, "HEIGHT,0.1\nFREQUENCY,5.01\n",
     {"", "Directive:", "    FREQUENCY,5.01", "The given wave frequency is greater", "than the allowed frequency.", "",
      "Please correct."}},
    {REGULAR, "HEIGHT,0.1\nPERIOD,2\nACCURACY,2\n",
     {"", "The accuracy for CYCLIC generation", "is greater than the wave period.",
      "The accuracy must be small compared", "to the wave period.", "", "Please correct."}},
    // The closing accuracy cannot be reached within MAX-DURATION (0.04 s is not exact in binary).
    {REGULAR, "HEIGHT,0.1\nPERIOD,2\nACCURACY,1E-9,MAX-DURATION=60\n",
     {"", "The accuracy for CYCLIC generation", "is not reached within the maximum duration.",
      "Change this duration or the accuracy", ""}},
    // Nor, without a bound, within the largest series the program handles: 1.9 s and the time step
    // (both as single-precision values) have no common multiple that close.
    {REGULAR, "HEIGHT,0.1\nPERIOD,1.9\nACCURACY,1E-10\nDURATION,60\n",
     {"", "The sine series that closes on itself with the", "given accuracy needs more samples than the",
      "program can handle (12754583).", "Change the accuracy or the wave periods", ""}},
    {REGULAR, "HEIGHT,0.1\nPERIOD,1.9\nACCURACY,1E-10,MAX-DURATION=0\n",
     {"", "The sine series that closes on itself with the", "given accuracy needs more samples than the",
      "program can handle (12754583).", "Change the accuracy or the wave periods", ""}},
    {REGULAR, "HEIGHT,0.1\nPERIOD,2\nDURATION,0.07\n",
     {"", "The DURATION asked for is shorter than", "two time steps (dt) of the generation.", "", "Please correct."}},
    {REGULAR, "HEIGHT,0.1\nPERIOD,2\nDURATION,1E12\n",
     {"", "The DURATION asked for needs more samples than", "the program can handle: at most 12754583",
      "samples at the time step (dt) of the generation.", "", "Please use a shorter DURATION."}},
    // Values of the block are tested by the tested value reader.
    {REGULAR, "HEIGHT,0.0001\nPERIOD,2\n",
     {"", "The directive HEIGHT is given", "with a value that is not", "in the wanted range:", "",
      "    HEIGHT,0.0001", "", "It must be >=0.100000E-02", "", "Please correct."}},
};

TEST_F(Sizing, MessagesOfTheRegularWaveType) {
    for (const MessageCase& c : REGULAR_MESSAGES) {
        SCOPED_TRACE(c.lines);
        reset_run_state();
        SetUp();
        load_block(c.type, c.lines);
        EXPECT_STOP(10, MEMORY_TO_ALLOCATE());
        EXPECT_EQ(first_box(), c.box);
    }
}

// ---- the closing sine series -------------------------------------------------------------------

TEST_F(Sizing, ClosingSeriesKeepsTheCallersOrder) {
    // Periods in no order, two of them equal, in a time step exact in binary: every component
    // closes exactly, so the series is the shortest whole multiple of all periods in samples.
    OneBased<float, MAX_COMPONENTS> period;
    period(1) = 3.0f;
    period(2) = 1.0f;
    period(3) = 2.0f;
    period(4) = 1.0f;
    FArray1<std::int32_t> periods(4, 0);
    std::int32_t samples = 0;
    N_PERIODS(period, 4, DT_EXACT, 0.001f, 900.0f, samples, periods);
    // 6 s is 96 samples: 96 / 2 = 48 = 2^4 3 is transform-friendly.
    EXPECT_EQ(samples, 96);
    EXPECT_EQ(periods(1), 2);
    EXPECT_EQ(periods(2), 6);
    EXPECT_EQ(periods(3), 3);
    EXPECT_EQ(periods(4), 6);
    EXPECT_EQ(period(1), 3.0f);
    EXPECT_EQ(period(2), 1.0f);
    EXPECT_EQ(period(3), 2.0f);
    EXPECT_EQ(period(4), 1.0f);
}

TEST_F(Sizing, ClosingSeriesFitsEveryComponentWithinTheAccuracy) {
    // Incommensurate periods: each adjusted period times its count spans the series exactly, and
    // the asked periods span it to within the accuracy per period of the longest component.
    const float asked[] = {1.0f, 1.41421356f, 1.7320508f, 2.2360680f};
    const float accuracy = 0.002f;
    OneBased<float, MAX_COMPONENTS> period;
    for (int i = 1; i <= 4; ++i) period(i) = asked[i - 1];
    FArray1<std::int32_t> periods(4, 0);
    std::int32_t samples = 0;
    N_PERIODS(period, 4, DT_EXACT, accuracy, -1.0f, samples, periods);

    EXPECT_EQ(samples % 4, 0);
    std::int64_t r = samples / 2;
    for (int p : {2, 3, 5})
        while (r % p == 0) r /= p;
    EXPECT_EQ(r, 1) << samples;

    const double span = static_cast<double>(samples) * DT_EXACT;
    const double longest_periods = periods(4);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(periods(i), 0);
        EXPECT_NEAR(static_cast<double>(period(i)) * periods(i), span, 1e-6 * span);
        EXPECT_LT(std::fabs(static_cast<double>(asked[i - 1]) * periods(i) - longest_periods * asked[3]),
                  longest_periods * accuracy);
    }
    EXPECT_LT(std::fabs(span - longest_periods * asked[3]), longest_periods * accuracy);
}

TEST_F(Sizing, FirstAttemptIsAcceptedBeyondTheMaximumDuration) {
    OneBased<float, MAX_COMPONENTS> period{2.0f};
    FArray1<std::int32_t> periods(1, 0);
    std::int32_t samples = 0;
    N_PERIODS(period, 1, DT_EXACT, 0.001f, 1.0f, samples, periods);
    EXPECT_EQ(samples, 32);
    EXPECT_EQ(periods(1), 1);
}

TEST_F(Sizing, PeriodFarBeyondTheSeriesLimitStopsAtOnce) {
    OneBased<float, MAX_COMPONENTS> period{1.0E9f};
    FArray1<std::int32_t> periods(1, 0);
    std::int32_t samples = 0;
    EXPECT_STOP(10, N_PERIODS(period, 1, 0.04f, 0.001f, -1.0f, samples, periods));
    EXPECT_EQ(first_box()[1], "The sine series that closes on itself with the");
}

// ---- multi-chromatic waves ---------------------------------------------------------------------

std::string component_lines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += "COMPONENT,HEIGHT=0.05,PERIOD=" + std::to_string(1.0 + 0.0625 * i) + "\n";
    return lines;
}

TEST_F(Sizing, MultiChromaticComponentsInAnyOrder) {
    set_time_step(DT_EXACT);
    load_block(MULTI,
               "COMPONENT,PERIOD=2,HEIGHT=0.1,PHASE=90,ANGLE=30\n"
               "COMPONENT,HEIGHT=0.2,FREQUENCY=1\n"
               "COMPONENT,HEIGHT=0.3,PERIOD=4,FREQUENCY\n"
               "DURATION,60\n");
    ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));
    const ComponentData& c = COMPONENT_DATA;
    ASSERT_EQ(c.component_count, 3);
    EXPECT_EQ(c.height(1), 0.1f);
    EXPECT_EQ(c.period(1), 2.0f);
    EXPECT_EQ(c.phase(1), 90.0f);
    EXPECT_TRUE(c.user_angle(1));
    EXPECT_EQ(c.angle(1), 30.0f);
    EXPECT_EQ(c.frequency(2), 1.0f);
    EXPECT_EQ(c.period(2), 1.0f);
    EXPECT_EQ(c.given_as(2).str(), "FREQUENCY");
    EXPECT_EQ(c.phase(2), 0.0f);
    EXPECT_FALSE(c.user_angle(2));
    // A bare word FREQUENCY is no named parameter.
    EXPECT_EQ(c.period(3), 4.0f);
    EXPECT_EQ(c.given_as(3).str(), "PERIOD");
    // DURATION mode: 60 s of 0.0625 s is 960 samples; the closing series is 4 s, 64 samples.
    EXPECT_EQ(WAVETYPE_DATA.type_word.str(), "DURATION");
    EXPECT_EQ(c.cycle_samples, 960);
    EXPECT_EQ(c.sample_count, 64);
    EXPECT_DOUBLE_EQ(GRID_DATA.actual_duration, 959 * 0.0625);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(c.period_used(j), c.period(j));
}

TEST_F(Sizing, MultiChromaticCyclicSeries) {
    set_time_step(DT_EXACT);
    load_block(MULTI, "COMPONENT,HEIGHT=0.1,PERIOD=1.5\nCOMPONENT,HEIGHT=0.1,PERIOD=2.5\n");
    ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));
    // 7.5 s hold 5 and 3 periods: 120 samples, 60 = 2^2 3 5.
    EXPECT_EQ(COMPONENT_DATA.sample_count, 120);
    EXPECT_DOUBLE_EQ(GRID_DATA.actual_duration, 7.5);
}

TEST_F(Sizing, MultiChromaticRadialFrequency) {
    DIRECTIVE_DATA.frequency_factor = static_cast<float>(2.0 * M_PI);
    load_block(MULTI, "COMPONENT,HEIGHT=0.1,FREQUENCY=6.2832\nCOMPONENT,HEIGHT=0.1,PERIOD=2\nDURATION,60\n");
    ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));
    EXPECT_NEAR(COMPONENT_DATA.frequency(1), 1.0f, 1e-5f);
}

TEST_F(Sizing, TwoHundredComponentsAreAccepted) {
    set_time_step(DT_EXACT);
    load_block(MULTI, component_lines(200) + "DURATION,60\n");
    ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));
    EXPECT_EQ(COMPONENT_DATA.component_count, 200);
    EXPECT_EQ(COMPONENT_DATA.period(200), static_cast<float>(1.0 + 0.0625 * 199));
}

const MessageCase MULTI_MESSAGES[] = {
    {MULTI, "",
     {"", "The number of wave COMPONENTS is " + fmt_free(std::int32_t{0}) + ".",
      "The number of components must be 2 at least", "", "Please correct."}},
    {MULTI, "COMPONENT,HEIGHT=0.1,PERIOD=2\n",
     {"", "The number of wave COMPONENTS is " + fmt_free(std::int32_t{1}) + ".",
      "The number of components must be 2 at least", "", "Please correct."}},
    {MULTI, "COMPONENT,PERIOD=2\nCOMPONENT,HEIGHT=0.1,PERIOD=2\n",
     {"", "Directive:", "    COMPONENT,PERIOD=2", "No named HEIGHT parameter found, it is obliged", "",
      "Please correct."}},
    {MULTI, "COMPONENT,HEIGHT=0.1,PERIOD=2\nCOMPONENT,HEIGHT=0.1,FREQUENCY=1,PERIOD=2\n",
     {"", "Directive:", "    COMPONENT,HEIGHT=0.1,FREQUENCY=1,PERIOD=2", "Both parameters PERIOD and",
      "FREQUENCY are found. Only one is allowed.", "", "Please correct."}},
    {MULTI, "COMPONENT,HEIGHT=0.1,PERIOD=2\nCOMPONENT,HEIGHT=0.1,FREQUENCY\n",
     {"", "Directive:", "    COMPONENT,HEIGHT=0.1,FREQUENCY", "No FREQUENCY or PERIOD parameter in the",
      "multi chromatic wave type, it is obliged", "", "Please correct."}},
    {MULTI, "COMPONENT,HEIGHT=0.1,PERIOD=2\nCOMPONENT,HEIGHT=0.1,PERIOD=0.03\n",
     {"", "Directive:", "    COMPONENT,HEIGHT=0.1,PERIOD=0.03", "The sampling rate (dt) for the generation",
      "is greater than the wave period.", "", "Please correct."}},
    {MULTI, "COMPONENT,HEIGHT=0.1,PERIOD=2\nCOMPONENT,HEIGHT=0.1,FREQUENCY=30\n",
     {"", "Directive:", "    COMPONENT,HEIGHT=0.1,FREQUENCY=30", "The frequency of the wave period",
      "is too great for the sampling rate (dt) for generation.", "", "Please correct."}},
    {MULTI, "COMPONENT,HEIGHT=0.1,PERIOD=2\nCOMPONENT,HEIGHT=0.1,PERIOD=0.1\n",
     {"", "Directive:", "    COMPONENT,HEIGHT=0.1,PERIOD=0.1", "The given wave period is such that it is greater",
      "than the allowed frequency.", "", "Please correct."}},
    {MULTI, "COMPONENT,HEIGHT=0.1,PERIOD=2\nCOMPONENT,HEIGHT=0.1,FREQUENCY=5.5\n",
     {"", "Directive:", "    COMPONENT,HEIGHT=0.1,FREQUENCY=5.5", "The given wave frequency is greater",
      "than the allowed frequency.", "", "Please correct."}},
    {MULTI, "ACCURACY,1\nCOMPONENT,HEIGHT=0.1,PERIOD=2\nCOMPONENT,HEIGHT=0.1,PERIOD=1\n",
     {"", "Directive:", "    COMPONENT,HEIGHT=0.1,PERIOD=1", "The accuracy for CYCLIC generation",
      "is greater than the wave period.", "The accuracy must be small compared", "to the wave period.", "",
      "Please correct."}},
    {MULTI, "COMPONENT,HEIGHT=0.1,PERIOD=2\nCOMPONENT,HEIGHT=0.1,PERIOD=1,PHASE=400\n",
     {"", "Directive:", "    COMPONENT,HEIGHT=0.1,PERIOD=1,PHASE=400", "The parameter PHASE is given",
      "with a value that is not", "in the wanted range:", "", "    PHASE=400", "", "It must be", "   >=0.000000E+00",
      " and", "   <=0.360000E+03", "", "Please correct."}},
};

TEST_F(Sizing, MessagesOfTheMultiChromaticWaveType) {
    for (const MessageCase& c : MULTI_MESSAGES) {
        SCOPED_TRACE(c.lines);
        reset_run_state();
        SetUp();
        load_block(c.type, c.lines);
        EXPECT_STOP(10, MEMORY_TO_ALLOCATE());
        EXPECT_EQ(first_box(), c.box);
    }
}

TEST_F(Sizing, MoreThanTwoHundredComponentsStopBeforeAnyIsRead) {
    // The 201st line would stop the reading too, but the count stops first.
    load_block(MULTI, component_lines(200) + "COMPONENT,PERIOD=2\n");
    EXPECT_STOP(10, MEMORY_TO_ALLOCATE());
    const Lines expected = {"",
                            "The number of wave COMPONENTS exceeds the available memory.",
                            "The memory can hold " + fmt_free(std::int32_t{200}) + " components.",
                            "",
                            "Change the number of components given or",
                            "ask the administrator to extend memory."};
    EXPECT_EQ(first_box(), expected);
}

TEST_F(Sizing, CloseComponentsAreToldOnceUnderSecondOrder) {
    struct Case {
        bool second_order;
        std::size_t boxes;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.second_order);
        reset_run_state();
        SetUp();
        DIRECTIVE_DATA.second_order = c.second_order;
        // Two close pairs: 0.50/0.51 Hz and 1.00/1.01 Hz; only the first is told.
        load_block(MULTI,
                   "COMPONENT,HEIGHT=0.1,FREQUENCY=0.5\nCOMPONENT,HEIGHT=0.1,FREQUENCY=0.51\n"
                   "COMPONENT,HEIGHT=0.1,FREQUENCY=1\nCOMPONENT,HEIGHT=0.1,FREQUENCY=1.01\nDURATION,60\n");
        ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));
        const auto all = boxes();
        ASSERT_EQ(all.size(), c.boxes);
        if (c.boxes == 1) {
            const Lines expected = {"", "The frequency difference between", "frequencies of wave components",
                                    "is < f=" + fmt_free(0.02f), ""};
            EXPECT_EQ(all[0], expected);
        }
    }
}

TEST_F(Sizing, DebugReportOfTheGenerationModes) {
    struct Case {
        const char* mode_line;
        bool periods_lines;
        const char* last_line;
    };
    for (const Case c : {Case{"", true, " angle       :"}, Case{"DURATION,60\n", false, ""}}) {
        SCOPED_TRACE(c.mode_line);
        reset_run_state();
        SetUp();
        debug_on();
        set_time_step(DT_EXACT);
        load_block(MULTI, std::string("COMPONENT,HEIGHT=0.1,PERIOD=1.5\nCOMPONENT,HEIGHT=0.1,PERIOD=2.5\n") +
                              c.mode_line);
        ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));
        const std::string text = debug_text();
        EXPECT_NE(text.find("  Module>Memory_multi_chromatic\n"), std::string::npos) << text;
        EXPECT_NE(text.find(" COMPONENT 2\n"), std::string::npos) << text;
        EXPECT_EQ(text.find(" # periods   :") != std::string::npos, c.periods_lines) << text;
        // CYCLIC mode ends with the last component's angle, DURATION mode with a blank record.
        const std::size_t last = text.rfind('\n', text.size() - 2);
        EXPECT_EQ(text.substr(last + 1, std::string(c.last_line).size() + 1), std::string(" ") + c.last_line);
    }
}

// The debug report of each component says whether the steering's low cut leaves it out, in a line of
// its own; a component left out has no periods in the series, which is fitted to the others. A 50 s
// component lies on the cut (0.02 Hz) and is kept.
TEST_F(Sizing, DebugReportSaysWhichComponentIsLeftOut) {
    struct Case {
        const char* lines;
        std::vector<bool> left_out;   // of each component
    };
    const Case cases[] = {
        {"COMPONENT,HEIGHT=0.1,PERIOD=60\nCOMPONENT,HEIGHT=0.1,PERIOD=2\n", {true, false}},
        {"COMPONENT,HEIGHT=0.1,PERIOD=2\nCOMPONENT,HEIGHT=0.1,PERIOD=50\n", {false, false}},
        {"COMPONENT,HEIGHT=0.1,PERIOD=2\nCOMPONENT,HEIGHT=0.1,PERIOD=60\nDURATION,60\n", {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        reset_run_state();
        SetUp();
        debug_on();
        load_block(MULTI, c.lines);
        ASSERT_TRUE(completes(MEMORY_TO_ALLOCATE));
        const std::string text = debug_text();
        const bool cyclic = WAVETYPE_DATA.cyclic();
        for (std::size_t j = 1; j <= c.left_out.size(); ++j) {
            SCOPED_TRACE(j);
            EXPECT_EQ(COMPONENT_DATA.left_out(static_cast<std::int32_t>(j)), c.left_out[j - 1]);
            const std::size_t begin = text.find(" COMPONENT " + std::to_string(j) + "\n");
            ASSERT_NE(begin, std::string::npos) << text;
            const std::string part = text.substr(begin, text.find(" COMPONENT ", begin + 1) - begin);
            EXPECT_EQ(part.find(" left out    : below the lowest frequency of the steering\n") != std::string::npos,
                      c.left_out[j - 1])
                << part;
            EXPECT_EQ(part.find(" # periods   :") != std::string::npos, cyclic && !c.left_out[j - 1]) << part;
        }
    }
}

// No series holds 130 s, 13 s and 2 s within the accuracy: the 130 s component is left out on its
// own frequency and told first; then the series of the other two, which cannot be made either,
// stops the run with its own box.
TEST_F(Sizing, AComponentLeftOutIsToldBeforeTheSeriesOfTheOthersStops) {
    load_block(MULTI,
               "COMPONENT,HEIGHT=0.1,PERIOD=130\nCOMPONENT,HEIGHT=0.1,PERIOD=13\nCOMPONENT,HEIGHT=0.1,PERIOD=2\n"
               "ACCURACY,0.00001\nDURATION,300\n");
    EXPECT_STOP(10, MEMORY_TO_ALLOCATE());
    const auto all = boxes();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0][0], "WARNING");
    EXPECT_EQ(all[0][4], "    COMPONENT,HEIGHT=0.1,PERIOD=130");
    EXPECT_EQ(all[0][8], "   Wave, as given               : 0.769231E-02 Hz (0.483322E-01 rad/s)");
    EXPECT_EQ(all[1][1], "The sine series that closes on itself with the");
}

}  // namespace
}  // namespace ruvo::test
