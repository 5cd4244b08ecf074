#include "Ruvogen/keyword_reader.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "Ruvogen/utilities.hpp"
#include "platform/fortran_format.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace ruvo {

namespace {

// How much of an over-long line's lost part the messages show.
constexpr std::size_t SHOWN_REST_LENGTH = 100;
// Characters of a line that every keyword reader reads.
constexpr auto READ_LENGTH = static_cast<std::size_t>(LINE_LENGTH);

bool printable(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 32 && u <= 126;
}

// A byte of 128 or more: a letter of UTF-8 or of a code page, which the reader reads as a blank.
bool high_byte(char c) { return static_cast<unsigned char>(c) >= 128; }

bool is_comment(const char* p, std::size_t capacity) {
    if (capacity >= 1 && p[0] == '*') return true;
    return capacity >= 2 && p[0] == '+' && p[1] == '+';
}

// Mode NOCHNG keeps case and inner blanks.
bool keeps_case(ReaderMode mode) {
    switch (mode) {
        case ReaderMode::CHANGE:
            return false;
        case ReaderMode::NOCHNG:
            return true;
    }
    CODING_ERROR("SLEZEN", "No correct mode.");
}

// A missing block stops the run.
bool needed(BlockNeed need) {
    switch (need) {
        case BlockNeed::NEEDED:
            return true;
        case BlockNeed::NONEED:
            return false;
    }
    CODING_ERROR("VULREG", "No correct need.");
}

// TRUE when RECORD holds something other than blanks behind position CAPACITY.
bool cut_short(const std::string& record, std::size_t capacity) {
    for (std::size_t i = capacity; i < record.size(); ++i) {
        const char c = record[i];
        if (c != ' ' && c != '\t' && c != '\0') return true;
    }
    return false;
}

// A piece of a raw line as it can stand in the report: control characters as blanks.
std::string shown(std::string_view raw) {
    std::string s = CONTROLS_AS_BLANKS(raw);
    s.resize(static_cast<std::size_t>(used_length(s)));
    return s;
}

// A piece of a line in a message line: what it shows, or a word about what it holds.
std::string quoted(std::string_view raw, bool more) {
    std::string s = shown(raw);
    if (more && !s.empty()) s += " ...";
    return "   " + (s.empty() ? std::string("(only blanks or unprintable characters)") : s);
}

// What stands behind the first CAPACITY characters of RECORD, as the report shows it: from its
// first non-blank character, at most SHOWN_REST_LENGTH characters.
std::string rest_of(const std::string& record, std::size_t capacity, bool more) {
    std::string rest = shown(std::string_view(record).substr(capacity));
    const std::size_t first = rest.find_first_not_of(' ');
    rest = first == std::string::npos ? std::string() : rest.substr(first);
    if (rest.size() > SHOWN_REST_LENGTH) {
        rest.resize(SHOWN_REST_LENGTH);
        more = true;
    }
    return quoted(rest, more);
}

// RECORD is a comment line by RULE (DIRECTIVE: '*' or "++" after the leading blanks; DATA: in
// column 1 of the raw line).
bool comment_by(const std::string& record, LongLines rule) {
    switch (rule) {
        case LongLines::DIRECTIVE_COMMENTS: {
            const std::size_t first = record.find_first_not_of(' ');
            return first != std::string::npos && is_comment(record.data() + first, record.size() - first);
        }
        case LongLines::DATA_COMMENTS:
            return is_comment(record.data(), record.size());
        case LongLines::NONE:
            return false;
    }
    CODING_ERROR("read_text_line", "No correct rule.");
}

// No reader can read the line as it is written: the run stops, naming the file and the line.
// RECORD holds the first CAPACITY + 1 characters of the line; a piece of what follows them is read
// for the message.
[[noreturn]] void long_line_refused(std::int32_t lu, std::string record, std::size_t capacity, LongLines rule,
                                    std::string_view what) {
    const std::int64_t number = UNITS().record_number(lu);
    bool more = false;
    UNITS().read_rest(lu, record, SHOWN_REST_LENGTH, more);
    const std::string cap = std::to_string(capacity);
    const std::size_t head = std::min(capacity, SHOWN_REST_LENGTH);
    const std::string which = number > 0 ? "Line " + std::to_string(number) : std::string("A line");
    const std::string line_text = which + " has more than " + cap + " characters:";
    const std::string start = quoted(std::string_view(record).substr(0, head), capacity > head);
    const std::string rest = rest_of(record, capacity, more);
    if (rule == LongLines::NONE)
        FATAL_MESSAGE({" ", "Error in file:", "   " + UNITS().name(lu), line_text, start, "and behind them:", rest, " ",
                       std::string(what) + " may hold at most " + cap + " characters.", "Please correct."});
    FATAL_MESSAGE({" ", "Error in file:", "   " + UNITS().name(lu), line_text, start, "and behind them:", rest, " ",
                   "A line may hold at most " + cap + " characters; only a comment line",
                   "may be longer. Please correct."});
}

// The line was cut at the capacity of the caller's shorter text: the user is told what was lost.
// The run goes on.
void warn_long_line(std::int32_t lu, const std::string& record, std::size_t capacity) {
    if (READER_DATA.names_only) return;
    if (!READER_DATA.long_lines_reported.insert(UNITS().name(lu) + '\n' + record).second) return;
    const std::string cap = std::to_string(capacity);
    WARNING_MESSAGE({
        "WARNING",
        "=======",
        " ",
        "A line of the file",
        "   " + UNITS().name(lu),
        "is longer than " + cap + " characters:",
        "   " + shown(std::string_view(record).substr(0, capacity)),
        "Only its first " + cap + " characters are read; this rest of the line is ignored:",
        rest_of(record, capacity, false),
        "The program does not stop.",
    });
}

// The line in READER_DATA.line, just read from LU, as block line INDEX.
void store_block_line(std::int32_t index, std::int32_t lu) {
    ReaderData& r = READER_DATA;
    const std::int32_t len = std::clamp(r.line_length, 0, LINE_LENGTH);
    r.block_line_length(index) = len;
    r.block_line(index).assign(r.line.sub(1, len));
    r.block_line_number(index) = UNITS().record_number(lu);
    r.block_line_bytes(index) = r.line_bytes;
    if (r.names_only) r.block_line_cut(index) = r.line_cut;
}

[[noreturn]] void block_too_long(std::string_view name, std::string_view endname) {
    const bool has_name = !name.empty();
    const bool has_end = !endname.empty();
    WARN_BEFORE_STOP();
    SETLU(UNIT_DATA.error_unit, SetluWord::SET);
    PAGN2(PageWord::NEWLINE, "BLOCK :");
    PAGN2(PageWord::NEWLINE, " ");
    if (has_name && has_end) {
        PAGN2(PageWord::NEWLINE, "Start line : " + std::string(name));
        PAGN2(PageWord::NEWLINE, "End line   : " + std::string(endname));
    } else if (has_name) {
        PAGN2(PageWord::NEWLINE, "From start line : " + std::string(name));
        PAGN2(PageWord::NEWLINE, "until end-of-file");
    } else if (has_end) {
        PAGN2(PageWord::NEWLINE, "From actual position");
        PAGN2(PageWord::NEWLINE, "until line : " + std::string(endname));
    } else {
        PAGN2(PageWord::NEWLINE, "From actual position until end-of-file");
    }
    PAGN2(PageWord::NEWLINE, "Number of lines in block greater " + fmt_I(MAX_BLOCK_LINES, 3));
    PAGN2(PageWord::NEWLINE, "Shorten block or warn administrator.");
    PAGN2(PageWord::NEWLINE, "The program will stop.");
    PAGN2(PageWord::WAIT, " ");
    ENDPR();
    STOP_RUN(1);
}

[[noreturn]] void block_missing(std::string_view name, std::string_view endname, std::int32_t lu) {
    WARN_BEFORE_STOP();
    SETLU(UNIT_DATA.error_unit, SetluWord::SET);
    PAGN2(PageWord::NEWLINE, "The next obliged information-block is not available.");
    PAGN2(PageWord::NEWLINE, "    Start line : " + std::string(name));
    PAGN2(PageWord::NEWLINE, "    End line   : " + std::string(endname));
    PAGN2(PageWord::NEWLINE, "FILE :");
    PAGN2(PageWord::NEWLINE, UNITS().name(lu));
    PAGN2(PageWord::NEWLINE, "The program will stop");
    PAGN2(PageWord::WAIT, " ");
    ENDPR();
    STOP_RUN(1);
}

// A look-up of KEY that the table of known keywords does not hold for the file (or the block) it
// searches: a reader and the table have drifted apart, a fault of the program.
[[noreturn]] void unknown_lookup(std::string_view routine, std::string_view key, std::string_view where) {
    CODING_ERROR(routine, "Keyword " + std::string(key.substr(0, static_cast<std::size_t>(used_length(key)))) +
                              " is not in the table of known keywords of " + std::string(where) + ".");
}

std::string file_word(KeywordFile file) {
    switch (file) {
        case KeywordFile::COMMAND:
            return "the command file";
        case KeywordFile::FACILITY:
            return "the facility file";
        case KeywordFile::DEVICE:
            return "DEVICE.CNF";
        case KeywordFile::SIDEWALL_RESULTS:
            return "the side-wall results file";
        case KeywordFile::K_FACTORS:
            return "the k-factor file";
        case KeywordFile::ARC:
            return "the ARC file";
        case KeywordFile::OTHER:
            break;
    }
    return "this file";
}

void check_file_lookup(std::string_view routine, std::int32_t lu, std::string_view key) {
    const KeywordFile file = keyword_file_of(lu);
    if (file != KeywordFile::OTHER && !file_lookup_known(file, key)) unknown_lookup(routine, key, file_word(file));
}

void check_block_lookup(std::string_view routine, std::string_view key) {
    const ReaderData& r = READER_DATA;
    if (r.block_file == KeywordFile::OTHER) return;
    if (!block_lookup_known(r.block_file, r.block_name.used(), key))
        unknown_lookup(routine, key, "block " + std::string(r.block_name.used()) + " of " + file_word(r.block_file));
}

// What the cleaning of a directive line found: a blank line, a comment or a line to read.
enum class LineKind { BLANK, COMMENT, LINE };

// The line P(1:K), cleaned from RAW but with its '$' not yet blanks, with each byte of 128 or more
// of RAW back in the place of its '$' and a blank for each other '$'. The cleaning keeps the order
// of the characters and removes only blanks, so the n-th '$' of the line is the n-th character of
// RAW that is a '$' or lies outside codes 32..126.
std::string with_high_bytes(std::string_view raw, const char* p, std::int32_t k) {
    std::string line(p, static_cast<std::size_t>(k));
    std::size_t from = 0;
    for (char& c : line) {
        if (c != '$') continue;
        while (from < raw.size() && printable(raw[from]) && raw[from] != '$') ++from;
        const char written = from < raw.size() ? raw[from++] : '$';
        c = high_byte(written) ? written : ' ';
    }
    return line;
}

// RECORD cleaned as a directive line into LINE (blank behind its text), its used length in NCHARS;
// KEEP: in mode NOCHNG, else in mode CHANGE. A character outside codes 32..126 becomes '$', so that
// it survives the removal of blanks; the outer blanks go; a blank line or a comment ends the
// cleaning. Mode CHANGE removes every blank and upper-cases the rest. Then, in either mode, every
// '$' is a blank: a tab reads as a blank in both, and a field of the line differs between the modes
// only by its case and inner blanks. With BYTES given, a line to read gives there its bytes of 128
// or more in the places of their blanks (with_high_bytes), "" when it holds none.
LineKind clean_directive_line(std::string_view record, TextSpan line, std::int32_t& nchars, bool keep,
                              std::string* bytes = nullptr) {
    const std::size_t capacity = line.capacity();
    char* p = line.data();
    line.assign(record);
    std::int32_t k = CHARL(line.view());
    const std::string_view raw = record.substr(0, std::min(record.size(), static_cast<std::size_t>(k)));
    bool high = false;
    for (std::int32_t i = 0; i < k; ++i) {
        if (printable(p[i])) continue;
        high = high || high_byte(p[i]);
        p[i] = '$';
    }
    SHOVE(line, 1, k, 5);
    if (k == 0) return LineKind::BLANK;
    if (is_comment(p, capacity)) return LineKind::COMMENT;
    if (!keep) {
        SHOVE(line, 1, k, 7);
        CASEF(TextSpan(p, static_cast<std::size_t>(k)));
    }
    if (bytes != nullptr) {
        if (high) *bytes = with_high_bytes(raw, p, k);
        else bytes->clear();
    }
    std::replace(p, p + k, '$', ' ');
    std::fill(p + k, p + capacity, ' ');
    nchars = k;
    return LineKind::LINE;
}

// SLEZEN, with the record as read in RECORD.
bool next_directive_line(std::int32_t lu, TextSpan line, std::int32_t& nchars, ReaderMode mode, std::string& record) {
    ReaderData& r = READER_DATA;
    const bool keep = keeps_case(mode);
    for (;;) {
        line.clear();
        if (read_text_line(lu, record, READ_LENGTH, LongLines::DIRECTIVE_COMMENTS) != ReadStatus::Ok) return false;
        if (clean_directive_line(record, line, nchars, keep, &r.line_bytes) != LineKind::LINE) continue;
        if (!r.line_bytes.empty()) {
            r.line_bytes_unit = lu;
            r.line_bytes_number = UNITS().record_number(lu);
        }
        if (cut_short(record, line.capacity())) warn_long_line(lu, record, line.capacity());
        return true;
    }
}

// The search of ZOEK and ZOEKBF: on from current_line (from the top after restart) to the first
// line whose field 1 is KEY; with a STOPKEY, FALSE at the first line whose field 1 is STOPKEY.
bool search_block(std::string_view key, const std::string_view* stopkey) {
    ReaderData& r = READER_DATA;
    if (r.restart) r.current_line = 0;
    r.restart = false;
    if (r.current_line < 0) r.current_line = 0;
    const std::int32_t count = std::clamp(r.block_line_count, 0, MAX_BLOCK_LINES);
    for (;;) {
        if (r.current_line < std::numeric_limits<std::int32_t>::max()) ++r.current_line;
        if (r.current_line > count) return false;
        const std::int32_t len = std::clamp(r.block_line_length(r.current_line), 0, LINE_LENGTH);
        LINE_KEYWORD(r.block_line(r.current_line).sub(1, len), r.parameter, r.parameter_length);
        const std::string_view field = r.parameter.sub(1, r.parameter_length);
        if (stopkey != nullptr && same_text(field, *stopkey)) return false;
        if (same_text(field, key)) {
            if (!r.names_only) NOTE_BLOCK_LINE(r.current_line);
            return true;
        }
    }
}

// The lines of a block from the one in READER_DATA.line (read already) on to the line whose field
// 1 is ENDNAME (blank: the end of the file). More than MAX_BLOCK_LINES lines stop the run; under
// NamesOnly the buffer keeps the first MAX_BLOCK_LINES and block_more tells that the line in LINE
// begins the next part.
void read_block_lines(std::string_view name, std::string_view endname, std::int32_t lu, ReaderMode mode) {
    ReaderData& r = READER_DATA;
    const bool until_end_line = !endname.empty();
    do {
        LINE_KEYWORD(r.line.sub(1, r.line_length), r.parameter, r.parameter_length);
        const bool last = until_end_line && r.parameter_length > 0 &&
                          same_text(r.parameter.sub(1, r.parameter_length), endname);
        if (r.block_line_count >= MAX_BLOCK_LINES) {
            if (!r.names_only) block_too_long(name, endname);
            r.block_more = true;
            return;
        }
        ++r.block_line_count;
        store_block_line(r.block_line_count, lu);
        if (last) {
            // The END line closes the block: a line that the reader reads.
            if (!r.names_only) NOTE_BLOCK_LINE(r.block_line_count);
            return;
        }
    } while (SLEZEN(lu, r.line, r.line_length, mode));
}

}  // namespace

