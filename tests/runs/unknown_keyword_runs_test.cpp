// Lines whose keyword the program does not read: a misspelt directive is skipped and its default
// used, and the run says so in one warning before it computes; the bundled inputs have none.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "Ruvogen/unknown_keywords.hpp"
#include "main_sequence.hpp"
#include "platform/units.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_fixture.hpp"
#include "support/run_helper.hpp"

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
        BoxLines expected = {"WARNING",
                             "=======",
                             "",
                             std::string(UNKNOWN_KEYWORDS_HEAD),
                             "reads in the file, or in the block, where the line stands.",
                             ""};
        expected.insert(expected.end(), c.listed.begin(), c.listed.end());
        expected.insert(expected.end(), {"", "A misspelt keyword leaves the default of its directive in force.",
                                         "The program does not stop."});
        EXPECT_EQ(unknown_keywords_box(r), expected) << r.report;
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

bool has_extension(const std::filesystem::path& p, std::string_view ext) {
    std::string e = p.extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return e == ext;
}

class BundledInputs : public ReportRun {};

// The example folders and the benchmark cases use only keywords the program reads.
TEST_F(BundledInputs, ListNothing) {
    std::vector<std::filesystem::path> files;
    for (const char* root : {TALVIREN_EXAMPLE_DIR, TALVIREN_BENCH_CASES_DIR})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (has_extension(entry.path(), ".KDF") || has_extension(entry.path(), ".POS")) files.push_back(entry.path());
    EXPECT_GE(files.size(), 10u) << "the example and the four benchmark cases, each with both files";

    constexpr int UNIT = 20;
    static constexpr std::array<KeywordFile, 1> COMMAND_FILE{KeywordFile::COMMAND};
    static constexpr std::array<KeywordFile, 1> FACILITY_FILE{KeywordFile::FACILITY};
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        OpenSpec how;
        how.name = file.string();
        how.status = UnitStatus::Old;
        how.action = UnitAction::Read;
        ASSERT_EQ(UNITS().open(UNIT, how), 0);
        const std::vector<UnknownLine> lines =
            unknown_keyword_lines(UNIT, has_extension(file, ".KDF") ? std::span<const KeywordFile>(COMMAND_FILE)
                                                                    : std::span<const KeywordFile>(FACILITY_FILE));
        for (const UnknownLine& u : lines) ADD_FAILURE() << "line " << u.number << ": " << u.text;
        UNITS().close(UNIT);
    }
}

}  // namespace
}  // namespace ruvo::test
