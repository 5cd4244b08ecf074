#include "Ruvogen/unknown_keywords.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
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
        // The keywords of the lines at which a reader ends a block that has no END line.
        std::vector<std::string_view> block_ends;
        for (KeywordFile file : files_) {
            const FileReading reading = file_reading(file);
            values_ = values_ || reading.values;
            if (!reading.from.empty()) from_ = reading.from;
            for (const KnownKeyword& k : KNOWN_KEYWORDS())
                if (k.file == file && !k.ends_at.empty()) block_ends.push_back(k.ends_at);
        }
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const std::string& keyword = lines_[i].keyword;
            if (keyword.starts_with(END_PREFIX) ||
                std::find(block_ends.begin(), block_ends.end(), keyword) != block_ends.end())
                end_lines_[keyword].push_back(i);
        }
    }

    std::vector<UnknownLine> unknown() {
        std::size_t first = 0;
        if (!from_.empty())
            while (first < lines_.size() && lines_[first].keyword != from_) ++first;
        lines_in(first, lines_.size());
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

    void list(std::size_t i) { unknown_.push_back({lines_[i].number, lines_[i].text}); }

    // The lines [FROM, TO) of the file itself, and of the blocks among them. The blocks that the
    // scan stands in are kept in a list of its own, not on the call stack: blocks without their END
    // line may stand one in another as deep as the file is long.
    void lines_in(std::size_t from, std::size_t to) {
        struct Open {
            std::string_view block;   // the block around it (empty: the file itself)
            std::size_t to;           // where the block around it ends
            std::size_t next;         // the line behind it
        };
        std::vector<Open> open;
        std::string_view block;
        std::size_t i = from;
        for (;;) {
            while (i >= to) {
                if (open.empty()) return;
                block = open.back().block;
                to = open.back().to;
                i = open.back().next;
                open.pop_back();
            }
            const std::string& keyword = lines_[i].keyword;
            if (values_ && !is_word(keyword)) {
                ++i;   // a line of values
                continue;
            }
            if (keyword.starts_with(END_PREFIX)) {
                // Every block is passed over with its END line: this one ends no block.
                list(i);
                ++i;
                continue;
            }
            const KnownKeyword* k = known(block, keyword);
            if (k == nullptr && !block.empty()) k = known("", keyword);   // found anywhere in the file

            if (k == nullptr) {
                // An unknown line, or an unknown block up to its own END: line.
                const std::size_t end = keyword.empty() ? to : closing(i + 1, to, end_keyword(keyword));
                list(i);
                i = end < to ? end + 1 : i + 1;
                continue;
            }
            if (k->opens == Opens::NOTHING) {
                ++i;
                continue;
            }
            // A block runs as the reader copies it: up to its END line (or up to the line at which
            // its reader ends it, which is no part of it), else to the end of what holds it (a
            // table without its END line is refused where it is read, and its value lines are no
            // keyword lines all the same).
            const bool own_end = k->ends_at.empty();
            const std::size_t end = closing(i + 1, to, own_end ? end_keyword(k->keyword) : std::string(k->ends_at));
            const std::size_t next = own_end ? end + 1 : end;
            if (k->opens == Opens::DATA_BLOCK && !values_) {
                end_lines_in(i + 1, end);
                i = next;
                continue;
            }
            open.push_back({block, to, next});
            block = k->keyword;
            to = end;
            ++i;
        }
    }

    // The lines [FROM, TO) of a data block: no keyword lines, but an END line among them ends no
    // block.
    void end_lines_in(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            if (lines_[i].keyword.starts_with(END_PREFIX)) list(i);
    }

    const std::vector<FileLine>& lines_;
    std::span<const KeywordFile> files_;
    // A file of values: only a line whose keyword is a word is a keyword line.
    bool values_ = false;
    // The keyword of the line from which the readers read the file; empty: its first line.
    std::string_view from_;
    // The places of the lines that may end a block, by their keyword, in the order of the file.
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

bool MISSPELT(std::string_view word, std::string_view keyword) {
    const std::size_t most = MAX_MISSPELT_CHARACTERS;
    if (word == keyword || word.size() > keyword.size() + most || keyword.size() > word.size() + most) return false;
    // The fewest characters added, dropped or changed that turn WORD into KEYWORD (one row of the
    // table at a time).
    std::vector<std::size_t> row(keyword.size() + 1);
    for (std::size_t j = 0; j < row.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= word.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= keyword.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (word[i - 1] == keyword[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back() <= most;
}

std::vector<UnknownLine> misspelt_keyword_lines(std::int32_t lu, std::string_view keyword) {
    // Read for the keywords only: nothing in the file stops the run here.
    const NamesOnly quiet;
    std::vector<UnknownLine> misspelt;
    for (const FileLine& l : read_lines(lu))
        if (MISSPELT(l.keyword, keyword)) misspelt.push_back({l.number, l.text});
    return misspelt;
}

namespace {

// The keyword files in the order in which a run reads them: the order of a warning's files.
constexpr std::array READING_ORDER{KeywordFile::DEVICE,    KeywordFile::COMMAND,   KeywordFile::FACILITY,
                                   KeywordFile::ARC,       KeywordFile::K_FACTORS, KeywordFile::SIDEWALL_RESULTS};

std::size_t index_of(KeywordFile file) { return static_cast<std::size_t>(file); }

// The warning (WARN_UNKNOWN_KEYWORDS) for the files ASKED; STOPPING: it comes right before the box
// that stops the run.
void warn_unknown_keywords(std::span<const KeywordFile> asked, bool stopping) {
    UnknownKeywordData& d = UNKNOWN_KEYWORD_DATA;
    const auto due = [&](KeywordFile file) {
        return !d.told[index_of(file)] && std::find(asked.begin(), asked.end(), file) != asked.end();
    };
    struct Listed {
        std::string file;
        std::vector<UnknownLine> lines;
    };
    std::vector<Listed> listed;
    {
        // Before a stop the files are read as far as the reader can read them, whatever they hold:
        // nothing in them stops the run here, and a file that is no regular file (a device may never
        // end) is not read again.
        const NamesOnly quiet(stopping);
        std::array<std::int32_t, KEYWORD_FILE_KINDS> unit{};
        for (KeywordFile file : READING_ORDER) {
            const std::int32_t u = due(file) ? keyword_file_unit(file) : 0;
            if (u > 0 && (!stopping || OPEN_EXISTING(UNITS().name(u), 0) == 0)) unit[index_of(file)] = u;
        }
        const std::int32_t command = unit[index_of(KeywordFile::COMMAND)];
        const std::int32_t facility = unit[index_of(KeywordFile::FACILITY)];
        const bool one_file = command > 0 && facility > 0 && same_file(command, facility);

        for (KeywordFile file : READING_ORDER) {
            const std::int32_t u = unit[index_of(file)];
            if (u == 0) continue;
            d.told[index_of(file)] = true;
            if (file == KeywordFile::FACILITY && one_file) continue;   // read with the command file
            const std::array both{KeywordFile::COMMAND, KeywordFile::FACILITY};
            const std::array alone{file};
            const bool both_files = file == KeywordFile::COMMAND && one_file;
            listed.push_back(
                {UNITS().name(u), both_files ? unknown_keyword_lines(u, both) : unknown_keyword_lines(u, alone)});
        }
    }
    // Before a stop every file is told: the run ends with this warning.
    if (stopping) d.told.fill(true);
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

void WARN_UNKNOWN_KEYWORDS(std::initializer_list<KeywordFile> files) {
    warn_unknown_keywords(std::span<const KeywordFile>(files.begin(), files.size()), false);
}

void WARN_UNKNOWN_KEYWORDS_BEFORE_STOP() { warn_unknown_keywords(READING_ORDER, true); }

}  // namespace ruvo
