#include "Ruvogen/fields.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "Ruvogen/utilities.hpp"
#include "platform/fortran_format.hpp"
#include "platform/number_parser.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace ruvo {

namespace {

// CHARL never looks beyond this many characters, so a field of a text measured by CHARL fits.
constexpr int WHOLE_TEXT_LENGTH = 1000;

// STRING(1:NCHARS) with NCHARS kept within the text the caller passed.
std::string_view head(std::string_view s, std::int32_t n) {
    if (n <= 0) return {};
    return s.substr(0, std::min<std::size_t>(static_cast<std::size_t>(n), s.size()));
}

void error_line(std::string_view text) { UNITS().write_record(UNIT_DATA.error_unit, text); }

[[noreturn]] void end_and_stop() {
    ENDPR();
    STOP_RUN(1);
}

[[noreturn]] void separator_missing() {
    error_line(" Error in programming.");
    error_line(" The last parameter when calling PARAM has no length.");
    error_line(" Warn Administrator.");
    end_and_stop();
}

[[noreturn]] void separator_blank() {
    error_line(" Error in programming.");
    error_line(" The last parameter when calling PARAM has only blancs.");
    error_line(" Warn Administrator.");
    end_and_stop();
}

[[noreturn]] void separator_bad(std::string_view sep, std::string_view text) {
    error_line(" Error in programming.");
    error_line(" When calling PARAM the last parameter ");
    error_line(" has 2 or more characters and the second");
    error_line(" is not the = sign.");
    error_line(" The last parameter looks like <<" + std::string(sep.substr(0, static_cast<std::size_t>(used_length(sep)))) + ">>");
    if (!text.empty()) {
        error_line(" String for research :");
        error_line(" +++++");
        error_line(" " + std::string(text));
        error_line(" +++++");
    }
    error_line(" ");
    error_line(" Warn Administrator.");
    end_and_stop();
}

// The faults of the input that the field routines stop on come after the warnings due for the
// lines read so far; the faults of a caller do not (WARN_BEFORE_STOP).
[[noreturn]] void odd_backquotes(std::string_view text) {
    WARN_BEFORE_STOP();
    error_line(" The number of string indicators (`) must be");
    error_line(" even in a string.");
    error_line(" STRING :");
    error_line(" ********");
    error_line(" " + std::string(text));
    error_line(" ********");
    end_and_stop();
}

[[noreturn]] void field_too_long(std::string_view text, std::size_t capacity, std::int32_t n, char sepc,
                                 bool whole) {
    WARN_BEFORE_STOP();
    error_line(" ");
    error_line(" The parameter-string that is found is greater than the available string");
    error_line(" length which is " + fmt_I(static_cast<long long>(capacity), 3));
    error_line(" A possible solution is to shorten the parameter string.");
    error_line(" If this is not in accordance with the  manual than Warn the Administrator.");
    error_line(" ");
    error_line(" String with the parameter :");
    error_line(" +++++");
    error_line(" " + std::string(text));
    error_line(" +++++");
    error_line(" ");
    error_line(" Search for the " + fmt_I(n, 2) + "-th parameter.");
    error_line(std::string(" Separation sign : ") + sepc + (whole ? '=' : ' '));
    end_and_stop();
}

bool odd_backquote_count(std::string_view text) { return std::count(text.begin(), text.end(), '`') % 2 != 0; }

// Position (0-based) of the closing backquote of the piece opened at OPEN, or the end of TEXT.
std::size_t closing_backquote(std::string_view text, std::size_t open) {
    std::size_t close = text.find('`', open + 1);
    return close == std::string_view::npos ? text.size() : close;
}

// Leading and trailing blanks out of OUT(1:len); returns the new length.
std::int32_t trim(TextSpan out, std::int32_t len) {
    if (len <= 0) return len;
    std::int32_t last = len;
    SHOVE(TextSpan(out.data(), static_cast<std::size_t>(len)), 1, last, 5);
    return last;
}

// ---- number reading ---------------------------------------------------------------------------

// A text of blanks only reads as zero, as a blank numeric field always has.
bool read_integer(std::string_view text, bool two_byte, std::int32_t& value) {
    std::int32_t v = 0;
    switch (parse_int32(text, v)) {
        case ParseResult::Ok: break;
        case ParseResult::Empty: v = 0; break;
        default: return false;
    }
    if (two_byte && (v < INT16_MIN || v > INT16_MAX)) return false;
    value = v;
    return true;
}

bool read_real(std::string_view text, bool double_precision, double& value) {
    double v = 0.0;
    switch (parse_number(text, double_precision ? NumberForm::Real8 : NumberForm::Real4, v)) {
        case ParseResult::Ok: break;
        case ParseResult::Empty: v = 0.0; break;
        default: return false;
    }
    if (!std::isfinite(v)) return false;
    if (!double_precision && std::fabs(v) > static_cast<double>(FLT_MAX)) return false;
    value = v;
    return true;
}

char type_char(std::string_view type, std::size_t i) { return i < type.size() ? type[i] : ' '; }

// Trial read of TEXT(1:NCHARS) as TYPE in a working text of CAPACITY characters.
bool trial_read(std::string_view string, std::int32_t nchars, std::string_view type, int capacity) {
    if (nchars < 1) return true;
    const char kind = type_char(type, 0);
    if (kind != 'R' && kind != 'I') return true;
    if (nchars > capacity) return false;   // more than the working text holds
    std::string_view text = head(string, nchars);
    if (kind == 'R') {
        double v = 0.0;
        return read_real(text, false, v);
    }
    std::int32_t v = 0;
    return read_integer(text, type_char(type, 1) == '2', v);
}

// ---- UNFORM -----------------------------------------------------------------------------------

[[noreturn]] void wrong_data_type(std::string_view string, std::int32_t nchars, std::int32_t n,
                                  std::string_view type, std::string_view sep, std::string_view field) {
    WARN_BEFORE_STOP();
    SETLU(UNIT_DATA.error_unit, SetluWord::SET);
    PAGN2(PageWord::NEWLINE, "Wrong data type in parameter field.");
    PAGN2(PageWord::NEWLINE, "...Wanted data type       : " + std::string(type));
    PAGN2(PageWord::NEWLINE, " ...Error in parameterfield no : " + fmt_I(n, 2));
    PAGN2(PageWord::NEWLINE, " of string : ");
    PAGN2(PageWord::NEWLINE, " *****");
    PAGN2(PageWord::NEWLINE, head(string, nchars));
    PAGN2(PageWord::NEWLINE, " *****");
    PAGN2(PageWord::NEWLINE, " ");
    PAGN2(PageWord::NEWLINE, "separator sign **" + std::string(sep) + "**");
    PAGN2(PageWord::NEWLINE, "parameter string found : " + std::string(field));
    PAGN2(PageWord::NEWLINE, " ");
    PAGN2(PageWord::NEWLINE, "The program will stop");
    PAGN2(PageWord::WAIT, " ");
    SETLU(UNIT_DATA.report_unit, SetluWord::SET);
    end_and_stop();
}

[[noreturn]] void type_does_not_fit(std::string_view type) {
    error_line(" Error in programming.");
    error_line(" UNFORM: data type " + std::string(type) + " does not fit the variable.");
    error_line(" Warn Administrator.");
    end_and_stop();
}

enum class VariableKind { Int16, Int32, Real32, Real64 };

template <class T>
constexpr VariableKind kind_of() {
    if constexpr (std::is_same_v<T, std::int16_t>) return VariableKind::Int16;
    else if constexpr (std::is_same_v<T, std::int32_t>) return VariableKind::Int32;
    else if constexpr (std::is_same_v<T, float>) return VariableKind::Real32;
    else return VariableKind::Real64;
}

// Converts FIELD (field N of STRING, already taken) as TYPE into VALUE; stops the run when the
// field cannot be read.
template <class T>
void convert_field(std::string_view string, std::int32_t nchars, std::int32_t n, std::string_view type,
                   T& value, std::string_view sep, std::string_view field) {
    const char kind = type_char(type, 0);
    const char width = type_char(type, 1);
    VariableKind wanted;
    if (kind == 'R') {
        wanted = width == '8' ? VariableKind::Real64 : VariableKind::Real32;
    } else if (kind == 'I') {
        if (width == '4') wanted = VariableKind::Int32;
        else if (width == '2') wanted = VariableKind::Int16;
        else return;   // an integer width that does not exist: VALUE unchanged
    } else {
        return;        // neither real nor integer: VALUE unchanged
    }
    if (wanted != kind_of<T>()) type_does_not_fit(type);

    if constexpr (std::is_integral_v<T>) {
        std::int32_t v = 0;
        if (!read_integer(field, wanted == VariableKind::Int16, v)) wrong_data_type(string, nchars, n, type, sep, field);
        value = static_cast<T>(v);
    } else {
        double v = 0.0;
        if (!read_real(field, wanted == VariableKind::Real64, v)) wrong_data_type(string, nchars, n, type, sep, field);
        value = static_cast<T>(v);
    }
}

template <class T>
void unform(std::string_view string, std::int32_t nchars, std::int32_t n, std::string_view type, T& value,
            std::string_view sep) {
    FixedText<UNFORM_FIELD_LENGTH> field;
    std::int32_t w = -1;
    PARAM(string, nchars, n, field, w, sep);
    if (w <= 0) return;   // empty or absent: the caller's default stays
    convert_field(string, nchars, n, type, value, sep, field.sub(1, w));
}

// Field I of a time text, taken into a text that holds any field of it.
struct TimeField {
    FixedText<WHOLE_TEXT_LENGTH> text;
    std::int32_t length = -1;
};

}  // namespace

