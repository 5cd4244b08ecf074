// The fields that nothing reads: each keyword's declaration in the table of known keywords, the
// fields of a line that it does not take, the lines the reader hands out, the warning of a file,
// and the coding check of the field readers against the declarations.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/device_config.hpp"
#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/known_keywords.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "reader_test_env.hpp"
#include "support/stop_check.hpp"

namespace ruvo {
namespace {

// "number:text" of each unread field, with "(name)" for a named field.
std::vector<std::string> shown(const std::vector<UnreadField>& fields) {
    std::vector<std::string> out;
    for (const UnreadField& f : fields)
        out.push_back(std::to_string(f.number) + ":" + f.text + (f.name.empty() ? "" : " (" + f.name + ")"));
    return out;
}

TEST(UnreadFields, AFieldIsToldWhenTheDeclarationDoesNotTakeIt) {
    const TakenFields value{2, 0, {}, {}};
    const TakenFields data{3, 0, {}, {}};
    const TakenFields component{1, 0, "HEIGHT PERIOD FREQUENCY ANGLE PHASE", "ANGLE"};
    const TakenFields debug{2, 0, "FOURIER ALLOCATE", {}};
    const TakenFields list{EVERY_FIELD, 0, {}, {}};
    struct Case {
        std::string line;
        TakenFields taken;
        std::vector<std::string> unread;
    };
    const std::vector<Case> cases = {
        {"PERIOD,1,5", value, {"3:5"}},                       // a decimal comma
        {"PERIOD,1.5", value, {}},
        {"PERIOD", value, {}},
        {"PERIOD,1.5,", value, {}},                           // an empty field says nothing
        {"PERIOD,1.5,,", value, {}},
        {"PERIOD,1.5,,ABC", value, {"4:ABC"}},
        {"DURATION,10,MIN", value, {"3:MIN"}},                 // a unit word that is not read
        {"DEPTH,D=5", value, {}},                              // field 2 is read by its place, whatever its name
        {"DATA,`A,B`,DELETE", data, {}},                       // a backquoted piece is one field
        {"DATA,`A,B`,DELETE,X", data, {"4:X"}},
        {"COMPONENT,HEIGHT=0.04,PERIOD=1,5", component, {"4:5"}},
        {"COMPONENT,HEIGHT=0.04,PHSE=90,PERIOD=2", component, {"3:PHSE=90 (PHSE)"}},
        {"COMPONENT,HEIGHT=0.04,ANGLE,PERIOD=2", component, {}},       // an option word
        {"COMPONENT,HEIGHT=0.04,ANGLE=30,PERIOD=2", component, {}},
        {"COMPONENT,HEIGHT=0.04,SHIFT,PERIOD=2", component, {"3:SHIFT"}},
        {"COMPONENT,HEIGHT=0.04,FREQUENCY", component, {}},  // a name without its value: its reader tells
        {"COMPONENT,HEIGHT=0.04,fre quency", component, {}},
        {"COMPONENT,HEIGHT=0.04,=2", component, {"3:=2"}},             // no name before the '='
        {"Component, height = 0.04 , period=2", component, {}},        // as the named readers compare names
        {"DEBUG,1,FOURIER=YES,TRACE=YES", debug, {"4:TRACE=YES (TRACE)"}},
        {"DEBUG,1,FOURIER=YES,ALLOCATE=", debug, {}},
        {"IDLE,1,3:5,7", list, {}},
        {"6:8,0,6", TakenFields{2, 0, {}, {}}, {"3:6"}},               // a data line: field 1 is a value
        {"A,`B,C", value, {}},                                         // the reader refuses it itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(shown(unread_fields(c.line, c.taken)), c.unread);
    }
}

bool upper_case_words(std::string_view list) {
    if (list.empty()) return true;
    if (list.front() == ' ' || list.back() == ' ' || list.find("  ") != std::string_view::npos) return false;
    for (const char c : list)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ' ')) return false;
    return true;
}

std::vector<std::string> words_of(std::string_view list) {
    std::vector<std::string> words;
    while (!list.empty()) {
        const std::size_t blank = list.find(' ');
        words.emplace_back(list.substr(0, blank));
        list = blank == std::string_view::npos ? std::string_view() : list.substr(blank + 1);
    }
    return words;
}

