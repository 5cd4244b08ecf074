// The blocks of the user's guide run. Every input block of README.md and docs/*.md carries a tag on
// the line right before it, and every run set that the tags make runs to its normal end.
//
// A code block is a block fenced by ``` lines or a run of lines indented by four blanks after a blank
// line (or after a tag). It is an input block when its first line that is neither blank nor a comment
// (`*` or `++`) begins with a keyword of an input file (the command file, the facility file,
// DEVICE.CNF or a value file), with a number or with a segment range (`:`, `1:2`), as a value line
// does. Shell commands, messages, formulas and output files are not input blocks and need no tag.
//
// The tags, each an HTML comment of one line:
//   <!-- run: SET file=NAME -->     the block is the whole file NAME of run set SET
//   <!-- run: SET insert=NAME -->   the block's lines go into the file NAME of set SET
//   <!-- output: SET file=NAME -->  the block is the output file NAME of the run of SET, line by line;
//                                   a line `...` stands for any number of the file's lines
//   <!-- no-run: reason -->         an input block that does not run as it stands (a fragment, a
//                                   syntax sketch, a wrong example)
// `from=FOLDER` on one tag of a set (a folder of the repository, e.g. from=examples/regular-piston)
// names the folder whose files the set starts from. The set's file blocks replace the folder's files
// of their name; then its insert blocks go in: those that begin with a block (such as WAVETYPE ...
// END:WAVETYPE) first, then the others, each in the order of the pages (README.md, then docs/ by
// name, top to bottom). A set runs once, whatever the number of its blocks; its command file is
// TALVIREN.KDF.
//
// Inserting: a line that opens a block (WAVETYPE, WAVEBOARD, FILTER, FACTORS, PHASE, DENSITY,
// DIRECTION ...) goes in with the lines up to its END: line, any other line alone, comment lines with
// the line after them. Each replaces the file's first line (or block) of the same keyword; where the
// file has none, it goes in before the END: line of the block its keyword belongs in (END:WAVETYPE,
// or the first END:WAVEBOARD), or at the end of the file. So a WAVETYPE block replaces the folder's
// WAVETYPE block, `DURATION,0:20:00` its DURATION line, and a WALL line is added at the end of the
// facility file. Of two lines of one keyword in one insert block the later one runs, except for the
// keywords whose every line the program reads (WALL, FACTORS, COMPONENT): there the block's lines of
// the keyword replace all of the file's, in the block's order, so that a block of two walls gives
// the two walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Ruvogen/known_keywords.hpp"
#include "main_sequence.hpp"
#include "support/run_helper.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

fs::path repository() { return fs::path(TALVIREN_EXAMPLE_DIR).parent_path(); }

// ---- the guide's code blocks and their tags ---------------------------------------------------------

enum class TagKind { RUN_FILE, RUN_INSERT, OUTPUT, NO_RUN };

struct Tag {
    TagKind kind = TagKind::NO_RUN;
    std::string set, name, from;
};

struct Block {
    std::string where;                 // page:line of its first line
    std::vector<std::string> lines;
    bool has_tag = false;
    Tag tag;
};

struct Guide {
    std::vector<Block> blocks;           // pages in order, each top to bottom
    std::vector<std::string> problems;   // tags that cannot be read or stand before no block
};

const std::regex TAG_LINE(R"(^<!-- (run|no-run|output):(.*)-->\s*$)");

