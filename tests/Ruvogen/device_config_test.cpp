#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "Ruvogen/device_config.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/startup.hpp"
#include "platform/run_record.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "support/run_helper.hpp"

namespace ruvo {
namespace {

using test::lines_of;
using test::RunFile;
using test::RunResult;
using test::RunSetup;

// A started run with DEVICE_DATA and PAGE_DATA as the start-up left them, and the file of the run's
// folder that the device unit is open on (its name there; "" when none): the name that DEVICE_DATA
// keeps is cut where the folder of the test lies deep.
struct Started {
    RunResult run;
    PageData page;
    DeviceData device;
    std::string found;
};

Started start(RunSetup setup) {
    Started s;
    if (!setup.command_file) setup.command_file = "DEPTH,1\n";
    setup.entry = [&] {
        INITPR(SYSTEM_NAME, "TALVIREN", PROGRAM_VERSION, BANNER_SECONDS);
        s.page = PAGE_DATA;
        s.device = DEVICE_DATA;
        std::vector<std::string> names{"DEVICE.CNF"};
        for (const RunFile& f : setup.files) names.push_back(f.name);
        for (const std::string& name : names) {
            std::error_code ec;
            if (std::filesystem::equivalent(UNITS().name(DEVICE_DATA.unit), name, ec)) s.found = name;
        }
        ENDPR();
        STOP_RUN_TEXT(NORMAL_END);
    };
    s.run = test::run_talviren(setup);
    return s;
}

Started start_with(const std::string& device_cnf) {
    RunSetup setup;
    setup.device_cnf = device_cnf;
    return start(setup);
}

// ---- settings of the page writer -----------------------------------------------------------------

struct Settings {
    const char* what;
    const char* device_cnf;
    std::array<std::int32_t, 2> line_colour;
    std::array<std::int32_t, 2> head_colour;
    const char* mode;
    std::int32_t lines;
    bool progress_screen;
    std::int32_t progress_unit;
    const char* progress_file;
};

class DeviceSettings : public ::testing::TestWithParam<Settings> {};

TEST_P(DeviceSettings, AsTheFileSays) {
    const Settings& c = GetParam();
    const Started s = start_with(c.device_cnf);
    ASSERT_EQ(s.run.exit_status, 0) << s.run.stop_text << s.run.standard_error;
    EXPECT_EQ(s.page.line_colour[0], c.line_colour[0]);
    EXPECT_EQ(s.page.line_colour[1], c.line_colour[1]);
    EXPECT_EQ(s.page.head_colour[0], c.head_colour[0]);
    EXPECT_EQ(s.page.head_colour[1], c.head_colour[1]);
    EXPECT_EQ(std::string(s.page.mode.view()), c.mode);
    EXPECT_EQ(s.page.lines_per_page, c.lines);
    EXPECT_EQ(s.page.progress_screen, c.progress_screen);
    EXPECT_EQ(s.page.progress_unit, c.progress_unit);
    EXPECT_EQ(s.page.progress_file.str(), c.progress_file);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceSettings,
    ::testing::Values(
        Settings{"defaults", "* nothing\n", {7, 0}, {15, 0}, "YE", 56, true, -1, ""},
        Settings{"colour words",
                 "DISPLAY\nCOLOUR\nPRINT-LINE,YELLOW,BLUE\nPRINT-HEAD,LIGHTRED,RED\nEND:DISPLAY\n",
                 {14, 1}, {12, 4}, "YE", 56, true, -1, ""},
        Settings{"no match keeps the default; YELLOW is no background",
                 "DISPLAY\nCOLOUR\nPRINT-LINE,PURPLE,BLUE\nPRINT-HEAD,YELLOW,YELLOW\nEND:DISPLAY\n",
                 {7, 1}, {14, 0}, "YE", 56, true, -1, ""},
        Settings{"abbreviations select the first name they begin",
                 "DISPLAY\nCOLOUR\nPRINT-LINE,BL,W\nPRINT-HEAD,WHITEH,BLU\nEND:DISPLAY\n",
                 {0, 7}, {15, 1}, "YE", 56, true, -1, ""},
        Settings{"LIGHT is LIGHTBLUE; lower case and blanks do not matter",
                 "display\n  colour\nprint-line , light , cyan\nEND:DISPLAY\n", {9, 3}, {15, 0}, "YE", 56, true, -1,
                 ""},
        Settings{"colour mode wins over monochrome, the order of the lines does not count",
                 "DISPLAY\nPRINT-LINE,RED,GREEN\nMONOCHROME\nCOLOUR\nEND:DISPLAY\n", {4, 2}, {15, 0}, "YE", 56,
                 true, -1, ""},
        Settings{"monochrome attributes",
                 "DISPLAY\nMONOCHROME\nPRINT-LINE,REVERSE\nPRINT-HEAD,NORMAL,HIGHINTENSITY\nEND:DISPLAY\n",
                 {112, 0}, {15, 0}, "YE", 56, true, -1, ""},
        Settings{"invalid attribute sums keep the values",
                 "DISPLAY\nMONOCHROME\nPRINT-LINE,UNDERLINE,REVERSE\nPRINT-HEAD,NORMAL,NORMAL\nEND:DISPLAY\n",
                 {7, 0}, {15, 0}, "YE", 56, true, -1, ""},
        Settings{"unknown attribute words are ignored",
                 "DISPLAY\nMONOCHROME\nPRINT-LINE,BOLD,,REVERSE,BLINKING\nEND:DISPLAY\n", {240, 0}, {15, 0}, "YE",
                 56, true, -1, ""},
        Settings{"a DISPLAY block with neither mode changes nothing",
                 "DISPLAY\nPRINT-LINE,RED,GREEN\nEND:DISPLAY\n", {7, 0}, {15, 0}, "YE", 56, true, -1, ""},
        Settings{"NEWPAGE,NO", "NEWPAGE,NO\n", {7, 0}, {15, 0}, "NO", 56, true, -1, ""},
        Settings{"NEWPAGE,HEADER", "newpage, header\n", {7, 0}, {15, 0}, "HD", 56, true, -1, ""},
        Settings{"NEWPAGE,YES", "NEWPAGE,YES\n", {7, 0}, {15, 0}, "YE", 56, true, -1, ""},
        Settings{"NEWPAGE alone", "NEWPAGE\n", {7, 0}, {15, 0}, "YE", 56, true, -1, ""},
        Settings{"a comment is no directive", "* NEWPAGE,NO\n  ++LINES,20\n", {7, 0}, {15, 0}, "YE", 56, true, -1,
                 ""},
        Settings{"the first LINES line counts", "LINES,60\nLINES,70\n", {7, 0}, {15, 0}, "YE", 60, true, -1, ""},
        Settings{"LINES without a value", "LINES\n", {7, 0}, {15, 0}, "YE", 56, true, -1, ""},
        Settings{"PROGRESS,NO with a file", "PROGRESS,NO,PROG.TXT\n", {7, 0}, {15, 0}, "YE", 56, false, 7,
                 "PROG.TXT"},
        Settings{"PROGRESS with a file only", "PROGRESS,,prog.txt\n", {7, 0}, {15, 0}, "YE", 56, true, 7,
                 "PROG.TXT"},
        // A longer name stops the run (tests/runs/name_limit_runs_test.cpp).
        Settings{"a progress file name of 40 characters is kept whole",
                 "PROGRESS,YES,ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ\n", {7, 0}, {15, 0}, "YE", 56, true, 7,
                 "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ"},
        Settings{"PLOTTER is accepted", "PLOTTER,HP\nLINES,40\n", {7, 0}, {15, 0}, "YE", 40, true, -1, ""}));

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A whole installation file, as written on this system and as written with CR LF line ends.
TEST(DeviceFile, EveryLineOfAnInstallationFile) {
    const std::string lf = fixture("startup_device.cnf");
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& cnf : {lf, crlf}) {
        const Started s = start_with(cnf);
        ASSERT_EQ(s.run.exit_status, 0) << s.run.standard_error;
        EXPECT_EQ(s.page.line_colour[0], 7);
        EXPECT_EQ(s.page.line_colour[1], 1);
        EXPECT_EQ(s.page.head_colour[0], 14);
        EXPECT_EQ(s.page.head_colour[1], 0);
        EXPECT_EQ(std::string(s.page.mode.view()), "HD");
        EXPECT_EQ(s.page.lines_per_page, 60);
        EXPECT_TRUE(s.page.progress_screen);
        EXPECT_EQ(s.page.progress_unit, 7);
        EXPECT_EQ(s.page.progress_file.str(), "PROGRESS.TXT");
        EXPECT_EQ(s.device.low_limit, -100.0f);
        EXPECT_EQ(s.device.high_limit, 100.0f);
        ASSERT_EQ(s.device.colour_entry_count, 2);
        EXPECT_EQ(s.device.colour_name[0], "BACKGROUND");
        EXPECT_EQ(s.device.colour_value[0], (std::array<std::int32_t, 2>{1, 2}));
        EXPECT_EQ(s.device.colour_name[1], "TEXT");
        EXPECT_EQ(s.device.colour_value[1], (std::array<std::int32_t, 2>{14, 1}));
        EXPECT_EQ(s.run.report_name, "LABTALVIREN.REP");
        EXPECT_EQ(lines_of(s.run.report).size(), 7u) << "HD paging: header and review, no footer";
    }
}

// ---- the report file name ------------------------------------------------------------------------

struct NameCase {
    const char* device_cnf;
    const char* report;
};

class ReportName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ReportName, FromTheOutputLine) {
    const Started s = start_with(GetParam().device_cnf);
    ASSERT_EQ(s.run.exit_status, 0) << s.run.standard_error;
    EXPECT_EQ(s.run.report_name, GetParam().report);
    EXPECT_FALSE(s.run.report.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ReportName,
                         ::testing::Values(NameCase{"* no OUTPUT line\n", "TALVIREN.out"},
                                           NameCase{"OUTPUT\n", "TALVIREN.OUT"},
                                           NameCase{"OUTPUT,\n", "TALVIREN.OUT"},
                                           NameCase{"OUTPUT,RUN@.LOG\n", "RUNTALVIREN.LOG"},
                                           NameCase{"OUTPUT,@\n", "TALVIREN"},
                                           NameCase{"OUTPUT,A@B@C\n", "ATALVIRENB@C"},
                                           NameCase{"output,run.log\n", "RUN.LOG"}));

TEST(ReportNameLong, NameGrownBeyond50CharactersIsKeptWhole) {
    const std::string dir = std::string(45, 'D');
    RunSetup setup;
    setup.device_cnf = "OUTPUT," + dir + "/@.OUT\n";
    setup.files = {{dir + "/KEEP", ""}};
    const Started t = start(setup);
    ASSERT_EQ(t.run.exit_status, 0) << t.run.standard_error;
    EXPECT_EQ(t.run.report_name, dir + "/TALVIREN.OUT");
}

// A progress file named like a file the run reads is never written: the progress texts are skipped
// with one line on standard error, and nothing waits for the file.
TEST(DeviceProgress, AnInputFileIsNeverTheProgressFile) {
    const std::string command_file = "DEPTH,1\n";
    for (const std::string input : {"DEVICE.CNF", "TALVIREN.KDF", "./TALVIREN.KDF"}) {
        const std::string device_cnf = "PROGRESS,YES," + input + "\n";
        RunSetup setup;
        setup.device_cnf = device_cnf;
        setup.command_file = command_file;
        setup.output_files = {"DEVICE.CNF", "TALVIREN.KDF"};
        setup.entry = [] {
            INITPR(SYSTEM_NAME, "TALVIREN", PROGRAM_VERSION, BANNER_SECONDS);
            PAGN2(PageWord::PROGRESS, "Read information.");
            PAGN2(PageWord::PROGRESS, "Compute the wave.");
            ENDPR();
            STOP_RUN_TEXT(NORMAL_END);
        };
        const RunResult run = test::run_talviren(setup);
        EXPECT_EQ(run.exit_status, 0) << input;
        EXPECT_EQ(run.files.at("DEVICE.CNF"), device_cnf) << input;
        EXPECT_EQ(run.files.at("TALVIREN.KDF"), command_file) << input;
        EXPECT_EQ(lines_of(run.standard_error),
                  std::vector<std::string>{" PRGRSS>The progress file " + input +
                                           " is a file that this run reads or writes; the progress texts are skipped."})
            << input;
    }
}

// ---- LIMITS and COLOURTABLE ----------------------------------------------------------------------

TEST(DeviceLimits, NamedValuesInAnyOrder) {
    const Started s = start_with("LIMITS,HIGH=7,LOW=-3\n");
    ASSERT_EQ(s.run.exit_status, 0);
    EXPECT_EQ(s.device.low_limit, -3.0f);
    EXPECT_EQ(s.device.high_limit, 7.0f);

    const Started d = start_with("LIMITS,HIGH=7\n");
    EXPECT_EQ(d.device.low_limit, -1.0E9f);
    EXPECT_EQ(d.device.high_limit, 7.0f);
}

TEST(DeviceLimits, HighNotAboveLowGivesTheDefaultsAndSaysSo) {
    const Started s = start_with("LIMITS,LOW=5,HIGH=5\n");
    ASSERT_EQ(s.run.exit_status, 0);
    EXPECT_EQ(s.device.low_limit, -1.0E9f);
    EXPECT_EQ(s.device.high_limit, 1.0E9f);
    EXPECT_NE(s.run.standard_error.find("LIMITS in DEVICE.CNF not correct\n"
                                        "The resulting lower limit is higher then the lower limit.\n"
                                        "The limits are set to default.\n"),
              std::string::npos)
        << s.run.standard_error;
}

TEST(DeviceLimits, ValueThatIsNoNumberStops1) {
    const Started s = start_with("LIMITS,LOW=abc\n");
    EXPECT_EQ(s.run.exit_status, 1);
}

TEST(DeviceColourTable, EntriesInOrderWithTheirDefaults) {
    const Started s = start_with(
        "COLOURTABLE\n"
        "back,1,2\n"
        "FORE\n"
        ",5,5\n"
        "X,3,-4\n"
        "END:COLOURTABLE\n"
        "LINE,9,9\n");
    ASSERT_EQ(s.run.exit_status, 0) << s.run.standard_error;
    ASSERT_EQ(s.device.colour_entry_count, 3);
    EXPECT_EQ(s.device.colour_name[0], "BACK");
    EXPECT_EQ(s.device.colour_value[0], (std::array<std::int32_t, 2>{1, 2}));
    EXPECT_EQ(s.device.colour_name[1], "FORE");
    EXPECT_EQ(s.device.colour_value[1], (std::array<std::int32_t, 2>{-1, 1}));
    EXPECT_EQ(s.device.colour_name[2], "X");
    EXPECT_EQ(s.device.colour_value[2], (std::array<std::int32_t, 2>{3, 1}));
}

TEST(DeviceColourTable, MoreThan64EntriesKeepTheFirst64) {
    std::string cnf = "COLOURTABLE\n";
    for (int i = 1; i <= 70; ++i) cnf += "C" + std::to_string(i) + "," + std::to_string(i) + "\n";
    cnf += "END:COLOURTABLE\n";
    const Started s = start_with(cnf);
    ASSERT_EQ(s.run.exit_status, 0);
    EXPECT_EQ(s.device.colour_entry_count, 64);
    EXPECT_EQ(s.device.colour_name[63], "C64");
}

TEST(DeviceColourTable, BadFieldsStop1) {
    EXPECT_EQ(start_with("COLOURTABLE\nX,1.5\nEND:COLOURTABLE\n").run.exit_status, 1);
    EXPECT_EQ(start_with("COLOURTABLE\nABCDEFGHIJKLMNOPQ,1\nEND:COLOURTABLE\n").run.exit_status, 1);
    EXPECT_EQ(start_with("LINES,many\n").run.exit_status, 1);
    EXPECT_EQ(start_with("DISPLAY\nMONOCHROME\nPRINT-LINE,ABCDEFGHIJKLMNOPQRSTU\nEND:DISPLAY\n").run.exit_status, 1);
}

// Before the report exists, what the reader says about DEVICE.CNF goes to standard error as plain
// lines: no page header, no blank lines to fill a page, no footer.
TEST(DeviceColourTable, AFieldErrorBeforeTheReportExistsIsPlainLinesOnStandardError) {
    struct Case {
        const char* device_cnf;
        const char* line;
        const char* field;
    };
    for (const Case& c : {Case{"COLOURTABLE\nX,1.5\nEND:COLOURTABLE\n", "X,1.5", "1.5"},
                          Case{"LINES,many\n", "LINES,MANY", "MANY"}}) {
        const Started s = start_with(c.device_cnf);
        EXPECT_EQ(s.run.exit_status, 1) << c.device_cnf;
        EXPECT_EQ(lines_of(s.run.standard_error),
                  (std::vector<std::string>{"Wrong data type in parameter field.", "...Wanted data type       : I4",
                                            " ...Error in parameterfield no :  2", " of string :", " *****", c.line,
                                            " *****", "separator sign **,**",
                                            "parameter string found : " + std::string(c.field), "The program will stop"}))
            << c.device_cnf;
    }
}

// ---- where DEVICE.CNF is found -------------------------------------------------------------------

TEST(DeviceSearch, WorkDirectoryBeforeProgramDirectory) {
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    setup.files = {{"bin/DEVICE.CNF", "NEWPAGE,HEADER\n"}};
    const Started s = start(setup);
    ASSERT_EQ(s.run.exit_status, 0);
    EXPECT_EQ(std::string(s.page.mode.view()), "NO");
    EXPECT_EQ(s.device.file_name.str(), "DEVICE.CNF");
    EXPECT_GE(s.device.unit, 100);
}

TEST(DeviceSearch, ProgramDirectoryBeforeRuvopc) {
    RunSetup setup;
    setup.device_cnf.reset();
    setup.files = {{"bin/DEVICE.CNF", "NEWPAGE,HEADER\n"}, {"home/DEVICE.CNF", "NEWPAGE,NO\n"}};
    setup.ruvopc = "{dir}/home";
    const Started s = start(setup);
    ASSERT_EQ(s.run.exit_status, 0) << s.run.standard_error;
    EXPECT_EQ(std::string(s.page.mode.view()), "HD");
    EXPECT_EQ(s.found, "bin/DEVICE.CNF") << s.device.file_name.str();
}

TEST(DeviceSearch, RuvopcDirectoriesInTheirOrder) {
    RunSetup setup;
    setup.device_cnf.reset();
    setup.files = {{"second/DEVICE.CNF", "NEWPAGE,HEADER\n"}, {"third/DEVICE.CNF", "NEWPAGE,NO\n"}};
    setup.ruvopc = "{dir}/first::{dir}/second:{dir}/third";
    const Started s = start(setup);
    ASSERT_EQ(s.run.exit_status, 0) << s.run.standard_error;
    EXPECT_EQ(std::string(s.page.mode.view()), "HD");
    EXPECT_EQ(s.found, "second/DEVICE.CNF") << s.device.file_name.str();
}

TEST(DeviceSearch, NameInAnotherCaseIsFound) {
    RunSetup setup;
    setup.device_cnf.reset();
    setup.files = {{"device.cnf", "NEWPAGE,NO\n"}};
    const Started s = start(setup);
    ASSERT_EQ(s.run.exit_status, 0) << s.run.standard_error;
    EXPECT_EQ(std::string(s.page.mode.view()), "NO");
}

TEST(DeviceSearch, MissingEverywhereStops1WithoutWaitingOrReport) {
    RunSetup setup;
    setup.device_cnf.reset();
    setup.command_file = "DEPTH,1\n";
    setup.ruvopc = "{dir}/nowhere";
    setup.output_files = {"TALVIREN.out", "TALVIREN.OUT"};
    const RunResult run = test::run_talviren(setup);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.standard_error,
              "\n\n\n"
              " There is no configuration file DEVICE.CNF found.\n"
              " It is obligatory and should reside in the work-\n"
              " directory or in the RUVOPC home directory.\n"
              "\n"
              "  Press any key to continue\n"
              "\n\n");
    EXPECT_TRUE(run.files.empty());
    EXPECT_EQ(run.report_name, "");
}

