#pragma once
// A run for the spectrum tests: the sizing tests' run (report and error unit on a temporary file,
// the default time step of 0.04 s, one board of 5 Hz, the WAVETYPE block in the block buffer), with
// a depth of 0.8 m, the block sized by the real sizing and the work arrays of the main sequence.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "driver/sizing_components.hpp"
#include "driver/sizing_test_env.hpp"
#include "model/allocation.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "spectra/spectral_density.hpp"
#include "support/stop_check.hpp"
#include "support/temp_dir.hpp"

namespace ruvo::test {

inline constexpr double PI = std::numbers::pi;

class SpectraRun : public SizingRun {
protected:
    void SetUp() override {
        SizingRun::SetUp();
        DIRECTIVE_DATA.depth = 0.8f;
    }
    void TearDown() override {
        UNITS().capture(0, nullptr);
        SizingRun::TearDown();
    }

    // The lines written to unit 0 (the screen's error lines) gathered in screen_errors_ from now on.
    void capture_screen() { UNITS().capture(0, &screen_errors_); }

    // The block sized and the work arrays allocated, as the main sequence does it.
    void size_block(int type, std::string_view body) {
        load_block(type, body);
        MEMORY_TO_ALLOCATE();
        if (type == 7)
            allocate_measured_arrays();
        else
            allocate_spectral_arrays();
    }

    // The spectrum engine on the work arrays.
    static void spectral_density() {
        WorkArrays& w = WORK_ARRAYS;
        SPECTRAL_DENSITY({w.C_SPECTRAL_SIGNAL, w.SPECTRAL_SIGNAL, w.DENSITY_FREQUENCY, w.DENSITY_VALUE, w.DENSITY_PHASE,
                          w.DENSITY_PHASE_FREQUENCY, w.PHASE_BLOCK, w.USER_SPECTRUM_PARAMETERS,
                          w.SPECTRUM_PARAMETER_NAMES});
    }

    // A whole spectrum of wave type TYPE from BODY; a stop of the run is a test failure.
    bool spectrum(int type, std::string_view body) {
        return completes([&] {
            size_block(type, body);
            spectral_density();
        });
    }

    // Column COLUMN of SPECTRAL_SIGNAL: the 2N samples of the series.
    static std::vector<double> series(int column = 1) {
        std::vector<double> x(static_cast<std::size_t>(2 * GRID_DATA.N_IN_SPECTRUM));
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = WORK_ARRAYS.SPECTRAL_SIGNAL(static_cast<std::ptrdiff_t>(i + 1), column);
        return x;
    }

    // The variance of the series about its mean.
    static double variance(const std::vector<double>& x) {
        double mean = 0.0;
        for (double v : x) mean += v;
        mean /= static_cast<double>(x.size());
        double sum = 0.0;
        for (double v : x) sum += (v - mean) * (v - mean);
        return sum / static_cast<double>(x.size());
    }

    std::string screen_errors_;
};

}  // namespace ruvo::test
