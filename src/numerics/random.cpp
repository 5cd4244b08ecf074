#include "numerics/random.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace ruvo {

namespace {

constexpr float RAN3_SCALE = 1.0e-9f;
// Whole numbers from 999999968 up convert to 1.0E9 in single precision, and their product with the
// scale rounds to 1.0: such a draw gives the largest single below 1, so that no draw reaches 1.
constexpr float RAN3_LARGEST = 1.0f - std::numeric_limits<float>::epsilon() / 2.0f;

void build_table(std::int32_t seed) {
    RandomData& r = RANDOM_DATA;
    auto& v = r.table;
    // The starting value is reduced into [0, BASE) for every seed, so every entry stays in range.
    std::int64_t u = (RAN3_SEED_CONSTANT - std::llabs(static_cast<long long>(seed))) % RAN3_BASE;
    if (u < 0) u += RAN3_BASE;
    v(RAN3_TABLE_SIZE) = u;
    std::int64_t w = 1;
    for (int i = 1; i <= RAN3_TABLE_SIZE - 1; ++i) {
        const int h = (21 * i) % RAN3_TABLE_SIZE;
        v(h) = w;
        w = u - w;
        if (w < 0) w += RAN3_BASE;
        u = v(h);
    }
    // Warm the table up.
    for (int k = 1; k <= 4; ++k) {
        for (int i = 1; i <= RAN3_TABLE_SIZE; ++i) {
            std::int64_t& vi = v(i);
            vi = vi - v(1 + (i + 30) % RAN3_TABLE_SIZE);
            if (vi < 0) vi += RAN3_BASE;
        }
    }
    r.j1 = 0;
    r.j2 = 31;
    r.initialised = true;
}

}  // namespace

float RAN3(std::int32_t& seed) {
    RandomData& r = RANDOM_DATA;
    if (seed < 0 || !r.initialised) {
        build_table(seed);
        seed = 1;  // later calls with the same variable continue the sequence
    }
    if (++r.j1 > RAN3_TABLE_SIZE) r.j1 = 1;
    if (++r.j2 > RAN3_TABLE_SIZE) r.j2 = 1;
    std::int64_t u = r.table(r.j1) - r.table(r.j2);
    if (u < 0) u += RAN3_BASE;
    r.table(r.j1) = u;
    const float value = static_cast<float>(u) * RAN3_SCALE;
    return value < 1.0f ? value : RAN3_LARGEST;
}

std::complex<float> CNOR2(std::int32_t& seed) {
    float u1 = RAN3(seed);
    // A draw of exactly 0 would make the logarithm infinite.
    if (u1 == 0.0f) u1 = std::numeric_limits<float>::denorm_min();
    const float radius = std::sqrt(-2.0f * std::log(u1));
    const float u2 = RAN3(seed);
    const float two_pi = 8.0f * std::atan(1.0f);
    const float theta = two_pi * u2;
    return {radius * std::cos(theta), radius * std::sin(theta)};
}

float PARK_MILLER() {
    ParkMillerData& p = PARK_MILLER_DATA;
    p.state = (PARK_MILLER_MULTIPLIER * p.state) % PARK_MILLER_MODULUS;
    // States from 2^31 - 64 up round to 1.0 in single precision: they give the largest single
    // below 1, so that a draw never reaches the end of a cumulative table.
    const float value = static_cast<float>(static_cast<double>(p.state) / 2147483648.0);
    return value < 1.0f ? value : RAN3_LARGEST;
}

}  // namespace ruvo
