#include "platform/run_record.hpp"

#include <algorithm>

#include "platform/units.hpp"

namespace ruvo {
namespace {

// The registered records, newest first. Zero-initialised before any record registers itself.
RunRecordEntry* newest_record = nullptr;

}  // namespace

RunRecordEntry::RunRecordEntry() {
    next_ = newest_record;
    newest_record = this;
}

RunRecordEntry::~RunRecordEntry() {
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
