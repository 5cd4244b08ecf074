#include "driver/sampling_check.hpp"

#include <array>
#include <string_view>

#include "Ruvogen/messages.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"

namespace ruvo {

void CHECK_HALF_SAMPLING_RATE(const FArray1<std::int32_t>& periods, const std::vector<std::string>& shown) {
    const ComponentData& c = COMPONENT_DATA;
    for (std::int32_t j = 1; j <= c.component_count; ++j) {
        // Compared in whole numbers, as the series holds the component: m periods in S samples lie
        // at m / (S dt), half the sampling rate at (S / 2) / (S dt).
        if (c.left_out(j) || 2 * static_cast<std::int64_t>(periods(j)) < c.sample_count) continue;
        const double dt = GRID_DATA.dt;
        const float fitted = static_cast<float>(static_cast<double>(periods(j)) / (c.sample_count * dt));
        constexpr std::array<std::string_view, 3> LABELS = {"Wave, as fitted to the series", "TIME-STEP",
                                                             "Half the sampling rate"};
        std::array<std::string, 3> label;
        for (std::size_t i = 0; i < LABELS.size(); ++i) {
            label[i] = "   " + std::string(LABELS[i]);
            label[i].resize(3 + LABELS[0].size(), ' ');
            label[i] += " : ";
        }
        const bool regular = WAVETYPE_DATA.wave_type == WAVE_TYPE_REGULAR;
        const std::string& line = shown[static_cast<std::size_t>(j - 1)];
        const std::string wave = label[0] + FREQUENCY_IN_BOTH_UNITS(fitted);
        const std::string step = label[1] + e12(dt) + " s";
        const std::string half = label[2] + FREQUENCY_IN_BOTH_UNITS(static_cast<float>(0.5 / dt));
        if (regular)
            FATAL_MESSAGE({" ", "Directive:", line, "The REGULAR wave lies at or above half the sampling",
                           "rate, which a series at this TIME-STEP cannot hold:", wave, step, half,
                           "A smaller TIME-STEP makes it.", " ", "Please correct."});
        FATAL_MESSAGE({" ", "Directive:", line, "This component of the MULTI-CHROMATIC wave lies at",
                       "or above half the sampling rate, which a series at", "this TIME-STEP cannot hold:", wave,
                       step, half, "A smaller TIME-STEP makes it.", " ", "Please correct."});
    }
}

}  // namespace ruvo
