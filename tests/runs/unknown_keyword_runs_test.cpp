// Lines whose keyword the program does not read: a misspelt directive is skipped and its default
// used, and the run says so in a warning for each keyword file (the command and facility files'
// before it computes), before any stop that such a line causes; the bundled inputs have none.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Ruvogen/unknown_keywords.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "main_sequence.hpp"
#include "platform/units.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_fixture.hpp"
#include "support/run_helper.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

const std::string COMMAND =
    "DEPTH,1.0\n"
    "FACILITY,BASIN.POS\n"
    "DATA,RUN1\n"
    "REFLECTION-COMPENSATION,NO\n"
    "FADE-TIME,5\n"
    "WAVETYPE,JONSWAP-SPECTRUM\n"
    "  SHORTCRESTED\n"
    "  SPREADING,METHOD=COS-2S,S=10\n"
    "  ANGLE,0,LOW=-40,HIGH=40\n"
    "  DURATION,0:01:00\n"
    "  HM0,0.05\n"
    "  PEAK,FP=0.5\n"
    "END:WAVETYPE\n";

const std::string FACILITY =
    "* One directional piston board of 10 m.\n"
    "WAVEBOARD\n"
    "  INDICATION,PADDLE\n"
    "  START,X=0,Y=0\n"
    "  END,X=0,Y=10\n"
    "  SEGMENT,NUMBER=20\n"
    "  DIRECTIONAL,YES\n"
    "  HINGE,NO\n"
    "  DEFLECTION,0.3\n"
    "END:WAVEBOARD\n";

RunResult run(const std::string& command, const std::string& facility) {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = command;
    setup.files = {{"BASIN.POS", facility}};
    setup.entry = [] { TALVIREN(); };
    setup.unknown_keywords_expected = true;
    return run_talviren(setup);
}

// The warning's lines: the first box that holds its head.
BoxLines unknown_keywords_box(const RunResult& r) {
    for (const BoxLines& box : boxes_of(r.report))
        if (std::find(box.begin(), box.end(), UNKNOWN_KEYWORDS_HEAD) != box.end()) return box;
    return {};
}

// The warning that lists LISTED; BEFORE_STOP: the one that comes right before the stop of the run.
BoxLines unknown_keywords_warning(const std::vector<std::string>& listed, bool before_stop) {
    BoxLines box = {"WARNING", "=======", "", std::string(UNKNOWN_KEYWORDS_HEAD),
                    "reads in the file, or in the block, where the line stands.", ""};
    box.insert(box.end(), listed.begin(), listed.end());
    box.emplace_back("");
    if (before_stop) {
        box.emplace_back("A misspelt directive counts as not given.");
    } else {
        box.emplace_back("A misspelt keyword leaves the default of its directive in force.");
        box.emplace_back("The program does not stop.");
    }
    return box;
}

TEST(UnknownKeywordRuns, TheInputWithoutMisspellingIsQuiet) {
    const RunResult r = run(COMMAND, FACILITY);
    EXPECT_EQ(r.exit_status, 0) << r.report;
    EXPECT_TRUE(unknown_keywords_box(r).empty()) << r.report;
}

