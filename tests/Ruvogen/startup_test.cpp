#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/startup.hpp"
#include "platform/clock.hpp"
#include "platform/file_names.hpp"
#include "platform/program_arguments.hpp"
#include "platform/run_record.hpp"
#include "platform/screen.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "support/run_helper.hpp"

namespace ruvo {
namespace {

using test::lines_of;
using test::RunResult;
using test::RunSetup;

// A virtual screen that also keeps every text written and counts the wait-cursor calls.
class RecordingScreen : public VirtualScreen {
public:
    struct Put {
        int row, col, attr;
        std::string text;
    };
    void put_text(int row, int col, int attr, std::string_view text) override {
        puts.push_back({row, col, attr, std::string(text)});
        VirtualScreen::put_text(row, col, attr, text);
    }
    void clear() override {
        ++clears;
        VirtualScreen::clear();
    }
    void set_wait_cursor() override { ++wait_cursors; }
    std::vector<Put> puts;
    int clears = 0;
    int wait_cursors = 0;
};

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        reset_run_state();
        arguments_ = program_arguments();
        auto screen = std::make_unique<RecordingScreen>();
        screen_ = screen.get();
        set_screen(std::move(screen));
        set_clock([] { return test::DEFAULT_RUN_CLOCK; });
    }
    void TearDown() override {
        set_clock({});
        set_screen(nullptr);
        set_program_arguments(arguments_);
        reset_run_state();
    }
    RecordingScreen* screen_ = nullptr;
    std::vector<std::string> arguments_;
};

// ---- PROGRM ---------------------------------------------------------------------------------------

struct ProgramCase {
    const char* program;
    const char* name;
};

class ProgramName : public Startup, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramName, FirstTenCharactersWithoutTheDash) {
    PROGRM(GetParam().program);
    EXPECT_EQ(RUN_DATA.program_name.str(), GetParam().name);
    EXPECT_EQ(RUN_DATA.program_name_length, static_cast<std::int32_t>(std::string(GetParam().name).size()));
    EXPECT_EQ(RUN_DATA.time_text.str(), " 03:07 PM Wednesday 27 July 2005");
    EXPECT_EQ(PAGE_DATA.page_number, 0);
    EXPECT_TRUE(PAGE_DATA.new_page_pending);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, ProgramName,
                         ::testing::Values(ProgramCase{"TALVIREN", "TALVIREN"}, ProgramCase{"-TALVIREN", "TALVIREN"},
                                           ProgramCase{"ABCDEFGHIJKL", "ABCDEFGHIJ"},
                                           ProgramCase{"-ABCDEFGHIJKL", "ABCDEFGHI"}));

// ---- DIRPR ----------------------------------------------------------------------------------------

struct DirectoryCase {
    std::vector<std::string> arguments;
    std::string directory;   // "" : the executable's own directory
};

class ProgramDirectory : public Startup, public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(ProgramDirectory, FromArgumentZero) {
    set_program_arguments(GetParam().arguments);
    std::string dir("old text");
    EXPECT_TRUE(DIRPR(dir));
    const std::string expected = GetParam().directory.empty() ? executable_directory() : GetParam().directory;
    EXPECT_EQ(dir, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ProgramDirectory,
    ::testing::Values(DirectoryCase{{"C:\\RUNS\\TALVIREN.EXE", "X=1"}, "C:\\RUNS\\"},
                      DirectoryCase{{"/opt/ruvo/bin/talviren"}, "/opt/ruvo/bin/"},
                      DirectoryCase{{"./talviren"}, "./"},
                      // Longer than the 64 characters of old: kept whole.
                      DirectoryCase{{"/" + std::string(70, 'd') + "/talviren"}, "/" + std::string(70, 'd') + "/"},
                      // Deeper than any fixed text held: a cut one would name another folder.
                      DirectoryCase{{"/" + std::string(200, 'd') + "/" + std::string(200, 'e') + "/talviren"},
                                    "/" + std::string(200, 'd') + "/" + std::string(200, 'e') + "/"},
                      // A bare name was found along the PATH: the executable knows where it is.
                      DirectoryCase{{"talviren"}, ""}, DirectoryCase{{}, ""}));

// ---- VERSION --------------------------------------------------------------------------------------

TEST_F(Startup, NoBannerWithoutSeconds) {
    for (float seconds : {0.0f, -1.0f}) VERSION("RUVO/pc", "TALVIREN", 7.1f, seconds);
    EXPECT_TRUE(screen_->puts.empty());
    EXPECT_EQ(screen_->clears, 0);
    EXPECT_EQ(screen_->wait_cursors, 0);
}

TEST_F(Startup, BannerBoxRows) {
    PAGE_DATA.line_colour[0] = 14;
    PAGE_DATA.line_colour[1] = 1;
    VERSION("RUVO/pc", "-ABC", 7.1f, 2.5f);
    ASSERT_EQ(screen_->puts.size(), 9u);
    const std::vector<std::string> expected = {
        "\xB0\xB1\xB2" + std::string(48, '#'),
        "# RUVO/pc                                         #",
        "#                                                 #",
        "#  Program :  ABC                Version  7.10    #",
        "#                                                 #",
        "#  Steering signals for laboratory wave makers    #",
        "#  A key continues.                               #",
        "#                                                 #",
        std::string(51, '#')};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(screen_->puts[i].row, static_cast<int>(i) + 7);
        EXPECT_EQ(screen_->puts[i].col, 14);
        EXPECT_EQ(screen_->puts[i].attr, 32 * 1 + 14);
        EXPECT_EQ(screen_->puts[i].text, expected[i]) << "row " << i + 1;
    }
    EXPECT_EQ(screen_->wait_cursors, 1);
    // Without a person at the keyboard the banner does not wait; the window is cleared afterwards.
    EXPECT_EQ(screen_->background(), 7);
    EXPECT_EQ(screen_->row_text(10), std::string(80, ' '));
}

