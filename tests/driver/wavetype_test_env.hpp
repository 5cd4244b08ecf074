#pragma once
// A run for the WAVETYPE block tests: the report and error unit on a temporary file (paging off,
// so every box line is written), the temporary directory as the current one (so FILE lines name
// files there), a command file on the command unit, the default time grid, and one board.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/run_records.hpp"
#include "model/constants.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/units.hpp"
#include "support/run_fixture.hpp"
#include "support/run_helper.hpp"
#include "support/temp_dir.hpp"

namespace ruvo::test {

class WavetypeRun : public ReportRun {
protected:
    static constexpr int COMMAND_UNIT = 10;
    static constexpr int DEBUG_UNIT = 31;

    void SetUp() override {
        ReportRun::SetUp();
        CONSTA();
        GRID_DATA.dt = 0.04f;
        GRID_DATA.sample_frequency = 25.0f;
        GRID_DATA.F_NYQUIST = 12.5f;
        DIRECTIVE_DATA.frequency_factor = 1.0f;
        boards({false});
    }

    // The boards of the facility: one per flag, directional or not, named B1, B2.
    static void boards(std::vector<bool> directional) {
        BOARD_DATA.board_count = static_cast<std::int32_t>(directional.size());
        for (std::size_t b = 1; b <= directional.size(); ++b) {
            BOARD_DATA.directional(b) = directional[b - 1];
            BOARD_DATA.name(b) = "B" + std::to_string(b);
            BOARD_DATA.max_frequency(b) = 5.0f;
        }
    }

    // TEXT as the command file, open on the command unit.
    void command(std::string_view text) {
        UNITS().close(COMMAND_UNIT);
        OpenSpec how;
        how.name = dir_.write("RUN.KDF", text);
        how.status = UnitStatus::Old;
        how.action = UnitAction::Read;
        ASSERT_EQ(UNITS().open(COMMAND_UNIT, how), 0);
        UNIT_DATA.command_unit = COMMAND_UNIT;
        set_keyword_file(COMMAND_UNIT, KeywordFile::COMMAND);
    }

    // The block WAVETYPE,NAME / BODY / END:WAVETYPE in the block buffer, as the full check leaves
    // it (wave type and TMA flag set). BODY lines end with '\n'.
    void block(std::string_view name, std::string_view body) {
        command("WAVETYPE," + std::string(name) + "\n" + std::string(body) + "END:WAVETYPE\n");
        VULREG("WAVETYPE", "END:WAVETYPE", COMMAND_UNIT, BlockNeed::NEEDED, ReaderMode::CHANGE);
        WAVETYPE_DATA.wave_type = 0;
        for (int i = 1; i <= WAVETYPE_DATA.type_count; ++i)
            if (WAVETYPE_DATA.type_name(i) == name) WAVETYPE_DATA.wave_type = i;
    }

    // A file NAME in the current (temporary) directory.
    void file(std::string_view name, std::string_view content) { dir_.write(name, content); }
    // The fixture NAME of the test data folder, copied into the current directory as AS.
    void use_fixture(std::string_view name, std::string_view as) {
        std::filesystem::copy_file(fixture(name), dir_.path() / std::string(as),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // Debug reports on, into DEBUG.TXT.
    void debug_on() { ReportRun::debug_on(DEBUG_UNIT); }
    std::vector<std::string> debug_lines() { return lines_of(debug_text()); }

    BoxLines only_box() {
        auto all = boxes_of_the_fault(report());
        EXPECT_EQ(all.size(), 1u) << report();
        return all.empty() ? BoxLines{"(no box)"} : all.front();
    }

    // The block line I of the buffer, up to its length.
    static std::string block_line(int i) {
        return std::string(READER_DATA.block_line(i).sub(1, READER_DATA.block_line_length(i)));
    }
    // READER_DATA.current_line moved onto the first line of the block whose field 1 is KEY.
    static void at(std::string_view key) {
        READER_DATA.restart = true;
        ASSERT_TRUE(ZOEK(key)) << key;
    }

private:
};

}  // namespace ruvo::test
