// talviren: computes steering signals for laboratory wave makers.
//
// main() sets the platform up (screen, keyboard, signals, run string), runs the main sequence, and
// is the one place that catches the stop of a run: it removes the output files that did not get
// their names and closes every unit (a file that could not be written changes the stop), also after
// a fault of the program itself, gives the terminal back and turns the stop into the exit status.
#include <csignal>
#include <exception>
#include <iostream>
#include <string>

#include <unistd.h>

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

// The files of a run closed, the output files that did not get their names removed, whatever
// stopped the run; without memory even for that, the temporary files are removed all the same.
void end_of_run(ruvo::RunStop& stop) {
    try {
        ruvo::CLOSE_RUN_FILES(stop);
    } catch (...) {
        ruvo::remove_files_at_signal();
    }
}

}  // namespace

int main(int argc, char** argv) {
    ruvo::install_terminal_signal_handlers();
    // A write beyond the file-size limit then fails like any other, and the run says so with its
    // stop, instead of being ended by the signal.
    std::signal(SIGXFSZ, SIG_IGN);
    ruvo::set_screen(ruvo::make_default_screen());
    if (::isatty(STDIN_FILENO)) ruvo::start_keyboard();
    ruvo::set_program_arguments(argc, argv);

    int status = 2;
    std::string text;
    try {
        ruvo::TALVIREN();
    } catch (ruvo::RunStop& stop) {
        // A file that could not be written in full turns even a normal end into a failure.
        end_of_run(stop);
        status = stop.exit_status();
        text = stop.message();
    } catch (const std::exception& e) {
        // A fault of the program itself: still remove the output files that did not get their
        // names, give the terminal back and say what happened.
        ruvo::RunStop internal;
        end_of_run(internal);
        text = std::string("talviren: internal error: ") + e.what();
    } catch (...) {
        ruvo::RunStop internal;
        end_of_run(internal);
        text = "talviren: internal error";
    }

    ruvo::UNITS().close_all();
    ruvo::stop_keyboard();
    ruvo::restore_terminal();
    ruvo::set_screen(nullptr);
    for (const std::string& line : ruvo::UNITS().take_hidden_error_lines()) std::cerr << line << '\n';
    if (!text.empty()) std::cerr << text << '\n';
    return status;
}