ReadStatus read_text_line(std::int32_t lu, std::string& record, std::size_t capacity, LongLines rule,
                          std::string_view what) {
    ReaderData& r = READER_DATA;
    if (r.names_only) r.line_cut = false;
    bool longer = false;
    const ReadStatus status = UNITS().read_record(lu, record, capacity + 1, longer);
    if (status != ReadStatus::Ok || record.size() <= capacity) return status;
    if (!comment_by(record, rule)) {
        if (!r.names_only) long_line_refused(lu, record, capacity, rule, what);
        // Read for names as far as the reader reads; the line counts as cut unless all behind
        // that is blank, for blanks lengthen no name. The unit layer tells what the rest holds as
        // it passes over it (a long rest once).
        r.line_cut = !only_blanks(std::string_view(record).substr(capacity)) || (longer && !UNITS().rest_blank(lu));
    }
    record.resize(capacity);   // the rest is passed over by the next read
    return status;
}

bool SLEZEN(std::int32_t lu, TextSpan line, std::int32_t& nchars, ReaderMode mode, std::string* written) {
    std::string record;
    if (!next_directive_line(lu, line, nchars, mode, record)) return false;
    if (written != nullptr) *written = WRITTEN_LINE(record);
    return true;
}

bool PLEZEN(std::int32_t lu, TextSpan line, std::int32_t& nchars, bool* cut, std::string* keyword) {
    const std::size_t capacity = line.capacity();
    char* p = line.data();
    std::string record;
    for (;;) {
        if (read_text_line(lu, record, READ_LENGTH, LongLines::DATA_COMMENTS) != ReadStatus::Ok) return false;
        line.assign(record);

        std::int32_t k = CHARL(line.view());
        if (k == 0) continue;                       // blank line
        if (is_comment(p, capacity)) continue;      // tested on the raw line
        for (std::int32_t i = 0; i < k; ++i)
            if (!printable(p[i])) p[i] = ' ';
        SHOVE(line, 1, k, 5);
        std::fill(p + k, p + capacity, ' ');        // also trailing NULs
        nchars = k;
        if (keyword != nullptr) {
            FixedText<LINE_LENGTH> directive;
            std::int32_t length = 0;
            *keyword = CLEAN_DIRECTIVE_LINE(record, directive, length, ReaderMode::CHANGE)
                           ? LINE_KEYWORD(directive.sub(1, length))
                           : std::string();
        }
        const bool lost = cut_short(record, capacity);
        if (cut != nullptr)
            *cut = lost;
        else if (lost)
            warn_long_line(lu, record, capacity);
        return true;
    }
}

