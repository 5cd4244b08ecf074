#pragma once
// Records of the signal generation and steering output.
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/farray.hpp"
#include "platform/fixed_text.hpp"
#include "platform/one_based.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

// DPHASE-MODE values of the side-wall results, degrees per segment.
inline constexpr int MAX_DPHASE_VALUES = 200;

// The board being computed and the progress text of its computation: the board's name followed by
// the text of the current phase.
struct GenerationState {
    std::int32_t current_board = 0;             // 1 or 2 once the board loop has started
    FixedText<40> progress_prefix;
    std::int32_t progress_prefix_length = 0;    // trimmed length of the board's name
    void reset() { *this = GenerationState{}; }
    bool operator==(const GenerationState&) const = default;
};

inline RunRecord<GenerationState> PROGRAM_GENERATION_STATE;
inline thread_local GenerationState& GENERATION_STATE = this_thread_copy(PROGRAM_GENERATION_STATE);

// What the computation driver keeps for the run.
struct ComputeData {
    std::int32_t dump_unit = 0;                       // the dump file
    bool dump_on = false;
    OneBased<float, MAX_DPHASE_VALUES> DPHASE{};      // handed to the synthesis; 0 outside side-wall runs
    void reset() { *this = ComputeData{}; }
    bool operator==(const ComputeData&) const = default;
};

inline RunRecord<ComputeData> COMPUTE_DATA;

// What the steering synthesis keeps from one board to the next.
struct SynthesisData {
    OneBased<float, MAX_COMPONENTS> amplitude{};      // half the height of each component, m
    std::int64_t image_bytes = 0;                     // reported size of the in-memory steering image
    std::int32_t segment_threads = 0;                 // the most threads a board's segments took
    std::int32_t segments_from_pool = 0;              // segments whose set-points were taken from the pool
    std::int32_t threads_that_paid = 0;               // the threads the last pool of the program's choice took
    // Test support: when 0 or more, the threads of a pool beyond this many fail to start, as when
    // the system has no room for them (-1: as many start as the system lets start).
    std::int32_t thread_start_limit = -1;
    void reset() { *this = SynthesisData{}; }
    bool operator==(const SynthesisData&) const = default;
};

inline RunRecord<SynthesisData> SYNTHESIS_DATA;

// The board values of the first-order transfer (BIESEL) and of the conversion to the drive unit
// (STROKE), each worked out on the first call of the run (for that board).
struct TransferData {
    bool biesel_ready = false;
    PerBoard<double> hinge_depth{};       // m below the still-water level
    PerBoard<double> hinge_height{};      // m above the bottom (0 where the piston's form is taken)
    PerBoard<bool> piston_form{};         // the transfer is the piston's (BIESEL)
    PerBoard<bool> stroke_ready{};
    PerBoard<float> stroke_depth{};       // d: m from the hinge up to the still-water level
    PerBoard<float> angle_factor{};       // degrees or radians per radian
    PerBoard<float> lever{};              // e: m from the hinge up to the drive level
    void reset() { *this = TransferData{}; }
    bool operator==(const TransferData&) const = default;
};

inline RunRecord<TransferData> TRANSFER_DATA;

// The servo response of each board at i omega_k of the components k = 2 .. n of the run's series
// (omega_k = 2 pi (k - 1) df), worked out at the board's first transfer chain instead of for every
// series.
struct ServoResponseData {
    PerBoard<std::int32_t> components{};               // n of the table; 0: not made
    PerBoard<float> df{};                              // the frequency step it was made with
    PerBoard<std::vector<std::complex<float>>> response{};   // element k - 2 for component k
    void reset() { *this = ServoResponseData{}; }
    bool operator==(const ServoResponseData&) const = default;
};

inline RunRecord<ServoResponseData> SERVO_RESPONSE_DATA;

// The wave-maker solution at the reference frequency: the progressive wave and the evanescent
// modes (once per run), and per board its geometry, first-order ratios and, with second order,
// the second-order board values. Complex values are pairs of 8-byte reals.
using Complex8 = std::complex<double>;

