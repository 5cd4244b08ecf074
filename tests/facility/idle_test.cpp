// Idle segment lists, parsed line by line into one board's flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facility/idle.hpp"
#include "support/run_fixture.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

// The flags_ array collects the segments marked idle; flags accumulate across calls, so each case
// clears it first.
class IdleLines : public ReportRun {
protected:
    // The segments flagged after the lines, for a board of 20 segments.
    std::vector<int> idle_after(const std::vector<std::string>& lines) {
        // Each line is passed with its length, the WAVEBOARD block number 2 that error boxes
        // quote, and a board of 20 segments.
        for (const std::string& l : lines) IDLE(l, static_cast<std::int32_t>(l.size()), 2, 20, flags_);
        std::vector<int> idle;
        for (int s = 1; s <= MAX_SEGMENTS; ++s)
            if (flags_(s)) idle.push_back(s);
        return idle;
    }
    OneBased<bool, MAX_SEGMENTS> flags_{};
};

struct IdleCase {
    std::vector<std::string> lines{};
    std::vector<int> idle{};
};

// An open range runs to the board's end or from segment 1, so "IDLE,:" marks all 20; repeated and
// overlapping numbers are harmless, and a third part of a range such as ":X" is not read.
TEST_F(IdleLines, NumbersAndRangesRaiseTheirFlags) {
    const std::vector<IdleCase> cases = {
        {{"IDLE"}, {}},
        {{"IDLE,5"}, {5}},
        {{"IDLE,3:7"}, {3, 4, 5, 6, 7}},
        {{"IDLE,18:"}, {18, 19, 20}},
        {{"IDLE,:2"}, {1, 2}},
        {{"IDLE,7:7"}, {7}},
        {{"IDLE,5,5,4:6"}, {4, 5, 6}},
        {{"IDLE,3:5:X"}, {3, 4, 5}},
        {{"IDLE,1", "IDLE,20"}, {1, 20}},
    };
    for (const IdleCase& c : cases) {
        flags_.fill(false);
        EXPECT_EQ(idle_after(c.lines), c.idle) << c.lines.front();
    }
    flags_.fill(false);
    EXPECT_EQ(idle_after({"IDLE,:"}).size(), 20u);
}

TEST_F(IdleLines, AFaultyFieldStopsTheRunWithItsMessage) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"IDLE,7:3", "In a range the lower number is greater than the higher one."},
        {"IDLE,0", "A number which is <= 0."},
        {"IDLE,-2", "A number which is <= 0."},
        {"IDLE,21", "A number which is greater than the number of segments."},
        {"IDLE,1:21", "A number which is greater than the number of segments."},
        {"IDLE,A", "A parameter which is not an integer value."},
        {"IDLE,3.5", "A parameter which is not an integer value."},
        {"IDLE,2,,4", "An empty parameter field."},
    };
    for (const auto& [line, fault] : cases) {
        // Counting the boxes first checks that each fault adds exactly one.
        const std::size_t before = boxes().size();
        flags_.fill(false);
        EXPECT_STOP(10, IDLE(line, static_cast<std::int32_t>(line.size()), 2, 20, flags_));
        const std::vector<BoxLines> all = boxes();
        ASSERT_EQ(all.size(), before + 1) << line;
        EXPECT_EQ(all.back(), (BoxLines{"", "Error found in:", "   WAVEBOARD block number: 2", "   Directive: " + line, "",
                                        fault, ""}));
    }
    // Fields before the faulty one have done their part.
    EXPECT_TRUE(flags_(2));
    // After "IDLE,2,,4" segment 2 is set but 4 is not: the empty field stops the line before it.
    EXPECT_FALSE(flags_(4));
}

}  // namespace
}  // namespace ruvo::test
