#pragma once
// A run of the signal generation inside one test: the records that the input model and the
// facility description would leave are filled here, the work arrays made, COMPUTE called and the
// output files committed. Physics for the references: the linear dispersion relation solved here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/output_files.hpp"
#include "generation/generation.hpp"
#include "model/constants.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "model/spectrum_records.hpp"
#include "platform/farray.hpp"
#include "platform/units.hpp"
#include "support/run_fixture.hpp"

namespace ruvo::test {

inline constexpr double GRAVITY = 9.81;
inline constexpr double PI = 3.14159265358979323846;

// The wave number k (rad/m) of frequency F (Hz) in depth H from omega^2 = g k tanh(kh), by Newton
// steps in double precision.
inline double wave_number(double f, double h) {
    const double omega = 2.0 * PI * f;
    double k = std::max(omega * omega / GRAVITY, omega / std::sqrt(GRAVITY * h));
    for (int i = 0; i < 100; ++i) {
        const double t = std::tanh(k * h);
        const double residual = GRAVITY * k * t - omega * omega;
        const double slope = GRAVITY * (t + k * h * (1.0 - t * t));
        const double step = residual / slope;
        k -= step;
        if (std::fabs(step) < 1e-15 * k) break;
    }
    return k;
}

// The frequency (Hz) of the wave number K in depth H.
inline double frequency_of(double k, double h) { return std::sqrt(GRAVITY * k * std::tanh(k * h)) / (2.0 * PI); }

// Stroke per wave height of a piston and of a flap hinged on the bottom at frequency F (Hz) in
// depth H (Dean and Dalrymple, Water Wave Mechanics, ch. 6).
inline double piston_transfer(double f, double h) {
    const double kh = wave_number(f, h) * h;
    return (std::sinh(2 * kh) + 2 * kh) / (2.0 * (std::cosh(2 * kh) - 1.0));
}
inline double bottom_flap_transfer(double f, double h) {
    const double kh = wave_number(f, h) * h;
    return (std::sinh(2 * kh) + 2 * kh) / (4.0 * (std::sinh(kh) / kh) * (kh * std::sinh(kh) - std::cosh(kh) + 1.0));
}

// A board as the facility file would give it.
struct BoardSpec {
    std::int32_t segments = 1;
    float hinge_level = NOT_GIVEN;        // m above the bottom; NOT_GIVEN for a piston
    std::string drive_type = "POSITION";  // for flaps: "ANGLE,DEGREE", "ANGLE,RADIAN" or "POSITION"
    float drive_level = 0.0f;             // m above the bottom, POSITION drive of a flap
    float deflection = 1.0E6f;
    std::vector<std::int32_t> idle;       // idle segments
    bool generates = true;
};

inline void set_board(std::int32_t b, const BoardSpec& board_shape) {
    BoardData& d = BOARD_DATA;
    d.board_count = std::max(d.board_count, b);
    d.name(b) = b == 1 ? "PADDLE" : "SECOND";
    d.segment_count(b) = board_shape.segments;
    d.segment_width(b) = 0.5f;
    d.hinged(b) = board_shape.hinge_level > -MARKER_MAGNITUDE;
    d.hinge_level(b) = board_shape.hinge_level;
    d.drive_type(b) = d.hinged(b) ? board_shape.drive_type : "";
    d.drive_level(b) = board_shape.drive_level;
    d.deflection(b) = board_shape.deflection;
    d.max_frequency(b) = DEFAULT_MAX_FREQUENCY;
    d.filter_gain(b) = DEFAULT_FILTER_GAIN;
    d.generates(b) = board_shape.generates;
    d.perpendicular_only(b) = true;
    for (std::int32_t s = 1; s <= board_shape.segments; ++s) KFACTOR_DATA.k(s, b) = 1.0f;
    for (std::int32_t s : board_shape.idle) d.idle(s, b) = true;
}

// The signal generation's part of a run, on the report of a ReportRun.
class GenerationRun : public ReportRun {
protected:
    static constexpr int COMMAND_UNIT = 10;

    void SetUp() override {
        ReportRun::SetUp();
        CONSTA();
        command("");
        UNIT_DATA.command_unit = COMMAND_UNIT;
        set_keyword_file(COMMAND_UNIT, KeywordFile::COMMAND);
        DIRECTIVE_DATA.depth = 1.0f;
        DIRECTIVE_DATA.signal_kind = "GENERATION";
        DIRECTIVE_DATA.reflection_compensation = false;
        DIRECTIVE_DATA.data_file = "RUN.DAT";
        GRID_DATA.dt = 0.05f;
        FACILITY_DATA.setpoint_resolution = 0.0001f;
        FACILITY_DATA.amplification = DEFAULT_AMPLIFICATION;
        FACILITY_DATA.min_frequency = DEFAULT_MIN_FREQUENCY;
        SIDEWALL_DATA.method = "NONE";
        SIDEWALL_DATA.method_length = 4;
    }