// Each misspelling leaves a default in force; the run still ends normally, and says which line it
// skipped.
TEST(UnknownKeywordRuns, EachMisspellingIsListed) {
    struct Case {
        std::string command;
        std::string facility;
        std::vector<std::string> listed;
    };
    const std::vector<Case> cases = {
        {replaced(COMMAND, "  DURATION", "  DURATON"), FACILITY,
         {"File TALVIREN.KDF:", "   line 10: DURATON,0:01:00"}},
        {replaced(COMMAND, "  SPREADING", "  SPREADNG"), FACILITY,
         {"File TALVIREN.KDF:", "   line 8: SPREADNG,METHOD=COS-2S,S=10"}},
        {replaced(COMMAND, "FADE-TIME", "FADETIME"), FACILITY, {"File TALVIREN.KDF:", "   line 5: FADETIME,5"}},
        // A board of one segment cannot be directional: here the sea is long-crested, at right
        // angles to a board that is not.
        {replaced(COMMAND, "  SHORTCRESTED\n  SPREADING,METHOD=COS-2S,S=10\n  ANGLE,0,LOW=-40,HIGH=40\n", "  LONGCRESTED\n"),
         replaced(replaced(FACILITY, "SEGMENT,NUMBER=20", "SEGMENTS,NUMBER=40"), "  DIRECTIONAL,YES\n", ""),
         {"File BASIN.POS:", "   line 6: SEGMENTS,NUMBER=40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed.back());
        const RunResult r = run(c.command, c.facility);
        EXPECT_EQ(r.exit_status, 0) << r.report;
        EXPECT_EQ(unknown_keywords_box(r), unknown_keywords_warning(c.listed, false)) << r.report;
    }
}

// The warning is written before the files are read: a stop that the misspelling causes follows it.
TEST(UnknownKeywordRuns, TheWarningComesBeforeTheStopThatTheMisspellingCauses) {
    const RunResult r = run(COMMAND, replaced(FACILITY, "SEGMENT,NUMBER=20", "SEGMENTS,NUMBER=40"));
    EXPECT_EQ(r.exit_status, 10);
    const std::vector<BoxLines> boxes = boxes_of(r.report);
    ASSERT_EQ(boxes.size(), 2u) << r.report;
    EXPECT_EQ(boxes[0][7], "   line 6: SEGMENTS,NUMBER=40");
    EXPECT_EQ(boxes[1][5], "The DIRECTIONAL directive must have a NO parameter") << r.report;
}

// One warning for both files; at most 20 lines are shown, with the count of all.
TEST(UnknownKeywordRuns, OneWarningShowsTwentyLinesAndTheCount) {
    std::string command = replaced(replaced(COMMAND, "  DURATION", "  DURATON"), "FADE-TIME", "FADETIME");
    for (int i = 1; i <= 22; ++i) command += "REMARK," + std::to_string(i) + "\n";
    const RunResult r = run(command, replaced(FACILITY, "END:WAVEBOARD", "  COLOUR,RED\nEND:WAVEBOARD"));
    EXPECT_EQ(r.exit_status, 0) << r.report;
    const BoxLines box = unknown_keywords_box(r);
    ASSERT_EQ(box.size(), 31u) << r.report;
    EXPECT_EQ(box[6], "File TALVIREN.KDF:");
    EXPECT_EQ(box[7], "   line 5: FADETIME,5");
    EXPECT_EQ(box[8], "   line 10: DURATON,0:01:00");
    EXPECT_EQ(box[9], "   line 14: REMARK,1");
    EXPECT_EQ(box[26], "   line 31: REMARK,18");
    EXPECT_EQ(box[27], "25 such lines in all; the first 20 are shown.");
    int boxes = 0;
    for (const BoxLines& b : boxes_of(r.report))
        if (std::find(b.begin(), b.end(), UNKNOWN_KEYWORDS_HEAD) != b.end()) ++boxes;
    EXPECT_EQ(boxes, 1);
}

// The input files of an example folder ("": the bundled example), by name.
using Files = std::map<std::string, std::string>;
Files example(const std::string& folder) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TALVIREN_EXAMPLE_DIR) / folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = read_text(entry.path());
    return files;
}

// FILES with the first FROM of their file NAME replaced by TO.
Files changed(Files files, const std::string& name, const std::string& from, const std::string& to) {
    files[name] = replaced(files[name], from, to);
    return files;
}

// The run of FILES: DEVICE.CNF, the command file TALVIREN.KDF and the rest.
RunResult run_files(Files files) {
    RunSetup setup;
    setup.device_cnf = files["DEVICE.CNF"];
    setup.command_file = files["TALVIREN.KDF"];
    files.erase("DEVICE.CNF");
    files.erase("TALVIREN.KDF");
    for (const auto& [name, content] : files) setup.files.push_back({name, content});
    setup.entry = [] { TALVIREN(); };
    setup.unknown_keywords_expected = true;
    // The misspelt first FREQUENCY line of a results file is read as a value of its DPHASE-MODE
    // block, whose lines take one field.
    setup.unread_fields_expected = true;
    return run_talviren(setup);
}

// The lines of BOX that are not blank (a paged report and the screen have no blank lines), a file
// named by the whole path under which the run found it (the ARC file) shown by its name.
BoxLines shown_lines(BoxLines box) {
    std::erase(box, "");
    for (std::string& line : box)
        if (line.starts_with("File /")) line = "File " + line.substr(line.rfind('/') + 1);
    return box;
}

// The bundled example with a sea of 30 s and a report without pages.
Files short_example() {
    Files files = changed(example(""), "TALVIREN.KDF", "DURATION,0:10:00", "DURATION,0:00:30");
    files["DEVICE.CNF"] = std::string(UNPAGED_DEVICE_CNF);
    return files;
}

// Worked job 1, a regular wave made by one piston, with a report without pages.
Files job_1() {
    Files files = example("regular-piston");
    files["DEVICE.CNF"] = std::string(UNPAGED_DEVICE_CNF);
    return files;
}

// The CONTINUED run of the side-wall job, with a report without pages.
Files side_walls() {
    Files files = example("side-walls");
    files["DEVICE.CNF"] = std::string(UNPAGED_DEVICE_CNF);
    return files;
}