bool CLEAN_DIRECTIVE_LINE(std::string_view record, TextSpan line, std::int32_t& nchars, ReaderMode mode) {
    const bool keep = keeps_case(mode);
    line.clear();
    return clean_directive_line(record, line, nchars, keep) == LineKind::LINE;
}

void LINE_KEYWORD(std::string_view line, TextSpan keyword, std::int32_t& length) {
    PARAM(line, static_cast<std::int32_t>(line.size()), 1, keyword, length, ",");
    if (length > 0) CASEF(TextSpan(keyword.data(), static_cast<std::size_t>(length)));
}

std::string LINE_KEYWORD(std::string_view line) {
    std::string keyword(std::max<std::size_t>(line.size(), 1), ' ');
    std::int32_t length = -1;
    LINE_KEYWORD(line, TextSpan(keyword), length);
    keyword.resize(static_cast<std::size_t>(std::max(length, 0)));
    return keyword;
}

std::string CONTROLS_AS_BLANKS(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (!printable(c)) c = ' ';
    return s;
}

std::string WRITTEN_LINE(std::string_view record) {
    std::string written = shown(record.substr(0, std::min(record.size(), READ_LENGTH)));
    written.erase(0, written.find_first_not_of(' '));
    return written;
}

bool OPDR(std::string_view name, std::int32_t lu, TextSpan line, std::int32_t& nchars, ReaderMode mode) {
    check_file_lookup("OPDR", lu, name);
    FixedText<KEYWORD_LENGTH> key(name);
    const std::int32_t n = CHARL(key.view());
    CASEF(key);
    FixedText<KEYWORD_LENGTH> field;
    std::int32_t field_length = 0;
    std::string record;
    FixedText<LINE_LENGTH> changed;
    while (next_directive_line(lu, line, nchars, mode, record)) {
        // The keyword is that of the line as mode CHANGE cleans it, in either mode.
        std::int32_t length = nchars;
        std::string_view form = line.sub(1, nchars);
        if (keeps_case(mode)) {
            clean_directive_line(record, changed, length, false);
            form = changed.sub(1, length);
        }
        if (length < n) continue;   // too short to hold the keyword
        LINE_KEYWORD(form, field, field_length);
        if (field_length <= 0) continue;
        if (same_text(key.view(), field.view())) {
            if (!READER_DATA.names_only) NOTE_READ_LINE(lu, "", line.sub(1, nchars), field.sub(1, field_length));
            return true;
        }
    }
    return false;
}

