#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <iterator>
#include <string>

#include "platform/number_parser.hpp"

namespace ruvo {
namespace {

const char* name(ParseResult r) {
    switch (r) {
        case ParseResult::Ok: return "Ok";
        case ParseResult::Empty: return "Empty";
        case ParseResult::Illegal: return "Illegal";
        case ParseResult::Overflow: return "Overflow";
    }
    return "?";
}

const char* name(NumberForm f) {
    switch (f) {
        case NumberForm::Integer: return "I4";
        case NumberForm::Real4: return "R4";
        case NumberForm::Real8: return "R8";
    }
    return "?";
}

constexpr double UNTOUCHED = -777.0;

struct Case {
    const char* text;
    NumberForm form;
    ParseResult result;
    double value;  // expected value when Ok; otherwise the value must stay UNTOUCHED
};

using NF = NumberForm;
using PR = ParseResult;

const Case CASES[] = {
    // Accepted forms.
    {"3", NF::Real4, PR::Ok, 3.0},
    {"2.5E1", NF::Real4, PR::Ok, 25.0},
    {"+1", NF::Integer, PR::Ok, 1.0},
    {"+1", NF::Real8, PR::Ok, 1.0},
    {"-17", NF::Integer, PR::Ok, -17.0},
    {"1D2", NF::Real8, PR::Ok, 100.0},
    {"1d+2", NF::Real8, PR::Ok, 100.0},
    {"1.5e-3", NF::Real8, PR::Ok, 0.0015},
    {"1 000", NF::Integer, PR::Ok, 1000.0},
    {"1 000", NF::Real4, PR::Ok, 1000.0},
    {" 1 E 2 ", NF::Real8, PR::Ok, 100.0},
    {"- 5", NF::Integer, PR::Ok, -5.0},
    {"  -.5  ", NF::Real4, PR::Ok, -0.5},
    {"5.", NF::Real4, PR::Ok, 5.0},
    {"0001", NF::Integer, PR::Ok, 1.0},
    {"000.000", NF::Real8, PR::Ok, 0.0},
    {"0E999999", NF::Real4, PR::Ok, 0.0},
    {"2147483647", NF::Integer, PR::Ok, 2147483647.0},
    {"-2147483648", NF::Integer, PR::Ok, -2147483648.0},
    {"1E39", NF::Real8, PR::Ok, 1e39},
    {"1.7976931348623157E308", NF::Real8, PR::Ok, DBL_MAX},
    // Single precision: the value rounded once to single precision.
    {"0.1", NF::Real4, PR::Ok, static_cast<double>(0.1f)},
    {"16777217", NF::Real4, PR::Ok, 16777216.0},
    {"3.4028235E38", NF::Real4, PR::Ok, static_cast<double>(FLT_MAX)},
    {"3.40282356E38", NF::Real4, PR::Ok, static_cast<double>(FLT_MAX)},  // rounds down to the largest
    // Just above halfway between 1 and the next single: a detour through double would land on the
    // halfway point and round to 1.
    {"1.000000059604644775390626", NF::Real4, PR::Ok, 1.00000011920928955078125},
    // Underflow gives the nearest representable value (0 or subnormal).
    {"1E-50", NF::Real4, PR::Ok, 0.0},
    {"1E-400", NF::Real8, PR::Ok, 0.0},
    // Out of range.
    {"3.4028236E38", NF::Real4, PR::Overflow, UNTOUCHED},
    {"1E39", NF::Real4, PR::Overflow, UNTOUCHED},
    {"-1E39", NF::Real4, PR::Overflow, UNTOUCHED},
    {"1E309", NF::Real8, PR::Overflow, UNTOUCHED},
    {"1E99999999999999999999", NF::Real8, PR::Overflow, UNTOUCHED},
    {"2147483648", NF::Integer, PR::Overflow, UNTOUCHED},
    {"-2147483649", NF::Integer, PR::Overflow, UNTOUCHED},
    {"99999999999999999999999", NF::Integer, PR::Overflow, UNTOUCHED},
    // Refused forms.
    {"1.5", NF::Integer, PR::Illegal, UNTOUCHED},
    {"1E2", NF::Integer, PR::Illegal, UNTOUCHED},
    {"inf", NF::Real8, PR::Illegal, UNTOUCHED},
    {"INF", NF::Real4, PR::Illegal, UNTOUCHED},
    {"-Infinity", NF::Real8, PR::Illegal, UNTOUCHED},
    {"nan", NF::Real8, PR::Illegal, UNTOUCHED},
    {"NaN", NF::Real4, PR::Illegal, UNTOUCHED},
    {"0x10", NF::Real8, PR::Illegal, UNTOUCHED},
    {"0x10", NF::Integer, PR::Illegal, UNTOUCHED},
    {"0x1p3", NF::Real8, PR::Illegal, UNTOUCHED},
    {"1E", NF::Real8, PR::Illegal, UNTOUCHED},
    {"1E+", NF::Real8, PR::Illegal, UNTOUCHED},
    {"E5", NF::Real8, PR::Illegal, UNTOUCHED},
    {".", NF::Real8, PR::Illegal, UNTOUCHED},
    {"+", NF::Integer, PR::Illegal, UNTOUCHED},
    {"-", NF::Real4, PR::Illegal, UNTOUCHED},
    {"1.2.3", NF::Real8, PR::Illegal, UNTOUCHED},
    {"1.0-3", NF::Real8, PR::Illegal, UNTOUCHED},
    {"1-3", NF::Integer, PR::Illegal, UNTOUCHED},
    {"--1", NF::Integer, PR::Illegal, UNTOUCHED},
    {"1E5E5", NF::Real8, PR::Illegal, UNTOUCHED},
    {"12a", NF::Real4, PR::Illegal, UNTOUCHED},
    {"1,5", NF::Real4, PR::Illegal, UNTOUCHED},
    {"ABC", NF::Real4, PR::Illegal, UNTOUCHED},
    // Nothing at all.
    {"", NF::Real4, PR::Empty, UNTOUCHED},
    {"    ", NF::Integer, PR::Empty, UNTOUCHED},
};

TEST(NumberParser, AcceptedAndRefusedForms) {
    for (const Case& c : CASES) {
        double value = UNTOUCHED;
        ParseResult r = parse_number(c.text, c.form, value);
        EXPECT_STREQ(name(r), name(c.result)) << "'" << c.text << "' as " << name(c.form);
        EXPECT_EQ(value, c.value) << "'" << c.text << "' as " << name(c.form);
    }
}

TEST(NumberParser, Int32AgreesWithTheIntegerForm) {
    for (const Case& c : CASES) {
        if (c.form != NumberForm::Integer) continue;
        std::int32_t value = -777;
        ParseResult r = parse_int32(c.text, value);
        EXPECT_STREQ(name(r), name(c.result)) << c.text;
        EXPECT_EQ(static_cast<double>(value), c.value == UNTOUCHED ? -777.0 : c.value) << c.text;
    }
}

// Fixed columns as the Fortran edits read them: the columns of the record, blanks ignored, blank or
// unreached fields 0, implied decimals only where no point is written.
TEST(NumberParser, FixedColumnFields) {
    const struct {
        const char* record;
        int first, last;
        NumberForm form;
        int decimals;
        ParseResult result;
        double value;
    } cases[] = {
        {"    3 0.12340E-01", 1, 5, NF::Integer, 0, PR::Ok, 3.0},
        {"    3 0.12340E-01", 7, 18, NF::Real4, 5, PR::Ok, static_cast<double>(0.01234f)},
        {"      12340E-01", 7, 18, NF::Real4, 5, PR::Ok, static_cast<double>(0.012340f)},
        {"12345", 1, 10, NF::Real4, 4, PR::Ok, static_cast<double>(1.2345f)},
        {"  1 2 3 4 5", 1, 11, NF::Real4, 4, PR::Ok, static_cast<double>(1.2345f)},
        {"-5", 1, 10, NF::Real4, 4, PR::Ok, static_cast<double>(-0.0005f)},
        {"45.", 1, 10, NF::Real4, 4, PR::Ok, 45.0},
        {"12345E2", 1, 10, NF::Real8, 4, PR::Ok, 123.45},
        {"   45.0000", 1, 10, NF::Real4, 4, PR::Ok, 45.0},
        {"    ", 1, 5, NF::Integer, 0, PR::Ok, 0.0},
        {"   ", 7, 18, NF::Real4, 5, PR::Ok, 0.0},          // beyond the record's end
        {"    3", 4, 9, NF::Integer, 0, PR::Ok, 3.0},      // partly beyond it
        {"12345678901", 1, 5, NF::Integer, 0, PR::Ok, 12345.0},
        {"  3.0", 1, 5, NF::Integer, 0, PR::Illegal, UNTOUCHED},
        {"* a comment line", 1, 5, NF::Integer, 0, PR::Illegal, UNTOUCHED},
        {"1.0E99", 1, 10, NF::Real4, 4, PR::Overflow, UNTOUCHED},
    };
    for (const auto& c : cases) {
        double value = UNTOUCHED;
        const ParseResult r = parse_fixed_field(c.record, c.first, c.last, c.form, c.decimals, value);
        EXPECT_STREQ(name(r), name(c.result)) << "'" << c.record << "' " << c.first << "-" << c.last;
        EXPECT_EQ(value, c.value) << "'" << c.record << "' " << c.first << "-" << c.last;
    }
}

// Fraction digits count against the written exponent before anything is held at a limit.
TEST(NumberParser, ALongFractionBringsAHugeExponentBackIntoRange) {
    const std::string zeros(1500000, '0');
    double value = UNTOUCHED;
    EXPECT_EQ(parse_number("0." + zeros + "1E1500010", NumberForm::Real8, value), ParseResult::Ok);
    EXPECT_EQ(value, 1e9);
    EXPECT_EQ(parse_number("1" + zeros + "E-1500003", NumberForm::Real4, value), ParseResult::Ok);
    EXPECT_EQ(value, static_cast<double>(0.001f));
}

// The parser against the C library's own conversion of the same text, for digit strings far longer
// than the exponent that is written, with the point anywhere in them: one correct rounding each.
TEST(NumberParser, AgreesWithStrtodOnLongDigitStrings) {
    std::mt19937 gen(20050727);
    auto below = [&gen](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(gen); };
    for (int i = 0; i < 200; ++i) {
        // Some leading zeros, then digits; up to a million of them.
        const std::size_t length = std::size_t{1} << below(21);
        std::string digits(below(3) == 0 ? below(length) : 0, '0');
        while (digits.size() < length) digits += static_cast<char>('0' + below(10));
        const std::size_t point = below(digits.size() + 1);
        const std::string mantissa = digits.substr(0, point) + "." + digits.substr(point);
        // Exponents around the one that brings the value back into range, and far beyond.
        const long long shift = static_cast<long long>(digits.size() - point);
        const long long offsets[] = {0, 30, -30, 300, -300, 2000000, -2000000};
        const long long exponent = shift * (below(2) == 0 ? 1 : -1) * static_cast<long long>(below(2)) +
                                   offsets[below(std::size(offsets))];
        const std::string text = (below(2) == 0 ? "-" : "") + mantissa + "E" + std::to_string(exponent);

        // The C library's value of the text in each form; infinite when out of range.
        const struct {
            NumberForm form;
            double expected;
        } forms[] = {{NumberForm::Real8, std::strtod(text.c_str(), nullptr)},
                     {NumberForm::Real4, static_cast<double>(std::strtof(text.c_str(), nullptr))}};
        for (const auto& f : forms) {
            double value = UNTOUCHED;
            const ParseResult r = parse_number(text, f.form, value);
            const std::string where = std::string(name(f.form)) + ", " + std::to_string(digits.size()) +
                                      " digits, point after " + std::to_string(point) + ", E" + std::to_string(exponent);
            EXPECT_STREQ(name(r), std::isinf(f.expected) ? "Overflow" : "Ok") << where;
            if (!std::isinf(f.expected)) {
                EXPECT_EQ(value, f.expected) << where;
            }
        }
    }
}

}  // namespace
}  // namespace ruvo
