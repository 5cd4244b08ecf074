// The lines of the command file and the facility file whose keyword the program does not read
// where they stand.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/unknown_keywords.hpp"
#include "reader_test_env.hpp"

namespace ruvo {
namespace {

constexpr std::array<KeywordFile, 1> COMMAND_ONLY{KeywordFile::COMMAND};
constexpr std::array<KeywordFile, 1> FACILITY_ONLY{KeywordFile::FACILITY};
constexpr std::array<KeywordFile, 2> BOTH{KeywordFile::COMMAND, KeywordFile::FACILITY};

// "number: text" of each listed line.
using Listed = std::vector<std::string>;

class UnknownKeywords : public test::ReaderRun {
protected:
    Listed listed(std::span<const KeywordFile> files, std::string_view content) {
        const int lu = open_text("FILE.TXT", content);
        Listed out;
        for (const UnknownLine& u : unknown_keyword_lines(lu, files)) out.push_back(std::to_string(u.number) + ": " + u.text);
        UNITS().close(lu);
        return out;
    }
};

struct ListingCase {
    std::string name;
    bool facility;
    std::string content;
    Listed expected;
};

TEST_F(UnknownKeywords, ListsTheLinesNoReaderTakes) {
    const std::string jonswap_head = "DEPTH,1\nWAVETYPE,JONSWAP-SPECTRUM\n  SHORTCRESTED\n";
    const std::string board_head = "WAVEBOARD\n  INDICATION,A\n  START,X=0,Y=0\n  END,X=0,Y=10\n";
    const std::vector<ListingCase> cases = {
        // The four misspellings that leave a default in force without a word.
        {"DURATON in the block", false, jonswap_head + "  DURATON,600\n  HM0,0.1\nEND:WAVETYPE\n", {"4: DURATON,600"}},
        {"SPREADNG in the block", false, jonswap_head + "  SPREADNG,METHOD=COS-2S,S=10\nEND:WAVETYPE\n",
         {"4: SPREADNG,METHOD=COS-2S,S=10"}},
        {"FADETIME in the file", false, "DEPTH,1\nFADETIME,10\n", {"2: FADETIME,10"}},
        {"SEGMENTS in a WAVEBOARD block", true, board_head + "  SEGMENTS,NUMBER=40\nEND:WAVEBOARD\n",
         {"5: SEGMENTS,NUMBER=40"}},
        // Comments and blank lines count in the line numbers; the line is shown as written.
        {"numbers and text as written", false, "* head\n\n  Fade Time , 10\nDEPTH,1\n", {"3: Fade Time , 10"}},
        // Field 1 as the reader takes it: blanks out, upper case, of NAME=value its value.
        {"field 1 cleaned", false, "  fade - time , 10\nX=DEPTH,1\ntime-step,0.04\n", {}},
        {"a block keyword outside its block", false, "DEPTH,1\nHM0,0.1\nWAVETYPE,REGULAR\nHEIGHT,1\nEND:WAVETYPE\n",
         {"2: HM0,0.1"}},
        {"a file keyword inside a block", false, "WAVETYPE,REGULAR\n  FADE-TIME,10\n  DEPTH,1\nEND:WAVETYPE\n", {}},
        {"END lines", false, "END:NOTHING\nDEPTH,1\nEND:WAVETYPE\n", {}},
        {"an empty keyword", false, "DEPTH,1\n,5\n", {"2: ,5"}},
        // Data lines are no keyword lines.
        {"value tables of the WAVETYPE block", false,
         "WAVETYPE,PRESCRIBED-SPECTRUM\n  DENSITY,DF\n  0.1,1.0\n  X,2\n  END:DENSITY\n  PHASE\n  0.1,30\n  END:PHASE\n"
         "  DIRECTION\n  0.1,30,1\n  END:DIRECTION\n  DURATON,60\nEND:WAVETYPE\n",
         {"12: DURATON,60"}},
        {"a table without its END line holds the rest of its block", false,
         "WAVETYPE,PRESCRIBED-SPECTRUM\n  DENSITY\n  0.1,1.0\nEND:WAVETYPE\nFADETIME,1\n", {"5: FADETIME,1"}},
        {"FACTORS, FILTER and ARC-COEFFICIENTS", true,
         "FACTORS,DIRECTION=0\n 0.1,1.0,\n 0.2,1.0\nEND:FACTORS\n" + board_head +
             "  FILTER\n    KDC,1\n    ZERO,1,2\n    GAIN,3\n  END:FILTER\n  ARC-COEFFICIENTS,SHORTWAVE-THEORY\n"
             "    POLE,1,1.0\n    WHATEVER,1\n  END:ARC-COEFFICIENTS\n  HINGE,NO\nEND:WAVEBOARD\n",
         {}},
        // A line the program knows but this run does not need.
        {"ARC-FILE", true, "ARC-FILE,X.ARC\nK-FILE,X.KF\n" + board_head + "END:WAVEBOARD\n", {}},
        {"the other file's keywords", true, "DEPTH,1\n" + board_head + "  HM0,0.1\nEND:WAVEBOARD\n",
         {"1: DEPTH,1", "6: HM0,0.1"}},
        // An unknown block is listed by its first line.
        {"an unknown block", true, "WAVEBORD,1\n  INDICATION,A\nEND:WAVEBORD\nWALL,X\n", {"1: WAVEBORD,1"}},
        {"an unknown block in a block", true, board_head + "  FILTR\n    KDC,1\n  END:FILTR\nEND:WAVEBOARD\n",
         {"5: FILTR"}},
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(c.facility ? std::span<const KeywordFile>(FACILITY_ONLY) : std::span<const KeywordFile>(COMMAND_ONLY),
                         c.content),
                  c.expected);
    }
}

// One file named as command file and as facility file is read with both vocabularies.
TEST_F(UnknownKeywords, OneFileForBothHasBothVocabularies) {
    const std::string content =
        "DEPTH,1\nWAVETYPE,REGULAR\n  HEIGHT,1\nEND:WAVETYPE\nMIN-FREQUENCY,0.1\nWAVEBOARD\n  SEGMENT,NUMBER=2\n"
        "END:WAVEBOARD\nDEPHT,1\n";
    EXPECT_EQ(listed(BOTH, content), (Listed{"9: DEPHT,1"}));
}

TEST_F(UnknownKeywords, TheFileIsRewoundAndTheReaderStateKept) {
    const int lu = open_text("FILE.TXT", "DEPTH,1\nDEPHT,2\n");
    READER_DATA.line = "KEEP";
    READER_DATA.line_length = 4;
    EXPECT_EQ(unknown_keyword_lines(lu, COMMAND_ONLY).size(), 1u);
    EXPECT_EQ(READER_DATA.line.used(), "KEEP");
    std::string first;
    ASSERT_EQ(UNITS().read_record(lu, first), ReadStatus::Ok);
    EXPECT_EQ(first, "DEPTH,1");
}

}  // namespace
}  // namespace ruvo