void VULREG(std::string_view name, std::string_view endname, std::int32_t lu, BlockNeed need, ReaderMode mode) {
    ReaderData& r = READER_DATA;
    FixedText<BLOCK_NAME_LENGTH> start_name(name);
    FixedText<BLOCK_NAME_LENGTH> end_name(endname);
    const std::int32_t n = CHARL(start_name.view());
    CASEF(end_name);
    const bool must_exist = needed(need);
    if (keeps_case(mode)) CODING_ERROR("VULREG", "A block is read in mode CHANGE.");
    // The block of a keyword file is named by the table: its name opens a block there, and the
    // block ends at its own END line.
    const KeywordFile file = keyword_file_of(lu);
    if (file != KeywordFile::OTHER) {
        const KnownKeyword* k = known_keyword(file, "", start_name.view());
        if (k == nullptr || k->opens == Opens::NOTHING) unknown_lookup("VULREG", start_name.view(), file_word(file));
        if (!same_text(end_name.view(), end_keyword(start_name.view())))
            unknown_lookup("VULREG", end_name.view(), file_word(file));
    }

    const bool found = n > 0 ? OPDR(start_name.view(), lu, r.line, r.line_length, mode) : true;

    r.block_line_count = 0;
    r.current_line = 0;
    r.restart = false;
    r.block_more = false;
    ++r.block_reads;
    r.block_file = file;
    r.block_unit = lu;
    r.block_line_number = {};
    r.block_name = start_name.view();
    CASEF(r.block_name);
    if (found) {
        if (n > 0) {
            r.block_line_count = 1;
            store_block_line(1, lu);
        }
        if (SLEZEN(lu, r.line, r.line_length, mode)) read_block_lines(start_name.used(), end_name.used(), lu, mode);
    }
    if (must_exist && r.block_line_count == 0 && !r.names_only)
        block_missing(start_name.used(), end_name.used(), lu);
}

