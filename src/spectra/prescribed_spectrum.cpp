/*
 * Reads the density table, from a density file or from the block lines after DENSITY, into
 * frequency, density and phase arrays, and turns it into complex components on the spectral grid.
 * ValueLines hands read_table one value line at a time until END:DENSITY, and read_table spreads
 * the fields into sets. PRESCRIBED_SPECTRAL orders or builds the frequencies, measures the
 * trapezoid area against the boards' cut frequency, and sets SPECTRUM_DATA.alpha and the GRID_DATA
 * component range. Only then does it call GET_SHAPE, which reads those values back to fill C.
 */
#include "spectra/prescribed_spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/sorting.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/value_sets.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "numerics/random.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"
#include "spectra/components.hpp"
#include "spectra/spectral_support.hpp"

namespace ruvo {
namespace {

// The value lines of the table one after the other: the lines of a density file (as the counting
// pass read them, 80 characters each) or the block lines after the DENSITY start line.
class ValueLines {
public:
    // A positive density unit means a file, which is rewound and read from its top; otherwise the
    // table is the block lines after the DENSITY start line.
    ValueLines() : unit_(VALUE_SET_DATA.density_unit) {
        if (unit_ > 0) {
            UNITS().rewind(unit_);
            have_ = next_file_line();
            // At most two header lines, RANDOM and DENSITY in either order.
            const std::string first = have_ ? keyword_ : std::string();
            if (first == "RANDOM" || first == "DENSITY") {
                const std::string other = first == "RANDOM" ? "DENSITY" : "RANDOM";
                have_ = next_file_line();
                // Example: a file that starts RANDOM then DENSITY skips both lines, and so does
                // one that starts DENSITY then RANDOM; a second RANDOM after RANDOM is kept as a
                // value line.
                if (have_ && keyword_ == other) have_ = next_file_line();
            }
        } else {
            find_from_top("DENSITY");
            // This is the start line itself; next_block_line steps to the first line after it.
            block_line_ = READER_DATA.current_line;
            have_ = next_block_line();
        }
    }

    // The current value line; FALSE at the end of the table.
    bool current(std::string_view& line) {
        if (!have_) return false;
        line = unit_ > 0 ? text_.used() : READER_DATA.block_line(block_line_).sub(1, block_length());
        // The END:DENSITY line itself is never handed out as a value line.
        if ((unit_ > 0 ? keyword_ : LINE_KEYWORD(line)) == "END:DENSITY") have_ = false;
        return have_;
    }
    void advance() { have_ = unit_ > 0 ? next_file_line() : next_block_line(); }

private:
    bool next_file_line() {
        std::int32_t n = 0;
        return PLEZEN(unit_, text_.span(), n, nullptr, &keyword_);
    }
    bool next_block_line() {
        ++block_line_;
        // Block reading ends at the reader's line count or at MAX_BLOCK_LINES, whichever comes
        // first, even without END:DENSITY.
        return block_line_ <= READER_DATA.block_line_count && block_line_ <= MAX_BLOCK_LINES;
    }
    std::int32_t block_length() const {
        // A negative or over-long recorded length is clamped into 0 .. LINE_LENGTH before the
        // substring is taken.
        return std::clamp(READER_DATA.block_line_length(block_line_), 0, LINE_LENGTH);
    }

