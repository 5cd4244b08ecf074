#pragma once
// What a worker thread has of its own. The segments of a board may be computed on a pool of
// threads (generation/segment_threads.hpp) while the program thread alone writes and shows what
// they produce, in segment order, so that every file of the run comes out as in a run on one
// thread. On a worker thread:
//
// - the few records that the computation of a segment changes as it goes (the transform plans,
//   the work-space stack, the transform registry, the progress prefix, the work arrays of the
//   corrections) have a copy per thread (this_thread_copy, platform/run_record.hpp): each thread
//   of the pool works on its own, which the pool owns and fills from the program thread's before
//   every segment;
// - every line for a unit, progress text, progress bar and allocation report is kept in the
//   thread's DeferredOutput instead, for the program thread to write in its turn;
// - a step that only the program thread may take (a set-up that makes what later calls read, a
//   boxed message, the completion of the report) gives the segment up (WorkerGivesUp): the program
//   thread then computes that segment itself, in its turn, and meets the same step there.
//
// None of this is run state: it exists only while a worker runs. A worker's thread_local objects
// have no destructors: the C library must allocate to register one, and a thread that starts
// without memory for it would abort the program.
#include <cstdint>
#include <string>
#include <vector>

namespace ruvo {

// True on a thread of the segment pool, false on the program thread.
inline thread_local bool on_worker_thread = false;

// What a worker thread would have written or shown, in the order it came.
enum class DeferredKind {
    RECORD,       // a line for a unit: number the unit, text the line
    PAGE,         // PAGN2: number the control word, text the text
    BAR_START,    // INIBAR: text the label, number the first pass, value the last, step the step
    BAR_STEP,     // BAR
    ALLOCATION,   // ALLOCATION: value the bytes, number the status, text the name, hint the remedy
};

struct DeferredEvent {
    DeferredKind kind = DeferredKind::RECORD;
    std::int32_t number = 0;
    std::int64_t value = 0;
    std::int32_t step = 0;
    std::string text;
    std::string hint;
};

struct DeferredOutput {
    std::vector<DeferredEvent> events;
};

// The calling thread's deferred output while it is a worker; nullptr on the program thread.
inline thread_local DeferredOutput* deferred_output = nullptr;

// The segment given up by a worker thread at a step that only the program thread may take.
struct WorkerGivesUp {};

inline void REQUIRE_PROGRAM_THREAD() {
    if (on_worker_thread) throw WorkerGivesUp{};
}

}  // namespace ruvo
