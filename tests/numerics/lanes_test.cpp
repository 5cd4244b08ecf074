// Arithmetic on several values at a time and the plain complex product: bit for bit the library's
// complex product wherever the library does not recover a NaN + i NaN result, lane by lane the
// scalar operations.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "numerics/lanes.hpp"

namespace ruvo::test {
namespace {

using Complex = std::complex<double>;
using ComplexF = std::complex<float>;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double QNAN = std::numeric_limits<double>::quiet_NaN();

std::uint64_t bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}
std::uint32_t bits(float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// The library's product, through a volatile operand so that nothing is worked out at compile time.
template <class T>
std::complex<T> library(std::complex<T> a, std::complex<T> b) {
    volatile T re = b.real();
    return a * std::complex<T>(re, b.imag());
}

template <class T>
void expect_same(std::complex<T> plain, std::complex<T> lib, std::complex<T> a, std::complex<T> b) {
    EXPECT_EQ(bits(plain.real()), bits(lib.real())) << a << " * " << b << ": " << plain << " against " << lib;
    EXPECT_EQ(bits(plain.imag()), bits(lib.imag())) << a << " * " << b << ": " << plain << " against " << lib;
}

// The same, but any NaN counts as any other (with NaN operands the hardware passes on the NaN of
// one operand or the other, as the instruction happens to take them).
bool same_or_both_nan(double x, double y) { return (std::isnan(x) && std::isnan(y)) || bits(x) == bits(y); }
void expect_alike(Complex plain, Complex lib, Complex a, Complex b) {
    EXPECT_TRUE(same_or_both_nan(plain.real(), lib.real()) && same_or_both_nan(plain.imag(), lib.imag()))
        << a << " * " << b << ": " << plain << " against " << lib;
}

// Operands of every kind the chain meets and more: signed zeros, subnormals, the extremes of the
// range (products that overflow and underflow), values of mixed size and sign.
const std::vector<Complex>& finite_table() {
    static const std::vector<Complex> table = {
        {0.0, 0.0},          {-0.0, 0.0},        {0.0, -0.0},         {-0.0, -0.0},       {1.0, 0.0},
        {0.0, 1.0},          {-1.0, 0.5},        {0.3, -0.7},         {1e-310, 3.0},      {-4.9e-324, 1e-300},
        {1e300, 1e300},      {-1e300, 2e300},    {1.7e308, -1.7e308}, {1e-160, -1e-170},  {123456.789, -9.87e-5},
        {6.02e23, 1.6e-19},  {-2.5, -2.5},       {1e154, 1e154},      {3.0, -1e200},      {0.1, 0.2},
    };
    return table;
}

// Every pair of finite operands from the table, both ways round: the plain product is the
// library's bit for bit, the products that overflow included (both parts NaN would take ac and bd
// infinite of one sign and ad and bc infinite of opposite signs, which no signs of a, b, c, d give).
TEST(PlainProduct, TheLibrarysProductForATableOfFiniteOperands) {
    int overflows = 0;
    for (const Complex& a : finite_table()) {
        for (const Complex& b : finite_table()) {
            const Complex plain = PLAIN_PRODUCT(a, b);
            expect_same(plain, library(a, b), a, b);
            if (!std::isfinite(plain.real()) || !std::isfinite(plain.imag())) ++overflows;
        }
    }
    EXPECT_GT(overflows, 0) << "the table reaches products that overflow";
}

// Random finite operands of the magnitudes the chain works with, in double and in single precision.
TEST(PlainProduct, TheLibrarysProductForRandomOperands) {
    std::mt19937_64 random(20240528);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    auto value = [&] { return std::ldexp(mantissa(random), exponent(random)); };
    for (int i = 0; i < 100000; ++i) {
        const Complex a(value(), value()), b(value(), value());
        expect_same(PLAIN_PRODUCT(a, b), library(a, b), a, b);
        const ComplexF af(static_cast<float>(a.real()), static_cast<float>(a.imag()));
        const ComplexF bf(static_cast<float>(b.real()), static_cast<float>(b.imag()));
        expect_same(PLAIN_PRODUCT(af, bf), library(af, bf), af, bf);
        if (HasFailure()) return;
    }
}

// Where the two differ: infinite or NaN operands whose plain product is NaN + i NaN, from which the
// library recovers an infinite result. That is the only difference, and it shows in a NaN.
TEST(PlainProduct, DiffersOnlyWhereTheLibraryRecovers) {
    const Complex a(INF, QNAN), b(1.0, 1.0);
    const Complex plain = PLAIN_PRODUCT(a, b);
    const Complex lib = library(a, b);
    EXPECT_TRUE(std::isnan(plain.real()) && std::isnan(plain.imag()));
    EXPECT_TRUE(std::isinf(lib.real()) || std::isinf(lib.imag())) << lib;

    const std::vector<Complex> special = {{INF, 0.0}, {0.0, -INF}, {QNAN, 1.0}, {INF, INF}, {2.0, QNAN}, {-INF, QNAN}};
    std::vector<Complex> operands = finite_table();
    operands.insert(operands.end(), special.begin(), special.end());
    for (const Complex& x : operands) {
        for (const Complex& y : operands) {
            const Complex p = PLAIN_PRODUCT(x, y);
            if (std::isnan(p.real()) && std::isnan(p.imag())) continue;
            expect_alike(p, library(x, y), x, y);
        }
    }
}

// Two products at a time, each lane the plain product of its operands alone; the pairs load and
// store the arrays of std::complex<double> as they stand.
TEST(ComplexPair, EachLaneIsThePlainProductOfItsOperands) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    std::vector<Complex> a(64), b(64), out(64);
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = {value(random), value(random)};
        b[i] = {value(random), value(random)};
    }
    a[3] = {-0.0, 1e-320};
    b[3] = {1e300, -0.0};
    for (std::size_t i = 0; i < a.size(); i += 2) {
        const ComplexPair p = PLAIN_PRODUCT(ComplexPair::load(&a[i]), ComplexPair::load(&b[i]));
        const ComplexPair q = 0.5 * p + p * DoublePair{3.0, -2.0};
        q.store(&out[i]);
        for (std::size_t lane = 0; lane < 2; ++lane) {
            const Complex plain = PLAIN_PRODUCT(a[i + lane], b[i + lane]);
            expect_same(p.at(lane), plain, a[i + lane], b[i + lane]);
            const double t = lane == 0 ? 3.0 : -2.0;
            expect_same(out[i + lane], 0.5 * plain + plain * t, a[i + lane], b[i + lane]);
        }
    }
    const ComplexPair c(Complex(1.5, -2.5));
    EXPECT_EQ(c.at(0), Complex(1.5, -2.5));
    EXPECT_EQ(c.at(1), Complex(1.5, -2.5));
}

