// The worked jobs of the user's guide: every job folder of examples/ runs to its normal end with the
// outputs the guide describes, the guide shows each folder's files exactly as they are, and every
// link between the guide's pages leads to a heading that exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "main_sequence.hpp"
#include "support/linear_waves.hpp"
#include "support/run_helper.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

fs::path examples() { return fs::path(TALVIREN_EXAMPLE_DIR); }
fs::path docs() { return fs::path(TALVIREN_DOCS_DIR); }

// One worked job: its folder and the name of its data file.
struct Job {
    const char* folder;
    const char* data;        // the DATA name, upper case, without extension
    int segments;            // segments of all boards: a record holds 2 bytes for each
    double last_time;        // HIGH of the descriptor, s
    double step;             // STEP of the descriptor, s
};

constexpr Job JOBS[] = {
    {"regular-piston", "REGULAR", 1, 300.0, 0.02},
    {"longcrested-angle", "OBLIQUE", 20, 1199.96, 0.04},
    {"shortcrested-cos2s", "SHORTCR", 20, 1199.96, 0.04},
    {"two-boards", "DIAGONAL", 40, 1199.96, 0.04},
};

// The regular files of a job folder, by name.
std::map<std::string, std::string> folder_files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = read_text(entry.path());
    return files;
}

RunResult run_job(const Job& job, const std::vector<std::string>& extra_outputs = {}) {
    RunSetup setup;
    setup.device_cnf.reset();
    for (const auto& [name, content] : folder_files(examples() / job.folder)) setup.files.push_back({name, content});
    setup.entry = [] { TALVIREN(); };
    const std::string data = job.data;
    setup.output_files = {data + ".DAT", data + ".SEQ", data + ".IFG", data + ".STA"};
    for (const std::string& name : extra_outputs) setup.output_files.push_back(name);
    return run_talviren(setup);
}

// The value behind KEY in the descriptor text SEQ.
double descriptor_value(const std::string& seq, const std::string& key) {
    const std::size_t at = seq.find(key);
    EXPECT_NE(at, std::string::npos) << key << "\n" << seq;
    return at == std::string::npos ? 0.0 : std::stod(seq.substr(at + key.size()));
}

// The stored 2-byte values of a steering data file, least significant byte first.
std::vector<std::int16_t> stored_values(const std::string& data) {
    std::vector<std::int16_t> values(data.size() / 2);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto low = static_cast<unsigned char>(data[2 * i]);
        const auto high = static_cast<unsigned char>(data[2 * i + 1]);
        values[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    }
    return values;
}

class WorkedJob : public ::testing::TestWithParam<Job> {};

TEST_P(WorkedJob, RunsToItsNormalEndWithItsOutputs) {
    const Job& job = GetParam();
    const RunResult result = run_job(job);
    EXPECT_EQ(result.exit_status, 0) << result.report;
    EXPECT_EQ(result.stop_text, "normal end");
    EXPECT_EQ(result.report_name.substr(result.report_name.size() - 12), "TALVIREN.OUT");
    // The jobs run as written carry no message at all.
    EXPECT_EQ(result.report.find("message from program"), std::string::npos) << result.report;

    const std::string data = job.data;
    for (const char* extension : {".DAT", ".SEQ", ".IFG", ".STA"})
        ASSERT_EQ(result.files.count(data + extension), 1u) << data + extension;
    const std::string& seq = result.files.at(data + ".SEQ");
    EXPECT_EQ(descriptor_value(seq, "RECL,"), 2.0 * job.segments) << seq;
    EXPECT_NEAR(descriptor_value(seq, "HIGH="), job.last_time, 0.005) << seq;
    EXPECT_NEAR(descriptor_value(seq, "STEP="), job.step, 1.0E-6) << seq;
    const auto records = static_cast<std::size_t>(std::lround(job.last_time / job.step)) + 1;
    EXPECT_EQ(result.files.at(data + ".DAT").size(), 2u * static_cast<std::size_t>(job.segments) * records);
    // The fade: every segment starts at rest.
    EXPECT_EQ(result.files.at(data + ".DAT").substr(0, 2u * static_cast<std::size_t>(job.segments)),
              std::string(2u * static_cast<std::size_t>(job.segments), '\0'));
}

INSTANTIATE_TEST_SUITE_P(Examples, WorkedJob, ::testing::ValuesIn(JOBS));

