// A stop shows what the lines read so far held: before the first line that a stop writes (its box,
// or the keyword reader's own lines) come the warnings of the lines whose keyword the program does
// not read and of the fields that nothing reads, each once and without the words that the run goes
// on; before the report exists they go to standard error, where the stop's lines go. A misspelt
// directive that the run requires is so named where its absence stops the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "Ruvogen/unknown_keywords.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "main_sequence.hpp"
#include "support/fixture_files.hpp"
#include "support/run_helper.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

using Files = std::map<std::string, std::string>;

// The files of the worked job in the folder JOB of examples/, with a DEVICE.CNF without paging.
Files job(const std::string& folder) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TALVIREN_EXAMPLE_DIR) / folder))
        files[entry.path().filename().string()] = read_text(entry.path());
    files["DEVICE.CNF"] = std::string(UNPAGED_DEVICE_CNF);
    return files;
}

// The line of a warning that says that the run goes on.
constexpr std::string_view GOES_ON = "The program does not stop.";
// What the warning of unknown keywords says of a misspelt directive while the run goes on, and
// before a stop.
constexpr std::string_view DEFAULT_IN_FORCE = "A misspelt keyword leaves the default of its directive in force.";
constexpr std::string_view NOT_GIVEN = "A misspelt directive counts as not given.";

struct Row {
    std::string what;
    std::string folder;
    std::function<void(Files&)> change;
    int exit_status;
    bool on_standard_error;      // the stop comes before the report exists
    std::string_view head;       // the head of the warning that the stop shows
    std::string listed;          // a line of that warning
    std::string stop;            // the first line that the stop writes itself
    std::string unlisted{};      // a line that the run has not read when it stops
};

void replace_in(Files& files, const std::string& name, const std::string& from, const std::string& to) {
    files[name] = replaced(files[name], from, to);
}

