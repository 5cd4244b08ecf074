#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "platform/clock.hpp"
#include "platform/keys.hpp"
#include "platform/run_record.hpp"
#include "platform/screen.hpp"
#include "platform/temporary_files.hpp"
#include "platform/units.hpp"
#include "support/run_fixture.hpp"
#include "support/run_helper.hpp"
#include "support/stop_check.hpp"
#include "support/temp_dir.hpp"

namespace ruvo {
namespace {

constexpr int REPORT_UNIT = 11;
constexpr int ERROR_UNIT = 100;

std::string golden(const std::string& name) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing golden file " << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using test::lines_of;

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The paged writer as the start-up leaves it: the report file on unit 11, the paging settings of
// DEVICE.CNF, the run's identity pinned so that headers are stable.
class ReportTest : public test::ScreenRun {
protected:
    void SetUp() override {
        ScreenRun::SetUp();
        RUN_DATA.time_text = " 03:07 PM Wednesday 27 July 2005";
        RUN_DATA.program_name = "TALVIREN";
        RUN_DATA.program_name_length = 8;
        RUN_DATA.version = 1.0f;
    }
    void TearDown() override {
        UNITS().capture(0, nullptr);
        ScreenRun::TearDown();
    }

    void open_unit(int unit, const std::string& name) {
        OpenSpec how;
        how.name = dir_.file(name);
        how.status = UnitStatus::Replace;
        how.action = UnitAction::Write;
        ASSERT_EQ(UNITS().open(unit, how), 0);
    }

    void start_report(const char* mode, int lines, bool separate_error_file = false) {
        NEWP(-1);
        PAGN2(PageWord::INIT, "");
        PAGE_DATA.mode = mode;
        PAGE_DATA.lines_per_page = lines;
        open_unit(REPORT_UNIT, "REPORT.OUT");
        UNIT_DATA.report_unit = REPORT_UNIT;
        std::int32_t unit = REPORT_UNIT;
        SETLU(unit, SetluWord::INIT);
        PAGN2(PageWord::INIT, "");
        if (separate_error_file) {
            open_unit(ERROR_UNIT, "RUN.ERR");
            UNIT_DATA.error_unit = ERROR_UNIT;
        } else {
            UNIT_DATA.error_unit = REPORT_UNIT;
        }
    }

    std::string file(const std::string& name) {
        UNITS().flush(REPORT_UNIT);
        UNITS().flush(ERROR_UNIT);
        return dir_.read(name);
    }

    test::TempDir dir_;
};

TEST_F(ReportTest, PagedReportHasHeadersFootersAndACompletedLastPage) {
    start_report("YE", 8);
    PAGN2(PageWord::NEWLINE, "line 1");
    PAGN2(PageWord::NEWLINE, "");            // blank: nothing written
    PAGN2(PageWord::NEWLINE, "line 2   ");   // trailing blanks are not written
    PAGN2(PageWord::WAIT, "not written");
    PAGN2(PageWord::NEWLINE, "line 3");
    for (int i = 4; i <= 7; ++i) PAGN2(PageWord::NEWLINE, "line " + std::to_string(i));
    PAGN2(PageWord::NEWPAGE, "summary");     // completes page 3, then the next header
    ENDPR();
    EXPECT_EQ(file("REPORT.OUT"), golden("report_ye.txt"));
}

TEST_F(ReportTest, HeaderModeRepeatsTheHeaderWithoutFooterOrFiller) {
    start_report("HD", 6);
    for (int i = 1; i <= 6; ++i) {
        PAGN2(PageWord::NEWLINE, "line " + std::to_string(i));
        PAGN2(PageWord::NEWLINE, "   ");
    }
    PAGN2(PageWord::NEWLINE, "line 7");
    ENDPR();
    EXPECT_EQ(file("REPORT.OUT"), golden("report_hd.txt"));
}

TEST_F(ReportTest, UnpagedReportHasOneHeaderAndKeepsBlankLines) {
    start_report("NO", 6);
    PAGN2(PageWord::NEWLINE, "line 1");
    PAGN2(PageWord::NEWLINE, "");
    for (int i = 2; i <= 6; ++i) PAGN2(PageWord::NEWLINE, "line " + std::to_string(i));
    PAGN2(PageWord::NEWPAGE, "new page word");
    PAGN2(PageWord::NEWLINE, "line 7");
    PAGN2(PageWord::NEWLINE, "");
    ENDPR();
    EXPECT_EQ(file("REPORT.OUT"), golden("report_no.txt"));
}

// A page of 6 lines holds one text line; the second line ends page P, ENDPR ends page P + 1.
TEST_F(ReportTest, FooterColumnsFollowTheDigitsOfThePageNumber) {
    struct Case {
        int page;
        std::string footer;        // "" : no footer line
        std::string last_footer;   // of page + 1
    };
    const std::vector<Case> cases = {
        {7, blanks(72) + "/7..", blanks(74) + "/8"},
        {9, blanks(72) + "/9..", blanks(73) + "/10"},
        {12, blanks(71) + "/12..", blanks(73) + "/13"},
        {99, blanks(71) + "/99..", blanks(72) + "/100"},
        {999, blanks(70) + "/999..", ""},
        {1000, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        TearDown();
        SetUp();
        start_report("YE", 6);
        PAGE_DATA.page_number = c.page - 1;
        PAGN2(PageWord::NEWLINE, "a");
        PAGN2(PageWord::NEWLINE, "b");
        ENDPR();
        std::vector<std::string> expected = {"a", ""};
        if (!c.footer.empty()) expected.push_back(c.footer);
        expected.push_back("b");
        expected.push_back("");
        expected.push_back("");
        if (!c.last_footer.empty()) expected.push_back(c.last_footer);
        // The page headers (three lines each) left out.
        std::vector<std::string> all = lines_of(file("REPORT.OUT"));
        std::vector<std::string> body;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].starts_with(" 03:07")) {
                i += 2;
                continue;
            }
            body.push_back(all[i]);
        }
        EXPECT_EQ(body, expected);
        for (const std::string& line : body) EXPECT_LE(line.size(), 76u);
    }
}