// Every keyword file lists the lines whose keyword its readers do not take: the ARC file, DEVICE.CNF,
// the k-factor file and the side-wall results file as the command and facility files do, and a
// misspelt END line in every one of them. A stop that such a line causes comes after the warning
// that names it: the missing END line, the segment range that the misspelt END line of a value
// file is read as, the value or the mode line that a misspelt FREQUENCY line is read as.
TEST(UnknownKeywordRuns, EveryKeywordFileListsItsLinesBeforeTheStopTheyCause) {
    struct Case {
        std::string what;
        Files files;
        int exit_status;
        std::vector<std::string> listed;
        bool before_stop;   // the warning is the one of a stop
        std::string stop;   // a line of the stop that follows the warning; empty: none
    };
    Files job_1_with_k = changed(job_1(), "FLUME.POS", "SETPOINT-RESOLUTION", "K-FILE,FLUME.KF\nSETPOINT-RESOLUTION");
    job_1_with_k["FLUME.KF"] = "WAVEBOARD,PISTON\n  :,1.0\nEND:WAVEBORD\n";
    Files job_1_with_filter = changed(job_1(), "FLUME.POS", "END:WAVEBOARD", "  FILTER\n    KDC,1.0\n  END:FILTR\nEND:WAVEBOARD");
    const std::string mode_line = "    1  2.50000E-02   343.1250   -12.8000\n";
    const std::vector<Case> cases = {
        {"ARC-ADJUSTMEN in the ARC file", changed(short_example(), "FLAP.ARC", "ARC-ADJUSTMENT,1.0", "ARC-ADJUSTMEN,0.5"),
         0, {"File FLAP.ARC:", "   line 4: ARC-ADJUSTMEN,0.5"}, false, ""},
        {"NEWPAGES in DEVICE.CNF", changed(example("regular-piston"), "DEVICE.CNF", "LINES,60", "LINES,60\nNEWPAGES,NO"), 0,
         {"File DEVICE.CNF:", "   line 5: NEWPAGES,NO"}, false, ""},
        {"END:WAVETYP and FADETIME in the command file",
         changed(changed(job_1(), "TALVIREN.KDF", "END:WAVETYPE", "END:WAVETYP"), "TALVIREN.KDF", "END:WAVETYP\n",
                 "END:WAVETYP\nFADETIME,6\n"),
         10, {"File TALVIREN.KDF:", "   line 13: END:WAVETYP", "   line 14: FADETIME,6"}, false, "No END:WAVETYPE found."},
        {"END:PHAS in the command file",
         changed(job_1(), "TALVIREN.KDF", "END:WAVETYPE", "  PHASE,DEGREE\n    0.1,30\n  END:PHAS\nEND:WAVETYPE"), 0,
         {"File TALVIREN.KDF:", "   line 15: END:PHAS"}, false, ""},
        {"END:WAVEBORD in the facility file", changed(job_1(), "FLUME.POS", "END:WAVEBOARD", "END:WAVEBORD"), 10,
         {"File FLUME.POS:", "   line 10: END:WAVEBORD"}, false, "A WAVEBOARD-block has no END:WAVEBOARD directive."},
        {"END:FILTR in the facility file", job_1_with_filter, 10, {"File FLUME.POS:", "   line 12: END:FILTR"}, false,
         "A FILTER-block has no END:FILTER directive."},
        {"END:WAVEBORD in the ARC file", changed(short_example(), "FLAP.ARC", "END:WAVEBOARD", "END:WAVEBORD"), 1,
         {"File FLAP.ARC:", "   line 9: END:WAVEBORD"}, true,
         " The parameter-string that is found is greater than the available string"},
        {"END:WAVEBORD in the k-factor file", job_1_with_k, 1, {"File FLUME.KF:", "   line 3: END:WAVEBORD"}, true,
         " The parameter-string that is found is greater than the available string"},
        {"FREQUENCE in the results file", changed(side_walls(), "SECTION.DAL", "FREQUENCY,0.625", "FREQUENCE,0.625"), 1,
         {"File SECTION.DAL:", "   line 4: FREQUENCE,0.625"}, true, "Wrong data type in parameter field."},
        {"a later FREQUENCE in the results file", changed(side_walls(), "SECTION.DAL", "FREQUENCY,0.625\n",
                                                           "FREQUENCY,0.625\n" + mode_line + "FREQUENCE,0.7\n"),
         10, {"File SECTION.DAL:", "   line 6: FREQUENCE,0.7"}, true, "  is no mode line: columns 1-5, 7-18, 20-29 and 31-40"},
        // Before the report exists the warning goes where the stop goes: to standard error.
        {"NEWPAGES in DEVICE.CNF before a stop of the start",
         changed(example("regular-piston"), "DEVICE.CNF", "LINES,60", "LINES,6O\nNEWPAGES,NO"), 1,
         {"File DEVICE.CNF:", "   line 5: NEWPAGES,NO"}, true, "Wrong data type in parameter field."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = run_files(c.files);
        const std::string text = r.report + r.standard_error;
        EXPECT_EQ(r.exit_status, c.exit_status) << text;
        std::vector<BoxLines> warnings;
        for (const BoxLines& box : boxes_of(text)) {
            if (std::find(box.begin(), box.end(), UNKNOWN_KEYWORDS_HEAD) != box.end()) warnings.push_back(shown_lines(box));
            // A line that no reader takes is no line whose fields a reader leaves: it is told once.
            if (std::find(box.begin(), box.end(), UNREAD_FIELDS_HEAD) == box.end()) continue;
            for (std::size_t i = 1; i < c.listed.size(); ++i)
                EXPECT_EQ(std::find(box.begin(), box.end(), c.listed[i]), box.end()) << text;
        }
        EXPECT_EQ(warnings.size(), 1u) << text;
        if (warnings.size() != 1) continue;
        EXPECT_EQ(warnings[0], shown_lines(unknown_keywords_warning(c.listed, c.before_stop))) << text;
        if (!c.stop.empty()) {
            const std::size_t stop = text.find("\n" + c.stop + "\n");
            EXPECT_NE(stop, std::string::npos) << text;
            EXPECT_LT(text.find(std::string(UNKNOWN_KEYWORDS_HEAD)), stop) << text;
        }
    }
}

// DEVICE.CNF is read before the report exists: its warning stands where the report tells the other
// warnings of DEVICE.CNF, right behind the copy of the command file, before that of the facility
// file.
TEST(UnknownKeywordRuns, TheWarningOfDeviceCnfFollowsTheCopyOfTheCommandFile) {
    const RunResult r = run_files(changed(example("regular-piston"), "DEVICE.CNF", "LINES,60", "LINES,60\nNEWPAGES,NO"));
    EXPECT_EQ(r.exit_status, 0) << r.report;
    const std::string box_head = "END:WAVETYPE\n" + std::string(BOX_HEAD) + "\nWARNING\n=======\n" +
                                 std::string(UNKNOWN_KEYWORDS_HEAD) + "\n";
    const std::size_t at = r.report.find(box_head);
    ASSERT_NE(at, std::string::npos) << r.report;
    EXPECT_LT(at, r.report.find("++++ FACILITY file FLUME.POS")) << r.report;
}

bool has_extension(const std::filesystem::path& p, std::string_view ext) {
    std::string e = p.extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return e == ext;
}

class BundledInputs : public ReportRun {};

// The example folders and the benchmark cases use only keywords the program reads, in every kind of
// keyword file.
TEST_F(BundledInputs, ListNothing) {
    struct Kind {
        std::string_view extension;
        KeywordFile file;
    };
    static constexpr std::array<Kind, 6> KINDS{{{".KDF", KeywordFile::COMMAND},
                                                {".POS", KeywordFile::FACILITY},
                                                {".CNF", KeywordFile::DEVICE},
                                                {".ARC", KeywordFile::ARC},
                                                {".KF", KeywordFile::K_FACTORS},
                                                {".DAL", KeywordFile::SIDEWALL_RESULTS}}};
    std::vector<std::pair<std::filesystem::path, const KeywordFile*>> files;
    std::array<int, KINDS.size()> count{};
    for (const char* root : {TALVIREN_EXAMPLE_DIR, TALVIREN_BENCH_CASES_DIR})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            for (std::size_t k = 0; k < KINDS.size(); ++k)
                if (has_extension(entry.path(), KINDS[k].extension)) {
                    files.emplace_back(entry.path(), &KINDS[k].file);
                    ++count[k];
                }
    // The example and the four benchmark cases with their command, facility and device files; the
    // ARC files of the example and of cases b and d, the k-factor file of case d, the results file
    // of the side-wall job.
    EXPECT_GE(count[0], 5);
    EXPECT_GE(count[1], 5);
    EXPECT_GE(count[2], 5);
    EXPECT_GE(count[3], 3);
    EXPECT_GE(count[4], 1);
    EXPECT_GE(count[5], 1);

    constexpr int UNIT = 20;
    for (const auto& [file, kind] : files) {
        SCOPED_TRACE(file.string());
        OpenSpec how;
        how.name = file.string();
        how.status = UnitStatus::Old;
        how.action = UnitAction::Read;
        ASSERT_EQ(UNITS().open(UNIT, how), 0);
        for (const UnknownLine& u : unknown_keyword_lines(UNIT, std::span<const KeywordFile>(kind, 1)))
            ADD_FAILURE() << "line " << u.number << ": " << u.text;
        UNITS().close(UNIT);
    }
}

}  // namespace
}  // namespace ruvo::test
