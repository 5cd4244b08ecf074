#pragma once
// Fields that nothing reads. A line that the run reads may hold a field that no reader takes: one
// behind the fields that its keyword takes (a decimal comma makes two fields of PERIOD,1,5, and
// the 5 is never read), a named field of a name that its keyword does not take (a misspelt
// PHSE=90), a word that is none of the words its place takes (DATA,RUN1,DELET), or a unit word
// that is not read (DURATION,10,MIN is 10 s), a name that the keyword takes written without its
// value (SPREADING,METHOD=COS-2S,S), a second field of a name that the reader finds by its name
// (the readers take the first: PHASE=45,PHASE=90 has the phase 45), or a word where the reader reads
// a number only when one stands there (DEBUG,ALL). A field may also be read otherwise than it is
// meant: a named field in the place of a value gives that value whatever its name (ANGLE,SPRAEDING=30
// is a main direction of 30 degrees), and a bare number right behind a number in the place of a
// name or a unit word is read as that (SPECTRUM-PARAMETER,2,3,3 meant 3.3). The run goes on as it
// would; the lines of each keyword file that hold such fields are listed in one warning for that
// file, once the run has read what it reads of it.
//
// What a keyword takes is its declaration in the table of known keywords
// (Ruvogen/known_keywords.hpp), or another form of it where the reader reads the line otherwise: the
// form that the line's own fields choose, from the moment it is read (so that a stop that comes
// before its reader tells it as the run would), or the form that its reader names (READ_AS). A line
// is one line to every reader: the blanks that a tab, a '$' or another control character leaves at
// its end or around a field are no part of it. The check is on the lines the run reads: the keyword
// reader notes every line that it
// hands out of a keyword file (OPDR, ZOEK, ZOEKBF, and the END line of a block that VULREG copies),
// and a reader that reads lines of such a file itself notes them too. A repeated directive and the
// lines of another wave type are never handed out, so they say nothing; neither do empty fields.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Ruvogen/known_keywords.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

// At most this many lines are listed in a warning; it gives the count of all.
inline constexpr std::size_t MAX_UNREAD_LINES_LISTED = 20;
// The text of the warning before the lines it lists, and its first line.
inline constexpr std::array<std::string_view, 5> UNREAD_FIELDS_TEXT = {
    "These lines hold a field that the program does not read: a field",
    "behind the fields that its line takes, or a word or a named field",
    "that its line does not take; or a field read otherwise than it may",
    "be meant: a named field in the place of a value gives that value,",
    "whatever its name, and a number in the place of a name is a name."};
inline constexpr std::string_view UNREAD_FIELDS_HEAD = UNREAD_FIELDS_TEXT[0];
// The closing line of a warning that lists a field which could be the decimals of a number.
inline constexpr std::string_view DECIMAL_POINT_HINT = "A number takes a decimal point, not a comma: 1.5, not 1,5.";

// How the reader reads a listed field: not at all; by its place, as its value, though it is written
// NAME=value; or by its place, as a name or as a (unit) word, though it is a number.
enum class FieldRead { NOT_READ, BY_PLACE, AS_NAME, AS_WORD };

// Of a field that is not read, what it is beside a field that the line does not take: a name that
// the line takes, written without '=' and its value; a second field of a name that the reader finds
// by its name (it reads the first); a text that is no whole number where the reader reads one only
// when one stands there.
enum class Unread { OTHER, NO_VALUE, SECOND, NO_NUMBER };

// A field that its line's keyword does not take as it is written.
struct UnreadField {
    std::int32_t number = 0;   // its place in the line, from 1
    std::string text;          // as the reader has it, whole (a named field with its name)
    std::string name;          // of a named field, its name (upper case); empty for any other
    FieldRead read = FieldRead::NOT_READ;
    std::string value;         // BY_PLACE: the value that its place takes
    Unread kind = Unread::OTHER;
    std::int32_t first = 0;    // SECOND: the field of the name that the reader reads
    std::string why;           // what the line takes instead, for the warning; may be empty
    bool operator==(const UnreadField&) const = default;
};

// The fields of LINE, as its reader reads it, that TAKEN does not take as they are written: behind
// its places, a named field whose name it does not take, a word that is not one of its option
// words, or a name that it takes without its value; in its places, what PLACES says is not read as
// written; anywhere, a second field of a name that it finds by its name. A data line (DATA_LINE)
// has no keyword: its field 1 is its first place. Empty fields are passed over.
std::vector<UnreadField> unread_fields(std::string_view line, const TakenFields& taken, bool data_line = false);

// Whether LINE holds a field that a decimal comma may have split off a number: digits alone, right
// behind a whole number (an optional sign and digits; of a named field, its value). A line that is
// listed for any reason brings the hint of the decimal point when it holds one, wherever it stands.
bool holds_decimals(std::string_view line);

