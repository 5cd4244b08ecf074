#pragma once
// Records of the driver and input model: the physical constants and debug settings of the run, the
// general directives and the time and frequency grid, the WAVETYPE block with its sizing results
// (components, value sets, measured record) and the work arrays that the main sequence owns.
#include <array>
#include <complex>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/farray.hpp"
#include "platform/fixed_text.hpp"
#include "platform/one_based.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

// ---- constants and debug settings -------------------------------------------------------------

// Physical and angular constants, set once by CONSTA.
struct Constants {
    float pi = 0.0f;           // 4 atan(1)
    float two_pi = 0.0f;       // pi + pi: turns Hz into rad/s
    float rad_to_deg = 0.0f;   // 180 / pi
    float deg_to_rad = 0.0f;   // pi / 180
    float g = 0.0f;            // acceleration of gravity, m/s2
    void reset() { *this = Constants{}; }
    bool operator==(const Constants&) const = default;
};
inline RunRecord<Constants> CONSTANTS;

// The debug file: one record per line, a blank and then the items of the line.
inline constexpr std::string_view DEBUG_FILE_NAME = "TALVIREN.DBG";

// Debug settings of the run: the DEBUG directive decides whether the debug file exists and which
// debug reports go into it. Without a DEBUG directive every switch is off and no debug file exists.
struct DebugData {
    std::int32_t unit = 0;           // unit of the debug file; valid only while file_open
    bool file_open = false;          // the debug file is open on unit
    std::int32_t level = 0;          // debug level of the DEBUG line
    bool report = false;             // the debug reports of all subsystems
    bool trace_fourier = false;      // the trace lines of the transform service
    bool trace_allocation = false;   // the allocation log
    void reset() { *this = DebugData{}; }
    bool operator==(const DebugData&) const = default;
};
inline RunRecord<DebugData> DEBUG_DATA;

// ---- general directives and the time and frequency grid ---------------------------------------

inline constexpr int MAX_EVANESCENT_MODES = 200;   // modes of the second-order correction
inline constexpr int DATA_FILE_LENGTH = 100;

// The settings of the command file that hold for the whole run. The start values are the
// defaults of the directives; DEPTH and DATA have none (they are required).
struct DirectiveData {
    bool radial_frequency = false;            // frequencies of the command file in rad/s
    float frequency_factor = 1.0f;            // 2 pi with radial frequencies, else 1
    float depth = 0.0f;                       // water depth, m
    FixedText<16> signal_kind{"GENERATION"};  // GENERATION, BOARD, WAVE-WANTED, WAVE-TO-GENERATE
    FixedText<6> storage_kind{"BINARY"};      // BINARY or ASCII
    FixedText<DATA_FILE_LENGTH> data_file;    // name.DAT
    std::int32_t data_unit = 0;
    // A data file of this name stood there when the DATA directive was read, and DELETE lets the
    // run replace it (at its normal end, when the new one takes the name).
    bool replaces_old_data = false;
    bool second_order = false;
    std::int32_t second_order_modes = MAX_EVANESCENT_MODES;
    bool reflection_compensation = true;
    void reset() { *this = DirectiveData{}; }
    bool operator==(const DirectiveData&) const = default;
};
inline RunRecord<DirectiveData> DIRECTIVE_DATA;

// The longest series, in samples at the time step of the run, that the sizing lets through: the
// transform accepts every count 2^a 3^b 5^c up to it, whether it takes the series whole or as half
// as many complex values (12,754,584 = 2^3 3^13 is the first such count whose factor list exceeds
// the transform's 15 entries). A longer series is refused before any work array is allocated.
inline constexpr std::int32_t MAX_SERIES_SAMPLES = 12'754'583;

// The time and frequency grid of the run. Spectral component i (from 1) has the frequency
// (i - 1) df; a time series has 2 N_IN_SPECTRUM samples at the step dt.
struct GridData {
    double duration = 0.0;            // wanted duration, s
    bool duration_given = false;      // a DURATION line was found (bimodal seas)
    double actual_duration = 0.0;     // duration actually generated, s
    float dt = 0.0f;                  // time step, s
    float sample_frequency = 0.0f;    // 1 / dt, Hz
    float F_NYQUIST = 0.0f;           // 0.5 / dt, Hz
    float inverse_duration = 0.0f;    // 1 / duration, Hz
    float df = 0.0f;                  // frequency step of the spectral components, Hz
    float frequency_low = 0.0f;       // ends of the spectral frequency range, Hz
    float frequency_high = 0.0f;
    std::int32_t N_IN_SPECTRUM = 0;   // spectral values N (even)
    std::int32_t first_component = 0; // first and last component that carry energy
    std::int32_t last_component = 0;
    void reset() { *this = GridData{}; }
    bool operator==(const GridData&) const = default;
};
inline RunRecord<GridData> GRID_DATA;

