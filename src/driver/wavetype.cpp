#include "driver/wavetype.hpp"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/run_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/utilities.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

// Room for the file name behind "FILE," in a block line.
constexpr int BIMODAL_NAME_ROOM = LINE_LENGTH - 5;

[[noreturn]] void not_one_block(std::int32_t count) {
    std::vector<std::string> lines{" ", "The number of WAVETYPE-blocks must be one."};
    if (count == 0)
        lines.insert(lines.end(), {"No block found in the command file.", "It might be a typing failure."});
    else
        lines.emplace_back("More than one block found in the command file.");
    lines.emplace_back("Please correct.");
    FATAL_MESSAGE(lines);
}

[[noreturn]] void no_name() {
    FATAL_MESSAGE({" ", "No name found in the WAVETYPEline:", " ", "     " + directive_text(), " ", "Please correct."});
}

[[noreturn]] void wrong_name(const std::string& wavetype_line) {
    const WavetypeData& w = WAVETYPE_DATA;
    std::vector<std::string> lines{" ", "No correct name found in the WAVETYPE line:", " ", "     " + wavetype_line,
                                   " ", "Correct names to be used:", " "};
    for (std::int32_t i = 1; i <= w.type_count; ++i) {
        lines.push_back("   " + std::string(w.type_name(i).sub(1, w.type_name_length(i))));
        if (i == WAVE_TYPE_JONSWAP_SPECTRUM) lines.emplace_back("   TMA-SPECTRUM");
    }
    lines.emplace_back(" ");
    FATAL_MESSAGE(lines);
}

[[noreturn]] void not_closed() {
    FATAL_MESSAGE({" ", "No END:WAVETYPE found.", " ", "It is obliged to close the block."});
}

[[noreturn]] void bimodal_block_too_long(std::int32_t count, std::int32_t added) {
    FATAL_MESSAGE({" ", "The WAVETYPE block of the bimodal sea has " + std::to_string(count) + " lines.",
                   "The lines that read its DNS and DIR files need " + std::to_string(added) + " more,",
                   "but the block may hold at most " + std::to_string(MAX_BLOCK_LINES) + " lines.", " ",
                   "Please shorten the block."});
}

// The table entry that NAME equals exactly, or 0.
std::int32_t table_entry(std::string_view name) {
    const WavetypeData& w = WAVETYPE_DATA;
    const std::int32_t count = std::clamp(w.type_count, 0, MAX_WAVE_TYPES);
    for (std::int32_t i = 1; i <= count; ++i)
        if (same_text(name, w.type_name(i).sub(1, std::clamp(w.type_name_length(i), 0, WAVE_TYPE_NAME_LENGTH))))
            return i;
    return 0;
}

// The lines that make the DENSITY and DIRECTION readers read the DNS and DIR files of a bimodal
// sea. They replace the END:WAVETYPE line and end with a new one.
void add_bimodal_lines() {
    ReaderData& r = READER_DATA;
    WavetypeData& w = WAVETYPE_DATA;

    const bool has_shortcrested = find_from_top("SHORTCRESTED");

    auto file_line = [&w](std::string_view extension) {
        GUMEXT(w.bimodal_file.span(), w.bimodal_file_length, extension);
        const std::int32_t n = std::clamp(w.bimodal_file_length, 0, BIMODAL_NAME_ROOM);
        return "FILE," + std::string(w.bimodal_file.sub(1, n));
    };
    std::vector<std::string> added;
    if (!has_shortcrested) added.emplace_back("SHORTCRESTED");
    added.emplace_back("DENSITY");
    added.push_back(file_line("DNS"));
    added.emplace_back("END:DENSITY");
    added.emplace_back("DIRECTION");
    added.push_back(file_line("DIR"));
    added.emplace_back("END:DIRECTION");
    added.emplace_back("END:WAVETYPE");

    // The first added line takes the place of END:WAVETYPE; the block grows by one line fewer
    // than it receives. The room is tested before anything is written.
    const std::int32_t n = r.block_line_count;
    const auto growth = static_cast<std::int32_t>(added.size()) - 1;
    if (n + growth > MAX_BLOCK_LINES) bimodal_block_too_long(n, growth);

    std::int32_t position = n;
    for (const std::string& text : added) {
        r.block_line(position) = text;
        r.block_line_length(position) = CHARL(r.block_line(position));
        ++position;
    }
    r.block_line_count = n + growth;
}

