#pragma once
// The keywords that the program reads in its keyword files: one table, by file and by block, with
// the fields that each keyword takes. The keyword reader checks every look-up on these files against
// it (a keyword that is not in the table is a coding error); a run lists the lines of the command
// and facility files whose keyword the table does not hold there (Ruvogen/unknown_keywords.hpp),
// and the fields of the lines it reads that no reader takes (Ruvogen/unread_fields.hpp). A keyword
// is field 1 of a line; the fields behind it are its declaration.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ruvo {

// The keyword files whose vocabulary the table holds: the command file, the facility file,
// DEVICE.CNF, the side-wall results file and the k-factor file. OTHER: any other file (the value
// and table files), whose look-ups are not checked.
enum class KeywordFile { OTHER, COMMAND, FACILITY, DEVICE, SIDEWALL_RESULTS, K_FACTORS };
inline constexpr int KEYWORD_FILE_KINDS = 6;

// The fields of a line that its readers take. Field 1 of a keyword line is its keyword; a data line
// (a line of a block of values) has no keyword, and its field 1 is a value like the others.
// LAST: fields 1 .. LAST are taken by their position, whatever they hold (a field NAME=value there
// gives its value); EVERY_FIELD: all of them, a list. COPIED: fields COPIED .. LAST are not read but
// copied out whole (0: none). NAMES: the named fields NAME=value taken by their name, in any place
// behind the positions; WORDS: the option words taken standing alone there. Both blank-separated,
// upper case.
inline constexpr std::int32_t EVERY_FIELD = 1000;
struct TakenFields {
    std::int32_t last = 1;
    std::int32_t copied = 0;
    std::string_view names;
    std::string_view words;
    bool operator==(const TakenFields&) const = default;
};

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
    // Of a DATA_BLOCK: what they take of each data line of the block (a number table: every field).
    TakenFields data_lines{EVERY_FIELD, 0, {}, {}};
};

// Whether TAKEN takes the named field NAME, or the option word WORD standing alone (upper case).
bool takes_name(const TakenFields& taken, std::string_view name);
bool takes_word(const TakenFields& taken, std::string_view word);

// The whole table. Within a file every block name is unique, so a block is known by its name.
std::span<const KnownKeyword> KNOWN_KEYWORDS();

// The keyword of the line that closes the block KEYWORD opens: END:<keyword>.
std::string end_keyword(std::string_view keyword);

// The entry of KEYWORD among the lines of BLOCK (empty: the file itself) of FILE; nullptr when
// there is none. KEYWORD is compared upper-cased, trailing blanks ignored.
const KnownKeyword* known_keyword(KeywordFile file, std::string_view block, std::string_view keyword);

// Whether the reader may look KEY up in FILE itself: a keyword of the file, or the END line of a
// block of the file.
bool file_lookup_known(KeywordFile file, std::string_view key);

// Whether the reader may look KEY up among the lines of BLOCK of FILE (the block in the reader's
// buffer): a keyword of the block or of a block inside it, or the END line of either.
bool block_lookup_known(KeywordFile file, std::string_view block, std::string_view key);

}  // namespace ruvo
