// FFT and REALS: argument checks, the factor list with its limit, the work-space bookkeeping,
// and the hand-over to the kernel (kernel.cpp) on the caller's array.
#include "FFT/fft.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FFT/kernel.hpp"
#include "Ruvogen/failure.hpp"
#include "Ruvogen/run_records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

void error_line(const std::string& line) { UNITS().write_record(UNIT_DATA.error_unit, line); }

// The checks before a transform: no zero argument, at most 15 factors of n, and work space for
// the rotation factors and the permutation cycles. False when n = 1, where nothing is to be done.
Result<bool> admit_transform(int segments, int n_arg, int spacing, int sense) {
    // Only the magnitude of N counts, and n = 1 returns false before the zero checks, so the other
    // arguments are not examined for a length of one.
    const long long n = std::llabs(static_cast<long long>(n_arg));
    if (n == 1) return false;
    // SENSE x TOTAL = 0, TOTAL = |SEGMENTS x SPACING x n|, asked factor by factor (no overflow).
    if (sense == 0 || segments == 0 || spacing == 0 || n == 0) {
        return error_lines_failure({" ERROR - ZERO IN FFT PARAMETERS" + fmt_I(segments, 10) + fmt_I(n_arg, 10) +
                                    fmt_I(spacing, 10) + fmt_I(sense, 10)},
                                   100);
    }
    FftFactors factors;
    if (!FFT_FACTORS(n, factors)) {
        return error_lines_failure({" ERROR - FFT PARAMETER N HAS MORE THAN 15 FACTORS-" + fmt_I(n_arg, 20)},
                                   std::nullopt);
    }
    // The work space of the rotation factors and of the permutation cycles; its capacity
    // decides which lengths are accepted. The kernel's own tables live in FFT_PLAN_DATA.
    if (const Result<int> rotations = ISTKGT(4 * factors.fmax, 3); !rotations.ok()) return rotations.failure();
    if (const Result<int> cycles = ISTKGT(factors.pmax, 2); !cycles.ok()) return cycles.failure();
    // Both probe blocks are released at once.
    if (const Status released = ISTKRL(2); !released.ok()) return released.failure();
    // The top, the highest top and the bookkeeping length go back to 10 after the release. No
    // probe leaves a trace, and the next call again starts on an empty stack.
    WorkStackData& stack = WORK_STACK_DATA;
    stack.word(2) = ISTAK_BOOKKEEPING;
    stack.word(3) = ISTAK_BOOKKEEPING;
    stack.word(5) = ISTAK_BOOKKEEPING;
    return true;
}

// Failures here carry no stop code and add a line for the administrator; unlike admit_transform, n
// = 1 is accepted.
Status admit_reals(int n, int sense) {
    if (sense == 0 || n == 0) {
        return error_lines_failure(
            {" ERROR - ZERO IN REALS PARAMETERS" + fmt_I(n, 10) + fmt_I(sense, 10), " WARN ADMINISTRATOR"},
            std::nullopt);
    }
    return {};
}

// Dump line of the work-space stack: words 1-10, then words LNOW-1 and LNOW.
std::string stack_dump() {
    const WorkStackData& stack = WORK_STACK_DATA;
    std::string line;
    for (int i = 1; i <= 10; ++i) line += fmt_I(stack.word(i), 6);
    const int lnow = stack.lnow();
    // LNOW comes from the stack itself and may be damaged, so any index outside 1..ISTAK_CAPACITY
    // is printed as 0 instead of being read.
    for (int i : {lnow - 1, lnow}) line += fmt_I(i >= 1 && i <= ISTAK_CAPACITY ? stack.word(i) : 0, 6);
    return line;
}

// The shared buffer only grows, never shrinks. A pointer taken from it stays valid only until a
// later call enlarges it.
std::vector<float>& line_buffer(std::size_t floats) {
    std::vector<float>& line = FFT_PLAN_DATA.line;
    if (line.size() < floats) line.resize(floats);
    return line;
}

}  // namespace

// This is the empty stack: no blocks, top and highest top at the 10 bookkeeping words, capacity
// 100, and item sizes 1, 1, 1, 2, 2 for types 1 to 5.
void WorkStackData::reset() {
    istak.fill(0);
    word(1) = 0;
    word(2) = ISTAK_BOOKKEEPING;
    word(3) = ISTAK_BOOKKEEPING;
    word(4) = ISTAK_CAPACITY;
    word(5) = ISTAK_BOOKKEEPING;
    word(6) = 1;
    word(7) = 1;
    word(8) = 1;
    word(9) = 2;
    word(10) = 2;
}

