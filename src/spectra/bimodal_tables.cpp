#include "spectra/bimodal_tables.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "Ruvogen/input_files.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_files.hpp"
#include "driver/file_name_check.hpp"
#include "driver/named_files.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "numerics/interpolation.hpp"
#include "numerics/random.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"
#include "platform/whole_file.hpp"

namespace ruvo {
namespace {

constexpr float EMPTY_BIN_SHARE = 0.01f;    // of the threshold: the weight of a bin without energy
constexpr float LAST_BIN_WEIGHT = 1.0E-10f;
constexpr int DRAW_ATTEMPTS = 101;
constexpr float GRID_INDEX_LIMIT = 1.0E9f;
constexpr float HALF = 0.5f;
constexpr float TENTH = 0.1f;
constexpr int ROUNDING_STEPS = 4;           // ulps searched for a frequency that reads back exactly
constexpr std::string_view JUMP_MARKER = "1.E10";
// The largest density that the density reader takes from a table: a larger one would be refused
// there, in a box about the density file rather than the bimodal seas file it was made from.
constexpr float MAX_TABLE_DENSITY = 1.0E10f;

[[noreturn]] void too_many_frequencies(const std::string& name, double count) {
    FATAL_MESSAGE({" ", "The density table made from the bimodal seas file", name,
                   "would need " + e12(count) + " frequencies at the frequency step",
                   "of the run (" + e12(GRID_DATA.df) + " Hz); at most " +
                       std::to_string(MAX_BIMODAL_GRID_FREQUENCIES) + " can be used.",
                   " ", "Please check the frequencies or use a shorter DURATION."});
}

[[noreturn]] void negative_frequency(const std::string& name, float first) {
    FATAL_MESSAGE({" ", "The density table made from the bimodal seas file", name,
                   "would start at a negative frequency (" + e12(first) + " Hz):",
                   "the band with energy, one frequency step wider on each side,", "must lie at or above 0 Hz.",
                   " ", "Please correct."});
}

// X in Hz as a table gives it: times the frequency factor, chosen among its neighbours so that the
// readers' division by the factor gives X back (a frequency table in rad/s reads back in Hz), or
// the value nearest to X where single precision has none that does.
float table_frequency(float x) {
    const float factor = DIRECTIVE_DATA.frequency_factor;
    float best = x * factor;
    if (factor == 1.0f) return best;
    auto miss = [x, factor](float y) { return std::fabs(static_cast<double>(y / factor) - x); };
    float down = best, up = best;
    for (int k = 0; k < ROUNDING_STEPS && miss(best) > 0.0; ++k) {
        down = std::nextafter(down, -std::numeric_limits<float>::infinity());
        up = std::nextafter(up, std::numeric_limits<float>::infinity());
        if (miss(down) < miss(best)) best = down;
        if (miss(up) < miss(best)) best = up;
    }
    return best;
}

// A number as free-format text without blanks.
std::string number_text(float x) {
    std::string text = fmt_free(x);
    std::erase(text, ' ');
    return text;
}

// One set of the direction file.
std::string direction_set(float frequency, float direction) {
    return number_text(table_frequency(frequency)) + "," + fmt_F(direction, 6, 2);
}
std::string jump_set(float frequency) {
    return number_text(table_frequency(frequency)) + "," + std::string(JUMP_MARKER);
}

// Draws the direction of one grid frequency from the energies ENERGY(1..nd) of its direction bins:
// TRUE with DIRECTION (degrees, file frame) when one falls into a bin with energy and into the
// generation range within the allowed attempts.
bool draw_direction(const BimodalSeaData& sea, const std::vector<float>& energy, const FArray1<float>& border,
                    FArray1<float>& cumulative, FlagArray& has_energy, float& direction) {
    const std::int32_t nd = sea.direction_count;
    const float empty_bin = EMPTY_BIN_SHARE * sea.threshold * sea.direction_step;
    bool any = false;
    cumulative(1) = 0.0f;
    for (std::int32_t j = 1; j <= nd; ++j) {
        float v = energy[static_cast<std::size_t>(j - 1)];
        has_energy(j) = v > 0.0f;
        if (!has_energy(j)) v = j < nd ? empty_bin : v + LAST_BIN_WEIGHT;
        any = any || has_energy(j);
        cumulative(j + 1) = cumulative(j) + v;
    }
    if (!any) return false;

    const float total = cumulative(nd + 1);
    for (std::int32_t j = 1; j <= nd + 1; ++j) cumulative(j) /= total;
    const std::span<const float> c(cumulative.data(), static_cast<std::size_t>(nd + 1));
    const std::span<const float> b(border.data(), static_cast<std::size_t>(nd + 1));
    // A draw that rounds onto the last border still belongs to the last bin.
    const float below_turn = std::nextafter(border(nd + 1), 0.0f);
    std::int32_t interval = 0;  // of the previous attempt; a draw kept below the last border never uses it
    for (int attempt = 1; attempt <= DRAW_ATTEMPTS; ++attempt) {
        const float r = PARK_MILLER();
        float d = 0.0f;
        LININT(c, b, nd + 1, r, d);
        d = std::min(d, below_turn);
        if (!ALLOWEDTOUSE(d, b, has_energy.span(), nd + 1, interval)) continue;
        direction = d * CONSTANTS.rad_to_deg;
        if (direction > 360.0f) direction -= 360.0f;
        if (sea.in_range(direction)) return true;
    }
    return false;
}

// The density that grid frequency I carries: the energies of the file directions that lie in the
// generation range, each counted for every interval that holds it.
float density_in_range(const BimodalSeaData& sea, const std::vector<float>& energy) {
    float sum = 0.0f;
    for (std::int32_t j = 1; j <= sea.direction_count; ++j)
        for (std::int32_t k = 1; k <= sea.interval_count; ++k)
            if (sea.interval_low(k) <= sea.direction(j) && sea.direction(j) <= sea.interval_high(k))
                sum += energy[static_cast<std::size_t>(j - 1)];
    return sum;
}

void write_table(std::string_view extension, std::string_view kind, const BimodalSeaData& sea,
                 const std::vector<std::string>& lines) {
    WavetypeData& w = WAVETYPE_DATA;
    GUMEXT(w.bimodal_file.span(), w.bimodal_file_length, extension);
    const TablePath table = BIMODAL_TABLE_PATH(sea.file_path, extension);
    const int error = table.error != 0 ? table.error : write_whole_text_file(table.path, lines);
    if (error == 0) return;
    FATAL_MESSAGE({" ", "The " + std::string(kind) + " file " + table.path,
                   "made from the bimodal seas file " + std::string(sea.file_path),
                   "cannot be written: " + unit_error_text(error) + ".", " ", "Please correct."});
}

}  // namespace

void LININT(std::span<const float> x, std::span<const float> y, std::int32_t n, float value, float& result) {
    std::int32_t& bracket = LININT_DATA.bracket;
    HUNT(x, n, value, bracket);
    const auto at = [](std::span<const float> t, std::int32_t i) { return t[static_cast<std::size_t>(i - 1)]; };
    if (bracket <= 0) {
        result = at(y, 1);
    } else if (bracket >= n) {
        result = at(y, n);
    } else {
        const float xt[2] = {at(x, bracket), at(x, bracket + 1)};
        const float yt[2] = {at(y, bracket), at(y, bracket + 1)};
        result = INTERPOLATE(value, xt, yt);
    }
}

namespace bimodal {

GridTables grid_tables(const BimodalSeaData& sea) {
    const float df = GRID_DATA.df;
    const std::int32_t nd = sea.direction_count;
    GridTables g;

    // The multiples of df from the one at or just below the band's first frequency to the one at
    // or just above its last.
    const float q_low = (sea.frequency(sea.band_first) + GRID_EDGE_MARGIN * df) / df;
    const float q_high = (sea.frequency(sea.band_last) - GRID_EDGE_MARGIN * df) / df;
    if (!(std::fabs(q_low) < GRID_INDEX_LIMIT && std::fabs(q_high) < GRID_INDEX_LIMIT))
        too_many_frequencies(sea.file_path, std::fabs(static_cast<double>(q_high) - q_low) + 2.0);
    const auto k_low = static_cast<std::int64_t>(q_low);
    const std::int64_t count = std::max<std::int64_t>(static_cast<std::int64_t>(q_high) - k_low + 2, 1);
    if (count > MAX_BIMODAL_GRID_FREQUENCIES) too_many_frequencies(sea.file_path, static_cast<double>(count));
    g.grid_first = static_cast<std::int32_t>(k_low);
    g.grid_count = static_cast<std::int32_t>(count);
    const std::int32_t nk = g.grid_count;
    g.grid_frequency.allocate(nk);
    for (std::int32_t i = 1; i <= nk; ++i) g.grid_frequency(i) = static_cast<float>(g.grid_first + i - 1) * df;
    if (g.grid_frequency(1) < 0.0f) negative_frequency(sea.file_path, g.grid_frequency(1));

    // The band's frequencies and, for every energetic direction, its column of energies.
    const std::int32_t nb = sea.band_last - sea.band_first + 1;
    std::vector<float> band_frequency(static_cast<std::size_t>(nb));
    std::vector<std::vector<float>> band_energy(static_cast<std::size_t>(nd));
    for (std::int32_t m = 0; m < nb; ++m) band_frequency[static_cast<std::size_t>(m)] = sea.frequency(sea.band_first + m);
    for (std::int32_t j = 1; j <= nd; ++j) {
        if (!sea.energetic(j)) continue;
        auto& column = band_energy[static_cast<std::size_t>(j - 1)];
        column.resize(static_cast<std::size_t>(nb));
        for (std::int32_t m = 0; m < nb; ++m) column[static_cast<std::size_t>(m)] = sea.energy(sea.band_first + m, j);
    }

    // The borders of the direction bins: bin j covers border(j) <= d < border(j+1).
    FArray1<float> border(nd + 1, 0.0f);
    for (std::int32_t j = 2; j <= nd; ++j) border(j) = sea.direction_radians(j - 1) + HALF * sea.direction_step;
    border(nd + 1) = CONSTANTS.two_pi;

    PAGN2(PageWord::PROGRESS, "Assign spectral values");
    g.grid_direction.allocate(nk, 0.0f);
    g.grid_fallback.allocate(nk);
    g.density.allocate(nk, 0.0f);
    FArray1<float> cumulative(nd + 1, 0.0f);
    FlagArray has_energy;
    has_energy.allocate(nd);
    std::vector<float> energy(static_cast<std::size_t>(nd));
    for (std::int32_t i = 1; i <= nk; ++i) {
        const float f = g.grid_frequency(i);
        const std::int32_t bracket = GET_POINTER(f, band_frequency, nb);
        for (std::int32_t j = 1; j <= nd; ++j) {
            const auto& column = band_energy[static_cast<std::size_t>(j - 1)];
            energy[static_cast<std::size_t>(j - 1)] =
                column.empty() ? 0.0f
                               : INTERPOLATE_IN_ARRAY(bracket, f, band_frequency, column, nb) * sea.direction_step;
        }
        float direction = 0.0f;
        if (draw_direction(sea, energy, border, cumulative, has_energy, direction)) {
            g.grid_direction(i) = direction;
            g.density(i) = density_in_range(sea, energy);
        } else {
            // Board 1's normal direction, in the file's frame, and no energy.
            g.grid_fallback(i) = true;
            g.grid_direction(i) = BOARD_DATA.normal_direction(1) - sea.rotation;
        }
    }
    return g;
}

std::vector<std::string> density_lines(const GridTables& grid) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(grid.grid_count) + 1);
    lines.push_back(" Density,Seed,df=" + number_text(table_frequency(GRID_DATA.df)) +
                    ",first=" + number_text(table_frequency(grid.grid_frequency(1))));
    for (std::int32_t i = 1; i <= grid.grid_count; ++i) lines.push_back(fmt_free(grid.density(i)));
    return lines;
}

