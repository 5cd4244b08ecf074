#include "Ruvogen/device_config.hpp"

#include <algorithm>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/screen_keyboard.hpp"
#include "Ruvogen/startup.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "Ruvogen/utilities.hpp"
#include "platform/file_names.hpp"
#include "platform/stop.hpp"
#include "platform/terminal.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

constexpr int STOP_START_UP = 1;

// A line of the screen text; without a window of its own it goes to standard error.
void screen_line(std::string_view text) {
    end_stderr_line();
    UNITS().write_record(0, text);
}

// Field N of LINE(1:NCHARS), split at ','; its length (-1 absent, 0 empty) in LEN.
FixedText<LINE_LENGTH> field_of(std::string_view line, std::int32_t nchars, std::int32_t n,
                                std::int32_t& len) {
    FixedText<LINE_LENGTH> field;
    len = -1;
    PARAM(line, nchars, n, field.span(), len, ",");
    return field;
}

// The number of the first of the first COUNT colour names that WORD begins, or FALLBACK.
std::int32_t colour_number(std::string_view word, int count, std::int32_t fallback) {
    if (word.empty()) return fallback;
    for (int i = 0; i < count; ++i)
        if (COLOUR_NAMES[static_cast<std::size_t>(i)].starts_with(word)) return i;
    return fallback;
}

// A PRINT-LINE or PRINT-HEAD line in colour mode: text colour from field 2 (default TEXT),
// background from field 3 (default 0).
void colour_line(std::string_view line, std::int32_t (&colour)[2], std::int32_t text) {
    const std::int32_t nchars = CHARL(line);
    std::int32_t len = -1;
    FixedText<LINE_LENGTH> word = field_of(line, nchars, 2, len);
    CASEF(word.span());
    colour[0] = len > 0 ? colour_number(word.sub(1, len), static_cast<int>(COLOUR_NAMES.size()), text) : text;
    word = field_of(line, nchars, 3, len);
    CASEF(word.span());
    colour[1] = len > 0 ? colour_number(word.sub(1, len), BACKGROUND_COLOURS, 0) : 0;
}

// The PROGRESS line as DEVICE_PROGRESS and CHECK_PROGRESS_FILE_NAME read it.
struct ProgressLine {
    bool screen_off = false;   // field 2 is NO
    std::string file;          // field 3, the progress file name ("" when none)
};

ProgressLine progress_line() {
    ProgressLine p;
    FixedText<LINE_LENGTH> line;
    std::int32_t nchars = 0;
    if (!find_directive(DEVICE_DATA.unit, "PROGRESS", line, nchars)) return p;
    std::int32_t len = -1;
    const FixedText<LINE_LENGTH> word = field_of(line.view(), nchars, 2, len);
    p.screen_off = len > 0 && same_text(word.sub(1, len), "NO");
    p.file = FILE_FIELD(line.sub(1, nchars), 3).name;
    return p;
}

// The block line that a ZOEK from the top of the block finds for KEY; FALSE when none.
bool block_line_of(std::string_view key, std::string_view& line) {
    if (!find_from_top(key)) return false;
    line = found_block_line();
    return true;
}

}  // namespace

std::string FIND_DEVICE_FILE() {
    if (NAME_TAKEN(DEVICE_FILE)) return std::string(DEVICE_FILE);
    if (!RUN_DATA.program_directory.empty()) {
        const std::string name = RUN_DATA.program_directory + std::string(DEVICE_FILE);
        if (NAME_TAKEN(name)) return name;
    }
    for (const std::string& directory : split_search_path(environment("RUVOPC"))) {
        const std::string name = join_path(directory, DEVICE_FILE);
        if (NAME_TAKEN(name)) return name;
    }
    return {};
}

