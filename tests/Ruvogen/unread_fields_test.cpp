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

// "number:text" of each unread field, with "(name)" for a named field, "read as <value>", "read as
// a name" or "read as a word" for one that its place reads otherwise than written, "[no value]" for
// a name without its value, "[second of N]" for a second field of a name read in field N and "[no
// number]" for a text where a whole number is read; then, where a field is listed, "[decimals]" when
// LINE holds a field that could be the decimals of a number.
std::vector<std::string> shown(const std::vector<UnreadField>& fields, std::string_view line) {
    std::vector<std::string> out;
    for (const UnreadField& f : fields) {
        std::string s = std::to_string(f.number) + ":" + f.text + (f.name.empty() ? "" : " (" + f.name + ")");
        if (f.read == FieldRead::BY_PLACE) s += " read as " + f.value;
        if (f.read == FieldRead::AS_NAME) s += " read as a name";
        if (f.read == FieldRead::AS_WORD) s += " read as a word";
        if (f.kind == Unread::NO_VALUE) s += " [no value]";
        if (f.kind == Unread::SECOND) s += " [second of " + std::to_string(f.first) + "]";
        if (f.kind == Unread::NO_NUMBER) s += " [no number]";
        out.push_back(s);
    }
    if (!fields.empty() && holds_decimals(line)) out.emplace_back("[decimals]");
    return out;
}

