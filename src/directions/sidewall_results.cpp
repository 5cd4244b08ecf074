#include "directions/sidewall_results.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/unknown_keywords.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "directions/sidewall_method.hpp"
#include "directions/spurious.hpp"
#include "facility/reading_tools.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/number_parser.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

constexpr std::uint8_t YES = 1;
// Marker of a DPHASE place without a value: below it no overview row.
constexpr float NO_VALUE_LIMIT = -1.0E9f;
constexpr std::string_view CONTINUED_HEAD = "Request for a continued Dalrymple computation,";

// The fixed fields of a mode line: columns and implied decimals.
struct ColumnField {
    int first;
    int last;
    int decimals;
};
constexpr ColumnField MODE_FIELD{1, 5, 0};
constexpr ColumnField AMPLITUDE_FIELD{7, 18, 5};
constexpr ColumnField PHASE_FIELD{20, 29, 4};
constexpr ColumnField DIRECTION_FIELD{31, 40, 4};

bool read_real(std::string_view line, const ColumnField& f, float& value) {
    double v = 0.0;
    if (parse_fixed_field(line, f.first, f.last, NumberForm::Real4, f.decimals, v) != ParseResult::Ok) return false;
    value = static_cast<float>(v);
    return true;
}

std::string results_file() { return SIDEWALL_DATA.wave_info_file.str(); }

// Field N of TEXT, outer blanks removed.
facility::Field field(std::string_view text, std::int32_t n) { return facility::field_of(text, n); }

// "Line n of the file:" for a message, when the line number is known.
std::string line_number_text() {
    const std::int32_t unit = SIDEWALL_DATA.wave_info_unit;
    const std::int64_t n = UNITS().connected(unit) ? UNITS().record_number(unit) : 0;
    return n > 0 ? "  Line " + std::to_string(n) + " of the file:" : "  The line:";
}

[[noreturn]] void frequency_refused(float f, std::string_view what, std::string_view why) {
    FATAL_MESSAGE({" ", CONTINUED_HEAD, "but the frequency " + e12(f) + " in file", results_file() + std::string(what),
                   why, " ", "Please correct."});
}

// The frequency of a FREQUENCY line. A line without one is refused: the block would be taken
// for the frequency of the block before it.
float block_frequency(std::string_view line) {
    const std::int32_t n = static_cast<std::int32_t>(line.size());
    if (!field(line, 2).given())
        FATAL_MESSAGE({" ", CONTINUED_HEAD, "but a FREQUENCY line in file " + results_file(), "has no frequency:",
                       "   " + std::string(line), " ", "Please correct."});
    float f = 0.0f;
    UNFORM(line, n, 2, "R4", f, ",");
    return f;
}

// TRUE when the low cut leaves component I out of the run (sine waves only).
bool left_out(std::int32_t i) { return !WAVETYPE_DATA.spectral_waves() && COMPONENT_DATA.left_out(i); }

// The component whose block F is: the nearest; of two as near, one that the run makes before one
// that the low cut leaves out, and of those left out one without a block yet (HAS_BLOCK) before one
// with, so that components left out at one frequency take a block each; of the rest the first. A
// component made takes the block within TOLERANCE.made, one left out within TOLERANCE.left_out.
// A block beyond the reach of its nearest component is refused; where the run leaves components
// out, the box adds that a wave-info file written before (which listed them, at the frequencies of
// a series fitted to every component) may need its PREPARE run again.
std::int32_t matching_component(float f, const FArray1<float>& DAL_FREQUENCY, std::int32_t nc,
                                MatchingTolerance tolerance, const std::vector<bool>& has_block) {
    // The order of preference among components as near: made, left out without a block, left out.
    const auto rank = [&has_block](std::int32_t i) {
        return !left_out(i) ? 0 : has_block[static_cast<std::size_t>(i - 1)] ? 2 : 1;
    };
    std::int32_t match = 0;
    float nearest = 0.0f;
    bool any_left_out = false;
    for (std::int32_t i = 1; i <= nc; ++i) {
        any_left_out = any_left_out || left_out(i);
        const float distance = std::fabs(DAL_FREQUENCY(i) - f);
        if (match == 0 || distance < nearest || (distance == nearest && rank(i) < rank(match))) {
            match = i;
            nearest = distance;
        }
    }
    if (match != 0 && nearest <= (left_out(match) ? tolerance.left_out : tolerance.made)) return match;
    if (!any_left_out) frequency_refused(f, " is no", "frequency component.");
    FATAL_MESSAGE({" ", CONTINUED_HEAD, "but the frequency " + e12(f) + " in file", results_file() + " is no",
                   "frequency component.", " ", "The low cut leaves components of this wave out",
                   "and fits the others without them. A wave-info", "file written by an earlier run may need its",
                   "PREPARE run again.", " ", "Please correct."});
}

