#include "directions/spurious.hpp"

#include <cmath>

#include "RuvoPCMath/dispersion.hpp"
#include "Ruvogen/failure.hpp"
#include "model/input_records.hpp"

namespace ruvo {
namespace {

constexpr float PERPENDICULAR_LIMIT = 0.01f;      // rad: never spurious below it
constexpr float LENGTH_TOLERANCE = 0.0001f;       // m
constexpr float SMALLEST_DIRECTION = 0.5f;        // degrees
constexpr float RIGHT_ANGLE = 90.0f;

// The linear wave length of F in DEPTH, with 2 pi as the formula forms it.
float wave_length(float f, float depth, float two_pi) { return two_pi / or_stop(WAVENMB(f, depth, 0.0f)); }

}  // namespace

bool SPURIOUS(float f, float angle, float width, float depth) {
    if (std::fabs(angle) < PERPENDICULAR_LIMIT) return false;
    // A frequency of 0 (the mean) has no finite wave length: nothing to be spurious.
    if (!(f > 0.0f)) return false;
    const float two_pi = 8.0f * std::atan(1.0f);
    const float l = wave_length(f, depth, two_pi);
    const float s = width * (std::fabs(std::sin(angle)) + 1.0f);
    return l < s && s - l > LENGTH_TOLERANCE;
}

float F_SPURIOUS(float angle, float width, float depth) {
    const float s = width * (1.0f + std::fabs(std::sin(angle)));
    const float two_pi = 2.0f * CONSTANTS.pi;
    return std::sqrt(CONSTANTS.g * std::tanh(two_pi * depth / s) / (two_pi * s));
}

float SPURIOUS_DIRECTION(float f, float width, float depth, float minimum_angle) {
    const float pi = 4.0f * std::atan(1.0f);
    const float l = wave_length(f, depth, 2.0f * pi);
    const float r = l / width - 1.0f;
    if (r <= 0.0f) return SMALLEST_DIRECTION;
    const float largest = RIGHT_ANGLE - minimum_angle;
    if (r >= std::sin(largest * pi / 180.0f)) return largest;
    const float theta = std::asin(r) * 180.0f / pi;
    return theta < SMALLEST_DIRECTION ? SMALLEST_DIRECTION : theta;
}

}  // namespace ruvo