    std::int32_t unit_;
    FixedText<VALUE_FILE_LINE_LENGTH> text_;
    std::string keyword_;   // of the file line in TEXT_, as every reader finds a line's keyword
    std::int32_t block_line_ = 0;
    bool have_ = false;
};

// Every value of the table, stored by its place in its set.
void read_table(FArray1<float>& frequency, FArray1<float>& value, FArray1<float>& phase) {
    const ValueSetData& v = VALUE_SET_DATA;
    const bool data_sampling = v.sampling_kind == "DATA";
    const bool phases = !(v.phase_kind == "SEED");
    const float phase_factor = v.phase_kind == "DEGREE" ? CONSTANTS.deg_to_rad : 1.0f;
    // Each set holds the density, plus the frequency only for DATA sampling, plus the phase unless
    // the phase kind is SEED. Example: DF sampling with PHASE=DEGREE gives a tuple of 2.
    const std::int32_t tuple = (data_sampling ? 2 : 1) + (phases ? 1 : 0);
    const auto sets = static_cast<std::int32_t>(std::min<std::int64_t>(v.density_sets, frequency.extent()));

    ValueLines lines;
    std::string_view line;
    // SET and PLACE carry over from line to line, so one set may be split across lines.
    std::int32_t set = 1, place = 0;
    while (lines.current(line)) {
        FixedText<5> mode("START");
        FixedText<VALUE_FIELD_LENGTH> field;
        std::int32_t n = -1;
        const auto nchars = CHARL(line);
        while (NEXT_PARAMETER(mode.span(), line, nchars, field.span(), n)) {
            float x = 0.0f;
            UNFORM(field.view(), n, 1, "R4", x, ",");
            ++place;
            // Sets past SETS are still parsed and counted, but nothing from them is stored.
            if (set <= sets) {
                // Without a frequency field every place shifts up by one. With DF sampling and
                // phases, place 1 is the density and place 2 the phase.
                const std::int32_t kind = data_sampling ? place : place + 1;   // 1 frequency, 2 density, 3 phase
                if (kind == 1) frequency(set) = x / DIRECTIVE_DATA.frequency_factor;
                if (kind == 2) value(set) = x;
                if (kind == 3) phase(set) = x * phase_factor;
            }
            if (place == tuple) {
                ++set;
                place = 0;
            }
        }
        lines.advance();
    }
}

[[noreturn]] void no_area() {
    FATAL_MESSAGE({" ", "The density table of the " + spectra::spectrum_name() + " wave type",
                   "has no spectral area: its density values are all 0,", "or its frequencies are all the same.",
                   "There is no energy for the wave.", " ", "Please correct."});
}

[[noreturn]] void no_component(float f_first, float f_high) {
    FATAL_MESSAGE({" ", "The density table of the " + spectra::spectrum_name() + " wave type",
                   "gives no spectral component any energy: no frequency",
                   "of the spectral grid (step " + e12(GRID_DATA.df) + " Hz) lies above",
                   "the first frequency of the table (" + e12(f_first) + " Hz)",
                   "and at least one step below " + e12(f_high) + " Hz, the end", "of the table or the maximum frequency.",
                   " ", "Please correct."});
}

}  // namespace

void PRESCRIBED_SPECTRAL(FArray1<std::complex<float>>& C, std::int32_t NDIM, FArray1<float>& DENSITY_FREQUENCY,
                         FArray1<float>& DENSITY_VALUE, FArray1<float>& DENSITY_PHASE,
                         FArray1<float>& DENSITY_PHASE_FREQUENCY, FArray2<float>& PHASE_BLOCK, std::int32_t rows) {
    const ValueSetData& v = VALUE_SET_DATA;
    SpectrumData& s = SPECTRUM_DATA;
    GridData& g = GRID_DATA;
    const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(v.density_sets, DENSITY_FREQUENCY.extent()));

    read_table(DENSITY_FREQUENCY, DENSITY_VALUE, DENSITY_PHASE);
    if (v.sampling_kind == "DATA") {
        // Every value and phase follows its frequency into ascending order.
        if (!(v.phase_kind == "SEED")) {
            for (std::int32_t k = 1; k <= n; ++k) DENSITY_PHASE_FREQUENCY(k) = DENSITY_FREQUENCY(k);
            USRTWR(DENSITY_PHASE_FREQUENCY, n, DENSITY_PHASE);
        }
        USRTWR(DENSITY_FREQUENCY, n, DENSITY_VALUE);
    } else {
        // Example: FIRST 0.05 and DF 0.01 give set 3 the frequency 0.07.
        for (std::int32_t k = 1; k <= n; ++k)
            DENSITY_FREQUENCY(k) = static_cast<float>(k - 1) * v.density_df + v.density_first;
    }