// A COMPONENT line that gives an angle: a bare field ANGLE or a named field ANGLE=value.
bool component_has_angle(std::string_view component_line, std::int32_t length) {
    if (PAR("ANGLE", component_line)) return true;
    FixedText<LINE_LENGTH> field;
    for (std::int32_t i = 2;; ++i) {
        std::int32_t n = -1;
        PARAM(component_line, length, i, field.span(), n, ",=");
        if (n < 0) return false;
        if (n > 0 && same_text(field.sub(1, n), "ANGLE")) return true;
    }
}

// The crest-type words of a spectrum or measurement: LONGCRESTED wins over SHORTCRESTED.
struct CrestWish {
    bool wish = false;
    bool angle_given = false;
    bool ignorable = false;
};

CrestWish crest_wish(bool shortcrested_allowed) {
    WavetypeData& w = WAVETYPE_DATA;
    CrestWish c;
    if (find_from_top("LONGCRESTED")) {
        c.wish = true;
        w.type_word = "LONGCRESTED";
        c.ignorable = true;
        c.angle_given = find_from_top("ANGLE");
    } else if (find_from_top("SHORTCRESTED")) {
        if (!shortcrested_allowed) {
            FATAL_MESSAGE({" ", "Asked for SHORTCRESTED generation", "for a measurement.", " ", "This is not allowed.",
                           " "});
        }
        c.wish = true;
        w.type_word = "SHORTCRESTED";
        c.angle_given = true;
    }
    if (w.bimodal && w.wave_type == WAVE_TYPE_PRESCRIBED_SPECTRUM && !w.shortcrested()) {
        FATAL_MESSAGE({" ", "Not asked for SHORTCRESTED generation", "for a Bimodalseas spectrum.", " ",
                       "This must be done.", " "});
    }
    return c;
}

std::string board_name(std::int32_t b) { return std::string(BOARD_DATA.name(b).used()); }

}  // namespace

void CHECK_WAVETYPE_BLOCKS(bool& bimodal_query) {
    ReaderData& r = READER_DATA;
    WavetypeData& w = WAVETYPE_DATA;
    const std::int32_t lu = UNIT_DATA.command_unit;

    // Every line with the keyword counts, wherever it stands; the last one stays in r.line.
    UNITS().rewind(lu);
    std::int32_t count = 0;
    FixedText<LINE_LENGTH> found;
    std::int32_t found_length = 0;
    while (OPDR("WAVETYPE", lu, found.span(), found_length, ReaderMode::CHANGE)) {
        if (count < 2) ++count;
        r.line = found.view();
        r.line_length = found_length;
    }
    if (count != 1) not_one_block(count);

    PARAM(r.line.view(), r.line_length, 2, r.parameter.span(), r.parameter_length, ",");
    if (r.parameter_length <= 0) no_name();
    const std::string name(r.parameter.sub(1, r.parameter_length));

    if (bimodal_query) {
        bimodal_query = name == BIMODAL_SEAS_NAME;
        if (!bimodal_query) return;
    } else {
        w.wave_type = table_entry(name);
        w.tma = false;
        if (w.wave_type == 0) {
            if (name == TMA_SPECTRUM_NAME) {
                w.wave_type = WAVE_TYPE_JONSWAP_SPECTRUM;
                w.tma = true;
            } else if (name == BIMODAL_SEAS_NAME) {
                w.wave_type = table_entry("PRESCRIBED-SPECTRUM");
            }
            if (w.wave_type == 0) wrong_name(directive_text());
        }
    }

    find_directive(lu, "WAVETYPE");
    if (!OPDR("END:WAVETYPE", lu, r.line.span(), r.line_length, ReaderMode::CHANGE)) not_closed();

    READ_WAVETYPE_BLOCK();
    if (w.bimodal) add_bimodal_lines();
}