TEST(UnreadFields, AFieldIsToldWhenTheDeclarationDoesNotTakeIt) {
    const TakenFields value{2, {}, {}, {}};
    const TakenFields data{3, "vw", {}, "DELETE"};
    const TakenFields component{1, {}, "HEIGHT PERIOD FREQUENCY ANGLE PHASE", "ANGLE"};
    const TakenFields debug{2, "n", "FOURIER ALLOCATE", {}};
    const TakenFields accuracy{2, {}, "MAX-DURATION", {}};
    const TakenFields list{EVERY_FIELD, {}, {}, {}};
    const TakenFields label{4, "vvl", {}, {}};
    const TakenFields wall{4, "f", {}, {}};
    const TakenFields copied{3, "vc", {}, {}};
    const TakenFields yes{1, {}, {}, "YES"};
    const TakenFields level{2, "i", "FOURIER ALLOCATE", {}};
    struct Case {
        std::string line;
        TakenFields taken;
        std::vector<std::string> unread;
        bool data_line = false;
    };
    const std::vector<Case> cases = {
        {"PERIOD,1,5", value, {"3:5", "[decimals]"}},            // a decimal comma
        {"PERIOD,1.5", value, {}},
        {"PERIOD", value, {}},
        {"PERIOD,1.5,", value, {}},                           // an empty field says nothing
        {"PERIOD,1.5,,", value, {}},
        {"PERIOD,1.5,,ABC", value, {"4:ABC"}},
        {"PERIOD,1.5,5", value, {"3:5"}},                     // no whole number before it
        {"PERIOD,-1,5", value, {"3:5", "[decimals]"}},
        {"PERIOD,1,5E1", value, {"3:5E1"}},
        {"DURATION,10,MIN", value, {"3:MIN"}},                 // a unit word that is not read
        {"DEPTH,D=5", value, {"2:D=5 (D) read as 5"}},         // read by its place, whatever its name
        {"ACCURACY,MAX-DURATION=0.05", accuracy, {"2:MAX-DURATION=0.05 (MAX-DURATION) read as 0.05"}},
        {"ACCURACY,0.05,MAX-DURATION=0.05", accuracy, {}},
        {"DATA,`A,B`,DELETE", data, {}},                       // a backquoted piece is one field
        {"DATA,`A,B`,DELETE,X", data, {"4:X"}},
        {"DATA,RUN1,DELET", data, {"3:DELET"}},                // a place of words
        {"DATA,RUN1,delete", data, {}},
        {"DATA,RUN1,X=DELETE", data, {"3:X=DELETE (X) read as DELETE"}},
        {"DATA,RUN1,X=Y", data, {"3:X=Y (X)"}},
        {"COMPONENT,HEIGHT=0.04,PERIOD=1,5", component, {"4:5", "[decimals]"}},
        {"COMPONENT,HEIGHT=0.04,PHSE=90,PERIOD=2", component, {"3:PHSE=90 (PHSE)"}},
        {"COMPONENT,HEIGHT=0.04,ANGLE,PERIOD=2", component, {}},       // an option word
        {"COMPONENT,HEIGHT=0.04,ANGLE=30,PERIOD=2", component, {}},
        {"COMPONENT,HEIGHT=0.04,SHIFT,PERIOD=2", component, {"3:SHIFT"}},
        // a name without its value: its reader finds no value there
        {"COMPONENT,HEIGHT=0.04,FREQUENCY", component, {"3:FREQUENCY [no value]"}},
        {"COMPONENT,HEIGHT=0.04,fre quency", component, {"3:fre quency [no value]"}},
        // a second field of a name: the readers read the first
        {"COMPONENT,HEIGHT=0.1,PHASE=45,PHASE=90", component, {"4:PHASE=90 (PHASE) [second of 3]"}},
        {"COMPONENT,HEIGHT=0.1,PHASE=45,phase = 90", component, {"4:phase = 90 (PHASE) [second of 3]"}},
        {"COMPONENT,HEIGHT=0.1,PHSE=1,PHSE=2", component, {"3:PHSE=1 (PHSE)", "4:PHSE=2 (PHSE)"}},
        {"COMPONENT,HEIGHT=0.1,ANGLE,ANGLE=30", component, {}},
        {"COMPONENT,HEIGHT=0.04,=2", component, {"3:=2"}},             // no name before the '='
        {"Component, height = 0.04 , period=2", component, {}},        // as the named readers compare names
        {"DEBUG,1,FOURIER=YES,TRACE=YES", debug, {"4:TRACE=YES (TRACE)"}},
        {"DEBUG,1,FOURIER=YES,ALLOCATE=", debug, {}},
        {"DEBUG,FOURIER=YES", debug, {}},                              // found by its name in the place
        {"DEBUG,FOURIR=YES", debug, {"2:FOURIR=YES (FOURIR) read as YES"}},
        {"DEBUG,FOURIER=YES,FOURIER=NO", debug, {"3:FOURIER=NO (FOURIER) [second of 2]"}},
        // a place of a whole number, which its reader passes over when it holds none
        {"DEBUG,3", level, {}},
        {"DEBUG,-1", level, {}},
        {"DEBUG,ALL", level, {"2:ALL [no number]"}},
        {"DEBUG,1.5", level, {"2:1.5 [no number]"}},
        {"DEBUG,FOURIR=YES", level, {"2:FOURIR=YES (FOURIR) [no number]"}},
        {"DEBUG,L=3", level, {"2:L=3 (L) read as 3"}},
        {"DEBUG,FOURIER", level, {"2:FOURIER [no value]"}},
        {"DEBUG,FOURIER=YES", level, {}},
        {"SPECTRUM-PARAMETER,2,3,3", label, {"4:3 read as a name", "[decimals]"}},   // 3.3 with a comma
        {"SPECTRUM-PARAMETER,2,3.3,3", label, {}},
        {"SPECTRUM-PARAMETER,2,3,WIDTH", label, {}},
        {"SPECTRUM-PARAMETER,2,3,N=3", label, {"4:N=3 (N) read as 3", "[decimals]"}},
        {"SPECTRUM-PARAMETER,2,3,3,3", label, {"4:3 read as a name", "5:3", "[decimals]"}},
        {"IDLE,1,3:5,7", list, {}},
        {"IDLE,1,19:20,FOO=7", list, {"4:FOO=7 (FOO) read as 7"}},
        {"WALL,INDICATION=A,START:0;0,END:1;1", wall, {}},             // taken whole, by the reader's rules
        {"SETPOINT-RESOLUTION,0.001,M=1", copied, {}},                  // copied, not read
        // digits right behind a whole number: in a unit word's place they are that word
        {"SETPOINT-RESOLUTION,1,5", copied, {"3:5 read as a word", "[decimals]"}},
        {"SETPOINT-RESOLUTION,1,5,DEGREE", copied, {"3:5 read as a word", "4:DEGREE", "[decimals]"}},
        {"SETPOINT-RESOLUTION,0.002,5", copied, {}},
        // the line holds them wherever they stand; two whole numbers in places of values are no fault
        {"SIGMA,0,07,0.09", TakenFields{3, {}, {}, {}}, {"4:0.09", "[decimals]"}},
        {"SPECTRUM-PARAMETER,4,3", label, {}},
        {"IDLE,1,2", list, {}},
        {"IDLE,1,2,FOO=7", list, {"4:FOO=7 (FOO) read as 7", "[decimals]"}},
        {"PERIOD,1,M=5", value, {"3:M=5 (M)"}},
        {"CYCLIC,YES", yes, {}},
        {"CYCLIC,NO", yes, {"2:NO"}},
        {"CYCLIC,YES,1", yes, {"3:1"}},
        {"6:8,0,6", TakenFields{2, {}, {}, {}}, {"3:6", "[decimals]"}, true},   // a data line: field 1 is a value
        {"S=6:8,0.6", TakenFields{2, {}, {}, {}}, {"1:S=6:8 (S) read as 6:8"}, true},
        {"A,`B,C", value, {}},                                         // the reader refuses it itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(shown(unread_fields(c.line, c.taken, c.data_line), c.line), c.unread);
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

// Every keyword of the table, and every other form of one, declares what it takes in a form that
// the check reads: places up to the last one, each of a known kind (a place of names or of words
// with its names or words), names and option words as upper-case words, each once. Only a block of
// values has data lines of its own kind; a word is told apart from a name by its standing alone,
// and a name that is also a word (ANGLE=30 and ANGLE) is declared as both. A form belongs to a
// keyword of the table, says where it holds, and differs from its keyword's entry.
void expect_declared(const TakenFields& t) {
    EXPECT_GE(t.last, 1);
    EXPECT_TRUE(t.last == EVERY_FIELD || t.last <= 10) << t.last;
    EXPECT_TRUE(t.last == EVERY_FIELD || t.places.size() < static_cast<std::size_t>(t.last) + 1) << t.places;
    for (const char place : t.places) {
        EXPECT_NE(std::string_view("vnlwfciu").find(place), std::string_view::npos) << place;
        EXPECT_TRUE(place != PLACE_NAMED || !t.names.empty()) << "a place of names takes names";
        EXPECT_TRUE(place != PLACE_WORD || !t.words.empty()) << "a place of words takes words";
    }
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

TEST(UnreadFields, EveryKeywordOfTheTableDeclaresItsFields) {
    for (const KnownKeyword& k : KNOWN_KEYWORDS()) {
        SCOPED_TRACE(std::string(k.block) + " / " + std::string(k.keyword));
        expect_declared(k.fields);
        expect_declared(k.data_lines);
        if (k.opens != Opens::DATA_BLOCK) {
            EXPECT_EQ(k.data_lines.last, EVERY_FIELD) << "data lines of no block";
        }
    }
    std::set<std::string> forms;
    for (const KeywordForm& f : KEYWORD_FORMS()) {
        SCOPED_TRACE(std::string(f.block) + " / " + std::string(f.keyword) + " / " + std::string(f.form));
        expect_declared(f.fields);
        const KnownKeyword* k = known_keyword(f.file, f.block, f.keyword);
        ASSERT_NE(k, nullptr) << "a form of no keyword";
        EXPECT_EQ(keyword_form(*k, f.form), &f);
        EXPECT_FALSE(f.form.empty() || f.when.empty());
        EXPECT_NE(f.fields, k->fields);
        EXPECT_TRUE(forms.insert(std::string(f.block) + "/" + std::string(f.keyword) + "/" + std::string(f.form)).second);
    }
}

// The table's declarations, in the form (if any) in which the reader reads the line, take every
// field of a line that the readers read, and tell what the readers do with a field that they do not
// read as it is written: a named field in the place of a value is read as the value, unless its
// reader finds it by its name there; a word that is none of its place's words, or that the line's
// form does not take, is not read; a bare number right behind a number in the place of a name is
// read as a name.
TEST(UnreadFields, TheDeclarationsHoldWhatTheReadersRead) {
    struct Case {
        KeywordFile file;
        std::string_view block;
        std::string_view line;
        std::string_view form = {};
        std::vector<std::string> unread = {};
    };
    constexpr KeywordFile C = KeywordFile::COMMAND;
    constexpr KeywordFile F = KeywordFile::FACILITY;
    constexpr KeywordFile D = KeywordFile::DEVICE;
    constexpr KeywordFile A = KeywordFile::ARC;
    const std::vector<Case> cases = {
        {C, "", "TIME-STEP,0.04,S"},
        {C, "", "DATA,EXAMPLE,DELETE"},
        {C, "", "SIGNAL,WAVE-WANTED,ASCII", "WAVE"},
        {C, "", "SECOND-ORDER,YES,50"},
        {C, "", "DEBUG,1,FOURIER=YES,ALLOCATE=YES"},
        {C, "", "DEBUG,FOURIER=YES"},
        {C, "", "DEBUG,2", "HEAD"},
        {C, "", "DALRYMPLE,CONTINUED,TWO-BOARDS,WEST", "TWO-BOARDS"},
        {C, "", "DALRYMPLE,CONTINUED,TWO-BOARDS"},
        {C, "WAVETYPE", "ANGLE,30"},
        {C, "WAVETYPE", "ANGLE,30,SPREADING=40,LOW=-30,HIGH=30", "SPREADING"},
        {C, "WAVETYPE", "ANGLE,SPREADING=40", "SPREADING"},
        {C, "WAVETYPE", "POSITION,5,2"},
        {C, "WAVETYPE", "CYCLIC,YES"},
        {C, "WAVETYPE", "ACCURACY,0.001,MAX-DURATION=1:00:00"},
        {C, "WAVETYPE", "ACCURACY,0.001", "DURATION"},
        {C, "WAVETYPE", "COMPONENT,HEIGHT=0.1,FREQUENCY=0.5,PHASE=90,ANGLE=10"},
        {C, "WAVETYPE", "PEAK,TP=2"},
        {C, "WAVETYPE", "SIGMA,0.07,0.09"},
        {C, "WAVETYPE", "RANDOM,SEED=12,TYPE=COEFFICIENT"},
        {C, "WAVETYPE", "PHASE,RADIAN"},
        {C, "WAVETYPE", "DENSITY,SEED=3,DF=0.01,FIRST=0.05", "DF"},
        {C, "WAVETYPE", "DENSITY,PHASE=RADIAN"},
        {C, "WAVETYPE", "SPECTRUM-PARAMETER,1,0.5,WIDTH"},
        {C, "WAVETYPE", "GROUP-SERIES,NORM-KAPPA=0.5,NORM-STEEPNESS=0.03,CRITERIUM=0.1"},
        {C, "WAVETYPE", "SPREADING,METHOD=COS-2S,S=10", "COS-2S"},
        {C, "WAVETYPE", "SPREADING,METHOD=COS-M,M=4", "COS-M"},
        {C, "WAVETYPE", "SPREADING,METHOD=NORMAL,SIGMA=20", "NORMAL"},
        {C, "WAVETYPE", "SPREADING,METHOD=USER,U=2", "USER"},
        {C, "WAVETYPE", "ALLOCATION,NARROW-BAND,M=5,SEED=7", "NARROW-BAND"},
        {C, "WAVETYPE", "ALLOCATION,SEED=7"},
        {C, "WAVETYPE", "ASCII,DT=0.1,SCALE=25"},
        {C, "WAVETYPE", "BAND-PASS,LOW=0.1,HIGH=2"},
        {F, "", "CORNER,INDICATION=WEST"},
        {F, "", "CORNER,INDICATION=WEST,SEGMENTS,NUMBER=4", "NUMBER"},
        {F, "", "CORNER,INDICATION=WEST,SEGMENTS,LENGTH=2", "LENGTH"},
        {F, "", "WALL,START:0;0,END:20;0,INDICATION=NEAR"},
        {F, "", "SETPOINT-RESOLUTION,0.002,DEGREE"},
        {F, "", "FACTORS,DIRECTION=30"},
        {F, "WAVEBOARD", "START,X=0,Y=0"},
        {F, "WAVEBOARD", "SEGMENT,NUMBER=20,WIDTH=0.5"},
        {F, "WAVEBOARD", "DRIVING-TYPE,POSITION,0.5"},
        {F, "WAVEBOARD", "IDLE,1,3:5,20:"},
        {F, "WAVEBOARD", "ARC-COEFFICIENTS,SHORTWAVE-THEORY"},
        {F, "FILTER", "ZERO,-1.5,2.5"},
        {F, "ARC-COEFFICIENTS", "POLE,1,1.0,-0.5,0.25"},
        {D, "", "NEWPAGE,HEADER"},
        {D, "", "PROGRESS,NO,P.TXT"},
        {A, "", "ARC-ADJUSTMENT,0.5"},
        {A, "", "WAVEBOARD,FLAP"},
        {A, "WAVEBOARD", "ARC-MODE,SHORTWAVE-THEORY-2D"},
        // what the readers do not read as written
        {C, "", "DEPTH,D=5", {}, {"2:D=5 (D) read as 5"}},
        {C, "", "DEBUG,FOURIR=YES", {}, {"2:FOURIR=YES (FOURIR) [no number]"}},
        {C, "", "DEBUG,ALL", {}, {"2:ALL [no number]"}},
        {C, "", "SECOND-ORDER,YES,ZZ", {}, {"3:ZZ [no number]"}},
        {C, "WAVETYPE", "SPREADING,METHOD=COS-2S,S", "COS-2S", {"3:S [no value]"}},
        {C, "WAVETYPE", "ALLOCATION,NARROW-BAND,M", "NARROW-BAND", {"3:M [no value]"}},
        {C, "WAVETYPE", "RANDOM,SEED=5,SEED=7", {}, {"3:SEED=7 (SEED) [second of 2]"}},
        {C, "WAVETYPE", "ASCII,DT=0.125,SCALE", {}, {"3:SCALE [no value]"}},
        {C, "WAVETYPE", "DENSITY,SEED,DF=0.05", "DF", {}},
        {F, "", "CORNER,INDICATION=WEST,SEGMENTS,NUMBER", "LENGTH", {"4:NUMBER [no value]"}},
        {F, "WAVEBOARD", "SEGMENT,NUMBER=20,NUMBER=10", {}, {"3:NUMBER=10 (NUMBER) [second of 2]"}},
        {F, "", "SETPOINT-RESOLUTION,1,5,DEGREE", {}, {"3:5 read as a word", "4:DEGREE", "[decimals]"}},
        {F, "", "WALL,START:0;0,END:20;0,X,INDICATION=NEAR", {}, {"5:INDICATION=NEAR (INDICATION)"}},
        {D, "", "LIMITS,LOW=0,LOW=1", {}, {"3:LOW=1 (LOW) [second of 2]"}},
        {C, "", "DEBUG,2,FOURIER=YES", "HEAD", {"3:FOURIER=YES (FOURIER)"}},
        {C, "", "SECOND-ORDER,YES,FOO=1", {}, {"3:FOO=1 (FOO) read as 1"}},
        {C, "", "DATA,RUN1,DELET", {}, {"3:DELET"}},
        {C, "", "SIGNAL,GENERATION,ASCII", {}, {"3:ASCII"}},
        {C, "", "DALRYMPLE,CONTINUED,X", {}, {"3:X"}},
        {C, "", "DALRYMPLE,NONE,TWO-BOARDS,FLAP", {}, {"4:FLAP"}},
        {C, "WAVETYPE", "ANGLE,SPRAEDING=30", "SPREADING", {"2:SPRAEDING=30 (SPRAEDING) read as 30"}},
        {C, "WAVETYPE", "ANGLE,HIHG=40", {}, {"2:HIHG=40 (HIHG) read as 40"}},
        {C, "WAVETYPE", "ANGLE,SPREADING=30", "SPREADING", {}},
        {C, "WAVETYPE", "ANGLE,SPREADING=30", {}, {"2:SPREADING=30 (SPREADING) read as 30"}},
        {C, "WAVETYPE", "ANGLE,45,SPREADING=10", {}, {"3:SPREADING=10 (SPREADING)"}},
        {C, "WAVETYPE", "ACCURACY,MAX-DURATON=0.05", {}, {"2:MAX-DURATON=0.05 (MAX-DURATON) read as 0.05"}},
        {C, "WAVETYPE", "ACCURACY,MAX-DURATION=0.05", {}, {"2:MAX-DURATION=0.05 (MAX-DURATION) read as 0.05"}},
        {C, "WAVETYPE", "ACCURACY,0.001,MAX-DURATION=600", "DURATION", {"3:MAX-DURATION=600 (MAX-DURATION)"}},
        {C, "WAVETYPE", "CYCLIC,NO", {}, {"2:NO"}},
        {C, "WAVETYPE", "CYCLIC,YES", {}, {}},
        {C, "WAVETYPE", "SPREADING,METHOD=COS-2S,M=5", "COS-2S", {"3:M=5 (M)"}},
        {C, "WAVETYPE", "ALLOCATION,SINGLE-FREQUENCY,M=5", {}, {"3:M=5 (M)"}},
        {C, "WAVETYPE", "DENSITY,FIRST=0.1", {}, {"2:FIRST=0.1 (FIRST)"}},
        {C, "WAVETYPE", "SPECTRUM-PARAMETER,2,3,3", {}, {"4:3 read as a name", "[decimals]"}},
        {C, "WAVETYPE", "SPREADING-PARAMETER,1,2,5", "USER", {"4:5 read as a name", "[decimals]"}},
        {C, "WAVETYPE", "SPREADING-PARAMETER,1,2,5", {}, {}},   // a sea that sizes its table only
        {F, "", "WAVEBOARD,FOO=1", {}, {"2:FOO=1 (FOO) read as 1"}},
        {F, "", "WALL,START:0;0,END:20;0,INDICATION=NORTH", {}, {}},
        {F, "", "WALL,INDICATION=NORTH,START:0;0,END:20;0", {}, {}},
        {F, "", "CORNER,INDICATION=WEST,NUMBER=2", {}, {"3:NUMBER=2 (NUMBER)"}},
        {F, "", "CORNER,INDICATION=WEST,SEGMENTS,NUMBER=2,LENGTH=3", "NUMBER", {"5:LENGTH=3 (LENGTH)"}},
        {F, "WAVEBOARD", "IDLE,1,19:20,FOO=7", {}, {"4:FOO=7 (FOO) read as 7"}},
        {F, "WAVEBOARD", "ARC-COEFFICIENTS,SHORTWAVE", {}, {"2:SHORTWAVE"}},
        {D, "", "NEWPAGE,YESS", {}, {"2:YESS"}},
        {D, "", "PROGRESS,NO,P.TXT,X", {}, {"4:X"}},
        {A, "", "ARC-ADJUSTMENT,0,5", {}, {"3:5", "[decimals]"}},
        {A, "", "ARC-ADJUSTMENT,1,0", {}, {"3:0", "[decimals]"}},
        {A, "", "WAVEBOARD,FLAP,X", {}, {"3:X"}},
        {A, "WAVEBOARD", "ARC-MODE,LONGWAVE-THEORY-2D,FOO=1", {}, {"3:FOO=1 (FOO)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " " + std::string(c.form));
        const std::string keyword(c.line.substr(0, c.line.find(',')));
        const KnownKeyword* k = known_keyword(c.file, c.block, keyword);
        ASSERT_NE(k, nullptr);
        const KeywordForm* form = c.form.empty() ? nullptr : keyword_form(*k, c.form);
        ASSERT_TRUE(c.form.empty() || form != nullptr);
        EXPECT_EQ(shown(unread_fields(c.line, form != nullptr ? form->fields : k->fields), c.line), c.unread);
    }
}

// A line whose own fields choose a form of its keyword: the first named field of the choice's name
// decides (a name without its value chooses nothing), the word may stand alone or as a name, and
// the blanks at the line's end or around its fields are none of its fields. The forms that the run
// chooses are no line's.
TEST(UnreadFields, ALineChoosesItsFormByItsFields) {
    constexpr KeywordFile C = KeywordFile::COMMAND;
    constexpr KeywordFile F = KeywordFile::FACILITY;
    struct Case {
        KeywordFile file;
        std::string_view block;
        std::string line;
        std::string_view form;   // empty: none
    };
    const std::vector<Case> cases = {
        {C, "WAVETYPE", "DENSITY,DF=0.05,FIRST=0.1", "DF"},
        {C, "WAVETYPE", "DENSITY , DF=0.05 ", "DF"},
        {C, "WAVETYPE", "DENSITY,SEED,DF", ""},
        {C, "WAVETYPE", "DENSITY,FIRST=0.1", ""},
        {C, "WAVETYPE", "SPREADING,METHOD=COS-M,M=4", "COS-M"},
        {C, "WAVETYPE", "SPREADING,U=1,METHOD=USER ", "USER"},
        {C, "WAVETYPE", "SPREADING,METHOD=COS-3S,S=1", ""},
        {C, "WAVETYPE", "SPREADING,METHOD=NORMAL,METHOD=COS-M", "NORMAL"},
        {F, "", "CORNER,INDICATION=WEST,SEGMENTS,NUMBER=2", "NUMBER"},
        {F, "", "CORNER,INDICATION=WEST,SEGMENTS,NUMBER=2,LENGTH=3", "NUMBER"},
        {F, "", "CORNER,INDICATION=WEST,SEGMENTS,LENGTH=3", "LENGTH"},
        {F, "", "CORNER,INDICATION=WEST, SEGMENTS ", "LENGTH"},
        {F, "", "CORNER,INDICATION=WEST,SEGMENTS=1,NUMBER=2", "NUMBER"},
        {F, "", "CORNER,INDICATION=WEST,NUMBER=2", ""},
        {C, "WAVETYPE", "ANGLE,0,SPREADING=30", ""},
        {C, "", "SIGNAL,WAVE-WANTED,ASCII", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const KnownKeyword* k = known_keyword(c.file, c.block, c.line.substr(0, c.line.find(',')));
        ASSERT_NE(k, nullptr);
        const KeywordForm* form = line_form(*k, c.line);
        EXPECT_EQ(form != nullptr ? form->form : std::string_view(), c.form);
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
    // The last warning.
    test::BoxLines warning() {
        test::BoxLines last;
        for (const test::BoxLines& box : boxes())
            if (box.size() > 3 && box[3] == UNREAD_FIELDS_HEAD) last = box;
        return last;
    }
    // The lines of the warning after its head, up to its closing lines.
    std::vector<std::string> listed() {
        const test::BoxLines box = warning();
        const auto from = std::find_if(box.begin(), box.end(), [](const std::string& l) { return l.starts_with("File "); });
        return std::vector<std::string>(from, std::find(from, box.end(), ""));
    }
    // The closing lines of the warning, behind the lines it lists.
    std::vector<std::string> closing() {
        const test::BoxLines box = warning();
        const auto from = std::find_if(box.begin(), box.end(), [](const std::string& l) { return l.starts_with("File "); });
        return std::vector<std::string>(std::find(from, box.end(), ""), box.end());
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

// A reader that reads a line in another form of its keyword says so: the line is held to that form,
// and the warning tells where the field would be read. A text that is not the line handed out last
// changes nothing. The END line of a block takes no field.
TEST_F(UnreadFieldLines, AReaderTellsTheFormItReadsALineIn) {
    const int lu = keyword_file(KeywordFile::COMMAND,
                                "WAVETYPE,JONSWAP-SPECTRUM\n  SPREADING,METHOD=COS-2S,S=10,M=5\n  ANGLE,0,SPREADING=30\n"
                                "  ALLOCATION,NARROW-BAND,M=5\nEND:WAVETYPE,X\n");
    VULREG("WAVETYPE", "END:WAVETYPE", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    ASSERT_TRUE(find_from_top("SPREADING"));
    READ_AS(found_block_line(), "COS-2S");
    READ_AS(found_block_line(), "COS-2S");
    ASSERT_TRUE(find_from_top("ANGLE"));
    READ_AS("ANGLE,0,SPREADING=30,", "SPREADING");   // another text than the line: nothing changes
    ASSERT_TRUE(find_from_top("ALLOCATION"));
    READ_AS(found_block_line(), "NARROW-BAND");
    WARN_UNREAD_FIELDS(KeywordFile::COMMAND);
    EXPECT_EQ(listed(), (std::vector<std::string>{
                            file_line(lu), "   line 2: SPREADING,METHOD=COS-2S,S=10,M=5",
                            "      field 4 is not read: M=5 (SPREADING takes M only with METHOD=COS-M)",
                            "   line 3: ANGLE,0,SPREADING=30",
                            "      field 3 is not read: SPREADING=30 (ANGLE takes SPREADING only in a short-crested "
                            "sea with spreading)",
                            "   line 5: END:WAVETYPE,X", "      field 2 is not read: X"}))
        << report();
    EXPECT_EQ(closing(), (std::vector<std::string>{"", "The program does not stop."})) << report();
}

// A line is one line to its readers whatever blanks a tab, a '$' or a form feed leave at its end or
// around its fields: a reader that names its form with the line as it cut it names the form of the
// line. A line whose own fields choose its form is read in it as it is handed out.
TEST_F(UnreadFieldLines, AFormIsTheLinesWhateverBlanksItsControlCharactersLeave) {
    const int lu = keyword_file(KeywordFile::COMMAND,
                                "WAVETYPE,REGULAR\n  ACCURACY,0.001,MAX-DURATION=100\t\n"
                                "  DENSITY\t,DF=0.05,FIRST=0.1,SEED=3$\n  ANGLE,0,\fSPREADING=30\f\nEND:WAVETYPE\n");
    VULREG("WAVETYPE", "END:WAVETYPE", lu, BlockNeed::NEEDED, ReaderMode::CHANGE);
    ASSERT_TRUE(find_from_top("ACCURACY"));
    const std::string accuracy(found_block_line());
    READ_AS(accuracy.substr(0, accuracy.find_last_not_of(' ') + 1), "DURATION");
    ASSERT_TRUE(find_from_top("DENSITY"));
    ASSERT_TRUE(find_from_top("ANGLE"));
    READ_AS("ANGLE , 0 , SPREADING=30", "SPREADING");
    WARN_UNREAD_FIELDS(KeywordFile::COMMAND);
    EXPECT_EQ(listed(), (std::vector<std::string>{
                            file_line(lu), "   line 2: ACCURACY,0.001,MAX-DURATION=100",
                            "      field 3 is not read: MAX-DURATION=100 (ACCURACY takes MAX-DURATION only in CYCLIC mode)"}))
        << report();
}

// A field that could be the decimals of a number brings the hint of the decimal point; a warning
// without such a field ends without it.
TEST_F(UnreadFieldLines, TheDecimalPointIsToldWhereAFieldCouldBeDecimals) {
    struct Case {
        std::string content;
        std::vector<std::string> closing;
    };
    const std::string hint = std::string(DECIMAL_POINT_HINT);
    const Case cases[] = {
        {"DEPTH,1,5\n", {"", hint, "The program does not stop."}},
        {"DEPTH,1.5,5\n", {"", "The program does not stop."}},
        {"DEPTH,1,M\n", {"", "The program does not stop."}},
        {"DEPTH,1,PHSE=90\n", {"", "The program does not stop."}},
        {"DEPTH,D=1\n", {"", "The program does not stop."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        UNREAD_FIELD_DATA.reset();
        UNITS().close(INPUT_UNIT);
        const int lu = keyword_file(KeywordFile::COMMAND, c.content);
        ASSERT_TRUE(find_directive(lu, "DEPTH"));
        WARN_UNREAD_FIELDS(KeywordFile::COMMAND);
        EXPECT_EQ(closing(), c.closing) << report();
    }
}

// A reader that asks for a field, or a named field, that its line's keyword does not declare is a
// fault of the program, which the debug build stops on.
TEST_F(UnreadFieldLines, AReaderAsksOnlyForTheFieldsItsKeywordDeclares) {
#ifdef NDEBUG
    GTEST_SKIP() << "a check of the debug build";
#else
    const int lu = keyword_file(KeywordFile::COMMAND,
                                "DEPTH,1,5\nWAVETYPE,REGULAR\n  PERIOD,2\n  ANGLE,0,SPREADING=30\n"
                                "  SPREADING,METHOD=COS-2S,S=10\nEND:WAVETYPE\n");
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
    // A reader that reads the line in another form asks what that form takes; a form that the
    // keyword does not have is a fault.
    ASSERT_TRUE(find_from_top("ANGLE"));
    EXPECT_STOP(1, PAR("SPREADING", found_block_line()));
    READ_AS(found_block_line(), "SPREADING");
    EXPECT_TRUE(PAR("SPREADING", found_block_line()));
    EXPECT_STOP(1, READ_AS(found_block_line(), "SPREAD"));
    EXPECT_TRUE(report_has_line(" READ_AS>ANGLE has no form SPREAD.")) << report();
    // A line whose fields choose its form is read in that form: a reader that names another is a fault.
    ASSERT_TRUE(find_from_top("SPREADING"));
    READ_AS(found_block_line(), "COS-2S");
    EXPECT_STOP(1, READ_AS(found_block_line(), "COS-M"));
    EXPECT_TRUE(report_has_line(" READ_AS>SPREADING,METHOD=COS-2S,S=10 is read as COS-M, not in the form its fields choose."))
        << report();
    // The line as a reader cut it is the line.
    EXPECT_STOP(1, PAR("M", std::string(found_block_line()) + " "));
#endif
}

}  // namespace
}  // namespace ruvo
