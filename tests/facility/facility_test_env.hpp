#pragma once
// Runs of the facility description: the start of a run with a small command file (DEPTH, DATA,
// general directives and the FACILITY command), then WAVEBOARD; the records as WAVEBOARD left them,
// whichever way the run ended, with the run's report. Paging is off, so every box shows all its
// lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/startup.hpp"
#include "driver/directives.hpp"
#include "facility/waveboard.hpp"
#include "model/constants.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/stop.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {

// A board's block with the two lines every block needs (HINGE and DEFLECTION) unless BODY gives
// its own.
inline std::string wave_board(const std::string& head, const std::string& body = "") {
    std::string b = body;
    if (b.find("HINGE") == std::string::npos) b += "HINGE,NO\n";
    if (b.find("DEFLECTION") == std::string::npos) b += "DEFLECTION,0.3\n";
    return head + "\n" + b + "END:WAVEBOARD\n";
}

// START and END of two boards that frame one corner as the layout check wants it: board 1 along
// the y axis, board 2 across the corner beyond board 1's END, 1 m from each corner end, so that
// no segment stands behind the other board.
inline const std::string BOARD_1_LINE = "START,X=0,Y=0\nEND,X=0,Y=10\n";
inline const std::string BOARD_2_LINE = "START,X=1,Y=11\nEND,X=11,Y=11\n";

struct FacilitySetup {
    std::string facility;                             // BASIN.POS in the run's directory (none when empty)
    std::string command = "FACILITY,BASIN.POS\n";    // after DEPTH and DATA
    // General directives before COMMAND: by default the facility needs no reflection-compensation file.
    std::string general = "REFLECTION-COMPENSATION,NO\n";
    std::string depth = "0.8";
    std::vector<RunFile> files;
    std::optional<std::string> ruvopc;
    std::function<void()> before;                     // after the general directives, before WAVEBOARD
    bool unknown_keywords_expected = false;           // the facility has lines that no reader takes
};

struct FacilityRun {
    RunResult result;
    std::string directory;                            // the run's directory
    FacilityData facility;
    BoardData boards;
    SidewallData sidewall;
    KfactorData kfactors;
    bool reflection_compensation = true;

    bool normal_end() const { return result.exit_status == 0; }
    std::vector<BoxLines> boxes() const { return boxes_of(result.report); }
    // The first box, or "(no box)".
    BoxLines first_box() const {
        const std::vector<BoxLines> all = boxes();
        return all.empty() ? BoxLines{"(no box)"} : all.front();
    }
};

inline FacilityRun read_facility(const FacilitySetup& setup) {
    FacilityRun run;
    RunSetup s;
    s.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    s.command_file = "DEPTH," + setup.depth + "\nDATA,OUT\n" + setup.general + setup.command;
    if (!setup.facility.empty()) s.files.push_back({"BASIN.POS", setup.facility});
    s.files.insert(s.files.end(), setup.files.begin(), setup.files.end());
    s.ruvopc = setup.ruvopc;
    s.unknown_keywords_expected = setup.unknown_keywords_expected;
    const std::function<void()> before = setup.before;
    s.entry = [&run, before] {
        run.directory = std::filesystem::current_path().string();
        const auto keep = [&run] {
            run.facility = FACILITY_DATA;
            run.boards = BOARD_DATA;
            run.sidewall = SIDEWALL_DATA;
            run.kfactors = KFACTOR_DATA;
            run.reflection_compensation = DIRECTIVE_DATA.reflection_compensation;
        };
        INITPR(SYSTEM_NAME, PROGRAM_ID, PROGRAM_VERSION, BANNER_SECONDS);
        CONSTA();
        GET_VARIOUS_DIRECTIVES();
        if (before) before();
        try {
            WAVEBOARD();
        } catch (const RunStop&) {
            keep();
            throw;
        }
        keep();
        ENDPR();
        STOP_RUN_TEXT(NORMAL_END);
    };
    run.result = run_talviren(s);
    return run;
}

inline FacilityRun read_facility(const std::string& facility) {
    FacilitySetup setup;
    setup.facility = facility;
    return read_facility(setup);
}

// The lines of the report between the echo's heading and its closing line.
inline std::vector<std::string> echo_lines(const std::string& report) {
    std::vector<std::string> lines;
    bool inside = false;
    for (const std::string& line : lines_of(report)) {
        if (line.rfind("++++ FACILITY file ", 0) == 0) {
            inside = true;
            lines.push_back(line);
        } else if (inside) {
            lines.push_back(line);
            if (line == "++++++++") break;
        }
    }
    return lines;
}

}  // namespace ruvo::test
