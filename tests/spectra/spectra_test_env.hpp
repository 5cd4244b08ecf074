#pragma once
// A run for the spectrum tests: the report and error unit on a temporary file (paging off), the
// default time step of 0.04 s, a depth of 0.8 m and one board of 5 Hz; a WAVETYPE block in the
// block buffer, sized by the real sizing and with the work arrays of the main sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/run_records.hpp"
#include "driver/allocation.hpp"
#include "driver/constants.hpp"
#include "driver/records.hpp"
#include "driver/sizing_components.hpp"
#include "facility/records.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "spectra/records.hpp"
#include "spectra/spectral_density.hpp"
#include "support/run_fixture.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {

inline constexpr double PI = std::numbers::pi;

class SpectraRun : public ReportRun {
protected:
    static constexpr int COMMAND_UNIT = 10;
    static constexpr int DEBUG_UNIT = 30;

    void SetUp() override {
        ReportRun::SetUp();
        CONSTA();
        set_time_step(0.04f);
        DIRECTIVE_DATA.frequency_factor = 1.0f;
        DIRECTIVE_DATA.depth = 0.8f;
        BOARD_DATA.board_count = 1;
        BOARD_DATA.max_frequency(1) = 5.0f;
    }

    void TearDown() override {
        UNITS().capture(0, nullptr);
        ReportRun::TearDown();
    }

    // The lines written to unit 0 (the screen's error lines) gathered in screen_errors_ from now on.
    void capture_screen() { UNITS().capture(0, &screen_errors_); }

    static void set_time_step(float dt) {
        GRID_DATA.dt = dt;
        GRID_DATA.sample_frequency = 1.0f / dt;
        GRID_DATA.F_NYQUIST = 0.5f / dt;
    }

    // The block "WAVETYPE,<name of TYPE>", BODY, "END:WAVETYPE" on the command unit and in the block
    // buffer; the run's directory holds FILES (name, content) beside it.
    void load_block(int type, std::string_view body) {
        const std::string text =
            "WAVETYPE," + WAVETYPE_DATA.type_name(type).str() + "\n" + std::string(body) + "END:WAVETYPE\n";
        OpenSpec how;
        how.name = dir_.write("RUN.KDF", text);
        how.status = UnitStatus::Old;
        how.action = UnitAction::Read;
        ASSERT_EQ(UNITS().open(COMMAND_UNIT, how), 0);
        UNIT_DATA.command_unit = COMMAND_UNIT;
        VULREG("WAVETYPE", "END:WAVETYPE", COMMAND_UNIT, "NEEDED", "CHANGE");
        WAVETYPE_DATA.wave_type = type;
        WAVETYPE_DATA.type_word = "NO-DIRECTIONAL-TYPE";
    }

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
        SPECTRAL_DENSITY(w.C_SPECTRAL_SIGNAL, w.SPECTRAL_SIGNAL, w.spectral_length, w.DENSITY_FREQUENCY,
                         w.DENSITY_VALUE, w.DENSITY_PHASE, w.DENSITY_PHASE_FREQUENCY, w.PHASE_BLOCK, w.phase_rows,
                         w.USER_SPECTRUM_PARAMETERS, w.SPECTRUM_PARAMETER_NAMES, w.parameter_count);
    }

    // A whole spectrum of wave type TYPE from BODY; a stop of the run is a test failure.
    bool spectrum(int type, std::string_view body) {
        return completes([&] {
            size_block(type, body);
            spectral_density();
        });
    }

    // Runs STEP; a stop of the run is a test failure that shows the report.
    template <class Step>
    bool completes(Step&& step) {
        try {
            step();
            return true;
        } catch (const RunStop& stop) {
            ADD_FAILURE() << "the run stopped: " << stop.message() << "\n" << report();
            return false;
        }
    }

    void debug_on() { ReportRun::debug_on(DEBUG_UNIT); }

    std::string screen_errors_;

    BoxLines first_box() {
        auto all = boxes();
        return all.empty() ? BoxLines{"(no box)"} : all.front();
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
};

}  // namespace ruvo::test
