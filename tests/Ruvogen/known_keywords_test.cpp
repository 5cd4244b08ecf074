// The table of the keywords that the program reads, and the reader's look-ups held to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <tuple>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/known_keywords.hpp"
#include "reader_test_env.hpp"
#include "support/stop_check.hpp"

namespace ruvo {
namespace {

constexpr KeywordFile COMMAND = KeywordFile::COMMAND;
constexpr KeywordFile FACILITY = KeywordFile::FACILITY;

bool upper_case_word(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':')) return false;
    return true;
}

// Every entry can be looked up as the reader looks: an upper-case word that fits ZOEK's key, not an
// END line itself; each (file, block, keyword) once; a block is opened by exactly one line of its
// file, and a block of the file itself has a name and END line that VULREG can take.
TEST(KnownKeywords, TheTableIsOneConsistentVocabulary) {
    std::set<std::tuple<KeywordFile, std::string_view, std::string_view>> seen;
    for (const KnownKeyword& k : KNOWN_KEYWORDS()) {
        SCOPED_TRACE(std::string(k.block) + " / " + std::string(k.keyword));
        EXPECT_NE(k.file, KeywordFile::OTHER);
        EXPECT_TRUE(upper_case_word(k.keyword));
        EXPECT_LE(k.keyword.size(), static_cast<std::size_t>(KEY_LENGTH));
        EXPECT_FALSE(k.keyword.starts_with("END:"));
        EXPECT_TRUE(seen.insert({k.file, k.block, k.keyword}).second) << "twice in the table";
        if (k.opens != Opens::NOTHING && k.block.empty()) {
            EXPECT_LE(end_keyword(k.keyword).size(), static_cast<std::size_t>(BLOCK_NAME_LENGTH));
        }
        if (k.block.empty()) continue;
        int openers = 0;
        for (const KnownKeyword& o : KNOWN_KEYWORDS())
            if (o.file == k.file && o.keyword == k.block && o.opens != Opens::NOTHING) ++openers;
        EXPECT_EQ(openers, 1) << "the block is opened by one line of its file";
    }
}

