#include "platform/number_parser.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace ruvo {

namespace {

// Exponents written beyond this magnitude are held at it. The cap lies far beyond the count of
// digits any text can hold, so the fraction digits, which count against the exponent, can never
// bring a held exponent back into range (and the difference cannot overflow).
constexpr long long EXPONENT_CAP = 1000000000000000000LL;
// Beyond these decimal exponents every value over- or underflows every form.
constexpr long long DECIMAL_EXPONENT_MAX = 400;
constexpr long long DECIMAL_EXPONENT_MIN = -400;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The parts of a number text with its blanks left out.
struct Pieces {
    bool negative = false;
    std::string digits;       // mantissa digits, the point left out
    long long fraction = 0;   // how many of them stood behind the point
    long long exponent = 0;   // the written exponent (held at EXPONENT_CAP)
    bool has_point = false;
    bool has_exponent = false;
};

// Splits TEXT into its pieces; Illegal for any character or order outside the number form.
ParseResult split(std::string_view text, Pieces& p) {
    enum class Stage { Start, Mantissa, ExponentStart, ExponentDigits } stage = Stage::Start;
    bool any = false;
    bool exponent_negative = false;
    bool exponent_digit = false;
    for (char c : text) {
        if (is_blank(c)) continue;
        any = true;
        switch (stage) {
            case Stage::Start:
                stage = Stage::Mantissa;
                if (c == '+' || c == '-') {
                    p.negative = c == '-';
                    continue;
                }
                [[fallthrough]];
            case Stage::Mantissa:
                if (is_digit(c)) {
                    p.digits += c;
                    if (p.has_point) ++p.fraction;
                } else if (c == '.' && !p.has_point) {
                    p.has_point = true;
                } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
                    p.has_exponent = true;
                    stage = Stage::ExponentStart;
                } else {
                    return ParseResult::Illegal;
                }
                break;
            case Stage::ExponentStart:
                stage = Stage::ExponentDigits;
                if (c == '+' || c == '-') {
                    exponent_negative = c == '-';
                    continue;
                }
                [[fallthrough]];
            case Stage::ExponentDigits:
                if (!is_digit(c)) return ParseResult::Illegal;
                exponent_digit = true;
                if (p.exponent < EXPONENT_CAP / 10) p.exponent = p.exponent * 10 + (c - '0');
                else p.exponent = EXPONENT_CAP;
                break;
        }
    }
    if (!any) return ParseResult::Empty;
    if (p.digits.empty()) return ParseResult::Illegal;
    if (p.has_exponent && !exponent_digit) return ParseResult::Illegal;
    if (exponent_negative) p.exponent = -p.exponent;
    return ParseResult::Ok;
}

ParseResult integer_value(const Pieces& p, long long& out) {
    if (p.has_point || p.has_exponent) return ParseResult::Illegal;
    const long long limit = p.negative ? 2147483648LL : 2147483647LL;
    long long magnitude = 0;
    for (char c : p.digits) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) return ParseResult::Overflow;
    }
    out = p.negative ? -magnitude : magnitude;
    return ParseResult::Ok;
}

// The real value, converted once from its decimal digits (correct rounding to the form). The
// text handed to the C library has no decimal point, so the locale plays no part.
ParseResult real_value(const Pieces& p, bool single, double& out) {
    std::size_t first = p.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        out = p.negative ? -0.0 : 0.0;
        return ParseResult::Ok;
    }
    // The value is D x 10^scale with D the significant digits as an integer: it lies between
    // 10^(scale + count - 1) and 10^(scale + count).
    const long long count = static_cast<long long>(p.digits.size() - first);
    const long long scale = p.exponent - p.fraction;
    if (scale + count - 1 > DECIMAL_EXPONENT_MAX) return ParseResult::Overflow;
    if (scale + count < DECIMAL_EXPONENT_MIN) {
        out = p.negative ? -0.0 : 0.0;
        return ParseResult::Ok;
    }
    std::string text = p.negative ? "-" : "";
    text.append(p.digits, first, std::string::npos);
    text += 'e';
    text += std::to_string(scale);
    if (single) {
        float f = std::strtof(text.c_str(), nullptr);
        if (std::isinf(f)) return ParseResult::Overflow;
        out = static_cast<double>(f);
    } else {
        double d = std::strtod(text.c_str(), nullptr);
        if (std::isinf(d)) return ParseResult::Overflow;
        out = d;
    }
    return ParseResult::Ok;
}

}  // namespace

namespace {

ParseResult value_of(const Pieces& p, NumberForm form, double& value) {
    ParseResult r = ParseResult::Ok;
    if (form == NumberForm::Integer) {
        long long n = 0;
        r = integer_value(p, n);
        if (r == ParseResult::Ok) value = static_cast<double>(n);
        return r;
    }
    double v = 0.0;
    r = real_value(p, form == NumberForm::Real4, v);
    if (r == ParseResult::Ok) value = v;
    return r;
}

}  // namespace

ParseResult parse_number(std::string_view text, NumberForm form, double& value) {
    Pieces p;
    const ParseResult r = split(text, p);
    if (r != ParseResult::Ok) return r;
    return value_of(p, form, value);
}

ParseResult parse_fixed_field(std::string_view record, int first, int last, NumberForm form, int implied_decimals,
                              double& value) {
    const auto size = static_cast<int>(record.size());
    const int from = std::max(first, 1);
    const int to = std::min(last, size);
    const std::string_view field =
        from <= to ? record.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1))
                   : std::string_view();
    Pieces p;
    const ParseResult r = split(field, p);
    if (r == ParseResult::Empty) {
        value = 0.0;
        return ParseResult::Ok;
    }
    if (r != ParseResult::Ok) return r;
    if (form != NumberForm::Integer && !p.has_point) p.fraction = std::max(implied_decimals, 0);
    return value_of(p, form, value);
}

ParseResult parse_int32(std::string_view text, std::int32_t& value) {
    Pieces p;
    ParseResult r = split(text, p);
    if (r != ParseResult::Ok) return r;
    long long n = 0;
    r = integer_value(p, n);
    if (r == ParseResult::Ok) value = static_cast<std::int32_t>(n);
    return r;
}

}  // namespace ruvo
