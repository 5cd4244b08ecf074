#include "spectra/parametric_spectra.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "RuvoPCMath/dispersion.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "numerics/gamma.hpp"
#include "numerics/integration.hpp"
#include "platform/fortran_format.hpp"
#include "spectra/components.hpp"
#include "spectra/precision_limit.hpp"
#include "spectra/spectral_support.hpp"

namespace ruvo {
namespace {

constexpr double SIGMA_BELOW_PEAK = 0.07;
constexpr double SIGMA_ABOVE_PEAK = 0.09;
constexpr double PIERSON_MOSKOWITZ_LIMIT = 1.0E-20;   // |gamma - 1| below it: no peak factor
constexpr double RANGE_STEP = 0.01;
constexpr double RANGE_LEVEL = 0.001;                 // of the peak value
constexpr double RANGE_UPPER_LIMIT = 100.0;
// x^-5 exp(-1.25 x^-4) from 2 to infinity is P(1, 1.25 / 2^4) / 5.
constexpr float TAIL_GAMMA_ARGUMENT = 0.078125f;

// The peak enhancement; sigma by the side of the peak.
double peak_factor(double x, bool below_peak) {
    const double gamma = SPECTRUM_DATA.gamma;
    if (std::fabs(gamma - 1.0) < PIERSON_MOSKOWITZ_LIMIT) return 1.0;
    const double sigma = below_peak ? SIGMA_BELOW_PEAK : SIGMA_ABOVE_PEAK;
    const double s = (x - 1.0) / sigma;
    return std::pow(gamma, std::exp(-0.5 * s * s));
}

// The TMA factor at the frequency F (Hz) in the run's depth, in double precision: the shape is
// integrated to a relative accuracy of 1.0E-10, which a single-precision wave number spoils in
// shallow water.
double depth_factor(double f) {
    if (!WAVETYPE_DATA.tma) return 1.0;
    const double kh = DWAVENMB(f, DIRECTIVE_DATA.depth) * static_cast<double>(DIRECTIVE_DATA.depth);
    if (!(kh > 0.0)) return 0.0;
    const double t = std::tanh(kh);
    return t * t / (1.0 + 2.0 * kh / std::sinh(2.0 * kh));
}

void debug(const std::string& label, float value) { DEBUG_RECORD(label + fmt_free(value)); }

}  // namespace

double SPEKFP(double x) {
    const double t = 1.0 / (x * x * x * x);
    const double shape = (t / x) * std::exp(-1.25 * t) * peak_factor(x, x <= 1.0);
    if (shape == 0.0) return 0.0;
    return shape * depth_factor(x * SPECTRUM_DATA.peak_frequency);
}

double SPEKF(double f) {
    const SpectrumData& s = SPECTRUM_DATA;
    const double fp = s.peak_frequency;
    const double x = f / fp;
    const double t = 1.0 / (x * x * x * x);
    const double hm0 = s.hm0;
    const double density = hm0 * hm0 * s.alpha * (t / f) * std::exp(-1.25 * t) * peak_factor(x, f <= fp);
    if (density == 0.0) return 0.0;
    return density * depth_factor(f);
}

void SPECTRAL_RANGE() {
    const double peak = SPEKFP(1.0);
    double x = 1.0;
    while (x > 0.0) {
        x -= RANGE_STEP;
        if (SPEKFP(x) / peak <= RANGE_LEVEL) break;
    }
    GRID_DATA.frequency_low = static_cast<float>(x);
    x = 1.0;
    while (x < RANGE_UPPER_LIMIT) {
        x += RANGE_STEP;
        if (SPEKFP(x) / peak <= RANGE_LEVEL) break;
    }
    GRID_DATA.frequency_high = static_cast<float>(x);
}

float ALPHA(double a, double b) {
    double area = 0.0;
    QROMB(SPEKFP, a, b, area);
    const float factor = (1.0f / 4.004f) * (1.0f / 4.004f);
    const double tail = static_cast<double>(GAMMP(1.0f, TAIL_GAMMA_ARGUMENT)) / 5.0;
    return static_cast<float>(factor / (area + tail));
}

void PM_SPECTRAL(FArray1<std::complex<float>>& C, std::int32_t NDIM, FArray2<float>& PHASE_BLOCK, std::int32_t rows) {
    SPECTRUM_DATA.gamma = 1.0;
    GET_DENSITY(C, NDIM, PHASE_BLOCK, rows);
}

void JONSWAP_SPECTRAL(FArray1<std::complex<float>>& C, std::int32_t NDIM, FArray2<float>& PHASE_BLOCK,
                      std::int32_t rows) {
    GET_DENSITY(C, NDIM, PHASE_BLOCK, rows);
}

void GET_DENSITY(FArray1<std::complex<float>>& C, std::int32_t NDIM, FArray2<float>& PHASE_BLOCK, std::int32_t rows) {
    SpectrumData& s = SPECTRUM_DATA;
    GridData& g = GRID_DATA;
    const float fp = s.peak_frequency;
    const double df = g.df;
    const std::int32_t n = g.N_IN_SPECTRUM;

    SPECTRAL_RANGE();
    if (DEBUG_DATA.report) {
        DEBUG_RECORD("Initial frequency range");
        debug("Lower border      : ", fp * g.frequency_low);
        debug("Upper border      : ", fp * g.frequency_high);
    }
    s.alpha = ALPHA(g.frequency_low, g.frequency_high);

    // The trapezoid of the density over the grid frequencies of the energy range. It never starts
    // at frequency 0, where the density has no value.
    const std::int32_t il = std::max(spectra::limited_index(fp * g.frequency_low / g.df, n), 1);
    const std::int32_t ih = std::max(spectra::limited_index(fp * g.frequency_high / g.df, n), il);
    double sum = SPEKF(il * df) + SPEKF(ih * df);
    for (std::int32_t j = il + 1; j <= ih - 1; ++j) sum += 2.0 * SPEKF(j * df);
    const double m0 = df * sum / 2.0;
    if (m0 > 0.0) s.alpha = static_cast<float>(s.alpha * (s.hm0 * s.hm0 / HM0_SQUARE_FACTOR) / m0);

    PRECISED();

    // The component range: never the component at frequency 0, and at most N_IN_SPECTRUM (a range
    // that ends at the Nyquist frequency would otherwise end one past it).
    g.first_component = std::max(spectra::limited_index(g.frequency_low / g.df, n) + 1, 2);
    g.last_component = std::min(spectra::limited_index(g.frequency_high / g.df, n) + 1, n);
    g.frequency_low = static_cast<float>(g.first_component - 1) * g.df;
    g.frequency_high = static_cast<float>(g.last_component - 1) * g.df;

    if (DEBUG_DATA.report) {
        double kept = 0.0;
        if (g.last_component > g.first_component) {
            kept = SPEKF((g.first_component - 1) * df) + SPEKF((g.last_component - 1) * df);
            for (std::int32_t k = g.first_component + 1; k <= g.last_component - 1; ++k) kept += 2.0 * SPEKF((k - 1) * df);
            kept *= df / 2.0;
        }
        DEBUG_RECORD("The frequency range after resetting");
        debug("Lower border      : ", g.frequency_low);
        DEBUG_RECORD("                    (" + fmt_free(g.first_component) + ")");
        debug("Upper border      : ", g.frequency_high);
        DEBUG_RECORD("                    (" + fmt_free(g.last_component) + ")");
        debug("Alpha             : ", s.alpha);
        debug("Hm0 asked for     : ", s.hm0);
        debug("Hm0 possible      : ", HM0_FACTOR * static_cast<float>(std::sqrt(kept)));
    }

    s.maximum_frequency_handled = true;
    ASSIGN_ENERGY(C, NDIM, PHASE_BLOCK, rows, SPEKF);
}

}  // namespace ruvo
