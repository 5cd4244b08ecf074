// Transform kernel: the plans with their tables, the choice of the pass form, and the conversion
// between the complex transform and the real-series transform.
#include "FFT/kernel.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "FFT/fft.hpp"
#include "FFT/kernel_passes.hpp"

namespace ruvo::fft_kernel {
namespace {

// (cos, -sin) of 2 pi idx / n, computed in double.
inline void unit_root(long long idx, long long n, float* out) {
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(idx) / static_cast<double>(n);
    out[0] = static_cast<float>(std::cos(angle));
    out[1] = static_cast<float>(-std::sin(angle));
}

// Stage tables of a plan: the radices, then for the stage of radix R on sub-length R m, entries
// (cos, -sin) of 2 pi p k / (R m) for p < m, k = 1 .. R-1. The first stage's table is laid out per
// pair of p (see pass()). The plan counts its stages only once its tables are made: a failed
// allocation leaves it without stages, to be made at its next use.
void make_stages(FftPlan& plan) {
    const int n = plan.n;
    plan.stage_count = 0;
    int stage_count = 0;
    // Radices: the powers of two as 8s with a 4, two 4s or a lone 2 for the rest, placed first so
    // that the first pass is even and every later stride even too; then 5s, 3s, other primes.
    int rest = n, twos = 0, threes = 0, fives = 0;
    while (rest % 2 == 0) { rest /= 2; ++twos; }
    while (rest % 3 == 0) { rest /= 3; ++threes; }
    while (rest % 5 == 0) { rest /= 5; ++fives; }
    auto add = [&plan, &stage_count](int r) { plan.radix[static_cast<std::size_t>(stage_count++)] = r; };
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
        for (int i = 0; i < stage_count; ++i) {
            const int r = plan.radix[static_cast<std::size_t>(i)];
            m /= r;
            plan.table_offset[static_cast<std::size_t>(i)] = total;
            const std::size_t rows = i == 0 ? 4 * static_cast<std::size_t>((m + 1) / 2 * 2) : 2 * static_cast<std::size_t>(m);
            total += static_cast<std::size_t>(r - 1) * rows;
        }
    }
    std::vector<float> twiddles(total + 4, 0.0f);
    long long m = n;
    for (int i = 0; i < stage_count; ++i) {
        const int r = plan.radix[static_cast<std::size_t>(i)];
        const long long len = m;
        m /= r;
        float* t = twiddles.data() + plan.table_offset[static_cast<std::size_t>(i)];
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
    plan.twiddles = std::move(twiddles);
    plan.stage_count = stage_count;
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
    if (FFT_PLAN_DATA.wide_passes) return run_passes_wide(plan, start, other, inverse);
    return inverse ? run_all<true, false>(plan, start, other) : run_all<false, false>(plan, start, other);
}

void real_post(const FftPlan& plan, const float* z, float* x, float f) {
    if (FFT_PLAN_DATA.wide_passes) convert_wide(plan, z, x, f, false);
    else convert<false, false>(plan, z, x, f);
}
void real_pre(const FftPlan& plan, const float* x, float* z, float f) {
    if (FFT_PLAN_DATA.wide_passes) convert_wide(plan, x, z, f, true);
    else convert<true, false>(plan, x, z, f);
}

void copy_scaled(const float* src, float* dst, std::size_t count, float f) {
    const V vf = splat<V>(f);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) store<V>(dst + i, load<V>(src + i) * vf);
    for (; i < count; ++i) dst[i] = src[i] * f;
}

}  // namespace ruvo::fft_kernel
