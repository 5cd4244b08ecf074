#include "driver/sizing_components.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cassert>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/sorting.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/nsamp.hpp"
#include "driver/sampling_check.hpp"
#include "driver/sizing_measurement.hpp"
#include "driver/sizing_seas.hpp"
#include "driver/sizing_support.hpp"
#include "model/constants.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/low_cut.hpp"
#include "platform/fortran_format.hpp"
#include "platform/stop.hpp"

namespace ruvo {
namespace {

using sizing::found_line;
using sizing::line_value;
using sizing::lowest_board_frequency;
using sizing::named_value;
using sizing::NO_UPPER_BOUND;

constexpr float DEFAULT_ACCURACY = 0.001f;   // s
constexpr float DEFAULT_DURATION = 900.0f;   // s, also the default MAX-DURATION
constexpr float MIN_HEIGHT = 0.001f;         // m
constexpr float MIN_PERIOD = 0.001f;         // s, and the lowest FREQUENCY as written
constexpr float MIN_ACCURACY = 1.0E-10f;     // s

// How a search for the closing series ends: with the series, or without it because the accuracy is
// not reached within the maximum duration or within MAX_SERIES_SAMPLES samples.
enum class SeriesFit { MADE, BEYOND_MAXIMUM, BEYOND_SAMPLE_LIMIT };

SeriesFit fit_series(OneBased<float, MAX_COMPONENTS>& period_used, std::int32_t n, float dt, float accuracy,
                     float max_duration, std::int32_t& sample_count, FArray1<std::int32_t>& periods);

// A free-format number written into READER_DATA.parameter, leading blanks included.
std::string parameter_number(std::int32_t value) {
    READER_DATA.parameter = fmt_free(value);
    READER_DATA.parameter_length = CHARL(READER_DATA.parameter);
    return std::string(READER_DATA.parameter.sub(1, READER_DATA.parameter_length));
}

// The tests of component J against the time step, the boards and the accuracy. The
// multi-chromatic boxes show the COMPONENT line (SHOWN), the regular ones only in the frequency
// test, where SHOWN is the PERIOD or FREQUENCY line just read.
bool given_as_period(std::int32_t j) { return COMPONENT_DATA.given_as(j) == "PERIOD"; }

void test_sampling(std::int32_t j, bool multi, const std::string& shown) {
    if (!(COMPONENT_DATA.period(j) < GRID_DATA.dt)) return;
    const bool as_period = given_as_period(j);
    const std::string first = as_period ? "The sampling rate (dt) for the generation" : "The frequency of the wave period";
    const std::string second =
        as_period ? "is greater than the wave period." : "is too great for the sampling rate (dt) for generation.";
    if (multi) FATAL_MESSAGE({" ", "Directive:", shown, first, second, " ", "Please correct."});
    FATAL_MESSAGE({" ", first, second, " ", "Please correct."});
}

void test_frequency(std::int32_t j, float fmax, const std::string& shown) {
    if (!(COMPONENT_DATA.frequency(j) > fmax)) return;
    const std::string first =
        given_as_period(j) ? "The given wave period is such that it is greater" : "The given wave frequency is greater";
    FATAL_MESSAGE({" ", "Directive:", shown, first, "than the allowed frequency.", " ", "Please correct."});
}

void test_accuracy(std::int32_t j, bool multi, const std::string& shown) {
    if (!WAVETYPE_DATA.cyclic() || COMPONENT_DATA.period(j) > COMPONENT_DATA.accuracy) return;
    if (multi)
        FATAL_MESSAGE({" ", "Directive:", shown, "The accuracy for CYCLIC generation", "is greater than the wave period.",
               "The accuracy must be small compared", "to the wave period.", " ", "Please correct."});
    FATAL_MESSAGE({" ", "The accuracy for CYCLIC generation", "is greater than the wave period.",
           "The accuracy must be small compared", "to the wave period.", " ", "Please correct."});
}

// TRUE when the steering's low cut removes component J: with PERIODS(J) whole periods in the
// series it is component PERIODS(J) + 1 of every steering series, whose first STEERING_CUT_COUNT
// components the correction chain removes.
bool below_low_cut(std::int32_t j, const FArray1<std::int32_t>& periods) {
    const ComponentData& c = COMPONENT_DATA;
    return periods(j) + 1 <= STEERING_CUT_COUNT(c.series_df(GRID_DATA.dt), c.sample_count / 2);
}

// The box lines of component J's frequency, 1 / its period_used (fitted to the series, as the
// computation takes it, or as asked where no series was fitted to it), under LABEL, and of the limit.
std::array<std::string, 2> low_cut_lines(std::string_view label, std::int32_t j) {
    std::string wave(label);
    std::string limit("Lowest frequency of steering");
    const std::size_t width = std::max(wave.size(), limit.size());
    wave.resize(width, ' ');
    limit.resize(width, ' ');
    return {"   " + wave + " : " + FREQUENCY_IN_BOTH_UNITS(1.0f / COMPONENT_DATA.period_used(j)), LOW_CUT_LINE(limit)};
}

constexpr std::string_view FITTED_WAVE = "Wave, as fitted to the series";
constexpr std::string_view GIVEN_WAVE = "Wave, as given";
constexpr std::string_view BELOW_THE_CUT = "below the lowest frequency of the steering, which";
constexpr std::string_view WHAT_THE_CUT_DOES = "leaves out every wave below it:";

// A run whose regular wave the low cut removes stops (LOW_CUT_DECIDES_COMPONENTS).
void regular_low_cut(const FArray1<std::int32_t>& periods, const std::string& shown) {
    if (!LOW_CUT_DECIDES_COMPONENTS() || !below_low_cut(1, periods)) return;
    const auto [wave, limit] = low_cut_lines(FITTED_WAVE, 1);
    FATAL_MESSAGE({" ", "Directive:", shown, "The REGULAR wave lies below the lowest frequency",
                   "of the steering, which leaves out every wave below it:", wave, limit, "No wave would be generated.",
                   " ", "Please correct."});
}

// DURATION mode: the samples of the wanted duration. A duration shorter than two time steps, or one
// that needs more samples than the program handles, is refused.
void duration_samples() {
    const double dt = GRID_DATA.dt;
    const double duration = GRID_DATA.duration;
    if (duration < 2.0 * dt) {
        FATAL_MESSAGE({" ", "The DURATION asked for is shorter than", "two time steps (dt) of the generation.", " ",
               "Please correct."});
    }
    const double steps = std::trunc((duration - 1.0E-6 * dt) / dt);
    if (!(steps + 1.0 <= static_cast<double>(MAX_SERIES_SAMPLES))) {
        FATAL_MESSAGE({" ", "The DURATION asked for needs more samples than", "the program can handle: at most " +
               std::to_string(MAX_SERIES_SAMPLES), "samples at the time step (dt) of the generation.", " ",
               "Please use a shorter DURATION."});
    }
    COMPONENT_DATA.cycle_samples = static_cast<std::int32_t>(steps) + 1;
}

[[noreturn]] void accuracy_beyond_maximum() {
    FATAL_MESSAGE({" ", "The accuracy for CYCLIC generation", "is not reached within the maximum duration.",
           "Change this duration or the accuracy", " "});
}

[[noreturn]] void accuracy_beyond_sample_limit() {
    FATAL_MESSAGE({" ", "The sine series that closes on itself with the", "given accuracy needs more samples than the",
           "program can handle (" + std::to_string(MAX_SERIES_SAMPLES) + ").", "Change the accuracy or the wave periods",
           " "});
}

// A series that could not be made stops the run with the box of its cause.
void stop_unless_made(SeriesFit fit) {
    if (fit == SeriesFit::BEYOND_MAXIMUM) accuracy_beyond_maximum();
    if (fit == SeriesFit::BEYOND_SAMPLE_LIMIT) accuracy_beyond_sample_limit();
}

// The closing series of the components that are not left out, in the mode of the type word, fitted
// from the periods asked: sample_count, actual_duration, and each such component's period_used and
// PERIODS(J), its whole periods in the series. A component left out keeps what it had. A search that
// ends without a series changes nothing and says why.
SeriesFit fit_kept_components(FArray1<std::int32_t>& periods) {
    ComponentData& c = COMPONENT_DATA;
    OneBased<float, MAX_COMPONENTS> fitted;
    FArray1<std::int32_t> whole(MAX_COMPONENTS, 0);
    std::array<std::int32_t, MAX_COMPONENTS + 1> component{};
    std::int32_t n = 0;
    for (std::int32_t j = 1; j <= c.component_count; ++j) {
        if (c.left_out(j)) continue;
        ++n;
        fitted(n) = c.period(j);
        component[static_cast<std::size_t>(n)] = j;
    }
    const bool cyclic = WAVETYPE_DATA.cyclic();
    std::int32_t samples = 0;
    const SeriesFit fit =
        fit_series(fitted, n, GRID_DATA.dt, c.accuracy, cyclic ? c.max_duration : -1.0f, samples, whole);
    if (fit != SeriesFit::MADE) return fit;
    c.sample_count = samples;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t j = component[static_cast<std::size_t>(i)];
        c.period_used(j) = fitted(i);
        periods(j) = whole(i);
    }
    const double dt = GRID_DATA.dt;
    GRID_DATA.actual_duration =
        cyclic ? static_cast<double>(samples) * dt : static_cast<double>(c.cycle_samples - 1) * dt;
    return SeriesFit::MADE;
}

// The sample counts of the regular wave's series in the mode of the type word; PERIODS receives its
// periods in the closing series.
void size_series(FArray1<std::int32_t>& periods) {
    if (!WAVETYPE_DATA.cyclic()) duration_samples();
    stop_unless_made(fit_kept_components(periods));
}

// TRUE when component J's own frequency, as asked, lies below the steering's low cut.
bool asked_below_low_cut(std::int32_t j) {
    return COMPONENT_DATA.frequency(j) < static_cast<float>(LOW_CUT_FREQUENCY);
}

// Where no series holds the components still in, those of them whose own frequency lies below the
// cut are left out, marked in AS_GIVEN, as long as one stays, and the others are fitted again.
// FALSE when no component could go, FIT then unchanged.
bool leave_out_as_given(SeriesFit& fit, FArray1<std::int32_t>& periods, OneBased<bool, MAX_COMPONENTS>& as_given) {
    ComponentData& c = COMPONENT_DATA;
    std::int32_t kept = 0;
    std::int32_t below = 0;
    for (std::int32_t j = 1; j <= c.component_count; ++j) {
        if (c.left_out(j)) continue;
        ++kept;
        below += asked_below_low_cut(j) ? 1 : 0;
    }
    if (below == 0 || below == kept) return false;
    for (std::int32_t j = 1; j <= c.component_count; ++j)
        if (!c.left_out(j) && asked_below_low_cut(j)) as_given(j) = c.left_out(j) = true;
    fit = fit_kept_components(periods);
    return true;
}

// The component still in that the low cut takes in the series fitted last: the lowest in the
// series (the fewest whole periods); of two that the series puts at one frequency, the one asked at
// the lower frequency (COMPONENT_DATA.frequency, Hz), so that the command file's order decides only
// between components asked alike; 0 when the cut takes none.
std::int32_t lowest_below_low_cut(const FArray1<std::int32_t>& periods) {
    const ComponentData& c = COMPONENT_DATA;
    std::int32_t lowest = 0;
    for (std::int32_t j = 1; j <= c.component_count; ++j) {
        if (c.left_out(j) || !below_low_cut(j, periods)) continue;
        if (lowest == 0 || periods(j) < periods(lowest) ||
            (periods(j) == periods(lowest) && c.frequency(j) < c.frequency(lowest)))
            lowest = j;
    }
    return lowest;
}

// The series of a multi-chromatic wave and the components that the steering's low cut leaves out,
// marked in COMPONENT_DATA.left_out: the one decision that the boxes below and every later step of
// the run read, the steering's and the wave-info file's alike (LOW_CUT_DECIDES_COMPONENTS; every
// other run keeps every component). While the series fitted to the components still in has one
// below the cut, the lowest of them is left out and the others are fitted again, as if it were not
// there: a component goes only where the run without those left out before it would leave it out
// too. The last component is never left out of a fit, so no series is fitted to none. Where no
// series holds the components still in, those whose own frequency lies below the cut go first
// (leave_out_as_given). Returns how the last search for a series ended.
SeriesFit fit_and_leave_out(FArray1<std::int32_t>& periods, OneBased<bool, MAX_COMPONENTS>& as_given) {
    ComponentData& c = COMPONENT_DATA;
    SeriesFit fit = fit_kept_components(periods);
    if (!LOW_CUT_DECIDES_COMPONENTS()) return fit;
    for (;;) {
        if (fit != SeriesFit::MADE) {
            if (!leave_out_as_given(fit, periods, as_given)) return fit;
            continue;
        }
        const std::int32_t lowest = lowest_below_low_cut(periods);
        if (lowest == 0) return fit;
        c.left_out(lowest) = true;
        std::int32_t kept = 0;
        for (std::int32_t j = 1; j <= c.component_count; ++j) kept += c.left_out(j) ? 0 : 1;
        // Every component below the cut: the box of the whole wave follows.
        if (kept == 0) return fit;
        fit = fit_kept_components(periods);
    }
}

// A steering run whose every multi-chromatic component is left out stops; a component left out
// beside others that stay is told (SHOWN(J) its COMPONENT line), and the run goes on. Each box shows
// the frequency on which its component was left out: as fitted to the series, or as given where
// AS_GIVEN says so.
void multi_chromatic_low_cut(const std::vector<std::string>& shown, const OneBased<bool, MAX_COMPONENTS>& as_given) {
    const ComponentData& c = COMPONENT_DATA;
    std::int32_t cut = 0;
    std::int32_t highest = 1;
    for (std::int32_t j = 1; j <= c.component_count; ++j) {
        if (c.left_out(j)) ++cut;
        if (c.period_used(j) < c.period_used(highest)) highest = j;
    }
    if (cut == c.component_count) {
        const auto [wave, limit] = low_cut_lines(
            as_given(highest) ? "Highest, as given" : "Highest, as fitted to the series", highest);
        FATAL_MESSAGE({" ", "Every component of the MULTI-CHROMATIC wave lies", BELOW_THE_CUT, WHAT_THE_CUT_DOES,
                       wave, limit, "No wave would be generated.", " ", "Please correct."});
    }
    for (std::int32_t j = 1; j <= c.component_count; ++j) {
        if (!c.left_out(j)) continue;
        const auto [wave, limit] = low_cut_lines(as_given(j) ? GIVEN_WAVE : FITTED_WAVE, j);
        WARNING_MESSAGE({"WARNING", "=======", " ", "Directive:", shown[static_cast<std::size_t>(j - 1)],
                         "This component of the MULTI-CHROMATIC wave lies", BELOW_THE_CUT, WHAT_THE_CUT_DOES, wave,
                         limit, "This component is not generated; the run goes on.", " "});
    }
}

// A side-wall run, PREPARE or CONTINUED, whose series puts two components that it makes at one
// frequency (the same whole periods in the series, so the same fitted period and the same frequency
// in the wave-info file and in the intake of the results) stops: the side-wall results give one
// FREQUENCY block a frequency, which serves one component only. SHOWN(J) is component J's line.
void side_wall_frequencies_apart(const std::vector<std::string>& shown, const FArray1<std::int32_t>& periods) {
    const std::string_view method = SIDEWALL_DATA.method_word();
    if (method != "PREPARE" && method != "CONTINUED") return;
    const ComponentData& c = COMPONENT_DATA;
    std::vector<std::string> lines{" ", "The side-wall results give one FREQUENCY block",
                                   "a frequency, but the series puts components of",
                                   "the MULTI-CHROMATIC wave at one frequency:"};
    const std::size_t head = lines.size();
    OneBased<bool, MAX_COMPONENTS> named{};
    for (std::int32_t j = 1; j <= c.component_count; ++j) {
        if (c.left_out(j) || named(j)) continue;
        std::vector<std::int32_t> group{j};
        for (std::int32_t k = j + 1; k <= c.component_count; ++k)
            if (!c.left_out(k) && periods(k) == periods(j)) group.push_back(k);
        if (group.size() < 2) continue;
        for (const std::int32_t k : group) {
            named(k) = true;
            lines.push_back(shown[static_cast<std::size_t>(k - 1)]);
        }
        lines.push_back("   Frequency, as fitted to the series : " + FREQUENCY_IN_BOTH_UNITS(1.0f / c.period_used(j)));
    }
    if (lines.size() == head) return;
    lines.insert(lines.end(), {"A block serves one component only: give such",
                               "components as one, or at periods that the fit", "keeps apart (a smaller ACCURACY).",
                               " ", "Please correct."});
    FATAL_MESSAGE(lines);
}

// The debug lines of the grid that both sine wave types share.
void debug_grid_head(std::string_view module) {
    const ComponentData& c = COMPONENT_DATA;
    DEBUG_RECORD(std::string(" Module>") + std::string(module));
    DEBUG_RECORD(" " + std::string(module.size() + 7, '^'));
    if (WAVETYPE_DATA.cyclic()) {
        DEBUG_RECORD(" CYCLIC asked");
        DEBUG_RECORD(" dt          : " + fmt_free(GRID_DATA.dt));
        DEBUG_RECORD(" Hz          : " + fmt_free(GRID_DATA.sample_frequency));
        DEBUG_RECORD(" Accuracy    : " + fmt_free(c.accuracy));
    } else {
        DEBUG_RECORD(" DURATION asked");
        DEBUG_RECORD(" dt            : " + fmt_free(GRID_DATA.dt));
        DEBUG_RECORD(" Hz            : " + fmt_free(GRID_DATA.sample_frequency));
        DEBUG_RECORD(" duration asked: " + fmt_free(GRID_DATA.duration));
        DEBUG_RECORD(" new duration  : " + fmt_free(GRID_DATA.actual_duration));
        DEBUG_RECORD(" # samples     : " + fmt_free(c.cycle_samples));
        DEBUG_RECORD(" comp. duration: " +
                     fmt_free(static_cast<float>(static_cast<double>(c.sample_count - 1) * GRID_DATA.dt)));
    }
}

// ---- N_PERIODS --------------------------------------------------------------------------------

SeriesFit fit_series(OneBased<float, MAX_COMPONENTS>& period_used, std::int32_t n, float dt, float accuracy,
                     float max_duration, std::int32_t& sample_count, FArray1<std::int32_t>& periods) {
    assert(n >= 1 && n <= MAX_COMPONENTS && n <= period_used.extent() && n <= periods.extent());
    // T(0) the time step, T(1..n) the periods ascending with their component numbers IDX; NP the
    // whole periods of each in the current attempt (NP(0) its sample count).
    std::array<float, MAX_COMPONENTS + 1> t{};
    std::array<std::int32_t, MAX_COMPONENTS + 1> idx{};
    std::array<std::int64_t, MAX_COMPONENTS + 1> np{};
    t[0] = dt;
    for (std::int32_t i = 1; i <= n; ++i) {
        t[static_cast<std::size_t>(i)] = period_used(i);
        idx[static_cast<std::size_t>(i)] = i;
    }
    USRTWI(&t[1], n, &idx[1]);

    const double tmax = t[static_cast<std::size_t>(n)];
    const double step = dt;
    std::int64_t m = 1;   // periods of the longest component in the series
    for (;;) {
        double errmax = 0.0;
        std::int64_t s = 0;
        for (std::int32_t i = 0; i <= n - 1; ++i) {
            const double ti = t[static_cast<std::size_t>(i)];
            const double dur = static_cast<float>(tmax * static_cast<double>(m));
            const double quotient = std::trunc(dur / ti);
            double err = 0.0;
            if (i == 0) {
                // The samples: twice the smallest transform-friendly even count of at least half of
                // them. Beyond the program's largest series the search ends.
                if (quotient > static_cast<double>(MAX_SERIES_SAMPLES)) return SeriesFit::BEYOND_SAMPLE_LIMIT;
                const std::int64_t k = static_cast<std::int64_t>(quotient);
                const std::int64_t wanted = 2 * ((k + 3) / 4);
                if (2 * wanted > MAX_SERIES_SAMPLES) return SeriesFit::BEYOND_SAMPLE_LIMIT;
                std::int32_t r = static_cast<std::int32_t>(wanted);
                std::int32_t status = 0;
                NSAMP(static_cast<std::int32_t>(wanted), r, static_cast<std::int32_t>(2 * wanted), NSAMP_ABOVE, status,
                      true);
                s = 2 * static_cast<std::int64_t>(r);
                if (s > MAX_SERIES_SAMPLES) return SeriesFit::BEYOND_SAMPLE_LIMIT;
                // The longest component gets every whole period that fits in the S samples.
                m = std::max(m, static_cast<std::int64_t>(std::trunc(static_cast<double>(s) * step / tmax)));
                np[0] = s;
                err = std::fabs(static_cast<double>(s) * step - static_cast<double>(m) * tmax);
            } else {
                const std::int64_t k = static_cast<std::int64_t>(quotient);
                const double e1 = std::fabs(static_cast<double>(k) * ti - dur);
                const double e2 = std::fabs(static_cast<double>(k + 1) * ti - dur);
                np[static_cast<std::size_t>(i)] = e2 < e1 ? k + 1 : k;
                err = std::min(e1, e2);
            }
            errmax = std::max(errmax, err);
        }

        if (static_cast<double>(m) * static_cast<double>(accuracy) > errmax) {
            np[static_cast<std::size_t>(n)] = m;
            sample_count = static_cast<std::int32_t>(s);
            for (std::int32_t j = 1; j <= n; ++j) {
                const std::int64_t whole = np[static_cast<std::size_t>(j)];
                const std::int32_t c = idx[static_cast<std::size_t>(j)];
                period_used(c) = static_cast<float>(static_cast<double>(s) * step / static_cast<double>(whole));
                periods(c) = static_cast<std::int32_t>(whole);
            }
            return SeriesFit::MADE;
        }
        if (max_duration > 0.0f && static_cast<double>(s) * step > static_cast<double>(max_duration))
            return SeriesFit::BEYOND_MAXIMUM;
        ++m;
    }
}

}  // namespace