// ---- PARAM ------------------------------------------------------------------------------------

void PARAM(std::string_view string, std::int32_t nchars, std::int32_t n, TextSpan out, std::int32_t& outn,
           std::string_view sep) {
    // 1. The separator text: one character, or two of which the second is '='.
    if (sep.empty()) separator_missing();
    const int sep_used = used_length(sep);
    std::string_view text = head(string, nchars);
    if (sep_used == 0) separator_blank();
    if (sep_used >= 2 && sep[1] != '=') separator_bad(sep, text);
    const char sepc = sep[0];
    const bool whole = sep.size() >= 2 && sep[1] == '=';
#ifndef NDEBUG
    // A field taken by its place must be one that the keyword of the line declares.
    if (sep_used == 1 && sepc == ',' && n >= 2) CHECK_FIELD_TAKEN("PARAM", text, n);
#endif

    // 2. Backquotes come in pairs over the whole text.
    // Read for names only, the last piece runs to the end of the line (closing_backquote).
    if (odd_backquote_count(text) && !READER_DATA.names_only) odd_backquotes(text);

    // 3-4.
    out.clear();
    outn = -1;
    const std::size_t nc = text.size();
    if (nc < 1 || n < 1) return;

    // 5. Start of field N: after the (N-1)-th separator outside backquoted pieces.
    std::size_t start = 0;
    if (n > 1) {
        std::int32_t seen = 0;
        bool found = false;
        for (std::size_t i = 0; i < nc; ++i) {
            if (text[i] == '`') {
                i = closing_backquote(text, i);
                continue;
            }
            if (text[i] == sepc && ++seen == n - 1) {
                start = i + 1;
                found = true;
                break;
            }
        }
        if (!found) return;   // fewer than N-1 separators: no field N
    }

    // 6. Copy the raw field; backquoted pieces are copied whole.
    const std::size_t capacity = out.capacity();
    char* o = out.data();
    std::size_t k = 0;
    // Read for names only, a field is taken as far as OUT holds it.
    auto put = [&](char c) {
        if (k >= capacity) {
            if (READER_DATA.names_only) return;
            field_too_long(text, capacity, n, sepc, whole);
        }
        o[k++] = c;
    };
    for (std::size_t i = start; i < nc; ++i) {
        if (text[i] == '`') {
            const std::size_t close = closing_backquote(text, i);
            for (std::size_t j = i; j <= close && j < nc; ++j) put(text[j]);
            i = close;
            continue;
        }
        if (text[i] == sepc) break;
        put(text[i]);
    }

    // 7. Outer blanks out.
    std::int32_t len = trim(out, static_cast<std::int32_t>(k));

    // 8. NAME=value yields its value; backquotes go.
    if (!whole && len > 0) {
        std::int32_t equals = -1;
        for (std::int32_t i = 0; i < len; ++i) {
            if (o[i] == '`') {
                i = static_cast<std::int32_t>(closing_backquote(std::string_view(o, static_cast<std::size_t>(len)),
                                                                static_cast<std::size_t>(i)));
                continue;
            }
            if (o[i] == '=') {
                equals = i;
                break;
            }
        }
        if (equals >= 0) {
            const std::int32_t rest = len - equals - 1;
            std::copy(o + equals + 1, o + len, o);
            std::fill(o + std::max(rest, 0), o + len, ' ');
            len = trim(out, rest);
        }
        std::int32_t kept = 0;
        for (std::int32_t i = 0; i < len; ++i)
            if (o[i] != '`') o[kept++] = o[i];
        std::fill(o + kept, o + len, ' ');
        len = kept;
    }

    // 9. Length, '$' as a blank, blank beyond the field.
    outn = std::max(len, 0);
    for (std::int32_t i = 0; i < outn; ++i)
        if (o[i] == '$') o[i] = ' ';
    std::fill(o + outn, o + capacity, ' ');
}