bool FFT_FACTORS(std::int64_t n, FftFactors& fl) {
    fl = FftFactors{};
    // The list is cleared first, so 0 and negative n fail with an empty list, and n = 1 succeeds
    // with one.
    if (n < 2) return n == 1;  // nothing to factor (1: the empty list)
    auto append = [&fl](int f) {
        if (fl.count >= MAX_FFT_FACTORS) return false;
        fl.f[static_cast<std::size_t>(fl.count++)] = f;
        return true;
    };
    std::int64_t r = n;
    // Each factor 16 is kept as one square factor 4, standing for 4 x 4.
    while (r % 16 == 0) {
        if (!append(4)) return false;
        r /= 16;
    }
    // An odd d whose square divides the rest is entered once as a square factor. Factors of 2 that
    // remain after this are at most 8.
    for (std::int64_t d = 3; d * d <= r; d += 2) {
        while (r % (d * d) == 0) {
            if (!append(static_cast<int>(d))) return false;
            r /= d * d;
        }
    }
    // A rest of 2, 3 or 4 becomes the single middle (square-free) factor. A rest of 1 leaves no
    // middle factor.
    if (r <= 4) {
        fl.square = fl.count;
        if (r != 1 && !append(static_cast<int>(r))) return false;
    } else {
        // A leftover 4 or 8 gives one more square factor 2; the odd rest is then square-free.
        if (r % 4 == 0) {
            if (!append(2)) return false;
            r /= 4;
        }
        fl.square = fl.count;
        fl.pmax = static_cast<int>(std::max<std::int64_t>(2 * fl.square + 2, r - 1));
        // d runs 2, 3, 5, 7, 9, 11, ...: ((d + 1) / 2) * 2 + 1 turns 2 into 3 and then adds 2 each
        // time.
        for (std::int64_t d = 2; d <= r; d = ((d + 1) / 2) * 2 + 1) {
            if (d * d > r) {
                // What is left has no divisor up to its root: it is the last prime.
                if (!append(static_cast<int>(r))) return false;
                break;
            }
            if (r % d == 0) {
                if (!append(static_cast<int>(d))) return false;
                r /= d;
            }
        }
    }
    // With at most one square-free factor, pmax is replaced, even in the branch where it was set
    // to r - 1: for n = 97 it becomes 2.
    if (fl.count <= fl.square + 1) fl.pmax = fl.count + fl.square + 1;
    if (fl.count + fl.square > MAX_FFT_FACTORS) return false;
    // This appends the square factors in reverse. For n = 60 the list is [2, 3, 5] with square =
    // 1, and it becomes [2, 3, 5, 2], count 4.
    for (int i = fl.square; i >= 1; --i) fl.f[static_cast<std::size_t>(fl.count++)] = fl.f[static_cast<std::size_t>(i - 1)];
    // Here f[count - square - 1] is the last square-free factor, or for a rest of 1 the last
    // square factor. For n = 60 this gives fmax = max(5, 2) = 5.
    fl.fmax = fl.f[static_cast<std::size_t>(fl.count - fl.square - 1)];
    if (fl.square > 0) fl.fmax = std::max(fl.fmax, fl.f[static_cast<std::size_t>(fl.square - 1)]);
    return true;
}

void COUNT_TRANSFORMS(int n, std::uint64_t times) {
    auto& made = FFT_PLAN_DATA.made;
    // If all 16 entries hold other lengths, the count goes to the last entry, which keeps its own
    // n.
    TransformCount* entry = &made.back();
    for (TransformCount& c : made) {
        if (c.n == n || c.n == 0) {
            entry = &c;
            break;
        }
    }
    if (entry->n == 0) entry->n = n;
    entry->count += times;
}

Result<int> ISTKGT(int count, int type) {
    WorkStackData& stack = WORK_STACK_DATA;
    const int item = (type >= 1 && type <= 5) ? stack.word(5 + type) : 1;
    const int int_item = stack.word(7);
    const long long lnow = stack.lnow();
    // Positions are counted in items of the requested type. With top 10 and type 4 (item size 2),
    // first = 9 / 2 + 2 = 6, that is, words 11 and 12. For count 1, top = (6 * 2 - 1) + 3 = 14.
    const long long first = (lnow * int_item - 1) / item + 2;
    const long long top = ((first - 1 + count) * item - 1) / int_item + 3;
    if (top > stack.word(4)) {
        return error_lines_failure(
            {" OVERFLOW OF COMMON ARRAY ISTAK --- NEED" + fmt_I(top, 10), stack_dump(), " WARN ADMINISTRATOR"},
            std::nullopt);
    }
    const int t = static_cast<int>(top);
    // The two words after each block hold its type and the previous top. ISTKRL pops blocks by
    // reading this back pointer.
    stack.word(t - 1) = type;
    stack.word(t) = static_cast<std::int32_t>(lnow);
    stack.word(1) += 1;
    stack.word(2) = t;
    stack.word(3) = std::max(stack.word(3), t);
    return static_cast<int>(first);
}

