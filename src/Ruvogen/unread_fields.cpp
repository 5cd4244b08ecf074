#include "Ruvogen/unread_fields.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/utilities.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"

namespace ruvo {

namespace {

constexpr std::string_view WHOLE_FIELD = ",=";

bool even_backquotes(std::string_view text) { return std::count(text.begin(), text.end(), '`') % 2 == 0; }

// Field N of LINE split at SEP, taken by PARAM into a text that holds the whole line; its length
// (-1 absent, 0 empty) in LENGTH. LINE has an even number of backquotes.
std::string field_of(std::string_view line, std::int32_t n, std::string_view sep, std::int32_t& length) {
    std::string out(std::max<std::size_t>(line.size(), 1), ' ');
    length = -1;
    PARAM(line, static_cast<std::int32_t>(line.size()), n, TextSpan(out), length, sep);
    return length > 0 ? out.substr(0, static_cast<std::size_t>(length)) : std::string();
}

// FIELD as the named-field readers compare a name: upper case, without blanks.
std::string bare_name(std::string_view field) {
    std::string name;
    for (const char c : field)
        if (c != ' ') name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return name;
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Field 1 of LINE in upper case: its keyword, as the reader compares it.
std::string keyword_of(std::string_view line) {
    std::int32_t length = -1;
    return upper(field_of(line, 1, ",", length));
}

// The name of the field FIELD written NAME=value: the text before its first '=' outside backquotes,
// in upper case and without blanks, as the named-field readers compare it; empty for any other.
std::string name_of(std::string_view field) {
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '`') {
            const std::size_t close = field.find('`', i + 1);
            if (close == std::string_view::npos) return {};
            i = close;
            continue;
        }
        if (field[i] != '=') continue;
        std::string name;
        for (const char c : field.substr(0, i))
            if (c != ' ') name += c;
        return upper(name);
    }
    return {};
}

// The line as written: its first LINE_LENGTH characters, control characters as blanks, outer
// blanks out.
std::string as_written(std::string record) {
    if (record.size() > static_cast<std::size_t>(LINE_LENGTH)) record.resize(static_cast<std::size_t>(LINE_LENGTH));
    for (char& c : record) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126) c = ' ';
    }
    const std::size_t first = record.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return record.substr(first, record.find_last_not_of(' ') - first + 1);
}

// The lines NUMBERS of the file on UNIT, as written; the unit is rewound before and after.
std::map<std::int64_t, std::string> written_lines(std::int32_t unit, const std::vector<std::int64_t>& numbers) {
    std::map<std::int64_t, std::string> found;
    if (!UNITS().connected(unit)) return found;
    const std::int64_t last = *std::max_element(numbers.begin(), numbers.end());
    UNITS().rewind(unit);
    std::string record;
    bool longer = false;
    while (UNITS().read_record(unit, record, static_cast<std::size_t>(LINE_LENGTH) + 1, longer) == ReadStatus::Ok) {
        const std::int64_t n = UNITS().record_number(unit);
        if (std::find(numbers.begin(), numbers.end(), n) != numbers.end()) found[n] = as_written(record);
        if (n >= last) break;
    }
    UNITS().rewind(unit);
    return found;
}

// The entry of the data block BLOCK of FILE opened in PARENT (empty: the file itself).
const KnownKeyword* data_block(KeywordFile file, std::string_view parent, std::string_view block) {
    const KnownKeyword* k = known_keyword(file, parent, block);
    return k != nullptr && k->opens == Opens::DATA_BLOCK ? k : nullptr;
}

std::size_t index_of(KeywordFile file) { return static_cast<std::size_t>(file); }

// LINE is the line the reader hands out now, and TAKEN (none: an END line, a line of no keyword)
// what its keyword takes.
void hand_out(std::string_view line, const TakenFields* taken) {
    UnreadFieldData& d = UNREAD_FIELD_DATA;
    d.handed = taken != nullptr;
    d.handed_line = line;
    d.handed_fields = taken != nullptr ? *taken : TakenFields{};
}

// LINE, line NUMBER of FILE on UNIT, is read: its unread fields are kept for the file's warning.
void note(KeywordFile file, std::int32_t unit, std::int64_t number, std::string_view keyword, const TakenFields& taken,
          std::string_view line) {
    UnreadFieldData& d = UNREAD_FIELD_DATA;
    if (number <= 0 || d.told[index_of(file)]) return;
    if (!d.seen.insert({static_cast<int>(file), number}).second) return;
    std::vector<UnreadField> fields = unread_fields(line, taken);
    if (fields.empty()) return;
    d.lines.push_back({file, unit, number, std::string(keyword), std::string(line), std::move(fields)});
}