// Both parts of Z are finite numbers.
template <class T>
bool is_finite(const std::complex<T>& z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

struct SecondOrderData {
    // once per run
    double frequency = 0.0;               // Hz
    double depth = 0.0;                   // m
    double g = 0.0, g_squared = 0.0;
    double omega = 0.0, omega_squared = 0.0, omega_fourth = 0.0;
    double nu = 0.0, nu_squared = 0.0, nu_cubed = 0.0;   // omega^2 / g and its powers
    double k = 0.0, k_squared = 0.0, k_cubed = 0.0;      // progressive wave number, rad/m
    double kh = 0.0;
    double phase_speed = 0.0;             // m/s
    double k_2f = 0.0, k_2f_squared = 0.0;  // at twice the frequency
    OneBased<double, MAX_EVANESCENT_MODES> mode_root{};
    OneBased<double, MAX_EVANESCENT_MODES> mode_kappa{};
    OneBased<double, MAX_EVANESCENT_MODES> mode_kappa_squared{};
    OneBased<double, MAX_EVANESCENT_MODES> mode_cos{};
    OneBased<double, MAX_EVANESCENT_MODES> mode_sin{};
    OneBased<double, MAX_EVANESCENT_MODES> mode_phase_speed{};
    OneBased<double, MAX_EVANESCENT_MODES> mode_group_speed{};
    OneBased<double, MAX_EVANESCENT_MODES> mode_kappa_2f{};
    OneBased<double, MAX_EVANESCENT_MODES> mode_kappa_2f_squared{};
    OneBased<double, MAX_EVANESCENT_MODES> mode_cos_2f{};
    OneBased<double, MAX_EVANESCENT_MODES> mode_sin_2f{};

    // per board, first order
    PerBoard<double> hinge{};                  // m above the bottom
    PerBoard<double> below_hinge{};            // m from the hinge up to the still-water level
    PerBoard<double> flap{};                   // 1 for a flap hinged at or above the bottom, else 0
    PerBoard<double> double_profile_area{};    // twice the depth integral of the board's profile
    PerBoard<double> cosh_ratio_hinge{};       // X1
    PerBoard<double> cosh_ratio_bottom{};      // X2
    PerBoard<double> first_order_ratio{};      // D
    PerBoard<Complex8> first_order_factor{};   // F1
    PerBoard<double, MAX_EVANESCENT_MODES> mode_cos_hinge{};
    PerBoard<double, MAX_EVANESCENT_MODES> mode_ratio{};   // D_j

    // per board, second order
    PerBoard<double> cosh_ratio_hinge_2f{};    // Y1
    PerBoard<double> sinh_ratio_hinge{};       // Y2
    PerBoard<double> sinh_ratio_hinge_2f{};    // Y3
    PerBoard<double> inverse_sinh_kh{};        // Z1
    PerBoard<double> cosh_ratio_bottom_2f{};   // Z2
    PerBoard<double> tanh_kh{};                // Z3
    PerBoard<double> group_speed{};            // m/s
    PerBoard<double> subharmonic_factor{};     // S0
    PerBoard<double, MAX_EVANESCENT_MODES> mode_sin_hinge{};
    PerBoard<Complex8, MAX_EVANESCENT_MODES> mode_amplitude{};
    PerBoard<double, MAX_EVANESCENT_MODES> mode_cos_hinge_2f{};
    PerBoard<double, MAX_EVANESCENT_MODES> mode_sin_hinge_2f{};
    PerBoard<Complex8> mode_sum_kappa{};
    PerBoard<Complex8> mode_sum{};

    // per board, the second-order transfer factors (fac22b holds no board quantity: one value)
    PerBoard<Complex8> fac21a{}, fac21b{}, fac21c{}, fac21d{};
    PerBoard<Complex8> fac21_total{};          // F21, on the first harmonic
    PerBoard<Complex8> fac22a{};
    Complex8 fac22b{};
    PerBoard<Complex8> fac22c{}, fac22d{};
    PerBoard<Complex8> fac22t{};               // the board's second-harmonic transfer
    PerBoard<Complex8> fac22_total{};          // F22, on the second harmonic

    // the reflection (eta) factors: the surface elevation at the board
    PerBoard<Complex8> eta11{};                // E1, first order
    double subharmonic_a = 0.0;                // on the squared envelope
    double subharmonic_b = 0.0;                // on its mean
    double subharmonic_c = 0.0;                // on their sum
    PerBoard<Complex8> b21mt{};                // on the time derivative of the envelope
    PerBoard<Complex8> b21mm{};                // on the envelope
    PerBoard<Complex8> b21t21{};               // on the second-order first-harmonic movement (real)
    PerBoard<Complex8> zeta21{};               // on the time derivative of the envelope
    PerBoard<Complex8> a21{};                  // on the time derivative of the first-order movement
    Complex8 unit_i{};
    Complex8 zeta22_factor{};                  // (0, 4 omega / g)
    Complex8 zeta22_k2_term{};                 // (0, -k^2 tau)
    Complex8 zeta22a{};                        // the board-independent part of zeta22
    PerBoard<Complex8> zeta22b{}, zeta22c{}, zeta22d{}, zeta22e{};
    PerBoard<Complex8> zeta22{};               // on the squared envelope at twice the frequency
    PerBoard<Complex8> dz11dx0{};              // slope of the first-order elevation at the board

    void reset() { *this = SecondOrderData{}; }
    bool operator==(const SecondOrderData&) const = default;
};

inline RunRecord<SecondOrderData> SECOND_ORDER_DATA;

// What the correction of a series keeps between its calls: which set-ups are done, and the values
// of the general set-up that the time-domain part reads.
struct CorrectionState {
    bool general_ready = false;
    PerBoard<bool> board_ready{};
    bool reflection_ready = false;
    PerBoard<bool> reflection_board_ready{};
    double saved_dt = 0.0;                     // s, the time step of the general set-up
    std::int32_t reference_index = 0;          // the spectral component at the reference frequency
    double cosh_kh = 0.0;                      // of the last board set-up
    // e^(+i omega t_i) and e^(-i omega t_i), t_i = (i - 1) dt, for the samples of the run's series:
    // the turn that makes the envelope and the carrier of the rebuilt series, worked out at the
    // first correction of the run instead of for every sample of every series.
    std::vector<Complex8> envelope_turn;
    std::vector<Complex8> carrier;
    void reset() { *this = CorrectionState{}; }
    bool operator==(const CorrectionState&) const = default;
};

inline RunRecord<CorrectionState> CORRECTION_STATE;

// The work arrays of the correction of one series, kept from one correction to the next, so that
// a run allocates them once; every correction still reports them to ALLOCATION as it takes them
// and gives them back. Released when the steering synthesis ends.
struct CorrectionBuffers {
    FArray2<float> Y;                          // the series and its quadrature
    FArray1<Complex8> Ay;                      // the complex envelope
    FArray1<float> teta10, teta22, eta20;      // the second-order series
    FArray1<Complex8> teta11, dadt, dt11dt;
    std::vector<double> d, integral;           // the squared envelope less its mean, and its integral
    void reset() { *this = CorrectionBuffers{}; }
    bool operator==(const CorrectionBuffers&) const = default;
};

inline RunRecord<CorrectionBuffers> PROGRAM_CORRECTION_BUFFERS;
inline thread_local CorrectionBuffers& CORRECTION_BUFFERS = this_thread_copy(PROGRAM_CORRECTION_BUFFERS);

// What the reflection-compensation filter keeps between its calls: the gain constant C0 of each
// board, worked out at the board's first filtered call.
struct ReflectionFilterState {
    PerBoard<bool> gain_ready{};
    PerBoard<float> gain{};                    // C0, 1/s
    void reset() { *this = ReflectionFilterState{}; }
    bool operator==(const ReflectionFilterState&) const = default;
};

inline RunRecord<ReflectionFilterState> REFLECTION_FILTER_STATE;

}  // namespace ruvo
