#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "platform/run_record.hpp"
#include "platform/screen.hpp"
#include "platform/units.hpp"
#include "support/run_helper.hpp"
#include "support/stop_check.hpp"
#include "support/temp_dir.hpp"

namespace ruvo {
namespace {

using test::lines_of;

// A paged report of 10 lines a page on unit 11, which is also the error file.
class MessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_run_state();
        set_screen(std::make_unique<VirtualScreen>());
        RUN_DATA.time_text = " 09:05 AM Tuesday  5 July 2005";
        RUN_DATA.program_name = "TALVIREN";
        RUN_DATA.version = 2.5f;
        PAGE_DATA.lines_per_page = 10;
        OpenSpec how;
        how.name = dir_.file("REPORT.OUT");
        how.status = UnitStatus::Replace;
        how.action = UnitAction::Write;
        ASSERT_EQ(UNITS().open(11, how), 0);
        UNIT_DATA.report_unit = 11;
        UNIT_DATA.error_unit = 11;
        std::int32_t unit = 11;
        SETLU(unit, SetluWord::INIT);
        PAGN2(PageWord::INIT, "");
    }
    void TearDown() override {
        reset_run_state();
        set_screen(nullptr);
    }
    std::vector<std::string> report() {
        UNITS().flush(11);
        return lines_of(dir_.read("REPORT.OUT"));
    }
    test::TempDir dir_;
};

TEST_F(MessageTest, HeadingNamesTheProgramWithoutTrailingBlanks) {
    PAGN2(PageWord::NEWLINE, "before");
    MESSAGE_BODY(BoxWord::START, "TALVIREN   ");
    PAGN2(PageWord::NEWLINE, "Please correct.");
    MESSAGE_BODY(BoxWord::END, "TALVIREN");
    const auto lines = report();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], " 09:05 AM Tuesday  5 July 2005.  program = TALVIREN Version 2.50");
    EXPECT_EQ(lines[3], "before");
    EXPECT_EQ(lines[4], "********** >>message from program TALVIREN<< ***");
    EXPECT_EQ(lines[5], "Please correct.");
    EXPECT_EQ(lines[6], "**********");
}

// A control word outside the list of its routine can only come from the program itself: it is a
// coding error, which stops the run with stop code 1 and never passes silently.
TEST_F(MessageTest, AControlWordOutsideItsListIsACodingErrorWithStop1) {
    struct Case {
        std::string first_line;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {" MESSAGE_BODY>No correct type.", [] { MESSAGE_BODY(static_cast<BoxWord>(7), "TALVIREN"); }},
        {" PAGN2>No correct control word.", [] { PAGN2(static_cast<PageWord>(7), "lost"); }},
        {" SETLU>No correct control word.",
         [] {
             std::int32_t unit = 11;
             SETLU(unit, static_cast<SetluWord>(7));
         }},
        {" SLEZEN>No correct mode.",
         [] {
             FixedText<LINE_LENGTH> line;
             std::int32_t n = 0;
             SLEZEN(11, line, n, static_cast<ReaderMode>(7));
         }},
        {" VULREG>No correct need.", [] { VULREG("BLOCK", "END:BLOCK", 11, static_cast<BlockNeed>(7), ReaderMode::CHANGE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_line);
        TearDown();
        SetUp();
        PAGN2(PageWord::NEWLINE, "before");
        EXPECT_STOP(1, c.call());
        const auto lines = report();
        ASSERT_GE(lines.size(), 7u);
        EXPECT_EQ(lines[3], "before");
        EXPECT_EQ(lines[4], c.first_line);
        EXPECT_EQ(lines[5], "              This is a coding error.");
        EXPECT_EQ(lines[6], "              WARN administrator.");
        // ENDPR has completed the report: its last line is the last page's footer.
        EXPECT_EQ(lines.back(), std::string(74, ' ') + "/1");
    }
}

// The whole warning box in one call, from a fixed list or from lines collected first: the box of
// MESSAGE_BODY START, the lines and MESSAGE_BODY END, and the run goes on.
TEST_F(MessageTest, AWarningMessageIsTheBoxOfItsLinesAndTheRunGoesOn) {
    struct Case {
        std::string name;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"fixed list", [] { WARNING_MESSAGE({"WARNING", "======="}); }},
        {"collected lines",
         [] {
             const std::vector<std::string> lines{"WARNING", "======="};
             WARNING_MESSAGE(lines);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        PAGN2(PageWord::NEWLINE, "before");
        c.call();
        PAGN2(PageWord::NEWLINE, "after");
        const auto lines = report();
        ASSERT_GE(lines.size(), 9u);
        EXPECT_EQ(lines[3], "before");
        EXPECT_EQ(lines[4], "********** >>message from program TALVIREN<< ***");
        EXPECT_EQ(lines[5], "WARNING");
        EXPECT_EQ(lines[6], "=======");
        EXPECT_EQ(lines[7], "**********");
        EXPECT_EQ(lines.back(), "after");
    }
}

// A fatal box of lines collected first: the box, the completed report, and stop code 10.
TEST_F(MessageTest, AFatalMessageOfCollectedLinesStopsWithCode10) {
    PAGN2(PageWord::NEWLINE, "before");
    const std::vector<std::string> lines{" ", "Please correct."};
    EXPECT_STOP(10, FATAL_MESSAGE(lines));
    const auto report_lines = report();
    ASSERT_GE(report_lines.size(), 8u);
    EXPECT_EQ(report_lines[3], "before");
    EXPECT_EQ(report_lines[4], "********** >>message from program TALVIREN<< ***");
    EXPECT_EQ(report_lines[5], "Please correct.");
    EXPECT_EQ(report_lines[6], "**********");
    EXPECT_EQ(report_lines.back(), std::string(74, ' ') + "/1");
}

// The readers that are told the program name to show: the same box under that name, without its
// trailing blanks, and stop code 10.
TEST_F(MessageTest, AFatalMessageUnderAGivenNameHeadsTheBoxWithThatName) {
    PAGN2(PageWord::NEWLINE, "before");
    const std::vector<std::string> lines{" ", "Please correct."};
    EXPECT_STOP(10, FATAL_MESSAGE("RUVOGEN  ", lines));
    const auto report_lines = report();
    ASSERT_GE(report_lines.size(), 8u);
    EXPECT_EQ(report_lines[3], "before");
    EXPECT_EQ(report_lines[4], "********** >>message from program RUVOGEN<< ***");
    EXPECT_EQ(report_lines[5], "Please correct.");
    EXPECT_EQ(report_lines[6], "**********");
    EXPECT_EQ(report_lines.back(), std::string(74, ' ') + "/1");
}

}  // namespace
}  // namespace ruvo
