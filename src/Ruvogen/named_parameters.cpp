#include "Ruvogen/named_parameters.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "Ruvogen/utilities.hpp"
#include "platform/fortran_format.hpp"

namespace ruvo {
namespace {

// TEXT(1:N), N kept within the text.
std::string_view head(std::string_view text, std::int32_t n) {
    if (n <= 0) return {};
    return text.substr(0, std::min<std::size_t>(static_cast<std::size_t>(n), text.size()));
}

// The separator with the equals option: fields are taken whole, NAME=value included. A missing
// separator is handed on unchanged, so that PARAM reports the misuse.
std::string whole_field_separator(std::string_view sep) {
    if (sep.empty()) return {};
    return std::string(1, sep[0]) + "=";
}

// TEXT in upper case with every blank removed (SHOVE with all three options).
std::string upper_without_blanks(std::string_view text) {
    if (text.empty()) return {};
    std::string work(text);
    CASEF(TextSpan(work));
    std::int32_t last = static_cast<std::int32_t>(work.size());
    SHOVE(TextSpan(work), 1, last, 7);
    return work.substr(0, static_cast<std::size_t>(std::max<std::int32_t>(last, 0)));
}

// TRUE when the name part of FIELD(1:LEN) (its text before the first '=' outside backquotes, outer
// blanks removed) is, in upper case, WANTED.
bool name_part_is(const FixedText<NAMED_FIELD_LENGTH>& field, std::int32_t len, std::string_view wanted) {
    FixedText<NAMED_FIELD_LENGTH> part;
    std::int32_t part_length = -1;
    PARAM(field.view(), len, 1, part.span(), part_length, "=");
    if (part_length <= 0) return false;
    CASEF(part.span());
    return same_text(part.sub(1, part_length), wanted);
}

// The first field of STRING(1:NCHARS), split at SEP with the equals option, whose name part is
// NAME: its number, or 0 when there is none. FIELD and LEN receive it.
std::int32_t find_named_field(std::string_view string, std::int32_t nchars, std::string_view name,
                              std::string_view sep, FixedText<NAMED_FIELD_LENGTH>& field,
                              std::int32_t& len) {
    const std::string_view wanted = head(name, CHARL(name));
    const std::string whole = whole_field_separator(sep);
    for (std::int32_t i = 1;; ++i) {
        PARAM(string, nchars, i, field.span(), len, whole);
        if (len < 0) return 0;
        if (len == 0) continue;
        if (name_part_is(field, len, wanted)) return i;
    }
}

// A named field or option word looked up on a line must be one that the line's keyword declares
// (checked in debug builds).
void check_name(std::string_view routine, std::string_view string, std::int32_t nchars, std::string_view name) {
    CHECK_NAME_TAKEN(routine, head(string, nchars), name);
}

template <class T>
bool named_value(std::string_view string, std::int32_t nchars, std::string_view name,
                 std::string_view type, T& value) {
    check_name("NAMEDV", string, nchars, name);
    FixedText<NAMED_FIELD_LENGTH> field;
    std::int32_t len = -1;
    if (find_named_field(string, nchars, name, ",", field, len) == 0) return false;
    UNFORM(field.view(), len, 2, type, value, "=");
    return true;
}

// PAR, PAR0 and PAR_POSITION: the number of the first of fields 2, 3, ... of STRING (its first 100
// characters, upper-cased) that is a named parameter with the name WORD, or, with BARE_WORDS, the
// word itself; 0 when there is none. CAPACITY is the working text of the word and the fields.
template <std::size_t CAPACITY>
std::int32_t find_word(std::string_view word, std::string_view string, bool bare_words) {
    check_name(bare_words ? "PAR0" : "PAR", string, CHARL(string), word);
    const std::string key = upper_without_blanks(word.substr(0, std::min(word.size(), CAPACITY)));

    FixedText<NAMED_FIELD_LENGTH> work;
    work.assign(string);
    CASEF(work.span());
    const std::int32_t nchars = CHARL(work.view());

    FixedText<CAPACITY> field;
    for (std::int32_t i = 2;; ++i) {
        std::int32_t len = -1;
        PARAM(work.view(), nchars, i, field.span(), len, ",=");
        if (len < 0) return 0;
        if (len == 0) continue;
        const std::string_view text = field.sub(1, len);
        const std::size_t equals = text.find('=');
        if (equals != std::string_view::npos && equals > 0) {
            if (same_text(upper_without_blanks(text.substr(0, equals)), key)) return i;
        } else if (bare_words && same_text(text, key)) {
            return i;
        }
    }
}

[[noreturn]] void empty_field(std::string_view line, std::int32_t block) {
    std::vector<std::string> lines{" "};
    if (block > 0) lines.insert(lines.end(), {"Reading in a factors block:", " "});
    lines.push_back("Error in:");
    if (block > 0) lines.push_back("   FACTORS-block number " + fmt_I(block, 2));
    lines.insert(lines.end(), {"   Line= ::" + std::string(line) + "::", " ",
                               "   In this line there is an empty parameter field.", "This is not allowed."});
    FATAL_MESSAGE(RUN_DATA.program_name.used(), lines);
}

}  // namespace

bool NAMEDV(std::string_view string, std::int32_t nchars, std::string_view name,
            std::string_view type, std::int16_t& value) {
    return named_value(string, nchars, name, type, value);
}
bool NAMEDV(std::string_view string, std::int32_t nchars, std::string_view name,
            std::string_view type, std::int32_t& value) {
    return named_value(string, nchars, name, type, value);
}
bool NAMEDV(std::string_view string, std::int32_t nchars, std::string_view name,
            std::string_view type, float& value) {
    return named_value(string, nchars, name, type, value);
}
bool NAMEDV(std::string_view string, std::int32_t nchars, std::string_view name,
            std::string_view type, double& value) {
    return named_value(string, nchars, name, type, value);
}

bool NAMEDS(std::string_view string, std::int32_t nchars, std::string_view name, TextSpan out,
            std::int32_t& outn, std::string_view sep) {
    outn = 0;
    check_name("NAMEDS", string, nchars, name);
    FixedText<NAMED_FIELD_LENGTH> field;
    std::int32_t len = -1;
    if (find_named_field(string, nchars, name, sep, field, len) == 0) return false;
    PARAM(field.view(), len, 2, out, outn, "=");
    return true;
}

bool PAR(std::string_view word, std::string_view string) {
    return find_word<NAMED_FIELD_LENGTH>(word, string, false) > 0;
}

bool PAR0(std::string_view word, std::string_view string) {
    return find_word<PAR0_FIELD_LENGTH>(word, string, true) > 0;
}

bool PAR_POSITION(std::string_view name, std::string_view string, std::int32_t& position) {
    const std::int32_t i = find_word<NAMED_FIELD_LENGTH>(name, string, false);
    if (i == 0) return false;
    position = i;
    return true;
}

bool NEXT_PARAMETER(TextSpan mode, std::string_view line, std::int32_t nchars, TextSpan out,
                    std::int32_t& outn, std::int32_t block) {
    const int mode_length = static_cast<int>(std::min<std::size_t>(5, mode.capacity()));
    if (same_text(mode.sub(1, mode_length), "START")) {
        mode.clear();
        NAMED_PARAMETER_DATA.field_counter = 0;
    }
    ++NAMED_PARAMETER_DATA.field_counter;
    PARAM(line, nchars, NAMED_PARAMETER_DATA.field_counter, out, outn, ",=");
    if (outn > 0) return true;
    if (outn < 0) return false;
    empty_field(head(line, nchars), block);
}

}  // namespace ruvo
