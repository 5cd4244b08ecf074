#pragma once
// The passes of the transform kernel, included by kernel.cpp and, for processors with AVX2, by
// kernel_wide.cpp, which compiles them for that instruction set. Everything here has internal
// linkage, so that the two translations never mix.
//
// Pass with radix R on a sub-transform length R*m at stride s (s = product of the radices before):
//   a_j = x[q + s (p + j m)],  y[q + s (R p + k)] = w^(p k) * sum_j a_j e^(-+2 pi i j k / R),
//   w = e^(-+2 pi i / (R m)),  p < m, q < s.
// The passes sort themselves, so no permutation follows. Two complex values are handled at once
// in one 128-bit vector: consecutive q when s >= 2, and for odd s the last q of two consecutive p.
// The wide form takes four complex values in one 256-bit vector: consecutive q where s is even and
// at least 4, consecutive p in the first pass. Every complex value goes through the same operations
// in the same order whatever the vector width, so both forms give the same bits. The first pass is
// an even radix whenever the length is even, so that every later s is even.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <utility>

#include "FFT/fft.hpp"

namespace ruvo::fft_kernel {
namespace {

// The butterflies and vector helpers are always inlined: only then do the values stay in
// registers, at every optimisation level.
#define RUVO_INLINE inline __attribute__((always_inline))

typedef float V __attribute__((vector_size(16)));    // two complex values
typedef double VD __attribute__((vector_size(16)));
typedef float V4 __attribute__((vector_size(32)));   // four complex values (the wide form only)

template <class W>
RUVO_INLINE W load(const float* p) {
    W v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class W>
RUVO_INLINE void store(float* p, W v) {
    std::memcpy(p, &v, sizeof v);
}
// Two complex values from two places.
RUVO_INLINE V load_pair(const float* a, const float* b) {
    double da, db;
    std::memcpy(&da, a, sizeof da);
    std::memcpy(&db, b, sizeof db);
    const VD d = {da, db};
    return (V)d;  // same bits, seen as four floats
}
RUVO_INLINE void store_pair(float* a, float* b, V v) {
    const VD d = (VD)v;
    double da = d[0], db = d[1];
    std::memcpy(a, &da, sizeof da);
    std::memcpy(b, &db, sizeof db);
}
// A wide vector of two 128-bit halves from two places.
template <class W>
RUVO_INLINE W halves(const float* lo, const float* hi) {
    return __builtin_shufflevector(load<V>(lo), load<V>(hi), 0, 1, 2, 3, 4, 5, 6, 7);
}
// (re, im) in every complex slot.
template <class W>
RUVO_INLINE W slots(float re, float im) {
    if constexpr (sizeof(W) == sizeof(V)) return W{re, im, re, im};
    else return W{re, im, re, im, re, im, re, im};
}
template <class W>
RUVO_INLINE W splat(float x) {
    return slots<W>(x, x);
}
template <class W>
RUVO_INLINE W swap_ri(W v) {
    if constexpr (sizeof(W) == sizeof(V)) return __builtin_shufflevector(v, v, 1, 0, 3, 2);
    else return __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
}
// The complex values in reverse order.
template <class W>
RUVO_INLINE W reverse(W v) {
    if constexpr (sizeof(W) == sizeof(V)) return __builtin_shufflevector(v, v, 2, 3, 0, 1);
    else return __builtin_shufflevector(v, v, 6, 7, 4, 5, 2, 3, 0, 1);
}
template <class W>
RUVO_INLINE W conj(W v) {
    return v * slots<W>(1.0f, -1.0f);
}
// Multiplication by -i (forward) or +i (inverse).
template <bool INV, class W>
RUVO_INLINE W rot(W v) {
    if constexpr (INV) return swap_ri(v) * slots<W>(-1.0f, 1.0f);
    else return swap_ri(v) * slots<W>(1.0f, -1.0f);
}

// A rotation factor prepared for cmul: real parts in every slot, signed imaginary parts.
template <class W>
struct Tw {
    W r, i;
};
template <class W>
RUVO_INLINE W cmul(W x, const Tw<W>& w) {
    return x * w.r + swap_ri(x) * w.i;
}
// One table entry (cos, -sin) for every lane; the inverse uses its conjugate.
template <bool INV, class W>
RUVO_INLINE Tw<W> broadcast(const float* t) {
    const float c = t[0], s = t[1];
    if constexpr (INV) return {splat<W>(c), slots<W>(s, -s)};
    else return {splat<W>(c), slots<W>(-s, s)};
}
template <class W>
RUVO_INLINE W even_slots(W t) {
    if constexpr (sizeof(W) == sizeof(V)) return __builtin_shufflevector(t, t, 0, 0, 2, 2);
    else return __builtin_shufflevector(t, t, 0, 0, 2, 2, 4, 4, 6, 6);
}
template <class W>
RUVO_INLINE W odd_slots(W t) {
    if constexpr (sizeof(W) == sizeof(V)) return __builtin_shufflevector(t, t, 1, 1, 3, 3);
    else return __builtin_shufflevector(t, t, 1, 1, 3, 3, 5, 5, 7, 7);
}
// Table entries (c0, s0, c1, s1, ...), one per lane.
template <bool INV, class W>
RUVO_INLINE Tw<W> per_lane(W t) {
    const W sign = INV ? slots<W>(1.0f, -1.0f) : slots<W>(-1.0f, 1.0f);
    return {even_slots(t), odd_slots(t) * sign};
}

// Calls f(j) for j = FIRST .. R-1 of the butterfly's radix R: written out one call per j for the
// fixed radices (so that every build keeps the values in registers, whatever its optimisation
// level), a loop for the general odd radix.
template <int FIRST, class B, class F>
RUVO_INLINE void each(const B& bf, F&& f) {
    if constexpr (B::fixed) {
        [&]<int... J>(std::integer_sequence<int, J...>) {
            (f(FIRST + J), ...);
        }(std::make_integer_sequence<int, B::max_radix - FIRST>{});
    } else {
        for (int j = FIRST; j < bf.radix(); ++j) f(j);
    }
}

// ---- butterflies: the DFT of R values across all lanes, in place ----

struct Radix2 {
    static constexpr bool fixed = true;
    static constexpr int max_radix = 2;
    int radix() const { return 2; }
    template <bool INV, class V>
    RUVO_INLINE void run(V* a) const {
        V t = a[0] - a[1];
        a[0] = a[0] + a[1];
        a[1] = t;
    }
};

struct Radix3 {
    static constexpr bool fixed = true;
    static constexpr int max_radix = 3;
    int radix() const { return 3; }
    template <bool INV, class V>
    RUVO_INLINE void run(V* a) const {
        const V half = splat<V>(0.5f), s3 = splat<V>(0.866025403784438646763723170753f);
        V t1 = a[1] + a[2];
        V t2 = a[0] - half * t1;
        V t3 = rot<INV, V>(s3 * (a[1] - a[2]));
        a[0] = a[0] + t1;
        a[1] = t2 + t3;
        a[2] = t2 - t3;
    }
};

struct Radix4 {
    static constexpr bool fixed = true;
    static constexpr int max_radix = 4;
    int radix() const { return 4; }
    template <bool INV, class V>
    RUVO_INLINE void run(V* a) const {
        V t0 = a[0] + a[2], t1 = a[0] - a[2];
        V t2 = a[1] + a[3], t3 = rot<INV, V>(a[1] - a[3]);
        a[0] = t0 + t2;
        a[2] = t0 - t2;
        a[1] = t1 + t3;
        a[3] = t1 - t3;
    }
};

struct Radix5 {
    static constexpr bool fixed = true;
    static constexpr int max_radix = 5;
    int radix() const { return 5; }
    template <bool INV, class V>
    RUVO_INLINE void run(V* a) const {
        const V c1 = splat<V>(0.309016994374947424102293417183f), c2 = splat<V>(-0.809016994374947424102293417183f);
        const V s1 = splat<V>(0.951056516295153572116439333379f), s2 = splat<V>(0.587785252292473129168705954639f);
        V b1 = a[1] + a[4], b2 = a[2] + a[3];
        V d1 = a[1] - a[4], d2 = a[2] - a[3];
        V r1 = a[0] + c1 * b1 + c2 * b2;
        V r2 = a[0] + c2 * b1 + c1 * b2;
        V i1 = rot<INV, V>(s1 * d1 + s2 * d2);
        V i2 = rot<INV, V>(s2 * d1 - s1 * d2);
        a[0] = a[0] + b1 + b2;
        a[1] = r1 + i1;
        a[4] = r1 - i1;
        a[2] = r2 + i2;
        a[3] = r2 - i2;
    }
};

// Two radix-4 butterflies on the even and odd inputs, joined with the eighth roots of unity.
struct Radix8 {
    static constexpr bool fixed = true;
    static constexpr int max_radix = 8;
    int radix() const { return 8; }
    template <bool INV, class V>
    RUVO_INLINE void run(V* a) const {
        const V r2 = splat<V>(0.707106781186547524400844362105f);
        V t0 = a[0] + a[4], t1 = a[0] - a[4], t2 = a[2] + a[6], t3 = rot<INV, V>(a[2] - a[6]);
        const V e0 = t0 + t2, e2 = t0 - t2, e1 = t1 + t3, e3 = t1 - t3;
        t0 = a[1] + a[5];
        t1 = a[1] - a[5];
        t2 = a[3] + a[7];
        t3 = rot<INV, V>(a[3] - a[7]);
        const V o0 = t0 + t2;
        const V o2 = rot<INV, V>(t0 - t2);
        V o1 = t1 + t3, o3 = t1 - t3;
        o1 = (o1 + rot<INV, V>(o1)) * r2;
        o3 = rot<INV, V>((o3 + rot<INV, V>(o3)) * r2);
        a[0] = e0 + o0;
        a[4] = e0 - o0;
        a[1] = e1 + o1;
        a[5] = e1 - o1;
        a[2] = e2 + o2;
        a[6] = e2 - o2;
        a[3] = e3 + o3;
        a[7] = e3 - o3;
    }
};

// Any odd radix up to MAX_GENERAL_RADIX, with its cosines and sines.
constexpr int MAX_GENERAL_RADIX = 31;
struct RadixOdd {
    static constexpr bool fixed = false;
    static constexpr int max_radix = MAX_GENERAL_RADIX;
    int r = 0;
    float c[MAX_GENERAL_RADIX] = {};
    float s[MAX_GENERAL_RADIX] = {};
    explicit RadixOdd(int radix) : r(radix) {
        for (int j = 0; j < r; ++j) {
            const double angle = 2.0 * std::numbers::pi * j / r;
            c[j] = static_cast<float>(std::cos(angle));
            s[j] = static_cast<float>(std::sin(angle));
        }
    }
    int radix() const { return r; }
    template <bool INV, class V>
    RUVO_INLINE void run(V* a) const {
        const int h = (r - 1) / 2;
        V sum[MAX_GENERAL_RADIX / 2], dif[MAX_GENERAL_RADIX / 2];
        V y0 = a[0];
        for (int j = 1; j <= h; ++j) {
            sum[j - 1] = a[j] + a[r - j];
            dif[j - 1] = a[j] - a[r - j];
            y0 = y0 + sum[j - 1];
        }
        V out[MAX_GENERAL_RADIX];
        for (int k = 1; k <= h; ++k) {
            V re = a[0], im = splat<V>(0.0f);
            int jk = 0;
            for (int j = 1; j <= h; ++j) {
                jk += k;
                if (jk >= r) jk -= r;
                re = re + splat<V>(c[jk]) * sum[j - 1];
                im = im + splat<V>(s[jk]) * dif[j - 1];
            }
            V t = rot<INV, V>(im);
            out[k] = re + t;
            out[r - k] = re - t;
        }
        a[0] = y0;
        for (int k = 1; k < r; ++k) a[k] = out[k];
    }
};

// The first pass (s = 1) from p = begin (even) on: pairs of p. Its table is laid out per pair: for
// each k a vector of the cosines (c_p, c_p, c_p+1, c_p+1) and one of the entries' second parts,
// likewise. Without rotation (m = 1) every rotation factor is 1.
template <bool INV, class B>
void first_pass(const B& bf, const float* __restrict x, float* __restrict y, std::ptrdiff_t m,
                const float* __restrict tw, std::ptrdiff_t begin) {
    const int R = bf.radix();
    const V sign = INV ? slots<V>(1.0f, -1.0f) : slots<V>(-1.0f, 1.0f);
    V a[B::max_radix];
    for (std::ptrdiff_t p = begin; p < m; p += 2) {
        const float* x0 = x + 2 * p;
        if (p + 1 < m) {
            each<0>(bf, [&](int j) { a[j] = load<V>(x0 + 2 * j * m); });
        } else {
            each<0>(bf, [&](int j) { a[j] = load_pair(x0 + 2 * j * m, x0 + 2 * j * m); });
        }
        bf.template run<INV, V>(a);
        float* y0 = y + 2 * R * p;
        float* y1 = p + 1 < m ? y0 + 2 * R : y0;
        store_pair(y0, y1, a[0]);
        const float* t = tw + 4 * (R - 1) * p;
        if (m > 1) {
            each<1>(bf, [&](int k) {
                const V v = cmul(a[k], Tw<V>{load<V>(t + 8 * (k - 1)), load<V>(t + 8 * (k - 1) + 4) * sign});
                store_pair(y0 + 2 * k, y1 + 2 * k, v);
            });
        } else {
            each<1>(bf, [&](int k) { store_pair(y0 + 2 * k, y1 + 2 * k, a[k]); });
        }
    }
}

// The first pass in the wide form: four p at once (two pairs of the table), each result stored
// to its own place; the rest of p in pairs.
template <bool INV, class B>
void first_pass_wide(const B& bf, const float* __restrict x, float* __restrict y, std::ptrdiff_t m,
                     const float* __restrict tw) {
    const int R = bf.radix();
    const V4 sign = INV ? slots<V4>(1.0f, -1.0f) : slots<V4>(-1.0f, 1.0f);
    const std::ptrdiff_t wide_end = m > 1 ? m - m % 4 : 0;
    V4 a[B::max_radix];
    // Complex value k of four p at their four places.
    auto scatter = [R](float* y0, int k, V4 v) {
        store_pair(y0 + 2 * k, y0 + 2 * (R + k), __builtin_shufflevector(v, v, 0, 1, 2, 3));
        store_pair(y0 + 2 * (2 * R + k), y0 + 2 * (3 * R + k), __builtin_shufflevector(v, v, 4, 5, 6, 7));
    };
    for (std::ptrdiff_t p = 0; p < wide_end; p += 4) {
        const float* x0 = x + 2 * p;
        each<0>(bf, [&](int j) { a[j] = load<V4>(x0 + 2 * j * m); });
        bf.template run<INV, V4>(a);
        float* y0 = y + 2 * R * p;
        scatter(y0, 0, a[0]);
        const float* t0 = tw + 4 * (R - 1) * p;
        const float* t1 = tw + 4 * (R - 1) * (p + 2);
        each<1>(bf, [&](int k) {
            const Tw<V4> w = {halves<V4>(t0 + 8 * (k - 1), t1 + 8 * (k - 1)),
                              halves<V4>(t0 + 8 * (k - 1) + 4, t1 + 8 * (k - 1) + 4) * sign};
            scatter(y0, k, cmul(a[k], w));
        });
    }
    first_pass<INV>(bf, x, y, m, tw, wide_end);
}

// One pass (see the head of the file). For s > 1, tw holds entries (cos, -sin) per p; the
// first pass (s = 1) is first_pass(). In the last pass (m = 1) every rotation factor is 1.
template <bool INV, class B>
void pass(const B& bf, const float* __restrict x, float* __restrict y, std::ptrdiff_t s, std::ptrdiff_t m,
          const float* __restrict tw) {
    const int R = bf.radix();
    const std::ptrdiff_t sm = s * m;
    const bool rotate = m > 1;
    V a[B::max_radix];
    if (s == 1) {
        first_pass<INV>(bf, x, y, m, tw, 0);
        return;
    }
    Tw<V> w[B::max_radix];
    for (std::ptrdiff_t p = 0; p < m; ++p) {
        const float* t = tw + 2 * (R - 1) * p;
        const float* xp = x + 2 * s * p;
        float* yp = y + 2 * s * R * p;
        if (rotate) {
            each<1>(bf, [&](int k) { w[k] = broadcast<INV, V>(t + 2 * (k - 1)); });
            for (std::ptrdiff_t q = 0; q + 1 < s; q += 2) {
                each<0>(bf, [&](int j) { a[j] = load<V>(xp + 2 * (q + j * sm)); });
                bf.template run<INV, V>(a);
                store<V>(yp + 2 * q, a[0]);
                each<1>(bf, [&](int k) { store<V>(yp + 2 * (q + k * s), cmul(a[k], w[k])); });
            }
        } else {
            for (std::ptrdiff_t q = 0; q + 1 < s; q += 2) {
                each<0>(bf, [&](int j) { a[j] = load<V>(xp + 2 * (q + j * sm)); });
                bf.template run<INV, V>(a);
                each<0>(bf, [&](int k) { store<V>(yp + 2 * (q + k * s), a[k]); });
            }
        }
    }
    if (s & 1) {
        // Odd s: the last q of two consecutive p together.
        const std::ptrdiff_t q = s - 1;
        for (std::ptrdiff_t p = 0; p < m; p += 2) {
            const std::ptrdiff_t p1 = p + 1 < m ? p + 1 : p;
            const float* x0 = x + 2 * (q + s * p);
            const float* x1 = x + 2 * (q + s * p1);
            each<0>(bf, [&](int j) { a[j] = load_pair(x0 + 2 * j * sm, x1 + 2 * j * sm); });
            bf.template run<INV, V>(a);
            float* y0 = y + 2 * (q + s * R * p);
            float* y1 = y + 2 * (q + s * R * p1);
            store_pair(y0, y1, a[0]);
            const float* t0 = tw + 2 * (R - 1) * p;
            const float* t1 = tw + 2 * (R - 1) * p1;
            each<1>(bf, [&](int k) {
                V v = a[k];
                if (rotate) v = cmul(v, per_lane<INV>(load_pair(t0 + 2 * (k - 1), t1 + 2 * (k - 1))));
                store_pair(y0 + 2 * k * s, y1 + 2 * k * s, v);
            });
        }
    }
}

// The wide form of a pass for even s >= 4: four consecutive q in one vector, and for s = 4 j + 2
// the last two q in a narrow one, with the same table and the same operations as pass().
template <bool INV, class B>
void pass_wide(const B& bf, const float* __restrict x, float* __restrict y, std::ptrdiff_t s, std::ptrdiff_t m,
               const float* __restrict tw) {
    const int R = bf.radix();
    const std::ptrdiff_t sm = s * m;
    const std::ptrdiff_t wide_end = s - s % 4;
    V4 a[B::max_radix];
    Tw<V4> w[B::max_radix];
    V a2[B::max_radix] = {};
    Tw<V> w2[B::max_radix];
    for (std::ptrdiff_t p = 0; p < m; ++p) {
        const float* t = tw + 2 * (R - 1) * p;
        const float* xp = x + 2 * s * p;
        float* yp = y + 2 * s * R * p;
        if (m > 1) {
            each<1>(bf, [&](int k) { w[k] = broadcast<INV, V4>(t + 2 * (k - 1)); });
            for (std::ptrdiff_t q = 0; q < wide_end; q += 4) {
                each<0>(bf, [&](int j) { a[j] = load<V4>(xp + 2 * (q + j * sm)); });
                bf.template run<INV, V4>(a);
                store<V4>(yp + 2 * q, a[0]);
                each<1>(bf, [&](int k) { store<V4>(yp + 2 * (q + k * s), cmul(a[k], w[k])); });
            }
            if (wide_end < s) {
                const std::ptrdiff_t q = wide_end;
                each<1>(bf, [&](int k) { w2[k] = broadcast<INV, V>(t + 2 * (k - 1)); });
                each<0>(bf, [&](int j) { a2[j] = load<V>(xp + 2 * (q + j * sm)); });
                bf.template run<INV, V>(a2);
                store<V>(yp + 2 * q, a2[0]);
                each<1>(bf, [&](int k) { store<V>(yp + 2 * (q + k * s), cmul(a2[k], w2[k])); });
            }
        } else {
            for (std::ptrdiff_t q = 0; q < wide_end; q += 4) {
                each<0>(bf, [&](int j) { a[j] = load<V4>(xp + 2 * (q + j * sm)); });
                bf.template run<INV, V4>(a);
                each<0>(bf, [&](int k) { store<V4>(yp + 2 * (q + k * s), a[k]); });
            }
            if (wide_end < s) {
                const std::ptrdiff_t q = wide_end;
                each<0>(bf, [&](int j) { a2[j] = load<V>(xp + 2 * (q + j * sm)); });
                bf.template run<INV, V>(a2);
                each<0>(bf, [&](int k) { store<V>(yp + 2 * (q + k * s), a2[k]); });
            }
        }
    }
}

// One pass in the form the build allows.
template <bool INV, bool WIDE, class B>
inline void stage(const B& bf, const float* x, float* y, std::ptrdiff_t s, std::ptrdiff_t m, const float* tw) {
    if constexpr (WIDE) {
        if (s == 1) {
            first_pass_wide<INV>(bf, x, y, m, tw);
            return;
        }
        if (s >= 4 && s % 2 == 0) {
            pass_wide<INV>(bf, x, y, s, m, tw);
            return;
        }
    }
    pass<INV>(bf, x, y, s, m, tw);
}

// All passes of a plan (see run_passes() in kernel.hpp).
template <bool INV, bool WIDE>
float* run_all(const FftPlan& plan, float* start, float* other) {
    float* in = start;
    float* out = other;
    std::ptrdiff_t s = 1;
    std::ptrdiff_t m = plan.n;
    for (int i = 0; i < plan.stage_count; ++i) {
        const int r = plan.radix[static_cast<std::size_t>(i)];
        m /= r;
        const float* tw = plan.twiddles.data() + plan.table_offset[static_cast<std::size_t>(i)];
        switch (r) {
            case 2: stage<INV, WIDE>(Radix2{}, in, out, s, m, tw); break;
            case 3: stage<INV, WIDE>(Radix3{}, in, out, s, m, tw); break;
            case 4: stage<INV, WIDE>(Radix4{}, in, out, s, m, tw); break;
            case 5: stage<INV, WIDE>(Radix5{}, in, out, s, m, tw); break;
            case 8: stage<INV, WIDE>(Radix8{}, in, out, s, m, tw); break;
            default: stage<INV, WIDE>(RadixOdd(r), in, out, s, m, tw); break;
        }
        s *= r;
        float* done = out;
        out = in;
        in = done;
    }
    return in;
}

// Scalar complex arithmetic of the conversion's ends and middle.
struct Cf {
    float r, i;
};
inline Cf operator+(Cf a, Cf b) { return {a.r + b.r, a.i + b.i}; }
inline Cf operator-(Cf a, Cf b) { return {a.r - b.r, a.i - b.i}; }
inline Cf operator*(Cf a, Cf b) { return {a.r * b.r - a.i * b.i, a.r * b.i + a.i * b.r}; }
inline Cf operator*(float f, Cf a) { return {f * a.r, f * a.i}; }
inline Cf cj(Cf a) { return {a.r, -a.i}; }
inline Cf get(const float* v, std::ptrdiff_t k) { return {v[2 * k], v[2 * k + 1]}; }
inline void put(float* v, std::ptrdiff_t k, Cf c) {
    v[2 * k] = c.r;
    v[2 * k + 1] = c.i;
}

// One pair (k, n-k) of the conversion, scalar; INV selects the inverse formula.
template <bool INV>
inline void convert_pair(const float* src, float* dst, std::ptrdiff_t k, std::ptrdiff_t n, float f, const float* ht) {
    const Cf a = get(src, k);
    const Cf b = cj(get(src, n - k));
    Cf e = get(ht, k);
    if constexpr (INV) e = cj(e);
    const Cf sum = a + b;
    const Cf d = e * (a - b);
    // -i d (forward) or +i d (inverse)
    const Cf g = INV ? Cf{-d.i, d.r} : Cf{d.i, -d.r};
    const Cf lo = f * (sum + g);
    const Cf hi = cj(f * (sum - g));
    put(dst, k, lo);
    put(dst, n - k, hi);
}

// The conversion of real_post() (forward) and real_pre() (INV).
template <bool INV, bool WIDE>
void convert(const FftPlan& plan, const float* src, float* dst, float f) {
    const std::ptrdiff_t n = plan.n;
    const float* ht = plan.half_turn.data();
    // k = 0 with its mirror n (for the forward direction Z_n = Z_0).
    if constexpr (!INV) {
        const Cf z0 = get(src, 0);
        put(dst, 0, {2.0f * f * (z0.r + z0.i), 0.0f});
        put(dst, n, {2.0f * f * (z0.r - z0.i), 0.0f});
    } else {
        const Cf a = get(src, 0);
        const Cf b = cj(get(src, n));
        const Cf sum = a + b, d = a - b;
        const Cf g = {-d.i, d.r};
        put(dst, 0, f * (sum + g));
        put(dst, n, cj(f * (sum - g)));
    }
    std::ptrdiff_t k = 1;
    if constexpr (WIDE) {
        // Four k and their four mirrors at once, while the two blocks stay apart.
        const V4 vf = splat<V4>(f);
        for (; 2 * k + 6 < n; k += 4) {
            const V4 a = load<V4>(src + 2 * k);
            const V4 b = conj(reverse(load<V4>(src + 2 * (n - k - 3))));
            const V4 sum = a + b;
            const V4 d = cmul(a - b, per_lane<INV>(load<V4>(ht + 2 * k)));
            const V4 g = rot<INV>(d);
            store<V4>(dst + 2 * k, vf * (sum + g));
            store<V4>(dst + 2 * (n - k - 3), reverse(conj(vf * (sum - g))));
        }
    }
    const V vf = splat<V>(f);
    for (; 2 * k + 2 < n; k += 2) {
        const V a = load<V>(src + 2 * k);
        const V b = conj(reverse(load<V>(src + 2 * (n - k - 1))));
        const V sum = a + b;
        const V d = cmul(a - b, per_lane<INV>(load<V>(ht + 2 * k)));
        const V g = rot<INV>(d);
        store<V>(dst + 2 * k, vf * (sum + g));
        store<V>(dst + 2 * (n - k - 1), reverse(conj(vf * (sum - g))));
    }
    for (; 2 * k <= n; ++k) convert_pair<INV>(src, dst, k, n, f, ht);
}

}  // namespace
}  // namespace ruvo::fft_kernel