TEST(Pairs, WidenAndRoundAsOneValueAlone) {
    const std::vector<float> in = {1.1f, -3.0e38f, 1e-45f, -0.0f};
    const std::vector<double> wide = {0.1, 1e300, -3.4028235677973366e38, 1.0000000596046448};
    for (std::size_t i = 0; i < in.size(); i += 2) {
        const DoublePair d = load_pair(&in[i]);
        EXPECT_EQ(bits(d[0]), bits(static_cast<double>(in[i])));
        EXPECT_EQ(bits(d[1]), bits(static_cast<double>(in[i + 1])));
        std::vector<float> out(2);
        store_pair(out.data(), load_pair(&wide[i]));
        EXPECT_EQ(bits(out[0]), bits(static_cast<float>(wide[i])));
        EXPECT_EQ(bits(out[1]), bits(static_cast<float>(wide[i + 1])));
    }
}

// Four values at a time and the rest one at a time: every value as the scalar expression gives it,
// for every length (whole quads and every remainder).
TEST(EachValue, EveryValueAsTheScalarExpression) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    const float depth = 0.7f, factor = 57.29578f, scale = 0.001f;
    for (std::int64_t count = 0; count <= 11; ++count) {
        std::vector<float> x(static_cast<std::size_t>(count));
        for (float& v : x) v = value(random);
        std::vector<float> expected = x;
        for (float& v : expected) v = v / depth * factor / scale;
        EACH_VALUE(x.data(), count, [=](auto v) { return v / depth * factor / scale; });
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(bits(x[i]), bits(expected[i])) << count << " " << i;
    }
}

}  // namespace
}  // namespace ruvo::test
