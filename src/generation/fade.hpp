#pragma once
// The fade in and out of the FADE-TIME directive: the set-points of the first and the last seconds
// of the steering data are multiplied by a factor that rises from 0 to 1 as tanh(c t)^2 and falls
// back the same way, so that every board starts from rest and comes back to it.
#include <cstdint>

#include "platform/farray.hpp"

namespace ruvo {

// Limits of the fade shape: the shape has reached this share of full scale at the end of the fade
// time, and its coefficient is a multiple of this step (1/s).
inline constexpr float FADE_FULL_SCALE = 0.995f;
inline constexpr float FADE_COEFFICIENT_STEP = 0.001f;

// The fade of the records of the steering data file: every pass that stores set-points multiplies
// the value of record i by FADE_FACTOR(i) when fade_on.
struct SteeringFade {
    bool fade_on = false;                  // a valid FADE-TIME: every record has its fade factor
    std::int32_t fade_samples = 0;         // records of the fade in, and of the fade out
    float fade_time = 0.0f;                // s, whole time steps
    float fade_coefficient = 0.0f;         // 1/s
    FArray1<float> FADE_FACTOR;            // per record
};

// Reads the FADE-TIME directive for the RECORD_COUNT records of the steering data file: with a
// valid fade time FADE.fade_on is set and FADE_FACTOR holds the factor of every record; otherwise
// the error file receives the notes that say why no fading is done.
void FADE_IN_AND_OUT(SteeringFade& fade, std::int32_t record_count, std::int64_t& allocated_bytes);

}  // namespace ruvo
