#include "platform/run_record.hpp"

#include <algorithm>

#include "platform/units.hpp"
#include "platform/worker_thread.hpp"

namespace ruvo {
namespace {

// The registered records, newest first. Zero-initialised before any record registers itself.
RunRecordEntry* newest_record = nullptr;

}  // namespace

// The copies of a thread_local record on the threads of the segment pool are not registered:
// they live only while their thread runs, and the pool fills them before every segment.
RunRecordEntry::RunRecordEntry() : registered_(!on_worker_thread) {
    if (!registered_) return;
    next_ = newest_record;
    newest_record = this;
}

RunRecordEntry::~RunRecordEntry() {
    if (!registered_) return;
    for (RunRecordEntry** link = &newest_record; *link != nullptr; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            return;
        }
    }
}

std::vector<RunRecordEntry*> run_records() {
    std::vector<RunRecordEntry*> all;
    for (RunRecordEntry* e = newest_record; e != nullptr; e = e->next_) all.push_back(e);
    std::reverse(all.begin(), all.end());
    return all;
}

void reset_run_state() {
    for (RunRecordEntry* e = newest_record; e != nullptr; e = e->next_) e->reset();
    UNITS().close_all();
}

}  // namespace ruvo