    // The same cut frequency serves for the cut-off area and for the end of the component range.
    const float fcut = std::min(g.F_NYQUIST, spectra::lowest_board_frequency());

    // Trapezoid area of the table, and of its part above fcut.
    double total = 0.0, above = 0.0;
    bool passed = false;
    for (std::int32_t k = 2; k <= n; ++k) {
        const double f0 = DENSITY_FREQUENCY(k - 1), f1 = DENSITY_FREQUENCY(k);
        const double v0 = DENSITY_VALUE(k - 1), v1 = DENSITY_VALUE(k);
        total += 0.5 * (f1 - f0) * (v0 + v1);
        if (passed) {
            above += 0.5 * (f1 - f0) * (v0 + v1);
        } else if (f1 > fcut) {
            passed = true;
            // Two sets of one frequency leave no slope: the table's value before the jump counts.
            const double v_cut = f1 > f0 ? v0 + (v1 - v0) * (fcut - f0) / (f1 - f0) : v0;
            // Example: f0 0.4, f1 0.6, v0 1, v1 3 and fcut 0.5 give v_cut 2, so the part above is
            // 0.5 * 0.1 * 5 = 0.25 of the segment's 0.4.
            above = 0.5 * (f1 - fcut) * (v_cut + v1);
        }
    }
    // A single set, all-zero densities or all-equal frequencies leave total at 0, and NaN also
    // fails this test, so each of these stops the run.
    if (!(total > 0.0)) no_area();
    const double ratio = passed ? above / total : 0.0;

    if (ratio > s.cut_off) {
        const float two_pi = spectra::two_pi();
        std::string allowed = "   Max. freq. allowed : ............ Hz (............ rad/s)";
        // The two 12-dot fields start at offsets 24 and 41. The second offset only stays valid
        // when e12 returns exactly 12 characters.
        allowed.replace(24, 12, e12(fcut));
        allowed.replace(41, 12, e12(static_cast<double>(fcut * two_pi)));
        WARNING_MESSAGE({"WARNING", "=======", " ", "Too much of the spectral area can not be used.",
                         "   Fraction allowed to cut off: " + e12(s.cut_off),
                         "   Really cut off             : " + e12(ratio), allowed, "Solutions:",
                         "   1.  Reset the allowedcut off.", "   2.  Set maximum frequency higher", " "});
    }

    // Alpha scales the whole table area to Hm0^2 / HM0_SQUARE_FACTOR, including the part above
    // fcut. That part is later left out through last_component and is not rescaled.
    s.alpha = static_cast<float>(static_cast<double>(s.hm0 * s.hm0 / HM0_SQUARE_FACTOR) / total);
    if (DEBUG_DATA.report) {
        DEBUG_RECORD("Factor to use     : " + fmt_free(s.alpha));
        DEBUG_RECORD("Hm0 asked for     : " + fmt_free(s.hm0));
        DEBUG_RECORD("Hm0 possible      : " + fmt_free(HM0_FACTOR * static_cast<float>(std::sqrt(total * s.alpha))));
    }

    const float f_first = DENSITY_FREQUENCY(1);
    const float fhigh = std::min(fcut, DENSITY_FREQUENCY(n));
    s.maximum_frequency_handled = true;
    // Component i lies at frequency (i - 1) df, so adding 2 starts one grid step past the index of
    // the table's first frequency.
    g.first_component = spectra::limited_index(f_first / g.df, g.N_IN_SPECTRUM) + 2;
    // There is no +1 here, so the last component sits at (index - 1) df, one step below the grid
    // index of fhigh plus the margin.
    g.last_component = spectra::limited_index((fhigh + GRID_EDGE_MARGIN * g.df) / g.df, g.N_IN_SPECTRUM);
    if (g.last_component < g.first_component) no_component(f_first, fhigh);
    g.frequency_low = static_cast<float>(g.first_component - 1) * g.df;
    g.frequency_high = static_cast<float>(g.last_component - 1) * g.df;

