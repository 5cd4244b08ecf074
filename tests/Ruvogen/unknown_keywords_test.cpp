// The lines of the command file and the facility file whose keyword the program does not read
// where they stand.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/unknown_keywords.hpp"
#include "platform/worker_thread.hpp"
#include "reader_test_env.hpp"

namespace ruvo {
namespace {

constexpr std::array<KeywordFile, 1> COMMAND_ONLY{KeywordFile::COMMAND};
constexpr std::array<KeywordFile, 2> BOTH{KeywordFile::COMMAND, KeywordFile::FACILITY};

// "number: text" of each listed line.
using Listed = std::vector<std::string>;

struct FileCase {
    std::string name;
    KeywordFile file;
    std::string content;
    Listed expected;
};

class UnknownKeywords : public test::ReaderRun {
protected:
    // Each case's file lists its lines.
    void expect_listed(const std::vector<FileCase>& cases) {
        for (const FileCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::array files{c.file};
            EXPECT_EQ(listed(files, c.content), c.expected);
        }
    }

    Listed listed(std::span<const KeywordFile> files, std::string_view content) {
        const int lu = open_text("FILE.TXT", content);
        Listed out;
        for (const UnknownLine& u : unknown_keyword_lines(lu, files)) out.push_back(std::to_string(u.number) + ": " + u.text);
        UNITS().close(lu);
        return out;
    }
};

// The head of a WAVEBOARD block of the facility file.
const std::string BOARD_HEAD = "WAVEBOARD\n  INDICATION,A\n  START,X=0,Y=0\n  END,X=0,Y=10\n";

TEST_F(UnknownKeywords, ListsTheLinesNoReaderTakes) {
    const std::string jonswap_head = "DEPTH,1\nWAVETYPE,JONSWAP-SPECTRUM\n  SHORTCRESTED\n";
    const std::vector<FileCase> cases = {
        // The four misspellings that leave a default in force without a word.
        {"DURATON in the block", KeywordFile::COMMAND, jonswap_head + "  DURATON,600\n  HM0,0.1\nEND:WAVETYPE\n", {"4: DURATON,600"}},
        {"SPREADNG in the block", KeywordFile::COMMAND, jonswap_head + "  SPREADNG,METHOD=COS-2S,S=10\nEND:WAVETYPE\n",
         {"4: SPREADNG,METHOD=COS-2S,S=10"}},
        {"FADETIME in the file", KeywordFile::COMMAND, "DEPTH,1\nFADETIME,10\n", {"2: FADETIME,10"}},
        {"SEGMENTS in a WAVEBOARD block", KeywordFile::FACILITY, BOARD_HEAD + "  SEGMENTS,NUMBER=40\nEND:WAVEBOARD\n",
         {"5: SEGMENTS,NUMBER=40"}},
        // Comments and blank lines count in the line numbers; the line is shown as written.
        {"numbers and text as written", KeywordFile::COMMAND, "* head\n\n  Fade Time , 10\nDEPTH,1\n", {"3: Fade Time , 10"}},
        // Field 1 as the reader takes it: blanks out, upper case, of NAME=value its value.
        {"field 1 cleaned", KeywordFile::COMMAND, "  fade - time , 10\nX=DEPTH,1\ntime-step,0.04\n", {}},
        {"a block keyword outside its block", KeywordFile::COMMAND, "DEPTH,1\nHM0,0.1\nWAVETYPE,REGULAR\nHEIGHT,1\nEND:WAVETYPE\n",
         {"2: HM0,0.1"}},
        {"a file keyword inside a block", KeywordFile::COMMAND, "WAVETYPE,REGULAR\n  FADE-TIME,10\n  DEPTH,1\nEND:WAVETYPE\n", {}},
        // An END line that ends no block is a misspelt one.
        {"END lines that end no block", KeywordFile::COMMAND, "END:NOTHING\nDEPTH,1\nEND:WAVETYPE\n",
         {"1: END:NOTHING", "3: END:WAVETYPE"}},
        {"an empty keyword", KeywordFile::COMMAND, "DEPTH,1\n,5\n", {"2: ,5"}},
        // Data lines are no keyword lines.
        {"value tables of the WAVETYPE block", KeywordFile::COMMAND,
         "WAVETYPE,PRESCRIBED-SPECTRUM\n  DENSITY,DF\n  0.1,1.0\n  X,2\n  END:DENSITY\n  PHASE\n  0.1,30\n  END:PHASE\n"
         "  DIRECTION\n  0.1,30,1\n  END:DIRECTION\n  DURATON,60\nEND:WAVETYPE\n",
         {"12: DURATON,60"}},
        {"a table without its END line holds the rest of its block", KeywordFile::COMMAND,
         "WAVETYPE,PRESCRIBED-SPECTRUM\n  DENSITY\n  0.1,1.0\nEND:WAVETYPE\nFADETIME,1\n", {"5: FADETIME,1"}},
        {"FACTORS, FILTER and ARC-COEFFICIENTS", KeywordFile::FACILITY,
         "FACTORS,DIRECTION=0\n 0.1,1.0,\n 0.2,1.0\nEND:FACTORS\n" + BOARD_HEAD +
             "  FILTER\n    KDC,1\n    ZERO,1,2\n    GAIN,3\n  END:FILTER\n  ARC-COEFFICIENTS,SHORTWAVE-THEORY\n"
             "    POLE,1,1.0\n    WHATEVER,1\n  END:ARC-COEFFICIENTS\n  HINGE,NO\nEND:WAVEBOARD\n",
         {}},
        // A line the program knows but this run does not need.
        {"ARC-FILE", KeywordFile::FACILITY, "ARC-FILE,X.ARC\nK-FILE,X.KF\n" + BOARD_HEAD + "END:WAVEBOARD\n", {}},
        {"the other file's keywords", KeywordFile::FACILITY, "DEPTH,1\n" + BOARD_HEAD + "  HM0,0.1\nEND:WAVEBOARD\n",
         {"1: DEPTH,1", "6: HM0,0.1"}},
        // An unknown block is listed by its first line.
        {"an unknown block", KeywordFile::FACILITY, "WAVEBORD,1\n  INDICATION,A\nEND:WAVEBORD\nWALL,X\n", {"1: WAVEBORD,1"}},
        {"an unknown block in a block", KeywordFile::FACILITY, BOARD_HEAD + "  FILTR\n    KDC,1\n  END:FILTR\nEND:WAVEBOARD\n",
         {"5: FILTR"}},
    };
    expect_listed(cases);
}

// Each keyword file lists the lines whose field 1 is a word that its readers do not take there, and
// every keyword file its END lines that end no block (a misspelt END line), in a table of values
// too.
TEST_F(UnknownKeywords, EveryKeywordFileListsItsUnknownLines) {
    const std::string arc_block = "WAVEBOARD,FLAP\n  ARC-MODE,LONGWAVE-THEORY-2D\n  :,1.0\nEND:WAVEBOARD\n";
    const std::string mode_line = "    1  2.50000E-02   343.1250   -12.8000\n";
    const std::string results = "DPHASE-MODE\n11.25\n-11.25\nFREQUENCY,0.625\n" + mode_line;
    const std::vector<FileCase> cases = {
        // The ARC file.
        {"a misspelt factor", KeywordFile::ARC, "* head\nARC-ADJUSTMEN,0.5\n" + arc_block, {"2: ARC-ADJUSTMEN,0.5"}},
        {"a misspelt END line of a board block", KeywordFile::ARC,
         "ARC-ADJUSTMENT,1.0\nWAVEBOARD,FLAP\n  ARC-MODE,NONE\n  :,1.0\nEND:WAVEBORD\n", {"5: END:WAVEBORD"}},
        {"a misspelt mode line", KeywordFile::ARC, "WAVEBOARD,FLAP\n  ARC-MOD,NONE\n  1:5,0.5\nEND:WAVEBOARD\n",
         {"2: ARC-MOD,NONE"}},
        {"a mode line outside a board block", KeywordFile::ARC, "ARC-MODE,NONE\n" + arc_block, {"1: ARC-MODE,NONE"}},
        {"an unknown block", KeywordFile::ARC, "WAVEBORD,FLAP\n  :,1.0\nEND:WAVEBORD\n" + arc_block,
         {"1: WAVEBORD,FLAP"}},
        // The k-factor file.
        {"a misspelt END line of the k-factor file", KeywordFile::K_FACTORS, "WAVEBOARD,PADDLE\n  1:2,0.5\nEND:WAVEBORD\n",
         {"3: END:WAVEBORD"}},
        {"a keyword of the ARC file in the k-factor file", KeywordFile::K_FACTORS,
         "ARC-ADJUSTMENT,1\nWAVEBOARD,PADDLE\n  ARC-MODE,NONE\n  :,0.5\nEND:WAVEBOARD\n",
         {"1: ARC-ADJUSTMENT,1", "3: ARC-MODE,NONE"}},
        // The side-wall results file: the first FREQUENCY line, a later one, the DPHASE-MODE block
        // (which ends at the first FREQUENCY line, not at an END line).
        {"a misspelt first FREQUENCY line", KeywordFile::SIDEWALL_RESULTS,
         "DPHASE-MODE\n11.25\n-11.25\nFREQUENCE,0.625\n" + mode_line, {"4: FREQUENCE,0.625"}},
        {"a misspelt later FREQUENCY line", KeywordFile::SIDEWALL_RESULTS,
         results + "FREQUENCE,0.7\n" + mode_line, {"6: FREQUENCE,0.7"}},
        {"an END line of the DPHASE-MODE block", KeywordFile::SIDEWALL_RESULTS,
         "DPHASE-MODE\n11.25\n-11.25\nEND:DPHASE-MODE\nFREQUENCY,0.625\n" + mode_line, {"4: END:DPHASE-MODE"}},
        // DEVICE.CNF.
        {"a misspelt NEWPAGE", KeywordFile::DEVICE, "OUTPUT,TALVIREN.OUT\nNEWPAGES,NO\nLINES,60\n", {"2: NEWPAGES,NO"}},
        {"a misspelt line of the DISPLAY block", KeywordFile::DEVICE,
         "DISPLAY\n  COLOUR\n  PRINT-LIEN,YELLOW\nEND:DISPLAY\n", {"3: PRINT-LIEN,YELLOW"}},
        {"a misspelt END line of the colour table", KeywordFile::DEVICE,
         "COLOURTABLE\n  RED,4,1\nEND:COLOURTABL\nLINES,60\n", {"3: END:COLOURTABL"}},
        // The END lines of the tables of the command and facility files.
        {"END:DENSIT", KeywordFile::COMMAND,
         "WAVETYPE,PRESCRIBED-SPECTRUM\n  DENSITY,DF=0.05\n  0.1,1.0\n  END:DENSIT\n  HM0,0.1\nEND:WAVETYPE\n",
         {"4: END:DENSIT"}},
        {"END:PHAS", KeywordFile::COMMAND, "WAVETYPE,REGULAR\n  PHASE,DEGREE\n    0.1,30\n  END:PHAS\nEND:WAVETYPE\n",
         {"4: END:PHAS"}},
        {"END:FILTR", KeywordFile::FACILITY, BOARD_HEAD + "  FILTER\n    KDC,1\n  END:FILTR\nEND:WAVEBOARD\n",
         {"7: END:FILTR"}},
        {"END:WAVEBORD", KeywordFile::FACILITY, BOARD_HEAD + "END:WAVEBORD\nSETPOINT-RESOLUTION,0.0001,M\n",
         {"5: END:WAVEBORD"}},
        {"END:WAVETYP", KeywordFile::COMMAND, "DEPTH,1\nWAVETYPE,REGULAR\n  HEIGHT,1\nEND:WAVETYP\nFADETIME,6\n",
         {"4: END:WAVETYP", "5: FADETIME,6"}},
    };
    expect_listed(cases);
}

// The lines that the readers take stay quiet: the range and value lines of the ARC and k-factor
// files wherever they stand, the DISPLAY and COLOURTABLE blocks of DEVICE.CNF (a colour table's
// entries may have any name), LIMITS and PLOTTER, and the lines of the side-wall results file that
// its readers pass over before DPHASE-MODE, its values and its mode lines.
TEST_F(UnknownKeywords, TheLinesThatTheReadersTakeStayQuiet) {
    const std::vector<FileCase> cases = {
        {"the guide's ARC file", KeywordFile::ARC,
         "ARC-ADJUSTMENT,1.0\nARC-ADJUSTSINE,1.0\nWAVEBOARD,FLAP\n  ARC-MODE,LONGWAVE-THEORY-2D\n  :,1.0\n"
         "END:WAVEBOARD\n",
         {}},
        {"range and value lines", KeywordFile::ARC,
         "1:5,0.5\n0.5\nWAVEBOARD,FLAP\n  ARC-MODE,NONE\n  :,1.0\n  3:,0.2\n  :4,0.1\n  7,0.3\n  -1,0\n  ,0.5\n"
         "  1 : 5 , 0.5\nEND:WAVEBOARD\n6:8,0,6\n",
         {}},
        {"the guide's k-factor file", KeywordFile::K_FACTORS,
         "WAVEBOARD,PADDLE\n  1:2,0.5\n  3:18,1.0\n  19:20,0.5\nEND:WAVEBOARD\n*\n  :,1\n", {}},
        {"the DISPLAY block", KeywordFile::DEVICE,
         "DISPLAY\n  COLOUR\n  MONOCHROME\n  PRINT-LINE,PURPLE,BLUE\n  PRINT-HEAD,NORMAL,HIGHINTENSITY\nEND:DISPLAY\n", {}},
        {"a colour table of odd names", KeywordFile::DEVICE,
         "COLOURTABLE\n  RED,4,1\n  MY-OWN-COLOUR,3\n  X\n  NEWPAGES,1,2\n  17,1,1\nEND:COLOURTABLE\n", {}},
        {"the other lines of DEVICE.CNF", KeywordFile::DEVICE,
         "OUTPUT,@.OUT\nNEWPAGE,HEADER\nLINES,60\nPROGRESS,NO,P.TXT\nLIMITS,LOW=5,HIGH=6\nPLOTTER,HP7475,COM1\n", {}},
        {"the results file", KeywordFile::SIDEWALL_RESULTS,
         "Results of the side-wall computation\nRUN,7\nFREQUENCE,0.1\nEND:HEAD\n1 2 3\nDPHASE-MODE\n11.25\n* note\n"
         "-11.25,0\nFREQUENCY,0.625\n    1  2.50000E-02   343.1250   -12.8000\n\n    2  2.50000E-02    16.8750    12.8000\n"
         "frequency , 0.7\n    1  2.50000E-02   343.1250   -12.8000\n",
         {}},
    };
    expect_listed(cases);
}

// One file named as command file and as facility file is read with both vocabularies.
TEST_F(UnknownKeywords, OneFileForBothHasBothVocabularies) {
    const std::string content =
        "DEPTH,1\nWAVETYPE,REGULAR\n  HEIGHT,1\nEND:WAVETYPE\nMIN-FREQUENCY,0.1\nWAVEBOARD\n  SEGMENT,NUMBER=2\n"
        "END:WAVEBOARD\nDEPHT,1\n";
    EXPECT_EQ(listed(BOTH, content), (Listed{"9: DEPHT,1"}));
    // A WAVETYPE block without its END line holds the rest of the file, a WAVEBOARD block among it
    // too: behind END:WAVEBOARD the lines stand in the WAVETYPE block again, where HEIGHT is read
    // and SEGMENT is not.
    EXPECT_EQ(listed(BOTH, "WAVETYPE,REGULAR\n  WAVEBOARD\n    SEGMENT,NUMBER=2\n  END:WAVEBOARD\n  HEIGHT,1\n"
                           "  SEGMENT,NUMBER=3\n"),
              (Listed{"6: SEGMENT,NUMBER=3"}));
}

// Blocks without their END lines stand one in another as deep as the file is long: the scan does not
// follow them on the call stack.
TEST_F(UnknownKeywords, BlocksAsDeepAsTheFileIsLongAreRead) {
    std::string content;
    for (int i = 0; i < 300000; ++i) content += "WAVETYPE,REGULAR\n";
    EXPECT_EQ(listed(COMMAND_ONLY, content + "HIGHT,1\n"), (Listed{"300001: HIGHT,1"}));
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

// A stop met on a worker thread of the segment pool gives the segment up before it looks at any
// keyword file: the warnings due are the program thread's, which meets the same stop in its turn
// and lists them then.
TEST_F(UnknownKeywords, AStopOnAWorkerThreadLeavesTheWarningsToTheProgramThread) {
    const int lu = open_text("FILE.TXT", "DEPTH,1\nDEPHT,2\n");
    set_keyword_file(lu, KeywordFile::COMMAND);
    struct OnWorker {
        OnWorker() { on_worker_thread = true; }
        ~OnWorker() { on_worker_thread = false; }
    };
    {
        const OnWorker worker;
        EXPECT_THROW(WARN_BEFORE_STOP(), WorkerGivesUp);
        EXPECT_THROW(FATAL_MESSAGE({"A value does not fit."}), WorkerGivesUp);
    }
    EXPECT_FALSE(UNKNOWN_KEYWORD_DATA.told[static_cast<std::size_t>(KeywordFile::COMMAND)]);
}

}  // namespace
}  // namespace ruvo