void N_PERIODS(OneBased<float, MAX_COMPONENTS>& period_used, std::int32_t n, float dt, float accuracy, float max_duration,
               std::int32_t& sample_count, FArray1<std::int32_t>& periods) {
    stop_unless_made(fit_series(period_used, n, dt, accuracy, max_duration, sample_count, periods));
}

bool read_wanted_duration() {
    GRID_DATA.duration = DEFAULT_DURATION;
    if (!find_from_top("DURATION")) return false;
    const std::string_view line = found_line();
    FixedText<LINE_LENGTH> value;
    std::int32_t length = 0;
    PARAM(line, static_cast<std::int32_t>(line.size()), 2, value.span(), length, ",");
    if (length <= 0)
        FATAL_MESSAGE({" ", "The directive DURATION is given,", "but no value for that duration.", "Please correct."});
    if (!TCHECK(value.view()))
        FATAL_MESSAGE({" ", "The directive DURATION is given,", "with a time string that is not correct:",
               "    " + std::string(line), " ", "Please correct."});
    const double duration = TIMVAL(value.view());
    GRID_DATA.duration = duration > 0.0 ? duration : DEFAULT_DURATION;
    return true;
}

void MEMORY_TO_ALLOCATE() {
    WavetypeData& w = WAVETYPE_DATA;
    ComponentData& c = COMPONENT_DATA;
    if (w.component_waves()) {
        w.type_word = "CYCLIC";
        // The CYCLIC line is read whether it decides or not: it takes no field but YES.
        find_from_top("CYCLIC");
        if (find_from_top("DURATION")) {
            w.type_word = "DURATION";
            if (find_from_top("CYCLIC"))
                FATAL_MESSAGE({" ", "Both directives DURATION and", "CYCLIC are found. Only one is allowed.", " ",
                       "Please correct."});
        }

        c.accuracy = DEFAULT_ACCURACY;
        c.max_duration = DEFAULT_DURATION;
        if (find_from_top("ACCURACY")) {
            // A series of a given DURATION has no longest series.
            if (!WAVETYPE_DATA.cyclic()) READ_AS(found_line(), "DURATION");
            c.accuracy = line_value(MIN_ACCURACY, NO_UPPER_BOUND);
            if (WAVETYPE_DATA.cyclic()) {
                const std::string_view line = found_line();
                FixedText<LINE_LENGTH> value;
                std::int32_t length = 0;
                if (NAMEDS(line, static_cast<std::int32_t>(line.size()), "MAX-DURATION", value.span(), length, ",")) {
                    if (!TCHECK(value.view()))
                        FATAL_MESSAGE({" ", "The parameter MAX-DURATION is given,", "with a time string that is not correct:",
                               "    " + std::string(line), " ", "Please correct."});
                    c.max_duration = static_cast<float>(TIMVAL(value.view()));
                }
            }
        }
    }

    read_wanted_duration();

    switch (w.wave_type) {
        case WAVE_TYPE_REGULAR:
            MEMORY_REGULAR();
            break;
        case WAVE_TYPE_MULTI_CHROMATIC:
            MEMORY_MULTI_CHROMATIC();
            break;
        case WAVE_TYPE_PM_SPECTRUM:
        case WAVE_TYPE_JONSWAP_SPECTRUM:
        case WAVE_TYPE_PRESCRIBED_SPECTRUM:
        case WAVE_TYPE_USER_SPECTRUM:
            MEMORY_SPECTRA();
            break;
        case WAVE_TYPE_MEASUREMENT:
            MEMORY_MEASUREMENT();
            break;
        default:
            break;
    }
}

