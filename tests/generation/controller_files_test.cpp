// The IFG and STA controller files, byte for byte: the facility and set-point lines, the sample
// frequency, amplification and length of the series, the board blocks with their idle segments and
// compensation weights, and the fields that take more room than their width when a value needs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Ruvogen/output_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "generation_test_env.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

class ControllerFiles : public GenerationRun {
protected:
    void SetUp() override {
        GenerationRun::SetUp();
        for (std::size_t code = 0; code < ARC_MODE_NAMES.size(); ++code) {
            ARC_DATA.mode_name[code] = ARC_MODE_NAMES[code];
            ARC_DATA.mode_name_length[code] = static_cast<std::int32_t>(ARC_MODE_NAMES[code].size());
        }
        FACILITY_DATA.file_name = "TANKS/BASIN.POS";
        FACILITY_DATA.setpoint_line = "SETPOINT-RESOLUTION,.002,DEGREE";
        GRID_DATA.sample_frequency = 25.0f;
        WAVETYPE_DATA.wave_type = WAVE_TYPE_JONSWAP_SPECTRUM;
        WAVETYPE_DATA.type_word = "LONGCRESTED";
        GRID_DATA.N_IN_SPECTRUM = 11250;
    }

    void make() {
        MAKE_IFG_FILE();
        COMMIT_OUTPUT_FILES();
    }
};

TEST_F(ControllerFiles, ASmallCase) {
    BoardSpec paddle;
    paddle.segments = 40;
    paddle.idle = {1, 40};
    set_board(1, paddle);
    BoardSpec second;
    second.segments = 10;
    second.generates = false;
    set_board(2, second);
    ARC_DATA.mode(1) = 3;
    for (std::int32_t s = 2; s <= 39; ++s) ARC_DATA.alpha(s, 1) = 1.0f;
    ARC_DATA.alpha(7, 1) = 0.5f;
    ARC_DATA.alpha(12, 1) = 0.25f;
    FACILITY_DATA.amplification = 500.0f;
    dir_.write("RUN.STA", "an old STA file\n");
    make();
    EXPECT_EQ(dir_.read("RUN.IFG"),
              "FACILITY-FILE,TANKS/BASIN.POS\n"
              "SETPOINT-RESOLUTION,.002,DEGREE\n"
              "FREQUENCY, 25.000000\n"
              "AMPLIFICATION,0.50\n"
              "TIME-SAMPLES,  22500\n"
              "CYCLIC,YES\n"
              "WAVEBOARD,PADDLE\n"
              "  USE,YES\n"
              "  SEGMENTS, 40\n"
              "  IDLE,ynnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnny\n"
              "  ARC-MODE,SHORTWAVE-THEORY-2D\n"
              "  ALPHA,  1,0.000000\n"
              "  ALPHA,  7,0.500000\n"
              "  ALPHA, 12,0.250000\n"
              "  ALPHA, 40,0.000000\n"
              "END:WAVEBOARD\n"
              "WAVEBOARD,SECOND\n"
              "  USE,NO\n"
              "END:WAVEBOARD\n");
    EXPECT_EQ(dir_.read("RUN.STA"),
              "FREQUENCY, 25.000000\nBLADES, 40\nSTART,WAIT\nTIME-SAMPLES,  22500\nCYCLIC\nCLOCK,1000,INTERN\n");
    EXPECT_EQ(DIRECTIVE_DATA.data_file.str(), "RUN.STA");
}

// Sines play cyclic only in the CYCLIC generation mode; a DURATION generation plays its records
// once. A board without compensation has no ALPHA lines, whatever its weights; 120 segments take
// three IDLE lines.
TEST_F(ControllerFiles, SinesAndIdleLines) {
    BoardSpec board;
    board.segments = 120;
    board.idle = {1, 120};
    set_board(1, board);
    ARC_DATA.alpha(5, 1) = 0.5f;
    WAVETYPE_DATA.wave_type = WAVE_TYPE_REGULAR;
    WAVETYPE_DATA.type_word = "DURATION";
    COMPONENT_DATA.sample_count = 400;
    COMPONENT_DATA.cycle_samples = 1500;
    FACILITY_DATA.amplification = 1000.0f;
    make();
    const std::string ifg = dir_.read("RUN.IFG");
    EXPECT_NE(ifg.find("AMPLIFICATION,1.00\nTIME-SAMPLES,   1500\nCYCLIC,NO\n"), std::string::npos) << ifg;
    EXPECT_NE(ifg.find("  SEGMENTS,120\n  IDLE,y" + std::string(49, 'n') + "\n  IDLE," + std::string(50, 'n') +
                       "\n  IDLE," + std::string(19, 'n') + "y\n  ARC-MODE,NONE\nEND:WAVEBOARD\n"),
              std::string::npos)
        << ifg;
    EXPECT_EQ(dir_.read("RUN.STA"), "FREQUENCY, 25.000000\nBLADES,120\nSTART,WAIT\nTIME-SAMPLES,   1500\nCLOCK,1000,INTERN\n");

    reset_run_state();
    SetUp();
    set_board(1, board);
    WAVETYPE_DATA.wave_type = WAVE_TYPE_MULTI_CHROMATIC;
    WAVETYPE_DATA.type_word = "CYCLIC";
    COMPONENT_DATA.sample_count = 400;
    DIRECTIVE_DATA.data_file = "NEXT.DAT";
    make();
    EXPECT_NE(dir_.read("NEXT.IFG").find("TIME-SAMPLES,    400\nCYCLIC,YES\n"), std::string::npos);
    EXPECT_NE(dir_.read("NEXT.STA").find("TIME-SAMPLES,    400\nCYCLIC\n"), std::string::npos);
}

// Values beyond their field's width are written as wide as they need: 1000 blades, 1000 Hz and
// twelve million samples.
TEST_F(ControllerFiles, WideValuesTakeTheRoomTheyNeed) {
    BoardSpec board;
    board.segments = 500;
    set_board(1, board);
    set_board(2, board);
    GRID_DATA.sample_frequency = 1000.0f;
    GRID_DATA.N_IN_SPECTRUM = 6000000;
    make();
    EXPECT_EQ(dir_.read("RUN.STA"),
              "FREQUENCY,1000.000000\nBLADES,1000\nSTART,WAIT\nTIME-SAMPLES,12000000\nCYCLIC\nCLOCK,1000,INTERN\n");
    EXPECT_NE(dir_.read("RUN.IFG").find("\n  SEGMENTS,500\n"), std::string::npos);
}

TEST_F(ControllerFiles, AFileThatCannotBeMadeStopsTheRun) {
    set_board(1, BoardSpec{});
    DIRECTIVE_DATA.data_file = "NODIR/RUN.DAT";
    EXPECT_STOP(10, MAKE_IFG_FILE());
    DISCARD_OUTPUT_FILES();
    const auto all = boxes();
    ASSERT_EQ(all.size(), 1u) << report();
    EXPECT_EQ(all[0], (BoxLines{"", "An error occurred creating the", "file NODIR/RUN.IFG", "",
                                "Error:    2"}));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("NODIR")));
}

}  // namespace
}  // namespace ruvo::test
