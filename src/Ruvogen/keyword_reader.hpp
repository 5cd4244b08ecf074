#pragma once
// The keyword-file reader: every input file of the program is a text file of lines, each a list
// of fields separated by commas. The reader skips comments and blank lines, cleans each line,
// finds a directive by its keyword, copies a block (NAME line ... END line) into the block buffer
// and finds lines in that buffer by keyword. Fields and their conversion: Ruvogen/fields.hpp.
//
// Comments: for directive reading a line that begins, after its leading blanks, with '*' or "++";
// for data lines '*' in column 1 or "++" in columns 1-2 of the raw line.
// A character outside codes 32..126 (a tab, a CR inside the line, a byte of 128 or more) is never
// kept: it reads as a '$', and every '$' reads as a blank. So a file name is read in ASCII: a name
// with a byte of 128 or more inside it (a letter of UTF-8 or of a code page) is refused rather
// than taken with blanks (FILE_FIELD). Mode CHANGE: all blanks out (a '$' survives that as a blank),
// upper case. Mode NOCHNG: only the outer blanks go, case and inner blanks stay; the fields of a
// line differ between the modes only by their case and inner blanks.
// The keyword of a line is field 1 of the line as mode CHANGE cleans it (LINE_KEYWORD), whatever
// the mode it is read in: every search finds a line by it, and so do the scan for unknown keywords
// and the notes of unread fields.
// Every reader reads LINE_LENGTH characters of a line, and one more to see whether the line is
// longer: a longer line that is no comment (by the rule of its reader) would not be read as
// written, and stops the run with a box that names the file and the line, whatever characters
// stand behind column LINE_LENGTH (blanks and NULs too: no line is read without a bound, so a
// "file" without line ends cannot hang the reader). Of a longer comment the rest is passed over.
// A caller whose LINE holds fewer characters (density and direction files: 80) gets what fits;
// when characters behind them are not blank, the user is warned, once a line.
//
// Reading for names only (NamesOnly, below): the same lines, cleaned and split the same way, but
// nothing is told, nothing stops the run, and a line that the run would refuse is read as far as
// the reader can.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "Ruvogen/known_keywords.hpp"
#include "platform/fixed_text.hpp"
#include "platform/one_based.hpp"
#include "platform/run_record.hpp"
#include "platform/units.hpp"

namespace ruvo {

inline constexpr int MAX_BLOCK_LINES = 500;
inline constexpr int LINE_LENGTH = 100;
inline constexpr int KEYWORD_LENGTH = 60;     // OPDR's keyword and field 1
inline constexpr int KEY_LENGTH = 40;         // ZOEK's key
inline constexpr int BLOCK_NAME_LENGTH = 20;  // VULREG's NAME and ENDNAME

struct ReaderData {
    // The last block read by VULREG (1-based): line 1 its NAME line, the last its END line.
    OneBased<FixedText<LINE_LENGTH>, MAX_BLOCK_LINES> block_line;
    std::int32_t block_line_count = 0;
    // TRUE: the next ZOEK/ZOEKBF searches from line 1 (and clears the flag).
    bool restart = false;
    OneBased<std::int32_t, MAX_BLOCK_LINES> block_line_length;
    // Line found by the last ZOEK/ZOEKBF; 0 after VULREG; beyond block_line_count after a failure.
    std::int32_t current_line = 0;
    FixedText<LINE_LENGTH> line;           // the current directive line
    std::int32_t line_length = 0;
    FixedText<LINE_LENGTH> parameter;      // field 1 of the last examined line, upper case
    std::int32_t parameter_length = 0;     // 0 empty, -1 no such field
    // Lines cut at a caller's shorter capacity and already reported (file name, line feed, the
    // whole line): files are read again and again, and each such line is told to the user once.
    std::unordered_set<std::string> long_lines_reported;
    // The unit of each keyword file, by its KeywordFile (0: not open). Look-ups on them, and in a
    // block that VULREG read from them (block_file, block_name), are checked against the table of
    // known keywords.
    std::array<std::int32_t, KEYWORD_FILE_KINDS> keyword_file_unit{};
    KeywordFile block_file = KeywordFile::OTHER;
    FixedText<BLOCK_NAME_LENGTH> block_name;
    // The unit that VULREG read the block in the buffer from, and the line number in that file of
    // each block line (0: a line that the program put there itself).
    std::int32_t block_unit = 0;
    OneBased<std::int64_t, MAX_BLOCK_LINES> block_line_number;
    // The blocks read into the buffer so far (VULREG, NEXT_BLOCK_PART): what is worked out for the
    // lines of the buffer holds as long as this count stays.
    std::int64_t block_reads = 0;
    // A NamesOnly reading is in force.
    bool names_only = false;
    // Under NamesOnly: the directive line in LINE, and each line of the block buffer, was longer
    // than the reader reads, with more than blanks behind that, and is cut (a file name at its end
    // may be longer than it shows).
    bool line_cut = false;
    OneBased<bool, MAX_BLOCK_LINES> block_line_cut;
    // Under NamesOnly: the block in the buffer holds the first MAX_BLOCK_LINES lines of a longer
    // block; the line in LINE is the first one of its next part (NEXT_BLOCK_PART).
    bool block_more = false;
    // Under NamesOnly: a file name was taken from a cut line and may be longer than the one found.
    bool names_unsure = false;
    // The bytes of 128 or more of a line, which the reader reads as blanks: the line as cleaned,
    // with each such byte back in the place of its blank ("" for a line without one). For the
    // directive line that SLEZEN or OPDR read last (whatever text it went into), with the unit and
    // the line number it was read from, and for each line of the block buffer. FILE_FIELD checks a
    // file name against them.
    std::string line_bytes;
    std::int32_t line_bytes_unit = 0;
    std::int64_t line_bytes_number = 0;
    OneBased<std::string, MAX_BLOCK_LINES> block_line_bytes;

