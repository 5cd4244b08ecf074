#pragma once
// A run for the sizing tests: the report and error unit on a temporary file (paging off), a
// command file with one WAVETYPE block opened on the command unit and the block in the block
// buffer, the default time grid of the general directives and one board of 5 Hz.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/run_records.hpp"
#include "model/constants.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "support/run_fixture.hpp"

namespace ruvo::test {

class SizingRun : public ReportRun {
protected:
    static constexpr int COMMAND_UNIT = 10;
    static constexpr int DEBUG_UNIT = 30;

    void SetUp() override {
        ReportRun::SetUp();
        CONSTA();
        set_time_step(0.04f);
        DIRECTIVE_DATA.frequency_factor = 1.0f;
        BOARD_DATA.board_count = 1;
        BOARD_DATA.max_frequency(1) = 5.0f;
        FACILITY_DATA.min_frequency = 0.02;
    }

    static void set_time_step(float dt) {
        GRID_DATA.dt = dt;
        GRID_DATA.sample_frequency = 1.0f / dt;
        GRID_DATA.F_NYQUIST = 0.5f / dt;
    }

    // The command file TEXT on the command unit.
    void open_command_file(std::string_view text) {
        OpenSpec how;
        how.name = dir_.write("RUN.KDF", text);
        how.status = UnitStatus::Old;
        how.action = UnitAction::Read;
        ASSERT_EQ(UNITS().open(COMMAND_UNIT, how), 0);
        UNIT_DATA.command_unit = COMMAND_UNIT;
        set_keyword_file(COMMAND_UNIT, KeywordFile::COMMAND);
    }

    // The command file with the block "WAVETYPE,<name of TYPE>", BODY and "END:WAVETYPE" on the
    // command unit, the block in the block buffer and WAVETYPE_DATA.wave_type set.
    void load_block(int type, std::string_view body) {
        open_command_file("WAVETYPE," + WAVETYPE_DATA.type_name(type).str() + "\n" + std::string(body) +
                          "END:WAVETYPE\n");
        VULREG("WAVETYPE", "END:WAVETYPE", COMMAND_UNIT, BlockNeed::NEEDED, ReaderMode::CHANGE);
        WAVETYPE_DATA.wave_type = type;
    }

    // Debug reports on, into the file DEBUG.TXT of the temporary directory.
    void debug_on() { ReportRun::debug_on(DEBUG_UNIT); }

    // The lines of the first boxed message of the report.
    BoxLines first_box() {
        auto all = boxes_of_the_fault(report());
        return all.empty() ? BoxLines{"(no box)"} : all.front();
    }
};

}  // namespace ruvo::test
