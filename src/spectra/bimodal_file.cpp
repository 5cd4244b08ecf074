/*
 * Reads the bimodal seas file from the top in one pass and fills a BimodalSeaData with its
 * frequencies, directions, scale factor and energy matrix. Any fault stops the run with a boxed
 * message. read_sea_file opens the unit and refuses a file that its own DNS or DIR table would
 * overwrite. It then walks the fixed layout through one SeaFile, whose line counter feeds every
 * message. Frequency and direction steps must be constant, directions must also close the circle,
 * and matrix values are scaled, clipped at zero and scanned for their maximum.
 */
#include "spectra/bimodal_file.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/named_files.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "platform/number_parser.hpp"
#include "platform/units.hpp"
#include "spectra/spectral_support.hpp"

namespace ruvo {
namespace {

constexpr std::size_t HEADER_LINE_LENGTH = 100;   // lines before the matrix are read as 100 characters
constexpr std::size_t MATRIX_LINE_LENGTH = 100000;   // the longest line of the energy matrix
constexpr std::size_t COUNT_COLUMNS = 3;
constexpr std::size_t VALUE_COLUMNS = 10;
constexpr int LEADING_TEXT_LINES = 8;
constexpr int TEXT_LINES_BEFORE_DIRECTIONS = 2;
constexpr int TEXT_LINES_BEFORE_SCALE = 7;
// Constant steps are checked to this fraction of the step: what the written values can carry.
// A table written with a few decimals and read in single precision differs from its step by far
// more than 1.0E-5 of it for fine steps (0.0025 Hz at 0.5 Hz, 0.9 degrees near 360), while a step
// that is really not constant differs by much more than 1.0E-3 of it.
constexpr double STEP_TOLERANCE = 1.0E-3;
constexpr float FULL_TURN = 360.0f;   // degrees

std::string sea_file_name() {
    const WavetypeData& w = WAVETYPE_DATA;
    // The stored name is cut to its recorded length, clamped to 0..100, so a recorded 120 gives
    // 100 characters and a negative length gives none.
    return std::string(w.bimodal_file.sub(1, std::clamp(w.bimodal_file_length, 0, 100)));
}

// The message depends on the case: no name, a missing file (ENOENT), or any other error with its
// reason. The error number ends every variant.
[[noreturn]] void open_failure(const std::string& name, int error) {
    std::vector<std::string> lines{"Opening the Bimodalseas file is a problem."};
    if (name.empty())
        lines.emplace_back("NO file name found.");
    else if (error == ENOENT)
        lines.push_back("File " + name + " not found.");
    else
        lines.insert(lines.end(), {"File " + name + " cannot be opened.", OPEN_FAILURE_REASON(error, name)});
    lines.insert(lines.end(), {" ", "Error number=" + std::to_string(error)});
    FATAL_MESSAGE(lines);
}

[[noreturn]] void own_table(const std::string& name) {
    FATAL_MESSAGE({" ", "The bimodal seas file " + name, "has the name of the density (DNS) or direction (DIR)",
                   "file that is made from it, and would be overwritten.", " ",
                   "Please give the bimodal seas file another extension."});
}

// Sets the sequential reading of the bimodal seas file apart: line numbers for the messages, the
// fields of the fixed layout and the rows of the matrix.
class SeaFile {
public:
    SeaFile(std::int32_t unit, std::string name) : unit_(unit), name_(std::move(name)) {}

    // The next line (at most 100 characters before the matrix); the file must hold it.
    std::string next(std::string_view what, bool header = true) {
        std::string line;
        const ReadStatus status =
            header ? read_text_line(unit_, line, HEADER_LINE_LENGTH, LongLines::NONE, "A line before the energy matrix")
                   : read_text_line(unit_, line, MATRIX_LINE_LENGTH, LongLines::NONE, "A line of the energy matrix");
        // A read error names the last line that was read well. Any other non-Ok status is taken as
        // the file ending before WHAT.
        if (status == ReadStatus::Error)
            FATAL_MESSAGE({" ", "The bimodal seas file " + name_,
                           "cannot be read after line " + std::to_string(number_) + ".", " ", "Please correct."});
        if (status != ReadStatus::Ok)
            FATAL_MESSAGE({" ", "The bimodal seas file " + name_, "ends before " + std::string(what) + ".", " ",
                           "Please correct."});
        // The counter advances only after a good read, so bad_value names the line that holds the
        // bad field.
        ++number_;
        return CONTROLS_AS_BLANKS(line);
    }