Status ISTKRL(int blocks) {
    WorkStackData& stack = WORK_STACK_DATA;
    // The bookkeeping words must satisfy word 5 <= LNOW <= word 3 <= word 4.
    if (!(stack.word(5) <= stack.lnow() && stack.lnow() <= stack.word(3) && stack.word(3) <= stack.word(4))) {
        // A warning only: the release goes on.
        error_line(" WARNING...ISTAK(2),ISTAK(3),ISTAK(4) OR ISTAK(5) HIT");
        error_line(stack_dump());
    }
    for (int b = blocks; b > 0; --b) {
        const int lnow = stack.lnow();
        const bool readable = lnow >= 1 && lnow <= ISTAK_CAPACITY;
        const int v = readable ? stack.word(lnow) : 0;
        // The saved previous top must lie between the bookkeeping length and the block's type
        // word. Any other value stops the release, leaving the blocks already popped released.
        if (!readable || v < stack.word(5) || v >= lnow - 1) {
            return error_lines_failure({" WARNING...POINTER AT ISTAK(LNOW) OVERWRITTEN",
                                        "           DE-ALLOCATION NOT COMPLETED", stack_dump(), " WARN ADMINISTRATOR"},
                                       std::nullopt);
        }
        stack.word(1) -= 1;
        // A block is popped by making its saved previous top the current top again. A count of
        // zero or less releases nothing.
        stack.word(2) = v;
    }
    return {};
}

Status FFT(float* re, float* im, int segments, int n_arg, int spacing, int sense) {
    const Result<bool> admitted = admit_transform(segments, n_arg, spacing, sense);
    if (!admitted.ok()) return admitted.failure();
    // A length of one leaves the data untouched and counts no transform.
    if (!admitted.value()) return {};
    // Lengths, counts and index products in 64 bits: the admitted length fits an int, its
    // products with the segment count and the spacing need not.
    const std::ptrdiff_t n = std::llabs(static_cast<long long>(n_arg));
    const bool inverse = sense > 0;
    const std::ptrdiff_t step = std::abs(sense);
    const float unit = 1.0f / static_cast<float>(n);
    const std::size_t floats = 2 * static_cast<std::size_t>(n);
    const FftPlan& plan = fft_kernel::complex_plan(static_cast<int>(n));
    // The scratch pointer is taken only after complex_plan, because that call may enlarge and move
    // the scratch buffer.
    float* scratch = FFT_PLAN_DATA.scratch.data();
    const std::ptrdiff_t nseg = std::llabs(static_cast<long long>(segments));
    const std::ptrdiff_t nspn = std::llabs(static_cast<long long>(spacing));
    // One transform is counted for each line: SEGMENTS x SPACING lines of length n.
    COUNT_TRANSFORMS(static_cast<int>(n), static_cast<std::uint64_t>(nseg * nspn));

    if (step == 2 && im == re + 1 && nspn == 1) {
        // Interleaved values, one contiguous transform per segment: straight on the caller's array.
        for (std::ptrdiff_t b = 0; b < nseg; ++b) {
            float* data = re + 2 * n * b;
            float* result = fft_kernel::run_passes(plan, data, scratch, inverse);
            if (inverse) {
                // run_passes returns whichever buffer holds the result. copy_scaled both applies
                // 1/n and moves the result back; when result is data, it scales in place.
                fft_kernel::copy_scaled(result, data, floats, unit);
            } else if (result != data) {
                std::memcpy(data, result, floats * sizeof(float));
            }
        }
        return {};
    }
    // Any other layout: each line is gathered, transformed and put back.
    float* line = line_buffer(floats + 4).data();
    for (std::ptrdiff_t b = 0; b < nseg; ++b) {
        for (std::ptrdiff_t a = 0; a < nspn; ++a) {
            // Element (b, j, a) sits at a + SPACING (j + n b), times the step. With n 4, SPACING
            // 3, step 2, b = 1, a = 2, j = 3, first = 14 and at = (14 + 9) * 2 = 46.
            const std::ptrdiff_t first = a + nspn * n * b;
            for (std::ptrdiff_t j = 0; j < n; ++j) {
                const std::ptrdiff_t at = (first + nspn * j) * step;
                line[2 * j] = re[at];
                line[2 * j + 1] = im[at];
            }
            // line and scratch are distinct buffers, so the result may be in either one, and it is
            // read through result.
            float* result = fft_kernel::run_passes(plan, line, scratch, inverse);
            const float f = inverse ? unit : 1.0f;
            for (std::ptrdiff_t j = 0; j < n; ++j) {
                const std::ptrdiff_t at = (first + nspn * j) * step;
                re[at] = result[2 * j] * f;
                im[at] = result[2 * j + 1] * f;
            }
        }
    }
    return {};
}

