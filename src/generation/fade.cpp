#include "generation/fade.hpp"

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/run_records.hpp"
#include "model/allocation.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

constexpr std::int64_t REAL_BYTES = 4;
// Of the time step, taken off the fade time before it is counted in whole steps: a fade time on a
// time step stays there.
constexpr float STEP_ALLOWANCE = 0.001f;

// Lines straight to the error file, outside the paged report.
void notes(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) UNITS().write_record(UNIT_DATA.error_unit, line);
}

void no_value() { notes({" ", " ++++command FADE-TIME found", "   without a time value.", "   No fading done."}); }

// Whether the fade shape tanh(c t)^2 with c = N steps has come close enough to full scale at T.
bool steep_enough(std::int64_t n, float t) {
    const auto c = static_cast<float>(static_cast<double>(n) * FADE_COEFFICIENT_STEP);
    return 1.0f - std::tanh(c * t) < 1.0f - FADE_FULL_SCALE;
}

// The smallest multiple of the coefficient step for which the shape has reached full scale at T
// (s, above 0). Found from the closed form and settled by the test itself, so that no fade time,
// however short, makes a long search.
float fade_coefficient(float t) {
    const double estimate = std::atanh(static_cast<double>(FADE_FULL_SCALE)) / (FADE_COEFFICIENT_STEP * double{t});
    auto n = static_cast<std::int64_t>(std::max(1.0, std::floor(estimate)));
    while (n > 1 && steep_enough(n - 1, t)) --n;
    while (!steep_enough(n, t)) ++n;
    return static_cast<float>(static_cast<double>(n) * FADE_COEFFICIENT_STEP);
}

}  // namespace

void FADE_IN_AND_OUT(SteeringFade& fade, std::int32_t record_count, std::int64_t& allocated_bytes) {
    fade.fade_on = false;
    if (!find_directive(UNIT_DATA.command_unit, "FADE-TIME")) return;
    ReaderData& r = READER_DATA;
    PARAM(r.line.view(), r.line_length, 2, r.parameter.span(), r.parameter_length, ",");
    if (r.parameter_length <= 0) return no_value();
    if (!YTYPE(r.parameter.view(), r.parameter_length, "R4")) {
        notes({" ", " ++++command FADE-TIME found", "   but no correct value.", "   No fading done."});
        return;
    }
    float t = 0.0f;
    UNFORM(r.parameter.view(), r.parameter_length, 1, "R4", t, ",");
    // A negative fade time has no meaning: it is refused as a missing one.
    if (t < 0.0f) return no_value();

    // Rounded up to whole time steps.
    const float dt = GRID_DATA.dt;
    const float steps = std::trunc((t - STEP_ALLOWANCE * dt) / dt);
    t = (steps + 1.0f) * dt;
    const std::int32_t nr = record_count;
    const float total = static_cast<float>(nr - 1) * dt;
    if (!(total - 2.0f * t >= dt)) {
        notes({" ", " ++++command FADE-TIME found", "   but the fade in and out time", "   is more than the total time."});
        notes({"    Total time: " + fmt_free(total), "    Fade time : " + fmt_free(t)});
        return;
    }
    const auto nf = static_cast<std::int32_t>(steps);
    const float c = fade_coefficient(t);
    fade.fade_on = true;
    fade.fade_samples = nf;
    fade.fade_time = t;
    fade.fade_coefficient = c;
    if (DEBUG_DATA.report) {
        const std::int32_t unit = DEBUG_DATA.unit;
        for (const std::string& line : {std::string(" "), std::string(" Fade information"),
                                        std::string(" ================"), " Fade time       : " + fmt_F(t, 8, 4),
                                        " Fade coefficient: " + fmt_E(c, 12, 4), std::string(" ")})
            UNITS().write_record(unit, line);
    }

    const std::int64_t records = nr;
    allocate_work_array(fade.FADE_FACTOR, REAL_BYTES * records, allocated_bytes, "FADE_FACTOR", " ", records);
    for (std::int32_t i = 1; i <= nr; ++i) {
        float factor = 1.0f;
        if (i <= nf) factor = std::tanh(c * (static_cast<float>(i - 1) * dt));
        else if (i > nr - nf) factor = std::tanh(c * (static_cast<float>(nr + 1 - i) * dt));
        fade.FADE_FACTOR(i) = factor * factor;
    }
}

}  // namespace ruvo
