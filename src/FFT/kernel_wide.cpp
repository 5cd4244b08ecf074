// The kernel's passes compiled for processors with AVX2, whose 256-bit vectors take four complex
// values at once; chosen at run time, so the program runs on any x86-64 processor. The standard
// headers come before the target switch, so that nothing shared with the rest of the program is
// compiled for AVX2.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <utility>

#include "FFT/fft.hpp"
#include "FFT/kernel.hpp"

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define RUVO_WIDE_FORM 1
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "FFT/kernel_passes.hpp"

namespace ruvo::fft_kernel {

#if defined(RUVO_WIDE_FORM)

float* run_passes_wide(const FftPlan& plan, float* start, float* other, bool inverse) {
    return inverse ? run_all<true, true>(plan, start, other) : run_all<false, true>(plan, start, other);
}

void convert_wide(const FftPlan& plan, const float* src, float* dst, float f, bool inverse) {
    if (inverse) convert<true, true>(plan, src, dst, f);
    else convert<false, true>(plan, src, dst, f);
}

#pragma GCC pop_options

bool wide_form_available() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#else

float* run_passes_wide(const FftPlan& plan, float* start, float* other, bool inverse) {
    return inverse ? run_all<true, false>(plan, start, other) : run_all<false, false>(plan, start, other);
}

void convert_wide(const FftPlan& plan, const float* src, float* dst, float f, bool inverse) {
    if (inverse) convert<true, false>(plan, src, dst, f);
    else convert<false, false>(plan, src, dst, f);
}

bool wide_form_available() { return false; }

#endif

}  // namespace ruvo::fft_kernel