// ---- conversions ------------------------------------------------------------------------------

void UNFORM(std::string_view string, std::int32_t nchars, std::int32_t n, std::string_view type,
            std::int16_t& value, std::string_view sep) {
    unform(string, nchars, n, type, value, sep);
}
void UNFORM(std::string_view string, std::int32_t nchars, std::int32_t n, std::string_view type,
            std::int32_t& value, std::string_view sep) {
    unform(string, nchars, n, type, value, sep);
}
void UNFORM(std::string_view string, std::int32_t nchars, std::int32_t n, std::string_view type, float& value,
            std::string_view sep) {
    unform(string, nchars, n, type, value, sep);
}
void UNFORM(std::string_view string, std::int32_t nchars, std::int32_t n, std::string_view type, double& value,
            std::string_view sep) {
    unform(string, nchars, n, type, value, sep);
}

bool YTYPE(std::string_view string, std::int32_t nchars, std::string_view type) {
    if (nchars < 1) return true;
    if (type.substr(0, 4) == "TIME") return TCHECK(string);
    return trial_read(string, nchars, type, YTYPE_TEXT_LENGTH);
}

bool TIREAD(std::string_view string, std::int32_t nchars, std::string_view type) {
    return trial_read(string, nchars, type, TIME_FIELD_LENGTH);
}