std::vector<std::string> direction_lines(const BimodalSeaData& sea, const GridTables& grid) {
    const float df = GRID_DATA.df;
    const float h = df * HALF;
    const float e = df * TENTH;
    const std::int32_t nk = grid.grid_count;
    std::vector<std::string> lines;
    lines.reserve(3 * static_cast<std::size_t>(nk));
    for (std::int32_t i = 1; i <= nk; ++i) {
        const float f = grid.grid_frequency(i);
        const float d = to_circle(sea.rotation + grid.grid_direction(i));
        // The first set lies on the first grid frequency, the last on the last one; a single grid
        // frequency gets no jump, which a table may not end with.
        lines.push_back(direction_set(i == 1 ? f : (f - h) + e, d));
        if (i < nk || nk == 1) lines.push_back(direction_set((h + f) - e, d));
        if (i < nk) lines.push_back(jump_set(h + f));
        if (i == nk && nk > 1) lines.push_back(direction_set(f, d));
    }
    return lines;
}

// The densities of the table within what the density reader accepts.
void check_densities(const BimodalSeaData& sea, const GridTables& grid) {
    float largest = 0.0f;
    for (std::int32_t i = 1; i <= grid.grid_count; ++i)
        if (!(grid.density(i) <= largest)) largest = grid.density(i);
    if (largest <= MAX_TABLE_DENSITY) return;
    FATAL_MESSAGE({" ", "The bimodal seas file " + sea.file_path, "gives densities too large for the program:",
                   "the matrix values times the scale factor make a density of",
                   "up to " + e12(largest) + " per Hz; at most " + e12(MAX_TABLE_DENSITY) +
                       " is accepted.",
                   " ", "Please check the scale factor of the file."});
}

void write_tables(const BimodalSeaData& sea) {
    const GridTables grid = grid_tables(sea);
    // The tables take their names now, not at the end of the run: first the names of the run's
    // files are compared, with the tables among its outputs.
    for (const auto& [extension, use] :
         {std::pair{"dns", "density (DNS) file"}, std::pair{"dir", "direction (DIR) file"}}) {
        const std::string name = BIMODAL_TABLE_NAME(WAVETYPE_DATA.bimodal_file.used(), extension);
        const TablePath table = BIMODAL_TABLE_PATH(sea.file_path, extension);
        NOTE_EARLY_OUTPUT(name, table.error == 0 ? table.path : name, use);
    }
    CHECK_FILE_NAMES();
    check_densities(sea, grid);
    PAGN2(PageWord::PROGRESS, "Write to DNS file");
    write_table("dns", "density", sea, density_lines(grid));
    PAGN2(PageWord::PROGRESS, "Write to DIR file");
    write_table("dir", "direction", sea, direction_lines(sea, grid));
}

}  // namespace bimodal
}  // namespace ruvo
