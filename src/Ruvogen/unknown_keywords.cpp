#include "Ruvogen/unknown_keywords.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/utilities.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"

namespace ruvo {

namespace {

constexpr std::string_view END_PREFIX = "END:";

// A meaningful line of a keyword file: its number, its keyword as the reader compares it and the
// line as written.
struct FileLine {
    std::int64_t number = 0;
    std::string keyword;
    std::string text;
};

std::vector<FileLine> read_lines(std::int32_t lu) {
    std::vector<FileLine> lines;
    UNITS().rewind(lu);
    FixedText<LINE_LENGTH> line;
    std::int32_t length = 0;
    std::string written;
    while (SLEZEN(lu, line, length, ReaderMode::CHANGE, &written)) {
        // Read before a stop, the file ends at a line longer than the reader reads, as the reader
        // refuses that line where it comes to it.
        if (READER_DATA.names_only && READER_DATA.line_cut) break;
        FileLine l;
        l.number = UNITS().record_number(lu);
        l.keyword = LINE_KEYWORD(line.sub(1, length));
        l.text = written;
        lines.push_back(std::move(l));
    }
    UNITS().rewind(lu);
    return lines;
}

class Scan {
public:
    Scan(const std::vector<FileLine>& lines, std::span<const KeywordFile> files) : lines_(lines), files_(files) {
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].keyword.starts_with(END_PREFIX)) end_lines_[lines_[i].keyword].push_back(i);
    }

    std::vector<UnknownLine> unknown() {
        lines_in("", 0, lines_.size());
        return unknown_;
    }

private:
    const KnownKeyword* known(std::string_view block, std::string_view keyword) const {
        for (KeywordFile file : files_)
            if (const KnownKeyword* k = known_keyword(file, block, keyword)) return k;
        return nullptr;
    }

    // The first line in [FROM, TO) whose keyword is END; TO when there is none.
    std::size_t closing(std::size_t from, std::size_t to, const std::string& end) const {
        const auto found = end_lines_.find(end);
        if (found == end_lines_.end()) return to;
        const auto at = std::lower_bound(found->second.begin(), found->second.end(), from);
        return at != found->second.end() && *at < to ? *at : to;
    }

    // The lines [FROM, TO) that stand in BLOCK (empty: the file itself).
    void lines_in(std::string_view block, std::size_t from, std::size_t to) {
        std::size_t i = from;
        while (i < to) {
            const std::string& keyword = lines_[i].keyword;
            if (keyword.starts_with(END_PREFIX)) {
                ++i;
                continue;
            }
            const KnownKeyword* k = known(block, keyword);
            if (k == nullptr && !block.empty()) k = known("", keyword);   // found anywhere in the file
            const std::size_t end = keyword.empty() ? to : closing(i + 1, to, end_keyword(keyword));

            if (k == nullptr) {
                // An unknown line, or an unknown block up to its own END: line.
                unknown_.push_back({lines_[i].number, lines_[i].text});
                i = end < to ? end + 1 : i + 1;
                continue;
            }
            // A block runs as the reader copies it: up to its END line, else to the end of what
            // holds it (a table without its END line is refused where it is read, and its value
            // lines are no keyword lines all the same).
            switch (k->opens) {
                case Opens::NOTHING:
                    ++i;
                    break;
                case Opens::KEYWORD_BLOCK:
                    lines_in(k->keyword, i + 1, end);
                    i = end + 1;
                    break;
                case Opens::DATA_BLOCK:
                    i = end + 1;
                    break;
            }
        }
    }

    const std::vector<FileLine>& lines_;
    std::span<const KeywordFile> files_;
    // The places of the END lines, by their keyword, in the order of the file.
    std::unordered_map<std::string, std::vector<std::size_t>> end_lines_;
    std::vector<UnknownLine> unknown_;
};

