#include "Ruvogen/startup.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Ruvogen/dates.hpp"
#include "Ruvogen/device_config.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/run_string.hpp"
#include "Ruvogen/screen_keyboard.hpp"
#include "Ruvogen/utilities.hpp"
#include "platform/file_names.hpp"
#include "platform/fortran_format.hpp"
#include "platform/program_arguments.hpp"
#include "platform/stop.hpp"
#include "platform/terminal.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

constexpr std::int32_t KEYBOARD_UNIT = 5;
constexpr std::int32_t SCREEN_UNIT = 6;
constexpr std::int32_t COMMAND_UNIT = 10;
constexpr std::int32_t REPORT_UNIT = 11;
constexpr int STOP_START_UP = 1;

// Where the banner stands in the window (0-based) and its fixed rows.
constexpr int BANNER_FIRST_ROW = 7;
constexpr int BANNER_COLUMN = 14;
constexpr std::string_view BANNER_FRAME_ROW = "#                                                 #";
constexpr std::string_view BANNER_PROGRAM_ROW = "#  Program :                     Version          #";
constexpr std::string_view BANNER_TEXT_ROW_1 = "#  Steering signals for laboratory wave makers    #";
constexpr std::string_view BANNER_TEXT_ROW_2 = "#  A key continues.                               #";
static_assert(BANNER_FRAME_ROW.size() == BANNER_WIDTH && BANNER_PROGRAM_ROW.size() == BANNER_WIDTH &&
              BANNER_TEXT_ROW_1.size() == BANNER_WIDTH && BANNER_TEXT_ROW_2.size() == BANNER_WIDTH);
constexpr int BANNER_SYSTEM_COLUMN = 3;
constexpr int BANNER_PROGRAM_COLUMN = 15;
constexpr int BANNER_PROGRAM_LAST_COLUMN = 32;   // the program name keeps clear of "Version"
constexpr int BANNER_VERSION_COLUMN = 43;
// The longest banner time a wait is asked for.
constexpr float BANNER_SECONDS_LIMIT = 86400.0f;

bool run_without_files(std::string_view program) { return !program.empty() && program.front() == '-'; }

std::string_view without_dash(std::string_view text) {
    return run_without_files(text) ? text.substr(1) : text;
}

}  // namespace

void INITPR(std::string_view system, std::string_view program, float version, float seconds) {
    RUN_DATA.version = version;
    UNIT_DATA.keyboard_unit = KEYBOARD_UNIT;
    UNIT_DATA.screen_unit = SCREEN_UNIT;
    UNIT_DATA.command_unit = COMMAND_UNIT;
    UNIT_DATA.report_unit = REPORT_UNIT;
    // The window closes without asking: the terminal screen is restored at every way out of the
    // program, so there is nothing to set here.
    PEEKSTART();
    PAGE_DATA.line_colour[0] = 7;
    PAGE_DATA.line_colour[1] = 0;
    PAGE_DATA.head_colour[0] = 15;
    PAGE_DATA.head_colour[1] = 0;
    RUNSTR();
    if (!run_without_files(program)) {
        TELL_UNUSED_ARGUMENTS();
        CHECK_RUN_STRING_NAMES();
    }
    PROGRM(program);
    DIRPR(RUN_DATA.program_directory);

    OPEN_DEVICE_FILE();
    INITCL(DEVICE_DATA.unit);
    DEVICE_DISPLAY();
    DEVICE_LIMITS();
    // Before the report, error and command files: a stop here touches none of them.
    CHECK_PROGRESS_FILE_NAME();

    CLS(PAGE_DATA.start_background);
    VERSION(system, program, RUN_DATA.version, seconds);

    if (!run_without_files(program)) {
        OUTPUT(DEVICE_REPORT_NAME(program));
        SETLU(UNIT_DATA.report_unit, SetluWord::INIT);
        PAGN2(PageWord::INIT, " ");
        ERUNIT();
        INPUT(program);
        std::int32_t lu = PAGE_DATA.unit;
        PRCOLL(lu);
    }
    DEVICE_PROGRESS();
    DEVICE_PLOTTER();
}

