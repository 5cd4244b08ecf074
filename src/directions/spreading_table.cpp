#include "directions/spreading_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Ruvogen/messages.hpp"
#include "directions/direction_tools.hpp"
#include "directions/spreading_input.hpp"
#include "model/direction_records.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "numerics/integration.hpp"

namespace ruvo {
namespace {

// Least probability between the borders: below it the table cannot place a direction there.
constexpr float MIN_BORDER_PROBABILITY = 1.0E-5f;
// Class search tolerance of GET_CUMULATIVE.
constexpr float CLASS_TOLERANCE = 1.0E-6f;
// Border value rule: a border this close (in classes) below a class border lies on it.
constexpr float ON_CLASS_BORDER = 0.001f;
// USERSPRD: beta = min(2.4 x^1.3, 2.28 x^-1.3) over the components, at least 1.24.
constexpr double USER_BETA_LOW = 2.4;
constexpr double USER_BETA_HIGH = 2.28;
constexpr float USER_BETA_EXPONENT = 1.3f;
constexpr double USER_BETA_MIN = 1.24;

// The value at a border (degrees relative to the main angle) by the table.
float border_value(float border) {
    const SpreadingData& s = SPREADING_DATA;
    const float w = s.class_width;
    const float t = s.angle_range + border;
    const std::int32_t i = static_cast<std::int32_t>((t + ON_CLASS_BORDER * w) / w) + 1;
    if (i >= SPREADING_TABLE_POINTS) return 1.0f;
    const std::int32_t k = std::max<std::int32_t>(i, 1);
    const float f = (t - static_cast<float>(k - 1) * w) / w;
    return s.cumulative(k) + f * (s.cumulative(k + 1) - s.cumulative(k));
}

[[noreturn]] void no_probability_between_the_borders() {
    const SpreadingData& s = SPREADING_DATA;
    const float low = dir::into_circle(s.propagation_angle(1) + s.low_border);
    const float high = dir::into_circle(s.propagation_angle(1) + s.high_border);
    FATAL_MESSAGE({" ", "The spreading function gives (almost) no waves", "between the direction borders:",
                   "    low border : " + dir::fixed(low, 7, 3), "   high border : " + dir::fixed(high, 7, 3), " ",
                   "Choose other borders or another spreading parameter.", " ", "Please correct"});
}

// Added to the values of the spreading functions that reach 0: far below anything a class of the
// single-precision table can hold, it keeps the Romberg rule away from subnormal numbers, in which it
// cannot reach its relative accuracy (a narrow function dies out to subnormal values within some
// class).
constexpr double SPREADING_FLOOR = 1.0E-300;

// A power of a cosine; a cosine that rounding makes slightly negative at the end of the range is 0.
double cosine_power(double c, double p) { return std::pow(std::max(c, 0.0), p) + SPREADING_FLOOR; }

// beta of USERSPRD from the band of the spectrum and its peak frequency.
double user_beta() {
    const GridData& g = GRID_DATA;
    const double fp = SPECTRUM_DATA.peak_frequency;
    const double exponent = USER_BETA_EXPONENT;
    double beta = 0.0;
    bool first = true;
    for (std::int32_t k = g.first_component; k <= g.last_component; ++k) {
        const double x = static_cast<double>(k - 1) * static_cast<double>(g.df) / fp;
        // The mean (x = 0), and a peak frequency not set, give the first term's 0.
        const double value =
            x > 0.0 && std::isfinite(x) ? std::min(USER_BETA_LOW * std::pow(x, exponent), USER_BETA_HIGH * std::pow(x, -exponent))
                                        : 0.0;
        beta = first ? value : std::min(beta, value);
        first = false;
    }
    return std::max(beta, USER_BETA_MIN);
}

}  // namespace

void INITIALIZE_SPREADING(FArray1<float>& PHI, std::int32_t phi_length) {
    SpreadingData& s = SPREADING_DATA;
    s.spreading_seed = -std::abs(s.spreading_seed);
    SpreadingFunction func = nullptr;
    if (s.spreading_method.sub(1, 5) == "COS-M")
        func = COSM;
    else if (s.spreading_method == "COS-2S")
        func = COS2S;
    else if (s.spreading_method == "NORMAL")
        func = NORMAL;
    else if (s.spreading_method.sub(1, 4) == "USER")
        func = USERSPRD;
    else
        CODING_ERROR("INITIALIZE_SPREADING", "Unknown spreading method " + s.spreading_method.str());
    INIT_SPREADING_TYPE(func, PHI, phi_length);
}

void INIT_SPREADING_TYPE(SpreadingFunction func, FArray1<float>& PHI, std::int32_t phi_length) {
    const SpreadingData& s = SPREADING_DATA;
    if (s.allocation == "SINGLE-FREQUENCY")
        INISIFR(func);
    else if (s.allocation == "NARROW-BAND")
        ININARBA(func, PHI, phi_length);
    else
        CODING_ERROR("INIT_SPREADING_TYPE", "Unknown allocation " + s.allocation.str());
}

void INISIFR(SpreadingFunction func) { NORMALIZED_DISTRIBUTION(func); }

void ININARBA(SpreadingFunction func, FArray1<float>& PHI, std::int32_t phi_length) {
    const SpreadingData& s = SPREADING_DATA;
    NORMALIZED_DISTRIBUTION(func);
    const std::int32_t n = std::min(s.direction_count, phi_length);
    if (n < 1) return;
    PHI(1) = s.low_border;
    PHI(n) = s.high_border;
    if (n > 1) {
        const float step = 1.0f / static_cast<float>(n - 1);
        for (std::int32_t j = 1; j <= n - 2; ++j) PHI(j + 1) = GET_CUMULATIVE(static_cast<float>(j) * step);
    }
    for (std::int32_t i = 1; i <= n; ++i) PHI(i) = dir::into_circle(s.propagation_angle(1) + PHI(i));
}

void NORMALIZED_DISTRIBUTION(SpreadingFunction func) {
    SpreadingData& s = SPREADING_DATA;
    const float range = s.angle_range;
    s.cumulative(1) = 0.0f;
    s.class_width = 2.0f * range / static_cast<float>(SPREADING_CLASSES);
    const float class_radians = CONSTANTS.deg_to_rad * s.class_width;
    const float start = -range * CONSTANTS.deg_to_rad;
    for (std::int32_t j = 1; j <= SPREADING_CLASSES; ++j) {
        const double a = static_cast<double>(start) + static_cast<double>(j - 1) * static_cast<double>(class_radians);
        const double b = static_cast<double>(start) + static_cast<double>(j) * static_cast<double>(class_radians);
        double integral = 0.0;
        QROMB(func, a, b, integral);
        s.cumulative(j + 1) = s.cumulative(j) + static_cast<float>(integral);
    }
    const float total = s.cumulative(SPREADING_TABLE_POINTS);
    if (!(total > 0.0f) || !std::isfinite(total)) no_probability_between_the_borders();
    for (std::int32_t i = 2; i <= SPREADING_TABLE_POINTS; ++i) s.cumulative(i) = s.cumulative(i) / total;
    s.cumulative(SPREADING_TABLE_POINTS) = 1.0f;

    s.cumulative_low = border_value(s.low_border);
    s.cumulative_high = border_value(s.high_border);
    if (!(s.cumulative_high - s.cumulative_low >= MIN_BORDER_PROBABILITY)) no_probability_between_the_borders();
}

float GET_CUMULATIVE(float p) {
    const SpreadingData& s = SPREADING_DATA;
    const float c = s.cumulative_low + p * (s.cumulative_high - s.cumulative_low);
    std::int32_t idx = 1;
    for (std::int32_t i = 2; i <= SPREADING_CLASSES; ++i) {
        if (!(s.cumulative(i) + CLASS_TOLERANCE < c)) break;
        idx = i;
    }
    float angle = 0.0f;
    const float weight = s.cumulative(idx + 1) - s.cumulative(idx);
    if (weight > 0.0f) {
        angle = (static_cast<float>(idx - 1) + (c - s.cumulative(idx)) / weight) * s.class_width - s.angle_range;
    } else {
        // A class without weight: the low end of the first class above it that has weight.
        std::int32_t j = idx;
        while (j < SPREADING_CLASSES && !(s.cumulative(j + 1) > s.cumulative(j))) ++j;
        angle = static_cast<float>(j - 1) * s.class_width - s.angle_range;
    }
    // The table's classes are coarser than the borders: a direction never leaves them.
    return std::clamp(angle, s.low_border, s.high_border);
}

double COS2S(double theta) {
    return cosine_power(std::cos(0.5 * theta), 2.0 * static_cast<double>(SPREADING_DATA.spreading_parameter));
}

double COSM(double theta) {
    return cosine_power(std::cos(theta), static_cast<double>(SPREADING_DATA.spreading_parameter));
}

double NORMAL(double theta) {
    DrawingData& d = DRAWING_DATA;
    if (!d.normal_ready) {
        d.normal_sigma = static_cast<double>(SPREADING_DATA.spreading_parameter) * static_cast<double>(CONSTANTS.deg_to_rad);
        d.normal_factor = 1.0 / (std::sqrt(static_cast<double>(CONSTANTS.two_pi)) * d.normal_sigma);
        d.normal_ready = true;
    }
    const double x = theta / d.normal_sigma;
    return std::exp(-0.5 * x * x) * d.normal_factor + SPREADING_FLOOR;
}

double USERSPRD(double theta) {
    DrawingData& d = DRAWING_DATA;
    if (!d.user_ready) {
        d.user_beta = user_beta();
        d.user_ready = true;
    }
    const double c = std::cosh(d.user_beta * theta);
    return 0.5 * d.user_beta / (c * c);
}

}  // namespace ruvo
