// The results of the side-wall computation: the DPHASE-MODE block, the fixed-column mode lines and
// the FREQUENCY blocks with their matching, limits, refusals and overviews.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "directions/sidewall_results.hpp"
#include "driver/sizing_test_env.hpp"
#include "facility/reading_tools.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "support/linear_waves.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

constexpr float NO_VALUE = -1.0E10f;
constexpr int DPHASE_SIZE = 200;
constexpr const char* RESULTS = "RUN7.DAL";

// A mode line in its fixed columns: the mode in 1-5, the texts of amplitude, phase and direction
// right-aligned in 7-18, 20-29 and 31-40.
std::string mode_line(int mode, const char* amplitude, const char* phase, const char* direction) {
    char line[64];
    std::snprintf(line, sizeof line, "%5d %12s %10s %10s", mode, amplitude, phase, direction);
    return line;
}
// A mode line of amplitude 0.01 and phase 45 with the direction DIRECTION.
std::string mode_at(int mode, float direction) {
    char text[16];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(direction));
    return mode_line(mode, "0.10000E-01", "45.0000", text);
}

// The mode arrays as the computation driver prepares them, every flag cleared.
struct Modes {
    std::int32_t count = 0;
    std::int32_t nc = 0;
    FArray2<std::uint8_t> nr;
    FArray2<float> amplitude, phase, direction;
    FArray1<std::uint8_t> use_frequency, use_mode;
    FArray1<float> frequency;
    std::vector<float> dphase = std::vector<float>(DPHASE_SIZE, NO_VALUE);

    Modes(std::int32_t modes, std::vector<float> frequencies)
        : count(modes), nc(static_cast<std::int32_t>(frequencies.size())), nr(modes, nc, 0),
          amplitude(modes, nc, -9.0f), phase(modes, nc, -9.0f), direction(modes, nc, -9.0f), use_frequency(nc, 0),
          use_mode(modes, 0), frequency(nc) {
        for (std::int32_t i = 1; i <= nc; ++i) frequency(i) = frequencies[std::size_t(i - 1)];
        for (std::int32_t m = 1; m <= modes; ++m) dphase[std::size_t(m - 1)] = 10.0f * static_cast<float>(m);
    }
    // The modes of component I that were stored.
    std::vector<int> stored(std::int32_t i) const {
        std::vector<int> modes;
        for (std::int32_t m = 1; m <= count; ++m)
            if (nr(m, i) != 0) modes.push_back(m);
        return modes;
    }
};

// Board 1 of 0.5 m segments and a minimum angle of 5 degrees in 0.8 m of water; a second board of
// 0.25 m segments and 10 degrees for the TWO-BOARDS choice.
class SidewallResults : public SizingRun {
protected:
    static constexpr int RESULTS_UNIT = 100;

    void SetUp() override {
        SizingRun::SetUp();
        DIRECTIVE_DATA.depth = 0.8f;
        BoardData& d = BOARD_DATA;
        d.board_count = 2;
        d.segment_width(1) = 0.5f;
        d.minimum_angle(1) = 5.0f;
        d.segment_width(2) = 0.25f;
        d.minimum_angle(2) = 10.0f;
        SIDEWALL_DATA.selected_board = 1;
        SIDEWALL_DATA.wave_info_file = RESULTS;
        SIDEWALL_DATA.wave_info_unit = RESULTS_UNIT;
    }

    // The results file TEXT, open on its unit as DALRYMPLE leaves it.
    void results(const std::string& text) {
        UNITS().close(RESULTS_UNIT);
        ASSERT_EQ(facility::open_to_read(RESULTS_UNIT, dir_.write(RESULTS, text)), 0);
    }

    void read(Modes& m, float tolerance) {
        DALRYMPLE_RESULTS(m.count, m.nc, m.nr, m.amplitude, m.phase, m.direction, m.use_frequency, m.use_mode,
                          m.frequency, {tolerance, tolerance}, m.dphase, m.nc * m.count);
    }
    // The box of the reading of TEXT into M, which must stop the run with stop code 10.
    BoxLines refused(const std::string& text, Modes m, float tolerance = 0.001f) {
        results(text);
        EXPECT_STOP(10, read(m, tolerance));
        const auto all = boxes();
        return all.empty() ? BoxLines{"(no box)"} : all.back();
    }
    std::int32_t dphase_mode(const std::string& text, std::vector<float>& dphase) {
        results(text);
        return DPHASE_MODE(dphase);
    }
};

