// The rules that the subsystems share through the model: the value markers, the wave-type and
// crest predicates, the kind of a board and the Hm0 factor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "model/spectrum_records.hpp"

namespace ruvo::test {
namespace {

// A magnitude beyond 1.0E9 is a marker; 1.0E9 itself, and NaN, are not.
TEST(Rules, Markers) {
    EXPECT_TRUE(marked(NOT_SET));
    EXPECT_TRUE(marked(NOT_GIVEN));
    EXPECT_TRUE(marked(2.0E9f));
    EXPECT_TRUE(marked(-std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(marked(MARKER_MAGNITUDE));
    EXPECT_FALSE(marked(-MARKER_MAGNITUDE));
    EXPECT_FALSE(marked(359.9f));
    EXPECT_FALSE(marked(-90.0f));
    EXPECT_FALSE(marked(0.0f));
    EXPECT_FALSE(marked(std::numeric_limits<float>::quiet_NaN()));
}

// Wave types 1 and 2 are given as components, 3 to 7 as spectra; 0 (not yet read) is neither.
TEST(Rules, WaveTypes) {
    WavetypeData w;
    for (std::int32_t t = 0; t <= WAVE_TYPE_MEASUREMENT; ++t) {
        w.wave_type = t;
        EXPECT_EQ(w.component_waves(), t == WAVE_TYPE_REGULAR || t == WAVE_TYPE_MULTI_CHROMATIC) << t;
        EXPECT_EQ(w.spectral_waves(), t >= WAVE_TYPE_PM_SPECTRUM) << t;
    }
}

// The crest types and generation modes as the WAVETYPE step writes them.
TEST(Rules, CrestTypesAndGenerationModes) {
    struct Case {
        const char* word;
        bool longcrested, shortcrested, cyclic;
    };
    const Case cases[] = {{"LONGCRESTED", true, false, false},         {"SHORTCRESTED", false, true, false},
                          {"NO-DIRECTIONAL-TYPE", false, false, false}, {"CYCLIC", false, false, true},
                          {"DURATION", false, false, false},            {"", false, false, false}};
    for (const Case& c : cases) {
        WavetypeData w;
        w.type_word = c.word;
        EXPECT_EQ(w.longcrested(), c.longcrested) << c.word;
        EXPECT_EQ(w.shortcrested(), c.shortcrested) << c.word;
        EXPECT_EQ(w.cyclic(), c.cyclic) << c.word;
    }
}

// A board given as HINGE,NO is a piston; a hinge at or above the floor makes a flap, one below it
// a flap that moves the whole column, however deep the hinge lies.
TEST(Rules, KindOfBoard) {
    struct Case {
        bool hinged;
        float level;
        BoardKind kind;
    };
    const Case cases[] = {{false, NOT_GIVEN, BoardKind::PISTON},
                          {true, 0.3f, BoardKind::FLAP},
                          {true, 0.0f, BoardKind::FLAP},
                          {true, -0.5f, BoardKind::FLAP_BELOW_FLOOR},
                          {true, -5.0E9f, BoardKind::FLAP_BELOW_FLOOR}};
    for (const Case& c : cases) {
        BoardData d;
        d.hinged(2) = c.hinged;
        d.hinge_level(2) = c.level;
        EXPECT_EQ(d.kind(2), c.kind) << c.level;
        EXPECT_EQ(turns_about_hinge(c.level), c.kind == BoardKind::FLAP) << c.level;
    }
}

// Hm0 = 4.0004 sqrt(m0): the square of the factor is 16.0032 in single precision.
TEST(Rules, Hm0Factor) {
    EXPECT_EQ(HM0_FACTOR, 4.0004f);
    EXPECT_EQ(HM0_SQUARE_FACTOR, 16.0032f);
}

}  // namespace
}  // namespace ruvo::test