TEST(KnownKeywords, WhatTheReaderMayLookUpWhere) {
    struct Case {
        KeywordFile file;
        std::string_view block;   // empty: the file itself
        std::string_view key;
        bool known;
    };
    const Case cases[] = {
        {COMMAND, "", "DEPTH", true},
        {COMMAND, "", "fade-time", true},            // compared upper-cased
        {COMMAND, "", "WAVETYPE", true},
        {COMMAND, "", "END:WAVETYPE", true},
        {COMMAND, "", "HM0", false},                 // a keyword of the WAVETYPE block only
        {COMMAND, "", "FADETIME", false},
        {COMMAND, "", "MIN-FREQUENCY", false},       // a keyword of the facility file
        {COMMAND, "WAVETYPE", "HM0", true},
        {COMMAND, "WAVETYPE", "FILE", true},         // of its DENSITY and DIRECTION tables
        {COMMAND, "WAVETYPE", "END:DENSITY", true},
        {COMMAND, "WAVETYPE", "END:WAVETYPE", true},
        {COMMAND, "WAVETYPE", "DURATON", false},
        {COMMAND, "WAVETYPE", "SPREADNG", false},
        {COMMAND, "WAVETYPE", "DEPTH", false},       // the reader finds it in the file, not in a block
        {FACILITY, "", "ARC-FILE", true},
        {FACILITY, "", "END:FACTORS", true},
        {FACILITY, "WAVEBOARD", "SEGMENT", true},
        {FACILITY, "WAVEBOARD", "KDC", true},        // of its FILTER block
        {FACILITY, "WAVEBOARD", "END:FILTER", true},
        {FACILITY, "WAVEBOARD", "END:ARC-COEFFICIENTS", true},
        {FACILITY, "WAVEBOARD", "END:WAVEBOARD", true},
        {FACILITY, "WAVEBOARD", "SEGMENTS", false},
        {FACILITY, "WAVEBOARD", "END:WAVETYPE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " / " + std::string(c.key));
        if (c.block.empty())
            EXPECT_EQ(file_lookup_known(c.file, c.key), c.known);
        else
            EXPECT_EQ(block_lookup_known(c.file, c.block, c.key), c.known);
    }
}

class KnownKeywordLookups : public test::ReaderRun {
protected:
    // CONTENT as the command file (or the facility file) of the run, on INPUT_UNIT.
    int keyword_file(KeywordFile file, std::string_view content) {
        const int lu = open_text("FILE.TXT", content);
        set_keyword_file(lu, file);
        return lu;
    }
    bool found(int lu, std::string_view keyword) { return find_directive(lu, keyword); }
};

TEST_F(KnownKeywordLookups, AKnownKeywordIsLookedUpAsBefore) {
    const int lu = keyword_file(COMMAND, "DEPTH,1\nWAVETYPE,REGULAR\n  HEIGHT,0.1\nEND:WAVETYPE\n");
    EXPECT_TRUE(found(lu, "DEPTH"));
    EXPECT_FALSE(found(lu, "TIME-STEP"));
    UNITS().rewind(lu);
    VULREG("WAVETYPE", "END:WAVETYPE", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    EXPECT_TRUE(find_from_top("HEIGHT"));
    EXPECT_FALSE(find_from_top("PERIOD"));
    EXPECT_TRUE(find_from_top("END:WAVETYPE"));
    EXPECT_EQ(report(), "");
}

// A look-up of a keyword that the table does not hold where it searches is a fault of the program.
TEST_F(KnownKeywordLookups, AKeywordMissingFromTheTableIsACodingError) {
    const int lu = keyword_file(COMMAND, "DEPTH,1\nWAVETYPE,REGULAR\n  HEIGHT,0.1\nEND:WAVETYPE\n");
    EXPECT_STOP(1, found(lu, "DURATON"));
    EXPECT_TRUE(report_has_line(" OPDR>Keyword DURATON is not in the table of known keywords of the command file."))
        << report();
    EXPECT_TRUE(report_has_line("              This is a coding error.")) << report();

    EXPECT_STOP(1, found(lu, "HEIGHT"));   // a keyword of the block, not of the file

    UNITS().rewind(lu);
    EXPECT_STOP(1, VULREG("WAVETYPES", "END:WAVETYPES", lu, BlockNeed::NONEED, ReaderMode::CHANGE));
    UNITS().rewind(lu);
    EXPECT_STOP(1, VULREG("WAVETYPE", "END:WAVEBOARD", lu, BlockNeed::NONEED, ReaderMode::CHANGE));

    UNITS().rewind(lu);
    VULREG("WAVETYPE", "END:WAVETYPE", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    EXPECT_STOP(1, find_from_top("DEPTH"));
    EXPECT_STOP(1, ZOEKBF("HEIGHT", "END:WAVEBOARD"));
}

TEST_F(KnownKeywordLookups, TheFacilityFileAndItsBlocksHaveTheirOwnKeywords) {
    const int lu = keyword_file(FACILITY,
                                "MIN-FREQUENCY,0.05\nWAVEBOARD\n  SEGMENT,NUMBER=4\n  FILTER\n    KDC,1\n  END:FILTER\n"
                                "END:WAVEBOARD\n");
    EXPECT_TRUE(found(lu, "MIN-FREQUENCY"));
    EXPECT_STOP(1, found(lu, "DEPTH"));
    UNITS().rewind(lu);
    VULREG("WAVEBOARD", "END:WAVEBOARD", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    EXPECT_TRUE(find_from_top("SEGMENT"));
    READER_DATA.restart = true;
    EXPECT_TRUE(ZOEKBF("KDC", "END:FILTER"));
    EXPECT_STOP(1, find_from_top("SEGMENTS"));
    EXPECT_TRUE(report_has_line(
        " ZOEK>Keyword SEGMENTS is not in the table of known keywords of block WAVEBOARD of the facility file."))
        << report();
}

// DEVICE.CNF and the value files keep their own vocabularies: their look-ups are not checked.
TEST_F(KnownKeywordLookups, OtherFilesAreNotHeldToTheTable) {
    const int lu = open_text("DEVICE.CNF", "LINES,40\nDISPLAY\n  COLOUR\nEND:DISPLAY\n");
    EXPECT_TRUE(found(lu, "LINES"));
    UNITS().rewind(lu);
    VULREG("DISPLAY", "END:DISPLAY", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    EXPECT_TRUE(find_from_top("COLOUR"));
    EXPECT_EQ(keyword_file_of(lu), KeywordFile::OTHER);
}

}  // namespace
}  // namespace ruvo