// A band end within this share of df above or below a grid frequency counts as on it: the margin
// only absorbs the rounding of the band end and of df.
inline constexpr float GRID_EDGE_MARGIN = 0.0001f;

// ---- the WAVETYPE block -----------------------------------------------------------------------

inline constexpr int MAX_WAVE_TYPES = 10;        // room of the wave-type name table
inline constexpr int WAVE_TYPE_NAME_LENGTH = 20;

// The wave types, numbered as in the wave-type table. TMA-SPECTRUM is the JONSWAP type with
// WAVETYPE_DATA.tma; BIMODALSEAS is the prescribed-spectrum type with WAVETYPE_DATA.bimodal.
inline constexpr std::int32_t WAVE_TYPE_REGULAR = 1;
inline constexpr std::int32_t WAVE_TYPE_MULTI_CHROMATIC = 2;
inline constexpr std::int32_t WAVE_TYPE_PM_SPECTRUM = 3;
inline constexpr std::int32_t WAVE_TYPE_JONSWAP_SPECTRUM = 4;
inline constexpr std::int32_t WAVE_TYPE_PRESCRIBED_SPECTRUM = 5;
inline constexpr std::int32_t WAVE_TYPE_USER_SPECTRUM = 6;
inline constexpr std::int32_t WAVE_TYPE_MEASUREMENT = 7;
// Their names in the table (entry t - 1 for wave type t), as the WAVETYPE line gives them.
inline constexpr std::array<std::string_view, WAVE_TYPE_MEASUREMENT> WAVE_TYPE_NAMES = {
    "REGULAR", "MULTI-CHROMATIC", "PM-SPECTRUM", "JONSWAP-SPECTRUM", "PRESCRIBED-SPECTRUM", "USER-SPECTRUM",
    "MEASUREMENT"};
// The two names of the WAVETYPE line that stand for a wave type of the table with a flag.
inline constexpr std::string_view TMA_SPECTRUM_NAME = "TMA-SPECTRUM";    // JONSWAP-SPECTRUM with tma
inline constexpr std::string_view BIMODAL_SEAS_NAME = "BIMODALSEAS";     // PRESCRIBED-SPECTRUM with bimodal

// The wave type of the run and its crest type or generation mode.
struct WavetypeData {
    std::int32_t type_count = 0;                                           // names in the table: 7
    OneBased<FixedText<WAVE_TYPE_NAME_LENGTH>, MAX_WAVE_TYPES> type_name;  // 1 REGULAR ... 7 MEASUREMENT
    OneBased<std::int32_t, MAX_WAVE_TYPES> type_name_length;
    std::int32_t wave_type = 0;           // 1..7; 0 until the block's name is recognised
    bool tma = false;                     // TMA-SPECTRUM: JONSWAP with the finite-depth factor
    FixedText<20> type_word;              // crest type (3..7) or generation mode (1, 2)
    bool angles_ignored = false;          // angle information given but no board can use it
    bool bimodal = false;                 // BIMODALSEAS run
    FixedText<100> bimodal_file;          // BIMODALSEAS-FILE, base of the DNS and DIR names
    std::int32_t bimodal_file_length = 0;

    // Regular or multi-chromatic waves (wave types 1 and 2): given as components.
    bool component_waves() const { return wave_type == WAVE_TYPE_REGULAR || wave_type == WAVE_TYPE_MULTI_CHROMATIC; }
    // A spectrum or a measured record (wave types 3 to 7): a series with spectral components.
    bool spectral_waves() const { return wave_type >= WAVE_TYPE_PM_SPECTRUM && wave_type <= WAVE_TYPE_MEASUREMENT; }
    // The crest type of a spectral wave type.
    bool longcrested() const { return type_word == "LONGCRESTED"; }
    bool shortcrested() const { return type_word == "SHORTCRESTED"; }
    // The generation mode of components: CYCLIC (a whole number of periods repeated) or DURATION.
    bool cyclic() const { return type_word == "CYCLIC"; }
    // The name of the wave type as the WAVETYPE line writes it (TMA-SPECTRUM and BIMODALSEAS
    // included); empty before the name is recognised.
    std::string written_name() const {
        if (tma && wave_type == WAVE_TYPE_JONSWAP_SPECTRUM) return std::string(TMA_SPECTRUM_NAME);
        if (bimodal && wave_type == WAVE_TYPE_PRESCRIBED_SPECTRUM) return std::string(BIMODAL_SEAS_NAME);
        if (wave_type < WAVE_TYPE_REGULAR || wave_type > WAVE_TYPE_MEASUREMENT) return {};
        return std::string(WAVE_TYPE_NAMES[static_cast<std::size_t>(wave_type - 1)]);
    }