TEST_F(SidewallResults, TheDphaseModeBlock) {
    std::vector<float> dphase(DPHASE_SIZE, NO_VALUE);
    EXPECT_EQ(dphase_mode("DEPTH,0.8\nDPHASE-MODE\n10\n* a comment\n\n12.5,3\nFREQUENCY,0.1\n7\n", dphase), 2);
    EXPECT_EQ(dphase[0], 10.0f);
    EXPECT_EQ(dphase[1], 12.5f);
    EXPECT_EQ(dphase[2], NO_VALUE);

    // Only the block of the first DPHASE-MODE line counts.
    EXPECT_EQ(dphase_mode("dphase-mode\n5\nFREQUENCY,0.1\nDPHASE-MODE\n7\n8\n", dphase), 1);
    EXPECT_EQ(dphase[0], 5.0f);

    std::string full = "DPHASE-MODE\n";
    for (int j = 1; j <= DPHASE_SIZE; ++j) full += std::to_string(j) + "\n";
    EXPECT_EQ(dphase_mode(full, dphase), DPHASE_SIZE);
    EXPECT_EQ(dphase[DPHASE_SIZE - 1], 200.0f);

    const BoxLines none = {"", "Request for a continued Dalrymple computation,",
                           "but no values found in the DPHASE-MODE block", "in file RUN7.DAL", "", "Please correct."};
    for (const std::string text : {"DPHASE-MODE\nFREQUENCY,0.1\n", "HEAD\nDPHASE-MODE\n"}) {
        results(text);
        EXPECT_STOP(10, DPHASE_MODE(dphase));
        EXPECT_EQ(boxes().back(), none);
    }
    // Without a DPHASE-MODE line the stop names the lines that begin with it misspelt (at most two
    // characters added, dropped or changed), or says that none begins with it.
    std::string many;
    for (int j = 1; j <= 21; ++j) many += "DPASE-MODE\n";
    const struct {
        std::string text;
        BoxLines told;
    } missing[] = {
        {"FREQUENCY,0.1\n", {"No line of the file begins with DPHASE-MODE."}},
        {"DPHASE\nPHASE\nD-MODE\nFREQUENCY,0.1\n", {"No line of the file begins with DPHASE-MODE."}},
        {"free text\nDPHASE MODE\n10\nFREQUENCY,0.1\n",
         {"No line begins with DPHASE-MODE, but these lines", "begin with it misspelt:", "   line 2: DPHASE MODE"}},
        {"DPHASE_MODE\n10\n",
         {"No line begins with DPHASE-MODE, but these lines", "begin with it misspelt:", "   line 1: DPHASE_MODE"}},
        {"* head\n\tdphase-modee , 3\n10\n",
         {"No line begins with DPHASE-MODE, but these lines", "begin with it misspelt:",
          "   line 2: dphase-modee , 3"}},
        {"DPASE-MODE\n10\nDPHASE-MO\n",
         {"No line begins with DPHASE-MODE, but these lines", "begin with it misspelt:", "   line 1: DPASE-MODE",
          "   line 3: DPHASE-MO"}},
        {many, {}},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.text);
        results(c.text);
        EXPECT_STOP(10, DPHASE_MODE(dphase));
        BoxLines box = {"", "Request for a continued Dalrymple computation,", "but no DPHASE-MODE block in file RUN7.DAL",
                        ""};
        if (c.told.empty()) {
            box.insert(box.end(), {"No line begins with DPHASE-MODE, but these lines", "begin with it misspelt:"});
            for (int j = 1; j <= 20; ++j) box.push_back("   line " + std::to_string(j) + ": DPASE-MODE");
            box.push_back("21 such lines in all; the first 20 are shown.");
        } else {
            box.insert(box.end(), c.told.begin(), c.told.end());
        }
        box.insert(box.end(), {"", "Please correct."});
        EXPECT_EQ(boxes().back(), box);
    }
    results(full + "201\n");
    EXPECT_STOP(10, DPHASE_MODE(dphase));
    EXPECT_EQ(boxes().back(), (BoxLines{"", "Request for a continued Dalrymple computation,",
                                        "but the number of values found in the DPHASE-MODE block", "in file RUN7.DAL",
                                        "exceeds the maximum allowed: 200.", "",
                                        "Please correct or ask the administartor to allow more."}));
    // A value that is no number ends the run in the field conversion.
    results("DPHASE-MODE\n1O\n");
    EXPECT_STOP(1, DPHASE_MODE(dphase));
}

