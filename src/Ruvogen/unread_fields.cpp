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

// The value that the place of FIELD takes: the field as PARAM gives it without its name.
std::string value_of(std::string_view field) {
    std::int32_t length = -1;
    return field_of(field, 1, ",", length);
}

// The value of the named field FIELD as the named-field readers take it: the text between its first
// '=' and the next one.
std::string named_value(std::string_view field) {
    std::int32_t length = -1;
    return field_of(field, 2, "=", length);
}

// Every field of LINE as written, whole, from field 1 on ("" for an empty one); LINE has an even
// number of backquotes.
std::vector<std::string> fields_of(std::string_view line) {
    std::vector<std::string> fields;
    for (std::int32_t n = 1;; ++n) {
        std::int32_t length = -1;
        std::string field = field_of(line, n, WHOLE_FIELD, length);
        if (length < 0) break;
        fields.push_back(std::move(field));
    }
    return fields;
}

// LINE as every reader reads it: its fields, each without the blanks around it, where a tab, a
// '$' or another control character of the line reads as a blank.
std::vector<std::string> as_read(std::string_view line) {
    if (!even_backquotes(line)) return {std::string(line.substr(0, static_cast<std::size_t>(used_length(line))))};
    return fields_of(line);
}

// TEXT is the line that the reader handed out last, as the readers read it.
bool handed_line_is(std::string_view text) {
    const UnreadFieldData& d = UNREAD_FIELD_DATA;
    return text == d.handed_line || as_read(text) == as_read(d.handed_line);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// TEXT is digits only: what a decimal comma leaves behind a number (the 5 of 1,5).
bool bare_number(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), digit); }

// TEXT is a whole number, sign and digits: what a decimal comma leaves before the decimals.
bool whole_number(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    return bare_number(text);
}

// Field N (from 2) of FIELDS could be the decimals of a number that a comma split: digits alone,
// right behind a whole number.
bool could_be_decimals(const std::vector<std::string>& fields, std::size_t n) {
    return n >= 2 && n <= fields.size() && bare_number(fields[n - 1]) && whole_number(value_of(fields[n - 2]));
}

// FIELD reads as a whole number, as the readers that take one only where one stands try it.
bool integer_text(const std::string& field) {
    return YTYPE(field, static_cast<std::int32_t>(std::min<std::size_t>(field.size(), LINE_LENGTH)), "I4");
}

