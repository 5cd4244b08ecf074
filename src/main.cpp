// talviren: computes steering signals for laboratory wave makers.
//
// main() sets the platform up (screen, keyboard, signals, run string, unit table), runs the main
// sequence, and is the one place that catches the stop of a run: it removes the output files that
// did not get their names and closes every unit (a file that could not be written changes the
// stop), also after a fault of the program itself, gives the terminal back and turns the stop into
// the exit status. Nothing of the program allocates before main(); a lack of memory in the set-up
// is a stop of its own (code 10), and the end of a run needs no memory to say how it stopped.
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "main_sequence.hpp"
#include "platform/keys.hpp"
#include "platform/program_arguments.hpp"
#include "platform/screen.hpp"
#include "platform/stop.hpp"
#include "platform/temporary_files.hpp"
#include "platform/terminal.hpp"
#include "platform/units.hpp"

namespace {

// The stop of a run that has no memory (the code of the out-of-memory box).
constexpr int NO_MEMORY_STOP = 10;

// The room a run must find when main() starts. A failed allocation is told by an exception, which
// itself needs memory: when the allocation that failed has left none, the C++ run-time takes it
// from an emergency store that it makes before main(). A process started with so little room that
// the store could not be made would end by abort() at its first failed allocation; with this much
// room now, there was room for the store then.
constexpr std::size_t ROOM_TO_START = std::size_t{256} * 1024;

bool room_to_start() {
    // Through a volatile pointer, so that the compiler neither leaves the allocation out nor takes
    // its success for granted.
    void* volatile room = std::malloc(ROOM_TO_START);
    const bool found = room != nullptr;
    std::free(room);
    return found;
}

// The files of a run closed, the output files that did not get their names removed, whatever
// stopped the run; without memory even for that, the temporary files are removed all the same.
void end_of_run(ruvo::RunStop& stop) {
    try {
        ruvo::CLOSE_RUN_FILES(stop);
    } catch (...) {
        ruvo::remove_files_at_signal();
    }
}

void set_up(int argc, char** argv) {
    // Before any other thread: SIGTSTP and SIGCONT are the job-control thread's.
    ruvo::hold_job_control_signals();
    ruvo::install_terminal_signal_handlers();
    // A write beyond the file-size limit then fails like any other, and the run says so with its
    // stop, instead of being ended by the signal.
    std::signal(SIGXFSZ, SIG_IGN);
    ruvo::UNITS();
    ruvo::set_screen(ruvo::make_default_screen());
    if (::isatty(STDIN_FILENO)) ruvo::start_keyboard();
    ruvo::start_job_control();
    ruvo::set_program_arguments(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    if (!room_to_start()) {
        ruvo::write_no_memory_line();
        const ruvo::RunStop stop{ruvo::RunStop::Kind::Code, NO_MEMORY_STOP, {}};
        stop.write_message();
        return stop.exit_status();
    }
    ruvo::RunStop stop;
    // The line of a fault of the program itself ("" when there was none).
    char fault[256] = "";
    // No memory even to set the program up.
    bool no_memory = false;
    try {
        set_up(argc, argv);
        ruvo::TALVIREN();
    } catch (ruvo::RunStop& s) {
        stop = std::move(s);
        // A file that could not be written in full turns even a normal end into a failure.
        end_of_run(stop);
    } catch (const std::bad_alloc&) {
        // Only the set-up comes here: the main sequence turns a lack of memory into its own stop.
        no_memory = true;
        stop = ruvo::RunStop{ruvo::RunStop::Kind::Code, NO_MEMORY_STOP, {}};
        end_of_run(stop);
    } catch (const std::exception& e) {
        // A fault of the program itself: still remove the output files that did not get their
        // names, give the terminal back and say what happened.
        std::snprintf(fault, sizeof fault, "talviren: internal error: %s", e.what());
        ruvo::RunStop internal;
        end_of_run(internal);
    } catch (...) {
        std::snprintf(fault, sizeof fault, "talviren: internal error");
        ruvo::RunStop internal;
        end_of_run(internal);
    }

    std::vector<std::string> hidden_lines;
    try {
        hidden_lines = ruvo::UNITS().take_hidden_error_lines();
        ruvo::UNITS().close_all();
    } catch (const std::bad_alloc&) {
        // No unit table, or its files closed and only the standard streams not entered again.
    }
    ruvo::stop_keyboard();
    ruvo::restore_terminal();
    ruvo::set_screen(nullptr);
    for (const std::string& line : hidden_lines) std::cerr << line << '\n';
    if (no_memory) ruvo::write_no_memory_line();
    if (fault[0] == '\0') {
        stop.write_message();
        return stop.exit_status();
    }
    ruvo::write_all(STDERR_FILENO, fault, std::strlen(fault));
    ruvo::write_all(STDERR_FILENO, "\n", 1);
    return 2;
}
