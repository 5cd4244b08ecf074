#pragma once
// A whole run in-process: a fresh temporary directory with its own DEVICE.CNF, command file and
// further files, the clock pinned, no terminal (a virtual screen, no keyboard thread), the program
// arguments set. The run entry is called, its stop caught, every unit closed, and the exit status,
// the stop text and the contents of the report, the error file and the named output files are
// returned. The current directory, the program arguments, RUVOPC and the clock are restored and
// the run state is reset afterwards. A run that does not end within the hang limit ends the test
// process, saying so (HangBound).
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "platform/screen.hpp"

namespace ruvo::test {

// A run that does not wait ends in well under a second; one that waits never does. A loaded machine
// (or a sanitizer's build) may take many times as long: the limit only tells a run that waits.
inline constexpr auto HANG_LIMIT = std::chrono::seconds(60);

// DEVICE.CNF of a test run unless a test gives its own: every setting at its default.
inline constexpr std::string_view DEFAULT_DEVICE_CNF = "* DEVICE.CNF of a test run\n";
// The clock of a test run: Wednesday 27 July 2005, 15:07.
inline constexpr CivilTime DEFAULT_RUN_CLOCK{2005, 7, 27, 15, 7, 0, 0};
// Stands for the run's directory in program_path, arguments and ruvopc.
inline constexpr std::string_view RUN_DIRECTORY_TOKEN = "{dir}";

struct RunFile {
    std::string name;      // relative to the run's directory; sub-directories are made
    std::string content;   // written exactly as given
};

struct RunSetup {
    // DEVICE.CNF in the run's directory; none at all when empty.
    std::optional<std::string> device_cnf = std::string(DEFAULT_DEVICE_CNF);
    // The command file; none when empty.
    std::optional<std::string> command_file;
    std::string command_file_name = "TALVIREN.KDF";
    std::vector<RunFile> files;
    // Run string, argument 1 on.
    std::vector<std::string> arguments;
    // Argument 0, the program's own path (its directory is the program directory).
    std::string program_path = "{dir}/bin/TALVIREN";
    // RUVOPC during the run; unset when empty.
    std::optional<std::string> ruvopc;
    // Files whose contents the result returns (names relative to the run's directory).
    std::vector<std::string> output_files;
    CivilTime clock = DEFAULT_RUN_CLOCK;
    // Keys waiting in the key buffer when the run starts.
    std::string keys;
    // What the run does; empty: default_run_entry.
    std::function<void()> entry;
    // The screen of the run (make_null_screen: no terminal, the screen lines go to the process's
    // standard error); empty: a virtual screen, which stands for a terminal.
    std::function<std::unique_ptr<Screen>()> screen;
    // The run may list lines of its command or facility file whose keyword the program does not
    // read; without it such a list fails the test (the inputs of the tests use only known keywords).
    bool unknown_keywords_expected = false;
    // The run may list fields of the lines it reads that the program does not read; without it
    // such a list fails the test (the inputs of the tests hold only fields the program reads).
    bool unread_fields_expected = false;
    // The bound of the run (HangBound): HANG_LIMIT but in a test of the bound itself, which asks
    // that it ends a run that waits, not that it be quick.
    std::chrono::seconds hang_limit = HANG_LIMIT;
};

struct RunResult {
    bool stopped = false;            // the entry ended with a stop of the run
    int exit_status = -1;            // as main() would return it; -1 when the entry just returned
    std::string stop_text;           // as main() would write it
    std::string report_name;         // file name of the report unit ("" when none was open)
    std::string report;
    std::string error_file_name;     // a separate error file ("" when the report serves)
    std::string error_file;
    std::map<std::string, std::string> files;   // the output files that exist, by the asked name
    std::vector<std::string> left;   // the names of the files in the run's directory at its end, sorted
    std::string standard_error;      // what went to unit 0 (the screen text without a terminal)
    std::vector<std::string> screen; // the rows of the virtual screen at the end (none for another screen)
};

// The start-up of a run followed by its normal end: INITPR, ENDPR, stop "normal end".
void default_run_entry();

RunResult run_talviren(const RunSetup& setup);

// The lines of TEXT (a final line end does not open another line).
std::vector<std::string> lines_of(const std::string& text);

}  // namespace ruvo::test