// The fields of LINE, as written (FIELDS), choose the form CHOICE: the first field from field 2 on
// written NAME=value with the choice's name (of its value, when one is given), and the option word.
bool chooses(const FormChoice& choice, const std::vector<std::string>& fields) {
    bool named = choice.name.empty();
    bool worded = choice.word.empty();
    bool first_of_name = true;
    for (std::size_t n = 2; n <= fields.size(); ++n) {
        const std::string& field = fields[n - 1];
        const std::string name = name_of(field);
        if (!choice.name.empty() && first_of_name && name == choice.name) {
            first_of_name = false;
            named = choice.value.empty() || named_value(field) == choice.value;
        }
        if (!choice.word.empty() && (name.empty() ? upper(field) == choice.word : name == choice.word)) worded = true;
    }
    return named && worded;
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
        if (std::find(numbers.begin(), numbers.end(), n) != numbers.end()) found[n] = WRITTEN_LINE(record);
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

// The fields of a line of KEYWORD that are taken in some form of its line other than TAKEN (the
// form in force): "only <when>" of the first that takes the named field NAME, or field N; empty
// when none does.
std::string taken_elsewhere(const KnownKeyword& keyword, const TakenFields& taken, std::string_view name,
                            std::int32_t n) {
    auto takes = [&](const TakenFields& t) { return t != taken && (name.empty() ? n <= t.last : takes_name(t, name)); };
    if (!keyword.when.empty() && takes(keyword.fields)) return std::string(keyword.when);
    for (const KeywordForm& f : KEYWORD_FORMS())
        if (f.file == keyword.file && f.block == keyword.block && f.keyword == keyword.keyword && takes(f.fields))
            return std::string(f.when);
    return {};
}

// What the line takes instead of the listed field FIELD of a line of WHO, whose entry is KEYWORD
// (none: a line that has no other forms), read in the form TAKEN.
std::string why(const std::string& who, const KnownKeyword* keyword, const TakenFields& taken, const UnreadField& field) {
    if (field.read == FieldRead::BY_PLACE) {
        if (takes_name(taken, field.name) && taken.last < EVERY_FIELD)
            return who + " takes " + field.name + " behind field " + std::to_string(taken.last);
        return {};
    }
    if (field.read != FieldRead::NOT_READ) return {};
    switch (field.kind) {
        case Unread::NO_VALUE:
            return who + " takes " + bare_name(field.text) + "=value";
        case Unread::SECOND:
            return who + " reads " + field.name + " in field " + std::to_string(field.first);
        case Unread::NO_NUMBER:
            return who + " takes a whole number in field " + std::to_string(field.number);
        case Unread::OTHER:
            break;
    }
    if (takes_placed(taken, field.name))
        return who + " takes " + field.name + " only in fields 2 to " + std::to_string(taken.last);
    const std::string elsewhere = keyword != nullptr && (!field.name.empty() || field.number > taken.last)
                                      ? taken_elsewhere(*keyword, taken, field.name, field.number)
                                      : std::string();
    if (!field.name.empty())
        return elsewhere.empty() ? who + " takes no " + field.name : who + " takes " + field.name + " only " + elsewhere;
    if (!elsewhere.empty()) return who + " takes field " + std::to_string(field.number) + " only " + elsewhere;
    return {};
}

// LINE is the line the reader hands out now: line NUMBER of FILE on UNIT, a line of KEYWORD whose
// entry is ENTRY (none: a data line, or no line that the check holds to a declaration), which
// takes TAKEN (none: a line of no keyword that the check knows).
void hand_out(std::string_view line, KeywordFile file, std::int32_t unit, std::int64_t number, const KnownKeyword* entry,
              std::string_view keyword, const TakenFields* taken) {
    UnreadFieldData& d = UNREAD_FIELD_DATA;
    d.handed = taken != nullptr;
    d.handed_line = line;
    d.handed_fields = taken != nullptr ? *taken : TakenFields{};
    d.handed_file = file;
    d.handed_unit = unit;
    d.handed_number = number;
    d.handed_entry = entry;
    d.handed_keyword = keyword;
}

// The line handed out last is read as TAKEN: its unread fields are kept for the file's warning
// (AGAIN: in place of what an earlier note of the line kept).
void note(const TakenFields& taken, bool again = false) {
    UnreadFieldData& d = UNREAD_FIELD_DATA;
    const KeywordFile file = d.handed_file;
    const std::int64_t number = d.handed_number;
    if (!d.handed || number <= 0 || d.told[index_of(file)]) return;
    if (again) {
        std::erase_if(d.lines, [&](const NotedLine& l) { return l.file == file && l.number == number; });
        d.seen.insert({static_cast<int>(file), number});
    } else if (!d.seen.insert({static_cast<int>(file), number}).second) {
        return;
    }
    const bool data_line = d.handed_keyword.empty();
    std::vector<UnreadField> fields = unread_fields(d.handed_line, taken, data_line);
    if (fields.empty()) return;
    const std::string who = data_line ? std::string("the line") : d.handed_keyword;
    for (UnreadField& f : fields) f.why = why(who, data_line ? nullptr : d.handed_entry, taken, f);
    d.lines.push_back(
        {file, d.handed_unit, number, d.handed_keyword, d.handed_line, std::move(fields), holds_decimals(d.handed_line)});
}

// What a line of the keyword ENTRY (none: no line that the check knows) takes when it is LINE: the
// form that its fields choose, else the entry's declaration.
const TakenFields* taken_by(const KnownKeyword* entry, std::string_view line) {
    if (entry == nullptr) return nullptr;
    const KeywordForm* form = line_form(*entry, line);
    return form != nullptr ? &form->fields : &entry->fields;
}

// An END line takes no field.
constexpr TakenFields END_LINE{1, {}, {}, {}};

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
        const std::string key = LINE_KEYWORD(block_line_text(static_cast<std::int32_t>(d.inner.size()) + 1));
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

// The field N of the line as written (WRITTEN), whole, without the blanks that a '$' at its ends
// leaves; the field as the reader has it (READ) when the written line does not show it.
std::string written_field(const std::string& written, std::int32_t n, const std::string& read) {
    if (written.empty() || !even_backquotes(written)) return read;
    std::int32_t length = -1;
    std::string field = field_of(written, n, WHOLE_FIELD, length);
    field.erase(0, field.find_first_not_of(' '));
    field.resize(static_cast<std::size_t>(used_length(field)));
    return field.empty() ? read : field;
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

    std::vector<std::string> text{"WARNING", "=======", " "};
    text.insert(text.end(), UNREAD_FIELDS_TEXT.begin(), UNREAD_FIELDS_TEXT.end());
    text.insert(text.end(), {" ", "File " + UNITS().name(unit) + ":"});
    bool decimals = false;
    for (std::size_t k = 0; k < shown; ++k) {
        const NotedLine& l = lines[k];
        const auto w = written.find(l.number);
        const std::string as_written = w != written.end() ? w->second : l.line;
        text.push_back("   line " + std::to_string(l.number) + ": " + as_written);
        for (const UnreadField& f : l.fields) {
            std::string told = "      field " + std::to_string(f.number);
            switch (f.read) {
                case FieldRead::NOT_READ:
                    told += " is not read: ";
                    break;
                case FieldRead::BY_PLACE:
                    told += " is read by its place, as " + f.value + ": ";
                    break;
                case FieldRead::AS_NAME:
                    told += " is read as a name: ";
                    break;
                case FieldRead::AS_WORD:
                    told += " is read as a word: ";
                    break;
            }
            told += written_field(as_written, f.number, f.text);
            const std::string why = " (" + f.why + ")";
            // A report line holds MAX_REPORT_TEXT characters: a long name is told by its field alone.
            if (!f.why.empty() && told.size() + why.size() <= static_cast<std::size_t>(MAX_REPORT_TEXT)) told += why;
            text.push_back(told);
        }
        decimals = decimals || l.decimals;
    }
    if (lines.size() > shown)
        text.push_back(std::to_string(lines.size()) + " such lines in all; the first " + std::to_string(shown) +
                       " are shown.");
    // The hint of the decimal comma where a listed line holds a field that could be a number's decimals.
    if (decimals) text.insert(text.end(), {" ", std::string(DECIMAL_POINT_HINT)});
    // Ahead of the box that stops the run, the run does not go on.
    if (!stopping) {
        if (!decimals) text.emplace_back(" ");
        text.emplace_back("The program does not stop.");
    }
    WARNING_MESSAGE(text);
}

// DATA, the block of values that a line of keyword KEY of FILE stands in, when the line is one of
// its data lines: in a file of values a line whose keyword is a word is a keyword line wherever it
// stands, which the warning of unknown lines lists when no reader takes it
// (Ruvogen/unknown_keywords.hpp), so none of its fields is told here.
const KnownKeyword* data_lines_of(KeywordFile file, const KnownKeyword* data, std::string_view key) {
    return data != nullptr && file_reading(file).values && is_word(key) ? nullptr : data;
}

}  // namespace

