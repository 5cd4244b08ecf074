#include "spectra/reference_frequencies.hpp"

#include <cmath>

#include "Ruvogen/messages.hpp"
#include "model/allocation.hpp"
#include "model/input_records.hpp"
#include "platform/farray.hpp"

namespace ruvo {
namespace {

constexpr float PEAK_LEVEL = 0.8f;         // of the largest amplitude
constexpr float ENTRY_LEVEL = 0.9999f;     // of the level: a region is entered above this
constexpr std::int64_t REAL_BYTES = 4;

[[noreturn]] void no_energy() {
    FATAL_MESSAGE({" ", "The wave spectrum has no energy: every", "spectral component is zero, so it has",
                   "no peak frequency.", " ", "Please correct."});
}

[[noreturn]] void not_finite() {
    FATAL_MESSAGE({" ", "The wave spectrum is not finite: a spectral component",
                   "is too large for the program, so it has", "no peak frequency.", " ", "Please correct."});
}

// The width of a crossing of LEVEL between two neighbouring amplitudes; 0 when they are equal.
double crossing(double df, double from, double level, double to) {
    const double step = from - to;
    return step != 0.0 ? df * (from - level) / step : 0.0;
}

}  // namespace

float SET_FM(const float* height, const float* frequency, const bool* left_out, std::int32_t n, float df) {
    double weights = 0.0, moment = 0.0;
    for (std::int32_t j = 0; j < n; ++j) {
        if (left_out[j]) continue;
        const double a = 0.5 * static_cast<double>(height[j]);
        weights += a;
        moment += a * frequency[j];
    }
    // Components without any height (factors of 0) weigh alike: their plain mean.
    if (!(weights > 0.0)) {
        weights = 0.0;
        moment = 0.0;
        for (std::int32_t j = 0; j < n; ++j) {
            if (left_out[j]) continue;
            weights += 1.0;
            moment += frequency[j];
        }
    }
    const double fm = weights > 0.0 ? moment / weights : 0.0;
    const double steps = std::trunc((fm + 0.5 * df) / df);
    return static_cast<float>(steps) * df;
}

float SET_FP(const float* spectrum, std::int32_t, std::int32_t n, std::int64_t& allocated_bytes) {
    const std::int32_t count = n > 0 ? n : 0;
    const std::int64_t bytes = REAL_BYTES * count;
    FArray1<float> spm;
    allocate_reported(spm, count, bytes, allocated_bytes, "SPM", "Module>set_fp");

    float largest = 0.0f;
    for (std::int32_t k = 1; k <= count; ++k) {
        const float re = spectrum[2 * k - 2];
        const float im = spectrum[2 * k - 1];
        spm(k) = std::sqrt(re * re + im * im);
        if (!std::isfinite(spm(k))) not_finite();
        if (spm(k) > largest) largest = spm(k);
    }
    if (!(largest > 0.0f)) no_energy();

    const float level = PEAK_LEVEL * largest;
    const float entry = ENTRY_LEVEL * level;
    std::int32_t first = 0, last = 0;
    for (std::int32_t k = 1; k <= count; ++k) {
        if (!(spm(k) > entry)) continue;
        if (first == 0) first = k;
        last = k;
    }
    // With a finite largest amplitude above 0 it lies above the entry level itself; should nothing
    // do so, no index below 1 may follow.
    if (first == 0) no_energy();

    const double df = GRID_DATA.df;
    const double t = level;
    double area = 0.0, moment = 0.0;
    // A region that begins at the mean has no rising piece: it starts at frequency 0.
    bool inside = first == 1;
    for (std::int32_t k = first == 1 ? 2 : first; k <= last; ++k) {
        const double y = spm(k), y_prev = spm(k - 1);
        const double f = (k - 1) * df, f_prev = (k - 2) * df;
        if (!inside) {
            if (y > entry) {
                const double w = crossing(df, y, t, y_prev);
                area += w * (y + t) / 2.0;
                moment += w * ((f - w) * t + f * y) / 2.0;
                inside = true;
            }
        } else if (y < t) {
            const double w = crossing(df, y_prev, t, y);
            area += w * (y_prev + t) / 2.0;
            moment += w * (f_prev * y_prev + (f_prev + w) * t) / 2.0;
            inside = false;
        } else {
            area += df * (y_prev + y) / 2.0;
            moment += df * (f_prev * y_prev + f * y) / 2.0;
        }
    }
    if (last < count) {
        // The falling piece behind the last point above the level.
        const double y = spm(last), f = (last - 1) * df;
        const double w = crossing(df, y, t, spm(last + 1));
        area += w * (y + t) / 2.0;
        moment += w * (f * y + (f + w) * t) / 2.0;
    }

    spm.release();
    ALLOCATION(-bytes, allocated_bytes, "SPM", 0, " ");
    return static_cast<float>(moment / area);
}

}  // namespace ruvo
