#pragma once
// The segments of a board in turn, computed on a pool of threads. Every segment's set-points are
// computed as on the program thread (the same arithmetic in the same order), on a worker thread
// with its own signal arrays, compensation series and thread_local records. What a worker would
// write or show (progress texts and bars, debug and allocation-log lines) is kept and written by
// the program thread when the segment's turn comes, followed by the segment's pass of the record
// contract; so every file of the run comes out as in a run on one thread, and the Esc key is
// looked for, and the progress shown, on the program thread alone.
//
// A worker starts a segment from the program thread's transform registry, work-space stack and
// progress prefix as they were when it took the segment. The program thread takes the worker's
// result only when the records it started from are the ones the segment before left; otherwise
// (and when the worker met a stop, a failed allocation or a step that only the program thread may
// take) the program thread computes the segment again itself, with the workers paused, so that the
// first stop in segment order is the one the run meets.
#include <cstdint>
#include <functional>
#include <string_view>

#include "generation/steering_synthesis.hpp"

namespace ruvo {

// The environment variable that sets the number of segment threads, and the most it may set.
inline constexpr std::string_view THREADS_VARIABLE = "TALVIREN_THREADS";
inline constexpr int MAX_SEGMENT_THREADS = 256;

// The number of segment threads that TALVIREN_THREADS sets: a whole number 1 .. MAX_SEGMENT_THREADS
// (1 computes every segment on the program thread); 0 when it is not set or holds anything else.
// Then the program chooses for each board: its pool starts with two threads (or as many as paid on
// the board before) and, once their first segments are done, takes as many more as pay
// (THREADS_THAT_PAY), at most as many as the machine runs at once (MACHINE_THREAD_COUNT) and as
// their arrays fit in half the memory the system has available.
int CHOSEN_THREAD_COUNT();
int MACHINE_THREAD_COUNT();

// What the choice of a pool's threads reasons from, in seconds, as the pool has measured them.
struct PoolTimes {
    double segment = 0.0;   // the work of one segment on a thread of the pool
    double start = 0.0;     // what one more thread costs before it hands back its first segment
    double serial = 0.0;    // the program thread's own share of each segment: its block, the take
};

// The threads, from NOW (running) to MOST, that compute REMAINING segments soonest: K more threads
// cost K times T.start, and the pool hands back a segment every max(T.segment / threads, T.serial)
// seconds. By Amdahl's law threads beyond T.segment / T.serial do not pay: the program thread's
// share is then the bound. The fewest threads of the soonest finish.
int THREADS_THAT_PAY(std::int32_t remaining, const PoolTimes& t, int now, int most);

// The set-points of segment S in column 1 of the signal array of A (SINE_SIGNAL for components,
// SPECTRAL_SIGNAL for spectra), with A.ETA as compensation series; FALSE for a segment that gets
// none (an idle one). It leaves the label of the segment's progress bar in the progress prefix.
using SegmentSetpoints = std::function<bool(SynthesisArguments& a, std::int32_t s)>;

// Segments 1 .. COUNT of board PASS.board in turn: the set-points of each (SETPOINTS, in the
// array that SINES chooses) stored into OUT by a pass of the record contract covering that segment
// alone. Segments 1 .. SEQUENTIAL (those whose once-only set-ups the later ones read) are computed
// on the program thread, the others on a pool of segment threads (platform/ordered_pool.hpp).
void SEGMENTS_IN_TURN(SynthesisArguments& a, const SteeringOutput& out, const BoardPass& pass, std::int32_t count,
                      std::int32_t sequential, bool sines, const SegmentSetpoints& setpoints);

}  // namespace ruvo