TEST_F(ReportTest, BlankLineAtAFullPageStillStartsTheNextPage) {
    start_report("YE", 8);
    PAGN2(PageWord::NEWPAGE, "first");   // a new page is pending: only the header comes before it
    PAGN2(PageWord::NEWLINE, "second");
    PAGN2(PageWord::NEWLINE, "third");   // the page is full
    PAGN2(PageWord::NEWLINE, "");
    ENDPR();
    const auto lines = lines_of(file("REPORT.OUT"));
    ASSERT_EQ(lines.size(), 8u + 9u);
    EXPECT_EQ(lines[3], "first");
    EXPECT_EQ(lines[7], blanks(72) + "/1..");
    EXPECT_EQ(lines[8], " 03:07 PM Wednesday 27 July 2005.  program = TALVIREN Version 1.00");
    EXPECT_EQ(lines.back(), blanks(74) + "/2");
}

TEST_F(ReportTest, LongReportLineIsWrittenWhole) {
    start_report("YE", 56);
    const std::string line = std::string(100, 'x') + std::string(100, 'y');
    PAGN2(PageWord::NEWLINE, line);
    EXPECT_EQ(lines_of(file("REPORT.OUT")).at(3), line);
}

TEST_F(ReportTest, FirstLineOfTheRunWritesAHeaderWithoutInit) {
    open_unit(REPORT_UNIT, "REPORT.OUT");
    PAGE_DATA.unit = REPORT_UNIT;
    PAGN2(PageWord::NEWLINE, "first");
    const auto lines = lines_of(file("REPORT.OUT"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], " 03:07 PM Wednesday 27 July 2005.  program = TALVIREN Version 1.00");
    EXPECT_EQ(lines[3], "first");
    EXPECT_EQ(PAGE_DATA.page_number, 1);
}

// Five lines a page leave no room for text: the first page is header, blank line and footer,
// the second one never ends. ENDPR must still end, and pages of 0 or fewer lines too.
TEST_F(ReportTest, TooShortPagesNeverHangTheWriter) {
    for (int lines : {5, 0, -3, -2147483647 - 1}) {
        SCOPED_TRACE(lines);
        TearDown();
        SetUp();
        start_report("YE", lines);
        for (int i = 1; i <= 20; ++i) PAGN2(PageWord::NEWLINE, "t" + std::to_string(i));
        ENDPR();
        const auto all = lines_of(file("REPORT.OUT"));
        EXPECT_EQ(all.back(), blanks(74) + (lines == 5 ? "/2" : "/1"));
        int headers = 0;
        for (const auto& l : all) headers += l.starts_with(" 03:07") ? 1 : 0;
        EXPECT_EQ(headers, lines == 5 ? 2 : 1);
    }
}

// LINES 2000000000 would make the end of the report write two thousand million blank lines: the
// writer's pages are held to MAX_LINES_PER_PAGE lines, on both paths that fill a page.
TEST_F(ReportTest, AbsurdPageLengthIsHeldToTheLongestPage) {
    start_report("YE", 2000000000);
    PAGN2(PageWord::NEWLINE, "first");
    ASSERT_EQ(PAGE_DATA.page_lines, MAX_LINES_PER_PAGE);   // before anything fills a page
    PAGN2(PageWord::NEWPAGE, "second");   // completes page 1 with blank lines
    ENDPR();
    const auto lines = lines_of(file("REPORT.OUT"));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>((MAX_LINES_PER_PAGE - 1) + (MAX_LINES_PER_PAGE + 1)));
    EXPECT_EQ(lines[3], "first");
    EXPECT_EQ(lines[MAX_LINES_PER_PAGE - 2], blanks(72) + "/1..");
    EXPECT_EQ(lines[MAX_LINES_PER_PAGE + 2], "second");
    EXPECT_EQ(lines.back(), blanks(74) + "/2");
}

TEST_F(ReportTest, EndOfReportTwiceAddsNothing) {
    start_report("YE", 8);
    PAGN2(PageWord::NEWLINE, "x");
    ENDPR();
    const std::string once = file("REPORT.OUT");
    ENDPR();
    EXPECT_EQ(file("REPORT.OUT"), once);
}

