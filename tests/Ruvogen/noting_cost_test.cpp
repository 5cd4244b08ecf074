// Noting the lines that the reader hands out (for the fields that nothing reads) costs a line the
// same wherever it stands in its block. The work is counted, not timed: every heap allocation of
// this test program is counted.
#include <gtest/gtest.h>

#include <string>

#include "Ruvogen/keyword_reader.hpp"
#include "reader_test_env.hpp"
#include "support/allocation_count.hpp"

namespace ruvo {
namespace {

class NotingCost : public test::ReaderRun {
protected:
    // The allocations that the reader takes to hand out the LINES IDLE lines of a WAVEBOARD block
    // one after the other, as the board reader asks for them (each line longer than a short text
    // holds without the heap).
    long handing_out(int lines) {
        std::string content = "WAVEBOARD\n";
        for (int i = 0; i < lines; ++i) content += "  IDLE,1:2,3:4,5:6,7:8\n";
        content += "END:WAVEBOARD\n";
        UNITS().close(INPUT_UNIT);
        const int lu = open_text("BASIN.POS", content);
        set_keyword_file(lu, KeywordFile::FACILITY);
        VULREG("WAVEBOARD", "END:WAVEBOARD", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
        READER_DATA.restart = true;
        int found = 0;
        const long before = test::ALLOCATIONS.load();
        while (ZOEK("IDLE")) ++found;
        const long taken = test::ALLOCATIONS.load() - before;
        EXPECT_EQ(found, lines);
        return taken;
    }
};

TEST_F(NotingCost, ALineCostsTheSameWhereverItStandsInItsBlock) {
    const long hundred = handing_out(100);
    const long four_hundred = handing_out(400);
    ASSERT_GT(hundred, 0);
    // Four times the lines take four times the work (give or take what a block costs once), not
    // the sixteen times of a cost that grows with the square of the lines.
    EXPECT_LT(four_hundred, 5 * hundred) << hundred << " allocations for 100 lines, " << four_hundred << " for 400";
}

}  // namespace
}  // namespace ruvo