    void reset() { *this = WavetypeData{}; }
    bool operator==(const WavetypeData&) const = default;
};
inline RunRecord<WavetypeData> WAVETYPE_DATA;

inline constexpr int MAX_COMPONENTS = 200;

// The components of regular and multi-chromatic waves (1-based, MAX_COMPONENTS each).
struct ComponentData {
    std::int32_t component_count = 0;
    float accuracy = 0.0f;                               // closing accuracy of the series, s
    OneBased<float, MAX_COMPONENTS> period;              // s
    OneBased<float, MAX_COMPONENTS> frequency;           // Hz
    OneBased<float, MAX_COMPONENTS> phase;               // degrees
    OneBased<float, MAX_COMPONENTS> angle;               // degrees; meaningful with user_angle
    OneBased<float, MAX_COMPONENTS> period_used;         // s, adjusted so the series closes
    OneBased<float, MAX_COMPONENTS> frequency_used;      // Hz, filled by the computation
    std::int32_t sample_count = 0;                       // samples of one cycle of the series
    OneBased<float, MAX_COMPONENTS> height;              // m
    OneBased<bool, MAX_COMPONENTS> user_angle{};         // the component's ANGLE was given
    float max_duration = 0.0f;                           // MAX-DURATION of the CYCLIC search, s
    std::int32_t cycle_samples = 0;                      // DURATION mode: samples of the duration
    OneBased<FixedText<10>, MAX_COMPONENTS> given_as;    // "PERIOD" or "FREQUENCY"
    // The steering's low cut leaves the component out (told in a WARNING box): it takes no part in
    // any steering series, neither in its first-order wave nor in the second-order terms, nor in
    // the reference frequency, nor in the wave that reflection compensation wants; no board makes
    // it. Nor is it in the fit of the series: sample_count and the period_used of the others are
    // those of the run without it, and its own period_used is the one it was left out on. Set only
    // for a run that makes steering series.
    OneBased<bool, MAX_COMPONENTS> left_out{};
    // The frequency step of the series of sample_count samples at the time step DT, Hz: a component
    // with m whole periods in the series lies at m times it.
    float series_df(float dt) const { return (0.5f / dt) / static_cast<float>(sample_count / 2); }
    void reset() { *this = ComponentData{}; }
    bool operator==(const ComponentData&) const = default;
};
inline RunRecord<ComponentData> COMPONENT_DATA;

inline constexpr std::int32_t MAX_VALUE_SETS = 1'000'000;   // sets of one DENSITY, DIRECTION or PHASE table
inline constexpr std::int32_t MAX_PARAMETER_INDEX = 1000;   // of SPECTRUM-PARAMETER and SPREADING-PARAMETER

// The value sets of the WAVETYPE block (DENSITY, DIRECTION, PHASE) and the parameter counts.
struct ValueSetData {
    FixedText<6> phase_kind;              // "SEED  ", "DEGREE" or "RADIAN"
    FixedText<4> sampling_kind;           // "DF  " or "DATA"
    FixedText<64> density_file_name;
    FixedText<64> direction_file_name;
    float density_df = 0.0f;              // Hz
    float density_first = 0.0f;           // Hz
    std::int32_t density_sets = 0;
    float density_seed = 0.0f;
    std::int32_t density_unit = 0;        // -1 when the sets stand in the block
    std::int32_t direction_sets = 0;
    std::int32_t phase_sets = 0;
    std::int32_t spectrum_parameters = 0; // highest SPECTRUM-PARAMETER index
    std::int32_t spreading_parameters = 0;// highest SPREADING-PARAMETER index
    std::int32_t direction_unit = 0;      // -1 when the sets stand in the block
    void reset() { *this = ValueSetData{}; }
    bool operator==(const ValueSetData&) const = default;
};
inline RunRecord<ValueSetData> VALUE_SET_DATA;