// The block that block line I (from 2) stands in: the block in the buffer (empty), or a block
// inside it opened by a line before I and not yet closed by its END line. The lines before I are
// looked at once for the buffer, whatever line is asked.
std::string inner_block(std::int32_t i) {
    const ReaderData& r = READER_DATA;
    UnreadFieldData& d = UNREAD_FIELD_DATA;
    if (d.inner_reads != r.block_reads) {
        d.inner_reads = r.block_reads;
        d.inner.assign(1, std::string());
        d.open.clear();
    }
    const std::string_view block = r.block_name.used();
    // Line j = inner.size() + 1 is looked at only for a line behind it.
    while (static_cast<std::int32_t>(d.inner.size()) + 2 <= i) {
        const std::string key = keyword_of(block_line_text(static_cast<std::int32_t>(d.inner.size()) + 1));
        if (d.open.empty()) {
            const KnownKeyword* k = known_keyword(r.block_file, block, key);
            if (k != nullptr && k->opens != Opens::NOTHING) d.open = key;
        } else if (key == end_keyword(d.open)) {
            d.open.clear();
        }
        d.inner.push_back(d.open);
    }
    return d.inner[static_cast<std::size_t>(i - 2)];
}

// The field N of the line as written (WRITTEN), whole; the field as the reader has it (READ) when
// the written line does not show it.
std::string written_field(const std::string& written, std::int32_t n, const std::string& read) {
    if (written.empty() || !even_backquotes(written)) return read;
    std::int32_t length = -1;
    std::string field = field_of(written, n, WHOLE_FIELD, length);
    return length > 0 ? field : read;
}

// The warning for FILE (WARN_UNREAD_FIELDS); STOPPING: it comes right before the box that stops
// the run.
void warn_unread_fields(KeywordFile file, bool stopping) {
    UnreadFieldData& d = UNREAD_FIELD_DATA;
    if (file == KeywordFile::OTHER || d.told[index_of(file)]) return;
    d.told[index_of(file)] = true;
    std::vector<NotedLine> lines;
    std::vector<NotedLine> others;
    for (NotedLine& l : d.lines) (l.file == file ? lines : others).push_back(std::move(l));
    d.lines = std::move(others);
    if (lines.empty()) return;
    std::sort(lines.begin(), lines.end(), [](const NotedLine& a, const NotedLine& b) { return a.number < b.number; });

    const std::int32_t unit = lines.front().unit;
    const std::size_t shown = std::min(lines.size(), MAX_UNREAD_LINES_LISTED);
    std::vector<std::int64_t> numbers;
    for (std::size_t k = 0; k < shown; ++k) numbers.push_back(lines[k].number);
    const std::map<std::int64_t, std::string> written = written_lines(unit, numbers);

    std::vector<std::string> text{"WARNING",
                                  "=======",
                                  " ",
                                  std::string(UNREAD_FIELDS_HEAD),
                                  "behind the fields that its line takes, or a named field whose",
                                  "name the keyword does not take. Each line is read without it.",
                                  " ",
                                  "File " + UNITS().name(unit) + ":"};
    for (std::size_t k = 0; k < shown; ++k) {
        const NotedLine& l = lines[k];
        const auto w = written.find(l.number);
        const std::string as_written = w != written.end() ? w->second : l.line;
        text.push_back("   line " + std::to_string(l.number) + ": " + as_written);
        for (const UnreadField& f : l.fields) {
            std::string told = "      field " + std::to_string(f.number) + " is not read: " +
                               written_field(as_written, f.number, f.text);
            const std::string why =
                " (" + (l.keyword.empty() ? std::string("the line") : l.keyword) + " takes no " + f.name + ")";
            // A report line holds MAX_REPORT_TEXT characters: a long name is told by its field alone.
            if (!f.name.empty() && told.size() + why.size() <= static_cast<std::size_t>(MAX_REPORT_TEXT)) told += why;
            text.push_back(told);
        }
    }
    if (lines.size() > shown)
        text.push_back(std::to_string(lines.size()) + " such lines in all; the first " + std::to_string(shown) +
                       " are shown.");
    text.insert(text.end(), {" ", "A number takes a decimal point, not a comma: 1.5, not 1,5."});
    // Ahead of the box that stops the run, the run does not go on.
    if (!stopping) text.emplace_back("The program does not stop.");
    WARNING_MESSAGE(text);
}

}  // namespace

