#pragma once
// Linear wave theory worked out in the tests themselves, independent of the program's routines.
#include <algorithm>
#include <cmath>

namespace ruvo::test {

inline constexpr double WAVE_G = 9.81;
inline constexpr double WAVE_PI = 3.14159265358979323846;

// The linear wave length of the frequency F (Hz) in DEPTH (m): Newton's method on the dispersion
// relation (2 pi f)^2 = g k tanh(k h).
inline double linear_wave_length(double f, double depth) {
    const double omega2 = std::pow(2.0 * WAVE_PI * f, 2);
    double k = std::max(omega2 / WAVE_G, std::sqrt(omega2 / (WAVE_G * depth)));
    for (int i = 0; i < 100; ++i) {
        const double t = std::tanh(k * depth);
        const double r = WAVE_G * k * t - omega2;
        const double dr = WAVE_G * t + WAVE_G * k * depth * (1.0 - t * t);
        k -= r / dr;
    }
    return 2.0 * WAVE_PI / k;
}

// The frequency whose linear wave length in DEPTH is L.
inline double frequency_of_wave_length(double l, double depth) {
    const double k = 2.0 * WAVE_PI / l;
    return std::sqrt(WAVE_G * k * std::tanh(k * depth)) / (2.0 * WAVE_PI);
}

}  // namespace ruvo::test