void MEMORY_REGULAR() {
    ComponentData& c = COMPONENT_DATA;
    const float fmax = lowest_board_frequency();
    c.component_count = 1;

    if (!find_from_top("HEIGHT"))
        FATAL_MESSAGE({" ", "No HEIGHT directive in the regular wave type,", "it is obliged", " ", "Please correct."});
    c.height(1) = line_value(MIN_HEIGHT, NO_UPPER_BOUND);

    const bool period_given = find_from_top("PERIOD");
    if (period_given && find_from_top("FREQUENCY"))
        FATAL_MESSAGE({" ", "Both directives PERIOD and", "FREQUENCY are found. Only one is allowed.", " ", "Please correct."});

    c.given_as(1).clear();
    if (find_from_top("PERIOD")) {
        c.period(1) = line_value(MIN_PERIOD, NO_UPPER_BOUND);
        c.frequency(1) = 1.0f / c.period(1);
        c.given_as(1) = "PERIOD";
    } else {
        if (!find_from_top("FREQUENCY"))
            FATAL_MESSAGE({" ", "No FREQUENCY or PERIOD directive in the", "regular wave type,it is obliged", " ",
                   "Please correct."});
        c.frequency(1) = line_value(MIN_PERIOD, NO_UPPER_BOUND) / DIRECTIVE_DATA.frequency_factor;
        c.given_as(1) = "FREQUENCY";
        c.period(1) = 1.0f / c.frequency(1);
    }
    const std::string shown = "    " + std::string(found_line());
    test_sampling(1, false, shown);
    test_frequency(1, fmax, shown);

    c.user_angle(1) = false;
    if (!WAVETYPE_DATA.angles_ignored && find_from_top("ANGLE")) {
        c.angle(1) = line_value(0.0f, 360.0f);
        c.user_angle(1) = true;
    }
    c.phase(1) = 0.0f;
    c.period_used(1) = c.period(1);

    if (WAVETYPE_DATA.cyclic()) test_accuracy(1, false, shown);

    FArray1<std::int32_t> periods(1, 0);
    size_series(periods);

    if (DEBUG_DATA.report) {
        debug_grid_head("Memory_regular");
        if (WAVETYPE_DATA.cyclic()) {
            DEBUG_RECORD(" period asked: " + fmt_free(c.period(1)));
            DEBUG_RECORD(" new period  : " + fmt_free(c.period_used(1)));
            DEBUG_RECORD(" # periods   : " + fmt_free(periods(1)));
            DEBUG_RECORD(" duration    : " + fmt_free(GRID_DATA.actual_duration));
            DEBUG_RECORD(" # samples   : " + fmt_free(c.sample_count));
        } else {
            DEBUG_RECORD("");
        }
    }
    regular_low_cut(periods, shown);
    CHECK_HALF_SAMPLING_RATE(periods, {shown});
}

