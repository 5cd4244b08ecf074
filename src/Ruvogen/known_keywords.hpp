#pragma once
// The keywords that the program reads in its keyword files: one table, by file and by block, with
// the fields that each keyword takes. The keyword reader checks every look-up on these files against
// it (a keyword that is not in the table is a coding error); a run lists the lines of each keyword
// file whose keyword the table does not hold there (Ruvogen/unknown_keywords.hpp),
// and the fields of the lines it reads that no reader takes (Ruvogen/unread_fields.hpp). A keyword
// is field 1 of a line; the fields behind it are its declaration.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ruvo {

// The keyword files whose vocabulary the table holds: the command file, the facility file,
// DEVICE.CNF, the side-wall results file, the k-factor file and the reflection-compensation (ARC)
// file. OTHER: any other file (the value and table files), whose look-ups are not checked.
enum class KeywordFile { OTHER, COMMAND, FACILITY, DEVICE, SIDEWALL_RESULTS, K_FACTORS, ARC };
inline constexpr int KEYWORD_FILE_KINDS = 7;

// How the readers read a field that they take by its place (PLACES, one letter a place):
// a value: a field NAME=value there gives its value, whatever its name (DEPTH,D=5 is a depth of 5).
inline constexpr char PLACE_VALUE = 'v';
// a value, or a named field of a name that the line takes, which the reader finds by its name there
// (ANGLE,SPREADING=30 is ANGLE,0,SPREADING=30); a named field of another name gives its value.
inline constexpr char PLACE_NAMED = 'n';
// a name or label, read as a value is; a bare number there right behind a whole number is read as
// a name, though it may be that number's decimals (SPECTRUM-PARAMETER,2,3,3 meant 3.3).
inline constexpr char PLACE_LABEL = 'l';
// one of the line's option words; any other word is not read.
inline constexpr char PLACE_WORD = 'w';
// the field whole, a NAME=value too: the reader refuses what it does not take, or finds it by name.
inline constexpr char PLACE_WHOLE = 'f';
// a whole number (as a number is read: sign and digits), or a named field of a name that the line
// takes, which the reader finds by its name there; any other text there is passed over unread, for
// the reader reads a number only where one stands (DEBUG,ALL is DEBUG at level 0).
inline constexpr char PLACE_INTEGER = 'i';
// copied out whole with the line, not read.
inline constexpr char PLACE_COPIED = 'c';
// not read in this form of the line, which serves other fields only: passed over without a word, as
// a line is that the wave type does not use (another form of the line reads it).
inline constexpr char PLACE_UNUSED = 'u';

// The fields of a line that its readers take. Field 1 of a keyword line is its keyword; a data line
// (a line of a block of values) has no keyword, and its field 1 is a value like the others.
// LAST: the fields up to LAST are taken by their place (EVERY_FIELD: all of them, a list), each as
// PLACES says: one letter a place from the first field behind the keyword (from field 1 of a data
// line), the last letter for every place behind it; no letters: every place a value. NAMES: the
// named fields NAME=value taken by their name behind the places; WORDS: the option words taken
// standing alone there, or in a place of words; PLACED: the named fields that the reader finds by
// their name in its places (taken whole) and nowhere else. Blank-separated, upper case.
inline constexpr std::int32_t EVERY_FIELD = 1000;
struct TakenFields {
    std::int32_t last = 1;
    std::string_view places;
    std::string_view names;
    std::string_view words;
    std::string_view placed = {};
    bool operator==(const TakenFields&) const = default;
};

// How TAKEN reads the field in place N (from 1: the first field behind the keyword, or field 1 of a
// data line); a place behind its letters as its last letter, any place as a value without letters.
char place_of(const TakenFields& taken, std::int32_t n);

// What a keyword line opens: nothing, a block of keyword lines, or a block of data lines (a table
// of values, whose lines are not keyword lines; the keywords the program looks for inside it are in
// the table under the block's name). A block runs from its keyword line to the line
// END:<keyword>.
enum class Opens { NOTHING, KEYWORD_BLOCK, DATA_BLOCK };