bool NEXT_BLOCK_PART(std::string_view endname, std::int32_t lu, ReaderMode mode) {
    ReaderData& r = READER_DATA;
    if (keeps_case(mode)) CODING_ERROR("NEXT_BLOCK_PART", "A block is read in mode CHANGE.");
    if (!r.names_only || !r.block_more) return false;
    FixedText<BLOCK_NAME_LENGTH> end_name(endname);
    CASEF(end_name);
    r.block_line_count = 0;
    r.current_line = 0;
    r.restart = false;
    r.block_more = false;
    ++r.block_reads;
    read_block_lines(r.block_name.used(), end_name.used(), lu, mode);
    return true;
}

bool ZOEK(std::string_view key) {
    check_block_lookup("ZOEK", key);
    FixedText<KEY_LENGTH> k(key);
    CASEF(k);
    return search_block(k.view(), nullptr);
}

bool ZOEKBF(std::string_view key, std::string_view stopkey) {
    check_block_lookup("ZOEKBF", key);
    check_block_lookup("ZOEKBF", stopkey);
    return search_block(key, &stopkey);
}

void set_keyword_file(std::int32_t lu, KeywordFile file) {
    const auto kind = static_cast<std::size_t>(file);
    if (file == KeywordFile::OTHER || kind >= READER_DATA.keyword_file_unit.size())
        CODING_ERROR("set_keyword_file", "No keyword file.");
    READER_DATA.keyword_file_unit[kind] = lu;
}

