// The rooms of src/ stand bottom to top: a file of a room includes only headers of its own room and
// of the rooms below it, so that no include runs back up (a room reaches one above it only through
// the records of model/ or through the main sequence on top).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::test {
namespace {

// Bottom to top.
constexpr std::array<std::string_view, 11> ROOMS{"platform", "Ruvogen", "FFT",     "model",      "numerics",  "facility",
                                                 "RuvoPCMath", "driver", "spectra", "directions", "generation"};

std::ptrdiff_t rank_of(std::string_view room) {
    const auto at = std::find(ROOMS.begin(), ROOMS.end(), room);
    return at == ROOMS.end() ? -1 : at - ROOMS.begin();
}

const std::filesystem::path SOURCES = std::filesystem::path(TALVIREN_DOCS_DIR).parent_path() / "src";

// Every folder of src/ is a room of the order; the files on top (the main sequence, main.cpp) stand
// beside them, and no room includes them.
TEST(IncludeOrder, EveryFolderOfTheSourcesIsARoom) {
    for (const auto& entry : std::filesystem::directory_iterator(SOURCES)) {
        if (!entry.is_directory()) continue;
        EXPECT_GE(rank_of(entry.path().filename().string()), 0) << entry.path();
    }
}

TEST(IncludeOrder, NoIncludeRunsBackUp) {
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> back_up;
    int checked = 0;
    for (const std::string_view room : ROOMS) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(SOURCES / room)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                ++checked;
                // A header of a room by its room's name; one without it stands on top (main_sequence).
                const std::string header = m[1].str();
                const std::size_t slash = header.find('/');
                const std::ptrdiff_t to = slash == std::string::npos ? -1 : rank_of(header.substr(0, slash));
                if (to < 0 || to > rank_of(room))
                    back_up.push_back(std::filesystem::relative(entry.path(), SOURCES).string() + ":" +
                                      std::to_string(number) + ": " + line);
            }
        }
    }
    EXPECT_GT(checked, 0);
    std::string listed;
    for (const std::string& b : back_up) listed += "\n  " + b;
    EXPECT_TRUE(back_up.empty()) << "includes that run back up:" << listed;
}

}  // namespace
}  // namespace ruvo::test
