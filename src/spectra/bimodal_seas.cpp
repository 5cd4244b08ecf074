/*
 * Turns a bimodal sea read from its file into the state behind the DNS and DIR tables, and checks
 * it against the boards' generation range. BIMODALSEAS runs a fixed sequence on one
 * BimodalSeaData: read, rotate, range, energetic band, range check, grid, tables. Each step uses
 * fields set by the steps before it. rotate needs maximum_direction, generation_range needs
 * rotation, and check_range needs both the intervals and the energetic flags.
 */
#include "spectra/bimodal_seas.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_files.hpp"
#include "driver/directives.hpp"
#include "driver/named_files.hpp"
#include "driver/sizing_components.hpp"
#include "driver/sizing_seas.hpp"
#include "driver/wavetype.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/file_names.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"
#include "spectra/bimodal_file.hpp"
#include "spectra/bimodal_tables.hpp"
#include "spectra/spectral_support.hpp"

namespace ruvo {
namespace {

// Energies above 2% of the maximum count as energetic.
constexpr float THRESHOLD_FACTOR = 0.02f;
constexpr float FULL_TURN = 360.0f;   // degrees

// The density and direction tables of a bimodal sea are made from its file; a DENSITY or
// DIRECTION block of its own would be read in their place.
void no_own_tables() {
    // Either block present stops the run, since both tables come from the file.
    for (const std::string_view block : {"DENSITY", "DIRECTION"}) {
        if (!find_from_top(block)) continue;
        FATAL_MESSAGE({" ", "A BIMODALSEAS wave type found and", "a " + std::string(block) + "-block:", " ",
                       "   " + std::string(found_block_line()), " ",
                       "The " + std::string(block == "DENSITY" ? "density" : "direction") +
                           " table of a bimodal sea is made",
                       "from its bimodal seas file.", "Only one is allowed.", " ", "Please correct."});
    }
}

// The warning box of a sea whose energetic directions lie partly outside the generation range:
// which of them can be generated.
void partly_in_range(const BimodalSeaData& sea) {
    std::vector<std::string> lines{" ", "WARNING", " ", "Maybe it is not possible to generate all",
                                   "directions with energy.", " ", "Overview:", "^^^^^^^^^"};
    for (std::int32_t j = 1; j <= sea.direction_count; ++j) {
        // Each direction gets one verdict: not energetic, inside one of the generation intervals,
        // or outside them.
        const char* verdict = !sea.energetic(j)                  ? "need not to be generated."
                              : sea.in_range(sea.direction(j)) ? "can be generated."
                                                               : "can not be generated.";
        lines.push_back("Direction " + fmt_F(sea.direction(j), 6, 2) + " " + verdict);
    }
    lines.emplace_back(" ");
    WARNING_MESSAGE(lines);
}

// The highest (STEP -1, from FROM down to TO) or lowest (STEP 1) energetic direction; 0 when none.
std::int32_t first_energetic(const FlagArray& energetic, std::int32_t from, std::int32_t to, std::int32_t step) {
    // Walks from FROM toward TO in steps of STEP and returns the first flagged index, or 0 when no
    // index in the range is flagged.
    for (std::int32_t j = from; step > 0 ? j <= to : j >= to; j += step)
        if (energetic(j)) return j;
    return 0;
}

}  // namespace

void BimodalSeaData::allocate_frequencies(std::int32_t nf) {
    frequency_count = nf;
    // nf+2 entries hold frequency(0..nf+1); the rows just beyond the file's ends are filled by
    // energetic_band.
    frequencies.allocate(nf + 2, 0.0f);
}

void BimodalSeaData::allocate_directions(std::int32_t nd) {
    direction_count = nd;
    direction.allocate(nd, 0.0f);
    direction_radians.allocate(nd + 1, 0.0f);
    // Sized from frequency_count, so allocate_frequencies must already have run.
    energies.allocate(frequency_count + 2, nd, 0.0f);
    // make_unique<bool[]> value-initializes, so every flag starts false.
    energetic.allocate(nd);
}

bool BimodalSeaData::in_range(float x) const {
    // The intervals are closed, and with interval_count 0 no direction is in range.
    for (std::int32_t i = 1; i <= interval_count; ++i)
        if (interval_low(i) <= x && x <= interval_high(i)) return true;
    return false;
}

namespace bimodal {

float to_circle(float x) {
    // Examples: -30 gives an fmod of -30 and then 330; 370 gives 10; 720 gives 0. The last test
    // maps a sum that rounds to 360 onto 0.
    if (x >= 0.0f && x <= FULL_TURN) return x;
    float r = std::fmod(x, FULL_TURN);
    if (r < 0.0f) r += FULL_TURN;
    return r < FULL_TURN ? r : 0.0f;
}


void rotate(BimodalSeaData& sea) {
    sea.rotation = 0.0f;
    // Without an ANGLE line the rotation stays 0.
    if (!find_from_top("ANGLE")) return;
    const std::string_view line = found_block_line();
    float angle = 0.0f;
    UNFORM(line, static_cast<std::int32_t>(line.size()), 2, "R4", angle, ",");
    // Example: an angle of 45 with a maximum at 90 gives -45; the rotation itself is not reduced
    // to 0..360.
    sea.rotation = to_circle(angle) - sea.maximum_direction;
}

void generation_range(BimodalSeaData& sea) {
    const BoardData& b = BOARD_DATA;
    // With two boards the range ends at board 2's right limit; otherwise it ends at board 1's.
    const std::int32_t last_board = b.board_count == 2 ? 2 : 1;
    const float lo = to_circle(b.direction_range(2, last_board) - sea.rotation);
    const float hi = to_circle(b.direction_range(1, 1) - sea.rotation);
    // Both limits lie within 0..360, so the range either is one interval or passes through 0.
    if (lo <= hi) {
        sea.interval_count = 1;
        sea.interval_low(1) = lo;
        sea.interval_high(1) = hi;
    } else {
        sea.interval_count = 2;
        sea.interval_low(1) = 0.0f;
        sea.interval_high(1) = hi;
        sea.interval_low(2) = lo;
        sea.interval_high(2) = FULL_TURN;
    }
}

void energetic_band(BimodalSeaData& sea) {
    const std::int32_t nf = sea.frequency_count;
    const std::int32_t nd = sea.direction_count;
    // Example: a maximum of 5 gives a threshold of 0.1.
    sea.threshold = THRESHOLD_FACTOR * sea.maximum;

    std::int32_t first = 0, last = 0;
    for (std::int32_t i = 1; i <= nf; ++i)
        for (std::int32_t j = 1; j <= nd; ++j)
            if (sea.energy(i, j) > sea.threshold) {
                if (first == 0) first = i;
                last = i;
            }
    // A zero maximum leaves no energy above the threshold, so the run stops here.
    if (first == 0)
        FATAL_MESSAGE({" ", "No energy > 0. found so", "not possible to generate waves.", " ", "Please correct."});
    // The band reaches one row beyond each energetic end. Row 0 or nf+1 gets an extrapolated
    // frequency, so frequency(1) = 0.05 with a step of 0.01 gives frequency(0) = 0.04.
    sea.band_first = first - 1;
    sea.band_last = last + 1;
    if (sea.band_first == 0) sea.frequency(0) = sea.frequency(1) - sea.frequency_step;
    if (sea.band_last == nf + 1) sea.frequency(nf + 1) = sea.frequency(nf) + sea.frequency_step;

    FlagArray& e = sea.energetic;
    for (std::int32_t j = 1; j <= nd; ++j) {
        e(j) = false;
        for (std::int32_t i = 1; i <= nf; ++i)
            if (sea.energy(i, j) > sea.threshold) e(j) = true;
    }

    // The energetic directions widened by a neighbour on either side, the directions on a circle.
    auto mark = [&e, nd](std::int32_t j) {
        if (j >= 1 && j <= nd) e(j) = true;
    };
    // When both ends are energetic, only the inner neighbours 2 and nd-1 are added.
    if (e(1) && e(nd)) {
        mark(2);
        mark(nd - 1);
    } else if (e(1)) {
        // Only the first end is energetic: the highest inner energetic direction gets both
        // neighbours, and nd is added as direction 1's neighbour across the circle.
        if (const std::int32_t j = first_energetic(e, nd - 1, 2, -1); j > 0) {
            mark(j + 1);
            mark(j - 1);
        }
        mark(nd);
        mark(2);
    } else if (e(nd)) {
        if (const std::int32_t j = first_energetic(e, 2, nd - 1, 1); j > 0) {
            mark(j - 1);
            mark(j + 1);
        }
        mark(1);
        mark(nd - 1);
    } else {
        // Neither end is energetic: at least one inner direction is, since first is not 0, so low
        // and high are both 2 or more. Example: low 5 and high 9 mark 4, 6, 10 and 8.
        const std::int32_t low = first_energetic(e, 2, nd - 1, 1);
        const std::int32_t high = first_energetic(e, nd - 1, 2, -1);
        if (low == high) {
            mark(low - 1);
            mark(low + 1);
        } else {
            mark(low - 1);
            std::int32_t remembered = 0;
            if (e(low + 1))
                remembered = low + 1;
            else
                mark(low + 1);
            // Every mark so far is at most high, so top equals high. When low+1 is high itself,
            // top-1 is low and is not marked again.
            const std::int32_t top = first_energetic(e, nd - 1, 2, -1);
            mark(top + 1);
            if (top != remembered) mark(top - 1);
        }
    }
}

void check_range(const BimodalSeaData& sea) {
    if (!sea.in_range(sea.maximum_direction))
        WARNING_MESSAGE({" ", "WARNING", " ", "Direction with maximum energy is",
                         "not in the possible range of generation.", " "});
    // The counts use the widened flags.
    std::int32_t inside = 0, outside = 0;
    for (std::int32_t j = 1; j <= sea.direction_count; ++j) {
        if (!sea.energetic(j)) continue;
        if (sea.in_range(sea.direction(j)))
            ++inside;
        else
            ++outside;
    }
    if (outside == 0) return;
    // No energetic direction in range stops the run; a mix of inside and outside gives the warning
    // box.
    if (inside == 0)
        FATAL_MESSAGE({" ", "For the main angle to be used it was", "not possible to generate waves.", " ",
                       "Please correct."});
    partly_in_range(sea);
}

void grid() {
    read_time_step();
    // duration_given is set only when DURATION is read.
    if (read_wanted_duration()) GRID_DATA.duration_given = true;
    spectral_grid();
}

}  // namespace bimodal

void BIMODALSEAS() {
    WavetypeData& w = WAVETYPE_DATA;
    bool query = true;
    CHECK_WAVETYPE_BLOCKS(query);
    // Only a BIMODALSEAS block leaves query true; any other block just clears the flag.
    if (!query) {
        w.bimodal = false;
        return;
    }
    PAGN2(PageWord::PROGRESS, "Handle BimodalSeas spectrum");
    w.bimodal = true;
    no_own_tables();

    const NamedFile sea_file = BIMODAL_SEAS_FILE_NAME();
    // A missing BIMODALSEAS-FILE line stops the run.
    if (!sea_file.line)
        FATAL_MESSAGE({" ", "Asked for the BimodalSeas spectrum", "but no command BiModalSeas-File found.", " ",
                       "It is obliged for this type."});
    w.bimodal_file = sea_file.name;
    // The reader's sea_file_name takes the name up to this length.
    w.bimodal_file_length = w.bimodal_file.length();

    // The working state lives only for this call; the later run reads the DNS and DIR files
    // instead.
    BimodalSeaData sea;
    bimodal::read_sea_file(sea);
    bimodal::rotate(sea);
    bimodal::generation_range(sea);
    bimodal::energetic_band(sea);
    bimodal::check_range(sea);
    bimodal::grid();
    bimodal::write_tables(sea);
}

}  // namespace ruvo