// Every keyword of the table declares what it takes, in a form that the check reads: positions from
// field 1 on, the copied ones among them, names and option words as upper-case words, each once.
// Only a block of values has data lines of its own kind; a word is told apart from a name by its
// standing alone, and a name that is also a word (ANGLE=30 and ANGLE) is declared as both.
TEST(UnreadFields, EveryKeywordOfTheTableDeclaresItsFields) {
    for (const KnownKeyword& k : KNOWN_KEYWORDS()) {
        SCOPED_TRACE(std::string(k.block) + " / " + std::string(k.keyword));
        for (const TakenFields& t : {k.fields, k.data_lines}) {
            EXPECT_GE(t.last, 1);
            EXPECT_TRUE(t.last == EVERY_FIELD || t.last <= 10) << t.last;
            EXPECT_TRUE(t.copied == 0 || (t.copied >= 2 && t.copied <= t.last)) << t.copied;
            EXPECT_TRUE(upper_case_words(t.names)) << t.names;
            EXPECT_TRUE(upper_case_words(t.words)) << t.words;
            for (std::string_view list : {t.names, t.words}) {
                const std::vector<std::string> words = words_of(list);
                EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), words.size()) << list;
                for (const std::string& w : words) {
                    EXPECT_TRUE(takes_name(t, w) || takes_word(t, w));
                    EXPECT_FALSE(takes_name(t, w + "X") || takes_word(t, w.substr(1)));
                }
            }
            if (t.last == EVERY_FIELD) {
                EXPECT_TRUE(t.names.empty() && t.words.empty()) << "a list takes every field";
            }
        }
        if (k.opens != Opens::DATA_BLOCK) {
            EXPECT_EQ(k.data_lines.last, EVERY_FIELD) << "data lines of no block";
        }
    }
}

