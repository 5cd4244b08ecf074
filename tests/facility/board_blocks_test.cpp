// The census of the WAVEBOARD blocks: their count, their ordering numbers and their closing lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facility_test_env.hpp"

namespace ruvo::test {
namespace {

// One census case: the facility text to read and, when the reading must end normally, the number
// of boards expected; otherwise the lines expected in the first box after its file frame.
struct BlockCensusCase {
    const char* what;
    std::string facility{};
    // Compared only when fault is empty; the fault cases carry 0 here and it is never checked.
    int board_count{};        // when read
    // An empty list is what marks a case as one that must end normally.
    BoxLines fault{};         // the lines after the box's " file:" frame
};

TEST(BoardBlocks, TheBlocksAreCountedAndTheirNumbersTested) {
    const std::string b1 = wave_board("WAVEBOARD,1", BOARD_1_LINE);
    const std::string b2 = wave_board("WAVEBOARD,2", BOARD_2_LINE);
    const std::string plain = wave_board("WAVEBOARD");
    // The box shared by both orders of a numbered block beside an unnumbered one, whichever of the
    // two comes first.
    const BoxLines all_numbered = {"More than one WAVEBOARD-block is found, so", "each block must have a number.",
                                   "Nevertheless at least one block has no number."};
    // The three-block case is refused on its count before any number is looked at, so its box says
    // nothing of the plain block. Numbers print as four digits with leading zeros (3 as 0003, 0 as
    // 0000), while -1 is expected to print as ****. In the case of a wrong first number before a
    // missing second, the box names 5 and says nothing of the missing number.
    const std::vector<BlockCensusCase> cases = {
        {"one block without a number", plain, 1, {}},
        {"one block numbered 1", b1, 1, {}},
        {"a lower-case first line with blanks", wave_board("  waveboard , 1"), 1, {}},
        {"an empty second field is no number", wave_board("WAVEBOARD,"), 1, {}},
        {"two blocks, 2 before 1", b2 + b1, 2, {}},
        {"no block", "MIN-FREQUENCY,0.1\n", 0, {"There must be one WAVEBOARD-block at least in this file."}},
        {"three blocks, before their numbers", b1 + b1 + plain, 0,
         {"Utmost two WAVEBOARD-blocks are allowed.", "", " Number of blocks found: 0003"}},
        {"number 2 alone", b2, 0,
         {"The ordering number of a WAVEBOARD-block is 2,", "but only one WAVEBOARD-block is found.",
          "It is allowed to give no number or", "the ordering number 1."}},
        {"number 3", wave_board("WAVEBOARD,3"), 0,
         {"The ordering number of a WAVEBOARD-block must be 1 or 2.", "", " Number found: 0003"}},
        {"number 0", wave_board("WAVEBOARD,0"), 0,
         {"The ordering number of a WAVEBOARD-block must be 1 or 2.", "", " Number found: 0000"}},
        {"number -1", wave_board("WAVEBOARD,-1"), 0,
         {"The ordering number of a WAVEBOARD-block must be 1 or 2.", "", " Number found: ****"}},
        {"number 1 twice", b1 + b1, 0,
         {"The ordering number of a WAVEBOARD-block must be unique.", "", " Number found more than once: 0001"}},
        {"numbered, then without a number", b1 + plain, 0, all_numbered},
        {"without a number, then numbered", plain + b2, 0, all_numbered},
        {"a wrong first number before the missing second", wave_board("WAVEBOARD,5") + plain, 0,
         {"The ordering number of a WAVEBOARD-block must be 1 or 2.", "", " Number found: 0005"}},
        // Without its END:WAVEBOARD a block would take the next block's lines as its own.
        {"the first block not closed", "WAVEBOARD,1\nHINGE,NO\nDEFLECTION,1\n" + b2, 0,
         {"A WAVEBOARD-block is followed by another WAVEBOARD directive", "before its END:WAVEBOARD directive.", "",
          " Number of the block in the file: 0001"}},
        {"the last block not closed", b1 + "WAVEBOARD,2\nHINGE,NO\nDEFLECTION,1\n", 0,
         {"A WAVEBOARD-block has no END:WAVEBOARD directive.", "", " Number of the block in the file: 0002"}},
    };
    for (const BlockCensusCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FacilityRun run = read_facility(c.facility);
        // A case with no fault lines must end normally and give its count; any other case must
        // stop with its box.
        if (c.fault.empty()) {
            EXPECT_TRUE(run.normal_end()) << run.result.report;
            EXPECT_EQ(run.boards.board_count, c.board_count);
        } else {
            // Every refused census in this table is expected to end with exit status 10.
            EXPECT_EQ(run.result.exit_status, 10);
            // The fault box opens with a blank line, the file name frame and another blank line;
            // the case's own lines follow it.
            BoxLines expected = {"", " file:BASIN.POS", ""};
            expected.insert(expected.end(), c.fault.begin(), c.fault.end());
            EXPECT_EQ(run.first_box(), expected);
        }
    }
}

// Each block's fields go to the board of its number, whatever its place in the file.
TEST(BoardBlocks, EachBlockDescribesTheBoardOfItsNumber) {
    // Block 2 comes first in the file, so each board's fields must follow its number and not its
    // place.
    const FacilityRun run = read_facility(wave_board("WAVEBOARD,2", "INDICATION,SECOND\nDEFLECTION,2\n" + BOARD_2_LINE) +
                                          wave_board("WAVEBOARD,1", "DEFLECTION,1\n" + BOARD_1_LINE));
    ASSERT_TRUE(run.normal_end()) << run.result.report;
    // Board 1 has no INDICATION, so its name is its number as text; board 2 takes its name from
    // its INDICATION line.
    EXPECT_EQ(run.boards.name(1).str(), "1");
    EXPECT_EQ(run.boards.name(2).str(), "SECOND");
    EXPECT_FLOAT_EQ(run.boards.deflection(1), 1.0f);
    EXPECT_FLOAT_EQ(run.boards.deflection(2), 2.0f);
}

}  // namespace
}  // namespace ruvo::test