    void reset() { *this = ReaderData{}; }
    bool operator==(const ReaderData&) const = default;
};

inline RunRecord<ReaderData> READER_DATA;

// While it lives, the reader and the field routines read for names only: the names that the run
// would take from the lines, for the comparison of the run's report, error, debug and progress
// files with the files that its input names. Nothing is told and nothing stops: where the run would
// stop, the reader reads on as far as it can. A line longer than the reader reads is taken cut (and
// marked, line_cut and block_line_cut, unless only blanks stand behind what is read); a block over
// MAX_BLOCK_LINES lines is read in parts (NEXT_BLOCK_PART); a missing block is an empty one; PARAM
// takes an odd backquote as closed at the line's end and a field longer than its text as far as the
// text holds it. A line that the run would warn about is read without the warning.
class NamesOnly {
public:
    // ON: for names only; else the reading stays as it is.
    explicit NamesOnly(bool on = true) : was_(READER_DATA.names_only) { READER_DATA.names_only = was_ || on; }
    ~NamesOnly() { READER_DATA.names_only = was_; }
    NamesOnly(const NamesOnly&) = delete;
    NamesOnly& operator=(const NamesOnly&) = delete;

private:
    bool was_;
};

// Which lines of a file may be longer than its reader reads: the comment lines of the directive
// reader, those of the data reader, or none.
enum class LongLines { DIRECTIVE_COMMENTS, DATA_COMMENTS, NONE };

// The next line of the text file on LU, read with a bound: at most CAPACITY characters of it (one
// more decides). A longer line stops the run with a box naming the file, the line and what stands
// behind column CAPACITY, unless it is a comment by RULE: that comes back cut to CAPACITY, and the
// rest is passed over by the next read. With RULE NONE the box ends in "WHAT may hold at most
// CAPACITY characters." Otherwise the status of the read (End, Error).
ReadStatus read_text_line(std::int32_t lu, std::string& record, std::size_t capacity, LongLines rule,
                          std::string_view what = "A line of this file");

// How a directive line is cleaned (above).
enum class ReaderMode { CHANGE, NOCHNG };
// Whether a block that VULREG does not find stops the run.
enum class BlockNeed { NEEDED, NONEED };

// RECORD, a line as read from a keyword file, cleaned as SLEZEN cleans it in MODE, into LINE with
// its used length in NCHARS; FALSE for a blank line or a comment (as a directive line). For a
// reader that reads the records of a keyword file itself.
bool CLEAN_DIRECTIVE_LINE(std::string_view record, TextSpan line, std::int32_t& nchars, ReaderMode mode);

// Next meaningful directive line of LU, cleaned by MODE. FALSE at end of file or on a read error
// (NCHARS then unchanged). With WRITTEN given, it receives the line as written (WRITTEN_LINE), for
// messages that quote a line.
bool SLEZEN(std::int32_t lu, TextSpan line, std::int32_t& nchars, ReaderMode mode, std::string* written = nullptr);

// Next data line of LU, case kept, control characters as blanks, outer blanks out. FALSE at end
// of file or on a read error. With CUT given, a line longer than LINE's capacity is not warned
// about: *CUT tells the caller whether characters other than blanks were left behind. With KEYWORD
// given, it receives the line's keyword as a directive line has it (LINE_KEYWORD of the line as
// CLEAN_DIRECTIVE_LINE gives it in mode CHANGE; empty for a comment by that rule), for a table of
// data lines that ends at a keyword line.
bool PLEZEN(std::int32_t lu, TextSpan line, std::int32_t& nchars, bool* cut = nullptr, std::string* keyword = nullptr);

// First line at or after the current position of LU whose keyword (LINE_KEYWORD of the line as
// mode CHANGE cleans it, in either MODE) equals NAME, upper-cased. Callers rewind LU first to find
// the first such line of the file. LINE receives the line cleaned by MODE.
bool OPDR(std::string_view name, std::int32_t lu, TextSpan line, std::int32_t& nchars, ReaderMode mode);

// Copies a block into READER_DATA: from the line whose keyword is NAME (blank: the current
// position) to the line whose keyword is ENDNAME (blank: the end of the file). NEEDED stops the
// run (stop code 1) when no line was copied; more than MAX_BLOCK_LINES lines stop it too. A block
// is read in mode CHANGE (its lines are found by the keywords of the lines in the buffer): MODE
// NOCHNG is a coding error.
void VULREG(std::string_view name, std::string_view endname, std::int32_t lu, BlockNeed need, ReaderMode mode);
// Under NamesOnly, after a VULREG (or a NEXT_BLOCK_PART) that left block_more set: the next
// MAX_BLOCK_LINES lines of the same block of LU, up to its ENDNAME line, replace the buffer. FALSE,
// with the buffer unchanged, when the block has no more lines.
bool NEXT_BLOCK_PART(std::string_view endname, std::int32_t lu, ReaderMode mode);

// Next block line after current_line (from line 1 when restart is set) whose keyword equals KEY,
// upper-cased.
bool ZOEK(std::string_view key);

// As ZOEK with KEY and STOPKEY given in upper case, but FALSE at a line whose keyword is STOPKEY.
bool ZOEKBF(std::string_view key, std::string_view stopkey);

// The keyword of LINE, a line as mode CHANGE cleans it: its field 1 (PARAM with the separator ",":
// outer blanks out, of NAME=value the value), upper case, into KEYWORD with its length (-1: the
// line has no field). A field 1 longer than KEYWORD stops the run (PARAM).
void LINE_KEYWORD(std::string_view line, TextSpan keyword, std::int32_t& length);
// The same as a text ("" when the line has none).
std::string LINE_KEYWORD(std::string_view line);

// TEXT with each character outside codes 32..126 as a blank: every reader of every file reads a
// tab, a CR inside a line or another control character as a blank where it stands (a directive
// line keeps it through the removal of blanks), and every message shows it so.
std::string CONTROLS_AS_BLANKS(std::string_view text);

// RECORD, a line as read, as a message quotes it as written: its first LINE_LENGTH characters,
// characters outside codes 32..126 as blanks, outer blanks out.
std::string WRITTEN_LINE(std::string_view record);

// LU holds the keyword file FILE (not OTHER): from now on every look-up on LU, and in a block read
// from it, must be a keyword of that file in the table of known keywords
// (Ruvogen/known_keywords.hpp); another one is a coding error. And every line that the reader hands
// out from it (a line that OPDR, ZOEK or ZOEKBF finds) is a line that the run reads: its fields are
// held to its keyword's declaration (Ruvogen/unread_fields.hpp).
void set_keyword_file(std::int32_t lu, KeywordFile file);
// LU no longer holds a keyword file (it is closed).
void forget_keyword_file(std::int32_t lu);
// Which keyword file LU holds; OTHER for any other unit.
KeywordFile keyword_file_of(std::int32_t lu);
// The unit of the keyword file FILE; 0 when it is not open.
std::int32_t keyword_file_unit(KeywordFile file);

// ---- the searches of every input routine ----

// The first line of the file on LU whose keyword is KEYWORD: LU is rewound, OPDR reads in mode
// CHANGE into LINE and NCHARS. FALSE when the file has no such line.
bool find_directive(std::int32_t lu, std::string_view keyword, TextSpan line, std::int32_t& nchars);
// The same into READER_DATA.line and READER_DATA.line_length, read in MODE.
bool find_directive(std::int32_t lu, std::string_view keyword, ReaderMode mode = ReaderMode::CHANGE);
// READER_DATA.line up to READER_DATA.line_length, as a message quotes it.
std::string directive_text();
// LINE, a directive line as mode CHANGE cleans it, as an output copies it for another program (the
// SETPOINT-RESOLUTION line into the IFG file, the MODULATION-FACTORS and BOTTOM-FILE lines into the
// wave-info file): the blanks that the reader reads for a '$', a tab, another control character or
// a byte of 128 or more go as the line's other blanks went, so that the copy is that of the line
// written without such characters. A message quotes the line as written instead.
std::string LINE_AS_READ(std::string_view line);

// The first line of the block buffer whose keyword is KEY, searched from the top of the block:
// restart, then ZOEK. READER_DATA.current_line stands on the line found.
bool find_from_top(std::string_view key);
// Line I of the block buffer up to its length.
std::string_view block_line_text(std::int32_t i);
// The block line found last (READER_DATA.current_line) up to its length.
std::string_view found_block_line();

// ---- file names ----

// A file name that holds a byte of 128 or more inside it in its line as written: the reader reads
// the byte as a blank, so the name cannot be used. What the box that refuses it shows.
struct NameOutsideAscii {
    std::string file;          // the keyword file that holds the line
    std::int64_t number = 0;   // the line's number in it; 0 when not known
    std::string line;          // the line as the reader takes it, with those bytes in their places
    std::string name;          // the name as written, with those bytes
};
// A file that a line of an input file names: the name as every reader of a file name takes it,
// field 2 of the line (PARAM: backquoted pieces whole, NAME=value its value, outer blanks out).
struct NamedFile {
    bool line = false;   // the file (or the block) has a line of the keyword
    std::string name;    // the name that the line gives; "" when it gives none
    // The name as written, when it holds a byte of 128 or more inside it.
    std::optional<NameOutsideAscii> outside_ascii = std::nullopt;
};
// Field FIELD of LINE: the file it names (its name "" when it has none). Every file name that a
// keyword file gives is taken here. LINE is a line as the reader handed it out: the directive line
// read last, or the block line found last. A name that holds a byte of 128 or more in the line as
// written (the reader reads it as a blank) stops the run (REFUSE_NAME_OUTSIDE_ASCII); such a byte
// around the name goes with the blanks there. Under NamesOnly nothing stops: the name is given as
// the reader reads it, and the NamedFile tells what the refusal needs.
NamedFile FILE_FIELD(std::string_view line, std::int32_t field = 2);
// NAMED, a name with a byte of 128 or more inside it, stops the run with a box that names the
// file, the line and the name. Any other name passes.
void REFUSE_NAME_OUTSIDE_ASCII(const NamedFile& named);
// The file that the first line of KEYWORD of the file on LU names (find_directive in MODE: the
// line stays in READER_DATA.line for messages that quote it).
NamedFile DIRECTIVE_FILE(std::int32_t lu, std::string_view keyword, ReaderMode mode = ReaderMode::CHANGE);
// The file that the first line of KEY of the block buffer names (find_from_top: the reader stands
// on the line).
NamedFile BLOCK_FILE(std::string_view key);
// The file that the block line found last (READER_DATA.current_line) names.
NamedFile FOUND_BLOCK_FILE();
// NAMED, whose name the run keeps in CAPACITY characters: a longer one, cut, would name another
// file, so the run stops with a box that names the line (COMMAND: "DATAFILE command") and the
// limit. Under NamesOnly the name is given whole.
NamedFile NAME_WITHIN(NamedFile named, std::string_view command, std::size_t capacity);
// The same for a file whose name the run keeps as KEPT, a name made from it (with another
// extension): the box says which name that is in the lines WHOSE_NAME ("whose name with DNS as its
// extension"), the limit following the last of them.
NamedFile NAME_WITHIN(NamedFile named, std::string_view command, std::size_t capacity, std::string_view kept,
                      std::initializer_list<std::string_view> whose_name);

}  // namespace ruvo