// Every line read counts towards the progress bar.
struct LineCounter {
    std::int32_t every = 1;
    std::int32_t count = 0;
    void next() {
        if (++count < every) return;
        BAR();
        count = 0;
    }
};

// A component used shows YES, one without a block NO, and one whose block was read although the
// low cut leaves it out "left out".
void overview(std::int32_t mode_count, std::int32_t nc, const FArray1<std::uint8_t>& DAL_USE_FREQUENCY,
              const FArray1<std::uint8_t>& DAL_USE_MODE, const FArray1<float>& DAL_FREQUENCY,
              std::span<const float> DPHASE, const std::vector<bool>& left_out_block) {
    PAGN2(PageWord::PROGRESS, "Compute the wanted signal. Write an overview.");
    report_lines({" ", "Overview of used/not-used modes", std::string(31, '^'), " #       mode      used",
                  "---  ------------  ----"});
    for (std::size_t k = 0; k < DPHASE.size(); ++k) {
        if (!(DPHASE[k] > NO_VALUE_LIMIT)) continue;
        const auto j = static_cast<std::int32_t>(k + 1);
        const bool used = j <= mode_count && DAL_USE_MODE(j) != 0;
        report_line(fmt_I(j, 3, 3) + "  " + e12(DPHASE[k]) + "  " + (used ? "YES" : " NO"));
    }
    report_lines({" ", "Overview of used/not-used frequencies", std::string(37, '^'), "  frequency   used",
                  " -----------  ----"});
    for (std::int32_t i = 1; i <= nc; ++i) {
        const bool read_left_out = left_out_block[static_cast<std::size_t>(i - 1)];
        report_line(e12(DAL_FREQUENCY(i)) + "  " + (DAL_USE_FREQUENCY(i) != 0 ? "YES" : read_left_out ? "left out" : " NO"));
    }
}

[[noreturn]] void mode_line_refused(std::string_view file_name, float block_frequency, std::string_view line,
                                    std::initializer_list<std::string_view> why) {
    std::vector<std::string> lines{" ", "File: " + std::string(file_name), " Frequency block " + e12(block_frequency),
                                   line_number_text(), "   " + std::string(line)};
    lines.insert(lines.end(), why.begin(), why.end());
    lines.insert(lines.end(), {" ", "Please correct."});
    FATAL_MESSAGE(lines);
}

// The values of a mode LINE of the block at BLOCK_FREQUENCY; a line that is none, or names a mode
// that the DPHASE-MODE block does not give, is refused.
ModeLine checked_mode_line(std::string_view line, std::int32_t mode_count, float block_frequency,
                           std::string_view file_name) {
    ModeLine m;
    if (!READ_MODE_LINE(line, m))
        mode_line_refused(file_name, block_frequency, line,
                          {"  is no mode line: columns 1-5, 7-18, 20-29 and 31-40",
                           "  must hold the mode number, amplitude, phase and direction."});
    if (m.mode < 1 || m.mode > mode_count)
        mode_line_refused(file_name, block_frequency, line,
                          {"  has the mode number " + std::to_string(m.mode) + ", but the DPHASE-MODE block",
                           "  gives the modes 1 to " + std::to_string(mode_count) + "."});
    return m;
}