// Whether units A and B hold the same file.
bool same_file(std::int32_t a, std::int32_t b) {
    return a == b || UNITS().unit_of(UNITS().name(a)) == UNITS().unit_of(UNITS().name(b));
}

}  // namespace

std::vector<UnknownLine> unknown_keyword_lines(std::int32_t lu, std::span<const KeywordFile> files) {
    const std::vector<FileLine> lines = read_lines(lu);
    return Scan(lines, files).unknown();
}

namespace {

// The warning (WARN_UNKNOWN_KEYWORDS); STOPPING: it comes right before the box that stops the run.
void warn_unknown_keywords(bool stopping) {
    if (UNKNOWN_KEYWORD_DATA.told) return;
    // Before a stop the files are read as far as the reader can read them, whatever they hold:
    // nothing in them stops the run here, and a file that is no regular file (a device may never
    // end) is not read again.
    std::optional<NamesOnly> quiet;
    if (stopping) quiet.emplace();
    const auto unit_of = [stopping](KeywordFile file) {
        const std::int32_t unit = keyword_file_unit(file);
        return unit > 0 && (!stopping || OPEN_EXISTING(UNITS().name(unit), 0) == 0) ? unit : 0;
    };
    const std::int32_t command = unit_of(KeywordFile::COMMAND);
    const std::int32_t facility = unit_of(KeywordFile::FACILITY);
    const bool one_file = command > 0 && facility > 0 && same_file(command, facility);

    struct Listed {
        std::string file;
        std::vector<UnknownLine> lines;
    };
    std::vector<Listed> listed;
    if (command > 0) {
        static constexpr std::array<KeywordFile, 1> COMMAND_ONLY{KeywordFile::COMMAND};
        static constexpr std::array<KeywordFile, 2> BOTH{KeywordFile::COMMAND, KeywordFile::FACILITY};
        listed.push_back({UNITS().name(command),
                          one_file ? unknown_keyword_lines(command, BOTH) : unknown_keyword_lines(command, COMMAND_ONLY)});
    }
    if (facility > 0 && !one_file) {
        static constexpr std::array<KeywordFile, 1> FACILITY_ONLY{KeywordFile::FACILITY};
        listed.push_back({UNITS().name(facility), unknown_keyword_lines(facility, FACILITY_ONLY)});
    }
    quiet.reset();
    UNKNOWN_KEYWORD_DATA.told = true;
    std::size_t total = 0;
    for (const Listed& l : listed) total += l.lines.size();
    if (total == 0) return;

    std::vector<std::string> text{"WARNING", "=======", " ", std::string(UNKNOWN_KEYWORDS_HEAD),
                                  "reads in the file, or in the block, where the line stands.", " "};
    std::size_t shown = 0;
    for (const Listed& l : listed) {
        if (l.lines.empty() || shown == MAX_UNKNOWN_LINES_LISTED) continue;
        text.push_back("File " + l.file + ":");
        for (const UnknownLine& u : l.lines) {
            if (shown == MAX_UNKNOWN_LINES_LISTED) break;
            text.push_back("   line " + std::to_string(u.number) + ": " + u.text);
            ++shown;
        }
    }
    if (total > shown)
        text.push_back(std::to_string(total) + " such lines in all; the first " + std::to_string(shown) + " are shown.");
    // Ahead of the box that stops the run, the run does not go on, and a misspelt directive may be
    // the very one whose absence stops it.
    if (stopping) {
        text.insert(text.end(), {" ", "A misspelt directive counts as not given."});
    } else {
        text.insert(text.end(), {" ", "A misspelt keyword leaves the default of its directive in force.",
                                 "The program does not stop."});
    }
    WARNING_MESSAGE(text);
}

}  // namespace

void WARN_UNKNOWN_KEYWORDS() { warn_unknown_keywords(false); }

void WARN_UNKNOWN_KEYWORDS_BEFORE_STOP() { warn_unknown_keywords(true); }

}  // namespace ruvo