// Job 1: the stroke amplitude of the regular wave is the one linear wave-maker theory gives a piston
// (H/S = 2 (cosh 2kh - 1) / (sinh 2kh + 2kh)), in steps of the setpoint resolution; the series is
// played once.
TEST(WorkedJobs, RegularWaveOnAPistonHasTheStrokeOfLinearTheory) {
    const RunResult result = run_job(JOBS[0]);
    ASSERT_EQ(result.files.count("REGULAR.DAT"), 1u);
    const std::vector<std::int16_t> values = stored_values(result.files.at("REGULAR.DAT"));
    const auto largest = *std::max_element(values.begin(), values.end());
    const auto smallest = *std::min_element(values.begin(), values.end());

    const double depth = 0.60, height = 0.08, period = 1.5, resolution = 0.0001;
    const double kh = 2.0 * WAVE_PI / linear_wave_length(1.0 / period, depth) * depth;
    const double height_per_stroke = 2.0 * (std::cosh(2.0 * kh) - 1.0) / (std::sinh(2.0 * kh) + 2.0 * kh);
    const double amplitude = 0.5 * height / height_per_stroke / resolution;
    EXPECT_NEAR(largest, amplitude, 1.0);
    EXPECT_NEAR(-smallest, amplitude, 1.0);
    EXPECT_EQ(std::lround(amplitude), 331);   // the value the guide names

    EXPECT_EQ(result.files.at("REGULAR.STA").find("CYCLIC"), std::string::npos) << result.files.at("REGULAR.STA");
    EXPECT_NE(result.files.at("REGULAR.IFG").find("CYCLIC,NO\n"), std::string::npos);
}

// Job 2: the debug file shows the wave's direction and its angle at the board.
TEST(WorkedJobs, LongCrestedSeaAtAnAngleShowsItsBoardAngle) {
    const RunResult result = run_job(JOBS[1], {"TALVIREN.DBG"});
    ASSERT_EQ(result.files.count("TALVIREN.DBG"), 1u);
    const std::string& debug = result.files.at("TALVIREN.DBG");
    EXPECT_NE(debug.find(" Wave propagation angle   20.00\n"), std::string::npos) << debug;
    EXPECT_NE(debug.find(" Wave board PADDLE: direction is  -20.00\n"), std::string::npos) << debug;
}

// Job 3: every component of the band has a drawn direction within 40 degrees of the normal; the
// others carry the marker 1.0E10.
TEST(WorkedJobs, ShortCrestedSeaDrawsItsDirectionsWithinTheBorders) {
    const RunResult result = run_job(JOBS[2], {"SHORTCR.DMP"});
    ASSERT_EQ(result.files.count("SHORTCR.DMP"), 1u);
    std::istringstream dump(result.files.at("SHORTCR.DMP"));
    std::string line;
    int lines = 0, drawn = 0;
    double sum = 0.0, sum_of_squares = 0.0;
    while (std::getline(dump, line)) {
        ++lines;
        std::istringstream fields(line);
        double number = 0.0, frequency = 0.0, amplitude = 0.0, direction = 0.0;
        ASSERT_TRUE(fields >> number >> frequency >> amplitude >> direction) << line;
        if (direction > 1.0E9) continue;
        ++drawn;
        const double from_normal = direction > 180.0 ? direction - 360.0 : direction;
        EXPECT_LE(std::fabs(from_normal), 40.0) << line;
        EXPECT_GE(frequency, 0.3 - 1.0E-6) << line;
        EXPECT_LE(frequency, 1.5 + 1.0E-6) << line;
        sum += from_normal;
        sum_of_squares += from_normal * from_normal;
    }
    EXPECT_EQ(lines, 15000);
    EXPECT_EQ(drawn, 1441);
    // cos-2s with s = 10 cut at 40 degrees: the mean near 0, the spread near 20 degrees.
    const double mean = sum / drawn;
    EXPECT_NEAR(mean, 0.0, 2.0);
    EXPECT_NEAR(std::sqrt(sum_of_squares / drawn - mean * mean), 20.0, 2.0);
}

// Job 4: both boards take part, the records hold board 1's segments and then board 2's.
TEST(WorkedJobs, TwoBoardsAtRightAnglesBothGenerate) {
    const RunResult result = run_job(JOBS[3]);
    ASSERT_EQ(result.files.count("DIAGONAL.IFG"), 1u);
    const std::string& ifg = result.files.at("DIAGONAL.IFG");
    EXPECT_NE(ifg.find("WAVEBOARD,SOUTH\n  USE,YES\n  SEGMENTS, 20\n"), std::string::npos) << ifg;
    EXPECT_NE(ifg.find("WAVEBOARD,WEST\n  USE,YES\n  SEGMENTS, 20\n"), std::string::npos) << ifg;
    EXPECT_NE(result.files.at("DIAGONAL.STA").find("BLADES, 40\n"), std::string::npos);
    EXPECT_NE(result.files.at("DIAGONAL.SEQ").find("SERIES,SEGMENT040\n"), std::string::npos);
}