// Lines as the readers read them, each field in use: the declarations take them whole.
TEST(UnreadFields, TheDeclarationsTakeEveryFieldThatTheReadersRead) {
    struct Case {
        KeywordFile file;
        std::string_view block;
        std::string_view line;
    };
    constexpr KeywordFile C = KeywordFile::COMMAND;
    constexpr KeywordFile F = KeywordFile::FACILITY;
    const Case cases[] = {
        {C, "", "TIME-STEP,0.04,S"},
        {C, "", "DATA,EXAMPLE,DELETE"},
        {C, "", "SECOND-ORDER,YES,50"},
        {C, "", "DEBUG,1,FOURIER=YES,ALLOCATE=YES"},
        {C, "", "DALRYMPLE,CONTINUED,TWO-BOARDS,WEST"},
        {C, "WAVETYPE", "ANGLE,30,SPREADING=40,LOW=-30,HIGH=30"},
        {C, "WAVETYPE", "POSITION,5,2"},
        {C, "WAVETYPE", "ACCURACY,0.001,MAX-DURATION=1:00:00"},
        {C, "WAVETYPE", "COMPONENT,HEIGHT=0.1,FREQUENCY=0.5,PHASE=90,ANGLE=10"},
        {C, "WAVETYPE", "PEAK,TP=2"},
        {C, "WAVETYPE", "SIGMA,0.07,0.09"},
        {C, "WAVETYPE", "RANDOM,SEED=12,TYPE=COEFFICIENT"},
        {C, "WAVETYPE", "PHASE,RADIAN"},
        {C, "WAVETYPE", "DENSITY,SEED=3,DF=0.01,FIRST=0.05"},
        {C, "WAVETYPE", "DENSITY,PHASE=RADIAN"},
        {C, "WAVETYPE", "SPECTRUM-PARAMETER,1,0.5,WIDTH"},
        {C, "WAVETYPE", "GROUP-SERIES,NORM-KAPPA=0.5,NORM-STEEPNESS=0.03,CRITERIUM=0.1"},
        {C, "WAVETYPE", "SPREADING,METHOD=COS-2S,S=10"},
        {C, "WAVETYPE", "ALLOCATION,NARROW-BAND,M=5,SEED=7"},
        {C, "WAVETYPE", "ASCII,DT=0.1,SCALE=25"},
        {C, "WAVETYPE", "BAND-PASS,LOW=0.1,HIGH=2"},
        {F, "", "CORNER,INDICATION=WEST,SEGMENTS,NUMBER=4"},
        {F, "", "WALL,START:0;0,END:20;0,INDICATION=NEAR"},
        {F, "", "SETPOINT-RESOLUTION,0.002,DEGREE"},
        {F, "", "FACTORS,DIRECTION=30"},
        {F, "WAVEBOARD", "START,X=0,Y=0"},
        {F, "WAVEBOARD", "SEGMENT,NUMBER=20,WIDTH=0.5"},
        {F, "WAVEBOARD", "DRIVING-TYPE,POSITION,0.5"},
        {F, "WAVEBOARD", "IDLE,1,3:5,20:"},
        {F, "FILTER", "ZERO,-1.5,2.5"},
        {F, "ARC-COEFFICIENTS", "POLE,1,1.0,-0.5,0.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string keyword(c.line.substr(0, c.line.find(',')));
        const KnownKeyword* k = known_keyword(c.file, c.block, keyword);
        ASSERT_NE(k, nullptr);
        EXPECT_TRUE(unread_fields(c.line, k->fields).empty());
    }
}

class UnreadFieldLines : public test::ReaderRun {
protected:
    int keyword_file(KeywordFile file, std::string_view content) {
        const int lu = open_text("FILE.TXT", content);
        set_keyword_file(lu, file);
        return lu;
    }
    // "File <name>:" of the warning of the file on LU.
    static std::string file_line(int lu) { return "File " + UNITS().name(lu) + ":"; }
    // The lines of the warning after its head, up to its closing lines.
    std::vector<std::string> listed() {
        for (const test::BoxLines& box : boxes()) {
            if (box.size() < 11 || box[3] != UNREAD_FIELDS_HEAD) continue;
            return std::vector<std::string>(box.begin() + 7, box.end() - 3);
        }
        return {};
    }
};

// The lines that the reader hands out are looked at, each once, as the file has them written; the
// other lines of the file (a second DEPTH line, a line nothing looks up) are not.
TEST_F(UnreadFieldLines, TheLinesTheReaderHandsOutAreTold) {
    const int lu = keyword_file(KeywordFile::COMMAND,
                                "depth , 1 , 5\nDEPTH,2,5\nwavetype , regular\n  height , 0.1 , m\n  HM0,1,5\n"
                                "END:WAVETYPE\n");
    EXPECT_TRUE(find_directive(lu, "DEPTH"));
    EXPECT_TRUE(find_directive(lu, "DEPTH"));
    UNITS().rewind(lu);
    VULREG("WAVETYPE", "END:WAVETYPE", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    EXPECT_TRUE(find_from_top("HEIGHT"));
    EXPECT_TRUE(find_from_top("HEIGHT"));
    EXPECT_EQ(boxes().size(), 0u) << "told only when the file is read";
    WARN_UNREAD_FIELDS(KeywordFile::COMMAND);
    EXPECT_EQ(listed(), (std::vector<std::string>{file_line(lu), "   line 1: depth , 1 , 5",
                                                  "      field 3 is not read: 5", "   line 4: height , 0.1 , m",
                                                  "      field 3 is not read: m"}))
        << report();
    EXPECT_EQ(boxes().size(), 1u);
}

// Once a file is told, its lines are not looked at any more; a second warning writes nothing.
TEST_F(UnreadFieldLines, AFileIsToldOnce) {
    const int lu = keyword_file(KeywordFile::COMMAND, "DEPTH,1,5\nTIME-STEP,0.04,S,X\n");
    find_directive(lu, "DEPTH");
    WARN_UNREAD_FIELDS(KeywordFile::COMMAND);
    find_directive(lu, "TIME-STEP");
    WARN_UNREAD_FIELDS(KeywordFile::COMMAND);
    EXPECT_EQ(boxes().size(), 1u) << report();
    EXPECT_EQ(listed().size(), 3u) << report();
}

// Reading for names only hands out no line; neither does a file of no keyword kind.
TEST_F(UnreadFieldLines, ReadingForNamesAndOtherFilesSayNothing) {
    const int lu = keyword_file(KeywordFile::COMMAND, "DEPTH,1,5\n");
    {
        NamesOnly names;
        find_directive(lu, "DEPTH");
    }
    WARN_UNREAD_FIELDS(KeywordFile::COMMAND);
    forget_keyword_file(lu);
    find_directive(lu, "DEPTH");
    WARN_UNREAD_FIELDS(KeywordFile::COMMAND);
    EXPECT_EQ(boxes().size(), 0u) << report();
}

// At most 20 lines are shown, with the count of all.
TEST_F(UnreadFieldLines, TwentyLinesAreShownWithTheCount) {
    std::string content = "WAVETYPE,MULTI-CHROMATIC\n";
    for (int i = 1; i <= 25; ++i) content += "  COMPONENT,HEIGHT=0.01,PERIOD=" + std::to_string(i) + ",5\n";
    content += "END:WAVETYPE\n";
    const int lu = keyword_file(KeywordFile::COMMAND, content);
    VULREG("WAVETYPE", "END:WAVETYPE", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    READER_DATA.restart = true;
    while (ZOEK("COMPONENT")) {
    }
    WARN_UNREAD_FIELDS(KeywordFile::COMMAND);
    const std::vector<std::string> lines = listed();
    ASSERT_EQ(lines.size(), 42u) << report();
    EXPECT_EQ(lines[1], "   line 2: COMPONENT,HEIGHT=0.01,PERIOD=1,5");
    EXPECT_EQ(lines[39], "   line 21: COMPONENT,HEIGHT=0.01,PERIOD=20,5");
    EXPECT_EQ(lines[41], "25 such lines in all; the first 20 are shown.");
}

// A report line holds 140 characters: a named field whose name would make it longer is told by its
// field alone.
TEST_F(UnreadFieldLines, ALongUnknownNameIsToldByItsFieldAlone) {
    const std::string name(70, 'N');
    const int lu = keyword_file(KeywordFile::COMMAND, "WAVETYPE,MULTI-CHROMATIC\n  COMPONENT,HEIGHT=1," + name +
                                                          "=1\n  COMPONENT,HEIGHT=1,PHSE=1\nEND:WAVETYPE\n");
    VULREG("WAVETYPE", "END:WAVETYPE", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    READER_DATA.restart = true;
    while (ZOEK("COMPONENT")) {
    }
    WARN_UNREAD_FIELDS(KeywordFile::COMMAND);
    const std::vector<std::string> lines = listed();
    ASSERT_EQ(lines.size(), 5u) << report();
    EXPECT_EQ(lines[2], "      field 3 is not read: " + name + "=1");
    EXPECT_EQ(lines[4], "      field 3 is not read: PHSE=1 (COMPONENT takes no PHSE)");
}

// A line inside a block within the block is held to the keyword of that block: the ZERO of a
// FILTER takes its two parts, the POLE of ARC-COEFFICIENTS a list.
TEST_F(UnreadFieldLines, ALineIsHeldToTheBlockItStandsIn) {
    const int lu = keyword_file(KeywordFile::FACILITY,
                                "WAVEBOARD\n  FILTER\n    ZERO,1,2,3\n  END:FILTER\n  ARC-COEFFICIENTS\n"
                                "    POLE,1,0.5,0.2,0.1\n    ZERO,1,0.5,0.2,0.1\n  END:ARC-COEFFICIENTS\nEND:WAVEBOARD\n");
    VULREG("WAVEBOARD", "END:WAVEBOARD", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    READER_DATA.restart = true;
    while (ZOEK("ZERO")) {
    }
    EXPECT_TRUE(find_from_top("POLE"));
    WARN_UNREAD_FIELDS(KeywordFile::FACILITY);
    EXPECT_EQ(listed(), (std::vector<std::string>{file_line(lu), "   line 3: ZERO,1,2,3", "      field 4 is not read: 3"}))
        << report();
}

// The data lines of DEVICE.CNF's COLOURTABLE take a name and two numbers.
TEST_F(UnreadFieldLines, TheDataLinesOfABlockAreHeldToTheirBlock) {
    const int lu = keyword_file(KeywordFile::DEVICE, "COLOURTABLE\n  RED,4,1\n  BLUE,1,1,5\nEND:COLOURTABLE\n");
    INITCL(lu);
    WARN_UNREAD_FIELDS(KeywordFile::DEVICE);
    EXPECT_EQ(listed(), (std::vector<std::string>{file_line(lu), "   line 3: BLUE,1,1,5", "      field 4 is not read: 5"}))
        << report();
}

// A reader that asks for a field, or a named field, that its line's keyword does not declare is a
// fault of the program, which the debug build stops on.
TEST_F(UnreadFieldLines, AReaderAsksOnlyForTheFieldsItsKeywordDeclares) {
#ifdef NDEBUG
    GTEST_SKIP() << "a check of the debug build";
#else
    const int lu = keyword_file(KeywordFile::COMMAND, "DEPTH,1,5\nWAVETYPE,REGULAR\n  PERIOD,2\nEND:WAVETYPE\n");
    ASSERT_TRUE(find_directive(lu, "DEPTH"));
    ReaderData& r = READER_DATA;
    FixedText<LINE_LENGTH> field;
    std::int32_t length = 0;
    PARAM(r.line.view(), r.line_length, 2, field.span(), length, ",");
    EXPECT_EQ(field.used(), "1");
    EXPECT_STOP(1, PARAM(r.line.view(), r.line_length, 3, field.span(), length, ","));
    EXPECT_TRUE(report_has_line(" PARAM>Field 3 of DEPTH,1,5 is not in the fields that its keyword takes.")) << report();
    float value = 0.0f;
    EXPECT_STOP(1, NAMEDV(r.line.view(), r.line_length, "D", "R4", value));
    UNITS().rewind(lu);
    VULREG("WAVETYPE", "END:WAVETYPE", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    ASSERT_TRUE(find_from_top("PERIOD"));
    EXPECT_STOP(1, PAR("PHASE", found_block_line()));
    // Another text than the line handed out is not the reader's line.
    EXPECT_TRUE(PAR("PHASE", "PERIOD,2,PHASE=1"));
#endif
}

}  // namespace
}  // namespace ruvo