// The form of KEYWORD that LINE chooses by its own fields (KeywordForm::chosen); nullptr when it
// chooses none (the first form in the table's order that it chooses wins).
const KeywordForm* line_form(const KnownKeyword& keyword, std::string_view line);

// A line that holds unread fields, as noted.
struct NotedLine {
    KeywordFile file = KeywordFile::OTHER;
    std::int32_t unit = 0;
    std::int64_t number = 0;   // line number in the file, from 1
    std::string keyword;       // empty for a data line
    std::string line;          // as the reader read it
    std::vector<UnreadField> fields;
    bool decimals = false;     // it holds a field that could be a number's decimals (holds_decimals)
    bool operator==(const NotedLine&) const = default;
};

struct UnreadFieldData {
    std::vector<NotedLine> lines;                          // in the order they were read
    std::set<std::pair<int, std::int64_t>> seen;           // (file, line number) of every line noted
    std::array<bool, KEYWORD_FILE_KINDS> told{};           // the file's warning is written
    // The block that each line of the reader's block buffer stands in, worked out line by line as
    // far as a line is noted, so that noting a line costs the same wherever it stands: inner[k] is
    // that of line k + 2 (empty: the buffer's own block); lines 2 .. inner.size() are looked at,
    // and open is the block they leave open. It holds for the buffer that READER_DATA.block_reads
    // counted as inner_reads; lines that a caller puts at the end of the buffer (or in the place of
    // its last line) keep it, as a line is looked at only once a line behind it is noted.
    std::int64_t inner_reads = -1;
    std::vector<std::string> inner;
    std::string open;
    // The line that the reader handed out last: where it stands, its entry in the table (none: a
    // data line) and what the form it is read in takes (for READ_AS and the coding check).
    bool handed = false;
    std::string handed_line;
    TakenFields handed_fields;
    KeywordFile handed_file = KeywordFile::OTHER;
    std::int32_t handed_unit = 0;
    std::int64_t handed_number = 0;
    const KnownKeyword* handed_entry = nullptr;
    std::string handed_keyword;
    void reset() { *this = UnreadFieldData{}; }
    bool operator==(const UnreadFieldData&) const = default;
};

inline RunRecord<UnreadFieldData> UNREAD_FIELD_DATA;

// LINE, the record just read from LU as its reader takes it, is a line that the run reads, of the
// file itself (BLOCK empty) or of the block BLOCK: a keyword line when its keyword is a keyword
// there, the END line of a block (which takes no field), else a data line of BLOCK. KEYWORD: the
// keyword by which the reader found the line (a line read in mode NOCHNG); empty: that of LINE
// (LINE_KEYWORD). Nothing for a unit that holds no keyword file.
void NOTE_READ_LINE(std::int32_t lu, std::string_view block, std::string_view line, std::string_view keyword = {});
// Line I of the block buffer (READER_DATA) is a line that the run reads: a keyword line of the
// block, or of a block inside it where it stands, the END line of either (which takes no field),
// or else a data line of the block it stands in.
void NOTE_BLOCK_LINE(std::int32_t i);

// LINE, when it is the line that the reader handed out last, is read in the form FORM of its
// keyword (Ruvogen/known_keywords.hpp): what that form takes replaces what the keyword's entry
// takes, for the warning and for the coding check. The reader says so as it finds the line, before
// it asks a field that only the form takes. LINE is that line when it holds the same fields (the
// blanks at its end and around its fields aside: a reader may have cut them); another text is not
// the reader's line, and nothing changes. A form that the keyword does not have, or one that the
// line's own fields do not choose where the line chooses its form, is a coding error (debug builds;
// release builds ignore the first and take the second).
void READ_AS(std::string_view line, std::string_view form);

// The warning for the keyword file FILE: its lines with unread fields, each with its number, the
// line as written and the fields, how each is read, and, where a line holds a field that could be
// the decimals of a number written with a comma, that a number takes a decimal point. Once in a
// run; nothing when no line holds such a field. Lines of the file read afterwards are not told.
void WARN_UNREAD_FIELDS(KeywordFile file);
// Before the box that stops the run: the warning of every file that has such lines and whose
// warning is not written yet (the lines read so far), without the words that the run goes on.
void WARN_UNREAD_FIELDS_BEFORE_STOP();

// A coding check of the field readers (debug builds only; release builds check nothing): a reader
// that asks field N, or the named field NAME, of the line last handed out must find it in the
// declaration of the line's keyword. TEXT is the text the reader looks at (the line handed out when
// it holds the same fields, as for READ_AS).
void CHECK_FIELD_TAKEN(std::string_view routine, std::string_view text, std::int32_t n);
void CHECK_NAME_TAKEN(std::string_view routine, std::string_view text, std::string_view name);

}  // namespace ruvo
