#include "Ruvogen/tested_values.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/utilities.hpp"
#include "platform/fortran_format.hpp"

namespace ruvo {
namespace {

bool integer_type(std::string_view type) { return !type.empty() && type[0] == 'I'; }

// Field N of TEXT(1:its used length) split at SEP, for a message line. The working text is as long
// as the text itself, so no field can be too long for it.
std::string message_field(std::string_view text, std::int32_t n, std::string_view sep) {
    const std::int32_t len = CHARL(text);
    std::string out(static_cast<std::size_t>(std::max<std::int32_t>(len, 1)), ' ');
    std::int32_t outn = -1;
    PARAM(text, len, n, TextSpan(out), outn, sep);
    return outn > 0 ? out.substr(0, static_cast<std::size_t>(outn)) : std::string();
}

// A bound as the message writes it: an integer (truncated toward zero) as INT_IN_CHAR writes it,
// a real in the form E12.6.
std::string bound_text(float x, std::string_view type) {
    if (integer_type(type)) {
        // Truncation toward zero; a bound beyond the 64-bit range is held at its end.
        constexpr double LIMIT = 9.2e18;
        double t = std::trunc(static_cast<double>(x));
        if (t > LIMIT) t = LIMIT;
        if (t < -LIMIT) t = -LIMIT;
        FixedText<24> text;
        INT_IN_CHAR(static_cast<std::int64_t>(t), text.span());
        return text.str();
    }
    return e12(static_cast<double>(x));
}

}  // namespace

std::vector<std::string> bound_lines(float min, float max, std::string_view type) {
    if (min < -NO_BOUND_LIMIT) return {"It must be <=" + bound_text(max, type)};
    if (max > NO_BOUND_LIMIT) return {"It must be >=" + bound_text(min, type)};
    return {"It must be", "   >=" + bound_text(min, type), " and", "   <=" + bound_text(max, type)};
}

std::vector<std::string> bound_lines(float min, float max, std::string_view type, double value) {
    // Beyond a bound that the short forms leave out: both bounds.
    const bool beyond_hidden_max = value > static_cast<double>(max) && !(min < -NO_BOUND_LIMIT) && max > NO_BOUND_LIMIT;
    const bool beyond_hidden_min = value < static_cast<double>(min) && min < -NO_BOUND_LIMIT && !(max > NO_BOUND_LIMIT);
    const bool below_both_hidden = value < static_cast<double>(min) && min < -NO_BOUND_LIMIT && max > NO_BOUND_LIMIT;
    if (below_both_hidden) return {"It must be >=" + bound_text(min, type)};
    if (beyond_hidden_max || beyond_hidden_min)
        return {"It must be", "   >=" + bound_text(min, type), " and", "   <=" + bound_text(max, type)};
    return bound_lines(min, max, type);
}

namespace {

std::vector<std::string> illegal_lines(std::string_view type) {
    if (integer_type(type)) return {"It has illegal characters", "or it is not an INTEGER."};
    return {"It has illegal characters."};
}

enum class Failure { NoValue, BadValue, OutOfRange };

// The box of a failed reading and the stop. SUBJECT is the opening of the message: for a
// directive its keyword line, for a named parameter the directive and the parameter's name;
// SHOWN is the text quoted in the bad-value and out-of-range messages.
[[noreturn]] void fail(std::string_view program, Failure failure, bool parameter,
                       std::string_view line_text, std::string_view name, std::string_view shown,
                       std::string_view type, float min, float max, double value = 0.0) {
    std::vector<std::string> lines{" "};
    const std::string given = failure == Failure::OutOfRange ? " is given" : " is given,";
    if (parameter)
        lines.insert(lines.end(), {"Directive:", "    " + std::string(line_text),
                                   "The parameter " + std::string(name) + given});
    else
        lines.push_back("The directive " + std::string(name) + given);
    auto append = [&lines](const std::vector<std::string>& more) {
        lines.insert(lines.end(), more.begin(), more.end());
    };
    switch (failure) {
        case Failure::NoValue:
            lines.push_back("but no value for it.");
            break;
        case Failure::BadValue:
            append({"but it is not a correct value:", " ", "   " + std::string(shown), " "});
            append(illegal_lines(type));
            lines.push_back(" ");
            break;
        case Failure::OutOfRange:
            append({"with a value that is not", "in the wanted range:", " ", "    " + std::string(shown), " "});
            append(bound_lines(min, max, type, value));
            lines.push_back(" ");
            break;
    }
    lines.push_back("Please correct.");
    FATAL_MESSAGE(program.substr(0, static_cast<std::size_t>(CHARL(program))), lines);
}

// The common part of both readers: VALUE_TEXT(1:L) is the value field. Failures go to FAIL.
template <class Fail>
void test_and_convert(const FixedText<TESTED_VALUE_FIELD_LENGTH>& value_text, std::int32_t l,
                      std::string_view type, float min, float max, float& rvalue,
                      std::int32_t& ivalue, Fail&& failed) {
    if (l <= 0) failed(Failure::NoValue, 0.0);
    if (!YTYPE(value_text.view(), l, type)) failed(Failure::BadValue, 0.0);
    float v = 0.0f;
    if (integer_type(type)) {
        std::int32_t iv = ivalue;
        if (type.size() > 1 && type[1] == '2') {
            // A 2-byte reading still returns its value in IVALUE.
            std::int16_t small = 0;
            UNFORM(value_text.view(), l, 1, type, small, ",");
            iv = small;
        } else {
            UNFORM(value_text.view(), l, 1, type, iv, ",");
        }
        v = static_cast<float>(iv);
        if (v < min || v > max) failed(Failure::OutOfRange, static_cast<double>(v));
        ivalue = iv;
    } else {
        float rv = rvalue;
        UNFORM(value_text.view(), l, 1, type, rv, ",");
        v = rv;
        if (v < min || v > max) failed(Failure::OutOfRange, static_cast<double>(v));
        rvalue = rv;
    }
}

}  // namespace

void TESTED_VALUE(std::string_view program, std::string_view line_text, std::string_view type,
                  float min, float max, float& rvalue, std::int32_t& ivalue) {
    const std::int32_t nchars = CHARL(line_text);
    FixedText<TESTED_VALUE_FIELD_LENGTH> value_text;
    std::int32_t l = -1;
    PARAM(line_text, nchars, 2, value_text.span(), l, ",");
    const std::string_view shown = line_text.substr(0, static_cast<std::size_t>(nchars));
    test_and_convert(value_text, l, type, min, max, rvalue, ivalue, [&](Failure f, double v) {
        fail(program, f, false, shown, message_field(line_text, 1, ","), shown, type, min, max, v);
    });
}

void TESTED_VALUE_IN_PARAMETER(std::string_view program, std::string_view line_text,
                               std::string_view parameter, std::string_view type, float min,
                               float max, float& rvalue, std::int32_t& ivalue) {
    const std::int32_t nchars = CHARL(line_text);
    const std::int32_t plen = CHARL(parameter);
    FixedText<TESTED_VALUE_FIELD_LENGTH> value_text;
    std::int32_t l = -1;
    PARAM(parameter, plen, 2, value_text.span(), l, "=");
    const std::string_view shown_line = line_text.substr(0, static_cast<std::size_t>(nchars));
    const std::string_view shown_parameter = parameter.substr(0, static_cast<std::size_t>(plen));
    test_and_convert(value_text, l, type, min, max, rvalue, ivalue, [&](Failure f, double v) {
        fail(program, f, true, shown_line, message_field(parameter, 1, "="), shown_parameter, type,
             min, max, v);
    });
}

void INT_IN_CHAR(std::int64_t i, TextSpan text) {
    // The value and its width are worked out in single precision.
    const float x = static_cast<float>(i);
    int n = 1;
    if (std::fabs(x) > 1.0E-10f) {
        const float scaled = std::fabs(x + 0.001f * x);
        n = static_cast<int>(std::log10(scaled)) + 1;
        if (x < 0.0f) ++n;
    }
    // The integer value of X, exactly: printed from the float itself, so that no conversion back
    // to an integer type can overflow.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", static_cast<double>(x));
    std::string field = digits;
    if (static_cast<int>(field.size()) > n) {
        field.assign(static_cast<std::size_t>(n), '*');
    } else {
        field.insert(0, static_cast<std::size_t>(n) - field.size(), ' ');
    }
    text.clear();
    if (field.size() > text.capacity()) field.assign(text.capacity(), '*');
    text.assign(field);
}

}  // namespace ruvo