TEST_F(ReportTest, EndOfReportRestoresTheScreen) {
    PAGE_DATA.start_background = 3;
    screen_->put_text(5, 5, 15, "left over");
    ENDPR();
    EXPECT_EQ(screen_->background(), 3);
    EXPECT_EQ(screen_->row_text(5), blanks(80));
}

// ---- Boxed messages through the writer ----

void fatal_box() {
    MESSAGE_BODY(BoxWord::START, "TALVIREN");
    PAGN2(PageWord::NEWLINE, "Error found in:");
    PAGN2(PageWord::NEWLINE, "Please correct.");
    MESSAGE_BODY(BoxWord::END, "TALVIREN");
    ENDPR();
}

TEST_F(ReportTest, BoxInThePagedReportFollowsWithoutBlankLines) {
    start_report("YE", 10);
    PAGN2(PageWord::NEWLINE, "r1");
    PAGN2(PageWord::NEWLINE, "r2");
    MESSAGE_BODY(BoxWord::START, "TALVIREN");
    PAGN2(PageWord::NEWLINE, "Error found in:");
    PAGN2(PageWord::NEWLINE, "   Directive: DEPTH,-1");
    PAGN2(PageWord::NEWLINE, "Please correct.");
    MESSAGE_BODY(BoxWord::END, "TALVIREN");
    ENDPR();
    EXPECT_EQ(file("REPORT.OUT"), golden("box_same_paged.txt"));
}

TEST_F(ReportTest, FatalBoxOnASeparateErrorFileLeavesBothFilesOnCompletedPages) {
    start_report("YE", 10, true);
    PAGN2(PageWord::NEWLINE, "r1");
    PAGN2(PageWord::NEWLINE, "r2");
    fatal_box();
    EXPECT_EQ(file("REPORT.OUT"), golden("box_separate_paged_report.txt"));
    EXPECT_EQ(file("RUN.ERR"), golden("box_separate_paged_error.txt"));
}

TEST_F(ReportTest, ReportResumesOnANewPageAfterAWarningBox) {
    start_report("YE", 12, true);
    PAGN2(PageWord::NEWLINE, "r1");
    MESSAGE_BODY(BoxWord::START, "TALVIREN");
    PAGN2(PageWord::NEWLINE, "WARNING");
    PAGN2(PageWord::NEWLINE, "=======");
    PAGN2(PageWord::NEWLINE, "");
    PAGN2(PageWord::NEWLINE, "The program does not stop.");
    MESSAGE_BODY(BoxWord::END, "TALVIREN");
    EXPECT_EQ(PAGE_DATA.unit, REPORT_UNIT);
    PAGN2(PageWord::NEWLINE, "r2");
    ENDPR();
    EXPECT_EQ(file("REPORT.OUT"), golden("box_warning_paged_report.txt"));
    EXPECT_EQ(file("RUN.ERR"), golden("box_warning_paged_error.txt"));
}

TEST_F(ReportTest, UnpagedBoxHasBlankLinesAroundIt) {
    start_report("NO", 10);
    PAGN2(PageWord::NEWLINE, "r1");
    fatal_box();
    EXPECT_EQ(file("REPORT.OUT"), golden("box_same_unpaged.txt"));
}

TEST_F(ReportTest, UnpagedBoxOnASeparateErrorFile) {
    start_report("NO", 10, true);
    PAGN2(PageWord::NEWLINE, "r1");
    MESSAGE_BODY(BoxWord::START, "TALVIREN");
    PAGN2(PageWord::NEWLINE, "Error found in:");
    PAGN2(PageWord::NEWLINE, "Please correct.");
    MESSAGE_BODY(BoxWord::END, "TALVIREN");
    PAGN2(PageWord::NEWLINE, "r2");
    ENDPR();
    EXPECT_EQ(file("REPORT.OUT"), golden("box_separate_unpaged_report.txt"));
    EXPECT_EQ(file("RUN.ERR"), golden("box_separate_unpaged_error.txt"));
}

TEST_F(ReportTest, SetAndResetHandTheUnitsOver) {
    start_report("YE", 10, true);
    std::int32_t unit = ERROR_UNIT;
    SETLU(unit, SetluWord::SET);
    EXPECT_EQ(PAGE_DATA.unit, ERROR_UNIT);
    // The name of the file as far as the record keeps it, which a deep TMPDIR cuts.
    const auto kept = [](const std::string& name) { return name.substr(0, PAGE_DATA.file_name.capacity()); };
    EXPECT_EQ(PAGE_DATA.file_name.str(), kept(dir_.file("RUN.ERR")));
    unit = 0;
    SETLU(unit, SetluWord::RESET);
    EXPECT_EQ(unit, ERROR_UNIT);   // the unit being left is handed back
    EXPECT_EQ(PAGE_DATA.unit, REPORT_UNIT);
    EXPECT_EQ(PAGE_DATA.file_name.str(), kept(dir_.file("REPORT.OUT")));
    // A second RESET, and a RESET without SET, have nothing to go back to.
    unit = 0;
    SETLU(unit, SetluWord::RESET);
    EXPECT_EQ(PAGE_DATA.unit, REPORT_UNIT);
    EXPECT_EQ(unit, 0);
}