// ---- the guide and the folders ----------------------------------------------------------------

// The files the guide shows: a line **`examples/<folder>/<file>`** and the fenced block after it (a
// tag line of the guide's blocks may stand between them).
std::map<std::string, std::string> files_shown(const std::string& guide) {
    std::map<std::string, std::string> shown;
    std::istringstream in(guide);
    std::string line;
    const std::regex head(R"(^\*\*`(examples/[^`]+)`\*\*$)");
    std::string pending;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_match(line, m, head)) {
            pending = m[1];
            continue;
        }
        if (pending.empty() || line.empty() || line.starts_with("<!--")) continue;
        EXPECT_EQ(line.substr(0, 3), "```") << pending << " is not followed by its block";
        std::string content;
        while (std::getline(in, line) && line != "```") content += line + "\n";
        EXPECT_EQ(shown.count(pending), 0u) << pending << " is shown twice";
        shown[pending] = content;
        pending.clear();
    }
    return shown;
}

TEST(WorkedJobs, TheGuideShowsEveryFileOfEveryJobAsItIs) {
    const std::map<std::string, std::string> shown = files_shown(read_text(docs() / "worked-jobs.md"));
    std::set<std::string> in_folders;
    for (const Job& job : JOBS) {
        for (const auto& [name, content] : folder_files(examples() / job.folder)) {
            const std::string key = std::string("examples/") + job.folder + "/" + name;
            in_folders.insert(key);
            ASSERT_EQ(shown.count(key), 1u) << key << " is not shown in the guide";
            EXPECT_EQ(shown.at(key), content) << key << " differs from the guide";
        }
    }
    for (const auto& [key, content] : shown) EXPECT_EQ(in_folders.count(key), 1u) << key << " is in no job folder";
}

// Every folder of examples/ is a worked job of this test.
TEST(WorkedJobs, EveryExampleFolderIsAWorkedJob) {
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(examples()))
        if (entry.is_directory()) folders.insert(entry.path().filename().string());
    std::set<std::string> jobs;
    for (const Job& job : JOBS) jobs.insert(job.folder);
    EXPECT_EQ(folders, jobs);
}

// ---- links between the guide's pages --------------------------------------------------------------

// The anchor that a Markdown heading gets: lower case, letters, digits, '-' and '_' kept, blanks
// made '-', everything else dropped.
std::string anchor_of(const std::string& heading) {
    std::string anchor;
    for (const char c : heading) {
        if (c >= 'A' && c <= 'Z') anchor += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') anchor += c;
        else if (c == ' ') anchor += '-';
    }
    return anchor;
}

// The anchors of every heading of a page, a repeated one numbered as Markdown renderers do.
std::set<std::string> anchors_of(const std::string& page) {
    std::set<std::string> anchors;
    std::map<std::string, int> seen;
    std::istringstream in(page);
    std::string line;
    bool fenced = false;
    while (std::getline(in, line)) {
        if (line.starts_with("```")) fenced = !fenced;
        if (fenced || !line.starts_with("#")) continue;
        const std::size_t text = line.find_first_not_of('#');
        if (text == std::string::npos || line[text] != ' ') continue;
        const std::string base = anchor_of(line.substr(text + 1));
        const int n = seen[base]++;
        anchors.insert(n == 0 ? base : base + "-" + std::to_string(n));
    }
    return anchors;
}

TEST(Guide, EveryLinkBetweenItsPagesLeadsToAHeading) {
    std::map<std::string, std::set<std::string>> anchors;
    for (const auto& entry : fs::directory_iterator(docs()))
        if (entry.path().extension() == ".md")
            anchors[entry.path().filename().string()] = anchors_of(read_text(entry.path()));
    ASSERT_FALSE(anchors.empty());
    const std::regex link(R"(\]\(([A-Za-z0-9_.-]+\.md)?(#[^)]*)?\))");
    int links = 0;
    for (const auto& [page, own] : anchors) {
        const std::string text = read_text(docs() / page);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1].matched ? (*it)[1].str() : page;
            const std::string anchor = (*it)[2].matched ? (*it)[2].str().substr(1) : std::string();
            if (!(*it)[1].matched && !(*it)[2].matched) continue;
            ++links;
            ASSERT_EQ(anchors.count(target), 1u) << page << " links to the missing page " << target;
            if (!anchor.empty()) {
                EXPECT_EQ(anchors.at(target).count(anchor), 1u) << page << " links to " << target << "#" << anchor;
            }
        }
    }
    EXPECT_GT(links, 0);
}

}  // namespace
}  // namespace ruvo::test