void forget_keyword_file(std::int32_t lu) {
    for (std::int32_t& unit : READER_DATA.keyword_file_unit)
        if (unit == lu) unit = 0;
}

KeywordFile keyword_file_of(std::int32_t lu) {
    if (lu <= 0) return KeywordFile::OTHER;
    const auto& units = READER_DATA.keyword_file_unit;
    for (std::size_t k = 0; k < units.size(); ++k)
        if (units[k] == lu) return static_cast<KeywordFile>(k);
    return KeywordFile::OTHER;
}

std::int32_t keyword_file_unit(KeywordFile file) {
    const auto kind = static_cast<std::size_t>(file);
    return file == KeywordFile::OTHER || kind >= READER_DATA.keyword_file_unit.size() ? 0
                                                                                       : READER_DATA.keyword_file_unit[kind];
}

bool find_directive(std::int32_t lu, std::string_view keyword, TextSpan line, std::int32_t& nchars) {
    UNITS().rewind(lu);
    return OPDR(keyword, lu, line, nchars, ReaderMode::CHANGE);
}

bool find_directive(std::int32_t lu, std::string_view keyword, ReaderMode mode) {
    UNITS().rewind(lu);
    return OPDR(keyword, lu, READER_DATA.line, READER_DATA.line_length, mode);
}