std::vector<UnreadField> unread_fields(std::string_view line, const TakenFields& taken, bool data_line) {
    std::vector<UnreadField> unread;
    if (!even_backquotes(line)) return unread;
    const std::vector<std::string> fields = fields_of(line);
    // The first field of each name that the line takes by its name: the one that its reader reads.
    std::vector<std::pair<std::string, std::int32_t>> first_named;
    const std::int32_t first = data_line ? 1 : 2;
    for (std::int32_t n = first; n <= static_cast<std::int32_t>(fields.size()); ++n) {
        const std::string& field = fields[static_cast<std::size_t>(n - 1)];
        if (field.empty()) continue;
        const std::string name = name_of(field);
        const bool decimals = name.empty() && could_be_decimals(fields, static_cast<std::size_t>(n));
        auto listed = [&](FieldRead read, Unread kind = Unread::OTHER, std::int32_t first_of_name = 0) {
            unread.push_back({n, field, name, read, read == FieldRead::BY_PLACE ? value_of(field) : std::string(), kind,
                              first_of_name, {}});
        };
        if (!name.empty() && takes_name(taken, name)) {
            const auto earlier = std::find_if(first_named.begin(), first_named.end(),
                                              [&](const auto& f) { return f.first == name; });
            if (earlier != first_named.end()) {
                listed(FieldRead::NOT_READ, Unread::SECOND, earlier->second);
                continue;
            }
            first_named.emplace_back(name, n);
        }
        // A name that the line takes, written without '=' and its value: its reader finds no value.
        const bool no_value = name.empty() && field.find('=') == std::string::npos &&
                              !takes_word(taken, upper(field)) && takes_name(taken, bare_name(field));
        const char place = n > taken.last ? '\0' : place_of(taken, n - first + 1);
        switch (place) {
            case '\0':   // behind the places
                if (!name.empty() ? !takes_name(taken, name) : !takes_word(taken, upper(field)))
                    listed(FieldRead::NOT_READ, no_value ? Unread::NO_VALUE : Unread::OTHER);
                break;
            case PLACE_NAMED:
            case PLACE_INTEGER: {
                const bool by_place = name.empty() ? !no_value : !takes_name(taken, name);
                if (by_place && place == PLACE_INTEGER && !integer_text(value_of(field)))
                    listed(FieldRead::NOT_READ, Unread::NO_NUMBER);
                else if (by_place && !name.empty())
                    listed(FieldRead::BY_PLACE);
                else if (no_value)
                    listed(FieldRead::NOT_READ, Unread::NO_VALUE);
                break;
            }
            case PLACE_LABEL:
                if (!name.empty()) listed(FieldRead::BY_PLACE);
                else if (decimals) listed(FieldRead::AS_NAME);
                break;
            case PLACE_COPIED:
                if (decimals) listed(FieldRead::AS_WORD);
                break;
            case PLACE_WORD:
                if (!takes_word(taken, upper(name.empty() ? field : value_of(field))))
                    listed(FieldRead::NOT_READ);
                else if (!name.empty())
                    listed(FieldRead::BY_PLACE);
                break;
            case PLACE_WHOLE:
            case PLACE_UNUSED:
                break;
            default:   // a value
                if (!name.empty()) listed(FieldRead::BY_PLACE);
                break;
        }
    }
    return unread;
}