    void skip(int lines, std::string_view what) {
        for (int k = 0; k < lines; ++k) next(what);
    }

    // A count in columns 1-3 (up to a comma); a blank field counts 0.
    std::int32_t count(std::string_view what) {
        const std::string line = next(what);
        std::string_view field = std::string_view(line).substr(0, COUNT_COLUMNS);
        // Example: '12,text' gives the field '12,' and then '12'. A blank field parses as Empty
        // and leaves 0, which read_sea_file then refuses.
        field = field.substr(0, field.find(','));
        std::int32_t value = 0;
        const ParseResult result = parse_int32(field, value);
        // Letters, overflow or any other parse result stops the run with the line echoed.
        if (result != ParseResult::Ok && result != ParseResult::Empty) bad_value(what, line);
        return value;
    }

    // A real in columns 1-10; a blank field counts 0.
    float real(std::string_view what) {
        const std::string line = next(what);
        // Only this reader lets a blank field count as 0; first_field and row refuse it.
        return number(std::string_view(line).substr(0, VALUE_COLUMNS), what, line, true);
    }

    // A real, the first comma-separated field of the line.
    float first_field(std::string_view what) {
        const std::string line = next(what);
        const std::string_view all(line);
        // There is no column limit here: the whole first field counts, so '2.5E-3,units' gives
        // 2.5E-3.
        return number(all.substr(0, all.find(',')), what, line, false);
    }

    // The N values of matrix row ROW (blanks, tabs or commas between values), from a new line on.
    void row(std::int32_t row, std::int32_t n, std::vector<float>& values) {
        // Lines are read until N values are gathered. Values beyond N on the last line are
        // dropped, and a line of separators only adds nothing. The next row therefore always
        // starts on a fresh line.
        values.clear();
        const std::string what = "row " + std::to_string(row) + " of the energy matrix";
        while (static_cast<std::int32_t>(values.size()) < n) {
            const std::string line = next(what, false);
            std::size_t p = 0;
            while (p < line.size() && static_cast<std::int32_t>(values.size()) < n) {
                const std::size_t start = line.find_first_not_of(" \t,", p);
                if (start == std::string::npos) break;
                // min turns npos at the line's end into the line length. The field between start
                // and end is never empty, so number never sees Empty here.
                const std::size_t end = std::min(line.find_first_of(" \t,", start), line.size());
                values.push_back(number(std::string_view(line).substr(start, end - start), what, line, false));
                p = end;
            }
        }
    }

    const std::string& name() const { return name_; }

private:
    // The field is parsed as a single-precision real. Empty gives 0 only when BLANK_IS_ZERO;
    // otherwise it stops the run like any bad value.
    float number(std::string_view field, std::string_view what, const std::string& line, bool blank_is_zero) {
        double value = 0.0;
        const ParseResult result = parse_number(field, NumberForm::Real4, value);
        if (result == ParseResult::Empty && blank_is_zero) return 0.0f;
        if (result != ParseResult::Ok) bad_value(what, line);
        return static_cast<float>(value);
    }

    [[noreturn]] void bad_value(std::string_view what, const std::string& line) {
        // At most the first 100 characters are echoed, even for a long matrix line.
        FATAL_MESSAGE({" ", "The bimodal seas file " + name_,
                       "holds no valid " + std::string(what) + " in line " + std::to_string(number_) + ":",
                       "    " + line.substr(0, HEADER_LINE_LENGTH), " ", "Please correct."});
    }