std::string directive_text() {
    return std::string(READER_DATA.line.sub(1, std::clamp(READER_DATA.line_length, 0, LINE_LENGTH)));
}

std::string LINE_AS_READ(std::string_view line) {
    std::string copy(line);
    std::erase(copy, ' ');
    return copy;
}

bool find_from_top(std::string_view key) {
    READER_DATA.restart = true;
    return ZOEK(key);
}

std::string_view block_line_text(std::int32_t i) {
    return READER_DATA.block_line(i).sub(1, std::clamp(READER_DATA.block_line_length(i), 0, LINE_LENGTH));
}

std::string_view found_block_line() { return block_line_text(READER_DATA.current_line); }

namespace {

// The bytes of a line as the reader keeps them (ReaderData::line_bytes), with where the line stands.
struct LineBytes {
    std::string_view bytes;   // "": the line holds no byte of 128 or more
    std::int32_t unit = 0;
    std::int64_t number = 0;
};

// BYTES is LINE as written: the same characters, but for bytes of 128 or more where LINE has
// blanks. Blanks at the end of either do not count.
bool reads_as(std::string_view bytes, std::string_view line) {
    const std::size_t n = std::max(bytes.size(), line.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char b = i < bytes.size() ? bytes[i] : ' ';
        const char l = i < line.size() ? line[i] : ' ';
        if (b != l && !(l == ' ' && high_byte(b))) return false;
    }
    return true;
}

// The bytes of LINE, when it is the block line found last or the directive line read last.
LineBytes bytes_of(std::string_view line) {
    const ReaderData& r = READER_DATA;
    if (r.current_line >= 1 && r.current_line <= std::min(r.block_line_count, MAX_BLOCK_LINES)) {
        const std::string& bytes = r.block_line_bytes(r.current_line);
        if (!bytes.empty() && reads_as(bytes, line))
            return {bytes, r.block_unit, r.block_line_number(r.current_line)};
    }
    if (!r.line_bytes.empty() && reads_as(r.line_bytes, line))
        return {r.line_bytes, r.line_bytes_unit, r.line_bytes_number};
    return {};
}

// TEXT as the report shows it: each byte of 128 or more as its code in hexadecimal between < and >.
std::string with_byte_codes(std::string_view text) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
        if (!high_byte(c)) {
            shown += c;
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        shown += {'<', DIGITS[u / 16], DIGITS[u % 16], '>'};
    }
    return shown;
}

// NAME is field FIELD of LINE as the reader reads it. The same field of the line as written holds
// the same characters, but for what each reading takes off its ends as blanks (there the bytes
// of 128 or more count as characters): NAME is the part of it from its first to its last character
// that is neither a blank nor such a byte, with the blanks that NAME keeps in front of them and
// behind them (between backquotes). Such a byte in that part makes a name that cannot be used.
std::optional<NameOutsideAscii> outside_ascii(std::string_view line, std::int32_t field, std::string_view name) {
    const LineBytes written = bytes_of(line);
    if (written.bytes.empty()) return std::nullopt;
    FixedText<LINE_LENGTH> text;
    std::int32_t length = 0;
    PARAM(written.bytes, static_cast<std::int32_t>(written.bytes.size()), field, text.span(), length, ",");
    const std::string_view as_written = text.sub(1, std::max(length, 0));
    std::string_view part = as_written;
    const std::size_t name_first = name.find_first_not_of(' ');
    std::size_t first = 0;
    while (first < as_written.size() && (as_written[first] == ' ' || high_byte(as_written[first]))) ++first;
    std::size_t end = as_written.size();
    while (end > first && (as_written[end - 1] == ' ' || high_byte(as_written[end - 1]))) --end;
    if (first < end && name_first != std::string_view::npos) {
        const std::size_t from = first - std::min(first, name_first);
        const std::size_t behind = name.size() - 1 - name.find_last_not_of(' ');
        part = as_written.substr(from, std::min(as_written.size(), end + behind) - from);
    }
    if (std::none_of(part.begin(), part.end(), high_byte)) return std::nullopt;
    return NameOutsideAscii{UNITS().name(written.unit), written.number,
                            std::string(written.bytes.substr(0, static_cast<std::size_t>(used_length(written.bytes)))),
                            std::string(part)};
}

}  // namespace