// The tag of LINE; a message in PROBLEM when it is a tag that cannot be read.
bool read_tag(const std::string& line, Tag& tag, std::string& problem) {
    std::smatch m;
    if (!std::regex_match(line, m, TAG_LINE)) {
        if (std::regex_search(line, std::regex(R"(^<!--\s*(run|no-run|output)\b)")))
            problem = "a tag that cannot be read: " + line;
        return false;
    }
    const std::string kind = m[1];
    const std::string body = trim(m[2]);
    if (kind == "no-run") {
        tag.kind = TagKind::NO_RUN;
        if (body.empty()) problem = "a no-run tag without its reason: " + line;
        return true;
    }
    std::istringstream words(body);
    std::string word;
    words >> tag.set;
    while (words >> word) {
        const std::size_t eq = word.find('=');
        const std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
        if (value.empty()) problem = "a tag word without a value: " + line;
        else if (key == "file") tag.name = value, tag.kind = kind == "run" ? TagKind::RUN_FILE : TagKind::OUTPUT;
        else if (key == "insert" && kind == "run") tag.name = value, tag.kind = TagKind::RUN_INSERT;
        else if (key == "from") tag.from = value;
        else problem = "an unknown tag word " + word + ": " + line;
    }
    if (tag.set.empty() || tag.set.find('=') != std::string::npos || tag.name.empty())
        problem = "a tag needs its set and file= (or insert=): " + line;
    return true;
}

bool blank(const std::string& line) { return trim(line).empty(); }
bool indented(const std::string& line) { return line.starts_with("    ") && !blank(line); }
bool fence(const std::string& line) {
    const std::size_t text = line.find_first_not_of(' ');
    return text != std::string::npos && text < 4 && line.compare(text, 3, "```") == 0;
}

void read_page(const std::string& page, const std::string& text, Guide& guide) {
    const std::vector<std::string> lines = lines_of(text);
    const auto at = [&page](std::size_t i) { return page + ":" + std::to_string(i + 1); };
    std::optional<Tag> pending;   // the tag of the line before
    for (std::size_t i = 0; i < lines.size();) {
        const bool code = indented(lines[i]) && (i == 0 || blank(lines[i - 1]) || pending);
        if (!fence(lines[i]) && !code) {
            if (pending) guide.problems.push_back(at(i - 1) + ": a tag that stands before no block");
            pending.reset();
            Tag tag;
            std::string problem;
            if (read_tag(lines[i], tag, problem)) pending = tag;
            if (!problem.empty()) guide.problems.push_back(at(i) + ": " + problem);
            ++i;
            continue;
        }
        Block block{at(i), {}, pending.has_value(), pending.value_or(Tag{})};
        pending.reset();
        if (fence(lines[i])) {
            // The lines lose the fence's own indentation (a fence in a list item).
            const std::size_t indent = lines[i].find_first_not_of(' ');
            for (++i; i < lines.size() && !fence(lines[i]); ++i)
                block.lines.push_back(lines[i].substr(std::min({indent, lines[i].find_first_not_of(' '), lines[i].size()})));
            ++i;
        } else {
            for (; i < lines.size() && (indented(lines[i]) || (blank(lines[i]) && i + 1 < lines.size() &&
                                                               indented(lines[i + 1])));
                 ++i)
                block.lines.push_back(blank(lines[i]) ? std::string() : lines[i].substr(4));
        }
        guide.blocks.push_back(std::move(block));
    }
    if (pending) guide.problems.push_back(at(lines.size() - 1) + ": a tag that stands before no block");
}

const Guide& guide() {
    static const Guide read = [] {
        Guide g;
        std::vector<fs::path> pages{repository() / "README.md"};
        std::vector<fs::path> docs;
        for (const auto& entry : fs::directory_iterator(fs::path(TALVIREN_DOCS_DIR)))
            if (entry.path().extension() == ".md") docs.push_back(entry.path());
        std::sort(docs.begin(), docs.end());
        pages.insert(pages.end(), docs.begin(), docs.end());
        for (const fs::path& page : pages)
            read_page(fs::relative(page, repository()).generic_string(), read_text(page), g);
        return g;
    }();
    return read;
}

// ---- which blocks are input blocks ---------------------------------------------------------------

