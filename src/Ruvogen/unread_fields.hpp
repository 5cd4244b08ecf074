#pragma once
// Fields that nothing reads. A line that the run reads may hold a field that no reader takes: one
// behind the fields that its keyword takes (a decimal comma makes two fields of PERIOD,1,5, and
// the 5 is never read), a named field of a name that its keyword does not take (a misspelt
// PHSE=90), or a unit word that is not read (DURATION,10,MIN is 10 s). The run goes on as it
// would; the lines of each keyword file that hold such fields are listed in one warning for that
// file, once the run has read what it reads of it.
//
// What a keyword takes is its declaration in the table of known keywords
// (Ruvogen/known_keywords.hpp). The check is on the lines the run reads: the keyword reader notes
// every line that it hands out of a keyword file (OPDR, ZOEK, ZOEKBF), and a reader that reads
// lines of such a file itself notes them too. A repeated directive and the lines of another wave
// type are never handed out, so they say nothing; neither do empty fields.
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
// The first line of the warning's text.
inline constexpr std::string_view UNREAD_FIELDS_HEAD =
    "These lines hold a field that the program does not read: a field";

// A field that its line's keyword does not take.
struct UnreadField {
    std::int32_t number = 0;   // its place in the line, from 1
    std::string text;          // as the reader has it, whole (a named field with its name)
    std::string name;          // of a named field, its name (upper case); empty for any other
    bool operator==(const UnreadField&) const = default;
};

// The fields of LINE, as its reader reads it, that TAKEN does not take: behind its positions, a
// named field whose name it does not take, or a word that is not one of its option words. Empty
// fields are passed over.
std::vector<UnreadField> unread_fields(std::string_view line, const TakenFields& taken);

// A line that holds unread fields, as noted.
struct NotedLine {
    KeywordFile file = KeywordFile::OTHER;
    std::int32_t unit = 0;
    std::int64_t number = 0;   // line number in the file, from 1
    std::string keyword;       // empty for a data line
    std::string line;          // as the reader read it
    std::vector<UnreadField> fields;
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
    // The line that the reader handed out last, and what its keyword takes (for the coding check).
    bool handed = false;
    std::string handed_line;
    TakenFields handed_fields;
    void reset() { *this = UnreadFieldData{}; }
    bool operator==(const UnreadFieldData&) const = default;
};

inline RunRecord<UnreadFieldData> UNREAD_FIELD_DATA;

// LINE, the record just read from LU as its reader takes it, is a line that the run reads, of the
// file itself (BLOCK empty) or of the block BLOCK: a keyword line when its field 1 is a keyword
// there, else a data line of BLOCK. Nothing for a unit that holds no keyword file.
void NOTE_READ_LINE(std::int32_t lu, std::string_view block, std::string_view line);
// Line I of the block buffer (READER_DATA) is a line that the run reads: a keyword line of the
// block, or of a block inside it where it stands, or else a data line of the block it stands in.
void NOTE_BLOCK_LINE(std::int32_t i);

// The warning for the keyword file FILE: its lines with unread fields, each with its number, the
// line as written and the fields, and that a number takes a decimal point. Once in a run; nothing
// when no line holds such a field. Lines of the file read afterwards are not told.
void WARN_UNREAD_FIELDS(KeywordFile file);
// Before the box that stops the run: the warning of every file that has such lines and whose
// warning is not written yet (the lines read so far), without the words that the run goes on.
void WARN_UNREAD_FIELDS_BEFORE_STOP();

// A coding check of the field readers (debug builds only; release builds check nothing): a reader
// that asks field N, or the named field NAME, of the line last handed out must find it in the
// declaration of the line's keyword. TEXT is the text the reader looks at.
void CHECK_FIELD_TAKEN(std::string_view routine, std::string_view text, std::int32_t n);
void CHECK_NAME_TAKEN(std::string_view routine, std::string_view text, std::string_view name);

}  // namespace ruvo