void READ_WAVETYPE_BLOCK() {
    const std::int32_t lu = UNIT_DATA.command_unit;
    UNITS().rewind(lu);
    VULREG("WAVETYPE", "END:WAVETYPE", lu, BlockNeed::NONEED, ReaderMode::CHANGE);
}

void DIRECTIONAL_OK() {
    WavetypeData& w = WAVETYPE_DATA;
    ReaderData& r = READER_DATA;

    w.angles_ignored = false;
    r.restart = true;
    w.type_word = "NO-DIRECTIONAL-TYPE";

    CrestWish c;
    switch (w.wave_type) {
        case WAVE_TYPE_REGULAR:
            c.ignorable = true;
            c.wish = c.angle_given = ZOEK("ANGLE");
            break;
        case WAVE_TYPE_MULTI_CHROMATIC:
            c.ignorable = true;
            while (ZOEK("COMPONENT")) {
                const std::int32_t k = r.current_line;
                if (component_has_angle(r.block_line(k).view(), r.block_line_length(k))) {
                    c.wish = c.angle_given = true;
                    break;
                }
            }
            break;
        case WAVE_TYPE_PM_SPECTRUM:
        case WAVE_TYPE_JONSWAP_SPECTRUM:
        case WAVE_TYPE_PRESCRIBED_SPECTRUM:
        case WAVE_TYPE_USER_SPECTRUM:
            c = crest_wish(true);
            break;
        case WAVE_TYPE_MEASUREMENT:
            c = crest_wish(false);
            break;
        default:
            break;
    }
    if (!c.wish) return;

    const std::int32_t boards = std::clamp(BOARD_DATA.board_count, 0, MAX_BOARDS);
    bool any = false;
    bool all = true;
    std::int32_t cannot = 0;   // the last board that cannot generate directional waves
    std::int32_t can = 0;      // the last board that can
    for (std::int32_t b = 1; b <= boards; ++b) {
        if (BOARD_DATA.directional(b)) {
            any = true;
            can = b;
        } else {
            all = false;
            cannot = b;
        }
    }
    const bool sine_waves = w.component_waves();
    const std::string word(w.type_word.used());

    if (c.angle_given && !any) {
        std::vector<std::string> lines{" "};
        if (sine_waves)
            lines.insert(lines.end(), {"Asked for directional wave generation,", "but no board can be used for it."});
        else
            lines.insert(lines.end(),
                         {"Asked for " + word + " generation,", "but no board can be used for directional generation."});
        lines.emplace_back(" ");
        if (BOARD_DATA.board_count != 2 && c.ignorable) {
            lines.insert(lines.end(), {"The angle information is ignored so", "the program does not stop."});
            WARNING_MESSAGE(lines);
            w.angles_ignored = true;
            return;
        }
        lines.emplace_back("The information is such that directional generation is wanted.");
        FATAL_MESSAGE(lines);
    }
    if (!c.angle_given || all) return;

    // Two boards, one of which can generate directional waves. For regular and multi-chromatic
    // waves the type word holds no crest type, so the box asks for directional wave generation, as
    // the box of no directional board does.
    WARNING_MESSAGE({" ", "Information", "^^^^^^^^^^^",
                     sine_waves ? std::string("Asked for directional wave generation.")
                                : "Asked for " + word + " generation.",
                     " ", "Wave board \"" + board_name(cannot) + "\" can not be", "used for directional generation.", " ",
                     "Wave board \"" + board_name(can) + "\" can be used", "for directional generation,",
                     "so the program does NOT stop."});
}

}  // namespace ruvo
