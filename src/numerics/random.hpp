#pragma once
// The random generator of the run: Knuth's subtractive method (uniform numbers in [0, 1)), and
// pairs of standard-normal numbers from it by the Box-Muller method. One sequence serves every
// caller, so the order of the draws is part of a run's result; equal seeds give equal streams.
// Besides, the Park-Miller sequence, which only the directions of a bimodal sea draw from.
#include <complex>
#include <cstdint>

#include "platform/one_based.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

inline constexpr std::int64_t RAN3_BASE = 1000000000;
inline constexpr std::int64_t RAN3_SEED_CONSTANT = 161803398;
inline constexpr int RAN3_TABLE_SIZE = 55;

// The generator's state between draws.
struct RandomData {
    OneBased<std::int64_t, RAN3_TABLE_SIZE> table{};         // V(1..55)
    std::int32_t j1 = 0;
    std::int32_t j2 = 0;
    bool initialised = false;
    void reset() { *this = RandomData{}; }
    bool operator==(const RandomData&) const = default;
};

inline RunRecord<RandomData> RANDOM_DATA;

// A uniform number in [0, 1): u x 1.0E-9 with u a whole number from 0 to 999999999. The first call
// of a run, and every call with SEED < 0, builds the table anew from |SEED| and sets SEED to 1.
float RAN3(std::int32_t& seed);

// Two independent standard-normal numbers (real and imaginary part) from two RAN3 draws.
std::complex<float> CNOR2(std::int32_t& seed);

// The minimal standard multiplicative congruential generator of Park and Miller, a sequence of its
// own: state := 48271 state mod (2^31 - 1), starting from 1 in every run; no seed is ever set.
inline constexpr std::int64_t PARK_MILLER_MULTIPLIER = 48271;
inline constexpr std::int64_t PARK_MILLER_MODULUS = 2147483647;   // 2^31 - 1

struct ParkMillerData {
    std::int64_t state = 1;
    void reset() { *this = ParkMillerData{}; }
    bool operator==(const ParkMillerData&) const = default;
};

inline RunRecord<ParkMillerData> PARK_MILLER_DATA;

// The next uniform number of the Park-Miller sequence: the new state / 2^31 in single precision,
// in (0, 1).
float PARK_MILLER();

}  // namespace ruvo