Status REALS(float* re, float* im, int n_arg, int sense) {
    const std::ptrdiff_t n = std::llabs(static_cast<long long>(n_arg));
    if (const Status admitted = admit_reals(n_arg, sense); !admitted.ok()) return admitted;
    const FftPlan& plan = fft_kernel::real_plan(n);
    const std::ptrdiff_t step = std::abs(sense);
    // Interleaved data are converted in place: SENSE < 0 takes the complex transform to the real
    // transform, and SENSE > 0 goes the other way.
    if (step == 2 && im == re + 1) {
        if (sense < 0) fft_kernel::real_post(plan, re, re, 0.5f);
        else fft_kernel::real_pre(plan, re, re, 0.5f);
        return {};
    }
    float* line = line_buffer(2 * static_cast<std::size_t>(n) + 4).data();
    // N + 1 pairs are gathered, positions 0..N, into a buffer of 2N + 4 floats.
    for (std::ptrdiff_t j = 0; j <= n; ++j) {
        line[2 * j] = re[j * step];
        line[2 * j + 1] = im[j * step];
    }
    if (sense < 0) fft_kernel::real_post(plan, line, line, 0.5f);
    else fft_kernel::real_pre(plan, line, line, 0.5f);
    for (std::ptrdiff_t j = 0; j <= n; ++j) {
        re[j * step] = line[2 * j];
        im[j * step] = line[2 * j + 1];
    }
    return {};
}

Status REAL_FORWARD(float* x, int n, float scale) {
    // The transform is counted before any check, and it is counted for n = 1 as well.
    COUNT_TRANSFORMS(n, 1);
    float* result = x;
    // For n = 1 no complex pass runs, and the conversion reads x itself.
    const Result<bool> admitted = admit_transform(1, n, 1, -2);
    if (!admitted.ok()) return admitted.failure();
    if (admitted.value()) {
        const FftPlan& plan = fft_kernel::complex_plan(n);
        result = fft_kernel::run_passes(plan, x, FFT_PLAN_DATA.scratch.data(), false);
    }
    if (const Status conversion = admit_reals(n, -2); !conversion.ok()) return conversion;
    // scale is folded into the conversion's factor, 0.5 scale, so the multiplication by scale
    // costs no extra sweep.
    fft_kernel::real_post(fft_kernel::real_plan(n), result, x, 0.5f * scale);
    return {};
}

Status REAL_INVERSE(float* x, int n, float scale) {
    COUNT_TRANSFORMS(n, 1);
    // The REALS check comes first here, matching the order REALS then FFT.
    if (const Status admitted = admit_reals(n, 2); !admitted.ok()) return admitted;
    const FftPlan& conversion = fft_kernel::real_plan(n);
    const Result<bool> admitted = admit_transform(1, n, 1, 2);
    if (!admitted.ok()) return admitted.failure();
    if (!admitted.value()) {
        fft_kernel::real_pre(conversion, x, x, scale);
        return {};
    }
    // complex_plan and real_plan pick the slot by n alone, so both return one slot, now holding
    // both kinds of tables.
    const FftPlan& plan = fft_kernel::complex_plan(n);  // the same plan as the conversion's
    float* scratch = FFT_PLAN_DATA.scratch.data();
    // Start in the buffer from which the passes end in x.
    const bool even = plan.stage_count % 2 == 0;
    float* start = even ? x : scratch;
    // scale stands in for REALS's 0.5, and the inverse passes add no 1/n. This gives 0.5 * (1/n) *
    // 2n * scale = scale, the product stated for REALS followed by FFT.
    fft_kernel::real_pre(plan, x, start, scale);
    fft_kernel::run_passes(plan, start, even ? scratch : x, true);
    return {};
}

}  // namespace ruvo