// ---- Esc ----

TEST_F(ReportTest, EscEndsTheRunWithStop101AfterCompletingTheReport) {
    start_report("YE", 10);
    PAGN2(PageWord::NEWLINE, "r1");
    script_keys(std::string("a") + KEY_ESC);
    PAGN2(PageWord::NEWLINE, "r2");   // takes 'a' and goes on
    EXPECT_STOP(101, PAGN2(PageWord::NEWLINE, "r3"));
    const auto lines = lines_of(file("REPORT.OUT"));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[5], "r3");
    EXPECT_EQ(lines.back(), blanks(74) + "/1");
}

TEST_F(ReportTest, EscIsTestedWhateverTheControlWord) {
    start_report("YE", 10);
    script_keys(std::string(1, KEY_ESC));
    EXPECT_STOP(101, PAGN2(PageWord::WAIT, ""));
}

TEST_F(ReportTest, EscDuringABoxCompletesTheErrorPageAndTheReportPage) {
    start_report("YE", 10, true);
    PAGN2(PageWord::NEWLINE, "r1");
    MESSAGE_BODY(BoxWord::START, "TALVIREN");
    script_keys(std::string(1, KEY_ESC));
    EXPECT_STOP(101, PAGN2(PageWord::NEWLINE, "Error found in:"));
    const auto report = lines_of(file("REPORT.OUT"));
    const auto error = lines_of(file("RUN.ERR"));
    ASSERT_EQ(report.size(), 11u);
    EXPECT_EQ(report.back(), blanks(74) + "/1");
    ASSERT_EQ(error.size(), 11u);
    EXPECT_EQ(error[4], "Error found in:");
    EXPECT_EQ(error.back(), blanks(74) + "/2");
}

// ---- Write errors ----

TEST_F(ReportTest, ReportThatCannotBeWrittenStopsWithCode13) {
    dir_.write("REPORT.OUT", "");
    OpenSpec how;
    how.name = dir_.file("REPORT.OUT");
    how.status = UnitStatus::Old;
    how.action = UnitAction::Read;
    ASSERT_EQ(UNITS().open(REPORT_UNIT, how), 0);
    std::int32_t unit = REPORT_UNIT;
    SETLU(unit, SetluWord::INIT);
    std::string err;
    UNITS().capture(0, &err);
    EXPECT_STOP(13, PAGN2(PageWord::NEWLINE, "x"));
    EXPECT_NE(err.find("cannot be written"), std::string::npos);
    EXPECT_EQ(lines_of(err).size(), 1u);
}

// ---- Progress display ----

TEST_F(ReportTest, ProgressTextIsCentredOnRow13AfterAStar) {
    PAGE_DATA.head_colour[0] = 14;
    PAGE_DATA.head_colour[1] = 1;
    PAGE_DATA.line_colour[1] = 2;
    screen_->put_text(3, 0, 7, "old text");
    const std::string text = "Reading the facility file";   // 25 characters
    PAGN2(PageWord::PROGRESS, text + "   ");
    // col = (80 - 25) / 2 + 1 = 28: the star in column 28, the text from column 29.
    EXPECT_EQ(screen_->row_text(12), blanks(27) + "*" + text + blanks(80 - 28 - 25));
    EXPECT_EQ(screen_->attr_at(12, 27), 32 * 1 + 14);
    EXPECT_EQ(screen_->attr_at(12, 28), 32 * 1 + 14);
    EXPECT_EQ(screen_->row_text(3), blanks(80));   // the window was cleared
    EXPECT_EQ(screen_->background(), 2);

    PAGN2(PageWord::PROGRESS, "ab");   // the latest text only
    EXPECT_EQ(screen_->row_text(12), blanks(39) + "*ab" + blanks(38));
}

TEST_F(ReportTest, ProgressAttributeDefaultsTo15WhenTheHeadColoursGiveZero) {
    PAGE_DATA.head_colour[0] = 0;
    PAGE_DATA.head_colour[1] = 0;
    PAGN2(PageWord::PROGRESS, "x");
    EXPECT_EQ(screen_->attr_at(12, 40), 15);
}

TEST_F(ReportTest, LongProgressTextIsCutTo80OnTheScreenAnd140InTheFile) {
    test::CurrentDirectory here(dir_.path());
    PAGE_DATA.progress_unit = 7;
    PAGE_DATA.progress_file = "PROG.TXT";
    std::string text;
    for (int i = 0; i < 200; ++i) text += static_cast<char>('a' + i % 26);
    PAGN2(PageWord::PROGRESS, text);
    // The star in column 1, the text from column 2, cut at the window's last column but one.
    EXPECT_EQ(screen_->row_text(12), "*" + text.substr(0, 78) + " ");
    EXPECT_EQ(dir_.read("PROG.TXT"), text.substr(0, 140) + "\n");
    PAGN2(PageWord::PROGRESS, "next");
    WRITE_LAST_PROGRESS();   // the end of the run, when the text still waits for its turn
    EXPECT_EQ(dir_.read("PROG.TXT"), "next\n");   // the file holds the latest text only
}