bool holds_decimals(std::string_view line) {
    if (!even_backquotes(line)) return false;
    const std::vector<std::string> fields = fields_of(line);
    for (std::size_t n = 2; n <= fields.size(); ++n)
        if (could_be_decimals(fields, n)) return true;
    return false;
}

const KeywordForm* line_form(const KnownKeyword& keyword, std::string_view line) {
    std::vector<std::string> fields;
    for (const KeywordForm& f : KEYWORD_FORMS()) {
        if (!f.chosen.by_line() || f.file != keyword.file || f.block != keyword.block || f.keyword != keyword.keyword)
            continue;
        if (fields.empty()) {
            if (!even_backquotes(line)) return nullptr;
            fields = fields_of(line);
        }
        if (chooses(f.chosen, fields)) return &f;
    }
    return nullptr;
}

void NOTE_READ_LINE(std::int32_t lu, std::string_view block, std::string_view line, std::string_view keyword) {
    const KeywordFile file = keyword_file_of(lu);
    if (file == KeywordFile::OTHER || READER_DATA.names_only || !even_backquotes(line)) return;
    const std::string key = keyword.empty() ? LINE_KEYWORD(line) : std::string(keyword);
    const KnownKeyword* k = key.empty() ? nullptr : known_keyword(file, block, key);
    const bool end_line = k == nullptr && closed_block(file, key) != nullptr;
    const KnownKeyword* data =
        k == nullptr && !end_line && !block.empty() ? data_lines_of(file, data_block(file, "", block), key) : nullptr;
    const TakenFields* taken = k != nullptr ? taken_by(k, line) : end_line ? &END_LINE : data != nullptr ? &data->data_lines : nullptr;
    hand_out(line, file, lu, UNITS().record_number(lu), k != nullptr ? k : data, data != nullptr ? std::string() : key,
             taken);
    if (taken != nullptr) note(*taken);
}

