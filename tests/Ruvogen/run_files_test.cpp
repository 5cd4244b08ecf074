/*
 * Tests, with googletest, how a run handles its files. GUMEXT puts a new extension into
 * fixed-width names. COLLFI keeps the list of file names to review. A whole run opens, appends to
 * and refuses its report, error and command files. Most tests fill a RunSetup with the device
 * configuration, command file, extra files and run-string arguments, pass it to
 * test::run_talviren, and check the RunResult: exit status, stop text, report, standard error and
 * files read back. Tests that supply their own entry call INITPR first and only then read
 * PAGE_DATA or UNIT_DATA, or call PRCOLL, ENDPR and the stop.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Ruvogen/report.hpp"
#include "Ruvogen/run_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/startup.hpp"
#include "Ruvogen/tested_values.hpp"
#include "platform/fixed_text.hpp"
#include "platform/run_record.hpp"
#include "platform/stop.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"

namespace ruvo {
namespace {

using test::BOX_HEAD;
using test::boxes_of;
using test::BoxLines;
using test::lines_of;
using test::RunFile;
using test::RunResult;
using test::RunSetup;

// Expected first line of a run's header. The append tests find it right after the earlier content
// to show that the run wrote below that content and left it in place.
constexpr std::string_view HEADER_LINE_1 = " 03:07 PM Wednesday 27 July 2005.  program = TALVIREN Version 7.10";

// Returns the first n lines of text as lines_of splits them, or all lines if there are fewer. A
// comparison with n expected lines therefore also fails when the text is too short.
std::vector<std::string> first_lines(const std::string& text, std::size_t n) {
    std::vector<std::string> lines = lines_of(text);
    if (lines.size() > n) lines.resize(n);
    return lines;
}

// True only when some whole line equals line exactly. A line that merely contains it does not
// count, so leading blanks and trailing text matter.
bool has_line(const std::string& text, std::string_view line) {
    for (const std::string& l : lines_of(text))
        if (l == line) return true;
    return false;
}

// The start-up followed by a value that fails: a boxed message on the error unit, stop 10.
void start_and_fail() {
    INITPR(SYSTEM_NAME, "TALVIREN", PROGRAM_VERSION, BANNER_SECONDS);
    float r = 0.0f;
    std::int32_t i = 0;
    // The directive named here is DEPTH. The error-file tests look for the box line "The directive
    // DEPTH is given," to tell where this box was written.
    TESTED_VALUE("TALVIREN", "DEPTH", "R4", 0.0f, 1.0E10f, r, i);
}

// ---- GUMEXT ---------------------------------------------------------------------------------------

struct ExtensionCase {
    // Name put into the fixed-width buffer before GUMEXT runs.
    const char* name;
    // Extension to put in. An empty or all-blank one removes the old extension together with its
    // point.
    const char* ext;
    // Expected name afterwards; its length is also the expected nchars.
    const char* result;
};

// Empty fixture; it only lets TEST_P take an ExtensionCase per instance.
class Gumext : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(Gumext, ReplacesTheExtension) {
    // A 100-character buffer holds every case. used() is compared below, so padding after the new
    // name is not part of the check.
    FixedText<100> name(GetParam().name);
    // Starts at -7 so that the check below proves GUMEXT sets the length rather than leaving it
    // unchanged.
    std::int32_t nchars = -7;
    GUMEXT(name.span(), nchars, GetParam().ext);
    EXPECT_EQ(std::string(name.used()), GetParam().result);
    EXPECT_EQ(nchars, static_cast<std::int32_t>(std::string(GetParam().result).size()));
}

INSTANTIATE_TEST_SUITE_P(
    Names, Gumext,
    ::testing::Values(ExtensionCase{"C:\\RUN\\WAVES.DAT", "SEQ", "C:\\RUN\\WAVES.SEQ"},
                      ExtensionCase{"WAVES", "SEQ", "WAVES.SEQ"},
                      ExtensionCase{"A.B.C", "SEQ", "A.SEQ"},
                      ExtensionCase{"C:\\RUN\\WAVES.DAT", "", "C:\\RUN\\WAVES"},
                      ExtensionCase{"C:\\RUN\\WAVES.DAT", "   ", "C:\\RUN\\WAVES"},
                      ExtensionCase{"C:\\RUN\\", "SEQ", "C:\\RUN\\"},
                      ExtensionCase{".PROFILE", "SEQ", ".PROFILE"},
                      ExtensionCase{"", "SEQ", ""},
                      // '/' separates directories as well: a point in a directory name is no extension.
                      ExtensionCase{"/data/run.1/WAVES.DAT", "SEQ", "/data/run.1/WAVES.SEQ"},
                      ExtensionCase{"../RUNS/A.B.C", "dns", "../RUNS/A.dns"},
                      ExtensionCase{"RUNS.OLD/SEA", "dir", "RUNS.OLD/SEA.dir"},
                      ExtensionCase{"C:\\RUN.2/X.DAT", "IFG", "C:\\RUN.2/X.IFG"},
                      ExtensionCase{"RUN/", "SEQ", "RUN/"},
                      ExtensionCase{"RUN/.HIDDEN", "SEQ", "RUN/.HIDDEN"}));

// The buffer holds exactly 12 characters. "ABCDEFGH.D" (10) becomes "ABCDEFGH.SEQ" (12) and fills
// it. view() is compared, so the whole buffer must match with no room left over, and nchars is 12.
TEST(GumextCapacity, TheNameKeepsItsCapacity) {
    FixedText<12> name("ABCDEFGH.D");
    std::int32_t nchars = 0;
    GUMEXT(name.span(), nchars, "SEQ");
    EXPECT_EQ(std::string(name.view()), "ABCDEFGH.SEQ");
    EXPECT_EQ(nchars, 12);
}

// ---- COLLFI ---------------------------------------------------------------------------------------

class Review : public ::testing::Test {
protected:
    // REVIEW_DATA is shared run state. Resetting before and after each test keeps names collected
    // in one test from counting in the next.
    void SetUp() override { reset_run_state(); }
    void TearDown() override { reset_run_state(); }
};

// A name of blanks only is dropped before it can mark the list as started.
TEST_F(Review, BlankNamesAreIgnoredAndDoNotStartTheList) {
    COLLFI("   ");
    EXPECT_FALSE(REVIEW_DATA.started);
}

// Trailing blanks are ignored, so "RUN.KDF  " matches the first name and is dropped, and the
// stored length is 7. "run.kdf" differs only in case and is kept as a second entry.
TEST_F(Review, EachNameOnceCaseCounts) {
    COLLFI("RUN.KDF");
    COLLFI("RUN.KDF  ");
    COLLFI("run.kdf");
    EXPECT_TRUE(REVIEW_DATA.started);
    ASSERT_EQ(REVIEW_DATA.file_count, 2);
    EXPECT_EQ(REVIEW_DATA.file_name[0], "RUN.KDF");
    EXPECT_EQ(REVIEW_DATA.file_name_length[0], 7);
    EXPECT_EQ(REVIEW_DATA.file_name[1], "run.kdf");
}

// After 50 names the entry at index 50 is still empty. The 51st name is not stored; instead
// "*****" is written at index 50 as the overflow mark, and index 49 still holds F50.
TEST_F(Review, FiftyNamesAtMostThenTheMark) {
    for (int i = 1; i <= 50; ++i) COLLFI("F" + std::to_string(i));
    EXPECT_EQ(REVIEW_DATA.file_count, 50);
    EXPECT_EQ(REVIEW_DATA.file_name[50], "");
    COLLFI("F51");
    EXPECT_EQ(REVIEW_DATA.file_count, 50);
    EXPECT_EQ(REVIEW_DATA.file_name[50], "*****");
    EXPECT_EQ(REVIEW_DATA.file_name[49], "F50");
}

// A full run whose own entry collects 51 names after INITPR. None of the files exists, yet each
// gets its header line in the printed list.
TEST(ReviewPage, MoreThanFiftyFilesAreNoted) {
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    setup.command_file = "DEPTH,1\n";
    setup.entry = [] {
        INITPR(SYSTEM_NAME, "TALVIREN", PROGRAM_VERSION, BANNER_SECONDS);
        // INITPR has already put the command file in the list as entry 1. MISSING1 to MISSING49
        // therefore fill entries 2 to 50, and MISSING50 and MISSING51 only set the mark.
        for (int i = 1; i <= 51; ++i) COLLFI("MISSING" + std::to_string(i) + ".DAT");
        // PRCOLL is given the report's page unit, read here after INITPR has set it.
        std::int32_t lu = PAGE_DATA.unit;
        PRCOLL(lu);
        // ENDPR runs before the stop text, and the run must end with status 0 for the report
        // checks below to be meaningful.
        ENDPR();
        STOP_RUN_TEXT(NORMAL_END);
    };
    const RunResult run = test::run_talviren(setup);
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    // The command file is entry 1, so the list is full with MISSING49.DAT.
    EXPECT_TRUE(has_line(run.report, "++++ FILE MISSING49.DAT ++++ (50)"));
    EXPECT_FALSE(has_line(run.report, "++++ FILE MISSING50.DAT ++++ (51)"));
    // These two lines come from the overflow mark and must appear word for word.
    EXPECT_TRUE(has_line(run.report, "number of files > 50, warn system analist"));
    EXPECT_TRUE(has_line(run.report, "if you want to see all files."));
}

// ---- the report file -----------------------------------------------------------------------------

TEST(ReportFile, ExistingReportIsAppendedTo) {
    // Ten lines of earlier content in an existing report. After the run they must be unchanged at
    // the top and followed at once by the header, which shows the report is appended to and not
    // overwritten.
    std::string old;
    for (int i = 1; i <= 10; ++i) old += "old line " + std::to_string(i) + "\n";
    RunSetup setup;
    setup.command_file = "DEPTH,1\n";
    setup.files = {{"TALVIREN.out", old}};
    const RunResult run = test::run_talviren(setup);
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    const std::vector<std::string> lines = lines_of(run.report);
    ASSERT_GT(lines.size(), 11u);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i - 1)], "old line " + std::to_string(i));
    EXPECT_EQ(lines[10], HEADER_LINE_1);
}

// The earlier content ends without a line end. The last line must stay whole, and the header must
// start on a line of its own instead of being joined to it.
TEST(ReportFile, LastLineWithoutLineEndIsKept) {
    RunSetup setup;
    setup.command_file = "DEPTH,1\n";
    setup.files = {{"TALVIREN.out", "first\nlast without end"}};
    const RunResult run = test::run_talviren(setup);
    ASSERT_EQ(run.exit_status, 0);
    EXPECT_EQ(first_lines(run.report, 3),
              (std::vector<std::string>{"first", "last without end", std::string(HEADER_LINE_1)}));
}

// With no report on disk the run creates TALVIREN.out. With the default device configuration the
// report is filled to one page and ends with a footer line: 74 blanks and the page number "/1".
TEST(ReportFile, MissingReportIsCreatedAndPaged) {
    RunSetup setup;
    setup.command_file = "DEPTH,1\n";
    const RunResult run = test::run_talviren(setup);
    ASSERT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.stop_text, "normal end");
    EXPECT_EQ(run.report_name, "TALVIREN.out");
    const std::vector<std::string> lines = lines_of(run.report);
    // One page of 56 lines and the last footer.
    ASSERT_EQ(lines.size(), 57u);
    EXPECT_EQ(lines[0], HEADER_LINE_1);
    EXPECT_EQ(lines[3], "Overview of files");
    EXPECT_EQ(lines[4], "~~~~~~~~~~~~~~~~~");
    EXPECT_EQ(lines[5], "++++ FILE TALVIREN.KDF ++++ (01)");
    EXPECT_EQ(lines[6], "DEPTH,1");
    EXPECT_EQ(lines[56], std::string(74, ' ') + "/1");
}

// The key is matched whatever its case ("ou="). The lower-case name, which names nothing that
// exists, is upper-cased to RUN.OUT.
TEST(ReportFile, RunStringNameIsUpperCased) {
    RunSetup setup;
    setup.command_file = "DEPTH,1\n";
    setup.arguments = {"ou=run.out"};
    const RunResult run = test::run_talviren(setup);
    ASSERT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.report_name, "RUN.OUT");
}

// A run-string name is upper-cased only where it names nothing yet: the part of the path that
// exists as typed is kept, so that a sibling that differs only in case does not stand in the way.
TEST(ReportFile, RunStringNamesAreKeptAsTypedWhereTheyExist) {
    // Each case gives the run-string argument, the report name expected and the error file name
    // expected (empty when none is used).
    struct Case {
        const char* argument;
        const char* report;
        const char* error_file;
    };
    // mixed/r.out exists and is kept as typed. In mixed/new.out only the new file part is
    // upper-cased. Mixed exists (through Mixed/x) beside mixed and is kept, while its missing
    // r.out becomes R.OUT. Error file names come back exactly as typed, whether or not the file
    // exists.
    const Case cases[] = {
        {"OU=mixed/r.out", "mixed/r.out", ""},
        {"OU=mixed/new.out", "mixed/NEW.OUT", ""},
        {"OU=Mixed/r.out", "Mixed/R.OUT", ""},
        {"ER=mixed/r.err", "TALVIREN.out", "mixed/r.err"},
        {"ER=mixed/new.err", "TALVIREN.out", "mixed/new.err"},
    };
    for (const Case& c : cases) {
        RunSetup setup;
        setup.command_file = "DEPTH,1\n";
        // The same files are made for every case, so each case starts from identical directories.
        setup.files = {{"mixed/r.out", "earlier report\n"}, {"mixed/r.err", "earlier error\n"}, {"Mixed/x", ""}};
        setup.arguments = {c.argument};
        const RunResult run = test::run_talviren(setup);
        ASSERT_EQ(run.exit_status, 0) << c.argument << run.standard_error;
        EXPECT_EQ(run.report_name, c.report) << c.argument;
        EXPECT_EQ(run.error_file_name, c.error_file) << c.argument;
        // When the existing report is used, its earlier line must still be the first one, so the
        // report was appended to.
        if (std::string(c.report) == "mixed/r.out") {
            EXPECT_EQ(first_lines(run.report, 1)[0], "earlier report");
        }
    }
}

// Keys with nothing after "=" leave the default report and command file in use.
TEST(ReportFile, EmptyRunStringValueKeepsTheDefaultName) {
    RunSetup setup;
    setup.command_file = "DEPTH,1\n";
    setup.arguments = {"OUTPUT=", "INPUT=", "ERROR="};
    const RunResult run = test::run_talviren(setup);
    ASSERT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.report_name, "TALVIREN.out");
    EXPECT_TRUE(has_line(run.report, "++++ FILE TALVIREN.KDF ++++ (01)"));
}

// The @ in the configured name is replaced by the program name, giving NODIR/TALVIREN.OUT. That
// directory does not exist, so opening fails and the run stops with status 14.
TEST(ReportFile, ReportThatCannotBeOpenedStops14) {
    RunSetup setup;
    setup.device_cnf = "OUTPUT,NODIR/@.OUT\n";
    setup.command_file = "DEPTH,1\n";
    // output_files names files the helper reads back into run.files after the run. A listed file
    // that does not exist is absent from the map.
    setup.output_files = {"TALVIREN.KDF"};
    const RunResult run = test::run_talviren(setup);
    EXPECT_EQ(run.exit_status, 14);
    // The documented lines, then the file and the reason.
    EXPECT_EQ(run.standard_error, " Module OUTPUT error.\n Warn administrator.\n Error number : 2\n"
                                  " The report file cannot be opened: NODIR/TALVIREN.OUT\n"
                                  " No such file or directory.\n");
    EXPECT_EQ(run.report_name, "");
    // The stop leaves the command file exactly as it was.
    EXPECT_EQ(run.files.at("TALVIREN.KDF"), "DEPTH,1\n");
}

// The file TALVIREN.out/x makes TALVIREN.out a directory. A directory cannot be opened as the
// report, so the run stops with status 14.
TEST(ReportFile, DirectoryAsReportStops14) {
    RunSetup setup;
    setup.command_file = "DEPTH,1\n";
    setup.files = {{"TALVIREN.out/x", ""}};
    const RunResult run = test::run_talviren(setup);
    EXPECT_EQ(run.exit_status, 14);
}

// An input file (DEVICE.CNF) named as the report is held like any report and never written into:
// at the end of the run the texts go to standard error with the line that names the clash.
TEST(ReportFile, InputFileAsReportStaysUntouched) {
    // The device configuration file is named as the report. Its two lines must be byte for byte
    // the same after the run.
    RunSetup setup;
    setup.device_cnf = "* settings\nLINES,40\n";
    setup.command_file = "DEPTH,1\n";
    setup.arguments = {"OUTPUT=DEVICE.CNF"};
    setup.output_files = {"DEVICE.CNF"};
    const RunResult run = test::run_talviren(setup);
    EXPECT_NE(run.standard_error.find(" The report file DEVICE.CNF is the device configuration file that this run reads."),
              std::string::npos)
        << run.standard_error;
    EXPECT_EQ(run.files.at("DEVICE.CNF"), "* settings\nLINES,40\n");
}

// ---- the error file ------------------------------------------------------------------------------

TEST(ErrorFile, WithoutErrorArgumentTheBoxIsInTheReport) {
    // With no ER= argument the failing value's box goes into the report, and no error file name is
    // recorded.
    RunSetup setup;
    setup.command_file = "DEPTH,1\n";
    setup.entry = start_and_fail;
    const RunResult run = test::run_talviren(setup);
    EXPECT_EQ(run.exit_status, 10);
    EXPECT_EQ(run.error_file_name, "");
    EXPECT_TRUE(has_line(run.report, BOX_HEAD));
}

// An existing error file keeps its three lines. The run writes its header below them and then the
// box, and the report gets no box.
TEST(ErrorFile, ExistingErrorFileGetsTheBoxAfterItsLastLine) {
    RunSetup setup;
    setup.command_file = "DEPTH,1\n";
    setup.files = {{"run.err", "e1\ne2\ne3\n"}};
    setup.arguments = {"ER=run.err"};
    setup.entry = start_and_fail;
    const RunResult run = test::run_talviren(setup);
    EXPECT_EQ(run.exit_status, 10);
    EXPECT_EQ(run.error_file_name, "run.err");
    const std::vector<std::string> lines = lines_of(run.error_file);
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(first_lines(run.error_file, 4),
              (std::vector<std::string>{"e1", "e2", "e3", std::string(HEADER_LINE_1)}));
    EXPECT_TRUE(has_line(run.error_file, BOX_HEAD));
    EXPECT_TRUE(has_line(run.error_file, "The directive DEPTH is given,"));
    EXPECT_FALSE(has_line(run.report, BOX_HEAD));
}

// "error=" in lower case is accepted. The new file is created, and its first line is the header.
TEST(ErrorFile, NewErrorFileIsCreated) {
    RunSetup setup;
    setup.command_file = "DEPTH,1\n";
    setup.arguments = {"error=new.err"};
    setup.entry = start_and_fail;
    const RunResult run = test::run_talviren(setup);
    EXPECT_EQ(run.exit_status, 10);
    EXPECT_EQ(run.error_file_name, "new.err");
    EXPECT_EQ(first_lines(run.error_file, 1), (std::vector<std::string>{std::string(HEADER_LINE_1)}));
    EXPECT_TRUE(has_line(run.error_file, BOX_HEAD));
}

// talviren.out differs from the report name only in case. It is taken as the report itself, so no
// separate error file is used and the box lands in the report.
TEST(ErrorFile, ReportNamedAsErrorFileIsTheReportUnit) {
    RunSetup setup;
    setup.command_file = "DEPTH,1\n";
    setup.arguments = {"ERROR=talviren.out"};
    setup.entry = start_and_fail;
    const RunResult run = test::run_talviren(setup);
    EXPECT_EQ(run.exit_status, 10);
    EXPECT_EQ(run.error_file_name, "");
    EXPECT_TRUE(has_line(run.report, BOX_HEAD));
}

// Same rule as for the report: the configuration file is only read, and the clash is told on
// standard error.
TEST(ErrorFile, InputFileAsErrorFileStaysUntouched) {
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    setup.command_file = "DEPTH,1\n";
    setup.arguments = {"ER=DEVICE.CNF"};
    setup.output_files = {"DEVICE.CNF"};
    const RunResult run = test::run_talviren(setup);
    EXPECT_NE(run.standard_error.find(" The error file DEVICE.CNF is the device configuration file that this run reads."),
              std::string::npos)
        << run.standard_error;
    EXPECT_EQ(run.files.at("DEVICE.CNF"), "NEWPAGE,NO\n");
}

// Because the report can still be written, the failure to open the error file is told there, with
// the number in four digits, and the run stops with status 10.
TEST(ErrorFile, ErrorFileInMissingDirectoryStops10) {
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    setup.command_file = "DEPTH,1\n";
    setup.arguments = {"ER=NODIR/RUN.ERR"};
    const RunResult run = test::run_talviren(setup);
    EXPECT_EQ(run.exit_status, 10);
    EXPECT_TRUE(has_line(run.report, "Error when opening errorfile NODIR/RUN.ERR"));
    EXPECT_TRUE(has_line(run.report, "Error number : 0002"));
}

// ---- the command file ----------------------------------------------------------------------------

TEST(CommandFile, MissingFileIsCreatedEmptyWithARemark) {
    // With no command file, the remark comes before the header. The file is created empty, and the
    // review finds no names at all, so no "Overview of files" section appears.
    RunSetup setup;
    setup.output_files = {"TALVIREN.KDF"};
    const RunResult run = test::run_talviren(setup);
    ASSERT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(first_lines(run.report, 11),
              (std::vector<std::string>{" ", " REMARK", " ~~~~~~", " Command file TALVIREN.KDF is not available.",
                                        " The file is created and left empty.",
                                        " This situation may cause an error in the program.", " ",
                                        std::string(HEADER_LINE_1), " RUVO/pc  wave generation steering program", "",
                                        "File review"}));
    EXPECT_TRUE(has_line(run.report, "~~~~~~~~~~~"));
    EXPECT_TRUE(has_line(run.report, "No filenames collected to write their contents."));
    EXPECT_FALSE(has_line(run.report, "Overview of files"));
    EXPECT_EQ(run.files.at("TALVIREN.KDF"), "");
}

// A command file name that names something else than a readable file stops the run with what it
// is; nothing is created beside it.
TEST(CommandFile, ANameThatIsNoReadableFileStops10WithWhatItIs) {
    // Each case gives a label, the files to make, the expected error number and the reason line.
    struct Case {
        const char* what;
        std::vector<RunFile> files;
        const char* number;
        const char* reason;
    };
    // A directory named TALVIREN.KDF gives number 0021. Two files whose names differ only in case
    // give number 1004. In both cases the report holds only the four refusal lines and no header.
    const Case cases[] = {
        {"a directory", {{"TALVIREN.KDF/x", ""}}, "0021", " The name is that of a directory."},
        {"two names but for case",
         {{"talviren.kdf", "DEPTH,1\n"}, {"Talviren.Kdf", "DEPTH,2\n"}},
         "1004",
         " More than one file has this name when case is ignored."},
    };
    for (const Case& c : cases) {
        RunSetup setup;
        setup.device_cnf = "NEWPAGE,NO\n";
        setup.files = c.files;
        // Only the case-clash case reads TALVIREN.KDF back, so the check below can show that no
        // file with the exact default name was made.
        if (c.files.size() == 2) setup.output_files = {"TALVIREN.KDF"};
        const RunResult run = test::run_talviren(setup);
        EXPECT_EQ(run.exit_status, 10) << c.what;
        EXPECT_EQ(lines_of(run.report),
                  (std::vector<std::string>{" Error when opening commandfile TALVIREN.KDF",
                                            " Error number : " + std::string(c.number), c.reason,
                                            " The program stops."}))
            << c.what;
        if (c.files.size() == 2) {
            EXPECT_EQ(run.files.count("TALVIREN.KDF"), 0u) << "a third file was made";
        }
    }
}

// An empty command file gives a remark whose first line is two blanks, not one. With NEWPAGE,NO no
// page filling or footer follows, so the line count is exact.
TEST(CommandFile, EmptyFileIsReviewedWithoutLines) {
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    setup.command_file = "";
    const RunResult run = test::run_talviren(setup);
    ASSERT_EQ(run.exit_status, 0);
    EXPECT_EQ(first_lines(run.report, 6),
              (std::vector<std::string>{"  ", " REMARK", " ~~~~~~", " The commandfile TALVIREN.KDF is empty.",
                                        " This situation may cause an error in the program.", " "}));
    const std::vector<std::string> lines = lines_of(run.report);
    // Header, "Overview of files", tildes, the file line and its blank line, and nothing more.
    ASSERT_EQ(lines.size(), 6u + 3u + 4u);
    EXPECT_EQ(lines[9], "Overview of files");
    EXPECT_EQ(lines[11], "++++ FILE TALVIREN.KDF ++++ (01)");
    EXPECT_EQ(lines[12], "");
}

// Three header lines, four review lines and four copied lines. Case, spacing and the empty line
// are kept as written, and a comment line is shown cut to its first 100 characters.
TEST(CommandFile, ReviewCopiesEveryLineAsWritten) {
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    setup.command_file = "* a comment\nDepth , 2.5\n\n*" + std::string(120, 'X') + "\n";
    const RunResult run = test::run_talviren(setup);
    ASSERT_EQ(run.exit_status, 0);
    const std::vector<std::string> lines = lines_of(run.report);
    ASSERT_EQ(lines.size(), 3u + 4u + 4u);
    EXPECT_EQ(lines[5], "++++ FILE TALVIREN.KDF ++++ (01)");
    EXPECT_EQ(lines[7], "* a comment");
    EXPECT_EQ(lines[8], "Depth , 2.5");
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10], "*" + std::string(99, 'X'));   // a comment may be longer: 100 characters shown
}

// The review reads the command file as its directives are read: a line longer than 100 characters
// that is no comment stops the run there, with the box that names the file and the line.
TEST(CommandFile, ReviewRefusesALineTooLongForTheReader) {
    // The third line is 120 characters long and is not a comment. The review reads directives the
    // same way the run does, so it refuses this line with a single box.
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    setup.command_file = "* a comment\nDEPTH,2.5\n" + std::string(120, 'X') + "\nDATA,RUN1\n";
    const RunResult run = test::run_talviren(setup);
    EXPECT_EQ(run.exit_status, 10);
    const std::vector<BoxLines> boxes = boxes_of(run.report);
    ASSERT_EQ(boxes.size(), 1u) << run.report;
    EXPECT_EQ(boxes[0][2], "   TALVIREN.KDF");
    EXPECT_EQ(boxes[0][3], "Line 3 has more than 100 characters:");
    EXPECT_FALSE(has_line(run.report, "DATA,RUN1")) << "the review ends at the refused line";
}

// "in=" names the command file, and its case is kept. The test reads TALVIREN.KDF back, and
// run.files being empty shows that the default file was never created.
TEST(CommandFile, RunStringNamesTheCommandFile) {
    RunSetup setup;
    setup.command_file_name = "run1.kdf";
    setup.command_file = "DEPTH,3\n";
    setup.arguments = {"in=run1.kdf"};
    setup.output_files = {"TALVIREN.KDF"};
    const RunResult run = test::run_talviren(setup);
    ASSERT_EQ(run.exit_status, 0);
    EXPECT_TRUE(has_line(run.report, "++++ FILE run1.kdf ++++ (01)"));
    EXPECT_TRUE(has_line(run.report, "DEPTH,3"));
    EXPECT_TRUE(run.files.empty());
}

// Every argument that no key takes is told on standard error, one line each, and the run goes on
// as without it: it reads the command file that the keys name, or TALVIREN.KDF.
TEST(CommandFile, EveryArgumentThatNoKeyTakesIsTold) {
    // Each case gives the arguments, the command file expected to be reviewed, and the exact lines
    // expected on standard error.
    struct Case {
        std::vector<std::string> arguments;
        const char* command_file;
        std::vector<std::string> lines;
    };
    // Three valid keys followed by IN=1 to IN=9, twelve arguments in all. Only the first 10 are
    // read. IN=1 to IN=7 (arguments 4 to 10) are each told as repeated keys. IN=8 is told once
    // together with the argument after it, and IN=9 gets no line of its own.
    std::vector<std::string> twelve = {"IN=JOB1B.KDF", "OU=RUN.OUT", "ER=RUN.ERR"};
    std::vector<std::string> twelve_lines;
    for (int i = 1; i <= 9; ++i) {
        twelve.push_back("IN=" + std::to_string(i));
        if (i <= 7) twelve_lines.push_back(" The argument IN=" + std::to_string(i) +
                                           " is not used: the first argument with its key, IN=JOB1B.KDF, counts.");
    }
    twelve_lines.push_back(" The argument IN=8 and the one after it are not used: only the first 10 arguments are read.");
    // A name longer than the 30 characters kept of it is not advised; one of 30 is.
    const std::string name_30 = "JOB1B_OF_THE_FIRST_TRIALS.KDF0";
    const std::string name_31 = name_30 + "1";
    const std::string name_90 = name_30 + std::string(60, 'X');
    const std::vector<Case> cases = {
        {{"JOB1B.KDF"}, "TALVIREN.KDF",
         {" The argument JOB1B.KDF is not used: the command file is named with IN=JOB1B.KDF."}},
        {{"INP=JOB1B.KDF"}, "TALVIREN.KDF",
         {" The argument INP=JOB1B.KDF is not used: the command file is named with INPUT=JOB1B.KDF or IN=JOB1B.KDF."}},
        {{"in=JOB1B.KDF", "INPUT=TALVIREN.KDF"}, "JOB1B.KDF",
         {" The argument INPUT=TALVIREN.KDF is not used: the first argument with its key, in=JOB1B.KDF, counts."}},
        {{"Out=RUN.OUT", "REPORT=RUN.OUT"}, "TALVIREN.KDF",
         {" The argument Out=RUN.OUT is not used: the report is named with OUTPUT=RUN.OUT or OU=RUN.OUT.",
          " The argument REPORT=RUN.OUT is not used: the keys are INPUT=, OUTPUT= and ERROR= (or IN=, OU= and ER=)."}},
        {{"ER=", "-h", "ERROR=RUN.ERR"}, "TALVIREN.KDF",
         {" The argument ER= is not used: it names no file.",
          " The argument -h is not used: the keys are INPUT=, OUTPUT= and ERROR= (or IN=, OU= and ER=).",
          " The argument ERROR=RUN.ERR is not used: the first argument with its key, ER=, counts."}},
        {twelve, "JOB1B.KDF", twelve_lines},
        {{name_30}, "TALVIREN.KDF",
         {" The argument " + name_30 + " is not used: the command file is named with IN=" + name_30 + "."}},
        {{name_31}, "TALVIREN.KDF",
         {" The argument " + name_31 +
          " is not used: the command file is named with IN= and a name of at most 30 characters."}},
        {{"INP=" + name_90, "Out=" + name_31}, "TALVIREN.KDF",
         {" The argument INP=" + name_90 +
              " is not used: the command file is named with INPUT= or IN= and a name of at most 30 characters.",
          " The argument Out=" + name_31 +
              " is not used: the report is named with OUTPUT= or OU= and a name of at most 30 characters."}},
        {{"in=JOB1B.KDF", "Output=RUN.OUT", "er=RUN.ERR"}, "JOB1B.KDF", {}},
    };
    for (const Case& c : cases) {
        // Labels each failure with the case's first argument and its argument count.
        SCOPED_TRACE(c.arguments.front() + " ... (" + std::to_string(c.arguments.size()) + " arguments)");
        RunSetup setup;
        setup.command_file = "DEPTH,1\n";
        // JOB1B.KDF exists beside the default command file. The reviewed file line therefore shows
        // which of the two the arguments chose.
        setup.files = {{"JOB1B.KDF", "DEPTH,2\n"}};
        setup.arguments = c.arguments;
        const RunResult run = test::run_talviren(setup);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(lines_of(run.standard_error), c.lines);
        EXPECT_TRUE(has_line(run.report, "++++ FILE " + std::string(c.command_file) + " ++++ (01)")) << run.report;
    }
}

// The report file cannot be the command file, whichever of the two the run string names. The file
// stays as it was: the refusal goes to standard error.
TEST(CommandFile, ReportNamedAsCommandFileStops10AndStaysUntouched) {
    struct Case {
        const char* argument;
        const char* name;
    };
    // The run string names the existing report as command file (INPUT=), or the command file as
    // report (OU=), once in another case. Every case must stop with status 10, and both files must
    // stay as they were.
    for (const Case c : {Case{"INPUT=TALVIREN.out", "TALVIREN.out"}, Case{"OU=TALVIREN.KDF", "TALVIREN.KDF"},
                         Case{"OU=talviren.kdf", "TALVIREN.KDF"}}) {
        RunSetup setup;
        setup.device_cnf = "NEWPAGE,NO\n";
        setup.command_file = "DEPTH,1\n";
        setup.files = {{"TALVIREN.out", "earlier report\n"}};
        setup.arguments = {c.argument};
        setup.output_files = {"TALVIREN.out", "TALVIREN.KDF"};
        const RunResult run = test::run_talviren(setup);
        EXPECT_EQ(run.exit_status, 10) << c.argument;
        EXPECT_EQ(run.files.at("TALVIREN.out"), "earlier report\n") << c.argument;
        EXPECT_EQ(run.files.at("TALVIREN.KDF"), "DEPTH,1\n") << c.argument;
        // The report cannot be used here, so the refusal goes to standard error, number 0016.
        EXPECT_EQ(lines_of(run.standard_error),
                  (std::vector<std::string>{" Error when opening commandfile " + std::string(c.name),
                                            " Error number : 0016", " It is the report or error file of this run.",
                                            " The program stops."}))
            << c.argument;
    }
}

// When the error file names the command file, the report is still usable. The same four refusal
// lines are therefore written there instead of on standard error.
TEST(CommandFile, ErrorFileNamedAsCommandFileStops10AndStaysUntouched) {
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    setup.command_file = "DEPTH,1\n";
    setup.arguments = {"ER=TALVIREN.KDF"};
    setup.output_files = {"TALVIREN.KDF"};
    const RunResult run = test::run_talviren(setup);
    EXPECT_EQ(run.exit_status, 10);
    EXPECT_EQ(run.files.at("TALVIREN.KDF"), "DEPTH,1\n");
    EXPECT_EQ(lines_of(run.report),
              (std::vector<std::string>{" Error when opening commandfile TALVIREN.KDF", " Error number : 0016",
                                        " It is the report or error file of this run.", " The program stops."}));
}

TEST(CommandFile, InputFileCanBeTheCommandFile) {
    // Connected for reading only: it is read where it is, and not reviewed.
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    setup.arguments = {"INPUT=DEVICE.CNF"};
    // The unit is captured by reference inside the entry, after INITPR has connected the command
    // file, and checked after the run returns.
    std::int32_t command_unit = 0;
    setup.entry = [&] {
        INITPR(SYSTEM_NAME, "TALVIREN", PROGRAM_VERSION, BANNER_SECONDS);
        command_unit = UNIT_DATA.command_unit;
        ENDPR();
        STOP_RUN_TEXT(NORMAL_END);
    };
    const RunResult run = test::run_talviren(setup);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_GE(command_unit, 100);
    // Because the file is not reviewed, the list holds no names, and the review says so.
    EXPECT_TRUE(has_line(run.report, "No filenames collected to write their contents."));
}

}  // namespace
}  // namespace ruvo