std::vector<UnreadField> unread_fields(std::string_view line, const TakenFields& taken) {
    std::vector<UnreadField> unread;
    if (taken.last >= EVERY_FIELD || !even_backquotes(line)) return unread;
    for (std::int32_t n = 2;; ++n) {
        std::int32_t length = -1;
        const std::string field = field_of(line, n, WHOLE_FIELD, length);
        if (length < 0) break;
        if (length == 0 || n <= taken.last) continue;
        const std::string name = name_of(field);
        // A name written without its value is found by the reader of that name, which tells what
        // is missing: the field is read.
        if (!name.empty() ? takes_name(taken, name) : takes_word(taken, upper(field)) || takes_name(taken, bare_name(field)))
            continue;
        unread.push_back({n, field, name});
    }
    return unread;
}

void NOTE_READ_LINE(std::int32_t lu, std::string_view block, std::string_view line) {
    const KeywordFile file = keyword_file_of(lu);
    if (file == KeywordFile::OTHER || READER_DATA.names_only || !even_backquotes(line)) return;
    const std::string key = keyword_of(line);
    const KnownKeyword* k = key.empty() ? nullptr : known_keyword(file, block, key);
    const KnownKeyword* data = k == nullptr && !block.empty() ? data_block(file, "", block) : nullptr;
    const TakenFields* taken = k != nullptr ? &k->fields : data != nullptr ? &data->data_lines : nullptr;
    hand_out(line, taken);
    if (taken != nullptr) note(file, lu, UNITS().record_number(lu), k != nullptr ? key : std::string(), *taken, line);
}

void NOTE_BLOCK_LINE(std::int32_t i) {
    const ReaderData& r = READER_DATA;
    const KeywordFile file = r.block_file;
    if (file == KeywordFile::OTHER || r.names_only || i < 1 || i > std::min(r.block_line_count, MAX_BLOCK_LINES)) return;
    const std::string_view line = block_line_text(i);
    const std::string_view block = r.block_name.used();
    const std::string key = keyword_of(line);
    const KnownKeyword* k = nullptr;
    const KnownKeyword* data = nullptr;
    if (i == 1) {
        k = known_keyword(file, "", key);   // the line that opens the block
    } else {
        const std::string inner = inner_block(i);
        if (!inner.empty()) k = known_keyword(file, inner, key);
        if (k == nullptr) k = known_keyword(file, block, key);
        if (k == nullptr) data = inner.empty() ? data_block(file, "", block) : data_block(file, block, inner);
    }
    const TakenFields* taken = k != nullptr ? &k->fields : data != nullptr ? &data->data_lines : nullptr;
    hand_out(line, taken);
    if (taken != nullptr)
        note(file, r.block_unit, r.block_line_number(i), k != nullptr ? key : std::string(), *taken, line);
}

void WARN_UNREAD_FIELDS(KeywordFile file) { warn_unread_fields(file, false); }

void WARN_UNREAD_FIELDS_BEFORE_STOP() {
    // The files in the order in which their first such line was read.
    std::vector<KeywordFile> files;
    for (const NotedLine& l : UNREAD_FIELD_DATA.lines)
        if (std::find(files.begin(), files.end(), l.file) == files.end()) files.push_back(l.file);
    for (const KeywordFile file : files) warn_unread_fields(file, true);
}


void CHECK_FIELD_TAKEN(std::string_view routine, std::string_view text, std::int32_t n) {
#ifndef NDEBUG
    const UnreadFieldData& d = UNREAD_FIELD_DATA;
    if (!d.handed || READER_DATA.names_only || n <= d.handed_fields.last || text != d.handed_line) return;
    CODING_ERROR(routine, "Field " + std::to_string(n) + " of " + std::string(text) +
                              " is not in the fields that its keyword takes.");
#else
    (void)routine;
    (void)text;
    (void)n;
#endif
}

void CHECK_NAME_TAKEN(std::string_view routine, std::string_view text, std::string_view name) {
#ifndef NDEBUG
    const UnreadFieldData& d = UNREAD_FIELD_DATA;
    if (!d.handed || READER_DATA.names_only || text != d.handed_line) return;
    const std::string wanted = upper(std::string(name.substr(0, static_cast<std::size_t>(used_length(name)))));
    if (takes_name(d.handed_fields, wanted) || takes_word(d.handed_fields, wanted)) return;
    CODING_ERROR(routine, "The named field " + wanted + " of " + std::string(text) +
                              " is not in the fields that its keyword takes.");
#else
    (void)routine;
    (void)text;
    (void)name;
#endif
}

}  // namespace ruvo