    // The input file NAME of the run's directory holds TEXT and is open for reading on UNIT.
    void input_file(std::int32_t unit, std::string_view name, std::string_view text) {
        UNITS().close(unit);
        dir_.write(name, text);
        OpenSpec how;
        how.name = dir_.file(name);
        how.status = UnitStatus::Old;
        how.action = UnitAction::Read;
        ASSERT_EQ(UNITS().open(unit, how), 0);
    }
    // The command file of the run becomes TEXT.
    void command(std::string_view text) { input_file(COMMAND_UNIT, "CMD.KDF", text); }
    // The command line that names the response file RESP.TXT of the run's folder.
    static std::string response_file_line() { return "RESPONSE-FILE,RESP.TXT"; }

    // Components of the given frequencies (multiples of the base frequency of SAMPLES samples),
    // heights (m) and phases (degrees), generated in MODE ("CYCLIC" or "DURATION" with RECORDS).
    void set_components(std::int32_t samples, const std::vector<std::int32_t>& cycles,
                        const std::vector<float>& heights, const std::vector<float>& phases,
                        std::string_view mode = "CYCLIC", std::int32_t records = 0) {
        WAVETYPE_DATA.wave_type = cycles.size() == 1 ? WAVE_TYPE_REGULAR : WAVE_TYPE_MULTI_CHROMATIC;
        WAVETYPE_DATA.type_word = mode;
        ComponentData& c = COMPONENT_DATA;
        c.component_count = static_cast<std::int32_t>(cycles.size());
        c.sample_count = samples;
        c.cycle_samples = records;
        for (std::size_t j = 0; j < cycles.size(); ++j) {
            const auto i = static_cast<std::ptrdiff_t>(j + 1);
            c.period_used(i) = static_cast<float>(samples * static_cast<double>(GRID_DATA.dt) / cycles[j]);
            c.height(i) = heights[j];
            c.phase(i) = phases[j];
        }
        GRID_DATA.actual_duration = mode == "CYCLIC" ? samples * static_cast<double>(GRID_DATA.dt)
                                                     : (records - 1) * static_cast<double>(GRID_DATA.dt);
        sine_.allocate(samples + 2, 2);
        directions_.allocate(c.component_count, BOARD_DATA.board_count + 1);
        spectral_.allocate(1, 2);
        angles_.allocate(1, 1);
    }

    // A long-crested spectrum of 2N samples holding the series SERIES (time domain) with its energy
    // in components FIRST .. LAST, and its peak frequency FP.
    void set_spectrum(std::int32_t n, const std::vector<float>& series, std::int32_t first, std::int32_t last,
                      float fp) {
        WAVETYPE_DATA.wave_type = WAVE_TYPE_JONSWAP_SPECTRUM;
        WAVETYPE_DATA.type_word = "LONGCRESTED";
        GRID_DATA.N_IN_SPECTRUM = n;
        GRID_DATA.df = 1.0f / (2.0f * static_cast<float>(n) * GRID_DATA.dt);
        GRID_DATA.first_component = first;
        GRID_DATA.last_component = last;
        GRID_DATA.actual_duration = 2.0 * n * static_cast<double>(GRID_DATA.dt);
        SPECTRUM_DATA.peak_frequency = fp;
        SPREADING_DATA.propagation_angle(1) = 0.0f;
        for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) SPREADING_DATA.propagation_angle(b + 1) = 0.0f;
        spectral_.allocate(2 * n + 2, 2);
        for (std::size_t i = 0; i < series.size(); ++i) spectral_(static_cast<std::ptrdiff_t>(i + 1), 1) = series[i];
        angles_.allocate(1, BOARD_DATA.board_count + 1);
        sine_.allocate(1, 2);
        directions_.allocate(1, 1);
    }

    void compute() {
        COMPUTE({sine_, spectral_, {directions_, angles_}}, WORK_ARRAYS.allocated_bytes);
    }

    // COMPUTE and the normal end's commit of the output files.
    void compute_and_commit() {
        compute();
        COMMIT_OUTPUT_FILES();
    }

    // The records of the steering data file: RECORDS(i)(r) the value at position r of record i.
    std::vector<std::vector<std::int16_t>> records(std::string_view name = "RUN.DAT") {
        const std::string bytes = dir_.read(name);
        const std::int32_t ns = total_segments();
        std::vector<std::vector<std::int16_t>> all;
        for (std::size_t at = 0; at + static_cast<std::size_t>(2 * ns) <= bytes.size();
             at += static_cast<std::size_t>(2 * ns)) {
            std::vector<std::int16_t> record;
            for (std::int32_t r = 0; r < ns; ++r) {
                const auto low = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(2 * r)]);
                const auto high = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(2 * r + 1)]);
                record.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8))));
            }
            all.push_back(record);
        }
        return all;
    }

    static std::int32_t total_segments() {
        std::int32_t ns = 0;
        for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) ns += BOARD_DATA.segment_count(b);
        return ns;
    }

    FArray2<float> sine_, directions_, spectral_, angles_;
    std::int64_t bytes_ = 0;
};

}  // namespace ruvo::test