TEST_F(Startup, BannerTextsStayInsideTheFrame) {
    VERSION(std::string(60, 'S'), "PROGRAMNAMEOFTWENTYFIVE..", 7.1f, 1.0f);
    ASSERT_EQ(screen_->puts.size(), 9u);
    EXPECT_EQ(screen_->puts[1].text, "# " + std::string(47, 'S') + " #");
    EXPECT_EQ(screen_->puts[3].text, "#  Program :  PROGRAMNAMEOFTWENT Version  7.10    #");
}

// ---- INITPR ---------------------------------------------------------------------------------------

struct Records {
    UnitData units;
    RunData run;
    PageData page;
};

RunResult run_startup(RunSetup setup, Records& records, std::string_view program = "TALVIREN") {
    setup.entry = [&records, program] {
        INITPR(SYSTEM_NAME, program, PROGRAM_VERSION, BANNER_SECONDS);
        records.units = UNIT_DATA;
        records.run = RUN_DATA;
        records.page = PAGE_DATA;
        ENDPR();
        STOP_RUN_TEXT(NORMAL_END);
    };
    return test::run_talviren(setup);
}

TEST(StartupRun, RecordsOfTheRun) {
    RunSetup setup;
    setup.command_file = "DEPTH,1\n";
    Records r;
    const RunResult run = run_startup(setup, r);
    ASSERT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.stop_text, "normal end");
    EXPECT_EQ(r.units.keyboard_unit, 5);
    EXPECT_EQ(r.units.screen_unit, 6);
    EXPECT_EQ(r.units.command_unit, 10);
    EXPECT_EQ(r.units.report_unit, 11);
    EXPECT_EQ(r.units.error_unit, 11);
    EXPECT_EQ(r.run.version, 7.1f);
    EXPECT_EQ(r.run.program_name.str(), "TALVIREN");
    EXPECT_TRUE(r.run.program_directory.ends_with("/bin/")) << r.run.program_directory;
    EXPECT_EQ(r.page.unit, 11);
    EXPECT_EQ(lines_of(run.report).front(),
              " 03:07 PM Wednesday 27 July 2005.  program = TALVIREN Version 7.10");
    // The banner time of the run is 0: nothing but the cleared window.
    for (const std::string& row : run.screen) EXPECT_EQ(row, std::string(80, ' '));
}

TEST(StartupRun, DashProgramRunsWithoutFiles) {
    RunSetup setup;
    setup.device_cnf = "PROGRESS,NO\nOUTPUT,X.OUT\n";
    setup.output_files = {"TALVIREN.KDF", "TALVIREN.out", "X.OUT"};
    Records r;
    const RunResult run = run_startup(setup, r, "-TALVIREN");
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(r.run.program_name.str(), "TALVIREN");
    EXPECT_EQ(r.run.program_name_length, 8);
    EXPECT_EQ(run.report_name, "");
    EXPECT_TRUE(run.files.empty());
    EXPECT_EQ(r.units.error_unit, 0);
    // The progress settings are still read.
    EXPECT_FALSE(r.page.progress_screen);
}

TEST(StartupRun, NormalRunReportEndsWithTheLastFooter) {
    RunSetup setup;
    setup.command_file = "DEPTH,1\n";
    const RunResult run = test::run_talviren(setup);
    ASSERT_EQ(run.exit_status, 0);
    const std::vector<std::string> lines = lines_of(run.report);
    ASSERT_EQ(lines.size(), 57u);
    EXPECT_EQ(lines.back(), std::string(74, ' ') + "/1");
}

TEST(StartupRun, RunHelperRestoresTheProcess) {
    const std::string here = std::filesystem::current_path().string();
    if (::access(here.c_str(), X_OK) != 0)
        GTEST_SKIP() << "this user may not enter the folder the tests were started in again: " << here;
    const std::vector<std::string> arguments = program_arguments();
    RunSetup setup;
    setup.arguments = {"OUTPUT=R.OUT"};
    setup.ruvopc = "{dir}";
    test::run_talviren(setup);
    EXPECT_EQ(std::filesystem::current_path().string(), here);
    EXPECT_EQ(program_arguments(), arguments);
    EXPECT_EQ(UNIT_DATA.report_unit, 0);
    EXPECT_FALSE(UNITS().connected(11));
}

}  // namespace
}  // namespace ruvo