TEST(StopWarningRuns, AStopShowsTheWarningsOfTheLinesReadSoFarBeforeItsOwnLines) {
    // Worked job 1 with a unit word behind its depth (a field that nothing reads), and FROM in NAME
    // made TO.
    const auto unit_word_then = [](std::string name, std::string from, std::string to) {
        return [=](Files& f) {
            replace_in(f, "TALVIREN.KDF", "DEPTH,0.60", "DEPTH,0.60,M");
            replace_in(f, name, from, to);
        };
    };
    std::string period_lines;
    for (int i = 0; i < 500; ++i) period_lines += "  PERIOD,1.5\n";
    const std::string long_name(41, 'P');
    const std::vector<Row> rows = {
        {"a misspelt DEPTH, which the run requires", "regular-piston",
         [](Files& f) { replace_in(f, "TALVIREN.KDF", "DEPTH,0.60", "DEPHT,0.60"); }, 10, false,
         UNKNOWN_KEYWORDS_HEAD, "   line 3: DEPHT,0.60", "No DEPTH directive found"},
        {"a misspelt FACILITY, which the run requires", "regular-piston",
         [](Files& f) { replace_in(f, "TALVIREN.KDF", "FACILITY,FLUME.POS", "FACILTY,FLUME.POS"); }, 10, false,
         UNKNOWN_KEYWORDS_HEAD, "   line 5: FACILTY,FLUME.POS", "No FACILITY command."},
        {"a unit word, then a wall wholly behind the board (a box of several)", "side-walls",
         [](Files& f) {
             replace_in(f, "TALVIREN.KDF", "DEPTH,0.80", "DEPTH,0.80,M");
             replace_in(f, "BASIN.POS", "WALL,START:0.01;1,END:15;1", "WALL,START:-0.01;-1,END:-15;-1");
         },
         10, false, UNREAD_FIELDS_HEAD, "   line 7: DEPTH,0.80,M", "Wall SOUTHWALL has no part in front"},
        {"a unit word, then a board's START without X", "regular-piston",
         unit_word_then("FLUME.POS", "START,X=0,Y=0", "START,Y=0"), 10, false, UNREAD_FIELDS_HEAD,
         "   line 3: DEPTH,0.60,M", "Error: X-coordinate not found."},
        {"a unit word, then the reader's stop at a number it cannot read", "regular-piston",
         unit_word_then("FLUME.POS", "  HINGE,NO", "  SEGMENT,NUMBER=2O\n  HINGE,NO"), 1, false, UNREAD_FIELDS_HEAD,
         "   line 3: DEPTH,0.60,M", "Wrong data type in parameter field."},
        {"a unit word, then the reader's stop at a block over 500 lines", "regular-piston",
         unit_word_then("TALVIREN.KDF", "END:WAVETYPE", period_lines + "END:WAVETYPE"), 1, false, UNREAD_FIELDS_HEAD,
         "   line 3: DEPTH,0.60,M", "BLOCK :"},
        // LIMITS is read before the progress name is checked, LINES only afterwards.
        {"a named field of DEVICE.CNF, then a progress name over 40 characters", "regular-piston",
         [long_name](Files& f) {
             f["DEVICE.CNF"] += "LINES,60,5\nLIMITS,LOW=1,HIGH=2,FOO=3\nPROGRESS,YES," + long_name + "\n";
         },
         1, true, UNREAD_FIELDS_HEAD, "   line 3: LIMITS,LOW=1,HIGH=2,FOO=3",
         " The name of the progress file in the PROGRESS line of DEVICE.CNF has more than 40 characters:",
         "   line 2: LINES,60,5"},
        {"a named field of DEVICE.CNF, then a report that cannot be opened", "regular-piston",
         [](Files& f) { f["DEVICE.CNF"] += "LIMITS,LOW=1,HIGH=2,FOO=3\nOUTPUT,NODIR/TALVIREN.OUT\n"; }, 14, true,
         UNREAD_FIELDS_HEAD, "   line 2: LIMITS,LOW=1,HIGH=2,FOO=3", " Module OUTPUT error."},
        {"a unit word, then the reader's stop at an odd number of backquotes", "regular-piston",
         unit_word_then("FLUME.POS", "  HINGE,NO", "  SEGMENT,NUMBER=`2\n  HINGE,NO"), 1, false, UNREAD_FIELDS_HEAD,
         "   line 3: DEPTH,0.60,M", " The number of string indicators (`) must be"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Files files = job(row.folder);
        row.change(files);
        RunSetup setup;
        setup.device_cnf.reset();
        for (const auto& [name, content] : files) setup.files.push_back({name, content});
        setup.entry = [] { TALVIREN(); };
        setup.unknown_keywords_expected = true;
        setup.unread_fields_expected = true;
        const RunResult r = run_talviren(setup);
        EXPECT_EQ(r.exit_status, row.exit_status) << r.standard_error << r.report;
        const std::string& text = row.on_standard_error ? r.standard_error : r.report;
        if (row.on_standard_error) {
            EXPECT_TRUE(r.report.empty()) << r.report;
        }

        const std::vector<std::string> lines = lines_of(text);
        const auto stop = std::find(lines.begin(), lines.end(), row.stop);
        EXPECT_NE(stop, lines.end()) << text;
        // The warning: once, before the stop's first line, without the words that the run goes on.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(row.head)), 1) << text;
        const auto head = std::find(lines.begin(), stop, std::string(row.head));
        const auto end = std::find(head, stop, std::string("**********"));
        if (head == stop || end == stop) {
            ADD_FAILURE() << "no warning before the stop:\n" << text;
            continue;
        }
        EXPECT_NE(std::find(head, end, row.listed), end) << text;
        EXPECT_EQ(std::find(head, end, std::string(GOES_ON)), end) << text;
        // A misspelt directive is not said to leave a default in force where its absence stops the run.
        if (row.head == UNKNOWN_KEYWORDS_HEAD) {
            EXPECT_NE(std::find(head, end, std::string(NOT_GIVEN)), end) << text;
            EXPECT_EQ(std::find(head, end, std::string(DEFAULT_IN_FORCE)), end) << text;
        }
        if (!row.unlisted.empty()) {
            EXPECT_EQ(std::find(head, end, row.unlisted), end) << text;
        }
    }
}

}  // namespace
}  // namespace ruvo::test