TEST_F(SidewallResults, TheFixedColumnsOfAModeLine) {
    ModeLine m;
    ASSERT_TRUE(READ_MODE_LINE(mode_line(3, "0.12340E-01", "45.0000", "12.5000"), m));
    EXPECT_EQ(m.mode, 3);
    EXPECT_FLOAT_EQ(m.amplitude, 0.01234f);
    EXPECT_FLOAT_EQ(m.phase, 45.0f);
    EXPECT_FLOAT_EQ(m.direction, 12.5f);
    // Implied decimals: 4 for the phase and the direction, 5 for the amplitude.
    ASSERT_TRUE(READ_MODE_LINE(mode_line(3, "1234", "12345", "-300000") + "  beyond column 40 nothing is read", m));
    EXPECT_FLOAT_EQ(m.amplitude, 0.01234f);
    EXPECT_FLOAT_EQ(m.phase, 1.2345f);
    EXPECT_FLOAT_EQ(m.direction, -30.0f);
    // Blank and unreached fields read 0.
    ASSERT_TRUE(READ_MODE_LINE("    2        ", m));
    EXPECT_EQ(m.mode, 2);
    EXPECT_EQ(m.amplitude, 0.0f);
    EXPECT_EQ(m.phase, 0.0f);
    EXPECT_EQ(m.direction, 0.0f);
    for (const std::string& line : {std::string("* a comment"), std::string("frequency,0.12"), mode_line(3, "x", "1", "1")})
        EXPECT_FALSE(READ_MODE_LINE(line, m)) << line;
}