// A DEVICE.CNF that is there but cannot be read is told as it is, where it is found first; no other
// one is looked for behind it.
TEST(DeviceSearch, ANameThatIsNoReadableFileIsToldAsSuch) {
    struct Case {
        const char* what;
        std::vector<RunFile> files;
        const char* reason;
    };
    const Case cases[] = {
        {"a directory", {{"DEVICE.CNF/x", ""}, {"bin/DEVICE.CNF", "NEWPAGE,NO\n"}}, " The name is that of a directory."},
        {"two names but for case",
         {{"device.cnf", ""}, {"Device.Cnf", ""}},
         " More than one file has this name when case is ignored."},
    };
    for (const Case& c : cases) {
        RunSetup setup;
        setup.device_cnf.reset();
        setup.command_file = "DEPTH,1\n";
        setup.files = c.files;
        const RunResult run = test::run_talviren(setup);
        EXPECT_EQ(run.exit_status, 1) << c.what;
        EXPECT_EQ(run.standard_error,
                  "\n\n\n"
                  " The configuration file DEVICE.CNF cannot be used:\n"
                  "    DEVICE.CNF\n" +
                      std::string(c.reason) +
                      "\n"
                      "\n"
                      "  Press any key to continue\n"
                      "\n\n")
            << c.what;
        EXPECT_EQ(run.report_name, "") << c.what;
    }
}

TEST(DeviceSearch, UnsetRuvopcIsNoDirectory) {
    // An unset variable must not mean the file-system root or the work directory's parent.
    RunSetup setup;
    setup.device_cnf.reset();
    setup.files = {{"sub/DEVICE.CNF", "NEWPAGE,NO\n"}};
    const RunResult run = test::run_talviren(setup);
    EXPECT_EQ(run.exit_status, 1);
}

}  // namespace
}  // namespace ruvo
