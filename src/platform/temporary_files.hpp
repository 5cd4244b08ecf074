#pragma once
// Temporary files: the names they get beside the files they are to become, and their removal when
// a terminating signal ends the process.
//
// A temporary name carries the process id, so that no other run, at the same time or later, uses
// it: a file that a killed run left (SIGKILL, a power cut) neither blocks nor takes the place of
// the temporary files of a later run. Such a leftover is told by its name, the final name followed
// by a point, the process id of its run and ".tmp" (RUN1.DAT.4711.tmp), and may be deleted once
// its run has ended.
//
// The handler of a terminating signal may neither allocate nor lock, so the names of the pending
// temporary files wait in a table of fixed room, entered when each file is made.
#include <signal.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo {

// The signals that end a run from outside: Ctrl-C, kill, a closed terminal, a screen write into a
// pipe whose reader has gone (SIGPIPE), the user's and the timers' signals, a limit met. Each ends
// the process by default (SIGQUIT, SIGXCPU and SIGSYS with a core dump). The faults of the program
// itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) are not among them.
inline constexpr int TERMINATING_SIGNALS[] = {
    SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
    SIGSYS,
};

// Pending temporary files that the table holds at most.
inline constexpr std::size_t MAX_SIGNAL_REMOVED_FILES = 32;

// The temporary name beside PATH: PATH, '.', the process id and ".tmp". From ATTEMPT 1 on (a
// leftover of an earlier process with the same id holds the name) "-ATTEMPT" follows the id.
std::string temporary_name(std::string_view path, int attempt = 0);

// Enters PATH in the table of files that a terminating signal removes. False when it does not fit:
// a name longer than the system takes, or a full table. Called by the program thread.
bool remove_at_signal(std::string_view path);
// Takes PATH out of the table (it got its final name, or it was removed).
void forget_at_signal(std::string_view path);
// The names in the table.
std::vector<std::string> files_removed_at_signal();
// Removes every file of the table. Async-signal-safe: for the handlers of the signals that end
// the process.
void remove_files_at_signal() noexcept;

// While it lives, the terminating signals wait on the calling thread: one that comes in the
// meantime takes effect when the guard ends. For a step that a signal must not cut in two (a
// temporary file made and entered in the table; the renames that give the outputs their names),
// and around the start of every other thread of the program, which keeps the mask it starts with,
// so that the program thread alone takes these signals.
class TerminatingSignalsHeld {
public:
    TerminatingSignalsHeld();
    ~TerminatingSignalsHeld();
    TerminatingSignalsHeld(const TerminatingSignalsHeld&) = delete;
    TerminatingSignalsHeld& operator=(const TerminatingSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

}  // namespace ruvo