void NOTE_BLOCK_LINE(std::int32_t i) {
    const ReaderData& r = READER_DATA;
    const KeywordFile file = r.block_file;
    if (file == KeywordFile::OTHER || r.names_only || i < 1 || i > std::min(r.block_line_count, MAX_BLOCK_LINES)) return;
    const std::string_view line = block_line_text(i);
    const std::string_view block = r.block_name.used();
    const std::string key = LINE_KEYWORD(line);
    const KnownKeyword* k = nullptr;
    const KnownKeyword* data = nullptr;
    const bool end_line = closed_block(file, key) != nullptr;
    if (end_line) {
        // An END line is no keyword line of the block: it takes no field.
    } else if (i == 1) {
        k = known_keyword(file, "", key);   // the line that opens the block
    } else {
        const std::string inner = inner_block(i);
        if (!inner.empty()) k = known_keyword(file, inner, key);
        if (k == nullptr) k = known_keyword(file, block, key);
        if (k == nullptr)
            data = data_lines_of(file, inner.empty() ? data_block(file, "", block) : data_block(file, block, inner), key);
    }
    const TakenFields* taken = k != nullptr ? taken_by(k, line) : end_line ? &END_LINE : data != nullptr ? &data->data_lines : nullptr;
    hand_out(line, file, r.block_unit, r.block_line_number(i), k != nullptr ? k : data,
             data != nullptr ? std::string() : key, taken);
    if (taken != nullptr) note(*taken);
}

void READ_AS(std::string_view line, std::string_view form) {
    UnreadFieldData& d = UNREAD_FIELD_DATA;
    if (READER_DATA.names_only || !d.handed || d.handed_entry == nullptr || d.handed_keyword.empty() ||
        !handed_line_is(line))
        return;
    const KeywordForm* f = keyword_form(*d.handed_entry, form);
    if (f == nullptr) {
#ifndef NDEBUG
        CODING_ERROR("READ_AS", std::string(d.handed_keyword) + " has no form " + std::string(form) + ".");
#else
        return;
#endif
    }
#ifndef NDEBUG
    // The line chose its form by its fields when it was read: the reader must read it so.
    if (f->chosen.by_line() && line_form(*d.handed_entry, d.handed_line) != f)
        CODING_ERROR("READ_AS", d.handed_line + " is read as " + std::string(form) + ", not in the form its fields choose.");
#endif
    d.handed_fields = f->fields;
    note(f->fields, true);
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
    if (!d.handed || READER_DATA.names_only || n <= d.handed_fields.last || !handed_line_is(text)) return;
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
    if (!d.handed || READER_DATA.names_only) return;
    const std::string wanted = upper(std::string(name.substr(0, static_cast<std::size_t>(used_length(name)))));
    if (takes_name(d.handed_fields, wanted) || takes_word(d.handed_fields, wanted) || !handed_line_is(text)) return;
    CODING_ERROR(routine, "The named field " + wanted + " of " + std::string(text) +
                              " is not in the fields that its keyword takes.");
#else
    (void)routine;
    (void)text;
    (void)name;
#endif
}

}  // namespace ruvo
