#include "platform/temporary_files.hpp"

#include <climits>
#include <cstring>

#include <atomic>

#include <pthread.h>
#include <unistd.h>

namespace ruvo {
namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs lock-free flags");

// One name of the table. The program thread writes the name before it sets `used` and clears
// `used` before the entry is written again, so that a handler that interrupts it reads whole names
// only. The other threads never take the terminating signals (TerminatingSignalsHeld).
struct SignalRemovedFile {
    std::atomic<bool> used{false};
    char path[PATH_MAX];
};

// State of the process, not of a run: the table lives as long as the handler may read it.
SignalRemovedFile SIGNAL_REMOVED_FILES[MAX_SIGNAL_REMOVED_FILES];

sigset_t terminating_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signo : TERMINATING_SIGNALS) sigaddset(&set, signo);
    return set;
}

}  // namespace

std::string temporary_name(std::string_view path, int attempt) {
    std::string name(path);
    name += '.';
    name += std::to_string(::getpid());
    if (attempt > 0) name += "-" + std::to_string(attempt);
    name += ".tmp";
    return name;
}

bool remove_at_signal(std::string_view path) {
    if (path.empty() || path.size() >= PATH_MAX || path.find('\0') != std::string_view::npos) return false;
    for (SignalRemovedFile& entry : SIGNAL_REMOVED_FILES) {
        if (entry.used.load()) continue;
        std::memcpy(entry.path, path.data(), path.size());
        entry.path[path.size()] = '\0';
        entry.used.store(true);
        return true;
    }
    return false;
}

void forget_at_signal(std::string_view path) {
    for (SignalRemovedFile& entry : SIGNAL_REMOVED_FILES)
        if (entry.used.load() && path == entry.path) entry.used.store(false);
}

std::vector<std::string> files_removed_at_signal() {
    std::vector<std::string> names;
    for (const SignalRemovedFile& entry : SIGNAL_REMOVED_FILES)
        if (entry.used.load()) names.emplace_back(entry.path);
    return names;
}

void remove_files_at_signal() noexcept {
    for (SignalRemovedFile& entry : SIGNAL_REMOVED_FILES)
        if (entry.used.load()) ::unlink(entry.path);
}

TerminatingSignalsHeld::TerminatingSignalsHeld() {
    const sigset_t held = terminating_signals();
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

TerminatingSignalsHeld::~TerminatingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace ruvo
