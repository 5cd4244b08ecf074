#pragma once
// The transform kernel behind FFT and REALS: self-sorting (Stockham) radix-8, 4, 2, 3 and 5 passes
// and a general odd-radix pass, on interleaved complex data, with the tables of each length in a
// plan of FFT_PLAN_DATA. The passes alternate between the caller's array and FFT_PLAN_DATA.scratch.
#include <cstddef>

#include "FFT/fft.hpp"

namespace ruvo::fft_kernel {

// The plan of complex length n >= 1 with its stage tables (made when the length is not kept), and
// work buffers for that length.
const FftPlan& complex_plan(int n);
// The plan of complex length n >= 1 with the half-turn table of the real-series conversion.
const FftPlan& real_plan(std::ptrdiff_t n);

// Runs the passes of a complex plan: the first reads `start`, the next reads what the previous
// wrote, alternating with `other`. The result is in `start` for an even pass count and in `other`
// for an odd one; the pointer to it is returned. Unscaled.
float* run_passes(const FftPlan& plan, float* start, float* other, bool inverse);

// run_passes() in the wide form (kernel_wide.cpp); only where wide_form_available().
float* run_passes_wide(const FftPlan& plan, float* start, float* other, bool inverse);
// real_post() (forward) or real_pre() (inverse) in the wide form.
void convert_wide(const FftPlan& plan, const float* src, float* dst, float f, bool inverse);

// Forward conversion with a real plan of length n: from the complex transform z (n values) to the
// real-series transform x (n+1 values), X_k = f [(A + B) - i e^(-i pi k/n) (A - B)] with A = Z_k,
// B = conj Z_(n-k), Z_n = Z_0. z and x may be the same array.
void real_post(const FftPlan& plan, const float* z, float* x, float f);
// Inverse conversion: Z_k = f [(A + B) + i e^(+i pi k/n) (A - B)], A = X_k, B = conj X_(n-k),
// k = 0..n-1; position n of z receives the mirror value of k = 0. z and x may be the same array.
void real_pre(const FftPlan& plan, const float* x, float* z, float f);

// dst(0 .. count-1) = src * f.
void copy_scaled(const float* src, float* dst, std::size_t count, float f);

}  // namespace ruvo::fft_kernel
