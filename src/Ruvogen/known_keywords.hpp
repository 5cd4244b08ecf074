#pragma once
// The keywords that the program reads in its command file and in its facility file: one table, by
// file and by block. The keyword reader checks every look-up on these two files against it (a
// keyword that is not in the table is a coding error), and a run lists the lines of both files
// whose keyword the table does not hold there (Ruvogen/unknown_keywords.hpp). A keyword is field 1
// of a line; the option words and named parameters behind it are not in the table.
#include <span>
#include <string>
#include <string_view>

namespace ruvo {

// The keyword files whose vocabulary the table holds. OTHER: any other file (DEVICE.CNF, the value
// and table files), whose look-ups are not checked.
enum class KeywordFile { OTHER, COMMAND, FACILITY };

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
};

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