void OPEN_DEVICE_FILE() {
    const std::string name = FIND_DEVICE_FILE();
    int error = 0;
    if (!name.empty()) {
        const std::int32_t unit = FREEFILE(FIRST_FREE_UNIT);
        OpenSpec how;
        how.name = name;
        how.status = UnitStatus::Old;
        how.action = UnitAction::Read;
        error = UNITS().open(unit, how);
        if (error == 0) {
            NOTE_INPUT_FILE(unit, name, "device configuration file");
            set_keyword_file(unit, KeywordFile::DEVICE);
            DEVICE_DATA.unit = unit;
            DEVICE_DATA.file_name.assign(name);
            DEVICE_DATA.file_name_length = DEVICE_DATA.file_name.length();
            return;
        }
    }
    WARN_BEFORE_STOP();
    std::int32_t background = 0;
    CLS(background);
    screen_line("");
    screen_line("");
    screen_line("");
    if (name.empty()) {
        screen_line(" There is no configuration file DEVICE.CNF found.");
        screen_line(" It is obligatory and should reside in the work-");
        screen_line(" directory or in the RUVOPC home directory.");
    } else {
        // The first DEVICE.CNF on the way counts: one that cannot be read is told, not passed by.
        screen_line(" The configuration file DEVICE.CNF cannot be used:");
        screen_line("    " + name);
        screen_line(" " + OPEN_FAILURE_REASON(error, name));
    }
    screen_line("");
    screen_line("  Press any key to continue");
    screen_line("");
    screen_line("");
    TIMOUT(0, 0, MISSING_DEVICE_FILE_WAIT, 0);
    STOP_RUN(STOP_START_UP);
}

void INITCL(std::int32_t lu) {
    DEVICE_DATA.colour_entry_count = 0;
    UNITS().rewind(lu);
    VULREG("COLOURTABLE", "END:COLOURTABLE", lu, BlockNeed::NONEED, ReaderMode::CHANGE);
    std::int32_t last = READER_DATA.block_line_count;
    if (last > 0) {
        // The END line, when the block has one, gives no entry.
        if (last > 1 && LINE_KEYWORD(block_line_text(last)) == "END:COLOURTABLE") --last;
    }
    for (std::int32_t i = 2; i <= last; ++i) {
        const std::string_view line = READER_DATA.block_line(i).view();
        const std::int32_t nchars = READER_DATA.block_line_length(i);
        FixedText<MAX_COLOUR_NAME_LENGTH> name;
        std::int32_t len = -1;
        PARAM(line, nchars, 1, name.span(), len, ",");
        if (len <= 0) continue;
        NOTE_BLOCK_LINE(i);
        std::int32_t first = -1;
        std::int32_t second = 1;
        UNFORM(line, nchars, 2, "I4", first, ",");
        UNFORM(line, nchars, 3, "I4", second, ",");
        // Entries beyond the table's room are not kept; they would drive nothing anyway.
        if (DEVICE_DATA.colour_entry_count >= MAX_COLOUR_ENTRIES) continue;
        const auto k = static_cast<std::size_t>(DEVICE_DATA.colour_entry_count++);
        CASEF(name.span());
        DEVICE_DATA.colour_name[k] = name;
        DEVICE_DATA.colour_value[k] = {first, std::max<std::int32_t>(second, 1)};
    }
}

void DEVICE_DISPLAY() {
    UNITS().rewind(DEVICE_DATA.unit);
    VULREG("DISPLAY", "END:DISPLAY", DEVICE_DATA.unit, BlockNeed::NONEED, ReaderMode::CHANGE);
    if (READER_DATA.block_line_count == 0) return;
    std::string_view line;
    if (block_line_of("COLOUR", line)) {
        if (block_line_of("PRINT-LINE", line)) colour_line(line, PAGE_DATA.line_colour, 7);
        if (block_line_of("PRINT-HEAD", line)) colour_line(line, PAGE_DATA.head_colour, 15);
    } else if (block_line_of("MONOCHROME", line)) {
        if (block_line_of("PRINT-LINE", line)) ATTRIB(line, PAGE_DATA.line_colour);
        if (block_line_of("PRINT-HEAD", line)) ATTRIB(line, PAGE_DATA.head_colour);
    }
}

void ATTRIB(std::string_view line, std::int32_t (&attr)[2]) {
    const std::int32_t nchars = CHARL(line);
    int recognised = 0;
    std::int32_t sum = 0;
    for (std::int32_t i = 2;; ++i) {
        FixedText<ATTRIBUTE_WORD_LENGTH> word;
        std::int32_t len = -1;
        PARAM(line, nchars, i, word.span(), len, ",");
        if (len < 0) break;
        if (len == 0) continue;
        CASEF(word.span());
        for (const MonochromeAttribute& a : MONOCHROME_ATTRIBUTES) {
            if (same_text(word.sub(1, len), a.word)) {
                // Words beyond the tenth recognised one are ignored.
                if (recognised < MAX_ATTRIBUTE_WORDS) {
                    ++recognised;
                    sum += a.value;
                }
                break;
            }
        }
    }
    if (recognised > 0 &&
        std::find(VALID_ATTRIBUTES.begin(), VALID_ATTRIBUTES.end(), sum) != VALID_ATTRIBUTES.end())
        attr[0] = sum;
}