struct KnownKeyword {
    KeywordFile file;
    std::string_view block;     // the block whose lines hold the keyword; empty: the file itself
    std::string_view keyword;   // field 1 of the line, upper case
    Opens opens;
    TakenFields fields;         // what the readers take of its line
    // Of a DATA_BLOCK: what they take of each data line of the block (a number table: every field,
    // whole, for its reader refuses a field that is no number).
    TakenFields data_lines{EVERY_FIELD, "f", {}, {}};
    // Where FIELDS hold when the line has other forms (below), as a warning tells it.
    std::string_view when = {};
    // Of a block without an END line: the keyword of the line at which its reader ends it (that
    // line is no part of the block). Empty: the block ends at END:<keyword>.
    std::string_view ends_at = {};
};

// How a line chooses a form of its keyword by its own fields: by a named field NAME=value (of the
// value VALUE, when one is given: the first field of that name decides, as the named-field readers
// take the first) and, when WORD is given, by the option word WORD (standing alone, or as a name).
// Nothing given: the run chooses, and the reader says so (READ_AS).
struct FormChoice {
    std::string_view name = {};
    std::string_view value = {};
    std::string_view word = {};
    bool by_line() const { return !name.empty() || !word.empty(); }
    bool operator==(const FormChoice&) const = default;
};

// Another form of a keyword's line: what its readers take where the line makes them read it
// otherwise (SPREADING,METHOD=COS-M takes M, not S; ANGLE takes its spread only in a short-crested
// sea with spreading). A form that the line chooses by its own fields (CHOSEN) holds from the
// moment the line is read, before anything can stop the run; one that the run's state chooses is
// named by the reader that reads the line so, as it finds the line (READ_AS in
// Ruvogen/unread_fields.hpp). A line in no other form is held to the fields of its keyword's entry.
struct KeywordForm {
    KeywordFile file;
    std::string_view block;
    std::string_view keyword;
    std::string_view form;      // its name, as the reader gives it
    std::string_view when;      // where it holds, as a warning tells it: "with METHOD=COS-M"
    TakenFields fields;
    FormChoice chosen = {};     // how the line chooses it; nothing: the run chooses
};

// Whether TAKEN takes the named field NAME, or the option word WORD standing alone (upper case);
// whether it finds NAME by its name in its places only.
bool takes_name(const TakenFields& taken, std::string_view name);
bool takes_word(const TakenFields& taken, std::string_view word);
bool takes_placed(const TakenFields& taken, std::string_view name);

// The whole table. Within a file every block name is unique, so a block is known by its name.
std::span<const KnownKeyword> KNOWN_KEYWORDS();
// The other forms of the table's keywords.
std::span<const KeywordForm> KEYWORD_FORMS();
// The form FORM of the line of KEYWORD; nullptr when the keyword has no such form.
const KeywordForm* keyword_form(const KnownKeyword& keyword, std::string_view form);

// The keyword of the line that closes the block KEYWORD opens: END:<keyword>.
std::string end_keyword(std::string_view keyword);

// The entry of KEYWORD among the lines of BLOCK (empty: the file itself) of FILE; nullptr when
// there is none. KEYWORD is compared upper-cased, trailing blanks ignored.
const KnownKeyword* known_keyword(KeywordFile file, std::string_view block, std::string_view keyword);

// The entry of the block that KEY (END:<name>) closes in FILE: the line that opens a block of that
// name; nullptr when KEY is no END line of the file.
const KnownKeyword* closed_block(KeywordFile file, std::string_view key);

// Whether the reader may look KEY up in FILE itself: a keyword of the file, or the END line of a
// block of the file.
bool file_lookup_known(KeywordFile file, std::string_view key);

// How the readers go through a keyword file as a whole, for the lines that no reader takes
// (Ruvogen/unknown_keywords.hpp).
struct FileReading {
    // The file holds lines of values among its keyword lines (the ARC and k-factor files, the
    // side-wall results file): a line whose field 1 is no word (does not begin with a letter: a
    // number, a segment range, a mode line) is a value line wherever it stands, and a line whose
    // field 1 is a word is a keyword line, in a block of values too.
    bool values = false;
    // The readers pass over the lines before the first line of this keyword; empty: none.
    std::string_view from = {};
};
FileReading file_reading(KeywordFile file);
// KEYWORD (field 1 of a line, upper case) is a word: it begins with a letter. In a file of values
// only a line of a word is a keyword line; the others are lines of values.
bool is_word(std::string_view keyword);

// Whether the reader may look KEY up among the lines of BLOCK of FILE (the block in the reader's
// buffer): a keyword of the block or of a block inside it, or the END line of either.
bool block_lookup_known(KeywordFile file, std::string_view block, std::string_view key);

}  // namespace ruvo
