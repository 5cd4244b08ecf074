#pragma once
// Runs of the main sequence, or of its first steps, through the whole-run helper, and the pieces of
// their report and debug file that the driver tests look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/startup.hpp"
#include "driver/debug_directive.hpp"
#include "driver/directives.hpp"
#include "main_sequence.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "platform/stop.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {

// The start of a run up to and with the general directives; AT_END sees the records then. The run
// ends normally.
inline void directives_entry(const std::function<void()>& at_end) {
    INITPR(SYSTEM_NAME, PROGRAM_ID, PROGRAM_VERSION, BANNER_SECONDS);
    CONSTA();
    GET_DEBUG_DIRECTIVE();
    GET_VARIOUS_DIRECTIVES();
    if (at_end) at_end();
    ENDPR();
    STOP_RUN_TEXT(NORMAL_END);
}

// The whole main sequence; BEFORE runs first, AT_STOP sees the records as the run left them,
// whichever way it ended.
inline void main_sequence_entry(const std::function<void()>& before, const std::function<void()>& at_stop) {
    if (before) before();
    try {
        TALVIREN();
    } catch (const RunStop&) {
        if (at_stop) at_stop();
        throw;
    }
}

// A run of the general directives with COMMAND as the command file.
inline RunResult run_directives(const std::string& command, const std::function<void()>& at_end = {},
                                std::vector<RunFile> files = {}, std::vector<std::string> outputs = {}) {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = command;
    setup.files = std::move(files);
    setup.output_files = std::move(outputs);
    setup.entry = [at_end] { directives_entry(at_end); };
    return run_talviren(setup);
}

// A whole run of the command file COMMAND with the facility file BASIN.POS of the fixtures.
inline RunResult run_main(const std::string& command, const std::function<void()>& before = {},
                          const std::function<void()>& at_stop = {}, std::vector<std::string> outputs = {}) {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = command;
    setup.files = {{"BASIN.POS", fixture("BASIN.POS")}};
    setup.output_files = std::move(outputs);
    setup.entry = [before, at_stop] { main_sequence_entry(before, at_stop); };
    return run_talviren(setup);
}

// The lines of the first boxed message of REPORT, between its head and its closing line.
inline BoxLines first_box(const std::string& report) {
    const std::vector<BoxLines> all = boxes_of(report);
    return all.empty() ? BoxLines{"(no box)"} : all.front();
}

}  // namespace ruvo::test
