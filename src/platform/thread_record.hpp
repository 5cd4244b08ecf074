#pragma once
// Records of which a worker thread keeps a copy of its own. The segments of a board may be computed
// on a pool of threads (generation/segment_threads.hpp); the few records that the computation of a
// segment changes as it goes (the transform plans and registry, the progress prefix, the work
// arrays of the corrections) then exist once per worker thread. A worker binds its copy for as
// long as it runs (BindThreadRecord); THREAD_RECORD(X) is the calling thread's copy where one is
// bound, and the record X itself everywhere else (on the program thread, always). The binding is
// not run state: it exists only while a worker runs.
#include "platform/run_record.hpp"

namespace ruvo {

template <class T>
inline thread_local T* thread_record_copy = nullptr;

template <class T>
T& THREAD_RECORD(RunRecord<T>& record) {
    T* own = thread_record_copy<T>;
    return own != nullptr ? *own : record;
}

// Binds COPY as the calling thread's record of type T until the binding ends.
template <class T>
class BindThreadRecord {
public:
    explicit BindThreadRecord(T& copy) : previous_(thread_record_copy<T>) { thread_record_copy<T> = &copy; }
    ~BindThreadRecord() { thread_record_copy<T> = previous_; }
    BindThreadRecord(const BindThreadRecord&) = delete;
    BindThreadRecord& operator=(const BindThreadRecord&) = delete;

private:
    T* previous_;
};

// A step that only the program thread may take (the first call of a run or board that makes a
// table which every later call reads): on a worker thread it gives up the segment, which the
// program thread then computes itself (generation/segment_threads.hpp).
struct WorkerGivesUp {};
inline thread_local bool on_worker_thread = false;
inline void REQUIRE_PROGRAM_THREAD() {
    if (on_worker_thread) throw WorkerGivesUp{};
}

}  // namespace ruvo