// Field 1 of a line as the program reads it: blanks removed, upper case; "" for a comment.
std::string keyword_of(const std::string& line) {
    const std::string text = trim(line);
    if (text.starts_with("*") || text.starts_with("++")) return "";
    std::string key;
    for (const char c : text.substr(0, text.find(',')))
        if (c != ' ' && c != '\t') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

bool is_number(const std::string& field) {
    if (field.empty()) return false;
    char* end = nullptr;
    std::strtod(field.c_str(), &end);
    return *end == '\0';
}

bool is_range(const std::string& field) { return std::regex_match(field, std::regex(R"(\d*:\d*)")); }

const std::set<std::string>& input_keywords() {
    static const std::set<std::string> keywords = [] {
        // DEVICE.CNF and the value files (ARC file, side-wall results); the value files' other
        // keywords (WAVEBOARD, RANDOM, DENSITY, FREQUENCY) are keywords of the command or facility file.
        std::set<std::string> k{"OUTPUT",         "LINES",          "NEWPAGE",  "PROGRESS",    "LIMITS",
                                "PLOTTER",        "DISPLAY",        "COLOURTABLE", "ARC-ADJUSTMENT",
                                "ARC-ADJUSTSINE", "ARC-MODE",       "DPHASE-MODE"};
        for (const KnownKeyword& known : KNOWN_KEYWORDS()) {
            k.insert(std::string(known.keyword));
            if (known.opens != Opens::NOTHING) k.insert(end_keyword(known.keyword));
        }
        return k;
    }();
    return keywords;
}

bool is_input_block(const Block& block) {
    for (const std::string& line : block.lines) {
        const std::string text = trim(line);
        if (text.empty() || text.starts_with("*") || text.starts_with("++")) continue;
        // Field 1, up to a comma or the `[` of a syntax sketch, as written (blanks inside kept, so
        // that a sentence is not read as a keyword).
        const std::string field = upper(trim(text.substr(0, std::min(text.find(','), text.find('[')))));
        return input_keywords().count(field) || is_number(field) || is_range(field);
    }
    return false;
}

// ---- run sets --------------------------------------------------------------------------------------

struct RunSet {
    std::string name;
    std::string from;
    std::vector<const Block*> blocks;   // in the order of the pages
};

std::map<std::string, RunSet> run_sets() {
    std::map<std::string, RunSet> sets;
    for (const Block& block : guide().blocks) {
        if (!block.has_tag || block.tag.kind == TagKind::NO_RUN) continue;
        RunSet& set = sets[block.tag.set];
        set.name = block.tag.set;
        if (!block.tag.from.empty() && set.from.empty()) set.from = block.tag.from;
        set.blocks.push_back(&block);
    }
    return sets;
}

std::vector<std::string> set_names() {
    std::vector<std::string> names;
    for (const auto& [name, set] : run_sets()) names.push_back(name);
    return names;
}

// The files of a set by upper-case name: the name as written and the content.
using Files = std::map<std::string, std::pair<std::string, std::string>>;

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The kind of the file NAME of a set: the command file, the facility file its FACILITY line names,
// or another file.
KeywordFile kind_of(const std::string& name, const Files& files) {
    if (upper(name) == "TALVIREN.KDF") return KeywordFile::COMMAND;
    const auto command = files.find("TALVIREN.KDF");
    if (command == files.end()) return KeywordFile::OTHER;
    for (const std::string& line : lines_of(command->second.second)) {
        if (keyword_of(line) != "FACILITY") continue;
        std::string facility = upper(trim(line.substr(line.find(',') + 1)));
        if (facility.find('.') == std::string::npos) facility += ".POS";
        return facility == upper(name) ? KeywordFile::FACILITY : KeywordFile::OTHER;
    }
    return KeywordFile::OTHER;
}

const KnownKeyword* known_in(KeywordFile kind, const std::string& keyword) {
    for (const KnownKeyword& known : KNOWN_KEYWORDS())
        if (known.file == kind && known.keyword == keyword) return &known;
    return nullptr;
}

// The first line of LINES at or after FROM whose keyword is KEYWORD; LINES.size() when none.
std::size_t find_keyword(const std::vector<std::string>& lines, const std::string& keyword, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (keyword_of(lines[i]) == keyword) return i;
    return lines.size();
}

// The keywords whose every line the program reads, so that a block may give several: the walls, the
// experience-factor blocks and the multi-chromatic components.
const std::set<std::string> LISTED_KEYWORDS{"WALL", "FACTORS", "COMPONENT"};

// Puts the lines of an insert block into TARGET, as the comment at the top says.
void insert_lines(std::vector<std::string>& target, const std::vector<std::string>& insert, KeywordFile kind) {
    std::set<std::string> placed;   // the keywords of this block placed so far
    std::size_t i = 0;
    while (i < insert.size()) {
        std::vector<std::string> item;
        while (i < insert.size() && keyword_of(insert[i]).empty()) item.push_back(insert[i++]);
        if (i == insert.size()) {
            target.insert(target.end(), item.begin(), item.end());
            break;
        }
        const std::string keyword = keyword_of(insert[i]);
        const KnownKeyword* known = known_in(kind, keyword);
        const bool opens = known != nullptr && known->opens != Opens::NOTHING;
        const std::size_t last = opens ? std::min(find_keyword(insert, end_keyword(keyword), i), insert.size() - 1) : i;
        item.insert(item.end(), insert.begin() + static_cast<long>(i), insert.begin() + static_cast<long>(last) + 1);
        i = last + 1;

        // The end of LINES' line (or block) of the keyword at AT.
        const auto end_of = [&](const std::vector<std::string>& lines, std::size_t at) {
            const std::size_t end = opens ? find_keyword(lines, end_keyword(keyword), at) : at;
            return end < lines.size() ? end : at;
        };
        if (LISTED_KEYWORDS.count(keyword) && placed.count(keyword)) {
            // A further line of a list: right after the block's line before it.
            std::size_t previous = find_keyword(target, keyword);
            for (std::size_t next = previous; next < target.size(); next = find_keyword(target, keyword, next + 1))
                previous = next;
            const std::size_t after = end_of(target, previous) + 1;
            target.insert(target.begin() + static_cast<long>(after), item.begin(), item.end());
            continue;
        }
        placed.insert(keyword);
        if (LISTED_KEYWORDS.count(keyword)) {
            // The block's list replaces the file's: its lines of the keyword after the first go.
            const std::size_t first = find_keyword(target, keyword);
            for (std::size_t at = first < target.size() ? find_keyword(target, keyword, first + 1) : target.size();
                 at < target.size(); at = find_keyword(target, keyword, at))
                target.erase(target.begin() + static_cast<long>(at), target.begin() + static_cast<long>(end_of(target, at)) + 1);
        }
        const std::size_t at = std::isalpha(static_cast<unsigned char>(keyword[0])) ? find_keyword(target, keyword)
                                                                                      : target.size();
        if (at < target.size()) {
            target.erase(target.begin() + static_cast<long>(at), target.begin() + static_cast<long>(end_of(target, at)) + 1);
            target.insert(target.begin() + static_cast<long>(at), item.begin(), item.end());
        } else {
            const std::size_t before = known != nullptr && !known->block.empty()
                                           ? find_keyword(target, end_keyword(known->block))
                                           : target.size();
            target.insert(target.begin() + static_cast<long>(before), item.begin(), item.end());
        }
    }
}

Files files_of(const RunSet& set) {
    Files files;
    if (!set.from.empty())
        for (const auto& entry : fs::directory_iterator(repository() / set.from))
            if (entry.is_regular_file())
                files[upper(entry.path().filename().string())] = {entry.path().filename().string(),
                                                                   read_text(entry.path())};
    for (const Block* block : set.blocks)
        if (block->tag.kind == TagKind::RUN_FILE) files[upper(block->tag.name)] = {block->tag.name, joined(block->lines)};
    // The inserts that begin with a block first (a WAVETYPE block replaces the folder's whole block),
    // then the others, so that a line goes into the block the set shows.
    std::vector<const Block*> inserts;
    for (const Block* block : set.blocks)
        if (block->tag.kind == TagKind::RUN_INSERT) inserts.push_back(block);
    std::stable_partition(inserts.begin(), inserts.end(), [&files](const Block* block) {
        const auto first = std::find_if(block->lines.begin(), block->lines.end(),
                                        [](const std::string& line) { return !keyword_of(line).empty(); });
        if (first == block->lines.end()) return false;
        const KnownKeyword* known = known_in(kind_of(block->tag.name, files), keyword_of(*first));
        return known != nullptr && known->opens != Opens::NOTHING;
    });
    for (const Block* block : inserts) {
        const auto file = files.find(upper(block->tag.name));
        if (file == files.end()) {
            ADD_FAILURE() << block->where << ": set " << set.name << " has no file " << block->tag.name << " to insert into";
            continue;
        }
        std::vector<std::string> lines = lines_of(file->second.second);
        insert_lines(lines, block->lines, kind_of(block->tag.name, files));
        file->second.second = joined(lines);
    }
    return files;
}

// Whether the lines of an output file match the lines an output block shows: line by line, a line
// `...` standing for any number of lines.
bool shows(const std::vector<std::string>& shown, const std::vector<std::string>& file, std::string& difference) {
    std::size_t f = 0;
    for (std::size_t s = 0; s < shown.size(); ++s) {
        if (trim(shown[s]) == "...") {
            if (s + 1 == shown.size()) return true;
            while (f < file.size() && file[f] != shown[s + 1]) ++f;
            continue;
        }
        if (f >= file.size() || file[f] != shown[s]) {
            difference = "the guide shows\n  " + shown[s] + "\nthe file has\n  " +
                         (f < file.size() ? file[f] : std::string("(nothing: the file ends)"));
            return false;
        }
        ++f;
    }
    if (f < file.size()) difference = "the file goes on:\n  " + file[f];
    return f == file.size();
}

// ---- the tests --------------------------------------------------------------------------------------

TEST(GuideBlocks, EveryInputBlockCarriesATag) {
    ASSERT_GT(guide().blocks.size(), 20u) << "the guide's code blocks were not found";
    for (const std::string& problem : guide().problems) ADD_FAILURE() << problem;
    for (const Block& block : guide().blocks)
        if (is_input_block(block) && !block.has_tag)
            ADD_FAILURE() << block.where << ": an input block without a tag (run, no-run or output): "
                          << block.lines.front();
}

TEST(GuideBlocks, EverySetIsComplete) {
    for (const auto& [name, set] : run_sets()) {
        std::set<std::string> froms, files;
        for (const Block* block : set.blocks) {
            if (!block->tag.from.empty()) froms.insert(block->tag.from);
            if (block->tag.kind == TagKind::RUN_FILE) {
                EXPECT_TRUE(files.insert(upper(block->tag.name)).second)
                    << block->where << ": set " << name << " shows the file " << block->tag.name << " twice";
            }
        }
        EXPECT_LE(froms.size(), 1u) << "set " << name << " names more than one folder";
        if (!set.from.empty()) {
            EXPECT_TRUE(fs::is_directory(repository() / set.from)) << "set " << name << ": no folder " << set.from;
        }
    }
}

// The insert rule, on a command file: a block replaces the block of its keyword, a line the line of
// its keyword, a WAVETYPE line that the file lacks goes into the WAVETYPE block, a general one at the
// end.
TEST(GuideBlocks, InsertedLinesReplaceTheirKeywordOrGoIntoTheirBlock) {
    std::vector<std::string> file = lines_of(
        "DEPTH,0.6\nDATA,RUN\nWAVETYPE,REGULAR\n  HEIGHT,0.08\n  PERIOD,1.5\n  DURATION,300\nEND:WAVETYPE\n");
    insert_lines(file, lines_of("depth , 0.8\n* a comment\nWAVETYPE,PM-SPECTRUM\n  HM0,0.1\nEND:WAVETYPE\n"
                                "FADE-TIME,5\nFADE-TIME,10\nDURATION,0:20:00\n"),
                 KeywordFile::COMMAND);
    EXPECT_EQ(joined(file), "depth , 0.8\nDATA,RUN\n* a comment\nWAVETYPE,PM-SPECTRUM\n  HM0,0.1\nDURATION,0:20:00\n"
                            "END:WAVETYPE\nFADE-TIME,10\n");
}

// On a facility file of two boards: a WAVEBOARD line or block goes into the first board, a line of
// the file itself at the end.
TEST(GuideBlocks, InsertedBoardLinesGoIntoTheFirstBoard) {
    std::vector<std::string> file = lines_of("WAVEBOARD,1\n  SEGMENT,NUMBER=20\nEND:WAVEBOARD\nWAVEBOARD,2\n"
                                             "  SEGMENT,NUMBER=20\nEND:WAVEBOARD\n");
    insert_lines(file, lines_of("SEGMENT,NUMBER=10\nFILTER\n  KDC,1.0\nEND:FILTER\nWALL,START:1;0,END:9;0\n"),
                 KeywordFile::FACILITY);
    EXPECT_EQ(joined(file), "WAVEBOARD,1\nSEGMENT,NUMBER=10\nFILTER\n  KDC,1.0\nEND:FILTER\nEND:WAVEBOARD\nWAVEBOARD,2\n"
                            "  SEGMENT,NUMBER=20\nEND:WAVEBOARD\nWALL,START:1;0,END:9;0\n");
}

// A keyword whose every line the program reads: the block's lines of it replace all of the file's,
// in the block's order.
TEST(GuideBlocks, InsertedListsReplaceTheFilesList) {
    std::vector<std::string> file = lines_of("WALL,START:0.01;1,END:15;1\nWAVEBOARD\n  IDLE,1\nEND:WAVEBOARD\n"
                                             "WALL,START:0.01;9,END:15;9\n");
    insert_lines(file, lines_of("WALL,START:0.001;0,END:20;0\nWALL,START:0.001;10,END:20;10\nFACTORS,DIRECTION=0\n"
                                "  0.2,1.0\nEND:FACTORS\nFACTORS,DIRECTION=90\n  0.2,1.1\nEND:FACTORS\n"),
                 KeywordFile::FACILITY);
    EXPECT_EQ(joined(file), "WALL,START:0.001;0,END:20;0\nWALL,START:0.001;10,END:20;10\nWAVEBOARD\n  IDLE,1\n"
                            "END:WAVEBOARD\nFACTORS,DIRECTION=0\n  0.2,1.0\nEND:FACTORS\nFACTORS,DIRECTION=90\n"
                            "  0.2,1.1\nEND:FACTORS\n");
}

class GuideSet : public ::testing::TestWithParam<std::string> {};

TEST_P(GuideSet, RunsToItsNormalEnd) {
    const std::map<std::string, RunSet> sets = run_sets();
    const RunSet& set = sets.at(GetParam());
    SCOPED_TRACE("run set " + set.name + (set.from.empty() ? "" : " from " + set.from));
    RunSetup setup;
    setup.device_cnf.reset();
    for (const auto& [key, file] : files_of(set)) setup.files.push_back({file.first, file.second});
    setup.entry = [] { TALVIREN(); };
    for (const Block* block : set.blocks)
        if (block->tag.kind == TagKind::OUTPUT) setup.output_files.push_back(block->tag.name);
    const RunResult result = run_talviren(setup);
    EXPECT_EQ(result.stop_text, "normal end") << result.report << result.error_file << result.standard_error;
    EXPECT_EQ(result.exit_status, 0);

    for (const Block* block : set.blocks) {
        if (block->tag.kind != TagKind::OUTPUT) continue;
        const auto file = result.files.find(block->tag.name);
        if (file == result.files.end()) {
            ADD_FAILURE() << block->where << ": the run wrote no " << block->tag.name;
            continue;
        }
        std::string difference;
        EXPECT_TRUE(shows(block->lines, lines_of(file->second), difference))
            << block->where << ": " << block->tag.name << " differs from the guide: " << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(Guide, GuideSet, ::testing::ValuesIn(set_names()));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GuideSet);

}  // namespace
}  // namespace ruvo::test