// A measured wave record to be reproduced.
struct MeasurementData {
    FixedText<6> file_kind;               // "ASCII " or "RUVOPC"
    FixedText<64> file_name;
    float record_dt = 0.0f;               // s
    float record_frequency = 0.0f;        // Hz
    std::int32_t unit = 0;                // the ASCII file stays open on it
    float scale = 0.0f;
    float band_low = 0.0f;                // Hz
    float band_high = 0.0f;               // Hz
    float generation_scale = 0.0f;
    std::int32_t samples_in_file = 0;
    std::int32_t samples_to_read = 0;     // smoothing_samples + samples_used
    float time_scale = 0.0f;              // scale / generation_scale
    std::int32_t samples_used = 0;
    std::int32_t smoothing_samples = 0;   // taper length
    void reset() { *this = MeasurementData{}; }
    bool operator==(const MeasurementData&) const = default;
};
inline RunRecord<MeasurementData> MEASUREMENT_DATA;

// ---- work arrays ------------------------------------------------------------------------------

inline constexpr int PARAMETER_NAME_LENGTH = 20;

// The large arrays of a run, allocated once the input model has sized them and released as soon as
// no later step needs them. An array that the wave type does not need exists with extent 1. Byte
// counts are 64-bit.
struct WorkArrays {
    std::int64_t allocated_bytes = 0;     // running total of allocated bytes
    std::int32_t component_rows = 0;      // extents of BOARD_DIRECTIONS
    std::int32_t board_columns = 0;
    std::int32_t sine_length = 0;         // first extent of SINE_SIGNAL
    std::int32_t spectral_length = 0;     // first extent of C_SPECTRAL_SIGNAL and SPECTRAL_SIGNAL
    std::int64_t spectral_bytes = 0;      // bytes of C_SPECTRAL_SIGNAL, for its release
    std::int64_t density_bytes = 0;       // bytes of the density block, for its release
    std::int32_t phase_rows = 0;          // first extent of PHASE_BLOCK
    std::int32_t parameter_count = 0;     // extent of the user spectrum parameter arrays
    std::int32_t direction_rows = 0;      // first extent of DIRECTION_BLOCK
    std::int32_t spreading_count = 0;     // extent of the user spreading parameter arrays
    std::int32_t angle_rows = 0;          // extents of ANGLES_TO_USE
    std::int32_t angle_columns = 0;
    std::int32_t phi_length = 0;          // extent of PHI and PERM

    FArray2<float> BOARD_DIRECTIONS;                   // (components, boards + 1)
    FArray2<float> SINE_SIGNAL;                        // (samples + 2, 2)
    FArray1<std::complex<float>> C_SPECTRAL_SIGNAL;    // (spectral_length)
    FArray2<float> SPECTRAL_SIGNAL;                    // (spectral_length, 2)
    FArray1<float> DENSITY_FREQUENCY;                  // the density block: (density sets) each
    FArray1<float> DENSITY_VALUE;
    FArray1<float> DENSITY_PHASE;
    FArray1<float> DENSITY_PHASE_FREQUENCY;
    FArray2<float> PHASE_BLOCK;                        // (phase_rows, 2)
    FArray1<float> USER_SPECTRUM_PARAMETERS;           // (parameter_count)
    FArray1<FixedText<PARAMETER_NAME_LENGTH>> SPECTRUM_PARAMETER_NAMES;
    FArray2<float> DIRECTION_BLOCK;                    // (direction_rows, 3)
    FArray1<float> USER_SPREADING_PARAMETERS;          // (spreading_count)
    FArray1<FixedText<PARAMETER_NAME_LENGTH>> SPREADING_PARAMETER_NAMES;
    FArray2<float> ANGLES_TO_USE;                      // (angle_rows, angle_columns)
    FArray1<float> PHI;                                // (phi_length)
    FArray1<std::int32_t> PERM;

    // Test support: when above 0, an allocation that would bring the running total above this
    // many bytes fails as a lack of memory would.
    std::int64_t byte_limit = 0;
    void reset() { *this = WorkArrays{}; }
    bool operator==(const WorkArrays&) const = default;
};
inline RunRecord<WorkArrays> WORK_ARRAYS;

}  // namespace ruvo
