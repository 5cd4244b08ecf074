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
#include <utility>
#include <vector>

#include "generation/generation_test_env.hpp"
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
    const char* folder;      // under examples/; empty for the bundled example, examples/ itself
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
    {"corner", "CORNER", 40, 300.0, 0.04},
    {"side-walls", "WALLS", 20, 300.0, 0.04},
    {"", "EXAMPLE", 20, 599.96, 0.04},
};

// The name the guide shows a file of a job folder by: examples/<folder>/<file>.
std::string shown_name(const Job& job, const std::string& file) {
    const std::string folder = job.folder;
    return "examples/" + (folder.empty() ? file : folder + "/" + file);
}

// The regular files of a job folder, by name.
std::map<std::string, std::string> folder_files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = read_text(entry.path());
    return files;
}

// The run of a job's folder; CHANGE, when given, replaces a line of its command file by another.
RunResult run_job(const Job& job, const std::vector<std::string>& extra_outputs = {},
                  const std::pair<std::string, std::string>& change = {}) {
    RunSetup setup;
    setup.device_cnf.reset();
    for (auto [name, content] : folder_files(examples() / job.folder)) {
        if (name == "TALVIREN.KDF" && !change.first.empty()) {
            const std::size_t at = content.find(change.first + "\n");
            EXPECT_NE(at, std::string::npos) << change.first;
            if (at != std::string::npos) content.replace(at, change.first.size(), change.second);
        }
        setup.files.push_back({name, content});
    }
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

// The largest stored value, in size, of every record position over the middle half of the records
// (after the fade in and before the fade out) of the steering data DATA of SEGMENTS positions.
std::vector<int> swing_of_positions(const std::string& data, std::size_t segments) {
    const std::vector<std::int16_t> values = stored_values(data);
    const std::size_t records = values.size() / segments;
    std::vector<int> swing(segments, 0);
    for (std::size_t r = records / 4; r < 3 * records / 4; ++r)
        for (std::size_t p = 0; p < segments; ++p)
            swing[p] = std::max(swing[p], std::abs(static_cast<int>(values[r * segments + p])));
    return swing;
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

// Job 5: WEST's two segments at the corner stand still; every other segment of both boards swings
// with the piston stroke of linear theory times the cosine of its angle to the wave (30 degrees at
// WEST, 60 at SOUTH), but SOUTH's segments 17 to 20, which also make the corner's wave.
TEST(WorkedJobs, CornerWallIdlesItsSegmentsAndAddsTheCornerWaveNearIt) {
    const RunResult result = run_job(JOBS[4]);
    ASSERT_EQ(result.files.count("CORNER.DAT"), 1u);
    const std::string& ifg = result.files.at("CORNER.IFG");
    // The idle flags of SOUTH, then of WEST: the wall's two segments.
    for (const char* flags : {"  IDLE,nnnnnnnnnnnnnnnnnnnn\n  ARC-MODE,NONE\nEND:WAVEBOARD\nWAVEBOARD,WEST\n",
                              "  IDLE,yynnnnnnnnnnnnnnnnnn\n  ARC-MODE,NONE\nEND:WAVEBOARD\n"})
        EXPECT_NE(ifg.find(flags), std::string::npos) << ifg;

    const std::string& data = result.files.at("CORNER.DAT");
    const std::vector<std::int16_t> values = stored_values(data);
    for (std::size_t i = 20; i < values.size(); i += 40) {
        ASSERT_EQ(values[i], 0) << "WEST segment 1, record " << i / 40 + 1;
        ASSERT_EQ(values[i + 1], 0) << "WEST segment 2, record " << i / 40 + 1;
    }
    const double stroke = 0.5 * 0.1 * piston_transfer(1.0 / 1.6, 0.80) / 0.0001;   // units
    const std::vector<int> swing = swing_of_positions(data, 40);
    for (std::size_t p = 0; p < 40; ++p) {
        if (p == 20 || p == 21) continue;
        const double expected = stroke * std::cos((p < 20 ? 60.0 : 30.0) * WAVE_PI / 180.0);
        if (p >= 16 && p < 20)
            EXPECT_GT(std::fabs(swing[p] - expected), 20.0) << "SOUTH segment " << p + 1;
        else
            EXPECT_NEAR(swing[p], expected, 1.5) << "position " << p + 1;
    }
}

// Job 6: the segments between the walls move as the two modes of the results file together, a
// surface that stands across the section: 2 a cos(12.8 degrees) |cos(pi d / 8 m)| made into stroke,
// d the distance of the segment's centre from the first wall; the segments outside the walls stand
// still. The PREPARE run of the same folder writes the wave-info file instead of the steering data.
TEST(WorkedJobs, SideWallRunMovesTheSegmentsByTheModesOfItsResults) {
    const RunResult result = run_job(JOBS[5]);
    ASSERT_EQ(result.files.count("WALLS.DAT"), 1u);
    EXPECT_NE(result.files.at("WALLS.IFG").find("  IDLE,yynnnnnnnnnnnnnnnnyy\n"), std::string::npos);
    for (const char* line : {"001  0.112500E+02  YES\n", "002  -.112500E+02  YES\n", "0.625000E+00  YES\n"})
        EXPECT_NE(result.report.find(line), std::string::npos) << line << result.report;

    const std::vector<int> swing = swing_of_positions(result.files.at("WALLS.DAT"), 20);
    const double stroke = 2.0 * 0.025 * std::cos(12.8 * WAVE_PI / 180.0) * piston_transfer(0.625, 0.80) / 0.0001;
    for (std::size_t s = 1; s <= 20; ++s) {
        const double from_wall = (static_cast<double>(s) - 0.5) * 0.5 - 1.0;
        const double expected = s <= 2 || s >= 19 ? 0.0 : stroke * std::fabs(std::cos(WAVE_PI * from_wall / 8.0));
        EXPECT_NEAR(swing[s - 1], expected, 1.0) << "segment " << s;
    }

    const RunResult prepared = run_job(JOBS[5], {"SECTION.WVE"}, {"DALRYMPLE,CONTINUED", "DALRYMPLE,PREPARE"});
    EXPECT_EQ(prepared.exit_status, 0) << prepared.report;
    EXPECT_EQ(prepared.report.find("message from program"), std::string::npos) << prepared.report;
    for (const char* extension : {".DAT", ".SEQ", ".IFG", ".STA"})
        EXPECT_EQ(prepared.files.count(std::string("WALLS") + extension), 0u) << extension;
    ASSERT_EQ(prepared.files.count("SECTION.WVE"), 1u);
    EXPECT_EQ(prepared.files.at("SECTION.WVE"),
              "WAVEBOARD-WIDTH,  8.000\nSEGMENT-WIDTH,0.500\nDISTANCE-TO-REALISATION,   8.00\nDEPTH, 0.80\n"
              "GRAV-ACCEL,9.810\nWAVE-INFO\n    0.6250001,    0.0500000,    0.0000000,    0.0000000\nEND:WAVE-INFO\n");
}

// ---- the guide and the folders ----------------------------------------------------------------

// The files the guide shows: a line **`examples/<folder>/<file>`** and the fenced block after it;
// a tag line (<!-- ... -->) may stand between them.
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
            const std::string key = shown_name(job, name);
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
    for (const Job& job : JOBS)
        if (*job.folder != '\0') jobs.insert(job.folder);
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

// ---- the pictures of the guide ---------------------------------------------------------------------

// Every picture the guide shows (![text](file)) is there and has a text that tells its content to a
// reader without pictures; every picture of docs/pictures is shown; each is drawn in black on white.
TEST(Guide, EveryPictureItShowsIsThereWithItsTextInBlackOnWhite) {
    const std::regex picture(R"(!\[([^\]]*)\]\(([^)]+)\))");
    const std::regex colour(R"re((fill|stroke)="([^"]*)")re");
    std::set<std::string> shown;
    for (const auto& entry : fs::directory_iterator(docs())) {
        if (entry.path().extension() != ".md") continue;
        const std::string text = read_text(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), picture); it != std::sregex_iterator(); ++it) {
            const fs::path file = fs::weakly_canonical(docs() / (*it)[2].str());
            EXPECT_TRUE(fs::is_regular_file(file)) << entry.path().filename() << " shows the missing " << file;
            EXPECT_GT((*it)[1].length(), 100) << entry.path().filename() << ": the text of " << file;
            shown.insert(file.filename().string());
        }
    }
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(docs() / "pictures")) {
        ++pictures;
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(shown.count(name), 1u) << name << " is shown nowhere";
        const std::string svg = read_text(entry.path());
        EXPECT_EQ(svg.rfind("<svg ", 0), 0u) << name;
        for (const char* part : {"<title>", "<desc>", "<rect width=", "fill=\"white\"/>"})
            EXPECT_NE(svg.find(part), std::string::npos) << name << " has no " << part;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), colour); it != std::sregex_iterator(); ++it) {
            const std::string value = (*it)[2];
            EXPECT_TRUE(value == "black" || value == "white" || value == "none" || value.starts_with("url(#"))
                << name << ": " << (*it)[0];
        }
    }
    EXPECT_EQ(pictures, 4);
}

}  // namespace
}  // namespace ruvo::test
