// The controller files beside the data file: the IFG file describes the facility, the set-point
// unit, the sample frequency, the amplification, the length of the series and every board's use,
// segments, idle segments and reflection-compensation settings; the STA file holds the start
// settings of the controller. Both are written under temporary names until the run ends normally.
#include <string>
#include <string_view>

#include "Ruvogen/messages.hpp"
#include "Ruvogen/output_files.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/utilities.hpp"
#include "generation/generation.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

constexpr std::int32_t IDLE_LETTERS_PER_LINE = 50;
constexpr float FULL_WEIGHT = 1.0f;   // a segment of this alpha has no ALPHA line

void write_line(std::int32_t unit, std::string_view line) {
    if (UNITS().write_record(unit, line) != 0) OUTPUT_WRITE_FAILED(unit);
}

// The data file's name with the extension EXT, opened on UNIT; an earlier run's file of that name
// is replaced.
void open_controller_file(std::int32_t unit, std::string_view ext) {
    std::int32_t length = 0;
    GUMEXT(DIRECTIVE_DATA.data_file.span(), length, ext);
    const std::string name = DIRECTIVE_DATA.data_file.str();
    OpenSpec how;
    how.action = UnitAction::Write;
    const int error = OPEN_OUTPUT_FILE(unit, name, how, OldFile::REPLACE_OLD);
    if (error == 0) return;
    FATAL_MESSAGE({" ", "An error occurred creating the ", "file " + name, " ", "Error: " + fmt_I_or_wider(error, 4)});
}

bool cyclic() { return !WAVETYPE_DATA.component_waves() || WAVETYPE_DATA.cyclic(); }

std::int32_t time_samples() {
    if (!WAVETYPE_DATA.component_waves()) return 2 * GRID_DATA.N_IN_SPECTRUM;
    return cyclic() ? COMPONENT_DATA.sample_count : COMPONENT_DATA.cycle_samples;
}

void board_block(std::int32_t unit, std::int32_t b) {
    const BoardData& d = BOARD_DATA;
    write_line(unit, "WAVEBOARD," + std::string(d.name(b).used()));
    if (!d.generates(b)) {
        write_line(unit, "  USE,NO");
        write_line(unit, "END:WAVEBOARD");
        return;
    }
    write_line(unit, "  USE,YES");
    const std::int32_t n = d.segment_count(b);
    write_line(unit, "  SEGMENTS," + fmt_I_or_wider(n, 3));
    for (std::int32_t first = 1; first <= n; first += IDLE_LETTERS_PER_LINE) {
        std::string line = "  IDLE,";
        for (std::int32_t s = first; s <= std::min(n, first + IDLE_LETTERS_PER_LINE - 1); ++s)
            line += d.idle(s, b) ? 'y' : 'n';
        write_line(unit, line);
    }
    const ArcData& arc = ARC_DATA;
    const auto mode = static_cast<std::size_t>(arc.mode(b));
    write_line(unit, "  ARC-MODE," + std::string(arc.mode_name[mode].sub(1, arc.mode_name_length[mode])));
    if (arc.mode(b) > 0) {
        for (std::int32_t s = 1; s <= n; ++s)
            if (arc.alpha(s, b) < FULL_WEIGHT)
                write_line(unit, "  ALPHA," + fmt_I_or_wider(s, 3) + "," + fmt_F_or_wider(arc.alpha(s, b), 8, 6));
    }
    write_line(unit, "END:WAVEBOARD");
}

}  // namespace

void MAKE_IFG_FILE() {
    UNIT_DATA.ifg_unit = FREEFILE(FIRST_FREE_UNIT);
    const std::int32_t ifg = UNIT_DATA.ifg_unit;
    open_controller_file(ifg, "IFG");
    const std::int32_t sta = FREEFILE(FIRST_FREE_UNIT);
    open_controller_file(sta, "STA");

    const std::string frequency = "FREQUENCY," + fmt_F_or_wider(GRID_DATA.sample_frequency, 10, 6);
    write_line(ifg, "FACILITY-FILE," + std::string(FACILITY_DATA.file_name.used()));
    write_line(ifg, FACILITY_DATA.setpoint_line.used());
    write_line(ifg, frequency);

    std::int64_t blades = 0;
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b)
        if (BOARD_DATA.generates(b)) blades += BOARD_DATA.segment_count(b);
    write_line(sta, frequency);
    write_line(sta, "BLADES," + fmt_I_or_wider(blades, 3));
    write_line(sta, "START,WAIT");

    write_line(ifg, "AMPLIFICATION," + fmt_F_or_wider(FACILITY_DATA.amplification / 1000.0f, 4, 2));
    const std::string samples = "TIME-SAMPLES," + fmt_I_or_wider(time_samples(), 7);
    write_line(ifg, samples);
    write_line(sta, samples);
    if (cyclic()) write_line(sta, "CYCLIC");
    write_line(sta, "CLOCK,1000,INTERN");
    write_line(ifg, cyclic() ? "CYCLIC,YES" : "CYCLIC,NO");
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) board_block(ifg, b);
}

}  // namespace ruvo
