// The tested complex value: name, real part, imaginary part, both within bounds.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "Ruvogen/messages.hpp"
#include "facility/tested_complex_value.hpp"
#include "support/run_fixture.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

class TestedComplexValue : public ReportRun {};

// The bounds passed to every call here are plus and minus this value, and they are inclusive.
constexpr float BOUND = 1.0E10f;

// Fields after the imaginary part are ignored, and a part exactly at a bound, such as 1E10, is
// taken.
TEST_F(TestedComplexValue, BothPartsAreTakenWithinInclusiveBounds) {
    const std::vector<std::pair<std::string, std::complex<float>>> cases = {
        {"ZERO,-1.5,2.0", {-1.5f, 2.0f}},
        {"POLE,3,0", {3.0f, 0.0f}},
        {"ZERO,1.0,2.0,X", {1.0f, 2.0f}},
        {"ZERO,1E10,-1E10", {1.0E10f, -1.0E10f}},
    };
    for (const auto& [line, value] : cases) {
        // Preset to (7, 7) so a value left unwritten shows.
        std::complex<float> v{7.0f, 7.0f};
        TESTED_COMPLEX_VALUE(PROGRAM_ID, line, -BOUND, BOUND, v);
        EXPECT_EQ(v, value) << line;
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(TestedComplexValue, AMissingOrFaultyPartStopsTheRunWithItsBox) {
    // The directive word in these boxes follows the line's first field, as the POLE box further
    // down shows.
    const auto missing = [](const std::string& line, BoxLines which) {
        BoxLines box = {"", "The directive ZERO is given,", "but no complex value for it:", "", "   " + line, ""};
        box.insert(box.end(), which.begin(), which.end());
        box.push_back("Please correct.");
        return box;
    };
    const auto illegal = [](const std::string& line) {
        return BoxLines{"", "The directive ZERO is given,", "but it has a not correct value:", "", "   " + line, "",
                        "It has illegal characters.", "", "Please correct."};
    };
    // The bound the value lies beyond: "<=1E10" would not tell what is wrong with -1E11.
    const auto range = [](const std::string& line, const std::string& bound) {
        return BoxLines{"", "The directive ZERO is given", "with a value that is not", "in the wanted range:", "",
                        "    " + line, "", "It must be " + bound, "", "Please correct."};
    };
    // A present but empty field counts as missing, so ",,2.0" reports the real part. Beyond the
    // upper bound only that limit is shown, below the lower only that one, in the box's E format.
    const std::vector<std::pair<std::string, BoxLines>> cases = {
        {"ZERO,-1.5", missing("ZERO,-1.5", {"The imaginar part is missing."})},
        {"ZERO,,2.0", missing("ZERO,,2.0", {"The real part is missing."})},
        {"ZERO", missing("ZERO", {"Both the real part and the", "imaginar part is missing."})},
        {"ZERO,A", missing("ZERO,A", {"The imaginar part is missing."})},   // presence is tested first
        {"ZERO,A,2.0", illegal("ZERO,A,2.0")},
        {"ZERO,1.0,B", illegal("ZERO,1.0,B")},
        {"ZERO,1E11,0", range("ZERO,1E11,0", "<=0.100000E+11")},
        {"ZERO,-1E11,0", range("ZERO,-1E11,0", ">=-.100000E+11")},
        {"ZERO,0,-2E10", range("ZERO,0,-2E10", ">=-.100000E+11")},
    };
    for (const auto& [line, box] : cases) {
        const std::size_t before = boxes().size();
        std::complex<float> v{7.0f, 7.0f};
        EXPECT_STOP(10, TESTED_COMPLEX_VALUE(PROGRAM_ID, line, -BOUND, BOUND, v));
        // A refused line leaves v untouched.
        EXPECT_EQ(v, std::complex<float>(7.0f, 7.0f)) << line;
        const std::vector<BoxLines> all = boxes();
        ASSERT_EQ(all.size(), before + 1) << line;
        EXPECT_EQ(all.back(), box) << line;
    }
}

// Bounds within the marker range are both shown.
TEST_F(TestedComplexValue, FiniteBoundsAreBothShown) {
    std::complex<float> v;
    // The real part 0.25 lies inside plus and minus 0.5 but the imaginary 1 does not; with these
    // finite bounds the box lists both limits, joined by " and".
    EXPECT_STOP(10, TESTED_COMPLEX_VALUE(PROGRAM_ID, "POLE,0.25,1", -0.5f, 0.5f, v));
    EXPECT_EQ(boxes().back(), (BoxLines{"", "The directive POLE is given", "with a value that is not",
                                        "in the wanted range:", "", "    POLE,0.25,1", "", "It must be",
                                        "   >=-.500000E+00", " and", "   <=0.500000E+00", "", "Please correct."}));
}

}  // namespace
}  // namespace ruvo::test
