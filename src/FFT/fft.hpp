#pragma once
// Mixed-radix fast Fourier transform package: complex transforms of any length in place (FFT),
// the conversion between the complex transform of N values and the transform of 2N real values
// (REALS), and the small work-space stack (ISTKGT, ISTKRL) whose capacity decides which lengths
// the package accepts.
//
// Data: real parts RE and imaginary parts IM read with an index increment |SENSE|; the system
// passes one interleaved array, RE = X(1), IM = X(2), SENSE = +-2. SENSE < 0 is the unscaled
// transform with exp(-2 pi i jk/N); SENSE > 0 the inverse, scaled by 1/N.
//
// A routine of the package that is called with arguments it cannot take hands its error lines and
// stop back to its caller (Status), which ends the run with them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Ruvogen/failure.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

inline constexpr int MAX_FFT_FACTORS = 15;   // longest factor list the package accepts
inline constexpr int ISTAK_CAPACITY = 100;   // words of the work-space stack
inline constexpr int ISTAK_BOOKKEEPING = 10; // words 1-10 keep the stack's own bookkeeping

// The work-space stack. Words are 1-based as documented: word 1 the block count, word 2 the
// current top LNOW, word 3 the highest top, word 4 the capacity, word 5 the bookkeeping length,
// words 6-10 the item sizes of types 1 to 5. Each block is followed by its type and the previous top.
struct WorkStackData {
    std::array<std::int32_t, ISTAK_CAPACITY> istak{};
    std::int32_t& word(int i) { return istak[static_cast<std::size_t>(i - 1)]; }
    std::int32_t word(int i) const { return istak[static_cast<std::size_t>(i - 1)]; }
    std::int32_t lnow() const { return word(2); }
    void reset();
    WorkStackData() { reset(); }
    bool operator==(const WorkStackData&) const = default;
};
inline RunRecord<WorkStackData> PROGRAM_WORK_STACK_DATA;
inline thread_local WorkStackData& WORK_STACK_DATA = this_thread_copy(PROGRAM_WORK_STACK_DATA);

// Factor list of a transform length: square factors F(1..s), the square-free factors, then the
// square factors again in reverse order; c entries in all. pmax and fmax size the work space.
struct FftFactors {
    int count = 0;       // c
    int square = 0;      // s
    int pmax = 0;
    int fmax = 0;
    std::array<int, 32> f{};
};
// Factors n. False when the list would have more than MAX_FFT_FACTORS entries (the list is then
// incomplete) and for n < 1; n = 1 has the empty list.
bool FFT_FACTORS(std::int64_t n, FftFactors& factors);

namespace fft_kernel {
bool wide_form_available();  // the processor runs the kernel's wide (AVX2) passes
}

// Precomputed tables of the transform kernel for one complex length, made at its first use.
inline constexpr int MAX_FFT_STAGES = 48;
struct FftPlan {
    int n = 0;                                   // complex length (0: slot unused)
    int stage_count = 0;                         // 0: stage tables not made yet
    std::array<int, MAX_FFT_STAGES> radix{};
    std::array<std::size_t, MAX_FFT_STAGES> table_offset{};  // in floats, into twiddles
    std::vector<float> twiddles;                 // per stage and p: (cos, -sin) of 2 pi p k / (radix m)
    std::vector<float> half_turn;                // (cos, -sin) of pi k / n, k = 0 .. n/2 + 1 (empty: not made)
    std::uint64_t last_use = 0;                  // FftPlanData::uses at the last transform
    std::size_t floats() const { return twiddles.size() + half_turn.size(); }
    bool operator==(const FftPlan&) const = default;
};

// The plans of the lengths used last, so that a run that transforms series of several lengths in
// turn makes each length's tables once. At most MAX_FFT_PLANS lengths are kept, and the tables of
// the others than the one in use take at most MAX_FFT_PLAN_FLOATS floats; beyond, the least
// recently used plan is dropped. The work buffers are shared and grow to the longest length used;
// nothing is allocated per call.
inline constexpr int MAX_FFT_PLANS = 8;
inline constexpr std::size_t MAX_FFT_PLAN_FLOATS = std::size_t{1} << 26;  // 256 MB
// The transforms made, counted by complex length n (a real series of 2n samples counts at n): what
// a run spends at least on its transforms. Lengths beyond the first MAX_COUNTED_LENGTHS are counted
// with the last one.
inline constexpr int MAX_COUNTED_LENGTHS = 16;
struct TransformCount {
    int n = 0;                                   // 0: entry unused
    std::uint64_t count = 0;
    bool operator==(const TransformCount&) const = default;
};
struct FftPlanData {
    std::array<FftPlan, MAX_FFT_PLANS> plans;
    std::uint64_t uses = 0;                      // plan look-ups so far: the clock of last_use
    std::uint64_t plans_made = 0;                // stage tables made (a length made again counts again)
    bool wide_passes = fft_kernel::wide_form_available();  // same results either way
    std::vector<float> scratch;                  // 2n + 4 floats: the other buffer of the passes
    std::vector<float> line;                     // 2n + 4 floats: one strided line, gathered
    std::array<TransformCount, MAX_COUNTED_LENGTHS> made{};
    void reset() { *this = FftPlanData{}; }
    bool operator==(const FftPlanData&) const = default;
};
inline RunRecord<FftPlanData> PROGRAM_FFT_PLAN_DATA;
inline thread_local FftPlanData& FFT_PLAN_DATA = this_thread_copy(PROGRAM_FFT_PLAN_DATA);

// Adds TIMES transforms of complex length N to FFT_PLAN_DATA.made.
void COUNT_TRANSFORMS(int n, std::uint64_t times);

// Transform of N complex values along one dimension of a SEGMENTS x N x SPACING array, in place.
// A zero argument fails with stop code 100, a length of more than 15 factors or beyond the work
// space without a code.
Status FFT(float* re, float* im, int segments, int n, int spacing, int sense);
// Complex transform of N values <-> transform of 2N real values; positions 0..N are used. A zero N
// or SENSE fails without a stop code.
Status REALS(float* re, float* im, int n, int sense);
// Work-space stack: index of the first item of a new block of COUNT items of TYPE (1 to 5); a
// block beyond the capacity fails without a stop code.
Result<int> ISTKGT(int count, int type);
// Releases the BLOCKS most recently allocated blocks; a broken back pointer fails without a stop
// code. Bookkeeping words out of order give a warning on the error unit, and the release goes on.
Status ISTKRL(int blocks);

// The real-series transforms of the transform service, with FFT's and REALS's checks and
// failures, in one sweep over the data. x holds 2n+2 values.
// n >= 0 (the magnitude, as FFT and REALS use it).
// Forward: samples x_m (m < 2n) -> scale * X_k, X_k = sum_m x_m e^(-i pi m k/n), k = 0..n, as
// (re, im) pairs; the same as FFT and REALS with SENSE -2 followed by a multiplication by scale.
Status REAL_FORWARD(float* x, int n, float scale);
// Inverse: pairs X_k (k = 0..n) -> samples scale * sum_{k<2n} X_k e^(+i pi m k/n), X_(2n-k) =
// conj X_k; the same as REALS and FFT with SENSE +2 followed by a multiplication by 2n * scale.
Status REAL_INVERSE(float* x, int n, float scale);

}  // namespace ruvo