TEST_F(ReportTest, ProgressFileWithoutScreen) {
    test::CurrentDirectory here(dir_.path());
    PAGE_DATA.progress_screen = false;
    PAGE_DATA.progress_unit = 7;
    PAGE_DATA.progress_file = "PROG.TXT";
    screen_->put_text(12, 0, 7, "untouched");
    PAGN2(PageWord::PROGRESS, "step one");
    EXPECT_EQ(screen_->row_text(12).substr(0, 9), "untouched");
    EXPECT_EQ(dir_.read("PROG.TXT"), "step one\n");
}

TEST_F(ReportTest, BlankProgressTextShowsNothing) {
    screen_->put_text(12, 0, 7, "kept");
    PAGN2(PageWord::PROGRESS, "    ");
    EXPECT_EQ(screen_->row_text(12).substr(0, 4), "kept");
}

TEST_F(ReportTest, ProgressFileThatCannotBeOpenedIsSkippedWithOneLine) {
    test::CurrentDirectory here(dir_.path());
    PAGE_DATA.progress_unit = 7;
    PAGE_DATA.progress_file = "NO_SUCH_DIR/PROG.TXT";
    std::string err;
    UNITS().capture(0, &err);
    PAGN2(PageWord::PROGRESS, "text");
    EXPECT_EQ(lines_of(err).size(), 1u);
    EXPECT_NE(err.find("NO_SUCH_DIR/PROG.TXT"), std::string::npos);
    EXPECT_EQ(screen_->row_text(12), blanks(38) + "*text" + blanks(37));   // the screen still shows it

    // Later texts try once and go on, without a second line.
    PAGN2(PageWord::PROGRESS, "more");
    EXPECT_EQ(lines_of(err).size(), 1u);
}

// The files of the test's folder whose names begin with PREFIX.
std::vector<std::string> files_named(const test::TempDir& dir, const std::string& prefix) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(prefix, 0) == 0) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A progress file is replaced whole by a new file, never cut and written again in place: a reader
// that has it open keeps the text it found, and whenever it is read it holds one whole text. Texts
// that come in quick succession wait for their turn, the latest taking the place of the others;
// the end of the run writes the last one. No other file stays beside it.
TEST_F(ReportTest, AProgressFileIsReplacedWholeAndHoldsTheLastTextAtTheEnd) {
    test::CurrentDirectory here(dir_.path());
    PAGE_DATA.progress_unit = 7;
    PAGE_DATA.progress_file = "PROG.TXT";
    PAGN2(PageWord::PROGRESS, "first");
    EXPECT_EQ(dir_.read("PROG.TXT"), "first\n");   // the first text at once
    std::ifstream reader(dir_.file("PROG.TXT"));
    ASSERT_TRUE(reader.is_open());
    constexpr int TEXTS = 500;
    for (int i = 0; i < TEXTS; ++i) {
        PAGN2(PageWord::PROGRESS, "text " + std::to_string(i));
        const std::string now = dir_.read("PROG.TXT");
        bool whole = now == "first\n";
        for (int k = 0; k <= i && !whole; ++k) whole = now == "text " + std::to_string(k) + "\n";
        ASSERT_TRUE(whole) << "after text " << i << ": " << now;
    }
    WRITE_LAST_PROGRESS();
    EXPECT_EQ(dir_.read("PROG.TXT"), "text " + std::to_string(TEXTS - 1) + "\n");
    std::string kept;
    std::getline(reader, kept);
    EXPECT_EQ(kept, "first");
    EXPECT_EQ(files_named(dir_, "PROG.TXT"), std::vector<std::string>{"PROG.TXT"});
    EXPECT_TRUE(files_removed_at_signal().empty());
}

// The new file is made under a name of its own beside the progress file: a file that already has
// that name (a file of the user's, or one that an earlier run with the same process id left) is
// neither written nor removed.
TEST_F(ReportTest, AProgressFileLeavesAFileNamedLikeItsNewFileAsItIs) {
    test::CurrentDirectory here(dir_.path());
    const std::string taken = temporary_name("PROG.TXT");
    dir_.write(taken, "mine\n");
    PAGE_DATA.progress_unit = 7;
    PAGE_DATA.progress_file = "PROG.TXT";
    PAGN2(PageWord::PROGRESS, "one");
    PAGN2(PageWord::PROGRESS, "two");
    WRITE_LAST_PROGRESS();
    EXPECT_EQ(dir_.read("PROG.TXT"), "two\n");
    EXPECT_EQ(dir_.read(taken), "mine\n");
    EXPECT_EQ(files_named(dir_, "PROG.TXT"), (std::vector<std::string>{"PROG.TXT", taken}));
}