// The file on UNIT has no DPHASE-MODE line. Its lines before that line are free text, which the
// run does not read; so the stop names the lines that begin with DPHASE-MODE misspelt, or says
// that no line begins with it.
[[noreturn]] void no_dphase_mode_block(std::int32_t unit, const std::string& name) {
    std::vector<std::string> lines{" ", std::string(CONTINUED_HEAD), "but no DPHASE-MODE block in file " + name, " "};
    const std::vector<UnknownLine> misspelt = misspelt_keyword_lines(unit, "DPHASE-MODE");
    if (misspelt.empty()) {
        lines.emplace_back("No line of the file begins with DPHASE-MODE.");
    } else {
        lines.insert(lines.end(), {"No line begins with DPHASE-MODE, but these lines", "begin with it misspelt:"});
        const std::size_t shown = std::min(misspelt.size(), MAX_UNKNOWN_LINES_LISTED);
        for (std::size_t i = 0; i < shown; ++i)
            lines.push_back("   line " + std::to_string(misspelt[i].number) + ": " + misspelt[i].text);
        if (misspelt.size() > shown)
            lines.push_back(std::to_string(misspelt.size()) + " such lines in all; the first " + std::to_string(shown) +
                            " are shown.");
    }
    lines.insert(lines.end(), {" ", "Please correct."});
    FATAL_MESSAGE(lines);
}

}  // namespace

bool READ_MODE_LINE(std::string_view line, ModeLine& m) {
    double mode = 0.0;
    if (parse_fixed_field(line, MODE_FIELD.first, MODE_FIELD.last, NumberForm::Integer, 0, mode) != ParseResult::Ok)
        return false;
    ModeLine read;
    read.mode = static_cast<std::int32_t>(mode);
    if (!read_real(line, AMPLITUDE_FIELD, read.amplitude) || !read_real(line, PHASE_FIELD, read.phase) ||
        !read_real(line, DIRECTION_FIELD, read.direction))
        return false;
    m = read;
    return true;
}

std::int32_t DPHASE_MODE(std::span<float> DPHASE) {
    const std::int32_t unit = SIDEWALL_DATA.wave_info_unit;
    const std::string name = results_file();
    set_keyword_file(unit, KeywordFile::SIDEWALL_RESULTS);
    UNITS().rewind(unit);
    if (!OPDR("DPHASE-MODE", unit, READER_DATA.line, READER_DATA.line_length, ReaderMode::CHANGE))
        no_dphase_mode_block(unit, name);
    std::size_t count = 0;
    while (SLEZEN(unit, READER_DATA.line, READER_DATA.line_length, ReaderMode::CHANGE)) {
        const std::string keyword = LINE_KEYWORD(READER_DATA.line.sub(1, READER_DATA.line_length));
        if (keyword.empty()) continue;
        if (keyword == "FREQUENCY") break;
        NOTE_READ_LINE(unit, "DPHASE-MODE", READER_DATA.line.sub(1, READER_DATA.line_length));
        float value = 0.0f;
        UNFORM(READER_DATA.line.view(), READER_DATA.line_length, 1, "R4", value, ",");
        if (count >= DPHASE.size())
            FATAL_MESSAGE({" ", CONTINUED_HEAD, "but the number of values found in the DPHASE-MODE block",
                           "in file " + name,
                           "exceeds the maximum allowed: " + fmt_I(static_cast<long long>(DPHASE.size()), 3) + ".",
                           " ", "Please correct or ask the administartor to allow more."});
        DPHASE[count++] = value;
    }
    if (count == 0)
        FATAL_MESSAGE({" ", CONTINUED_HEAD, "but no values found in the DPHASE-MODE block", "in file " + name, " ",
                       "Please correct."});
    return static_cast<std::int32_t>(count);
}

