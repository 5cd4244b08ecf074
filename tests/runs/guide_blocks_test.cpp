// The blocks of the user's guide run. Every code block of README.md and docs/*.md carries a tag on
// the line right before it, every run set that the tags make runs to the end its tags give, and every
// output block shows its file as the run writes it.
//
// A code block is a block fenced by ``` (or ~~~) lines, or a run of lines indented by four blanks
// more than the text they stand in after a blank line (or after a tag). Inside a list item the text
// stands at the item's own indentation, so that a block there is indented by that and four more; a
// fence may stand anywhere up to that. Every code block needs a tag, whatever it holds: the test
// cannot tell an output excerpt from a shell command, so only a tag says that a block is not compared.
// A code block inside a blockquote (`> ```...`) is refused: no tag can stand before it.
//
// The tags, each an HTML comment of one line (it may be indented like the list item it stands in):
//   <!-- run: SET file=NAME -->     the block is the whole file NAME of run set SET
//   <!-- run: SET insert=NAME -->   the block's lines go into the file NAME of set SET
//   <!-- output: SET file=NAME -->  the block is the output file NAME of the run of SET, line by line;
//                                   a line `...` stands for any number of the file's lines
//   <!-- output: SET stderr -->     the block is what the run of SET writes on standard error, as
//                                   an output file: its lines of unit 0 and its stop line (a test run
//                                   has a virtual screen, so the progress texts that a run without a
//                                   terminal adds there are not among them: show them as `...`)
//   <!-- no-run: reason -->         a block that is neither run nor compared: a fragment, a syntax
//                                   sketch, a wrong example, a formula, a shell command, text that no
//                                   run of the guide writes
// `from=FOLDER` on one tag of a set (a folder of the repository, e.g. from=examples/regular-piston)
// names the folder whose files the set starts from. `status=N` on one tag of a set says that its
// run stops with exit status N; without it the run must reach its normal end. `there=NAME` puts an
// empty file NAME into the set's folder where the set has no file of that name (an earlier run's
// data file, say), `there=NAME/` a directory NAME in the place of the set's file of that name, and
// `arg=TEXT` adds TEXT to the run string (`arg=OU=BASIN.POS`); each may stand on any tag of the
// set, more than once. The set's file blocks replace the folder's files of their name; then its
// insert blocks go in: those that begin with a block (such as WAVETYPE ... END:WAVETYPE) first,
// then the others, each in the order of the pages (README.md, then docs/ by name, top to bottom).
// The command file of a set is TALVIREN.KDF. A whole file runs as the guide prints it: a set that
// shows the file NAME has no insert into NAME, and the files a whole example names come with its
// set (its own blocks, or the folder of from=).
//
// Inserting: a line that opens a block (WAVETYPE, WAVEBOARD, FILTER, FACTORS, PHASE, DENSITY,
// DIRECTION ...) goes in with the lines up to its END: line, any other line alone, comment lines with
// the line after them. Each replaces the file's first line (or block) of the same keyword, a block
// the file's block that opens with the same line where there is one (WAVEBOARD,2 the second board);
// where the file has none, it goes in before the END: line of the block its keyword belongs in
// (END:WAVETYPE, or the first END:WAVEBOARD), or at the end of the file. So a WAVETYPE block
// replaces the folder's WAVETYPE block, `DURATION,0:20:00` its DURATION line, and a WALL line is
// added at the end of the facility file. The lines of a keyword whose every line the program reads
// (WALL, FACTORS, COMPONENT, IDLE, SPECTRUM-PARAMETER, SPREADING-PARAMETER) replace all of the
// file's, in the block's order, so that a block of two walls gives the two walls.
//
// Of any other keyword the program reads only the first line in its file (or in its block), so a
// set whose blocks give two lines of such a keyword for one place (two lines of one block, or the
// insert blocks of one set) runs once for each: its first run takes the first line of every such
// keyword, and each further line has a run of its own, named after the set, the keyword and the
// line's count (`minimal__TIME_STEP_2`). Every line that the guide shows in a run block is so read
// by some run. A set with an output block must make a single run. The two WAVEBOARD blocks of two
// boards are not such lines.
//
// A report (the OUTPUT file of DEVICE.CNF) is compared without its page layout: its blank lines,
// the foot of each page and the head of the next are left out of the file and of the block.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Ruvogen/known_keywords.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/startup.hpp"
#include "Ruvogen/utilities.hpp"
#include "main_sequence.hpp"
#include "model/input_records.hpp"
#include "platform/units.hpp"
#include "support/child_run.hpp"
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
    std::optional<int> status;        // the exit status of a run that stops
    bool standard_error = false;      // an output block that is the run's standard error
    std::vector<std::string> there;   // files (NAME/: directories) that stand in the folder
    std::vector<std::string> args;    // the run string
};

struct Block {
    std::string where;                 // page:line of its first line
    std::vector<std::string> lines;
    bool has_tag = false;
    Tag tag;
    std::size_t begin = 0, end = 0;    // the lines of the page it stands on, its fences included
};

struct Guide {
    std::vector<Block> blocks;           // pages in order, each top to bottom
    std::vector<std::string> problems;   // tags that cannot be read or stand before no block
};

// Compiled once: the reader meets every line of the guide at the start of every test process.
const std::regex TAG_LINE(R"(^ *<!-- (run|no-run|output):(.*)-->\s*$)");
const std::regex TAG_START(R"(^\s*<!--\s*(run|no-run|output)\b)");
const std::regex STATUS(R"([1-9][0-9]{0,2})");
const std::regex SET_NAME(R"([A-Za-z0-9]+([-/][A-Za-z0-9]+)*)");

// The tag of LINE; a message in PROBLEM when it is a tag that cannot be read.
bool read_tag(const std::string& line, Tag& tag, std::string& problem) {
    std::smatch m;
    if (!std::regex_match(line, m, TAG_LINE)) {
        if (std::regex_search(line, TAG_START))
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
        if (word == "stderr" && kind == "output") tag.standard_error = true, tag.kind = TagKind::OUTPUT;
        else if (value.empty()) problem = "a tag word without a value: " + line;
        else if (key == "file") tag.name = value, tag.kind = kind == "run" ? TagKind::RUN_FILE : TagKind::OUTPUT;
        else if (key == "insert" && kind == "run") tag.name = value, tag.kind = TagKind::RUN_INSERT;
        else if (key == "from") tag.from = value;
        else if (key == "status" && std::regex_match(value, STATUS)) tag.status = std::stoi(value);
        else if (key == "there" && value.find('/') >= value.size() - 1) tag.there.push_back(value);
        else if (key == "arg") tag.args.push_back(value);
        else problem = "an unknown tag word " + word + ": " + line;
    }
    if (tag.set.empty() || tag.set.find('=') != std::string::npos || tag.name.empty() == !tag.standard_error)
        problem = "a tag needs its set and file= (or insert=, or for an output stderr): " + line;
    else if (!std::regex_match(tag.set, SET_NAME))
        problem = "a set name is letters and digits, parted by single '-' or '/': " + line;
    return true;
}

bool blank(const std::string& line) { return trim(line).empty(); }
std::size_t indentation(const std::string& line) { return line.find_first_not_of(' '); }

// The fence that LINE opens when its text, indented less than CODE, begins with three or more ` or
// ~: those characters.
std::string fence_of(const std::string& line, std::size_t code) {
    const std::size_t text = indentation(line);
    if (text == std::string::npos || text >= code || (line[text] != '`' && line[text] != '~')) return "";
    const std::size_t end = line.find_first_not_of(line[text], text);
    const std::string fence = line.substr(text, end == std::string::npos ? std::string::npos : end - text);
    return fence.size() >= 3 ? fence : "";
}

// Whether LINE closes the block that FENCE opened: the same characters, at least as many, alone.
bool closes(const std::string& line, const std::string& fence) {
    const std::string text = trim(line);
    return text.size() >= fence.size() && text.find_first_not_of(fence[0]) == std::string::npos;
}

// The indentation of the text of a list item whose first line is LINE: after its marker (`-`, `*`,
// `+`, or a number with `.` or `)`) and the blanks behind it.
std::optional<std::size_t> list_item_text(const std::string& line) {
    static const std::regex item(R"(^( *)([-*+]|[0-9]{1,9}[.)])( +)\S)");
    std::smatch m;
    if (!std::regex_search(line, m, item)) return std::nullopt;
    const std::size_t blanks = m[3].length() > 4 ? 1 : static_cast<std::size_t>(m[3].length());
    return static_cast<std::size_t>(m[1].length() + m[2].length()) + blanks;
}

// The text of LINE inside a blockquote, after its `>` marks (each with the blank behind it);
// nothing when LINE stands in no blockquote.
std::optional<std::string> quoted_text(const std::string& line) {
    std::size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos || line[at] != '>') return std::nullopt;
    while (at < line.size() && line[at] == '>') {
        ++at;
        if (at < line.size() && line[at] == ' ') ++at;
    }
    return line.substr(at);
}

// The fence that the text of a quoted line opens: behind the markers of the list items that open on
// the line, at any indentation. A fence in a list item of the quote stands as far in as the item's
// text, which this reader does not follow inside a quote: any fence there counts.
std::string quoted_fence(std::string text) {
    while (const std::optional<std::size_t> item = list_item_text(text)) text = text.substr(*item);
    return fence_of(text, std::string::npos);
}

// Whether line I of LINES opens a code block inside a blockquote: a fence, or a line indented by
// four blanks after a blank line of the quote (or the quote's first line). The reader finds no tag
// there, so such a block would be neither run nor compared.
bool opens_quoted_code(const std::vector<std::string>& lines, std::size_t i) {
    const std::optional<std::string> text = quoted_text(lines[i]);
    if (!text || blank(*text)) return false;
    if (!quoted_fence(*text).empty()) return true;
    const std::optional<std::string> before = i == 0 ? std::nullopt : quoted_text(lines[i - 1]);
    return indentation(*text) >= 4 && (!before || blank(*before));
}

void read_page(const std::string& page, const std::string& text, Guide& guide) {
    const std::vector<std::string> lines = lines_of(text);
    const auto at = [&page](std::size_t i) { return page + ":" + std::to_string(i + 1); };
    std::optional<Tag> pending;          // the tag of the line before
    std::vector<std::size_t> items;      // the text indentation of the list items the line stands in
    std::string quote_fence;             // the fence of a code block in a blockquote, while it is open
    const auto base = [&items] { return items.empty() ? std::size_t{0} : items.back(); };
    for (std::size_t i = 0; i < lines.size();) {
        // A tab stands for blanks to the next multiple of four, which this reader does not count.
        if (lines[i].find('\t') < lines[i].find_first_not_of(" \t"))
            guide.problems.push_back(at(i) + ": a line indented with a tab; indent with blanks");
        const std::size_t code = base() + 4;
        const std::string fence = fence_of(lines[i], code);
        const bool indented_code = fence.empty() && !blank(lines[i]) && indentation(lines[i]) >= code &&
                                   (i == 0 || blank(lines[i - 1]) || pending);
        if (fence.empty() && !indented_code) {
            // A code block in a quote is told at its first line; its closing fence opens no other.
            if (const std::optional<std::string> quote = quoted_text(lines[i]); quote && !quote_fence.empty()) {
                if (closes(*quote, quote_fence)) quote_fence.clear();
            } else if (quote && opens_quoted_code(lines, i)) {
                guide.problems.push_back(at(i) + ": a code block inside a blockquote, which no tag can reach; "
                                                 "put it outside the quote");
                quote_fence = quoted_fence(*quote);
            } else if (!quote) {
                quote_fence.clear();
            }
            if (pending) guide.problems.push_back(at(i - 1) + ": a tag that stands before no block");
            pending.reset();
            Tag tag;
            std::string problem;
            const bool is_tag = read_tag(lines[i], tag, problem);
            if (is_tag) pending = tag;
            if (!blank(lines[i])) {
                // The list items this line stands in: those whose text it is indented to.
                const std::size_t indent = indentation(lines[i]);
                while (!items.empty() && indent < items.back()) items.pop_back();
                if (const auto item = list_item_text(lines[i]); item && !is_tag) items.push_back(*item);
            }
            if (!problem.empty()) guide.problems.push_back(at(i) + ": " + problem);
            ++i;
            continue;
        }
        Block block{at(i), {}, pending.has_value(), pending.value_or(Tag{})};
        block.begin = i;
        pending.reset();
        if (!fence.empty()) {
            // The lines lose the fence's own indentation (a fence in a list item).
            const std::size_t indent = indentation(lines[i]);
            for (++i; i < lines.size() && !closes(lines[i], fence); ++i)
                block.lines.push_back(lines[i].substr(std::min({indent, lines[i].find_first_not_of(' '), lines[i].size()})));
            ++i;
        } else {
            const auto inside = [&](std::size_t j) { return !blank(lines[j]) && indentation(lines[j]) >= code; };
            for (; i < lines.size() && (inside(i) || (blank(lines[i]) && i + 1 < lines.size() && inside(i + 1))); ++i)
                block.lines.push_back(blank(lines[i]) ? std::string() : lines[i].substr(code));
        }
        block.end = std::min(i, lines.size());
        guide.blocks.push_back(std::move(block));
    }
    if (pending) guide.problems.push_back(at(lines.size() - 1) + ": a tag that stands before no block");
}