// The progress file is written at most once every PROGRESS_FILE_INTERVAL seconds of the program's
// clock (set here, so that the pace of the machine does not matter): the first text at once; a
// text that comes sooner waits, the latest taking the place of the others, until a text finds the
// interval passed; the end of the run writes the one that waits. Each write replaces the file, and
// nothing else does.
TEST_F(ReportTest, AProgressFileIsWrittenAtMostOnceEveryInterval) {
    test::CurrentDirectory here(dir_.path());
    const double start = 100.0;
    double now = start;
    set_monotonic_clock([&now] { return now; });
    struct RealClock {
        ~RealClock() { set_monotonic_clock({}); }
    } real_clock;
    PAGE_DATA.progress_unit = 7;
    PAGE_DATA.progress_file = "PROG.TXT";
    std::vector<ino_t> files;   // the files that had the name, in turn
    const auto file_now = [&] {
        struct stat st {};
        if (::stat(dir_.file("PROG.TXT").c_str(), &st) == 0 && (files.empty() || files.back() != st.st_ino))
            files.push_back(st.st_ino);
        return dir_.read("PROG.TXT");
    };

    PAGN2(PageWord::PROGRESS, "first");
    EXPECT_EQ(file_now(), "first\n");
    for (int i = 0; i < 100; ++i) {
        PAGN2(PageWord::PROGRESS, "text " + std::to_string(i));
        ASSERT_EQ(file_now(), "first\n") << "text " << i << " came at once";
    }
    now = start + PROGRESS_FILE_INTERVAL / 2;
    PAGN2(PageWord::PROGRESS, "halfway");
    EXPECT_EQ(file_now(), "first\n");
    now = start + PROGRESS_FILE_INTERVAL;
    PAGN2(PageWord::PROGRESS, "second");
    EXPECT_EQ(file_now(), "second\n");
    PAGN2(PageWord::PROGRESS, "last");
    EXPECT_EQ(file_now(), "second\n");
    WRITE_LAST_PROGRESS();
    EXPECT_EQ(file_now(), "last\n");
    EXPECT_EQ(files.size(), 3u);
}

// A progress file whose new file cannot take the text (beyond a file-size limit here, on a full
// disk elsewhere) keeps the text it holds, whole; the failure is told once, as a write that failed,
// and nothing stays beside the file.
TEST_F(ReportTest, AProgressTextThatCannotBeWrittenLeavesTheTextBeforeIt) {
    test::CurrentDirectory here(dir_.path());
    PAGE_DATA.progress_unit = 7;
    PAGE_DATA.progress_file = "PROG.TXT";
    std::string err;
    UNITS().capture(0, &err);
    PAGN2(PageWord::PROGRESS, "ab");
    ASSERT_EQ(dir_.read("PROG.TXT"), "ab\n");

    struct rlimit unlimited {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    struct rlimit limit = unlimited;
    limit.rlim_cur = 4;
    const auto ignored = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    PAGN2(PageWord::PROGRESS, "a longer text");
    WRITE_LAST_PROGRESS();
    PAGN2(PageWord::PROGRESS, "and another one");
    WRITE_LAST_PROGRESS();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    ::signal(SIGXFSZ, ignored);

    EXPECT_EQ(dir_.read("PROG.TXT"), "ab\n");
    EXPECT_EQ(err, " PRGRSS>The progress file PROG.TXT cannot be written (" + unit_error_text(EFBIG) +
                       "); the progress text is skipped.\n");
    EXPECT_EQ(files_named(dir_, "PROG.TXT"), std::vector<std::string>{"PROG.TXT"});
}

// A reader of the progress pipe that opens it and does not read: once the pipe is full, the texts
// that do not fit are skipped without a word, and the pipe stays open, for a full pipe is not a
// closed one. When the reader catches up, it finds whole texts, the first ones in order, and no end
// of the pipe; the next text comes.
TEST_F(ReportTest, AFullProgressPipeSkipsTextsAndStaysOpenForItsReader) {
    test::CurrentDirectory here(dir_.path());
    ASSERT_EQ(::mkfifo("P.FIFO", 0644), 0);
    const int reader = ::open("P.FIFO", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    PAGE_DATA.progress_screen = false;
    PAGE_DATA.progress_unit = 7;
    PAGE_DATA.progress_file = "P.FIFO";
    std::string err;
    UNITS().capture(0, &err);
    const auto text = [](int i) { return "text " + std::to_string(i) + " " + std::string(60, '.'); };
    // Each text takes more than 60 bytes: twice as many as the pipe holds, and more.
    const int texts = 2 * capacity / 60 + 10;
    for (int i = 0; i < texts; ++i) PAGN2(PageWord::PROGRESS, text(i));

    // Everything the pipe holds, up to where it is empty (EAGAIN) or at its end (0: no writer).
    const auto drain = [reader](bool& ended) {
        std::string seen;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(reader, buffer, sizeof buffer)) > 0) seen.append(buffer, static_cast<std::size_t>(n));
        ended = n == 0;
        return seen;
    };
    bool ended = false;
    const std::vector<std::string> seen = lines_of(drain(ended));
    EXPECT_FALSE(ended) << "the pipe was closed";
    ASSERT_GT(seen.size(), 0u);
    EXPECT_LT(seen.size(), static_cast<std::size_t>(texts)) << "no text was skipped";
    for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], text(static_cast<int>(i)));
    EXPECT_EQ(err, "");

    PAGN2(PageWord::PROGRESS, "after the reader caught up");
    EXPECT_EQ(drain(ended), "after the reader caught up\n");
    EXPECT_FALSE(ended);
    EXPECT_EQ(err, "");
    ::close(reader);
}