void DALRYMPLE_RESULTS(std::int32_t mode_count, std::int32_t nc, FArray2<std::uint8_t>& DAL_NR,
                       FArray2<float>& DAL_AMPL, FArray2<float>& DAL_PHASE, FArray2<float>& DAL_DIR,
                       FArray1<std::uint8_t>& DAL_USE_FREQUENCY, FArray1<std::uint8_t>& DAL_USE_MODE,
                       const FArray1<float>& DAL_FREQUENCY, MatchingTolerance tolerance,
                       std::span<const float> DPHASE, std::int32_t line_total) {
    const std::int32_t unit = SIDEWALL_DATA.wave_info_unit;
    const std::string name = results_file();
    const std::int32_t b = board_in_use();
    const float width = BOARD_DATA.segment_width(b);
    const float minimum_angle = BOARD_DATA.minimum_angle(b);

    UNITS().rewind(unit);
    if (!OPDR("FREQUENCY", unit, READER_DATA.line, READER_DATA.line_length, ReaderMode::CHANGE))
        FATAL_MESSAGE({" ", CONTINUED_HEAD, "but NO FREQUENCY-block in file", name + ".", " ", "Please correct."});
    std::string head(READER_DATA.line.sub(1, READER_DATA.line_length));

    LineCounter lines;
    INIBAR(RESULTS_BAR_TEXT, 1, line_total, 1, lines.every);
    // The blocks read of components that the low cut leaves out: accepted, and their lines checked,
    // but they serve nothing (a wave-info file written before listed such components).
    std::vector<bool> left_out_block(static_cast<std::size_t>(std::max(nc, 0)), false);
    bool more = true;
    while (more) {
        const float f = block_frequency(head);
        const std::int32_t i = matching_component(f, DAL_FREQUENCY, nc, tolerance, left_out_block);
        const bool serves = !left_out(i);
        std::vector<bool>::reference seen = left_out_block[static_cast<std::size_t>(i - 1)];
        if (DAL_USE_FREQUENCY(i) != 0 || seen) frequency_refused(f, " has more", "frequency blocks.");
        if (!serves) seen = true;
        const float max_angle = SPURIOUS_DIRECTION(f, width, DIRECTIVE_DATA.depth, minimum_angle);

        more = false;
        std::string raw;
        FixedText<LINE_LENGTH> line;
        std::int32_t length = 0;
        while (read_text_line(unit, raw, static_cast<std::size_t>(LINE_LENGTH), LongLines::NONE) == ReadStatus::Ok) {
            lines.next();
            // Each line is first read as the keyword reader reads it: a blank line, a comment and a
            // line without a keyword are passed over, and a FREQUENCY line opens the next block,
            // however it is written. Any other line is a mode line, read in its columns as written.
            if (!CLEAN_DIRECTIVE_LINE(raw, line, length, ReaderMode::CHANGE)) continue;
            const std::string keyword = LINE_KEYWORD(line.sub(1, length));
            if (keyword.empty()) continue;
            if (keyword == "FREQUENCY") {
                head = line.sub(1, length);
                NOTE_READ_LINE(unit, "", head);
                more = true;
                break;
            }
            if (raw.size() > static_cast<std::size_t>(MODE_LINE_LENGTH)) raw.resize(MODE_LINE_LENGTH);
            raw = CONTROLS_AS_BLANKS(raw);
            if (serves)
                HANDLE_MODE_LINE(raw, mode_count, nc, i, f, DAL_NR, DAL_AMPL, DAL_PHASE, DAL_DIR, name, DAL_USE_MODE,
                                 DAL_USE_FREQUENCY, max_angle);
            else
                checked_mode_line(raw, mode_count, f, name);
        }
    }
    overview(mode_count, nc, DAL_USE_FREQUENCY, DAL_USE_MODE, DAL_FREQUENCY, DPHASE, left_out_block);
    WARN_UNKNOWN_KEYWORDS({KeywordFile::SIDEWALL_RESULTS});
    WARN_UNREAD_FIELDS(KeywordFile::SIDEWALL_RESULTS);
}

void HANDLE_MODE_LINE(std::string_view line, std::int32_t mode_count, std::int32_t nc, std::int32_t component,
                      float block_frequency, FArray2<std::uint8_t>& DAL_NR, FArray2<float>& DAL_AMPL,
                      FArray2<float>& DAL_PHASE, FArray2<float>& DAL_DIR, std::string_view file_name,
                      FArray1<std::uint8_t>& DAL_USE_MODE, FArray1<std::uint8_t>& DAL_USE_FREQUENCY, float max_angle) {
    const float limit = 90.0f - BOARD_DATA.minimum_angle(board_in_use());
    const ModeLine m = checked_mode_line(line, mode_count, block_frequency, file_name);
    if (component < 1 || component > nc) CODING_ERROR("HANDLE_MODE_LINE", "component outside the arrays");
    if (DAL_NR(m.mode, component) != 0)
        FATAL_MESSAGE({" ", "File: " + std::string(file_name), " Frequency block " + e12(block_frequency),
                       "  Multiple lines with the same mode number found.", "So no further computation."});
    const float direction = std::fabs(m.direction);
    if (direction > limit || direction > max_angle) return;
    DAL_AMPL(m.mode, component) = m.amplitude;
    DAL_PHASE(m.mode, component) = m.phase;
    DAL_DIR(m.mode, component) = direction;
    DAL_USE_MODE(m.mode) = YES;
    DAL_NR(m.mode, component) = YES;
    DAL_USE_FREQUENCY(component) = YES;
}

}  // namespace ruvo