void NAME_TOO_LONG(std::string_view what, std::string_view where, std::string_view name, int limit) {
    end_stderr_line();
    WARN_BEFORE_STOP();
    UNITS().write_record(0, " The name of the " + std::string(what) + " " + std::string(where) + " has more than " +
                                std::to_string(limit) + " characters:");
    UNITS().write_record(0, "    " + std::string(name));
    UNITS().write_record(0, " Please give a shorter name.");
    STOP_RUN(STOP_START_UP);
}

void PROGRM(std::string_view program) {
    FixedText<PROGRAM_NAME_LENGTH> identifier(program);
    TIMEGEN();
    RUN_DATA.program_name.assign(without_dash(identifier.used()));
    RUN_DATA.program_name_length = CHARL(RUN_DATA.program_name);
    NEWP(-1);
    PAGN2(PageWord::INIT, " ");
}

bool DIRPR(std::string& dir) {
    const std::vector<std::string>& arguments = program_arguments();
    const std::string path = arguments.empty() ? std::string() : arguments.front();
    const std::size_t separator = path.find_last_of("\\/");
    dir = separator != std::string::npos ? path.substr(0, separator + 1)
                                         : executable_directory();   // a bare name, found along the PATH
    return true;
}

void VERSION(std::string_view system, std::string_view program, float version, float seconds) {
    TMMODE();
    if (!(seconds > 0.0f)) return;
    CSRTYP();

    std::array<FixedText<BANNER_WIDTH>, BANNER_ROWS> row;
    std::string top(BANNER_WIDTH, '#');
    top[0] = '\xB0';
    top[1] = '\xB1';
    top[2] = '\xB2';
    row[0] = top;
    row[8] = std::string(BANNER_WIDTH, '#');
    for (int i : {1, 2, 4, 7}) row[static_cast<std::size_t>(i)] = BANNER_FRAME_ROW;
    row[3] = BANNER_PROGRAM_ROW;
    row[5] = BANNER_TEXT_ROW_1;
    row[6] = BANNER_TEXT_ROW_2;

    // The texts stay inside the frame.
    const std::string system_text =
        std::string(system.substr(0, static_cast<std::size_t>(CHARL(system)))) + " ";
    const int system_room = BANNER_WIDTH - 1 - BANNER_SYSTEM_COLUMN;
    row[1].assign_sub(BANNER_SYSTEM_COLUMN,
                      BANNER_SYSTEM_COLUMN + std::min<int>(static_cast<int>(system_text.size()), system_room) - 1,
                      system_text);
    const std::string_view name = without_dash(program.substr(0, static_cast<std::size_t>(CHARL(program))));
    const int name_room = BANNER_PROGRAM_LAST_COLUMN - BANNER_PROGRAM_COLUMN + 1;
    if (!name.empty())
        row[3].assign_sub(BANNER_PROGRAM_COLUMN,
                          BANNER_PROGRAM_COLUMN + std::min<int>(static_cast<int>(name.size()), name_room) - 1, name);
    row[3].assign_sub(BANNER_VERSION_COLUMN, BANNER_VERSION_COLUMN + 3, fmt_F(version, 4, 2));

    const std::int32_t attr = 32 * PAGE_DATA.line_colour[1] + PAGE_DATA.line_colour[0];
    CLRPAG(PAGE_DATA.line_colour[1]);
    for (int i = 0; i < BANNER_ROWS; ++i) {
        const auto& r = row[static_cast<std::size_t>(i)];
        PUTST2(BANNER_FIRST_ROW + i, BANNER_COLUMN, attr, r.length(), r.view());
    }

    const float span = std::min(seconds, BANNER_SECONDS_LIMIT);
    const auto whole = static_cast<std::int32_t>(span);
    const auto hundredths = static_cast<std::int32_t>((span - static_cast<float>(whole)) * 100.0f);
    TIMOUT(0, 0, whole, hundredths);
    CLRPAG(7);
}

}  // namespace ruvo