// ---- Progress bars ----

struct BarCase {
    std::string label;
    int first, last, step;
    bool active;
    int every;
    int bar_step;
    int track_first, track_last;   // columns of the empty track
};

TEST_F(ReportTest, InibarPreparesTheTrack) {
    const std::string label = "Read samples: ";   // used length 13, room 65
    const std::vector<BarCase> cases = {
        {label, 1, 1000, 1, true, 16, 1, 15, 77},   // 1000 passes: 62 marks + 1
        {label, 0, 999, 1, true, 16, 1, 15, 77},
        {label, 1, 10, 1, true, 1, 6, 15, 75},      // 10 passes of 6 columns + 1
        {label, 1, 10, 2, true, 1, 13, 15, 79},     // 5 passes of 13 columns fill the room
        {label, 10, 1, -1, true, 1, 6, 15, 75},     // a loop that counts down
        {std::string(76, 'L'), 1, 10, 1, true, 5, 1, 78, 79},
        {std::string(77, 'L'), 1, 10, 1, false, 10, 0, 0, -1},   // no room for a bar
        {label, 5, 1, 1, false, 1, 0, 0, -1},                    // empty loop
        {label, 1, 10, 0, false, 10, 0, 0, -1},                  // step 0
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.label.substr(0, 14) + " " + std::to_string(c.first) + ".." + std::to_string(c.last) + " by " +
                     std::to_string(c.step));
        PAGE_DATA.bar_active = false;
        std::int32_t every = -7;
        INIBAR(c.label, c.first, c.last, c.step, every);
        EXPECT_EQ(PAGE_DATA.bar_active, c.active);
        EXPECT_EQ(every, c.every);
        if (c.active) {
            EXPECT_EQ(PAGE_DATA.bar_step, c.bar_step);
        }
        const int n = std::min<int>(static_cast<int>(c.label.find_last_not_of(' ') + 1), 80);
        std::string expected = c.label.substr(0, static_cast<std::size_t>(n));
        expected.resize(80, ' ');
        for (int col = c.track_first; col <= c.track_last; ++col) expected[static_cast<std::size_t>(col - 1)] = '\xB2';
        EXPECT_EQ(std::string(PAGE_DATA.bar_text.view()), expected);
    }
}

TEST_F(ReportTest, BarMarksItsStepsAndShowsTheBar) {
    std::int32_t every = 0;
    INIBAR("Read samples: ", 1, 1000, 1, every);
    for (int i = 0; i < 62; ++i) BAR();
    const std::string bar(PAGE_DATA.bar_text.view());
    EXPECT_EQ(bar.substr(14, 62), std::string(62, '@'));   // columns 15 to 76
    EXPECT_EQ(bar[76], '\xB2');                             // column 77: the track's last column
    // The bar's used length is 77: shown from column 3 after the star in column 2.
    EXPECT_EQ(screen_->row_text(12), " *" + bar.substr(0, 77) + " ");

    INIBAR("Read samples: ", 1, 10, 1, every);
    for (int i = 0; i < 10; ++i) BAR();
    const std::string bar10(PAGE_DATA.bar_text.view());
    EXPECT_EQ(bar10.substr(14, 60), std::string(60, '@'));
    EXPECT_EQ(bar10[74], '\xB2');
}

TEST_F(ReportTest, BarBeyondItsPlanStopsAtTheLineEnd) {
    std::int32_t every = 0;
    INIBAR("Read samples: ", 1, 10, 1, every);
    for (int i = 0; i < 100; ++i) BAR();
    const std::string bar(PAGE_DATA.bar_text.view());
    ASSERT_EQ(bar.size(), 80u);
    EXPECT_EQ(bar.substr(14), std::string(66, '@'));
}

TEST_F(ReportTest, EmptyLoopShowsTheLabelAndBarDoesNothing) {
    std::int32_t every = 0;
    INIBAR("Nothing to do:", 3, 2, 1, every);
    EXPECT_EQ(every, 1);
    EXPECT_EQ(screen_->row_text(12), blanks(33) + "*Nothing to do:" + blanks(32));
    const std::string before(PAGE_DATA.bar_text.view());
    BAR();
    EXPECT_EQ(std::string(PAGE_DATA.bar_text.view()), before);
}

// ---- Summary of a loop ----

// A screen that is no terminal (its lines stay behind in a log) and keeps every progress text it
// is given (the text after the star), in order.
class LogScreen : public VirtualScreen {
public:
    explicit LogScreen(std::vector<std::string>& shown) : shown_(shown) {}
    bool is_terminal() const override { return false; }
    void put_text(int row, int col, int attr, std::string_view text) override {
        VirtualScreen::put_text(row, col, attr, text);
        if (row == PROGRESS_ROW && text != "*") shown_.emplace_back(text);
    }

private:
    std::vector<std::string>& shown_;
};