    std::int32_t unit_;
    std::string name_;
    // Lines read so far, used as the line number in messages.
    std::int64_t number_ = 0;
};

// TRUE when every difference of consecutive VALUES from the third value on equals the one before
// it, to the relative tolerance.
bool constant_steps(std::span<const float> values) {
    // Each step is compared with the step before it, relative to that one, and fewer than three
    // values always pass. Example: 0.05, 0.10, 0.15 gives steps 0.05 and 0.05, a difference of 0
    // within 5E-5. A step of 0.06 after 0.05 differs by 0.01 and fails.
    for (std::size_t i = 2; i < values.size(); ++i) {
        const double before = static_cast<double>(values[i - 1]) - values[i - 2];
        const double step = static_cast<double>(values[i]) - values[i - 1];
        if (std::fabs(step - before) > STEP_TOLERANCE * std::fabs(before)) return false;
    }
    return true;
}

[[noreturn]] void step_error(std::string_view first_line, std::string_view second_line) {
    FATAL_MESSAGE({" ", first_line, second_line, " ", "Please correct.", " "});
}

void read_frequencies(SeaFile& file, BimodalSeaData& sea, std::int32_t nf) {
    for (std::int32_t i = 1; i <= nf; ++i) sea.frequency(i) = file.real("the frequency " + std::to_string(i));
    // The frequencies lie contiguously from frequency(1), so the span covers exactly the NF values
    // just read.
    if (!constant_steps(std::span<const float>(&sea.frequency(1), static_cast<std::size_t>(nf))))
        step_error("The frequency difference is not the same in all frequency lines", "in the bimodal seas file.");
    // The last difference stands for all steps once they are known to be constant. A constant
    // negative step passes constant_steps and is caught here.
    sea.frequency_step = sea.frequency(nf) - sea.frequency(nf - 1);
    if (!(sea.frequency_step > 0.0f))
        FATAL_MESSAGE({" ", "The frequencies in the bimodal seas file " + file.name(), "do not ascend.", " ",
                       "Please correct."});
}

void read_directions(SeaFile& file, BimodalSeaData& sea, std::int32_t nd) {
    for (std::int32_t j = 1; j <= nd; ++j) sea.direction(j) = file.real("the direction " + std::to_string(j));
    if (!constant_steps(std::span<const float>(sea.direction.data(), static_cast<std::size_t>(nd))))
        step_error("The direction difference is not the same in all direction lines", "in the bimodal seas file.");
    // Example: 0, 10, ..., 350 with nd = 36 gives step 10 and closing 0 + 360 - 350 = 10, so the
    // circle closes. A single direction has step 0 against a closing of 360 and fails here.
    const double step = nd > 1 ? static_cast<double>(sea.direction(nd)) - sea.direction(nd - 1) : 0.0;
    const double closing = (static_cast<double>(sea.direction(1)) + FULL_TURN) - sea.direction(nd);
    if (!(std::fabs(step - closing) <= STEP_TOLERANCE * std::fabs(step)))
        step_error("The direction difference is not correct between first and",
                   "last direction in the bimodal seas file.");
    // The first direction must be at least 0 and the last at most 360, with a positive step
    // between them.
    if (!(step > 0.0 && sea.direction(1) >= 0.0f && sea.direction(nd) <= FULL_TURN))
        FATAL_MESSAGE({" ", "The directions in the bimodal seas file " + file.name(),
                       "do not ascend within 0 to 360 degrees.", " ", "Please correct."});

    const float pi = CONSTANTS.pi;
    for (std::int32_t j = 1; j <= nd; ++j) sea.direction_radians(j) = pi * sea.direction(j) / 180.0f;
    // nd is at least 2 here because the closing check refuses a single direction, so entry 2 is a
    // read direction.
    sea.direction_step = sea.direction_radians(2) - sea.direction_radians(1);
    // The extra entry lies one step past the last direction, so 350 degrees with a step of 10
    // gives 360 degrees in radians.
    sea.direction_radians(nd + 1) = sea.direction_radians(nd) + sea.direction_step;
}

void read_matrix(SeaFile& file, BimodalSeaData& sea) {
    std::vector<float> values;
    // Since maximum starts at 0, an all-zero matrix leaves maximum at 0 and maximum_direction
    // unchanged.
    sea.maximum = 0.0f;
    for (std::int32_t i = 1; i <= sea.frequency_count; ++i) {
        file.row(i, sea.direction_count, values);
        for (std::int32_t j = 1; j <= sea.direction_count; ++j) {
            float e = values[static_cast<std::size_t>(j - 1)] * sea.scale;
            // A product that overflows single precision becomes infinite and stops the run.
            if (!std::isfinite(e))
                FATAL_MESSAGE({" ", "The bimodal seas file " + file.name(),
                               "gives an energy too large for the program in row " + std::to_string(i) + ",",
                               "direction " + std::to_string(j) + " (the value times the scale factor).", " ",
                               "Please correct."});
            // Energy cannot be negative: such values carry none.
            if (e < 0.0f) {
                sea.negative_energy = true;
                e = 0.0f;
            }
            sea.energy(i, j) = e;
            // Strict > keeps the first cell, in row order (frequency, then direction), that holds
            // the maximum.
            if (e > sea.maximum) {
                sea.maximum = e;
                sea.maximum_direction = sea.direction(j);
            }
        }
    }
}

bool same_letters(std::string_view a, std::string_view b) {
    // std::equal with both ranges needs equal lengths, so "DNS" matches "dns" or "Dns" but not
    // "dnsx".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// The DNS or DIR file would replace the bimodal seas file itself: its extension is one of theirs
// (in any case), or a table's name leads to the file itself.
void refuse_own_tables(const BimodalSeaData& sea, const std::string& name) {
    const std::size_t separator = name.find_last_of("/\\");
    const std::string_view file_part =
        std::string_view(name).substr(separator == std::string::npos ? 0 : separator + 1);
    const std::size_t point = file_part.find('.');
    const std::string_view extension = point == std::string_view::npos ? std::string_view() : file_part.substr(point + 1);
    if (same_letters(extension, "DNS") || same_letters(extension, "DIR")) own_table(name);
    for (std::string_view kind : {std::string_view("dns"), std::string_view("dir")}) {
        const TablePath table = BIMODAL_TABLE_PATH(sea.file_path, kind);
        std::error_code ec;
        // With an error_code, a table that does not exist yet makes equivalent return false
        // instead of throwing.
        if (table.error == 0 && std::filesystem::equivalent(table.path, sea.file_path, ec)) own_table(name);
    }
}

}  // namespace

namespace bimodal {

void read_sea_file(BimodalSeaData& sea) {
    const std::string name = sea_file_name();
    const std::int32_t unit = FREEFILE(FIRST_FREE_UNIT);
    OpenSpec how;
    how.name = name;
    how.status = UnitStatus::Old;
    how.action = UnitAction::Read;
    const int error = UNITS().open(unit, how);
    if (error != 0) open_failure(name, error);
    NOTE_INPUT_FILE(unit, name, "bimodal seas file");
    // file_path must be set before refuse_own_tables, which compares the table paths with it.
    sea.file_path = UNITS().name(unit);
    refuse_own_tables(sea, name);

    SeaFile file(unit, name);
    file.skip(LEADING_TEXT_LINES, "the number of frequencies");
    const std::int32_t nf = file.count("number of frequencies");
    if (nf < 1)
        FATAL_MESSAGE({" ", "The bimodal seas file " + name, "gives no frequency (line 9).", " ", "Please correct."});
    // Two frequencies at least are needed, because the step is the difference of the last two.
    if (nf == 1)
        FATAL_MESSAGE({" ", "The bimodal seas file " + name, "holds a single frequency, so no frequency step",
                       "can be found for its density table.", " ", "Please correct."});
    // Frequencies come before directions because allocate_directions sizes the matrix from
    // frequency_count.
    sea.allocate_frequencies(nf);
    read_frequencies(file, sea, nf);

    file.skip(TEXT_LINES_BEFORE_DIRECTIONS, "the number of directions");
    const std::int32_t nd = file.count("number of directions");
    if (nd < 1)
        FATAL_MESSAGE({" ", "The bimodal seas file " + name, "gives no direction.", " ", "Please correct."});
    sea.allocate_directions(nd);
    read_directions(file, sea, nd);

    file.skip(TEXT_LINES_BEFORE_SCALE, "the scale factor");
    // The factor 180/pi turns densities per degree into densities per radian.
    sea.scale = file.first_field("scale factor") * CONSTANTS.rad_to_deg;
    read_matrix(file, sea);
    // The unit is closed before the warning, and the file has been read in full by then.
    UNITS().close(unit);

    if (sea.negative_energy)
        WARNING_MESSAGE({" ", "WARNING", " ", "The bimodal seas file " + name,
                         "holds negative energies; they are taken as 0.", " "});
}

}  // namespace bimodal
}  // namespace ruvo
