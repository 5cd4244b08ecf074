#pragma once
// What the threads of another process wait in, as the system tells it (/proc/PID/task/TID/syscall):
// so that a test knows that the program has come to a wait (for room on a terminal, say) instead of
// counting on time.
#include <sys/syscall.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace ruvo::test {

// One thread in a system call: its id, the call's number and its first arguments.
struct ThreadWait {
    pid_t thread = 0;
    long call = -1;
    std::vector<unsigned long long> arguments;
};

// The threads of PID that are in a system call now (one that runs is left out).
inline std::vector<ThreadWait> thread_waits(pid_t pid) {
    std::vector<ThreadWait> waits;
    std::error_code error;
    for (const std::filesystem::directory_entry& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "syscall");
        ThreadWait wait;
        if (!(in >> wait.call)) continue;
        wait.thread = static_cast<pid_t>(std::stol(task.path().filename().string()));
        for (std::string argument; wait.arguments.size() < 3 && in >> argument;)
            wait.arguments.push_back(std::stoull(argument, nullptr, 16));
        if (wait.arguments.size() == 3) waits.push_back(wait);
    }
    return waits;
}

// Whether the system tells what a thread waits in.
inline bool thread_waits_told() {
    std::ifstream in("/proc/self/syscall");
    long call = -1;
    return static_cast<bool>(in >> call);
}

// Whether WAIT is a wait in poll (or ppoll) for COUNT descriptors without a time limit.
inline bool waits_in_poll_without_limit(const ThreadWait& wait, unsigned long long count) {
#ifdef SYS_poll
    if (wait.call == SYS_poll)
        return wait.arguments[1] == count && (wait.arguments[2] & 0xffffffffULL) == 0xffffffffULL;
#endif
    return wait.call == SYS_ppoll && wait.arguments[1] == count && wait.arguments[2] == 0;
}

// Whether WAIT is a pause of a thread that sleeps (nanosleep).
inline bool sleeps(const ThreadWait& wait) {
#ifdef SYS_nanosleep
    if (wait.call == SYS_nanosleep) return true;
#endif
    return wait.call == SYS_clock_nanosleep;
}

}  // namespace ruvo::test
