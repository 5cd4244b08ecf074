#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "platform/fortran_format.hpp"
#include "platform/number_parser.hpp"

// Expected texts are those a Fortran run-time (gfortran) writes for the same edit descriptor,
// except where noted (a result that shows only zeros carries no minus sign here).

namespace ruvo {
namespace {

struct RealCase {
    char descriptor;  // 'F' or 'E'
    double value;
    int w, d;
    const char* expected;
};

std::string format(const RealCase& c) {
    return c.descriptor == 'F' ? fmt_F(c.value, c.w, c.d) : fmt_E(c.value, c.w, c.d);
}

const double INF = std::numeric_limits<double>::infinity();
const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

const RealCase REAL_CASES[] = {
    // The leading zero only where it fits.
    {'F', 0.04, 6, 5, ".04000"},
    {'F', 0.04, 7, 5, "0.04000"},
    {'F', 0.5, 5, 2, " 0.50"},
    {'F', 7.1f, 4, 2, "7.10"},
    {'F', -0.5, 4, 1, "-0.5"},
    {'F', -0.5, 3, 1, "-.5"},
    {'F', -0.5, 2, 1, "**"},
    {'F', 0.3, 2, 1, ".3"},
    // No decimals: the point stays, and a zero integer part keeps its zero.
    {'F', 0.3, 2, 0, "0."},
    {'F', 0.3, 1, 0, "*"},
    {'F', 123.0, 4, 0, "123."},
    // Large values: every digit of the binary value, or asterisks.
    {'F', 123456789.0, 10, 2, "**********"},
    {'F', 123456789.0, 12, 2, "123456789.00"},
    {'F', 1e22, 26, 1, " 10000000000000000000000.0"},
    {'F', 1e23, 26, 1, " 99999999999999991611392.0"},
    {'F', -1e15, 21, 3, "-1000000000000000.000"},
    {'F', -1e15, 20, 3, "********************"},
    // Exact decimal rounding of the binary value: ties only where the value is exactly halfway,
    // and those go to the even digit.
    {'F', 0.125, 5, 2, " 0.12"},
    {'F', 0.375, 5, 2, " 0.38"},
    {'F', 2.5, 3, 0, " 2."},
    {'F', 0.05, 5, 1, "  0.1"},  // 0.05 is slightly above 1/20 in binary
    {'F', 0.15, 5, 1, "  0.1"},  // 0.15 is slightly below 3/20
    {'F', 2.675, 5, 2, " 2.67"},    // 2.67499999... in binary
    {'F', 99.995, 6, 2, "100.00"},  // 99.99500000000000455... in binary
    {'F', 0.1, 22, 20, "0.10000000000000000555"},
    // Negative zero and negative values that round to zero: no minus sign.
    {'F', -0.0, 5, 2, " 0.00"},
    {'F', -0.001, 5, 2, " 0.00"},
    {'F', -0.001, 4, 2, "0.00"},
    {'F', -0.001, 3, 2, ".00"},
    // Ew.d: mantissa 0.ddd, two exponent digits, three without the letter beyond 99.
    {'E', -1.0, 12, 6, "-.100000E+01"},
    {'E', 1.0, 12, 6, "0.100000E+01"},
    {'E', 1.0, 13, 6, " 0.100000E+01"},
    {'E', 1.0, 8, 3, ".100E+01"},
    {'E', 1.0, 7, 3, "*******"},
    {'E', 0.0, 12, 6, "0.000000E+00"},
    {'E', -0.0, 12, 6, "0.000000E+00"},
    {'E', 0.00125, 10, 3, " 0.125E-02"},
    {'E', 9.9996, 10, 3, " 0.100E+02"},
    {'E', 0.99999, 8, 2, "0.10E+01"},
    {'E', 9.9999e98, 11, 3, "  0.100+100"},
    {'E', 1e100, 12, 6, "0.100000+101"},
    {'E', 1e-100, 12, 6, "0.100000E-99"},
    {'E', 1.7e308, 12, 6, "0.170000+309"},
    {'E', 5e-324, 12, 6, "0.494066-323"},
    {'E', -123.456, 12, 5, "-0.12346E+03"},
    {'E', 0.25, 12, 5, " 0.25000E+00"},
    {'E', 1.0, 7, 0, "*******"},  // Ew.0 has no mantissa digit to write
    // NaN and infinities.
    {'F', NOT_A_NUMBER, 8, 2, "     NaN"},
    {'F', -INF, 8, 2, "    -Inf"},
    {'F', -INF, 10, 2, " -Infinity"},
    {'F', INF, 2, 2, "**"},
    {'E', INF, 12, 4, "    Infinity"},
    // Fw.d with w = 0: the narrowest form.
    {'F', 7.1, 0, 3, "7.100"},
    {'F', 0.1, 0, 3, ".100"},
};

TEST(FortranFormat, RealEditDescriptors) {
    for (const RealCase& c : REAL_CASES) {
        EXPECT_EQ(format(c), c.expected) << c.descriptor << c.w << "." << c.d << " of " << c.value;
    }
}

// E12.6 of the messages, single-precision values included.
TEST(FortranFormat, E12) {
    EXPECT_EQ(e12(0.5), "0.500000E+00");
    EXPECT_EQ(e12(-1234.5), "-.123450E+04");
    EXPECT_EQ(e12(0.1f), fmt_E(static_cast<double>(0.1f), 12, 6));
    EXPECT_EQ(e12(1.0E10f), "0.100000E+11");
}

struct IntegerCase {
    long long value;
    int w, m;
    const char* expected;
};

TEST(FortranFormat, IntegerEditDescriptor) {
    const IntegerCase cases[] = {
        {29, 4, 4, "0029"},
        {0, 4, 0, "   0"},
        {-7, 4, 3, "-007"},
        {-7, 3, 3, "***"},
        {-10, 2, 0, "**"},
        {-10, 3, 0, "-10"},
        {12345, 4, 0, "****"},
        {5, 2, 2, "05"},
        {5, 2, 3, "**"},
        {-42, 0, 0, "-42"},
        {LLONG_MIN, 20, 0, "-9223372036854775808"},
        {LLONG_MAX, 19, 0, "9223372036854775807"},
    };
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(fmt_I(c.value, c.w, c.m), c.expected) << "I" << c.w << "." << c.m << " of " << c.value;
    }
}

TEST(FortranFormat, ListDirectedSingle) {
    const struct {
        float value;
        const char* expected;
    } cases[] = {
        {1.0f, "   1.00000000"},
        {-1.0f, "  -1.00000000"},
        {0.0f, "   0.00000000"},
        {-0.0f, "   0.00000000"},
        {0.1f, "  0.100000001"},
        {-0.1f, " -0.100000001"},
        {0.02f, "   1.99999996E-02"},
        {-1e-10f, "  -1.00000001E-10"},
        {123456.7f, "   123456.703"},
        {12345678.0f, "   12345678.0"},
        {1e8f, "   100000000."},
        {1e9f, "   1.00000000E+09"},
        {3e38f, "   3.00000001E+38"},
        {1.4e-45f, "   1.40129846E-45"},
        {std::numeric_limits<float>::quiet_NaN(), "              NaN"},
        {-std::numeric_limits<float>::infinity(), "        -Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmt_free(c.value), c.expected) << c.value;
}

TEST(FortranFormat, ListDirectedDouble) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {1.0, "   1.0000000000000000"},
        {0.1, "  0.10000000000000001"},
        {1e10, "   10000000000.000000"},
        {1e16, "   10000000000000000."},
        {1e17, "   1.0000000000000000E+017"},
        {1e-5, "   1.0000000000000001E-005"},
        {-1e-100, "  -1.0000000000000000E-100"},
        {1e300, "   1.0000000000000001E+300"},
    };
    for (const auto& c : cases) EXPECT_EQ(fmt_free(c.value), c.expected) << c.value;
}

TEST(FortranFormat, ListDirectedInteger) {
    EXPECT_EQ(fmt_free(std::int32_t{200}), "         200");
    EXPECT_EQ(fmt_free(std::int32_t{0}), "           0");
    EXPECT_EQ(fmt_free(std::numeric_limits<std::int32_t>::min()), " -2147483648");
}

// Nine significant digits identify every single-precision value and seventeen every double:
// the free format read back gives the value itself.
TEST(FortranFormat, FreeFormatReadsBackExactly) {
    std::mt19937 gen(12345);
    std::uniform_int_distribution<std::uint32_t> bits32;
    std::uniform_int_distribution<std::uint64_t> bits64;
    int tried = 0;
    while (tried < 20000) {
        std::uint32_t b = bits32(gen);
        float f;
        std::memcpy(&f, &b, sizeof f);
        std::uint64_t b64 = bits64(gen);
        double d;
        std::memcpy(&d, &b64, sizeof d);
        if (!std::isfinite(f) || !std::isfinite(d)) continue;
        ++tried;
        double back = 0.0;
        ASSERT_EQ(parse_number(fmt_free(f), NumberForm::Real4, back), ParseResult::Ok) << fmt_free(f);
        EXPECT_EQ(static_cast<float>(back), f) << fmt_free(f);
        ASSERT_EQ(parse_number(fmt_free(d), NumberForm::Real8, back), ParseResult::Ok) << fmt_free(d);
        EXPECT_EQ(back, d) << fmt_free(d);
    }
}

// Ew.d of a value rounded to d digits agrees with the decimal value of the rounding, also when the
// rounding carries into the exponent.
TEST(FortranFormat, ExponentFormMatchesDecimalRounding) {
    for (int k = -30; k <= 30; ++k) {
        // 0.999999999 x 10^k: six digits round up to 0.100000 x 10^(k+1).
        double just_below = std::pow(10.0, k) * (1.0 - 1e-9);
        std::string text = fmt_E(just_below, 13, 6);
        std::string expected = " 0.100000E" + std::string(k + 1 < 0 ? "-" : "+") +
                               (std::abs(k + 1) < 10 ? "0" : "") + std::to_string(std::abs(k + 1));
        EXPECT_EQ(text, expected) << k;
    }
}

}  // namespace
}  // namespace ruvo