void MEMORY_MULTI_CHROMATIC() {
    ComponentData& c = COMPONENT_DATA;
    const float fmax = lowest_board_frequency();

    c.component_count = 0;
    READER_DATA.restart = true;
    while (ZOEK("COMPONENT")) {
        ++c.component_count;
        if (c.component_count > MAX_COMPONENTS) {
            const std::string most = parameter_number(MAX_COMPONENTS);
            FATAL_MESSAGE({" ", "The number of wave COMPONENTS exceeds the available memory.",
                   "The memory can hold " + most + " components.", " ", "Change the number of components given or",
                   "ask the administrator to extend memory."});
        }
    }
    if (c.component_count < 2) {
        const std::string count = parameter_number(c.component_count);
        FATAL_MESSAGE({" ", "The number of wave COMPONENTS is " + count + ".", "The number of components must be 2 at least",
               " ", "Please correct."});
    }

    READER_DATA.restart = true;
    std::vector<std::string> component_lines;
    for (std::int32_t j = 1; j <= c.component_count; ++j) {
        ZOEK("COMPONENT");
        const std::string line(found_line());
        const std::string shown = "    " + line;
        component_lines.push_back(shown);

        if (!named_value(line, "HEIGHT", MIN_HEIGHT, NO_UPPER_BOUND, c.height(j)))
            FATAL_MESSAGE({" ", "Directive:", shown, "No named HEIGHT parameter found, it is obliged", " ", "Please correct."});
        if (PAR("PERIOD", line) && PAR("FREQUENCY", line))
            FATAL_MESSAGE({" ", "Directive:", shown, "Both parameters PERIOD and", "FREQUENCY are found. Only one is allowed.",
                   " ", "Please correct."});

        c.given_as(j).clear();
        if (named_value(line, "PERIOD", MIN_PERIOD, NO_UPPER_BOUND, c.period(j))) {
            c.frequency(j) = 1.0f / c.period(j);
            c.given_as(j) = "PERIOD";
        } else {
            float written = 0.0f;
            if (!named_value(line, "FREQUENCY", MIN_PERIOD, NO_UPPER_BOUND, written))
                FATAL_MESSAGE({" ", "Directive:", shown, "No FREQUENCY or PERIOD parameter in the",
                       "multi chromatic wave type, it is obliged", " ", "Please correct."});
            c.frequency(j) = written / DIRECTIVE_DATA.frequency_factor;
            c.given_as(j) = "FREQUENCY";
            c.period(j) = 1.0f / c.frequency(j);
        }
        test_sampling(j, true, shown);
        test_frequency(j, fmax, shown);
        test_accuracy(j, true, shown);

        c.user_angle(j) = false;
        if (!WAVETYPE_DATA.angles_ignored && named_value(line, "ANGLE", 0.0f, 360.0f, c.angle(j)))
            c.user_angle(j) = true;
        c.phase(j) = 0.0f;
        named_value(line, "PHASE", 0.0f, 360.0f, c.phase(j));
    }

    for (std::int32_t j = 1; j <= c.component_count; ++j) {
        c.period_used(j) = c.period(j);
        c.left_out(j) = false;
    }
    if (!WAVETYPE_DATA.cyclic()) duration_samples();
    FArray1<std::int32_t> periods(MAX_COMPONENTS, 0);
    OneBased<bool, MAX_COMPONENTS> as_given{};
    const SeriesFit fit = fit_and_leave_out(periods, as_given);

    if (fit == SeriesFit::MADE && DEBUG_DATA.report) {
        const bool cyclic = WAVETYPE_DATA.cyclic();
        debug_grid_head("Memory_multi_chromatic");
        if (cyclic) {
            DEBUG_RECORD(" duration    : " + fmt_free(GRID_DATA.actual_duration));
            DEBUG_RECORD(" # samples   : " + fmt_free(c.sample_count));
        }
        for (std::int32_t j = 1; j <= c.component_count; ++j) {
            DEBUG_RECORD("");
            DEBUG_RECORD(" COMPONENT " + std::to_string(j));
            DEBUG_RECORD(" ========= ");
            DEBUG_RECORD(" period asked: " + fmt_free(c.period(j)));
            DEBUG_RECORD(" new period  : " + fmt_free(c.period_used(j)));
            // A component left out has no periods in the series; its period is the one it was left out on.
            if (cyclic && !c.left_out(j)) DEBUG_RECORD(" # periods   : " + fmt_free(periods(j)));
            DEBUG_RECORD(" phase       : " + fmt_free(c.phase(j)));
            DEBUG_RECORD(" angle       : " + fmt_free(c.angle(j)));
            if (c.left_out(j)) DEBUG_RECORD(" left out    : below the lowest frequency of the steering");
        }
        if (!cyclic) DEBUG_RECORD("");
    }
    // The components left out are told before a series of the others that cannot be made.
    multi_chromatic_low_cut(component_lines, as_given);
    stop_unless_made(fit);
    CHECK_HALF_SAMPLING_RATE(periods, component_lines);
    side_wall_frequencies_apart(component_lines, periods);

    // Second-order generation: two components closer together in frequency than the facility's
    // minimum frequency are told once; the run goes on. A component left out makes no pair.
    if (!DIRECTIVE_DATA.second_order) return;
    for (std::int32_t i = 1; i <= c.component_count - 1; ++i) {
        if (c.left_out(i)) continue;
        for (std::int32_t j = i + 1; j <= c.component_count; ++j) {
            if (c.left_out(j)) continue;
            const float fi = 1.0f / c.period_used(i);
            const float fj = 1.0f / c.period_used(j);
            if (std::fabs(static_cast<double>(fi) - static_cast<double>(fj)) < FACILITY_DATA.min_frequency) {
                READER_DATA.line.clear();
                READER_DATA.line.assign_sub(1, 7, "is < f=");
                READER_DATA.line.assign_sub(8, LINE_LENGTH, fmt_free(static_cast<float>(FACILITY_DATA.min_frequency)));
                WARNING_MESSAGE({" ", "The frequency difference between", "frequencies of wave components",
                                 READER_DATA.line.view(), " "});
                return;
            }
        }
    }
}

}  // namespace ruvo
