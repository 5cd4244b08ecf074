#include "platform/fortran_format.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace ruvo {

namespace {

// Longest text std::to_chars can give here: 309 integer digits of the largest double, a point and
// up to MAX_DECIMALS decimals.
constexpr int MAX_DECIMALS = 400;
constexpr int CONVERSION_BUFFER = 320 + MAX_DECIMALS;

std::string asterisks(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

std::string right_aligned(std::string_view text, int w) {
    if (static_cast<int>(text.size()) >= w) return std::string(text);
    return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + std::string(text);
}

// Fits TEXT into w columns; a text with an optional leading zero ("0." after the sign) loses that
// zero before it is given up for asterisks. w = 0 asks for the narrowest form.
std::string fit(std::string text, int w, bool optional_zero, std::size_t zero_at) {
    if (w == 0) {
        if (optional_zero) text.erase(zero_at, 1);
        return text;
    }
    if (static_cast<int>(text.size()) <= w) return right_aligned(text, w);
    if (optional_zero && static_cast<int>(text.size()) - 1 <= w) {
        text.erase(zero_at, 1);
        return right_aligned(text, w);
    }
    return asterisks(w);
}

// NaN and infinities: the longest form that fits, else asterisks.
std::string non_finite(double value, int w) {
    std::string_view text;
    if (std::isnan(value)) {
        text = "NaN";
    } else if (value > 0) {
        text = (w == 0 || w >= 8) ? "Infinity" : "Inf";
    } else {
        text = (w == 0 || w >= 9) ? "-Infinity" : "-Inf";
    }
    if (w == 0) return std::string(text);
    if (static_cast<int>(text.size()) > w) return asterisks(w);
    return right_aligned(text, w);
}

// |value| in fixed notation with DECIMALS decimals (exact decimal rounding, ties to even); the
// point is left out when DECIMALS is 0.
std::string fixed_digits(double magnitude, int decimals) {
    char buf[CONVERSION_BUFFER];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// |value| rounded to SIGNIFICANT digits: the digits and the decimal exponent X of d.ddd x 10^X.
struct Scientific {
    std::string digits;
    int exponent = 0;
};

Scientific scientific_digits(double magnitude, int significant) {
    char buf[CONVERSION_BUFFER];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, significant - 1);
    std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    std::size_t e = text.find('e');
    Scientific s;
    for (char c : text.substr(0, e))
        if (c != '.') s.digits += c;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), s.exponent);
    return s;
}

bool all_zero_digits(std::string_view text) {
    for (char c : text)
        if (c >= '1' && c <= '9') return false;
    return true;
}

std::string exponent_text(int x, int min_digits) {
    std::string digits = std::to_string(x < 0 ? -x : x);
    if (static_cast<int>(digits.size()) < min_digits)
        digits.insert(0, static_cast<std::size_t>(min_digits) - digits.size(), '0');
    return std::string(x < 0 ? "-" : "+") + digits;
}

// One list-directed real: SIGNIFICANT digits, exponents of EXP_DIGITS digits; the fixed form is
// right-aligned in FIXED_FIELD columns, the exponent form in EXP_FIELD columns, after the leading
// blank of the item.
std::string free_real(double value, int significant, int exp_digits, int fixed_field, int exp_field) {
    if (!std::isfinite(value)) return " " + right_aligned(non_finite(value, 0), exp_field);
    double magnitude = std::fabs(value);
    if (magnitude == 0.0) return " " + right_aligned("0." + std::string(static_cast<std::size_t>(significant - 1), '0'), fixed_field);
    std::string sign = std::signbit(value) ? "-" : "";
    Scientific s = scientific_digits(magnitude, significant);
    int k = s.exponent + 1;  // value = 0.ddd x 10^k
    if (k >= 0 && k <= significant) {
        std::string text = fixed_digits(magnitude, significant - k);
        if (significant == k) text += '.';
        return " " + right_aligned(sign + text, fixed_field);
    }
    std::string text = sign + s.digits.substr(0, 1) + "." + s.digits.substr(1) + "E" + exponent_text(s.exponent, exp_digits);
    return " " + right_aligned(text, exp_field);
}

}  // namespace

std::string fmt_I(long long value, int w, int m) {
    if (w < 0) return {};
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    if (m > 0 && static_cast<int>(digits.size()) < m) {
        if (w > 0 && m > w) return asterisks(w);
        digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
    }
    if (value < 0) digits.insert(0, 1, '-');
    if (w == 0) return digits;
    if (static_cast<int>(digits.size()) > w) return asterisks(w);
    return right_aligned(digits, w);
}

std::string fmt_F(double value, int w, int d) {
    if (w < 0) return {};
    if (d < 0 || d > MAX_DECIMALS) return asterisks(w);
    if (!std::isfinite(value)) return non_finite(value, w);
    std::string digits = fixed_digits(std::fabs(value), d);
    std::string int_part = digits.substr(0, digits.find('.'));
    std::string frac_part = d > 0 ? digits.substr(int_part.size() + 1) : std::string();
    bool negative = std::signbit(value) && !all_zero_digits(digits);
    std::string text = std::string(negative ? "-" : "") + int_part + "." + frac_part;
    // The zero in front of the point is optional when decimals follow it; with none it is the only
    // digit and stays.
    bool optional_zero = int_part == "0" && d > 0;
    return fit(text, w, optional_zero, negative ? 1 : 0);
}

std::string fmt_E(double value, int w, int d) {
    if (w < 0) return {};
    if (d < 1 || d > MAX_DECIMALS) return asterisks(w);
    if (!std::isfinite(value)) return non_finite(value, w);
    double magnitude = std::fabs(value);
    std::string digits;
    int x = 0;  // value = 0.digits x 10^x
    if (magnitude == 0.0) {
        digits.assign(static_cast<std::size_t>(d), '0');
    } else {
        // Rounding to d digits may carry into the exponent (9.9996 to 3 digits is 0.100E+02):
        // the conversion does that carry itself.
        Scientific s = scientific_digits(magnitude, d);
        digits = s.digits;
        x = s.exponent + 1;
    }
    std::string exponent;
    if (x >= -99 && x <= 99) {
        exponent = "E" + exponent_text(x, 2);
    } else if (x >= -999 && x <= 999) {
        exponent = exponent_text(x, 3);  // three exponent digits take the place of the letter
    } else {
        return asterisks(w);
    }
    bool negative = std::signbit(value) && !all_zero_digits(digits);
    std::string text = std::string(negative ? "-" : "") + "0." + digits + exponent;
    return fit(text, w, true, negative ? 1 : 0);
}

std::string fmt_free(float value) { return free_real(static_cast<double>(value), 9, 2, 12, 16); }

std::string fmt_free(double value) { return free_real(value, 17, 3, 20, 25); }

std::string e12(double value) { return fmt_E(value, 12, 6); }

std::string fmt_free(std::int32_t value) { return " " + right_aligned(std::to_string(value), 11); }

std::string fmt_I_or_wider(long long value, int w) {
    const std::string text = fmt_I(value, w);
    return text.find('*') == std::string::npos ? text : fmt_I(value, 0);
}

std::string fmt_F_or_wider(double value, int w, int d) {
    const std::string text = fmt_F(value, w, d);
    return text.find('*') == std::string::npos ? text : fmt_F(value, 0, d);
}

}  // namespace ruvo
