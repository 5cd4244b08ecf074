// A failure handed back to the caller: nothing is written until the caller ends the run with it,
// and then its lines come out in their form and the run stops as the failure says.
#include "Ruvogen/failure.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/run_fixture.hpp"
#include "support/stop_check.hpp"

namespace ruvo {
namespace {

class FailureRun : public test::ReportRun {};

Result<float> half_of(float x) {
    if (x < 0.0f) return error_lines_failure({" negative"}, 10);
    return 0.5f * x;
}

TEST_F(FailureRun, AValueOrAFailureComesBackWithoutAnyOutput) {
    const Result<float> good = half_of(3.0f);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value(), 1.5f);
    EXPECT_TRUE(good.status().ok());
    EXPECT_EQ(or_stop(good), 1.5f);

    const Result<float> bad = half_of(-1.0f);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.failure(), error_lines_failure({" negative"}, 10));
    EXPECT_FALSE(bad.status().ok());
    EXPECT_EQ(report(), "");
}

TEST_F(FailureRun, ABoxedFailureWritesItsBoxAndStopsWithCode10) {
    const Status status = boxed_failure({" ", "Module>>TEST:", "  Something is wrong.", " "});
    EXPECT_EQ(report(), "");
    EXPECT_STOP(10, or_stop(status));
    const std::vector<test::BoxLines> all = boxes();
    ASSERT_EQ(all.size(), 1u) << report();
    // A line of one blank comes out as an empty line.
    EXPECT_EQ(all[0], (test::BoxLines{"", "Module>>TEST:", "  Something is wrong.", ""}));
}

TEST_F(FailureRun, ErrorLinesGoOutAsTheyStandAndStopWithTheirCodeOrWithoutOne) {
    EXPECT_STOP(100, STOP_WITH(error_lines_failure({" FIRST LINE", "", "  third"}, 100)));
    EXPECT_NE(report().find(" FIRST LINE\n\n  third\n"), std::string::npos) << report();
    EXPECT_TRUE(boxes().empty());
    EXPECT_STOP_TEXT("", STOP_WITH(error_lines_failure({" NO CODE"}, std::nullopt)));
    EXPECT_TRUE(report_has_line(" NO CODE")) << report();
}

}  // namespace
}  // namespace ruvo
