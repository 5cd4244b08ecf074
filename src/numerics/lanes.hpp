#pragma once
// Arithmetic on several values at a time in the vector registers, each lane exactly the operations
// on one value alone (the same IEEE operations in the same order and precision), so that loops of
// it give the results of the scalar loops bit for bit; and complex products without the library's
// recovery step.
//
// std::complex forms a product as (ac - bd) + i(ad + bc) and, when both parts come out NaN, tries
// again to recover an infinite result from infinite operands (the C rules for complex products).
// That step is a branch and a call in every product, which keeps a loop of products from compiling
// to straight-line code. PLAIN_PRODUCT does the same four products, the subtraction and the addition
// in the same order (the build contracts nothing into fused multiply-adds), and nothing else: its
// result is the library's bit for bit unless both of its parts are NaN. With finite operands they
// never are (that would take ac and bd infinite of one sign and ad and bc infinite of opposite
// signs, which no signs of a, b, c and d give), overflow or not; only an infinite or NaN operand
// can make the two differ.
//
// NaN spreads to both parts of every product and sum it enters, so a chain of products whose end
// result is not NaN never met a product whose parts were both NaN: it is the library's chain bit for
// bit. Loops that use PLAIN_PRODUCT check their results for NaN and run again with the library's
// product where one turns up, so that their results are always the library's.
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ruvo {

// (ac - bd) + i(ad + bc) of A = a + ib and B = c + id, for std::complex and for ComplexPair.
template <class Z>
inline Z PLAIN_PRODUCT(Z a, Z b) {
    return Z(a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real());
}

// How a loop forms its complex products: as the library does, or plainly.
struct LibraryProducts {
    template <class T>
    static std::complex<T> mul(std::complex<T> a, std::complex<T> b) {
        return a * b;
    }
};

struct PlainProducts {
    template <class Z>
    static Z mul(Z a, Z b) {
        return PLAIN_PRODUCT(a, b);
    }
};

// Two doubles, four floats in one vector register; every operation acts on each lane alone, rounded
// as the same operation on one value.
typedef double DoublePair __attribute__((vector_size(16)));
typedef float FloatPair __attribute__((vector_size(8)));
typedef long long MaskPair __attribute__((vector_size(16)));
typedef float FloatQuad __attribute__((vector_size(16)));

// Two complex doubles with their parts apart (the real parts in one register, the imaginary in
// the other): the arithmetic of std::complex<double> on two values at a time, lane by lane the
// same operations (a product only as PLAIN_PRODUCT).
struct ComplexPair {
    DoublePair re, im;
    ComplexPair() = default;
    ComplexPair(DoublePair r, DoublePair i) : re(r), im(i) {}
    // Z in both lanes.
    explicit ComplexPair(std::complex<double> z)
        : re(DoublePair{z.real(), z.real()}), im(DoublePair{z.imag(), z.imag()}) {}
    DoublePair real() const { return re; }
    DoublePair imag() const { return im; }

    // X[0] and X[1] (an array of std::complex<double> is an array of doubles, real part first).
    static ComplexPair load(const std::complex<double>* x) {
        const double* parts = reinterpret_cast<const double*>(x);
        DoublePair first, second;
        std::memcpy(&first, parts, sizeof first);
        std::memcpy(&second, parts + 2, sizeof second);
        return {__builtin_shufflevector(first, second, 0, 2), __builtin_shufflevector(first, second, 1, 3)};
    }
    void store(std::complex<double>* x) const {
        double* parts = reinterpret_cast<double*>(x);
        const DoublePair first = __builtin_shufflevector(re, im, 0, 2);
        const DoublePair second = __builtin_shufflevector(re, im, 1, 3);
        std::memcpy(parts, &first, sizeof first);
        std::memcpy(parts + 2, &second, sizeof second);
    }
    // The lane I.
    std::complex<double> at(std::size_t i) const { return {re[i], im[i]}; }

    friend ComplexPair operator+(ComplexPair a, ComplexPair b) { return {a.re + b.re, a.im + b.im}; }
    friend ComplexPair operator*(DoublePair t, ComplexPair z) { return {z.re * t, z.im * t}; }
    friend ComplexPair operator*(ComplexPair z, DoublePair t) { return {z.re * t, z.im * t}; }
    friend ComplexPair operator*(double t, ComplexPair z) { return {z.re * t, z.im * t}; }
};

// X[0] and X[1] widened to double, and two doubles rounded to single into X[0] and X[1].
inline DoublePair load_pair(const float* x) {
    FloatPair v;
    std::memcpy(&v, x, sizeof v);
    return __builtin_convertvector(v, DoublePair);
}
inline DoublePair load_pair(const double* x) {
    DoublePair v;
    std::memcpy(&v, x, sizeof v);
    return v;
}
inline void store_pair(float* x, DoublePair v) {
    const FloatPair f = __builtin_convertvector(v, FloatPair);
    std::memcpy(x, &f, sizeof f);
}
inline void store_pair(double* x, DoublePair v) { std::memcpy(x, &v, sizeof v); }

// X[i] = F(X[i]) for the COUNT values of X: four at a time (F of a FloatQuad), the rest one at a
// time (F of a float). F does the same operations on both.
template <class F>
void EACH_VALUE(float* x, std::int64_t count, F f) {
    std::int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        FloatQuad v;
        std::memcpy(&v, x + i, sizeof v);
        v = f(v);
        std::memcpy(x + i, &v, sizeof v);
    }
    for (; i < count; ++i) x[i] = f(x[i]);
}

}  // namespace ruvo