void REFUSE_NAME_OUTSIDE_ASCII(const NamedFile& named) {
    if (!named.outside_ascii) return;
    const NameOutsideAscii& n = *named.outside_ascii;
    const std::string which = n.number > 0 ? "Line " + std::to_string(n.number) : std::string("A line");
    FATAL_MESSAGE({" ", "Error in file:", "   " + n.file, which + " names a file with a character that is not ASCII:",
                   "   " + with_byte_codes(n.line), "The name, each byte of 128 or more as its hexadecimal code in < >:",
                   "   " + with_byte_codes(n.name), " ", "A file name in an input file is read in ASCII characters only:",
                   "a byte of 128 or more reads as a blank. Only the names of the run",
                   "string (IN=, OU=, ER=) keep other characters. Please give the file,",
                   "and the folders of its path, names in ASCII."});
}

NamedFile FILE_FIELD(std::string_view line, std::int32_t field) {
    FixedText<LINE_LENGTH> text;
    std::int32_t length = 0;
    PARAM(line, static_cast<std::int32_t>(line.size()), field, text.span(), length, ",");
    if (length <= 0) return NamedFile{true, {}};
    NamedFile named{true, std::string(text.sub(1, length))};
    named.outside_ascii = outside_ascii(line, field, named.name);
    if (!READER_DATA.names_only) REFUSE_NAME_OUTSIDE_ASCII(named);
    return named;
}

namespace {

// The file that LINE names. Under NamesOnly, a name that runs to the end of a line that was cut
// (no field behind it) may be longer than it shows: the reading is then unsure of its names.
NamedFile named_by(std::string_view line, bool cut) {
    NamedFile file = FILE_FIELD(line);
    if (cut && !file.name.empty()) {
        FixedText<LINE_LENGTH> field;
        std::int32_t length = 0;
        PARAM(line, static_cast<std::int32_t>(line.size()), 3, field.span(), length, ",");
        if (length < 0) READER_DATA.names_unsure = true;
    }
    return file;
}

}  // namespace

NamedFile DIRECTIVE_FILE(std::int32_t lu, std::string_view keyword, ReaderMode mode) {
    if (!find_directive(lu, keyword, mode)) return {};
    return named_by(directive_text(), READER_DATA.names_only && READER_DATA.line_cut);
}

NamedFile BLOCK_FILE(std::string_view key) {
    if (!find_from_top(key)) return {};
    return FOUND_BLOCK_FILE();
}

NamedFile FOUND_BLOCK_FILE() {
    const ReaderData& r = READER_DATA;
    return named_by(found_block_line(), r.names_only && r.block_line_cut(r.current_line));
}

NamedFile NAME_WITHIN(NamedFile named, std::string_view command, std::size_t capacity) {
    const std::string kept = named.name;
    return NAME_WITHIN(std::move(named), command, capacity, kept, {"whose name"});
}

NamedFile NAME_WITHIN(NamedFile named, std::string_view command, std::size_t capacity, std::string_view kept,
                      std::initializer_list<std::string_view> whose_name) {
    if (kept.size() <= capacity || READER_DATA.names_only) return named;
    std::vector<std::string> lines{" ", "The " + std::string(command) + " names the file", "   " + named.name};
    lines.insert(lines.end(), whose_name.begin(), whose_name.end());
    lines.back() += " is longer than " + std::to_string(capacity) + " characters.";
    lines.emplace_back("Please correct.");
    FATAL_MESSAGE(lines);
}

}  // namespace ruvo