bool TCHECK(std::string_view string) {
    const std::int32_t n = CHARL(string);
    std::string_view text = head(string, n);
    // Never stops the run: what PARAM would stop on is simply not a time.
    if (odd_backquote_count(text)) return false;

    TimeField f[4];
    for (int i = 0; i < 4; ++i) PARAM(text, n, i + 1, f[i].text, f[i].length, ":");
    if (f[3].length >= 0) return false;   // h:m:s has three fields at most
    for (const TimeField& field : f)
        if (field.length > TIME_FIELD_LENGTH) return false;

    bool ok = true;
    if (f[2].length >= 0) ok = TIREAD(f[2].text.view(), f[2].length, "R4") && ok;
    if (f[1].length > 0) ok = TIREAD(f[1].text.view(), f[1].length, f[2].length < 0 ? "R4" : "I4") && ok;
    if (f[0].length > 0)
        ok = TIREAD(f[0].text.view(), f[0].length, (f[1].length < 0 && f[2].length < 0) ? "R4" : "I4") && ok;
    return ok;
}

double TIMVAL(std::string_view string) {
    const std::int32_t n = CHARL(string);
    std::string_view text = head(string, n);
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    double seconds = 0.0;

    TimeField f[3];
    for (int i = 0; i < 3; ++i) PARAM(text, n, i + 1, f[i].text, f[i].length, ":");
    // The last field given holds the seconds, the one in front the minutes, then the hours.
    const int last = f[2].length >= 0 ? 3 : (f[1].length >= 0 ? 2 : 1);
    auto field = [&](int i) { return f[i - 1].text.sub(1, f[i - 1].length); };
    if (f[last - 1].length > 0) convert_field(text, n, last, "R8", seconds, ":", field(last));
    if (last >= 2 && f[last - 2].length > 0) convert_field(text, n, last - 1, "I4", minutes, ":", field(last - 1));
    if (last >= 3 && f[last - 3].length > 0) convert_field(text, n, last - 2, "I4", hours, ":", field(last - 2));
    return static_cast<double>(hours) * 3600.0 + static_cast<double>(minutes) * 60.0 + seconds;
}

}  // namespace ruvo