// Components at 0.10, 0.11 and 0.12 Hz, a tolerance of 0.001 Hz. The block for 0.1095 Hz belongs to
// 0.11 Hz; a negative direction is stored as its magnitude; a blank line is skipped; the same mode
// in two blocks is one value per component; the later FREQUENCY line with blanks around its fields
// is recognised.
TEST_F(SidewallResults, BlocksAreMatchedToComponentsAndTheirModesStored) {
    Modes m(3, {0.10f, 0.11f, 0.12f});
    results("DPHASE-MODE\n10\n20\n30\nFREQUENCY,0.1095\n" + mode_line(1, "0.12340E-01", "45.0000", "-30.0000") +
            "\n\n" + mode_at(3, 10.0f) + "\n  FREQUENCY , 0.10  \n" + mode_at(1, 0.0f) + "\n");
    read(m, 0.001f);
    EXPECT_EQ(m.stored(1), (std::vector<int>{1}));
    EXPECT_EQ(m.stored(2), (std::vector<int>{1, 3}));
    EXPECT_TRUE(m.stored(3).empty());
    EXPECT_FLOAT_EQ(m.amplitude(1, 2), 0.01234f);
    EXPECT_FLOAT_EQ(m.phase(1, 2), 45.0f);
    EXPECT_FLOAT_EQ(m.direction(1, 2), 30.0f);
    EXPECT_FLOAT_EQ(m.direction(3, 2), 10.0f);
    EXPECT_FLOAT_EQ(m.amplitude(1, 1), 0.01f);
    // Cells without a stored line keep what the caller put there.
    EXPECT_EQ(m.amplitude(2, 2), -9.0f);
    EXPECT_EQ(std::vector<int>({m.use_mode(1), m.use_mode(2), m.use_mode(3)}), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(std::vector<int>({m.use_frequency(1), m.use_frequency(2), m.use_frequency(3)}),
              (std::vector<int>{1, 1, 0}));

    const std::string report_text = report();
    const std::string overview =
        "\nOverview of used/not-used modes\n" + std::string(31, '^') +
        "\n #       mode      used\n---  ------------  ----\n"
        "001  0.100000E+02  YES\n002  0.200000E+02   NO\n003  0.300000E+02  YES\n"
        "\nOverview of used/not-used frequencies\n" +
        std::string(37, '^') +
        "\n  frequency   used\n -----------  ----\n"
        "0.100000E+00  YES\n0.110000E+00  YES\n0.120000E+00   NO\n";
    EXPECT_NE(report_text.find(overview), std::string::npos) << report_text;
}

// Directions up to 90 degrees minus the minimum angle and up to the spurious-free angle of the
// block's frequency are stored; beyond them a line is passed over without a message.
TEST_F(SidewallResults, TheDirectionLimitsOfTheBoardInUse) {
    // At 1.5 Hz the wave length L in 0.8 m of water is between one and two widths of 0.5 m: the
    // spurious-free angle at board 1 is asin(L / 0.5 - 1). Board 2's narrower segments leave only
    // its 80 degrees.
    const double l = linear_wave_length(1.5, 0.8);
    const float spurious = static_cast<float>(std::asin(l / 0.5 - 1.0) * 180.0 / WAVE_PI);
    ASSERT_GT(spurious, 15.0f);
    ASSERT_LT(spurious, 40.0f);
    const std::string file = "DPHASE-MODE\n0\n0\n0\n0\nFREQUENCY,0.1\n" + mode_at(1, 85.0f) + "\n" +
                             mode_at(2, 85.01f) + "\n" + mode_at(3, 80.0f) + "\nFREQUENCY,1.5\n" +
                             mode_at(1, spurious - 0.05f) + "\n" + mode_at(2, spurious + 0.05f) + "\n" +
                             mode_at(3, 40.0f) + "\n" + mode_at(4, 80.01f) + "\n";
    const struct {
        std::int32_t selected;
        std::vector<int> at_low, at_high;
    } cases[] = {
        {1, {1, 3}, {1}},
        {2, {3}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        SIDEWALL_DATA.selected_board = c.selected;
        Modes m(4, {0.1f, 1.5f});
        results(file);
        read(m, 0.01f);
        EXPECT_EQ(m.stored(1), c.at_low);
        EXPECT_EQ(m.stored(2), c.at_high);
    }
}

TEST_F(SidewallResults, ASecondBlockOrModeIsRefusedOnlyWhenSomethingWasStored) {
    const Modes m(2, {0.10f, 0.11f, 0.12f});
    const std::string head = "DPHASE-MODE\n1\n2\nFREQUENCY,0.11\n";
    // Every line of the first block passed over for its direction: the second block is accepted,
    // and so is the second line of the mode whose first was passed over.
    Modes accepted = m;
    results(head + mode_at(1, 89.0f) + "\nFREQUENCY,0.11\n" + mode_at(1, 89.0f) + "\n" + mode_at(1, 10.0f) + "\n");
    read(accepted, 0.001f);
    EXPECT_EQ(accepted.stored(2), (std::vector<int>{1}));

    EXPECT_EQ(refused(head + mode_at(1, 10.0f) + "\nFREQUENCY,0.1105\n" + mode_at(2, 10.0f) + "\n", m),
              (BoxLines{"", "Request for a continued Dalrymple computation,",
                        "but the frequency 0.110500E+00 in file", "RUN7.DAL has more", "frequency blocks.", "",
                        "Please correct."}));
    EXPECT_EQ(refused(head + mode_at(1, 10.0f) + "\n" + mode_at(1, 20.0f) + "\n", m),
              (BoxLines{"", "File: RUN7.DAL", " Frequency block 0.110000E+00",
                        "  Multiple lines with the same mode number found.", "So no further computation."}));
    EXPECT_EQ(refused("DPHASE-MODE\n1\nFREQUENCY,0.1115\n", m),
              (BoxLines{"", "Request for a continued Dalrymple computation,", "but the frequency 0.111500E+00 in file",
                        "RUN7.DAL is no", "frequency component.", "", "Please correct."}));
    EXPECT_EQ(refused("DPHASE-MODE\n1\n", m),
              (BoxLines{"", "Request for a continued Dalrymple computation,", "but NO FREQUENCY-block in file",
                        "RUN7.DAL.", "", "Please correct."}));
}

// A line of the blocks is read first as the keyword reader reads every line of the file (the
// DPHASE-MODE block and the first FREQUENCY line too): comments and blank lines are passed over,
// and a FREQUENCY line opens a block in any case, with tabs as blanks. The mode lines are read in
// their columns as written.
TEST_F(SidewallResults, TheLinesOfTheBlocksAreReadAsEveryLineOfTheFile) {
    const std::vector<std::string> heads = {"frequency,0.11", "\tFREQUENCY,\t0.11\t", "  Frequency , 0.11 ",
                                            "FREQUENCY,\r0.11"};
    for (const std::string& head : heads) {
        SCOPED_TRACE(head);
        Modes m(2, {0.10f, 0.11f});
        results("DPHASE-MODE\n10\n20\nFREQUENCY,0.10\n" + mode_at(1, 10.0f) + "\n* a comment\n  ++ another\n\t\n" +
                head + "\n" + mode_at(2, 20.0f) + "\n");
        read(m, 0.001f);
        EXPECT_EQ(m.stored(1), (std::vector<int>{1}));
        EXPECT_EQ(m.stored(2), (std::vector<int>{2}));
        EXPECT_FLOAT_EQ(m.direction(2, 2), 20.0f);
    }
}

// A line of a block that is no mode line of the file's modes stops the run with the file and the
// line; nothing is written outside the arrays.
TEST_F(SidewallResults, LinesThatAreNoModeLinesAreRefused) {
    const Modes m(2, {0.10f});
    const std::string head = "DPHASE-MODE\n1\n2\nFREQUENCY,0.1\n" + mode_at(1, 10.0f) + "\n";
    const std::string not_numbers[] = {"  is no mode line: columns 1-5, 7-18, 20-29 and 31-40",
                                       "  must hold the mode number, amplitude, phase and direction."};
    const struct {
        std::string line;
        std::vector<std::string> why;
    } cases[] = {
        {mode_at(3, 10.0f), {"  has the mode number 3, but the DPHASE-MODE block", "  gives the modes 1 to 2."}},
        {mode_at(0, 10.0f), {"  has the mode number 0, but the DPHASE-MODE block", "  gives the modes 1 to 2."}},
        {"a note", {not_numbers[0], not_numbers[1]}},
        {"FREQ,0.12", {not_numbers[0], not_numbers[1]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        BoxLines expected = {"", "File: RUN7.DAL", " Frequency block 0.100000E+00", "  Line 6 of the file:",
                             "   " + c.line};
        expected.insert(expected.end(), c.why.begin(), c.why.end());
        expected.insert(expected.end(), {"", "Please correct."});
        EXPECT_EQ(refused(head + c.line + "\n", m), expected);
    }
    // A mode line is read as at most 100 characters: a longer one is refused, whatever stands
    // behind column 100 (it used to be read, cut at 80).
    const std::string padded = mode_at(2, 10.0f) + std::string(100, ' ');
    const BoxLines too_long = refused(head + padded + "\n", m);
    ASSERT_EQ(too_long.size(), 10u);
    EXPECT_EQ(too_long[1], "Error in file:");
    EXPECT_EQ(too_long[3], "Line 6 has more than 100 characters:");
    EXPECT_EQ(too_long[8], "A line of this file may hold at most 100 characters.");
    EXPECT_EQ(refused("DPHASE-MODE\n1\nFREQUENCY,0.1\nFREQUENCY\n", m),
              (BoxLines{"", "Request for a continued Dalrymple computation,",
                        "but a FREQUENCY line in file RUN7.DAL", "has no frequency:", "   FREQUENCY", "",
                        "Please correct."}));
}

}  // namespace
}  // namespace ruvo::test