Guide read_guide() {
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
}

const Guide& guide() {
    static const Guide read = read_guide();
    return read;
}

// ---- keywords ---------------------------------------------------------------------------------------

// Field 1 of a line as the program reads it: blanks removed, upper case; "" for a comment.
std::string keyword_of(const std::string& line) {
    const std::string text = trim(line);
    if (text.starts_with("*") || text.starts_with("++")) return "";
    std::string key;
    for (const char c : text.substr(0, text.find(',')))
        if (c != ' ' && c != '\t') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

// ---- run sets --------------------------------------------------------------------------------------

struct RunSet {
    std::string name;
    std::string from;
    std::optional<int> status;
    std::vector<std::string> there, args;   // of all its tags, in the order of the pages
    std::vector<const Block*> blocks;       // in the order of the pages
};

std::map<std::string, RunSet> sets_of(const std::vector<Block>& blocks) {
    std::map<std::string, RunSet> sets;
    for (const Block& block : blocks) {
        if (!block.has_tag || block.tag.kind == TagKind::NO_RUN) continue;
        RunSet& set = sets[block.tag.set];
        set.name = block.tag.set;
        if (!block.tag.from.empty() && set.from.empty()) set.from = block.tag.from;
        if (block.tag.status && !set.status) set.status = block.tag.status;
        set.there.insert(set.there.end(), block.tag.there.begin(), block.tag.there.end());
        set.args.insert(set.args.end(), block.tag.args.begin(), block.tag.args.end());
        set.blocks.push_back(&block);
    }
    return sets;
}

const std::map<std::string, RunSet>& run_sets() {
    static const std::map<std::string, RunSet> sets = sets_of(guide().blocks);
    return sets;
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

// The keywords whose every line the program reads, so that a file or a block may give several: the
// walls, the experience-factor blocks, the multi-chromatic components, the idle ranges and the
// parameters of a user spectrum and of a user spreading. Inserted, their lines replace all of the
// file's.
const std::set<std::string> LISTED_KEYWORDS{"WALL", "FACTORS", "COMPONENT", "IDLE", "SPECTRUM-PARAMETER",
                                            "SPREADING-PARAMETER"};

// The listed keywords and the blocks of two boards, which one insert block may also give (each
// replaces the file's block of its number).
bool read_every_line(const std::string& keyword) { return LISTED_KEYWORDS.count(keyword) || keyword == "WAVEBOARD"; }

// A line as the program compares it: without blanks, in upper case.
std::string normal(const std::string& line) {
    std::string text;
    for (const char c : line)
        if (c != ' ' && c != '\t') text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Puts the lines of an insert block into TARGET, as the comment at the top says.
void insert_lines(std::vector<std::string>& target, const std::vector<std::string>& insert, KeywordFile kind) {
    std::set<std::string> placed;   // the listed keywords of this block placed so far
    std::size_t i = 0;
    while (i < insert.size()) {
        std::vector<std::string> item;
        while (i < insert.size() && keyword_of(insert[i]).empty()) item.push_back(insert[i++]);
        if (i == insert.size()) {
            target.insert(target.end(), item.begin(), item.end());
            break;
        }
        const std::string keyword = keyword_of(insert[i]);
        const std::string opening = normal(insert[i]);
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
        const bool listed = LISTED_KEYWORDS.count(keyword) != 0;
        if (listed && placed.count(keyword)) {
            // A further line of a list: right after the block's line before it.
            std::size_t previous = find_keyword(target, keyword);
            for (std::size_t next = previous; next < target.size(); next = find_keyword(target, keyword, next + 1))
                previous = next;
            const std::size_t after = end_of(target, previous) + 1;
            target.insert(target.begin() + static_cast<long>(after), item.begin(), item.end());
            continue;
        }
        if (listed) {
            placed.insert(keyword);
            // The block's list replaces the file's: its lines of the keyword after the first go.
            const std::size_t first = find_keyword(target, keyword);
            for (std::size_t at = first < target.size() ? find_keyword(target, keyword, first + 1) : target.size();
                 at < target.size(); at = find_keyword(target, keyword, at))
                target.erase(target.begin() + static_cast<long>(at), target.begin() + static_cast<long>(end_of(target, at)) + 1);
        }
        std::size_t at = std::isalpha(static_cast<unsigned char>(keyword[0])) ? find_keyword(target, keyword)
                                                                                : target.size();
        // A block replaces the file's block whose first line is its own (WAVEBOARD,2 the second
        // board), else the first of its keyword.
        for (std::size_t j = at; opens && j < target.size(); j = find_keyword(target, keyword, j + 1)) {
            if (normal(target[j]) == opening) {
                at = j;
                break;
            }
        }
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

// ---- the runs of a set -----------------------------------------------------------------------------

// A line of a run block with what belongs to it: the comment lines before it and, for a line that
// opens a block, the lines up to the block's END: line. Lines FIRST to LAST of its block.
struct Piece {
    const Block* block = nullptr;
    std::size_t first = 0, last = 0;
    std::string keyword;
    bool operator<(const Piece& other) const {
        return std::tie(block, first) < std::tie(other.block, other.first);
    }
};

// The lines FROM to TO of LINES, read as lines of the file of kind KIND: every line of a keyword of
// the file that the program reads once goes into GROUPS under SCOPE and its keyword; the lines of a
// block of keyword lines (WAVETYPE, WAVEBOARD) are a scope of their own.
void gather(const Block& block, KeywordFile kind, std::size_t from, std::size_t to, const std::string& scope,
            std::map<std::string, std::vector<Piece>>& groups) {
    const std::vector<std::string>& lines = block.lines;
    for (std::size_t i = from; i < to;) {
        const std::size_t first = i;
        while (i < to && keyword_of(lines[i]).empty()) ++i;
        if (i == to) break;
        const std::string keyword = keyword_of(lines[i]);
        const KnownKeyword* known = known_in(kind, keyword);
        std::size_t last = i;
        if (known != nullptr && known->opens != Opens::NOTHING) {
            last = std::min(find_keyword(lines, end_keyword(keyword), i), to - 1);
            if (known->opens == Opens::KEYWORD_BLOCK)
                gather(block, kind, i + 1, last, block.where + "/" + std::to_string(i), groups);
        }
        if (known != nullptr && !read_every_line(keyword))
            groups[scope + "|" + keyword].push_back({&block, first, last, keyword});
        i = last + 1;
    }
}

// The lines of a piece as the program reads them, for telling apart two pieces that differ.
std::string text_of(const Piece& piece) {
    std::string text;
    for (std::size_t i = piece.first; i <= piece.last; ++i)
        if (!keyword_of(piece.block->lines[i]).empty()) text += normal(piece.block->lines[i]) + "\n";
    return text;
}

// TEXT as a part of a test's name: letters and digits kept, '/' made "__", anything else '_'.
std::string test_name(const std::string& text) {
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (std::isalnum(static_cast<unsigned char>(text[i]))) name += text[i];
        else name += text[i] == '/' ? "__" : "_";
    }
    return name;
}

// One run of a set: the set, and the pieces that it leaves out.
struct SetRun {
    std::string name;
    const RunSet* set = nullptr;
    std::set<Piece> left_out;
};

// The pieces of a set that compete for one place: the lines of a keyword that the program reads
// once, in one block of a file block, or in the set's insert blocks into one file. Each option is
// the first of the pieces with one text; pieces of the same text are one option.
struct Choice {
    std::vector<Piece> pieces;
    std::vector<std::size_t> options;   // indices into pieces
    // The pieces a run leaves out when it takes option O: all but that one.
    void leave_out(std::size_t o, std::set<Piece>& left_out) const {
        for (std::size_t p = 0; p < pieces.size(); ++p)
            if (p != options[o]) left_out.insert(pieces[p]);
    }
};

std::vector<Choice> choices_of(const RunSet& set, const Files& files) {
    std::map<std::string, std::vector<Piece>> groups;
    for (const Block* block : set.blocks) {
        if (block->tag.kind != TagKind::RUN_FILE && block->tag.kind != TagKind::RUN_INSERT) continue;
        const std::string scope = block->tag.kind == TagKind::RUN_FILE ? block->where : "insert " + upper(block->tag.name);
        gather(*block, kind_of(block->tag.name, files), 0, block->lines.size(), scope, groups);
    }
    std::vector<Choice> choices;
    for (auto& [key, pieces] : groups) {
        if (pieces.size() < 2) continue;
        Choice choice{pieces, {}};
        std::set<std::string> texts;
        for (std::size_t p = 0; p < pieces.size(); ++p)
            if (texts.insert(text_of(pieces[p])).second) choice.options.push_back(p);
        choices.push_back(choice);
    }
    return choices;
}

Files files_of(const RunSet& set, const std::set<Piece>& left_out = {});

// The runs of SET: its first run takes the first option of every choice; each further option has a
// run of its own.
std::vector<SetRun> runs_of(const RunSet& set) {
    const std::vector<Choice> choices = choices_of(set, files_of(set));
    const auto left_out = [&choices](const Choice* changed, std::size_t option) {
        std::set<Piece> pieces;
        for (const Choice& choice : choices) choice.leave_out(&choice == changed ? option : 0, pieces);
        return pieces;
    };
    std::vector<SetRun> runs{{test_name(set.name), &set, left_out(nullptr, 0)}};
    std::map<std::string, int> count;   // the runs so far of each keyword, the first run counted
    for (const Choice& choice : choices) {
        for (std::size_t o = 1; o < choice.options.size(); ++o) {
            const std::string& keyword = choice.pieces[choice.options[o]].keyword;
            int& n = count[keyword];
            n = std::max(n, 1) + 1;
            runs.push_back({test_name(set.name) + "__" + test_name(keyword) + "_" + std::to_string(n), &set,
                            left_out(&choice, o)});
        }
    }
    return runs;
}

const std::vector<SetRun>& guide_runs() {
    static const std::vector<SetRun> runs = [] {
        std::vector<SetRun> all;
        for (const auto& [name, set] : run_sets())
            for (const SetRun& run : runs_of(set)) all.push_back(run);
        return all;
    }();
    return runs;
}

// The run of the guide named NAME (a set's name, or a further run's), or nothing.
const SetRun* guide_run(const std::string& name) {
    const auto run = std::find_if(guide_runs().begin(), guide_runs().end(),
                                  [&name](const SetRun& r) { return r.name == test_name(name); });
    return run == guide_runs().end() ? nullptr : &*run;
}

std::vector<std::string> run_names() {
    std::vector<std::string> names;
    for (const SetRun& run : guide_runs()) names.push_back(run.name);
    return names;
}

// The lines of BLOCK without the pieces LEFT_OUT.
std::vector<std::string> lines_kept(const Block& block, const std::set<Piece>& left_out) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const auto piece = std::find_if(left_out.begin(), left_out.end(), [&](const Piece& p) {
            return p.block == &block && p.first <= i && i <= p.last;
        });
        if (piece == left_out.end()) lines.push_back(block.lines[i]);
    }
    return lines;
}

Files files_of(const RunSet& set, const std::set<Piece>& left_out) {
    Files files;
    if (!set.from.empty())
        for (const auto& entry : fs::directory_iterator(repository() / set.from))
            if (entry.is_regular_file())
                files[upper(entry.path().filename().string())] = {entry.path().filename().string(),
                                                                   read_text(entry.path())};
    for (const Block* block : set.blocks)
        if (block->tag.kind == TagKind::RUN_FILE)
            files[upper(block->tag.name)] = {block->tag.name, joined(lines_kept(*block, left_out))};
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
        insert_lines(lines, lines_kept(*block, left_out), kind_of(block->tag.name, files));
        file->second.second = joined(lines);
    }
    // What stands in the folder besides: an empty file where the set has none of that name, a
    // directory (NAME/) in the place of its file.
    for (const std::string& name : set.there) {
        if (name.ends_with('/')) files.erase(upper(name.substr(0, name.size() - 1)));
        else files.try_emplace(upper(name), name, "");
    }
    return files;
}

// Whether the lines of an output file match the lines an output block shows: line by line, blanks at
// the end of a line not counted (a page cannot show them), a line `...` standing for any number of
// lines.
bool shows(const std::vector<std::string>& shown, const std::vector<std::string>& file, std::string& difference) {
    const auto same = [](const std::string& a, const std::string& b) {
        return a.substr(0, a.find_last_not_of(' ') + 1) == b.substr(0, b.find_last_not_of(' ') + 1);
    };
    std::size_t f = 0;
    for (std::size_t s = 0; s < shown.size(); ++s) {
        if (trim(shown[s]) == "...") {
            if (s + 1 == shown.size()) return true;
            while (f < file.size() && !same(file[f], shown[s + 1])) ++f;
            continue;
        }
        if (f >= file.size() || !same(file[f], shown[s])) {
            difference = "the guide shows\n  " + shown[s] + "\nthe file has\n  " +
                         (f < file.size() ? file[f] : std::string("(nothing: the file ends)"));
            return false;
        }
        ++f;
    }
    if (f < file.size()) difference = "the file goes on:\n  " + file[f];
    return f == file.size();
}

// The lines of a report without its page layout: the blank lines, the footer of a page (`/3` or
// `/3..` at its right) and the head of the next (the line of date and time, the program's line).
std::vector<std::string> report_text(const std::vector<std::string>& lines) {
    static const std::regex footer(R"(^ +/[0-9]+(\.\.)?$)");
    static const std::regex head(R"(^ [0-9]{2}:[0-9]{2} [AP]M .*\.  program = )");
    std::vector<std::string> text;
    for (const std::string& line : lines)
        if (!blank(line) && !std::regex_match(line, footer) && !std::regex_search(line, head) &&
            line != " RUVO/pc  wave generation steering program")
            text.push_back(line);
    return text;
}

// The progress file that the DEVICE.CNF of FILES names in its PROGRESS line, upper-cased as the
// run takes it ("" when it names none).
std::string progress_file_of(const Files& files) {
    const auto device = files.find("DEVICE.CNF");
    if (device == files.end()) return "";
    for (const std::string& line : lines_of(device->second.second)) {
        if (keyword_of(line) != "PROGRESS") continue;
        const std::size_t second = line.find(',', line.find(',') + 1);
        return second == std::string::npos ? "" : upper(trim(line.substr(second + 1)));
    }
    return "";
}

// The progress texts are bytes of code page 437: the guide shows the track of a bar, the byte 0xB2,
// as the character it stands for, `▓`.
std::string shown_as_code_page_437(std::string text) {
    for (std::size_t at = text.find('\xB2'); at != std::string::npos; at = text.find('\xB2', at + 3))
        text.replace(at, 1, "\u2593");
    return text;
}

// The first line of the warning box of lines whose keyword the program does not read.
constexpr std::string_view UNKNOWN_KEYWORDS_BOX = "These lines are skipped: their keyword is not one that the program";
// The first line of the warning box of fields that the program does not read.
constexpr std::string_view UNREAD_FIELDS_BOX = "These lines hold a field that the program does not read: a field";

// The warnings of lines and fields that the program does not read that a run may write: those its
// set shows.
struct ShownWarnings {
    bool unknown_keywords = false;
    bool unread_fields = false;
};

// The run of the files FILES (by upper-case name) whose entry, started in their folder, is ENTRY.
RunSetup setup_of(const Files& files, std::function<void()> entry) {
    RunSetup setup;
    setup.device_cnf.reset();
    for (const auto& [key, file] : files) setup.files.push_back({file.first, file.second});
    setup.entry = std::move(entry);
    return setup;
}

// The run of the files FILES (by upper-case name), with the outputs OUTPUTS returned; with SET, in a
// folder that also holds the directories of its there= words, and with its run string.
RunResult run_files(const Files& files, const std::vector<std::string>& outputs, ShownWarnings shown,
                    const RunSet* set = nullptr) {
    std::vector<std::string> directories;
    if (set != nullptr)
        for (const std::string& name : set->there)
            if (name.ends_with('/')) directories.push_back(name);
    RunSetup setup = setup_of(files, [directories] {
        for (const std::string& directory : directories) fs::create_directory(directory);
        TALVIREN();
    });
    if (set != nullptr) setup.arguments = set->args;
    setup.output_files = outputs;
    setup.unknown_keywords_expected = shown.unknown_keywords;
    setup.unread_fields_expected = shown.unread_fields;
    return run_talviren(setup);
}

// The text a run writes on standard error: its lines of unit 0 and the stop line, as main() ends a
// run. The screen of a test run is a virtual one, so the progress texts that a run without a
// terminal adds are not among them.
std::string standard_error_of(const RunResult& result) {
    return result.standard_error + (result.stop_text.empty() ? "" : result.stop_text + "\n");
}

// ---- the tests: blocks and tags ---------------------------------------------------------------------

TEST(GuideBlocks, EveryCodeBlockCarriesATag) {
    ASSERT_GT(guide().blocks.size(), 20u) << "the guide's code blocks were not found";
    for (const std::string& problem : guide().problems) ADD_FAILURE() << problem;
    for (const Block& block : guide().blocks)
        if (!block.has_tag)
            ADD_FAILURE() << block.where << ": a code block without a tag (run, output or no-run): "
                          << (block.lines.empty() ? std::string() : block.lines.front());
}

// Every block of the page of messages is made by a run and compared with it: the page shows what
// the program writes, word for word.
TEST(GuideBlocks, EveryBlockOfTheMessagesIsRunOrCompared) {
    std::size_t blocks = 0;
    for (const Block& block : guide().blocks) {
        if (!block.where.starts_with("docs/messages.md:")) continue;
        ++blocks;
        EXPECT_NE(block.tag.kind, TagKind::NO_RUN) << block.where << ": a block of the messages that no run compares";
    }
    EXPECT_GT(blocks, 40u) << "the blocks of docs/messages.md were not found";
}

// The reader finds blocks where a Markdown page shows them: fenced, indented, and both inside list
// items, whose blocks stand four blanks further in than the item's text; an indented line that only
// goes on with a list item's text is no block, and a block fenced by four ` ends only at four.
TEST(GuideBlocks, TheReaderFindsTheBlocksOfListItemsAndTheirTags) {
    Guide g;
    read_page("page.md",
              "Text.\n\n    DEPTH,0.8\n\n- An item:\n\n  <!-- output: s file=A.OUT -->\n      ^^^ shown\n       second\n\n"
              "- Another item,\n    its text goes on.\n\n    ```\n    RANDOM,SEED=1\n    ```\n\n"
              "1. A numbered item:\n\n   ~~~\n   HM0,0.1\n   ~~~\n\n<!-- no-run: the end -->\n````text\nfree\n```\n````\n",
              g);
    EXPECT_TRUE(g.problems.empty()) << g.problems.front();
    ASSERT_EQ(g.blocks.size(), 5u);
    const std::vector<std::vector<std::string>> lines{
        {"DEPTH,0.8"}, {"^^^ shown", " second"}, {"RANDOM,SEED=1"}, {"HM0,0.1"}, {"free", "```"}};
    const std::vector<bool> tagged{false, true, false, false, true};
    for (std::size_t b = 0; b < lines.size(); ++b) {
        EXPECT_EQ(g.blocks[b].lines, lines[b]) << g.blocks[b].where;
        EXPECT_EQ(g.blocks[b].has_tag, tagged[b]) << g.blocks[b].where;
    }
    EXPECT_EQ(g.blocks[1].where, "page.md:8");
    EXPECT_EQ(g.blocks[1].tag.kind, TagKind::OUTPUT);
    EXPECT_EQ(g.blocks[1].tag.name, "A.OUT");
}

TEST(GuideBlocks, ATagThatCannotBeReadOrStandsBeforeNoBlockIsAProblem) {
    for (const char* page : {"<!-- run: s stderr -->\n    x\n", "<!-- run: s file=A there=SUB/A -->\n    x\n",
                             "<!-- output: s file=A stderr -->\n    x\n", "<!-- run: s -->\n    DEPTH,1\n",
                             "<!-- no-run: -->\n    x\n", "<!-- run: s file=A status=x -->\n    x\n",
                             "<!-- run: a_b file=A -->\n    x\n", "<!-- run: s file=A -->\nText.\n    x\n",
                             "<!-- run s file=A -->\n    x\n", "Text.\n<!-- output: s file=A -->\n", "Text.\n\n\tDEPTH,1\n"}) {
        Guide g;
        read_page("page.md", page, g);
        EXPECT_FALSE(g.problems.empty()) << page;
    }
}

// A code block inside a blockquote has no tag that the reader could find: the reader refuses it,
// fenced or indented, in a quote of a quote or of a list item, and fenced in a list item of the quote
// however far in the item's text stands. Quoted text, and the indented lines that only go on with
// it, are no blocks.
TEST(GuideBlocks, ACodeBlockInsideABlockquoteIsAProblem) {
    for (const char* page : {"> A note:\n> ```\n> DEPTH,1\n> ```\n", "- An item:\n\n  > > ~~~\n  > > DEPTH,1\n  > > ~~~\n",
                             "> A note:\n>\n>     DEPTH,1\n", ">     DEPTH,1\n",
                             "> - An item:\n>   - Inside it:\n>     ```\n>     DEPTH,1\n>     ```\n",
                             "- An item:\n\n  > 1.  A quoted item:\n  >     ~~~\n  >     DEPTH,1\n  >     ~~~\n"}) {
        Guide g;
        read_page("page.md", page, g);
        EXPECT_EQ(g.problems.size(), 1u) << page;
    }
    for (const char* page : {"> A note,\n> on two lines.\n", "> A note\n>     that goes on.\n", "Text.\n\n    >=0.1\n"}) {
        Guide g;
        read_page("page.md", page, g);
        EXPECT_TRUE(g.problems.empty()) << page << g.problems.front();
    }
}

TEST(GuideBlocks, EverySetIsComplete) {
    std::set<std::string> names;
    for (const SetRun& run : guide_runs()) EXPECT_TRUE(names.insert(run.name).second) << "two runs named " << run.name;
    for (const auto& [name, set] : run_sets()) {
        std::set<std::string> froms, files;
        std::set<int> statuses;
        bool output = false;
        for (const Block* block : set.blocks) {
            if (!block->tag.from.empty()) froms.insert(block->tag.from);
            if (block->tag.status) statuses.insert(*block->tag.status);
            output = output || block->tag.kind == TagKind::OUTPUT;
            if (block->tag.kind == TagKind::RUN_FILE) {
                EXPECT_TRUE(files.insert(upper(block->tag.name)).second)
                    << block->where << ": set " << name << " shows the file " << block->tag.name << " twice";
            }
        }
        // A whole file runs as the guide prints it: no block of its set puts lines into it.
        for (const Block* block : set.blocks) {
            EXPECT_FALSE(block->tag.kind == TagKind::RUN_INSERT && files.count(upper(block->tag.name)))
                << block->where << ": set " << name << " shows the whole file " << block->tag.name
                << " and puts lines into it; a whole file runs as printed: give the lines a set of their own";
        }
        EXPECT_LE(froms.size(), 1u) << "set " << name << " names more than one folder";
        EXPECT_LE(statuses.size(), 1u) << "set " << name << " names more than one exit status";
        if (!set.from.empty()) {
            EXPECT_TRUE(fs::is_directory(repository() / set.from)) << "set " << name << ": no folder " << set.from;
        }
        if (output) {
            EXPECT_EQ(runs_of(set).size(), 1u) << "set " << name
                                               << " shows an output, but gives two lines of a keyword that the program "
                                                  "reads once: which of its runs would the output be?";
        }
    }
}

// The words that set the run up: standard error as an output, a file and a directory that stand in
// the folder (the directory in the place of the set's file), the run string; every tag adds its own.
TEST(GuideBlocks, TagWordsSetUpTheFolderAndTheRunString) {
    Guide g;
    read_page("page.md",
              "<!-- run: s file=TALVIREN.KDF there=OLD.DAT arg=OU=A.OUT -->\n    DEPTH,0.8\n\n"
              "<!-- run: s file=REC.ASC there=REC.ASC/ there=TALVIREN.KDF -->\n    0.1\n\n"
              "<!-- output: s stderr arg=ER=SUB status=10 -->\n    ...\n",
              g);
    ASSERT_TRUE(g.problems.empty()) << g.problems.front();
    ASSERT_EQ(g.blocks.size(), 3u);
    EXPECT_TRUE(g.blocks[2].tag.standard_error);
    EXPECT_EQ(g.blocks[2].tag.kind, TagKind::OUTPUT);
    const std::map<std::string, RunSet> sets = sets_of(g.blocks);
    const RunSet& set = sets.at("s");
    EXPECT_EQ(set.there, (std::vector<std::string>{"OLD.DAT", "REC.ASC/", "TALVIREN.KDF"}));
    EXPECT_EQ(set.args, (std::vector<std::string>{"OU=A.OUT", "ER=SUB"}));
    EXPECT_EQ(set.status, 10);
    const Files files = files_of(set);
    EXPECT_EQ(files, (Files{{"OLD.DAT", {"OLD.DAT", ""}}, {"TALVIREN.KDF", {"TALVIREN.KDF", "DEPTH,0.8\n"}}}));
}

// The insert rule, on a command file: a block replaces the block of its keyword, a line the line of
// its keyword, a WAVETYPE line that the file lacks goes into the WAVETYPE block, a general one at the
// end.
TEST(GuideBlocks, InsertedLinesReplaceTheirKeywordOrGoIntoTheirBlock) {
    std::vector<std::string> file = lines_of(
        "DEPTH,0.6\nDATA,RUN\nWAVETYPE,REGULAR\n  HEIGHT,0.08\n  PERIOD,1.5\n  DURATION,300\nEND:WAVETYPE\n");
    insert_lines(file, lines_of("depth , 0.8\n* a comment\nWAVETYPE,PM-SPECTRUM\n  HM0,0.1\nEND:WAVETYPE\n"
                                "FADE-TIME,10\nDURATION,0:20:00\n"),
                 KeywordFile::COMMAND);
    EXPECT_EQ(joined(file), "depth , 0.8\nDATA,RUN\n* a comment\nWAVETYPE,PM-SPECTRUM\n  HM0,0.1\nDURATION,0:20:00\n"
                            "END:WAVETYPE\nFADE-TIME,10\n");
}

// On a facility file of two boards: a line of a WAVEBOARD block, or a block inside it, goes into the
// first board, a line of the file itself at the end, a board's own block in place of the block of
// its number.
TEST(GuideBlocks, InsertedBoardLinesGoIntoTheFirstBoard) {
    std::vector<std::string> file = lines_of("WAVEBOARD,1\n  SEGMENT,NUMBER=20\nEND:WAVEBOARD\nWAVEBOARD,2\n"
                                             "  SEGMENT,NUMBER=20\nEND:WAVEBOARD\n");
    insert_lines(file, lines_of("SEGMENT,NUMBER=10\nFILTER\n  KDC,1.0\nEND:FILTER\nWALL,START:1;0,END:9;0\n"),
                 KeywordFile::FACILITY);
    EXPECT_EQ(joined(file), "WAVEBOARD,1\nSEGMENT,NUMBER=10\nFILTER\n  KDC,1.0\nEND:FILTER\nEND:WAVEBOARD\nWAVEBOARD,2\n"
                            "  SEGMENT,NUMBER=20\nEND:WAVEBOARD\nWALL,START:1;0,END:9;0\n");
    // A board's block replaces the block of its number.
    insert_lines(file, lines_of("waveboard , 2\n  SEGMENT,NUMBER=5\nEND:WAVEBOARD\n"), KeywordFile::FACILITY);
    EXPECT_EQ(joined(file), "WAVEBOARD,1\nSEGMENT,NUMBER=10\nFILTER\n  KDC,1.0\nEND:FILTER\nEND:WAVEBOARD\n"
                            "waveboard , 2\n  SEGMENT,NUMBER=5\nEND:WAVEBOARD\nWALL,START:1;0,END:9;0\n");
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

// A set whose blocks give two lines of a keyword that the program reads once runs once for each:
// two lines of one block, two insert blocks into one file, two lines of one WAVETYPE block. Lines
// of a listed keyword, lines that are the same but for blanks and case, and lines of two scopes
// (the command file's WAVETYPE block and a DURATION line inserted at the top) do not make runs.
TEST(GuideBlocks, TwoLinesOfAKeywordThatIsReadOnceRunOnceEach) {
    Guide g;
    read_page("page.md",
              "<!-- run: s/t file=TALVIREN.KDF -->\n    DEPTH,0.8\n    FACILITY,F.POS\n    WAVETYPE,REGULAR\n"
              "      HEIGHT,0.1\n      HEIGHT,0.2\n      PERIOD,2\n    END:WAVETYPE\n\n"
              "<!-- run: s/t insert=TALVIREN.KDF -->\n    TIME-STEP,0.04,FURLONG\n    TIME-STEP,50,HZ\n    DURATION,300\n\n"
              "<!-- run: s/t insert=TALVIREN.KDF -->\n    * the step again\n    time-step , 50 , hz\n    FADE-TIME,5\n\n"
              "<!-- run: s/t insert=TALVIREN.KDF -->\n    FADE-TIME,10\n\n"
              "<!-- run: s/t file=F.POS -->\n    WAVEBOARD\n      IDLE,1\n      IDLE,2\n      HINGE,NO\n    END:WAVEBOARD\n"
              "    WALL,START:0;1,END:1;1\n    WALL,START:0;9,END:1;9\n",
              g);
    ASSERT_TRUE(g.problems.empty()) << g.problems.front();
    const std::map<std::string, RunSet> sets = sets_of(g.blocks);
    ASSERT_EQ(sets.size(), 1u);
    std::map<std::string, std::string> commands;
    for (const SetRun& run : runs_of(sets.begin()->second)) {
        const Files files = files_of(*run.set, run.left_out);
        commands[run.name] = files.at("TALVIREN.KDF").second;
        EXPECT_EQ(files.at("F.POS").second, joined(g.blocks.back().lines)) << run.name;
    }
    const std::string top = "DEPTH,0.8\nFACILITY,F.POS\nWAVETYPE,REGULAR\n";
    const std::string first = top + "  HEIGHT,0.1\n  PERIOD,2\nDURATION,300\nEND:WAVETYPE\nTIME-STEP,0.04,FURLONG\nFADE-TIME,5\n";
    EXPECT_EQ(commands, (std::map<std::string, std::string>{
                            {"s__t", first},
                            {"s__t__HEIGHT_2", top + "  HEIGHT,0.2\n  PERIOD,2\nDURATION,300\nEND:WAVETYPE\n"
                                                     "TIME-STEP,0.04,FURLONG\nFADE-TIME,5\n"},
                            {"s__t__TIME_STEP_2", top + "  HEIGHT,0.1\n  PERIOD,2\nDURATION,300\nEND:WAVETYPE\n"
                                                        "TIME-STEP,50,HZ\nFADE-TIME,5\n"},
                            {"s__t__FADE_TIME_2", top + "  HEIGHT,0.1\n  PERIOD,2\nDURATION,300\nEND:WAVETYPE\n"
                                                        "TIME-STEP,0.04,FURLONG\nFADE-TIME,10\n"}}));
}

// ---- the tests: the runs ----------------------------------------------------------------------------

class GuideRun : public ::testing::TestWithParam<std::string> {};

TEST_P(GuideRun, EndsAsItsSetSaysAndWritesWhatTheGuideShows) {
    const SetRun* run = guide_run(GetParam());
    ASSERT_NE(run, nullptr) << "the guide has no run " << GetParam()
                                       << " (any more): build the tests again, so that ctest lists the guide's runs anew";
    const RunSet& set = *run->set;
    SCOPED_TRACE("run set " + set.name + (set.from.empty() ? "" : " from " + set.from));
    std::vector<std::string> outputs;
    ShownWarnings shown;
    for (const Block* block : set.blocks) {
        if (block->tag.kind != TagKind::OUTPUT) continue;
        if (!block->tag.standard_error) outputs.push_back(block->tag.name);
        for (const std::string& line : block->lines) {
            shown.unknown_keywords = shown.unknown_keywords || line.find(UNKNOWN_KEYWORDS_BOX) != std::string::npos;
            shown.unread_fields = shown.unread_fields || line.find(UNREAD_FIELDS_BOX) != std::string::npos;
        }
    }
    const Files files = files_of(set, run->left_out);
    const RunResult result = run_files(files, outputs, shown, &set);
    if (set.status) {
        EXPECT_EQ(result.exit_status, *set.status) << result.report << result.error_file << result.standard_error;
    } else {
        EXPECT_EQ(result.stop_text, "normal end") << result.report << result.error_file << result.standard_error;
        EXPECT_EQ(result.exit_status, 0);
    }

    for (const Block* block : set.blocks) {
        if (block->tag.kind != TagKind::OUTPUT) continue;
        if (block->tag.standard_error) {
            std::string difference;
            // Standard error gets the progress texts when it is the progress file.
            const std::string text = standard_error_of(result);
            EXPECT_TRUE(shows(block->lines,
                              lines_of(progress_file_of(files).empty() ? text : shown_as_code_page_437(text)),
                              difference))
                << block->where << ": standard error differs from the guide: " << difference;
            continue;
        }
        const auto file = result.files.find(block->tag.name);
        if (file == result.files.end()) {
            ADD_FAILURE() << block->where << ": the run wrote no " << block->tag.name;
            continue;
        }
        // The report is compared without its page layout, which no page of the guide shows.
        const bool report = upper(block->tag.name) == upper(fs::path(result.report_name).filename().string());
        const std::string text =
            upper(block->tag.name) == progress_file_of(files) ? shown_as_code_page_437(file->second) : file->second;
        std::string difference;
        EXPECT_TRUE(shows(report ? report_text(block->lines) : block->lines,
                          report ? report_text(lines_of(text)) : lines_of(text), difference))
            << block->where << ": " << block->tag.name << " differs from the guide: " << difference;
    }
}

// Each run is named after its set (and, for a further line of a keyword, after that line), so that
// a run keeps its name however the guide's pages change around it.
INSTANTIATE_TEST_SUITE_P(Guide, GuideRun, ::testing::ValuesIn(run_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GuideRun);

// ---- the tests: a table of the guide ----------------------------------------------------------------

// The stored values of a steering data file in their order: 2-byte integers, least significant byte
// first, as the machine.
std::vector<int> stored_values(const std::string& data) {
    std::vector<int> values;
    for (std::size_t at = 0; at + 2 <= data.size(); at += 2) {
        std::int16_t value = 0;
        std::memcpy(&value, data.data() + at, 2);
        values.push_back(value);
    }
    return values;
}

// The largest stored value, in size, of each board of a steering data file whose records hold the
// segments of the boards in turn.
std::vector<int> largest_of_boards(const std::string& data, const std::vector<int>& segments) {
    const std::vector<int> values = stored_values(data);
    std::vector<int> largest(segments.size(), 0);
    std::size_t at = 0;
    while (at < values.size()) {
        for (std::size_t b = 0; b < segments.size(); ++b) {
            for (int s = 0; s < segments[b] && at < values.size(); ++s, ++at)
                largest[b] = std::max(largest[b], std::abs(values[at]));
        }
    }
    return largest;
}

// The table of the conventions that gives the largest set-point of each of worked job 4's boards for
// a regular wave at four directions: every row is the run of set two-boards/angle-60 at its ANGLE,
// with the angle at each board as its debug file gives it, the largest stored value of the board,
// or no part for a board whose IFG block says USE,NO. The figures at an angle are those at angle 0
// times the cosine, to a step, as the text below the table says. The normal that the head gives each
// board is the program's: the wave's direction plus the angle at the board, in every row where the
// board takes part.
TEST(GuideTables, TheLargestSetPointsOfTwoBoardsAreThoseOfTheirRuns) {
    const std::vector<std::string> page = lines_of(read_text(fs::path(TALVIREN_DOCS_DIR) / "conventions.md"));
    const std::regex head(R"(^\| ANGLE \| (\w+) \(normal (\d+)\) \| (\w+) \(normal (\d+)\) \|$)");
    const std::regex cell(R"(^ *(?:angle ((?:−)?\d+): (\d+)|no part \(`USE,NO`\)) *$)");
    auto row = page.begin();
    std::smatch m;
    while (row != page.end() && !std::regex_match(*row, m, head)) ++row;
    ASSERT_NE(row, page.end()) << "the table of the two boards' set-points was not found";
    const std::vector<std::string> boards{m[1], m[3]};
    const std::vector<double> normals{std::stod(m[2]), std::stod(m[4])};
    const RunSet& set = run_sets().at("two-boards/angle-60");
    int rows = 0;
    std::map<std::string, std::map<double, int>> figures;   // of each board, by its angle
    for (row += 2; row != page.end() && row->starts_with("| "); ++row) {
        std::vector<std::string> cells;
        std::istringstream in(row->substr(1));
        for (std::string text; std::getline(in, text, '|');) cells.push_back(text);
        ASSERT_EQ(cells.size(), 3u) << *row;
        const std::string angle = trim(cells[0]);
        SCOPED_TRACE("ANGLE " + angle);
        ++rows;
        Files files = files_of(set);
        std::vector<std::string> command = lines_of(files.at("TALVIREN.KDF").second);
        insert_lines(command, {"ANGLE," + angle, "DEBUG"}, KeywordFile::COMMAND);
        files.at("TALVIREN.KDF").second = joined(command);
        const RunResult result = run_files(files, {"DIAGONAL.DAT", "DIAGONAL.IFG", "TALVIREN.DBG"}, {});
        ASSERT_EQ(result.exit_status, 0) << result.report;
        const std::vector<int> largest = largest_of_boards(result.files.at("DIAGONAL.DAT"), {20, 20});
        for (std::size_t b = 0; b < boards.size(); ++b) {
            std::smatch c;
            ASSERT_TRUE(std::regex_match(cells[b + 1], c, cell)) << *row;
            const std::string& ifg = result.files.at("DIAGONAL.IFG");
            if (!c[2].matched) {
                EXPECT_NE(ifg.find("WAVEBOARD," + boards[b] + "\n  USE,NO\n"), std::string::npos) << ifg;
                EXPECT_EQ(largest[b], 0) << boards[b];
                continue;
            }
            std::string board_angle = c[1];
            if (board_angle.starts_with("−")) board_angle = "-" + board_angle.substr(std::strlen("−"));
            const std::string debug_line = "Board= " + std::to_string(b + 1) + " direction=";
            const std::string& debug = result.files.at("TALVIREN.DBG");
            const std::size_t at = debug.find(debug_line);
            ASSERT_NE(at, std::string::npos) << debug;
            const double at_board = std::stod(debug.substr(at + debug_line.size()));
            EXPECT_NEAR(at_board, std::stod(board_angle), 1.0E-3) << boards[b];
            EXPECT_NEAR(std::remainder(std::stod(angle) + at_board - normals[b], 360.0), 0.0, 1.0E-3)
                << boards[b] << ": the normal of the table's head is not the program's";
            EXPECT_EQ(largest[b], std::stoi(c[2])) << boards[b];
            figures[boards[b]][std::stod(board_angle)] = std::stoi(c[2]);
        }
    }
    EXPECT_EQ(figures.size(), boards.size()) << "a board takes part in no row: its normal is not checked";
    for (const auto& [board, by_angle] : figures) {
        ASSERT_EQ(by_angle.count(0.0), 1u) << board << " has no figure at angle 0";
        for (const auto& [angle, figure] : by_angle)
            EXPECT_NEAR(figure, by_angle.at(0.0) * std::cos(angle * M_PI / 180.0), 1.0) << board << " at " << angle;
    }
    EXPECT_EQ(rows, 4);
}

// TEXT with every run of blanks and line ends made one blank, for finding a text that a box breaks
// over its lines.
std::string one_line(const std::string& text) {
    std::string line;
    for (const char c : text) {
        const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (!space) line += c;
        else if (!line.empty() && line.back() != ' ') line += ' ';
    }
    return line;
}

// The texts in backticks of a cell of a table.
std::vector<std::string> quoted_texts(const std::string& cell) {
    std::vector<std::string> texts;
    static const std::regex quoted("`([^`]+)`");
    for (auto m = std::sregex_iterator(cell.begin(), cell.end(), quoted); m != std::sregex_iterator(); ++m)
        texts.push_back(one_line((*m)[1]));
    return texts;
}

// A file of a row of the table of unreadable files: the guide's run set that reads it, the lines
// that make the set name it where the set does not, and for a missing file the lines of another
// form of the name that the table tells apart.
struct UnreadableFile {
    std::string row;      // the first cell of the table's row
    std::string set;
    std::string name;
    std::map<std::string, std::vector<std::string>> inserts;   // by the file they go into
    std::map<std::string, std::vector<std::string>> missing;   // a further run of a missing file
};

const std::vector<UnreadableFile> UNREADABLE_FILES{
    {"DATAFILE", "measurement", "RECORD.ASC", {}, {}},
    {"RESPONSE-FILE", "directives", "BASIN.RSP", {}, {}},
    {"WAVE-INFO-FILE of a CONTINUED run", "side-walls", "SECTION.DAL", {}, {}},
    {"FILE in a DENSITY or DIRECTION block", "prescribed", "TABLE.DNS",
     {{"TALVIREN.KDF", {"DENSITY,SEED", "  FILE,TABLE.DNS", "END:DENSITY"}}}, {}},
    {"FILE in a DENSITY or DIRECTION block", "direction", "TABLE.DIR",
     {{"TALVIREN.KDF", {"DIRECTION", "  FILE,TABLE.DIR", "END:DIRECTION"}}}, {}},
    {"SPECTRUM-FILE, SPREADING-FILE", "user", "USER.SPC", {{"TALVIREN.KDF", {"SPECTRUM-FILE,USER.SPC"}}}, {}},
    {"SPECTRUM-FILE, SPREADING-FILE", "shortcrested", "USER.SPR",
     {{"TALVIREN.KDF", {"SPREADING,METHOD=USER", "SPREADING-FILE,USER.SPR"}}}, {}},
    {"ARC-FILE", "example", "FLAP.ARC", {}, {{"BASIN.POS", {"ARC-FILE,/NOFOLDER/FLAP.ARC"}}}},
    {"K-FILE", "paddle", "BASIN.KF", {}, {}},
    {"BIMODALSEAS-FILE", "bimodal", "SEA.BMS", {}, {}},
};

// The table of the messages of a file that is not there or cannot be read: for each row, the runs
// of its files without the file and with a directory in its place stop, and every text of a cell
// stands in the report of one of the runs of its column; a directory gets its reason.
TEST(GuideTables, TheMessagesOfAFileThatCannotBeReadAreThoseOfItsRuns) {
    const std::vector<std::string> page = lines_of(read_text(fs::path(TALVIREN_DOCS_DIR) / "messages.md"));
    auto row = std::find(page.begin(), page.end(), "  | file | does not exist | is there but cannot be read |");
    ASSERT_NE(row, page.end()) << "the table of files that cannot be read was not found";
    int rows = 0;
    for (row += 2; row != page.end() && trim(*row).starts_with("| "); ++row) {
        std::vector<std::string> cells;
        std::istringstream in(trim(*row).substr(1));
        for (std::string text; std::getline(in, text, '|');) cells.push_back(trim(text));
        ASSERT_EQ(cells.size(), 3u) << *row;
        SCOPED_TRACE(cells[0]);
        ++rows;
        std::vector<std::string> missing_reports, directory_reports;
        for (const UnreadableFile& file : UNREADABLE_FILES) {
            if (file.row != cells[0]) continue;
            const SetRun* run = guide_run(file.set);
            ASSERT_NE(run, nullptr) << "no run set " << file.set;
            Files files = files_of(*run->set, run->left_out);
            const auto with = [&files](const std::map<std::string, std::vector<std::string>>& inserts) {
                Files changed = files;
                for (const auto& [name, lines] : inserts) {
                    std::vector<std::string> text = lines_of(changed.at(name).second);
                    insert_lines(text, lines, kind_of(name, changed));
                    changed.at(name).second = joined(text);
                }
                return changed;
            };
            files = with(file.inserts);
            files.erase(upper(file.name));
            RunSet directory;
            directory.there = {file.name + "/"};
            std::vector<std::pair<Files, const RunSet*>> cases{{files, nullptr}, {files, &directory}};
            if (!file.missing.empty()) cases.push_back({with(file.missing), nullptr});
            for (const auto& [run_files_of, place] : cases) {
                const RunResult result = run_files(run_files_of, {}, {}, place);
                EXPECT_EQ(result.exit_status, 10) << file.name << "\n" << result.report;
                std::string text;
                for (const std::string& line : report_text(lines_of(result.report + result.error_file))) text += line + "\n";
                (place != nullptr ? directory_reports : missing_reports).push_back(one_line(text));
            }
            EXPECT_NE(directory_reports.back().find("The name is that of a directory."), std::string::npos)
                << file.name << ":\n" << directory_reports.back();
        }
        ASSERT_FALSE(missing_reports.empty()) << "the test has no file for the row " << cells[0];
        for (const auto& [cell, reports] : {std::pair{cells[1], missing_reports}, std::pair{cells[2], directory_reports}}) {
            for (const std::string& quoted : quoted_texts(cell)) {
                EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                                        [&](const std::string& report) { return report.find(quoted) != std::string::npos; }))
                    << "`" << quoted << "` stands in no report of its column; the end of the first:\n"
                    << reports.front().substr(reports.front().size() - std::min<std::size_t>(reports.front().size(), 400));
            }
        }
    }
    EXPECT_EQ(rows, 8);
}

// ---- the tests: figures and names of the guide's prose ------------------------------------------------

// The place of the page PAGE of docs/ (its lines joined into one) that SENTENCE matches first: the
// match (element 0) and its groups by number; empty, and a failure that names WHAT, where the page
// holds no such place.
std::vector<std::string> sentence_of(const std::string& page, const std::regex& sentence, const std::string& what) {
    const std::string text = one_line(read_text(fs::path(TALVIREN_DOCS_DIR) / page));
    std::smatch m;
    if (!std::regex_search(text, m, sentence)) {
        ADD_FAILURE() << "the " << what << " example was not found on " << page;
        return {};
    }
    return std::vector<std::string>(m.begin(), m.end());
}

// Half a unit of the last digit of the decimal FIGURE: how far a value rounded to it may lie off.
double half_digit(const std::string& figure) {
    return 0.5 * std::pow(10.0, -static_cast<double>(figure.size() - figure.find('.') - 1));
}

// The lines LINES go into the file NAME of FILES as the lines of an insert block would.
void insert_into(Files& files, const std::string& name, const std::vector<std::string>& lines) {
    std::vector<std::string> text = lines_of(files.at(name).second);
    insert_lines(text, lines, kind_of(name, files));
    files.at(name).second = joined(text);
}

// The steady part of a regular wave's RECORDS set-points at time step DT with fades of FADE s: the
// first record and the count of whole periods from a period after the fade in to a period before
// the fade out.
std::pair<std::size_t, std::size_t> steady_part(std::size_t records, double fade, double period, double dt) {
    const double per_period = period / dt;
    const auto first = static_cast<std::size_t>(std::lround((fade + period) / dt));
    const auto count = static_cast<std::size_t>(
        std::lround(std::floor(static_cast<double>(records - 2 * first) / per_period) * per_period));
    return {first, count};
}

// The HINGE example of the facility file's page: the amplitudes of the movement at the still-water
// level that it gives for a regular wave on two flaps and a piston are those of their runs, to the
// page's last digit. Each run is worked job 1 with the page's depth, height and period, for a minute
// with fades of 6 s, on its one segment with set-points in steps of 0.01 mm; a flap's set-point is
// its movement at the still-water level (a POSITION drive there). The amplitude of the steady part,
// where the set-points make a sine, is the root of twice their mean square.
TEST(GuideProse, TheHingeExampleGivesTheAmplitudesOfItsRuns) {
    static const std::regex sentence(
        R"(A regular wave of HEIGHT ([0-9.]+) and PERIOD ([0-9.]+) in ([0-9.]+) m of water moves the board at )"
        R"(the still-water level with an amplitude of ([0-9.]+) m on a flap with `HINGE,(-?[0-9.]+)`, ([0-9.]+) )"
        R"(m on one with `HINGE,(-?[0-9.]+)` and ([0-9.]+) m on a piston\.)");
    const std::vector<std::string> m = sentence_of("facility-file.md", sentence, "HINGE");
    ASSERT_EQ(m.size(), 9u);
    const std::string height = m[1], period = m[2], depth = m[3];
    const std::vector<std::pair<std::string, std::string>> boards{{m[5], m[4]}, {m[7], m[6]}, {"NO", m[8]}};
    const SetRun* job = guide_run("regular-piston");
    ASSERT_NE(job, nullptr);
    const std::string time_step = "0.02", fade = "6", duration = "60", resolution = "0.00001";
    const double dt = std::stod(time_step);
    for (const auto& [hinge, figure] : boards) {
        SCOPED_TRACE("HINGE," + hinge + ": " + figure + " m");
        Files files = files_of(*job->set, job->left_out);
        ASSERT_TRUE(files.count("TALVIREN.KDF") && files.count("FLUME.POS"));
        insert_into(files, "TALVIREN.KDF", {"DEPTH," + depth, "TIME-STEP," + time_step + ",S", "FADE-TIME," + fade,
                                            "HEIGHT," + height, "PERIOD," + period, "DURATION," + duration});
        std::vector<std::string> board{"HINGE," + hinge, "SETPOINT-RESOLUTION," + resolution + ",M"};
        if (hinge != "NO") board.push_back("DRIVING-TYPE,POSITION," + depth);
        insert_into(files, "FLUME.POS", board);
        const RunResult result = run_files(files, {"REGULAR.DAT"}, {});
        ASSERT_EQ(result.exit_status, 0) << result.report;
        ASSERT_EQ(result.files.count("REGULAR.DAT"), 1u);
        const std::vector<int> x = stored_values(result.files.at("REGULAR.DAT"));
        ASSERT_EQ(x.size(), static_cast<std::size_t>(std::lround(std::stod(duration) / dt)) + 1);
        const auto [first, count] = steady_part(x.size(), std::stod(fade), std::stod(period), dt);
        double squares = 0.0;
        for (std::size_t i = first; i < first + count; ++i) squares += static_cast<double>(x[i]) * x[i];
        const double amplitude = std::stod(resolution) * std::sqrt(2.0 * squares / static_cast<double>(count));
        EXPECT_NEAR(amplitude, std::stod(figure), half_digit(figure));
    }
}

// The value of a keyword line (`KEYWORD,value`) of the file TEXT, or "" when there is none.
std::string line_value(const std::string& text, const std::string& keyword) {
    for (const std::string& line : lines_of(text)) {
        const std::string t = upper(trim(line));
        if (t.starts_with(keyword + ",")) return t.substr(keyword.size() + 1);
    }
    return "";
}

// The segments of the board of the facility file FACILITY (its SEGMENT,NUMBER=n line).
std::size_t segments_of(const std::string& facility) {
    const std::string number = line_value(facility, "SEGMENT");
    return static_cast<std::size_t>(std::stoi(number.substr(number.find('=') + 1)));
}

// The steering data file that the command file COMMAND names in its DATA line: the name with DAT.
std::string data_file_of(const std::string& command) {
    const std::string data = line_value(command, "DATA");
    return data.substr(0, data.find(',')) + ".DAT";
}

// The stored values of the steering data file of the run of FILES, of the set SET; the run must
// reach its normal end.
std::vector<int> stored_data(const Files& files, const RunSet* set) {
    const std::string data = data_file_of(files.at("TALVIREN.KDF").second);
    const RunResult result = run_files(files, {data}, {}, set);
    EXPECT_EQ(result.exit_status, 0) << result.report;
    if (result.files.count(data) == 0) {
        ADD_FAILURE() << data << " was not written";
        return {};
    }
    return stored_values(result.files.at(data));
}

// The component at frequency F (Hz) of column SEGMENT (0-based) of the stored values X of a data file
// of SEGMENTS values a record at time step DT, over the COUNT records from FIRST: a naive DFT,
// normalised so that a cos(2π f t + φ) gives a e^{iφ}.
std::complex<double> component_at(const std::vector<int>& x, std::size_t segments, std::size_t segment, double dt,
                                  double f, std::size_t first, std::size_t count) {
    std::complex<double> sum = 0.0;
    for (std::size_t i = first; i < first + count; ++i)
        sum += static_cast<double>(x[i * segments + segment]) * std::polar(1.0, -2.0 * M_PI * f * dt * static_cast<double>(i));
    return 2.0 * sum / static_cast<double>(count);
}

// The root k of RESIDUAL(k) = 0, which is positive below it, by bisection between two wave numbers
// that surely bracket every wave of a basin.
double wave_number_of(const std::function<double(double)>& residual) {
    double low = 1.0e-6, high = 1.0e4;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (low + high);
        (residual(mid) > 0.0 ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

// The example of the phase along a board: the phase step from segment to segment of its run, measured
// over the steady part of the set-points, is the page's figure, and so is the step that the page's
// relation with the amplitude term gives, solved here; the linear figure is k w sin θ with the k of
// the linear relation, and the percentage is the difference of the two. The wave leans towards the
// board's END, so that each segment lags the one before it.
TEST(GuideProse, ThePhaseAlongABoardIsThatOfItsRun) {
    const std::string page = one_line(read_text(fs::path(TALVIREN_DOCS_DIR) / "command-file.md"));
    static const std::regex example(
        R"(A REGULAR wave of HEIGHT ([0-9.]+) and PERIOD ([0-9.]+) at ANGLE ([0-9.]+), in ([0-9.]+) m of water, on )"
        R"(worked job 2's piston of ([0-9.]+) m in ([0-9]+) segments of ([0-9.]+) m .*? makes each segment lag the )"
        R"(one before it by ([0-9.]+) rad, ([0-9.]+) % less than the ([0-9.]+) rad of the linear k\.)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page, m, example)) << "the example of the phase along a board was not found";
    const double height = std::stod(m[1]), period = std::stod(m[2]), angle = std::stod(m[3]), depth = std::stod(m[4]);
    const double length = std::stod(m[5]), width = std::stod(m[7]);
    const auto segments = static_cast<std::size_t>(std::stoi(m[6]));
    const std::string lag = m[8], percent = m[9], linear = m[10];
    EXPECT_NEAR(length / static_cast<double>(segments), width, 1.0e-9);

    const SetRun* job = guide_run("phase-along");
    ASSERT_NE(job, nullptr);
    const Files files = files_of(*job->set, job->left_out);
    ASSERT_TRUE(files.count("TALVIREN.KDF") && files.count("BASIN.POS"));
    const std::string& command = files.at("TALVIREN.KDF").second;
    const std::string& facility = files.at("BASIN.POS").second;
    EXPECT_EQ(std::stod(line_value(command, "DEPTH")), depth);
    EXPECT_EQ(std::stod(line_value(command, "HEIGHT")), height);
    EXPECT_EQ(std::stod(line_value(command, "PERIOD")), period);
    EXPECT_EQ(std::stod(line_value(command, "ANGLE")), angle);
    EXPECT_EQ(line_value(facility, "SEGMENT"), "NUMBER=" + std::to_string(segments));
    EXPECT_EQ(line_value(facility, "START"), "X=0,Y=0");
    EXPECT_EQ(std::stod(line_value(facility, "END").substr(std::string("X=0,Y=").size())), length);
    const double dt = std::stod(line_value(command, "TIME-STEP"));
    const double fade = std::stod(line_value(command, "FADE-TIME"));

    const std::vector<int> x = stored_data(files, job->set);
    ASSERT_FALSE(x.empty());
    const std::size_t records = x.size() / segments;
    const auto [first, count] = steady_part(records, fade, period, dt);
    double steps = 0.0;
    std::complex<double> before = component_at(x, segments, 0, dt, 1.0 / period, first, count);
    for (std::size_t s = 1; s < segments; ++s) {
        const std::complex<double> next = component_at(x, segments, s, dt, 1.0 / period, first, count);
        steps += std::arg(next / before);
        before = next;
    }
    const double measured = -steps / static_cast<double>(segments - 1);
    const double tolerance = half_digit(lag);
    EXPECT_NEAR(measured, std::stod(lag), tolerance) << "the lag from segment to segment of the run";

    const double g = 9.81, omega = 2.0 * M_PI / period, a = 0.5 * height;
    const double sine = std::sin(angle * M_PI / 180.0);
    const double k_linear = wave_number_of([&](double k) { return omega * omega - g * k * std::tanh(k * depth); });
    const double k_steep = wave_number_of([&](double k) {
        const double e2 = (a * k) * (a * k);
        return omega * omega - g * k * (1.0 + e2) * std::tanh((k * depth + a * k) / (1.0 + e2));
    });
    EXPECT_NEAR(k_steep * width * sine, std::stod(lag), tolerance) << "the page's relation with the amplitude term";
    EXPECT_NEAR(k_linear * width * sine, std::stod(linear), tolerance) << "the linear relation";
    EXPECT_NEAR(100.0 * (1.0 - std::stod(lag) / std::stod(linear)), std::stod(percent), 0.05);
}

// The MIN-FREQUENCY example of the facility file's page: the two runs of its set (the bundled example
// with each of the two lines) differ as the page says, by the largest difference of a stored value,
// and the share of the difference's energy that lies in the page's band, measured on the first
// segment by a naive DFT against the whole energy of the difference (Parseval).
TEST(GuideProse, TheMinFrequencyExampleDiffersAsItsRunsDo) {
    static const std::regex sentence(
        R"(stores set-points that differ by up to ([0-9]+) steps between the two runs \(the largest set-point is )"
        R"(([0-9]+) with ([0-9.]+)\), and ([0-9]+) % of the difference's energy lies between ([0-9.]+) and )"
        R"(([0-9.]+) Hz)");
    const std::vector<std::string> m = sentence_of("facility-file.md", sentence, "MIN-FREQUENCY");
    ASSERT_EQ(m.size(), 7u);
    const int difference = std::stoi(m[1]), largest = std::stoi(m[2]), share = std::stoi(m[4]);
    const std::string largest_with = m[3];
    const double low = std::stod(m[5]), high = std::stod(m[6]);

    std::map<std::string, std::vector<int>> stored;   // by MIN-FREQUENCY
    std::size_t segments = 0;
    double dt = 0.0;
    for (const std::string run : {"min-frequency", "min-frequency__MIN_FREQUENCY_2"}) {
        const SetRun* job = guide_run(run);
        ASSERT_NE(job, nullptr) << run;
        const Files files = files_of(*job->set, job->left_out);
        ASSERT_TRUE(files.count("TALVIREN.KDF") && files.count("BASIN.POS"));
        const std::string& command = files.at("TALVIREN.KDF").second;
        const std::string& facility = files.at("BASIN.POS").second;
        EXPECT_EQ(line_value(command, "SECOND-ORDER"), "YES");
        segments = segments_of(facility);
        dt = std::stod(line_value(command, "TIME-STEP"));
        stored[line_value(facility, "MIN-FREQUENCY")] = stored_data(files, job->set);
    }
    ASSERT_EQ(stored.size(), 2u);
    ASSERT_EQ(stored.count(largest_with), 1u);
    const std::vector<int>& a = stored.begin()->second;
    const std::vector<int>& b = stored.rbegin()->second;
    ASSERT_EQ(a.size(), b.size());
    int most = 0, largest_stored = 0;
    for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    for (const int v : stored.at(largest_with)) largest_stored = std::max(largest_stored, std::abs(v));
    EXPECT_EQ(most, difference);
    EXPECT_EQ(largest_stored, largest);

    const std::size_t n = a.size() / segments;
    std::vector<int> d(n);
    double energy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        d[i] = a[i * segments] - b[i * segments];
        energy += static_cast<double>(d[i]) * d[i];
    }
    const double span = static_cast<double>(n) * dt;
    double in_band = 0.0;
    for (auto k = static_cast<std::size_t>(std::ceil(low * span)); static_cast<double>(k) < high * span; ++k) {
        const double part = std::norm(component_at(d, 1, 0, dt, static_cast<double>(k) / span, 0, n));
        in_band += part * static_cast<double>(n) / 2.0;   // 2 |X_k|^2 / N, from the normalised component
    }
    EXPECT_NEAR(100.0 * in_band / energy, share, 0.5);
}

// The SECOND-ORDER example of the command file's page: worked job 1 at the page's period stores with
// SECOND-ORDER YES and NO (the two runs of its set) set-points that differ by up to the page's
// number of steps, and the difference over the steady part is a second harmonic of the page's
// amplitude at twice the wave's frequency, the page's figure, which lies below the piston's
// MAX-FREQUENCY; with the page's lower maximum, below that frequency, the two runs store the same
// set-points.
TEST(GuideProse, TheSecondOrderExampleKeepsTheHarmonicUpToTheMaximum) {
    static const std::regex sentence(
        R"(stores with SECOND-ORDER,YES set-points that differ from those with NO by up to ([0-9]+) steps: the )"
        R"(piston's second harmonic of ([0-9.]+) mm at ([0-9.]+) Hz, below its MAX-FREQUENCY of ([0-9.]+); with )"
        R"(`MAX-FREQUENCY,([0-9.]+)` it lies above the maximum, and the two runs store the same set-points)");
    const std::vector<std::string> m = sentence_of("command-file.md", sentence, "SECOND-ORDER");
    ASSERT_EQ(m.size(), 6u);
    const int difference = std::stoi(m[1]);
    const std::string amplitude = m[2], frequency = m[3], maximum = m[4], lower = m[5];
    ASSERT_LT(std::stod(lower), std::stod(frequency));
    ASSERT_LT(std::stod(frequency), std::stod(maximum));

    for (const std::string& board_maximum : {maximum, lower}) {
        SCOPED_TRACE("MAX-FREQUENCY " + board_maximum);
        std::map<std::string, std::vector<int>> stored;   // by SECOND-ORDER
        double period = 0.0, dt = 0.0, fade = 0.0, resolution = 0.0;
        for (const std::string run : {"second-harmonic", "second-harmonic__SECOND_ORDER_2"}) {
            const SetRun* job = guide_run(run);
            ASSERT_NE(job, nullptr) << run;
            Files files = files_of(*job->set, job->left_out);
            ASSERT_TRUE(files.count("TALVIREN.KDF") && files.count("FLUME.POS"));
            if (board_maximum == lower) insert_into(files, "FLUME.POS", {"MAX-FREQUENCY," + lower});
            const std::string& command = files.at("TALVIREN.KDF").second;
            const std::string& facility = files.at("FLUME.POS").second;
            EXPECT_EQ(line_value(facility, "MAX-FREQUENCY"), board_maximum);
            EXPECT_EQ(line_value(facility, "HINGE"), "NO");
            period = std::stod(line_value(command, "PERIOD"));
            dt = std::stod(line_value(command, "TIME-STEP"));
            fade = std::stod(line_value(command, "FADE-TIME"));
            resolution = std::stod(line_value(facility, "SETPOINT-RESOLUTION"));
            stored[line_value(command, "SECOND-ORDER")] = stored_data(files, job->set);
        }
        ASSERT_EQ(stored.size(), 2u);
        ASSERT_TRUE(stored.count("YES") && stored.count("NO"));
        const std::vector<int>& yes = stored.at("YES");
        const std::vector<int>& no = stored.at("NO");
        ASSERT_EQ(yes.size(), no.size());
        if (board_maximum == lower) {
            EXPECT_EQ(yes, no) << "the same set-points";
            continue;
        }
        std::vector<int> d(yes.size());
        int most = 0;
        for (std::size_t i = 0; i < yes.size(); ++i) {
            d[i] = yes[i] - no[i];
            most = std::max(most, std::abs(d[i]));
        }
        EXPECT_EQ(most, difference);
        EXPECT_NEAR(2.0 / period, std::stod(frequency), half_digit(frequency));
        const auto [first, count] = steady_part(d.size(), fade, period, dt);
        const double found = std::abs(component_at(d, 1, 0, dt, 2.0 / period, first, count)) * resolution * 1000.0;
        EXPECT_NEAR(found, std::stod(amplitude), half_digit(amplitude)) << "mm";
    }
}

// The differences of SECOND-ORDER,YES against NO, record by record, of the steering data of FILES
// (the set SET) with its SECOND-ORDER line as YES and as NO.
std::vector<int> second_order_difference(Files files, const RunSet* set) {
    std::map<std::string, std::vector<int>> stored;
    for (const std::string answer : {"YES", "NO"}) {
        insert_into(files, "TALVIREN.KDF", {"SECOND-ORDER," + answer});
        stored[answer] = stored_data(files, set);
    }
    const std::vector<int>& yes = stored.at("YES");
    const std::vector<int>& no = stored.at("NO");
    EXPECT_EQ(yes.size(), no.size());
    std::vector<int> d(std::min(yes.size(), no.size()));
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = yes[i] - no[i];
    return d;
}

// The SECOND-ORDER example of the second-order part of the first harmonic: worked job 1 with the
// page's two waves (a series of whole periods of both, without a fade) stores with SECOND-ORDER YES
// set-points whose difference from those with NO holds the page's amplitude at the page's
// frequency, which is the upper wave's frequency and the difference of the two, and lies above the
// piston's MAX-FREQUENCY as the page gives it.
TEST(GuideProse, TheFirstHarmonicExampleReachesAboveTheMaximumAsItsRunsDo) {
    static const std::regex sentence(
        R"(stores with SECOND-ORDER,YES set-points whose difference from those with NO holds ([0-9.]+) units at )"
        R"(([0-9.]+) Hz, above the piston's MAX-FREQUENCY of ([0-9.]+) \(([0-9.]+) Hz and the difference of )"
        R"(([0-9.]+) Hz\))");
    const std::vector<std::string> m = sentence_of("command-file.md", sentence, "first-harmonic");
    ASSERT_EQ(m.size(), 6u);
    const SetRun* job = guide_run("first-harmonic-above");
    ASSERT_NE(job, nullptr);
    const Files files = files_of(*job->set, job->left_out);
    ASSERT_TRUE(files.count("TALVIREN.KDF") && files.count("FLUME.POS"));
    EXPECT_EQ(line_value(files.at("FLUME.POS").second, "MAX-FREQUENCY"), m[3]);
    EXPECT_EQ(line_value(files.at("TALVIREN.KDF").second, "REFLECTION-COMPENSATION"), "NO");
    const double frequency = std::stod(m[2]);
    EXPECT_GT(frequency, std::stod(m[3]));
    EXPECT_NEAR(std::stod(m[4]) + std::stod(m[5]), frequency, 1e-9);
    const double dt = std::stod(line_value(files.at("TALVIREN.KDF").second, "TIME-STEP"));
    const std::vector<int> d = second_order_difference(files, job->set);
    ASSERT_FALSE(d.empty());
    const double found = std::abs(component_at(d, 1, 0, dt, frequency, 0, d.size()));
    EXPECT_NEAR(found, std::stod(m[1]), half_digit(m[1])) << "units";
}

// The SECOND-ORDER example at a coarse time step: its run shows the box (compared as a block), and
// the same run with SECOND-ORDER YES and NO stores set-points whose difference over the steady part
// holds the page's amplitude at the page's frequency, the second harmonic 2/PERIOD folded back to
// 1/TIME-STEP less it, at or below the piston's MAX-FREQUENCY.
TEST(GuideProse, TheCoarseTimeStepExampleFoldsTheHarmonicAsItsRunsDo) {
    static const std::regex sentence(
        R"(stores with SECOND-ORDER,YES set-points whose difference from those with NO holds ([0-9.]+) units at )"
        R"(([0-9.]+) Hz: the second harmonic of ([0-9.]+) Hz, folded back below the piston's MAX-FREQUENCY of )"
        R"(([0-9.]+)\.)");
    const std::vector<std::string> m = sentence_of("command-file.md", sentence, "coarse time step");
    ASSERT_EQ(m.size(), 5u);
    const SetRun* job = guide_run("coarse-time-step");
    ASSERT_NE(job, nullptr);
    const Files files = files_of(*job->set, job->left_out);
    ASSERT_TRUE(files.count("TALVIREN.KDF") && files.count("FLUME.POS"));
    const std::string& command = files.at("TALVIREN.KDF").second;
    EXPECT_EQ(line_value(files.at("FLUME.POS").second, "MAX-FREQUENCY"), m[4]);
    const double period = std::stod(line_value(command, "PERIOD"));
    const double dt = std::stod(line_value(command, "TIME-STEP"));
    const double fade = std::stod(line_value(command, "FADE-TIME"));
    EXPECT_NEAR(2.0 / period, std::stod(m[3]), half_digit(m[3]));
    const double folded = 1.0 / dt - 2.0 / period;
    EXPECT_NEAR(folded, std::stod(m[2]), half_digit(m[2]));
    EXPECT_LE(folded, std::stod(m[4]));
    const std::vector<int> d = second_order_difference(files, job->set);
    ASSERT_FALSE(d.empty());
    const auto [first, count] = steady_part(d.size(), fade, period, dt);
    const double found = std::abs(component_at(d, 1, 0, dt, folded, first, count));
    EXPECT_NEAR(found, std::stod(m[1]), 0.5) << "units, a whole number";
}

// The left-out component of the page on the outputs: the bundled example with a component below
// 0.02 Hz gets that component's WARNING box and writes the very files of the same run without it,
// as many records, and as long a series, as the page says.
TEST(GuideProse, TheLeftOutComponentExampleWritesTheFilesOfTheRunWithoutIt) {
    static const std::regex sentence(
        R"(gets the `WARNING` box of the ([0-9]+) s component and writes the very files \(data, descriptor, IFG )"
        R"(and STA\) of the same run without that line: ([0-9]+) records, a series of ([0-9]+) s)");
    const std::vector<std::string> m = sentence_of("outputs.md", sentence, "left-out");
    ASSERT_EQ(m.size(), 4u);
    const std::string period = m[1];
    const std::size_t records = std::stoul(m[2]);
    const double span = std::stod(m[3]);

    std::map<std::string, RunResult> runs;
    std::vector<std::string> outputs;
    std::size_t segments = 0;
    double dt = 0.0;
    for (const std::string run : {"left-out", "left-out/without"}) {
        const SetRun* job = guide_run(run);
        ASSERT_NE(job, nullptr) << run;
        const Files files = files_of(*job->set, job->left_out);
        ASSERT_TRUE(files.count("TALVIREN.KDF") && files.count("BASIN.POS"));
        const std::string& command = files.at("TALVIREN.KDF").second;
        segments = segments_of(files.at("BASIN.POS").second);
        dt = std::stod(line_value(command, "TIME-STEP"));
        const std::string data = data_file_of(command);
        const std::string stem = data.substr(0, data.size() - 4);
        outputs = {data, stem + ".SEQ", stem + ".IFG", stem + ".STA"};
        runs[run] = run_files(files, outputs, {}, job->set);
        ASSERT_EQ(runs[run].exit_status, 0) << runs[run].report;
    }
    const RunResult& with = runs.at("left-out");
    const RunResult& without = runs.at("left-out/without");
    EXPECT_NE(one_line(with.report).find("WARNING ======= Directive: COMPONENT,HEIGHT=0.02,PERIOD=" + period +
                                         " This component of the MULTI-CHROMATIC wave lies"),
              std::string::npos)
        << with.report;
    EXPECT_EQ(without.report.find("WARNING"), std::string::npos) << without.report;
    for (const std::string& file : outputs) {
        ASSERT_TRUE(with.files.count(file) && without.files.count(file)) << file;
        EXPECT_TRUE(with.files.at(file) == without.files.at(file)) << file << " differs from the run without it";
    }
    EXPECT_EQ(stored_values(with.files.at(outputs[0])).size(), records * segments);
    EXPECT_NEAR(static_cast<double>(records) * dt, span, 0.5 * dt);
}

// README's first run: the folder that its lines copy is one of the repository, the program that they
// start is where the example workflow builds it, every file that its lines and its text name is a
// file of that folder or one that the folder's run writes, and every file of the folder is named.
TEST(GuideProse, TheFirstRunNamesItsFolderItsProgramAndTheFilesOfItsRun) {
    const std::vector<std::string> readme = lines_of(read_text(repository() / "README.md"));
    const auto head = std::find(readme.begin(), readme.end(), "## A first run");
    ASSERT_NE(head, readme.end()) << "README.md has no section A first run";
    const auto first = static_cast<std::size_t>(head - readme.begin());
    const auto end = static_cast<std::size_t>(
        std::find_if(head + 1, readme.end(), [](const std::string& line) { return line.starts_with("## "); }) -
        readme.begin());
    std::string commands, prose;
    std::vector<bool> in_block(end, false);
    for (const Block& block : guide().blocks) {
        if (!block.where.starts_with("README.md:") || block.begin <= first || block.begin >= end) continue;
        commands += joined(block.lines);
        for (std::size_t i = block.begin; i < block.end && i < end; ++i) in_block[i] = true;
    }
    for (std::size_t i = first + 1; i < end; ++i)
        if (!in_block[i] && !std::regex_search(readme[i], TAG_START)) prose += readme[i] + "\n";
    ASSERT_FALSE(commands.empty()) << "the first run has no lines";

    // The folder.
    static const std::regex folder_path(R"(examples/[A-Za-z0-9_-]+(/[A-Za-z0-9_-]+)*)");
    std::set<std::string> folders;
    for (auto f = std::sregex_iterator(commands.begin(), commands.end(), folder_path); f != std::sregex_iterator(); ++f)
        folders.insert(f->str());
    ASSERT_EQ(folders.size(), 1u) << commands;
    const std::string folder = *folders.begin();
    ASSERT_TRUE(fs::is_directory(repository() / folder)) << "no folder " << folder;

    // The program: in the folder of the preset that the example preset builds with, under its name.
    static const std::regex program_path(R"(\bbuild/([A-Za-z0-9_-]+)/([A-Za-z0-9_.-]+))");
    std::smatch p;
    ASSERT_TRUE(std::regex_search(commands, p, program_path)) << commands;
    EXPECT_EQ(p[2].str(), fs::path(TALVIREN_EXE).filename().string()) << "the program is not " << p[0];
    const std::string presets = read_text(repository() / "CMakePresets.json");
    std::smatch inherits;
    ASSERT_TRUE(std::regex_search(presets, inherits, std::regex(R"re("name": "example",\s*"inherits": "([a-z]+)")re")));
    EXPECT_TRUE(std::regex_search(presets, std::regex("\"name\": \"" + inherits[1].str() +
                                                      "\",[^}]*\"binaryDir\": \"\\$\\{sourceDir\\}/build/" +
                                                      p[1].str() + "\"")))
        << "the example workflow does not build into build/" << p[1];

    // The files: those of the folder, and the others written by its run.
    static const std::regex file_name(R"(^[A-Za-z0-9_-]+\.[A-Za-z0-9]{1,3}$)");
    static const std::regex file_in_line(R"([A-Za-z0-9_-]+\.[A-Za-z0-9]{1,3}\b)");
    std::set<std::string> named;
    for (const std::string& text : quoted_texts(prose))
        if (std::regex_match(text, file_name)) named.insert(text);
    for (auto f = std::sregex_iterator(commands.begin(), commands.end(), file_in_line); f != std::sregex_iterator(); ++f)
        named.insert(f->str());
    RunSet set;
    set.from = folder;
    const Files files = files_of(set);
    std::vector<std::string> outputs;
    for (const std::string& name : named)
        if (!files.count(upper(name))) outputs.push_back(name);
    for (const auto& [key, file] : files)
        EXPECT_TRUE(named.count(file.first)) << "the text does not name the file " << file.first << " of " << folder;
    const RunResult result = run_files(files, outputs, {});
    EXPECT_EQ(result.stop_text, "normal end") << result.report;
    for (const std::string& name : outputs)
        EXPECT_TRUE(result.files.count(name)) << name << " is neither a file of " << folder << " nor one that its run writes";
}

// ---- the tests: the texts that the page of messages quotes -------------------------------------------

// A part of a page whose prose quotes texts of the program: the section of message 1, and each item
// of the list of "Other messages". The texts of a part stand in its compared blocks.
struct QuotingPart {
    std::string where;                 // page:line of its first line
    std::vector<std::string> quoted;   // the texts in backticks of its prose that the program writes
    std::string shown;                 // its compared blocks, as one line
};

// Whether a text in backticks is one that the program writes: more than one word, and no shell
// command. A single word is a name, a keyword, an argument or a line of input (`ER=`,
// `TIME-STEP,0.04,S`).
bool program_text(const std::string& text) {
    static const std::regex command(R"(^(talviren|mkfifo|chmod|ln|cat|head|kill|ps) )");
    return text.find(' ') != std::string::npos && !std::regex_search(text, command);
}

// The quoting parts of the page PAGE, whose text is TEXT and whose blocks are BLOCKS: the section
// whose heading begins with `## 1. `, and each item of the section `## Other messages`. The prose of
// a part is its lines outside its code blocks, its tags and its tables.
std::vector<QuotingPart> quoting_parts(const std::string& page, const std::string& text, const std::vector<Block>& blocks) {
    const std::vector<std::string> lines = lines_of(text);
    std::vector<const Block*> in_block(lines.size(), nullptr);
    for (const Block& block : blocks)
        if (block.where.starts_with(page + ":"))
            for (std::size_t i = block.begin; i < block.end && i < lines.size(); ++i) in_block[i] = &block;
    std::vector<QuotingPart> parts;
    std::vector<std::string> prose;   // of the last part
    const auto close = [&] {
        if (parts.empty()) return;
        static const std::regex quoted("`([^`]+)`");
        const std::string text_of_prose = one_line(joined(prose));
        for (auto m = std::sregex_iterator(text_of_prose.begin(), text_of_prose.end(), quoted); m != std::sregex_iterator(); ++m)
            if (const std::string q = trim((*m)[1]); program_text(q)) parts.back().quoted.push_back(q);
        prose.clear();
    };
    bool items = false, quoting = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Block* block = in_block[i];
        if (block == nullptr && lines[i].starts_with("## ")) {
            close();
            items = lines[i].starts_with("## Other messages");
            quoting = lines[i].starts_with("## 1. ");
            if (quoting) parts.push_back({page + ":" + std::to_string(i + 1), {}, ""});
            continue;
        }
        if (block == nullptr && items && lines[i].starts_with("- ")) {
            close();
            quoting = true;
            parts.push_back({page + ":" + std::to_string(i + 1), {}, ""});
        }
        if (!quoting) continue;
        if (block != nullptr) {
            if (block->begin == i && block->tag.kind == TagKind::OUTPUT)
                parts.back().shown += one_line(joined(block->lines)) + " ";
            continue;
        }
        if (std::regex_search(lines[i], TAG_START) || trim(lines[i]).starts_with("|")) continue;
        prose.push_back(lines[i]);
    }
    close();
    return parts;
}

// Whether SHOWN holds TEXT, whose `...` stands for any text.
bool holds(const std::string& shown, const std::string& text) {
    std::size_t at = 0, from = 0;
    while (from <= text.size()) {
        const std::size_t dots = std::min(text.find("...", from), text.size());
        const std::string piece = trim(text.substr(from, dots - from));
        from = dots + 3;
        if (piece.empty()) continue;
        at = shown.find(piece, at);
        if (at == std::string::npos) return false;
        at += piece.size();
    }
    return true;
}

// What the run of a set of the guide writes into its report, its error file and on standard error,
// with the files of the set changed by CHANGE and the run started by ENTRY.
std::string written_by(const std::string& set, const std::function<void(Files&)>& change,
                       std::function<void()> entry, bool in_child = false) {
    const SetRun* run = guide_run(set);
    if (run == nullptr) return "(no run set " + set + ")";
    Files files = files_of(*run->set, run->left_out);
    change(files);
    const RunSetup setup = setup_of(files, std::move(entry));
    if (in_child) {
        // In a child process, which the test ends when the run waits.
        const std::optional<ChildRun> child = run_in_child(setup);
        return child ? child->text : "(the run did not end)";
    }
    const RunResult result = run_talviren(setup);
    return result.report + result.error_file + standard_error_of(result);
}

// A text that the page of messages quotes and no block of its part shows, with what makes it: a
// run, or, for the reason of a file that its user may not read or write (which no test run as root
// meets), of a pipe whose reader has gone and of a descriptor that the run was started with open
// for reading only (which no run in the test's own process is started with), the reason text that
// the program gives.
struct MadeText {
    std::string text;
    std::function<std::string()> made;
};

const std::vector<MadeText>& made_texts() {
    static const std::vector<MadeText> texts{
        {"Broken pipe", [] { return unit_error_text(EPIPE); }},
        {"open for reading only", [] { return unit_error_text(UNIT_ERROR_READING_ONLY); }},
        {"The file may not be read.", [] { return OPEN_FAILURE_REASON(EACCES); }},
        {"The file, or the folder it is to stand in, may not be written.", [] { return CREATE_FAILURE_REASON(EACCES); }},
        // The measured record of the guide as a pipe.
        {"The name is that of a pipe or a socket, not of a file.",
         [] {
             return written_by("measurement", [](Files& files) { files.erase("RECORD.ASC"); },
                               [] {
                                   ::mkfifo("RECORD.ASC", 0644);
                                   TALVIREN();
                               },
                               true);
         }},
        // Worked job 1 with too little memory for its work arrays.
        {"Memory allocation for the ... wave type gives an error.",
         [] {
             return written_by("regular-piston", [](Files&) {}, [] {
                 WORK_ARRAYS.byte_limit = 1;
                 TALVIREN();
             });
         }},
        // Worked job 1 with a progress file that is a link to its data file, before its first run.
        {"PRGRSS>The progress file ... is a link to ..., which does not exist; the progress texts are skipped.",
         [] {
             return written_by("regular-piston", [](Files& files) { files["DEVICE.CNF"].second += "PROGRESS,YES,P.TXT\n"; },
                               [] {
                                   fs::create_symlink("REGULAR.DAT", "P.TXT");
                                   TALVIREN();
                               });
         }},
        // Worked job 1 with a progress file whose name two files have, but for case.
        {"PRGRSS>The progress file ... fits more than one file when case is ignored; the progress texts are skipped.",
         [] {
             return written_by("regular-piston", [](Files& files) { files["DEVICE.CNF"].second += "PROGRESS,YES,P.TXT\n"; },
                               [] {
                                   std::ofstream("p.txt") << "one\n";
                                   std::ofstream("P.txt") << "another\n";
                                   TALVIREN();
                               });
         }},
        // Worked job 1 started, then stopped as at an allocation that fails outside the work arrays.
        {"There is not enough memory for the run:",
         [] {
             return written_by("regular-piston", [](Files&) {}, [] {
                 INITPR(SYSTEM_NAME, PROGRAM_ID, PROGRAM_VERSION, BANNER_SECONDS);
                 OUT_OF_MEMORY();
             });
         }},
    };
    return texts;
}

// The reader of the quoting parts: the texts of a part's prose that the program writes, and what
// its compared blocks show, a box's lines on one line.
TEST(GuideMessages, TheReaderFindsTheQuotedTextsOfEachPart) {
    const std::string page =
        "# Messages\n\n## 1. First\n\nText with `A quoted text.` and `RUVOPC`.\n\n"
        "<!-- output: one stderr -->\n    A quoted\n    text.\n\n## 2. Second\n\nText with `Not checked here.`\n\n"
        "## Other messages\n\n- `Item one ... ends.` (`talviren IN=A.KDF`, `ER=`):\n\n"
        "  <!-- output: two file=A.OUT -->\n      Item one\n      ends.\n\n  | a | `In a table.` |\n  |---|---|\n"
        "- `Item two.`\n";
    Guide g;
    read_page("page.md", page, g);
    ASSERT_TRUE(g.problems.empty()) << g.problems.front();
    const std::vector<QuotingPart> parts = quoting_parts("page.md", page, g.blocks);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].where, "page.md:3");
    EXPECT_EQ(parts[0].quoted, (std::vector<std::string>{"A quoted text."}));
    EXPECT_TRUE(holds(parts[0].shown, "A quoted text."));
    EXPECT_EQ(parts[1].quoted, (std::vector<std::string>{"Item one ... ends."}));
    EXPECT_TRUE(holds(parts[1].shown, "Item one ... ends."));
    EXPECT_FALSE(holds(parts[1].shown, "Item two."));
    EXPECT_EQ(parts[2].quoted, (std::vector<std::string>{"Item two."}));
    EXPECT_TRUE(parts[2].shown.empty());
}