void DEVICE_LIMITS() {
    DEVICE_DATA.low_limit = DEFAULT_LOW_LIMIT;
    DEVICE_DATA.high_limit = DEFAULT_HIGH_LIMIT;
    FixedText<LINE_LENGTH> line;
    std::int32_t nchars = 0;
    if (!find_directive(DEVICE_DATA.unit, "LIMITS", line, nchars)) return;
    NAMEDV(line.view(), nchars, "LOW", "R4", DEVICE_DATA.low_limit);
    NAMEDV(line.view(), nchars, "HIGH", "R4", DEVICE_DATA.high_limit);
    if (DEVICE_DATA.high_limit <= DEVICE_DATA.low_limit) {
        DEVICE_DATA.low_limit = DEFAULT_LOW_LIMIT;
        DEVICE_DATA.high_limit = DEFAULT_HIGH_LIMIT;
        // No report or error file is open yet: the lines go to the screen.
        screen_line("LIMITS in DEVICE.CNF not correct");
        screen_line("The resulting lower limit is higher then the lower limit.");
        screen_line("The limits are set to default.");
    }
}

std::string DEVICE_REPORT_NAME(std::string_view program) {
    const std::string p(program.substr(0, static_cast<std::size_t>(CHARL(program))));
    FixedText<LINE_LENGTH> line;
    std::int32_t nchars = 0;
    if (!find_directive(DEVICE_DATA.unit, "OUTPUT", line, nchars)) return p + ".out";
    std::string result = FILE_FIELD(line.sub(1, nchars)).name;
    if (result.empty()) return p + ".OUT";
    const std::size_t at = result.find('@');
    if (at != std::string::npos) result.replace(at, 1, p);
    return result;
}

void DEVICE_NEWPAGE() {
    PAGE_DATA.mode = "YE";
    FixedText<LINE_LENGTH> line;
    std::int32_t nchars = 0;
    if (!find_directive(DEVICE_DATA.unit, "NEWPAGE", line, nchars)) return;
    std::int32_t len = -1;
    const FixedText<LINE_LENGTH> word = field_of(line.view(), nchars, 2, len);
    if (len <= 0) return;
    if (same_text(word.sub(1, len), "NO")) PAGE_DATA.mode = "NO";
    else if (same_text(word.sub(1, len), "HEADER")) PAGE_DATA.mode = "HD";
}

void DEVICE_LINES() {
    PAGE_DATA.lines_per_page = DEFAULT_LINES_PER_PAGE;
    FixedText<LINE_LENGTH> line;
    std::int32_t nchars = 0;
    if (!find_directive(DEVICE_DATA.unit, "LINES", line, nchars)) return;
    UNFORM(line.view(), nchars, 2, "I4", PAGE_DATA.lines_per_page, ",");
}

void DEVICE_PROGRESS() {
    PAGE_DATA.progress_screen = true;
    PAGE_DATA.progress_unit = -1;
    const ProgressLine p = progress_line();
    if (p.screen_off) PAGE_DATA.progress_screen = false;
    if (!p.file.empty()) {
        PAGE_DATA.progress_unit = PROGRESS_FILE_UNIT;
        const std::string_view name = p.file;
        PAGE_DATA.progress_file.assign(name.substr(0, static_cast<std::size_t>(PROGRESS_FILE_NAME_LENGTH)));
        // Its name is compared with the run's files before anything is written into it.
        PAGE_DATA.progress_held = true;
    }
}

void CHECK_PROGRESS_FILE_NAME() {
    const ProgressLine p = progress_line();
    if (p.file.size() > static_cast<std::size_t>(PROGRESS_FILE_NAME_LENGTH))
        NAME_TOO_LONG("progress file", "in the PROGRESS line of DEVICE.CNF", p.file, PROGRESS_FILE_NAME_LENGTH);
}

void DEVICE_PLOTTER() {
    FixedText<LINE_LENGTH> line;
    std::int32_t nchars = 0;
    find_directive(DEVICE_DATA.unit, "PLOTTER", line, nchars);
}

}  // namespace ruvo
