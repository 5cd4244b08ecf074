#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "model/direction_records.hpp"

namespace ruvo {
namespace {

// The method is compared as taken to its used length; a length out of range never reads beyond
// the field.
TEST(DirectionsRecords, MethodWordIsTakenToTheMethodLength) {
    struct Case {
        std::string_view method;
        int length;
        std::string_view word;
    };
    const std::vector<Case> cases = {
        {"CONTINUED", 9, "CONTINUED"},
        {"PREPARE", 4, "PREP"},
        {"NONE", 0, ""},
        {"NONE", -3, ""},
        {"NONE", 40, "NONE      "},
    };
    for (const auto& c : cases) {
        SidewallData sidewall;
        sidewall.method = c.method;
        sidewall.method_length = c.length;
        EXPECT_EQ(sidewall.method_word(), c.word) << c.method << " " << c.length;
    }
}

}  // namespace
}  // namespace ruvo