    GET_SHAPE(C, NDIM, DENSITY_FREQUENCY, DENSITY_VALUE, DENSITY_PHASE, PHASE_BLOCK, rows);
}

void GET_SHAPE(FArray1<std::complex<float>>& C, std::int32_t, const FArray1<float>& DENSITY_FREQUENCY,
               const FArray1<float>& DENSITY_VALUE, const FArray1<float>& DENSITY_PHASE, FArray2<float>& PHASE_BLOCK,
               std::int32_t) {
    const ValueSetData& v = VALUE_SET_DATA;
    const GridData& g = GRID_DATA;
    const double alpha = SPECTRUM_DATA.alpha;
    const double df = g.df;
    // NDIM and rows go unused. Only entries first_component .. last_component of C are written;
    // the other entries keep what they held.
    const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(v.density_sets, DENSITY_FREQUENCY.extent()));
    auto density = [&](double f) { return SPEK_INTERPOLATE(f, DENSITY_FREQUENCY.data(), DENSITY_VALUE.data(), n); };
    // The amplitude of the density at F, rounded to single precision.
    auto amplitude = [&](double f) { return static_cast<double>(static_cast<float>(std::sqrt(2.0 * alpha * density(f) * df))); };
    auto set = [&](std::int32_t i, double a, double phase) {
        C(i) = {static_cast<float>(a * std::cos(phase)), static_cast<float>(a * std::sin(phase))};
    };

    // With given phases, no random numbers are drawn and the seed goes unused.
    if (!(v.phase_kind == "SEED")) {
        for (std::int32_t i = g.first_component; i <= g.last_component; ++i) {
            const double f = (i - 1) * df;
            set(i, amplitude(f), SPEK_INTERPOLATE(f, DENSITY_FREQUENCY.data(), DENSITY_PHASE.data(), n));
        }
        return;
    }

    // A whole number held as a real becomes that integer, also below zero.
    std::int32_t iseed = spectra::seed_integer(static_cast<double>(v.density_seed) + 0.001);
    if (v.density_seed < 0.0f) iseed -= 1;
    const FixedText<12>& method = SPECTRUM_DATA.random_method;
    // The phases are interpolated in the PHASE block, using column 1 as frequencies and column 2
    // as phases over phase_sets rows; the seed goes unused.
    if (method == "TABLE") {
        for (std::int32_t i = g.first_component; i <= g.last_component; ++i) {
            const double f = (i - 1) * df;
            set(i, amplitude(f), SPEK_INTERPOLATE(f, PHASE_BLOCK.column(1), PHASE_BLOCK.column(2), v.phase_sets));
        }
    } else if (method == "COEFFICIENT") {
        // Each amplitude uses the mean density at the two half-step midpoints around its
        // component. v_prev carries one midpoint over, so each is interpolated once. Example:
        // component 3 with df 0.01 uses 0.015 and 0.025 Hz.
        double v_prev = alpha * density((g.first_component - 1.5) * df);
        for (std::int32_t i = g.first_component; i <= g.last_component; ++i) {
            const double v_next = alpha * density((i - 0.5) * df);
            // Unlike amplitude, this has no factor 2; the normal coefficient from CNOR2 supplies
            // both the real and the imaginary part.
            const double a = static_cast<float>(std::sqrt(0.5 * (v_next + v_prev) * df));
            const std::complex<float> uw = CNOR2(iseed);
            C(i) = {static_cast<float>(a * uw.real()), static_cast<float>(a * uw.imag())};
            v_prev = v_next;
        }
    } else {
        const float two_pi = spectra::two_pi();
        // Any other method, PHASE among them, draws one phase per component as 2 pi times RAN3.
        for (std::int32_t i = g.first_component; i <= g.last_component; ++i) {
            const double a = amplitude((i - 1) * df);
            set(i, a, two_pi * RAN3(iseed));
        }
    }
}

}  // namespace ruvo