// The passes of a loop of ten, each with its own text and bar.
void ten_passes(bool summarised) {
    for (int s = 1; s <= 10; ++s) {
        PAGN2(PageWord::PROGRESS, "BOARD{00" + std::to_string(s - 1) + "} Compute setpoint");
        std::int32_t every = 0;
        INIBAR("BOARD{00" + std::to_string(s - 1) + "} Assign time series", 1, 10, 1, every);
        for (int i = 1; i <= 10; ++i) BAR();
        if (summarised) PROGRESS_SUMMARY_PASS();
    }
}

class ProgressSummaryTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        set_screen(std::make_unique<LogScreen>(shown_));
        screen_ = nullptr;
    }
    std::vector<std::string> shown_;
};

// Off a terminal the passes' own texts and bars are not shown, but reach the progress file; the
// summary's bar stands for them: "BOARD Compute segments" (22 characters) leaves 56 columns, 5
// for each of the 10 passes and one more.
TEST_F(ProgressSummaryTest, OffATerminalOneBarStandsForThePassesAndTheProgressFileGetsTheirTexts) {
    test::CurrentDirectory here(dir_.path());
    PAGE_DATA.progress_unit = 7;
    PAGE_DATA.progress_file = "PROG.TXT";
    PAGN2(PageWord::PROGRESS, "BOARD Prepare");
    {
        ProgressSummary summary("BOARD Compute segments", 10);
        PAGN2(PageWord::PROGRESS, "BOARD{000} Compute basic spectrum");
        WRITE_LAST_PROGRESS();
        EXPECT_EQ(dir_.read("PROG.TXT"), "BOARD{000} Compute basic spectrum\n");
        ten_passes(false);
        WRITE_LAST_PROGRESS();
        // The label of 29 characters leaves 49 columns: 4 for each of the bar's 10 steps, and one more.
        EXPECT_EQ(dir_.read("PROG.TXT"), "BOARD{009} Assign time series " + std::string(40, '@') + "\xB2\n");
    }
    PAGN2(PageWord::PROGRESS, "Write data to file");

    // No pass ended: the bar stays empty.
    ASSERT_EQ(shown_.size(), 3u);
    EXPECT_EQ(shown_[0], "BOARD Prepare");
    EXPECT_EQ(shown_[1], "BOARD Compute segments " + std::string(51, '\xB2'));
    EXPECT_EQ(shown_[2], "Write data to file");

    shown_.clear();
    PAGE_DATA.progress_unit = -1;
    {
        ProgressSummary summary("BOARD Compute segments", 10);
        ten_passes(true);
    }
    ASSERT_EQ(shown_.size(), 11u);
    for (std::size_t i = 0; i < shown_.size(); ++i)
        EXPECT_EQ(shown_[i], "BOARD Compute segments " + std::string(5 * i, '@') + std::string(51 - 5 * i, '\xB2')) << i;
}

// More passes than columns: a step every few passes, as a bar of the same loop would make; a stop
// within the loop ends the summary.
TEST_F(ProgressSummaryTest, ManyPassesAdvanceTheBarEveryFewPassesAndAStopEndsTheSummary) {
    EXPECT_STOP(10, {
        ProgressSummary summary("BOARD Compute segments", 500);
        for (int s = 1; s <= 500; ++s) {
            PAGN2(PageWord::PROGRESS, "BOARD{" + std::to_string(s) + "} Compute spectra");
            summary.pass();
        }
        STOP_RUN(10);
    });
    // 56 columns for 500 passes: a step every 9 passes, 55 steps, a track of 56 columns (of which
    // the window shows all but the last: 79 columns do not fit beside the star).
    ASSERT_EQ(shown_.size(), 56u);
    EXPECT_EQ(shown_.front(), "BOARD Compute segments " + std::string(55, '\xB2'));
    EXPECT_EQ(shown_.back(), "BOARD Compute segments " + std::string(55, '@'));
    PAGN2(PageWord::PROGRESS, "Write data to file");
    EXPECT_EQ(shown_.back(), "Write data to file");
}

// With PROGRESS,NO nothing is shown, the summary neither.
TEST_F(ProgressSummaryTest, NoScreenProgressShowsNoSummary) {
    PAGE_DATA.progress_screen = false;
    ProgressSummary summary("BOARD Compute segments", 10);
    ten_passes(true);
    EXPECT_TRUE(shown_.empty());
}

// On a terminal every text of every pass is shown as it comes, the summary not at all.
TEST_F(ReportTest, OnATerminalTheSummaryLeavesThePassesTheirOwnTexts) {
    ProgressSummary summary("BOARD Compute segments", 10);
    PAGN2(PageWord::PROGRESS, "BOARD{000} Compute setpoint");
    EXPECT_EQ(screen_->row_text(12), blanks(26) + "*BOARD{000} Compute setpoint" + blanks(26));
    PROGRESS_SUMMARY_PASS();
    EXPECT_EQ(screen_->row_text(12), blanks(26) + "*BOARD{000} Compute setpoint" + blanks(26));
    std::int32_t every = 0;
    INIBAR("Read samples: ", 1, 10, 1, every);
    BAR();
    EXPECT_EQ(screen_->row_text(12).substr(2, 21), "*Read samples: @@@@@@");
}

}  // namespace
}  // namespace ruvo