// Every text that message 1 and the other messages quote in their prose is one that the program
// writes: a compared block of its part shows it, or a run of this test makes it.
TEST(GuideMessages, TheTextsThatMessage1AndTheOtherMessagesQuoteAreShownOrMade) {
    const fs::path page = fs::path(TALVIREN_DOCS_DIR) / "messages.md";
    const std::vector<QuotingPart> parts = quoting_parts("docs/messages.md", read_text(page), guide().blocks);
    ASSERT_GT(parts.size(), 20u) << "the other messages were not found";
    std::set<std::string> made_quoted;
    std::size_t texts = 0;
    for (const QuotingPart& part : parts) {
        for (const std::string& text : part.quoted) {
            ++texts;
            if (holds(part.shown, text)) continue;
            const auto made = std::find_if(made_texts().begin(), made_texts().end(),
                                           [&text](const MadeText& m) { return m.text == text; });
            if (made == made_texts().end()) {
                ADD_FAILURE() << part.where << ": `" << text << "` stands in no compared block of its part:\n"
                              << part.shown;
                continue;
            }
            made_quoted.insert(text);
        }
    }
    EXPECT_GT(texts, 40u);
    for (const MadeText& made : made_texts()) {
        EXPECT_TRUE(made_quoted.count(made.text)) << "`" << made.text << "` is made by this test but quoted nowhere";
        const std::string written = one_line(made.made());
        EXPECT_TRUE(holds(written, made.text)) << "`" << made.text << "` is not what the program writes:\n" << written;
    }
}

}  // namespace
}  // namespace ruvo::test
