#include "spectra/precision_limit.hpp"

#include <algorithm>
#include <string>

#include "Ruvogen/messages.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "numerics/integration.hpp"
#include "numerics/roots.hpp"
#include "platform/fortran_format.hpp"
#include "spectra/parametric_spectra.hpp"
#include "spectra/spectral_support.hpp"

namespace ruvo {
namespace {

constexpr double LOWEST_SHAPE_FREQUENCY = 1.0E-8;   // normalised; the shape is 0 below it
constexpr float BRACKET_WIDENING = 0.001f;
constexpr float ROOT_ACCURACY = 0.0001f;
constexpr float SUGGESTION_MARGIN = 0.005f;         // Hz above the root

double shape_area(double a, double b) {
    double area = 0.0;
    QROMB(SPEKFP, a, b, area);
    return area;
}

// The normalised frequency below which, counted from the lower end of the range, the wanted
// fraction of the area lies. Without a sign change in the bracket (PRECISION 1.0) the bisection
// would stay at the upper end: that end is taken at once, without the bisection's pause.
float suggested_frequency(float x_low, float x_high) {
    const float x1 = x_low - BRACKET_WIDENING;
    if (GET_ACCURACY(x1) * GET_ACCURACY(x_high) >= 0.0f) return x_high;
    return RTBIS(GET_ACCURACY, x1, x_high, ROOT_ACCURACY);
}

void precision_warning(float possible, float fmax, float suggestion) {
    const float two_pi = spectra::two_pi();
    const std::string precision = e12(SPECTRUM_DATA.precision);
    const std::string reached = e12(possible);
    const std::string allowed = "   Max. freq. allowed : " + FREQUENCY_IN_BOTH_UNITS(fmax);
    const std::string higher = "       to " + fmt_F(suggestion, 7, 3) + " Hz (" +
                               fmt_F(static_cast<double>(two_pi * suggestion), 7, 3) + " rad/s)";
    WARNING_MESSAGE({"WARNING", "=======", " ", "The wanted precision is not possible.",
                     "   Wanted precision   : " + precision, "   Possible precision : " + reached, allowed,
                     "Solutions:", "   1.  Reset the wanted precision.", "   2.  Set maximum frequency higher",
                     higher, " "});
}

[[noreturn]] void no_energy_below(float low, float fmax) {
    FATAL_MESSAGE({" ", "No energy of the spectrum lies below the maximum", "frequency of the wave boards:",
                   "   Energy from        : " + FREQUENCY_IN_BOTH_UNITS(low),
                   "   Max. freq. allowed : " + FREQUENCY_IN_BOTH_UNITS(fmax), " ", "Please correct."});
}

}  // namespace

float GET_ACCURACY(float x) {
    const double part = shape_area(GRID_DATA.frequency_low, x);
    return static_cast<float>(SPECTRUM_DATA.precision - part / PRECISION_DATA.shape_area);
}

void PRECISED() {
    GridData& g = GRID_DATA;
    const SpectrumData& s = SPECTRUM_DATA;
    const float fp = s.peak_frequency;
    const float fmax = std::min(g.F_NYQUIST, spectra::lowest_board_frequency());
    const float x_low = g.frequency_low;
    const float x_high = g.frequency_high;

    if (fp * x_high <= fmax) {
        g.frequency_low = fp * x_low;
        g.frequency_high = fp * x_high;
        return;
    }

    const double area = shape_area(x_low, x_high);
    PRECISION_DATA.shape_area = area;
    const double kept = shape_area(x_low, fmax / fp);
    const float ratio = static_cast<float>(kept / area);
    if (ratio >= s.precision) {
        g.frequency_low = fp * x_low;
        g.frequency_high = fmax;
        return;
    }

    const double below = shape_area(LOWEST_SHAPE_FREQUENCY, x_low);
    if (static_cast<float>((below + kept) / area) >= s.precision) {
        g.frequency_low = g.df * 0.01f + g.df;
        g.frequency_high = fmax;
        return;
    }

    // The whole energy range above the boards' maximum frequency: no precision to warn about, no
    // component range to go on with.
    if (fmax <= fp * x_low) no_energy_below(fp * x_low, fmax);

    const float x_s = suggested_frequency(x_low, x_high);
    precision_warning(ratio, fmax, fp * x_s + SUGGESTION_MARGIN);
    g.frequency_low = fp * x_low;
    g.frequency_high = fmax;
}

}  // namespace ruvo
