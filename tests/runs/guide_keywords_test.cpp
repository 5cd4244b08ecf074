// The user's guide lists every keyword the program reads: each entry of the table of known
// keywords has its row in the guide's keyword table (same file, same block), and the guide lists
// no keyword that the program does not read there. A keyword added or renamed without its
// documentation fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Ruvogen/known_keywords.hpp"

namespace ruvo::test {
namespace {

// One row of the guide's table: the file ("command file" or "facility file"), the innermost block
// ("" outside any block) and the keyword.
using Row = std::tuple<std::string, std::string, std::string>;

std::string trim(std::string s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// "WAVETYPE > PHASE" -> "PHASE"; "WAVETYPE (REGULAR)" -> "WAVETYPE"; "—" -> "".
std::string innermost_block(std::string cell) {
    if (const auto at = cell.rfind('>'); at != std::string::npos) cell = cell.substr(at + 1);
    if (const auto at = cell.find('('); at != std::string::npos) cell = cell.substr(0, at);
    cell = trim(cell);
    return cell == "—" ? "" : cell;
}

std::set<Row> guide_rows() {
    std::ifstream in(std::filesystem::path(TALVIREN_DOCS_DIR) / "keywords.md");
    EXPECT_TRUE(in.good());
    const std::regex row(R"(^\| `([^`]+)` \| ([^|]+) \| ([^|]+) \|)");
    std::set<Row> rows;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row)) rows.insert({trim(m[2]), innermost_block(m[3]), m[1]});
    }
    return rows;
}

std::string file_name(KeywordFile f) { return f == KeywordFile::COMMAND ? "command file" : "facility file"; }

// The guide's table holds the keywords of the command file and the facility file; the other
// keyword files are described with their files.
bool in_the_table(KeywordFile f) { return f == KeywordFile::COMMAND || f == KeywordFile::FACILITY; }

TEST(GuideKeywords, EveryKeywordTheProgramReadsHasItsRowInTheGuide) {
    const std::set<Row> rows = guide_rows();
    ASSERT_GT(rows.size(), 50u) << "the guide's keyword table was not found";
    for (const KnownKeyword& k : KNOWN_KEYWORDS()) {
        if (!in_the_table(k.file)) continue;
        const Row wanted{file_name(k.file), std::string(k.block), std::string(k.keyword)};
        EXPECT_EQ(rows.count(wanted), 1u) << "no row for " << k.keyword << " in block '" << k.block << "' of the "
                                          << file_name(k.file);
        if (k.opens != Opens::NOTHING) {
            const Row end{file_name(k.file), std::string(k.block), end_keyword(k.keyword)};
            const Row end_inside{file_name(k.file), std::string(k.keyword), end_keyword(k.keyword)};
            EXPECT_TRUE(rows.count(end) + rows.count(end_inside) == 1u) << "no row for " << end_keyword(k.keyword);
        }
    }
}

TEST(GuideKeywords, TheGuideListsNoKeywordTheProgramDoesNotRead) {
    std::set<Row> known;
    for (const KnownKeyword& k : KNOWN_KEYWORDS()) {
        if (!in_the_table(k.file)) continue;
        known.insert({file_name(k.file), std::string(k.block), std::string(k.keyword)});
        if (k.opens != Opens::NOTHING) {
            known.insert({file_name(k.file), std::string(k.block), end_keyword(k.keyword)});
            known.insert({file_name(k.file), std::string(k.keyword), end_keyword(k.keyword)});
        }
    }
    for (const Row& row : guide_rows())
        EXPECT_EQ(known.count(row), 1u) << std::get<2>(row) << " in block '" << std::get<1>(row) << "' of the "
                                        << std::get<0>(row) << " is not read by the program";
}

}  // namespace
}  // namespace ruvo::test
