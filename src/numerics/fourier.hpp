#pragma once
// The transform service: FOURIER turns a real series of 2N samples into its N+1 coefficient
// pairs and back, in place, on an array that the caller names; the domain registry remembers
// the domain ("TI" time, "FR" frequency) of every named array and refuses a call that asks for the
// domain an array already has. That and every other fault of a call comes back to the caller as a
// failure (a boxed message, or the transform package's error lines) with which the caller ends the
// run. The trace lines go to the sink that the run installs (FOURIER_TRACE).
//
// Layout: time domain, sample n (0-based) in x[n]; frequency domain, a_k in x[2k] and b_k in
// x[2k+1], k = 0..N. x has ndim >= 2N+2 values.
#include <array>
#include <cstdint>
#include <string_view>

#include "Ruvogen/failure.hpp"
#include "platform/fixed_text.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

inline constexpr int MAX_REGISTERED_VARIABLES = 500;
inline constexpr int REGISTERED_NAME_LENGTH = 50;

// Entries 1..count are in use, in the order of their registration (index i-1 here).
struct FourierRegistry {
    std::array<FixedText<REGISTERED_NAME_LENGTH>, MAX_REGISTERED_VARIABLES> variable_name;
    std::array<FixedText<2>, MAX_REGISTERED_VARIABLES> status;
    std::int32_t count = 0;
    void reset() { *this = FourierRegistry{}; }
    bool operator==(const FourierRegistry&) const = default;
};
inline RunRecord<FourierRegistry> PROGRAM_FOURIER_REGISTRY;
inline thread_local FourierRegistry& FOURIER_REGISTRY = this_thread_copy(PROGRAM_FOURIER_REGISTRY);

// Where the trace lines of FOURIER and SET_VARIABLE go, one call per line with the line's items;
// none: no trace. The DEBUG directive's step installs it, before any segment thread runs, which
// then only read it.
using TraceSink = void (*)(std::string_view items);
struct FourierTrace {
    TraceSink sink = nullptr;
    void reset() { *this = FourierTrace{}; }
    bool operator==(const FourierTrace&) const = default;
};
inline RunRecord<FourierTrace> FOURIER_TRACE;

inline constexpr std::string_view TIME_TO_FREQUENCY = "TIME-TO-FREQUENCY";
inline constexpr std::string_view FREQUENCY_TO_TIME = "FREQUENCY-TO-TIME";

// TIME-TO-FREQUENCY: a_k = (1/N) sum x_n cos(pi n k/N), b_k = -(1/N) sum x_n sin(pi n k/N).
// FREQUENCY-TO-TIME: x_n = (a_0 - b_N)/2 + ((a_N - b_0)/2)(-1)^n
//                          + sum_{k=1}^{N-1} (a_k cos(pi n k/N) - b_k sin(pi n k/N)).
// Values from x[2N+2] (forward) or x[2N] (inverse) up to x[ndim-1] are set to zero.
// Fails on a TYPE that is neither, a full registry, a domain the array already has, an array
// shorter than 2N+2 (each a boxed message, stop code 10) and on the transform package's refusals.
Status FOURIER(float* x, int ndim, int n, std::string_view type, std::string_view variable, std::string_view module);
// Sets the domain of VARIABLE to the first two characters of STATUS, registering it if new. Fails
// on a full registry (a boxed message, stop code 10).
Status SET_VARIABLE(std::string_view variable, std::string_view status, std::string_view module);
// Forgets VARIABLE (silently nothing when it is not registered).
void REMOVE_VARIABLE(std::string_view variable);

}  // namespace ruvo
