/*
 * Tests CHECK_WAVETYPE_BLOCKS, which finds the one WAVETYPE block in the command file, checks its
 * name, and loads the block into the block buffer. It also tests DIRECTIONAL_OK, which decides the
 * crest type against the boards that can make directional waves. The check takes its query flag by
 * reference. In query mode it only answers whether the block is a bimodal sea, and loads the block
 * just in that case. In full mode a bimodal sea is turned into a prescribed spectrum, with added
 * DENSITY and DIRECTION sub-blocks that read the sea's DNS and DIR files. Faults are expected to
 * stop with code 10 and one box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "driver/wavetype.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "support/stop_check.hpp"
#include "wavetype_test_env.hpp"

namespace ruvo {
namespace {

using test::BoxLines;

// The plain WAVETYPE run, named for the block tests.
class WavetypeBlock : public test::WavetypeRun {};

// ---- the block as a whole ---------------------------------------------------------------------

struct BlockFault {
    // A label for the trace, the command text, whether the check runs as a query, and the box
    // expected.
    const char* what;
    const char* command;
    bool query;
    BoxLines box;
};

const BoxLines NO_BLOCK = {"",
                           "The number of WAVETYPE-blocks must be one.",
                           "No block found in the command file.",
                           "It might be a typing failure.",
                           "Please correct."};
const BoxLines TWO_BLOCKS = {"", "The number of WAVETYPE-blocks must be one.",
                             "More than one block found in the command file.", "Please correct."};
// A closing line that stands before the block does not close it.
const BoxLines NOT_CLOSED = {"", "No END:WAVETYPE found.", "", "It is obliged to close the block."};

BoxLines no_name(const std::string& echo) {
    return {"", "No name found in the WAVETYPEline:", "", "     " + echo, "", "Please correct."};
}

// A second WAVETYPE line counts as a second block even in lower case, without a name and inside
// the first block. Names are read in upper case without blanks: "wave type , ,x" is echoed as
// WAVETYPE,,X. An unclosed block is refused in query mode too.
const std::vector<BlockFault> BLOCK_FAULTS = {
    {"no block", "DEPTH,1\nWAVE-TYPE,REGULAR\n", false, NO_BLOCK},
    {"no block, query", "DEPTH,1\n", true, NO_BLOCK},
    {"two blocks", "WAVETYPE,REGULAR\nEND:WAVETYPE\nWAVETYPE,REGULAR\nEND:WAVETYPE\n", false, TWO_BLOCKS},
    {"a second WAVETYPE line anywhere", "WAVETYPE,PM-SPECTRUM\nHM0,1\nwavetype\nEND:WAVETYPE\n", true, TWO_BLOCKS},
    {"no name", "WAVETYPE\nEND:WAVETYPE\n", false, no_name("WAVETYPE")},
    {"empty name", "wave type , ,x\nEND:WAVETYPE\n", true, no_name("WAVETYPE,,X")},
    {"closing line before the block", "END:WAVETYPE\nWAVETYPE,REGULAR\nHEIGHT,1\n", false, NOT_CLOSED},
    {"unclosed bimodal sea, query", "WAVETYPE,BIMODALSEAS\nBIMODALSEAS-FILE,SEA.TXT\n", true, NOT_CLOSED},
};

// query is a plain bool because the check writes its answer into it.
TEST_F(WavetypeBlock, EveryFaultOfTheBlockStopsWithItsBox) {
    for (const BlockFault& f : BLOCK_FAULTS) {
        SCOPED_TRACE(f.what);
        TearDown();
        SetUp();
        command(f.command);
        bool query = f.query;
        EXPECT_STOP(10, CHECK_WAVETYPE_BLOCKS(query));
        EXPECT_EQ(only_box(), f.box);
    }
}

// A name that only begins with a correct one, such as REGULARS, is refused with the list of names.
TEST_F(WavetypeBlock, AnUnknownNameListsTheCorrectNames) {
    const BoxLines expected = {"",
                               "No correct name found in the WAVETYPE line:",
                               "",
                               "     WAVETYPE,REGULARS",
                               "",
                               "Correct names to be used:",
                               "",
                               "   REGULAR",
                               "   MULTI-CHROMATIC",
                               "   PM-SPECTRUM",
                               "   JONSWAP-SPECTRUM",
                               "   TMA-SPECTRUM",
                               "   PRESCRIBED-SPECTRUM",
                               "   USER-SPECTRUM",
                               "   MEASUREMENT",
                               ""};
    command("WAVETYPE,REGULARS\nEND:WAVETYPE\n");
    bool query = false;
    EXPECT_STOP(10, CHECK_WAVETYPE_BLOCKS(query));
    EXPECT_EQ(only_box(), expected);
}

// Names are matched in any case. TMA-SPECTRUM gives wave type 4 like JONSWAP-SPECTRUM, with the
// TMA flag set. BIMODALSEAS gives 5 like PRESCRIBED-SPECTRUM.
TEST_F(WavetypeBlock, TheNameGivesTheWaveTypeAndTheTmaFlag) {
    struct Row {
        const char* name;
        int wave_type;
        bool tma;
    };
    const std::vector<Row> rows = {
        {"REGULAR", 1, false},          {"MULTI-CHROMATIC", 2, false},  {"PM-SPECTRUM", 3, false},
        {"JONSWAP-SPECTRUM", 4, false}, {"tma-spectrum", 4, true},      {"PRESCRIBED-SPECTRUM", 5, false},
        {"BIMODALSEAS", 5, false},      {"USER-SPECTRUM", 6, false},    {"Measurement", 7, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The flag is set to the opposite first, so the test sees the check write it.
        WAVETYPE_DATA.tma = !row.tma;
        command(std::string("wavetype, ") + row.name + "\nHEIGHT,1\nEND:WAVETYPE\nDEPTH,1\n");
        bool query = false;
        CHECK_WAVETYPE_BLOCKS(query);
        EXPECT_EQ(WAVETYPE_DATA.wave_type, row.wave_type);
        EXPECT_EQ(WAVETYPE_DATA.tma, row.tma);
        // Only the block is loaded: its start line, HEIGHT and END:WAVETYPE, but not the DEPTH
        // line after it.
        ASSERT_EQ(READER_DATA.block_line_count, 3);
        EXPECT_EQ(block_line(2), "HEIGHT,1");
        EXPECT_EQ(READER_DATA.line.str(), "END:WAVETYPE");
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(WavetypeBlock, TheQueryAnswersOnlyForABimodalSea) {
    // Any other name, also one the full check refuses, is answered FALSE without loading the block.
    for (const char* name : {"PM-SPECTRUM", "PM"}) {
        // Preset so that the test can show the query loads nothing and sets no wave type.
        READER_DATA.block_line_count = 0;
        WAVETYPE_DATA.wave_type = 0;
        command(std::string("WAVETYPE,") + name + "\nHM0,1\nEND:WAVETYPE\n");
        bool query = true;
        CHECK_WAVETYPE_BLOCKS(query);
        EXPECT_FALSE(query) << name;
        EXPECT_EQ(READER_DATA.block_line_count, 0) << name;
        EXPECT_EQ(WAVETYPE_DATA.wave_type, 0) << name;
    }
    EXPECT_TRUE(boxes().empty());

    WAVETYPE_DATA.wave_type = 0;
    command("WAVETYPE,BIMODALSEAS\nBIMODALSEAS-FILE,SEA.TXT\nEND:WAVETYPE\n");
    bool query = true;
    CHECK_WAVETYPE_BLOCKS(query);
    EXPECT_TRUE(query);
    EXPECT_EQ(READER_DATA.block_line_count, 3);
    // Even for a bimodal sea the query loads the block but leaves the wave type unset.
    EXPECT_EQ(WAVETYPE_DATA.wave_type, 0);
}

// ---- the lines of a bimodal sea ---------------------------------------------------------------

class BimodalLines : public test::WavetypeRun {
protected:
    // Sets the bimodal state as the check reads it: the flag, the file name and its length.
    void bimodal(std::string_view file_name) {
        WAVETYPE_DATA.bimodal = true;
        WAVETYPE_DATA.bimodal_file = file_name;
        WAVETYPE_DATA.bimodal_file_length = static_cast<std::int32_t>(file_name.size());
    }
    // The buffer's lines, counted from 1.
    std::vector<std::string> buffer() {
        std::vector<std::string> out;
        for (int i = 1; i <= READER_DATA.block_line_count; ++i) out.push_back(block_line(i));
        return out;
    }
};

// Seven lines go in before END:WAVETYPE: SHORTCRESTED and the two sub-blocks. Their FILE names
// swap the extension of SEAS/SEA1.TXT for DNS and DIR. bimodal_file is left holding the DIR name,
// whose length is still 13.
TEST_F(BimodalLines, ABlockWithoutShortcrestedGrowsBySevenLines) {
    bimodal("SEAS/SEA1.TXT");
    command("WAVETYPE,BIMODALSEAS\nBIMODALSEAS-FILE,SEAS/SEA1.TXT\nDURATION,600\nEND:WAVETYPE\n");
    bool query = false;
    CHECK_WAVETYPE_BLOCKS(query);
    const std::vector<std::string> expected = {
        "WAVETYPE,BIMODALSEAS", "BIMODALSEAS-FILE,SEAS/SEA1.TXT", "DURATION,600", "SHORTCRESTED", "DENSITY",
        "FILE,SEAS/SEA1.DNS",   "END:DENSITY",                    "DIRECTION",    "FILE,SEAS/SEA1.DIR",
        "END:DIRECTION",        "END:WAVETYPE"};
    EXPECT_EQ(buffer(), expected);
    EXPECT_EQ(WAVETYPE_DATA.wave_type, WAVE_TYPE_PRESCRIBED_SPECTRUM);
    EXPECT_EQ(WAVETYPE_DATA.bimodal_file.str(), "SEAS/SEA1.DIR");
    EXPECT_EQ(WAVETYPE_DATA.bimodal_file_length, 13);
}

// With its own SHORTCRESTED line the block grows by six lines.
TEST_F(BimodalLines, AnOwnShortcrestedLineIsNotAddedAgain) {
    bimodal("SEA.TXT");
    command("WAVETYPE,BIMODALSEAS\nSHORTCRESTED\nEND:WAVETYPE\n");
    bool query = false;
    CHECK_WAVETYPE_BLOCKS(query);
    const std::vector<std::string> expected = {"WAVETYPE,BIMODALSEAS", "SHORTCRESTED",  "DENSITY",
                                               "FILE,SEA.DNS",         "END:DENSITY",   "DIRECTION",
                                               "FILE,SEA.DIR",         "END:DIRECTION", "END:WAVETYPE"};
    EXPECT_EQ(buffer(), expected);
}

// The name has 100 characters. "FILE," plus 95 A's fills the 100 characters of a line, so the rest
// of the name and its extension are dropped.
TEST_F(BimodalLines, ALongFileNameIsCutToTheRoomOfTheLine) {
    const std::string name = std::string(96, 'A') + ".TXT";
    bimodal(name);
    command("WAVETYPE,BIMODALSEAS\nEND:WAVETYPE\n");
    bool query = false;
    CHECK_WAVETYPE_BLOCKS(query);
    EXPECT_EQ(block_line(4), "FILE," + std::string(95, 'A'));
    EXPECT_EQ(READER_DATA.block_line_length(4), 100);
}

// The block buffer holds 500 lines: the room is tested before a line is added.
TEST_F(BimodalLines, TheLinesMustFitTheBlockBuffer) {
    // filler is the number of HM0 lines, and fits says whether the grown block stays within the
    // buffer.
    struct Row {
        int filler;
        bool shortcrested;
        bool fits;
    };
    // The block has filler + 2 lines, one more with SHORTCRESTED.
    for (const Row& row : std::vector<Row>{{491, false, true}, {492, false, false}, {491, true, true},
                                           {492, true, false}}) {
        SCOPED_TRACE(std::to_string(row.filler) + (row.shortcrested ? " with SHORTCRESTED" : ""));
        TearDown();
        SetUp();
        bimodal("SEA.TXT");
        std::string text = "WAVETYPE,BIMODALSEAS\n";
        if (row.shortcrested) text += "SHORTCRESTED\n";
        for (int i = 0; i < row.filler; ++i) text += "HM0,1\n";
        command(text + "END:WAVETYPE\n");
        const int lines = row.filler + 2 + (row.shortcrested ? 1 : 0);
        bool query = false;
        if (row.fits) {
            CHECK_WAVETYPE_BLOCKS(query);
            EXPECT_EQ(READER_DATA.block_line_count, lines + (row.shortcrested ? 6 : 7));
            EXPECT_EQ(block_line(READER_DATA.block_line_count), "END:WAVETYPE");
            EXPECT_TRUE(boxes().empty());
        } else {
            EXPECT_STOP(10, CHECK_WAVETYPE_BLOCKS(query));
            const BoxLines expected = {"",
                                       "The WAVETYPE block of the bimodal sea has " + std::to_string(lines) + " lines.",
                                       "The lines that read its DNS and DIR files need " +
                                           std::to_string(row.shortcrested ? 6 : 7) + " more,",
                                       "but the block may hold at most 500 lines.",
                                       "",
                                       "Please shorten the block."};
            EXPECT_EQ(only_box(), expected);
            // A refused block is left as it was loaded, with END:WAVETYPE still last.
            EXPECT_EQ(READER_DATA.block_line_count, lines);
            EXPECT_EQ(block_line(lines), "END:WAVETYPE");
        }
    }
}

// ---- the crest type ---------------------------------------------------------------------------

enum class Outcome { None, Warning, Fatal };

// One crest case. boards holds one entry per board, true when that board can make directional
// waves. type_word and angles_ignored are checked only when the run does not stop.
struct Crest {
    const char* what;
    const char* name;
    const char* body;
    std::vector<bool> boards;
    bool bimodal;
    Outcome outcome;
    const char* type_word;
    bool angles_ignored;
    BoxLines box;  // empty: no box
};

// The box for an angle with no crest word. With one plain board it is a warning and the angles are
// ignored; with more plain boards it is fatal.
BoxLines g_sine(bool fatal) {
    BoxLines b = {"", "Asked for directional wave generation,", "but no board can be used for it.", ""};
    if (fatal) {
        b.push_back("The information is such that directional generation is wanted.");
    } else {
        b.push_back("The angle information is ignored so");
        b.push_back("the program does not stop.");
    }
    return b;
}

// The same box for an asked crest type, naming LONGCRESTED or SHORTCRESTED.
BoxLines g_crest(const std::string& word, bool fatal) {
    BoxLines b = {"", "Asked for " + word + " generation,", "but no board can be used for directional generation.",
                  ""};
    if (fatal) {
        b.push_back("The information is such that directional generation is wanted.");
    } else {
        b.push_back("The angle information is ignored so");
        b.push_back("the program does not stop.");
    }
    return b;
}

// The note given when some boards can make directional waves and some cannot. It names one of each
// and does not stop.
BoxLines h_info(const std::string& asked, const std::string& cannot, const std::string& can) {
    return {"",
            "Information",
            "^^^^^^^^^^^",
            asked,
            "",
            "Wave board \"" + cannot + "\" can not be",
            "used for directional generation.",
            "",
            "Wave board \"" + can + "\" can be used",
            "for directional generation,",
            "so the program does NOT stop."};
}

// Only the third component has an angle, so all the components must be searched.
const char* const COMPONENTS_THIRD_ANGLE =
    "COMPONENT,HEIGHT=0.1,PERIOD=2\nCOMPONENT,HEIGHT=0.1,PERIOD=1.5\nCOMPONENT,HEIGHT=0.1,PERIOD=1.2,ANGLE=20\n";

// In these rows LONGCRESTED wins over SHORTCRESTED. SHORTCRESTED with a single plain board stops.
// An angle with a spectrum but no crest word does nothing. A measurement may not be short-crested
// alone. A bimodal sea must be short-crested, so LONGCRESTED stops even when SHORTCRESTED is also
// there.
const std::vector<Crest> CRESTS = {
    {"regular, one plain board", "REGULAR", "HEIGHT,1\nANGLE,30\n", {false}, false, Outcome::Warning,
     "NO-DIRECTIONAL-TYPE", true, g_sine(false)},
    {"regular, two plain boards", "REGULAR", "HEIGHT,1\nANGLE,30\n", {false, false}, false, Outcome::Fatal,
     "NO-DIRECTIONAL-TYPE", false, g_sine(true)},
    {"regular without angle", "REGULAR", "HEIGHT,1\n", {false}, false, Outcome::None, "NO-DIRECTIONAL-TYPE", false,
     {}},
    {"multi-chromatic, angle in the third component", "MULTI-CHROMATIC", COMPONENTS_THIRD_ANGLE, {false}, false,
     Outcome::Warning, "NO-DIRECTIONAL-TYPE", true, g_sine(false)},
    {"multi-chromatic, bare word ANGLE", "MULTI-CHROMATIC", "COMPONENT,HEIGHT=1,PERIOD=2,ANGLE\n", {false}, false,
     Outcome::Warning, "NO-DIRECTIONAL-TYPE", true, g_sine(false)},
    {"multi-chromatic without angle", "MULTI-CHROMATIC", "COMPONENT,HEIGHT=1,PERIOD=2,PHASE=10\n", {false}, false,
     Outcome::None, "NO-DIRECTIONAL-TYPE", false, {}},
    {"long-crested with angle, one plain board", "JONSWAP-SPECTRUM", "LONGCRESTED\nANGLE,10\n", {false}, false,
     Outcome::Warning, "LONGCRESTED", true, g_crest("LONGCRESTED", false)},
    {"long-crested with angle, two plain boards", "PM-SPECTRUM", "LONGCRESTED\nANGLE,10\n", {false, false}, false,
     Outcome::Fatal, "LONGCRESTED", false, g_crest("LONGCRESTED", true)},
    {"long-crested without angle", "PM-SPECTRUM", "LONGCRESTED\n", {false, false}, false, Outcome::None,
     "LONGCRESTED", false, {}},
    {"short-crested, one plain board", "PM-SPECTRUM", "SHORTCRESTED\n", {false}, false, Outcome::Fatal,
     "SHORTCRESTED", false, g_crest("SHORTCRESTED", true)},
    {"short-crested, one directional board", "USER-SPECTRUM", "SHORTCRESTED\n", {true}, false, Outcome::None,
     "SHORTCRESTED", false, {}},
    {"long-crested wins over short-crested", "PM-SPECTRUM", "SHORTCRESTED\nLONGCRESTED\n", {true}, false,
     Outcome::None, "LONGCRESTED", false, {}},
    {"angle without crest type", "PM-SPECTRUM", "ANGLE,30\n", {false}, false, Outcome::None, "NO-DIRECTIONAL-TYPE",
     false, {}},
    {"regular, one of two boards directional", "REGULAR", "HEIGHT,1\nANGLE,30\n", {true, false}, false,
     Outcome::None, "NO-DIRECTIONAL-TYPE", false,
     h_info("Asked for directional wave generation.", "B2", "B1")},
    {"short-crested, one of two boards directional", "PM-SPECTRUM", "SHORTCRESTED\n", {false, true}, false,
     Outcome::None, "SHORTCRESTED", false, h_info("Asked for SHORTCRESTED generation.", "B1", "B2")},
    {"regular, all boards directional", "REGULAR", "HEIGHT,1\nANGLE,30\n", {true, true}, false, Outcome::None,
     "NO-DIRECTIONAL-TYPE", false, {}},
    {"measurement, short-crested", "MEASUREMENT", "SHORTCRESTED\n", {true}, false, Outcome::Fatal, "", false,
     {"", "Asked for SHORTCRESTED generation", "for a measurement.", "", "This is not allowed.", ""}},
    {"measurement, long- and short-crested", "MEASUREMENT", "SHORTCRESTED\nLONGCRESTED\nANGLE,5\n", {true}, false,
     Outcome::None, "LONGCRESTED", false, {}},
    {"bimodal sea, long-crested", "PRESCRIBED-SPECTRUM", "LONGCRESTED\nSHORTCRESTED\n", {true}, true,
     Outcome::Fatal, "", false,
     {"", "Not asked for SHORTCRESTED generation", "for a Bimodalseas spectrum.", "", "This must be done.", ""}},
    {"bimodal sea, short-crested", "PRESCRIBED-SPECTRUM", "SHORTCRESTED\n", {true}, true, Outcome::None,
     "SHORTCRESTED", false, {}},
};

TEST_F(WavetypeBlock, TheCrestTypeIsDecidedAgainstTheBoards) {
    for (const Crest& c : CRESTS) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        boards(c.boards);
        WAVETYPE_DATA.bimodal = c.bimodal;
        block(c.name, c.body);
        // The flag is set to the opposite of the expected value, so the test sees DIRECTIONAL_OK
        // write it.
        WAVETYPE_DATA.angles_ignored = !c.angles_ignored;
        READER_DATA.current_line = READER_DATA.block_line_count;   // the searches start at the top

        // A fatal case stops before any result is written, so only its box is checked.
        if (c.outcome == Outcome::Fatal) {
            EXPECT_STOP(10, DIRECTIONAL_OK());
        } else {
            DIRECTIONAL_OK();
            EXPECT_EQ(WAVETYPE_DATA.type_word.str(), c.type_word);
            EXPECT_EQ(WAVETYPE_DATA.angles_ignored, c.angles_ignored);
        }
        // An empty box in the table means the case must leave no box at all.
        if (c.box.empty())
            EXPECT_TRUE(boxes().empty()) << report();
        else
            EXPECT_EQ(only_box(), c.box);
    }
}

}  // namespace
}  // namespace ruvo
