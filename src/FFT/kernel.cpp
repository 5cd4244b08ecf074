// Transform kernel: self-sorting mixed-radix passes on interleaved complex single-precision data.
//
// Pass with radix R on a sub-transform length R*m at stride s (s = product of the radices before):
//   a_j = x[q + s (p + j m)],  y[q + s (R p + k)] = w^(p k) * sum_j a_j e^(-+2 pi i j k / R),
//   w = e^(-+2 pi i / (R m)),  p < m, q < s.
// The passes sort themselves, so no permutation follows. Two complex values are handled at once
// in one 128-bit vector: consecutive q when s >= 2, and for odd s the last q of two consecutive p.
// The first pass is an even radix whenever the length is even, so that every later s is even.
#include "FFT/kernel.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <type_traits>
#include <utility>

#include "FFT/fft.hpp"

namespace ruvo::fft_kernel {
namespace {

typedef float V __attribute__((vector_size(16)));
typedef int VI __attribute__((vector_size(16)));
typedef double VD __attribute__((vector_size(16)));

#if defined(__clang__)
#define RUVO_SHUFFLE(v, a, b, c, d) __builtin_shufflevector((v), (v), a, b, c, d)
#else
#define RUVO_SHUFFLE(v, a, b, c, d) __builtin_shuffle((v), VI{a, b, c, d})
#endif

inline V load(const float* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store(float* p, V v) { std::memcpy(p, &v, sizeof v); }
// Two complex values from two places.
inline V load_pair(const float* a, const float* b) {
    double da, db;
    std::memcpy(&da, a, sizeof da);
    std::memcpy(&db, b, sizeof db);
    const VD d = {da, db};
    return (V)d;  // same bits, seen as four floats
}
inline void store_pair(float* a, float* b, V v) {
    const VD d = (VD)v;
    double da = d[0], db = d[1];
    std::memcpy(a, &da, sizeof da);
    std::memcpy(b, &db, sizeof db);
}
inline V splat(float x) { return V{x, x, x, x}; }
inline V swap_ri(V v) { return RUVO_SHUFFLE(v, 1, 0, 3, 2); }
inline V swap_lanes(V v) { return RUVO_SHUFFLE(v, 2, 3, 0, 1); }
inline V conj(V v) { return v * V{1.0f, -1.0f, 1.0f, -1.0f}; }
// Multiplication by -i (forward) or +i (inverse).
template <bool INV>
inline V rot(V v) {
    if constexpr (INV) return swap_ri(v) * V{-1.0f, 1.0f, -1.0f, 1.0f};
    else return swap_ri(v) * V{1.0f, -1.0f, 1.0f, -1.0f};
}

// A rotation factor prepared for cmul: real parts in every slot, signed imaginary parts.
struct Tw {
    V r, i;
};
inline V cmul(V x, const Tw& w) { return x * w.r + swap_ri(x) * w.i; }
// One table entry (cos, -sin) for both lanes; the inverse uses its conjugate.
template <bool INV>
inline Tw broadcast(const float* t) {
    const float c = t[0], s = t[1];
    if constexpr (INV) return {splat(c), V{s, -s, s, -s}};
    else return {splat(c), V{-s, s, -s, s}};
}
inline V even_slots(V t) { return RUVO_SHUFFLE(t, 0, 0, 2, 2); }
inline V odd_slots(V t) { return RUVO_SHUFFLE(t, 1, 1, 3, 3); }
// Two table entries (c0, s0, c1, s1), one per lane.
template <bool INV>
inline Tw per_lane(V t) {
    const V sign = INV ? V{1.0f, -1.0f, 1.0f, -1.0f} : V{-1.0f, 1.0f, -1.0f, 1.0f};
    return {even_slots(t), odd_slots(t) * sign};
}

// Calls f(j) for j = FIRST .. R-1 of the butterfly's radix R: written out one call per j for the
// fixed radices (so that every build keeps the values in registers, whatever its optimisation
// level), a loop for the general odd radix.
template <int FIRST, class B, class F>
inline void each(const B& bf, F&& f) {
    if constexpr (B::fixed) {
        [&]<int... J>(std::integer_sequence<int, J...>) {
            (f(FIRST + J), ...);
        }(std::make_integer_sequence<int, B::max_radix - FIRST>{});
    } else {
        for (int j = FIRST; j < bf.radix(); ++j) f(j);
    }
}

// ---- butterflies: the DFT of R values across both lanes, in place ----

struct Radix2 {
    static constexpr bool fixed = true;
    static constexpr int max_radix = 2;
    int radix() const { return 2; }
    template <bool INV>
    void run(V* a) const {
        V t = a[0] - a[1];
        a[0] = a[0] + a[1];
        a[1] = t;
    }
};

struct Radix3 {
    static constexpr bool fixed = true;
    static constexpr int max_radix = 3;
    int radix() const { return 3; }
    template <bool INV>
    void run(V* a) const {
        const V half = splat(0.5f), s3 = splat(0.866025403784438646763723170753f);
        V t1 = a[1] + a[2];
        V t2 = a[0] - half * t1;
        V t3 = rot<INV>(s3 * (a[1] - a[2]));
        a[0] = a[0] + t1;
        a[1] = t2 + t3;
        a[2] = t2 - t3;
    }
};

struct Radix4 {
    static constexpr bool fixed = true;
    static constexpr int max_radix = 4;
    int radix() const { return 4; }
    template <bool INV>
    void run(V* a) const {
        V t0 = a[0] + a[2], t1 = a[0] - a[2];
        V t2 = a[1] + a[3], t3 = rot<INV>(a[1] - a[3]);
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
    template <bool INV>
    void run(V* a) const {
        const V c1 = splat(0.309016994374947424102293417183f), c2 = splat(-0.809016994374947424102293417183f);
        const V s1 = splat(0.951056516295153572116439333379f), s2 = splat(0.587785252292473129168705954639f);
        V b1 = a[1] + a[4], b2 = a[2] + a[3];
        V d1 = a[1] - a[4], d2 = a[2] - a[3];
        V r1 = a[0] + c1 * b1 + c2 * b2;
        V r2 = a[0] + c2 * b1 + c1 * b2;
        V i1 = rot<INV>(s1 * d1 + s2 * d2);
        V i2 = rot<INV>(s2 * d1 - s1 * d2);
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
    template <bool INV>
    void run(V* a) const {
        const V r2 = splat(0.707106781186547524400844362105f);
        V t0 = a[0] + a[4], t1 = a[0] - a[4], t2 = a[2] + a[6], t3 = rot<INV>(a[2] - a[6]);
        const V e0 = t0 + t2, e2 = t0 - t2, e1 = t1 + t3, e3 = t1 - t3;
        t0 = a[1] + a[5];
        t1 = a[1] - a[5];
        t2 = a[3] + a[7];
        t3 = rot<INV>(a[3] - a[7]);
        const V o0 = t0 + t2;
        const V o2 = rot<INV>(t0 - t2);
        V o1 = t1 + t3, o3 = t1 - t3;
        o1 = (o1 + rot<INV>(o1)) * r2;
        o3 = rot<INV>((o3 + rot<INV>(o3)) * r2);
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
    template <bool INV>
    void run(V* a) const {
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
            V re = a[0], im = splat(0.0f);
            int jk = 0;
            for (int j = 1; j <= h; ++j) {
                jk += k;
                if (jk >= r) jk -= r;
                re = re + splat(c[jk]) * sum[j - 1];
                im = im + splat(s[jk]) * dif[j - 1];
            }
            V t = rot<INV>(im);
            out[k] = re + t;
            out[r - k] = re - t;
        }
        a[0] = y0;
        for (int k = 1; k < r; ++k) a[k] = out[k];
    }
};

// One pass (see the head of the file). For s > 1, tw holds entries (cos, -sin) per p. The
// first pass (s = 1) works on pairs of p and has its table laid out per pair: for each k a vector
// of the cosines (c_p, c_p, c_p+1, c_p+1) and one of the entries' second parts, likewise.
// In the last pass (m = 1) every rotation factor is 1.
template <bool INV, class B>
void pass(const B& bf, const float* __restrict x, float* __restrict y, std::ptrdiff_t s, std::ptrdiff_t m,
          const float* __restrict tw) {
    const int R = bf.radix();
    const std::ptrdiff_t sm = s * m;
    const bool rotate = m > 1;
    V a[B::max_radix];
    if (s == 1) {
        const V sign = INV ? V{1.0f, -1.0f, 1.0f, -1.0f} : V{-1.0f, 1.0f, -1.0f, 1.0f};
        for (std::ptrdiff_t p = 0; p < m; p += 2) {
            const float* x0 = x + 2 * p;
            if (p + 1 < m) {
                each<0>(bf, [&](int j) { a[j] = load(x0 + 2 * j * sm); });
            } else {
                each<0>(bf, [&](int j) { a[j] = load_pair(x0 + 2 * j * sm, x0 + 2 * j * sm); });
            }
            bf.template run<INV>(a);
            float* y0 = y + 2 * R * p;
            float* y1 = p + 1 < m ? y0 + 2 * R : y0;
            store_pair(y0, y1, a[0]);
            const float* t = tw + 4 * (R - 1) * p;
            if (rotate) {
                each<1>(bf, [&](int k) {
                    const V v = cmul(a[k], Tw{load(t + 8 * (k - 1)), load(t + 8 * (k - 1) + 4) * sign});
                    store_pair(y0 + 2 * k, y1 + 2 * k, v);
                });
            } else {
                each<1>(bf, [&](int k) { store_pair(y0 + 2 * k, y1 + 2 * k, a[k]); });
            }
        }
        return;
    }
    Tw w[B::max_radix];
    for (std::ptrdiff_t p = 0; p < m; ++p) {
        const float* t = tw + 2 * (R - 1) * p;
        const float* xp = x + 2 * s * p;
        float* yp = y + 2 * s * R * p;
        if (rotate) {
            each<1>(bf, [&](int k) { w[k] = broadcast<INV>(t + 2 * (k - 1)); });
            for (std::ptrdiff_t q = 0; q + 1 < s; q += 2) {
                each<0>(bf, [&](int j) { a[j] = load(xp + 2 * (q + j * sm)); });
                bf.template run<INV>(a);
                store(yp + 2 * q, a[0]);
                each<1>(bf, [&](int k) { store(yp + 2 * (q + k * s), cmul(a[k], w[k])); });
            }
        } else {
            for (std::ptrdiff_t q = 0; q + 1 < s; q += 2) {
                each<0>(bf, [&](int j) { a[j] = load(xp + 2 * (q + j * sm)); });
                bf.template run<INV>(a);
                each<0>(bf, [&](int k) { store(yp + 2 * (q + k * s), a[k]); });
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
            bf.template run<INV>(a);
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

template <bool INV>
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
            case 2: pass<INV>(Radix2{}, in, out, s, m, tw); break;
            case 3: pass<INV>(Radix3{}, in, out, s, m, tw); break;
            case 4: pass<INV>(Radix4{}, in, out, s, m, tw); break;
            case 5: pass<INV>(Radix5{}, in, out, s, m, tw); break;
            case 8: pass<INV>(Radix8{}, in, out, s, m, tw); break;
            default: pass<INV>(RadixOdd(r), in, out, s, m, tw); break;
        }
        s *= r;
        std::swap(in, out);
    }
    return in;
}

// (cos, -sin) of 2 pi idx / n, computed in double.
inline void unit_root(long long idx, long long n, float* out) {
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(idx) / static_cast<double>(n);
    out[0] = static_cast<float>(std::cos(angle));
    out[1] = static_cast<float>(-std::sin(angle));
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

template <bool INV>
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
    const V vf = splat(f);
    std::ptrdiff_t k = 1;
    for (; 2 * k + 2 < n; k += 2) {
        const V a = load(src + 2 * k);
        const V b = conj(swap_lanes(load(src + 2 * (n - k - 1))));
        const V sum = a + b;
        const V d = cmul(a - b, per_lane<INV>(load(ht + 2 * k)));
        const V g = rot<INV>(d);
        store(dst + 2 * k, vf * (sum + g));
        store(dst + 2 * (n - k - 1), swap_lanes(conj(vf * (sum - g))));
    }
    for (; 2 * k <= n; ++k) convert_pair<INV>(src, dst, k, n, f, ht);
}

// Stage tables of a plan: the radices, then for the stage of radix R on sub-length R m, entries
// (cos, -sin) of 2 pi p k / (R m) for p < m, k = 1 .. R-1. The first stage's table is laid out per
// pair of p (see pass()).
void make_stages(FftPlan& plan) {
    const int n = plan.n;
    plan.stage_count = 0;
    // Radices: the powers of two as 8s with a 4, two 4s or a lone 2 for the rest, placed first so
    // that the first pass is even and every later stride even too; then 5s, 3s, other primes.
    int rest = n, twos = 0, threes = 0, fives = 0;
    while (rest % 2 == 0) { rest /= 2; ++twos; }
    while (rest % 3 == 0) { rest /= 3; ++threes; }
    while (rest % 5 == 0) { rest /= 5; ++fives; }
    auto add = [&plan](int r) { plan.radix[static_cast<std::size_t>(plan.stage_count++)] = r; };
    int eights = 0;
    if (twos == 1) {
        add(2);
    } else if (twos % 3 == 1) {
        add(4);
        add(4);
        eights = (twos - 4) / 3;
    } else {
        if (twos % 3 == 2) add(4);
        eights = twos / 3;
    }
    for (int i = 0; i < eights; ++i) add(8);
    for (int i = 0; i < fives; ++i) add(5);
    for (int i = 0; i < threes; ++i) add(3);
    for (int d = 7; rest > 1; d += 2) {
        while (rest % d == 0) {
            rest /= d;
            add(d);
        }
    }

    std::size_t total = 0;
    {
        long long m = n;
        for (int i = 0; i < plan.stage_count; ++i) {
            const int r = plan.radix[static_cast<std::size_t>(i)];
            m /= r;
            plan.table_offset[static_cast<std::size_t>(i)] = total;
            const std::size_t rows = i == 0 ? 4 * static_cast<std::size_t>((m + 1) / 2 * 2) : 2 * static_cast<std::size_t>(m);
            total += static_cast<std::size_t>(r - 1) * rows;
        }
    }
    plan.twiddles.assign(total + 4, 0.0f);
    long long m = n;
    for (int i = 0; i < plan.stage_count; ++i) {
        const int r = plan.radix[static_cast<std::size_t>(i)];
        const long long len = m;
        m /= r;
        float* t = plan.twiddles.data() + plan.table_offset[static_cast<std::size_t>(i)];
        if (i > 0) {
            for (long long p = 0; p < m; ++p)
                for (int k = 1; k < r; ++k, t += 2) unit_root((p * k) % len, len, t);
            continue;
        }
        for (long long p = 0; p < m; p += 2) {
            const long long p1 = p + 1 < m ? p + 1 : p;
            for (int k = 1; k < r; ++k, t += 8) {
                float w0[2], w1[2];
                unit_root((p * k) % len, len, w0);
                unit_root((p1 * k) % len, len, w1);
                const float lanes[8] = {w0[0], w0[0], w1[0], w1[0], w0[1], w0[1], w1[1], w1[1]};
                std::memcpy(t, lanes, sizeof lanes);
            }
        }
    }
}

void make_half_turn(FftPlan& plan) {
    const std::size_t entries = static_cast<std::size_t>(plan.n) / 2 + 2;
    plan.half_turn.assign(2 * entries, 0.0f);
    for (std::size_t k = 0; k < entries; ++k)
        unit_root(static_cast<long long>(k), 2LL * plan.n, plan.half_turn.data() + 2 * k);
}

// The plan of length n, marked as the one in use: the kept one, else a free slot or the least
// recently used one, emptied.
FftPlan& slot_for(int n) {
    FftPlanData& data = FFT_PLAN_DATA;
    ++data.uses;
    FftPlan* chosen = nullptr;
    for (FftPlan& plan : data.plans) {
        if (plan.n == n) {
            plan.last_use = data.uses;
            return plan;
        }
        if (chosen == nullptr || plan.last_use < chosen->last_use) chosen = &plan;
    }
    *chosen = FftPlan{};
    chosen->n = n;
    chosen->last_use = data.uses;
    return *chosen;
}

// After new tables for `current`: the least recently used other plans are dropped while the
// other plans' tables together exceed MAX_FFT_PLAN_FLOATS.
void keep_within_bounds(const FftPlan& current) {
    FftPlanData& data = FFT_PLAN_DATA;
    for (;;) {
        std::size_t others = 0;
        FftPlan* oldest = nullptr;
        for (FftPlan& plan : data.plans) {
            if (&plan == &current || plan.n == 0) continue;
            others += plan.floats();
            if (oldest == nullptr || plan.last_use < oldest->last_use) oldest = &plan;
        }
        if (others <= MAX_FFT_PLAN_FLOATS) return;
        *oldest = FftPlan{};
    }
}

void reserve(std::vector<float>& buffer, std::size_t floats) {
    if (buffer.size() < floats) buffer.assign(floats, 0.0f);
}

}  // namespace

const FftPlan& complex_plan(int n) {
    FftPlan& plan = slot_for(n);
    if (plan.stage_count == 0) {
        make_stages(plan);
        ++FFT_PLAN_DATA.plans_made;
        keep_within_bounds(plan);
    }
    reserve(FFT_PLAN_DATA.scratch, 2 * static_cast<std::size_t>(n) + 4);
    return plan;
}

const FftPlan& real_plan(std::ptrdiff_t n) {
    FftPlan& plan = slot_for(static_cast<int>(n));
    if (plan.half_turn.empty()) {
        make_half_turn(plan);
        keep_within_bounds(plan);
    }
    return plan;
}

float* run_passes(const FftPlan& plan, float* start, float* other, bool inverse) {
    return inverse ? run_all<true>(plan, start, other) : run_all<false>(plan, start, other);
}

void real_post(const FftPlan& plan, const float* z, float* x, float f) { convert<false>(plan, z, x, f); }
void real_pre(const FftPlan& plan, const float* x, float* z, float f) { convert<true>(plan, x, z, f); }

void copy_scaled(const float* src, float* dst, std::size_t count, float f) {
    const V vf = splat(f);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) store(dst + i, load(src + i) * vf);
    for (; i < count; ++i) dst[i] = src[i] * f;
}

}  // namespace ruvo::fft_kernel
