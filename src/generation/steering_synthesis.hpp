#pragma once
// The steering synthesis: the wanted waves become the steering data file, board after board. For
// each generating board the frame fixes the reference frequency and its transfer and takes one of
// two paths: the perpendicular path (one series for the whole board) or the per-segment path (one
// series per segment). Every path stores its set-points by the record contract (STORE_PASS,
// generation/steering_image.hpp).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "generation/steering_image.hpp"
#include "generation/wave_arrays.hpp"
#include "model/generation_records.hpp"
#include "platform/farray.hpp"
#include "platform/one_based.hpp"

namespace ruvo {

// The side-wall modes of a CONTINUED side-wall run (empty otherwise): mode_count modes for rows
// components.
struct SidewallModes {
    std::int32_t mode_count = 0;
    std::int32_t rows = 0;
    FArray2<std::uint8_t> DAL_NR;          // (mode, component): the results give this mode
    FArray2<float> DAL_AMPL;
    FArray2<float> DAL_PHASE;              // degrees
    FArray2<float> DAL_DIR;                // degrees, absolute values
    FArray1<std::uint8_t> DAL_USE_MODE;    // (mode): some component gives it
    FArray1<std::uint8_t> DAL_USE_FREQUENCY;   // (component): some mode is given; the driver's only
};

// What every path works on: the wave's signal arrays and angle tables, the compensation series,
// the running total of the work arrays, and the synthesis's read-only inputs. A thread of the
// segment pool works on its own signal arrays, compensation series and total, and shares the rest.
struct SynthesisArguments {
    FArray2<float>& SINE_SIGNAL;           // (sine_length, 2)
    FArray2<float>& SPECTRAL_SIGNAL;       // (NDIM, 2)
    AngleTables angles;
    FArray1<float>& ETA;                   // the compensation series (NT + 2 values; 1 without compensation)
    std::int64_t& allocated_bytes;
    const FArray2<float>& USE_BIESEL;      // (component, board): the transfer of each of the nc components
    const SidewallModes& modes;
    const OneBased<float, MAX_DPHASE_VALUES>& DPHASE;

    std::int32_t sine_length() const { return static_cast<std::int32_t>(SINE_SIGNAL.rows()); }
    std::int32_t NDIM() const { return static_cast<std::int32_t>(SPECTRAL_SIGNAL.rows()); }
    std::int32_t nc() const { return static_cast<std::int32_t>(USE_BIESEL.rows()); }
};

// The work arrays of the per-segment path, made when the first board enters it and kept until the
// synthesis ends.
struct SegmentArrays {
    bool made = false;
    FArray1<float> PHASE_SHIFT;            // (component): phase step per segment at the board last computed, rad
    FArray1<float> BOARD_PHASE_SHIFT;      // (component): phase at the centre of the board's first segment, rad
    FArray1<float> SPECTRAL_ORIG;          // the wanted spectrum as the first board found it
    // Per component of the board being computed, made with its phase shifts: the component's angle
    // at the board (degrees), the modulus and phase of its saved coefficient (spectra) and the
    // factor of its stroke relative to the board's reference (spectra).
    std::vector<float> angle, modulus, phase, stroke;
    // The side-wall mode series: column c the c-th used mode (T1) and the same a quarter period
    // later (T2), in the time domain; made by SIDEWALL_PREPARATIONS.
    FArray2<float> T1;
    FArray2<float> T2;
    std::int32_t used_modes = 0;
};

// The steering data file (open on DIRECTIVE_DATA.data_unit) from the wanted waves of WAVE: the
// work arrays and the in-memory image, the board loop with each board's reference frequency and
// path, the write-out of the image and the descriptor. USE_BIESEL (nc, boards) holds the transfer
// of every component at every board; MODES and DPHASE the side-wall modes and the DPHASE-MODE
// values of a side-wall run.
void XSTEER(const WaveArrays& wave, std::int64_t& allocated_bytes, const FArray2<float>& USE_BIESEL,
            const SidewallModes& modes, const OneBased<float, MAX_DPHASE_VALUES>& DPHASE);

// The angle of component J (1.. nc) at board B in degrees from the board's normal, or a value of
// magnitude above MARKER_MAGNITUDE when the board does not generate it: BOARD_DIRECTIONS for
// components, the long-crested angle at the board (or the marker that ANGLES_TO_USE holds for a
// component above the board's spurious-wave limit), ANGLES_TO_USE for short-crested seas, 0 for
// other crest types.
float ANGLE_AT_BOARD(const SynthesisArguments& a, std::int32_t j, std::int32_t b);

// Reflection compensation acts on board B.
bool COMPENSATES(std::int32_t b);

// The phase text of the board's computation: GENERATION_STATE.progress_prefix is the board's name,
// one blank and TEXT.
void SET_PHASE_TEXT(std::string_view text);
// The per-segment text: the board's name followed directly by TEXT, whose "{...}" receives the
// record position POSITION in three digits.
void SET_SEGMENT_TEXT(std::string_view text, std::int32_t position);
// The label of the bar that stands, off a terminal, for the per-segment texts of board B: the
// board's name and " Compute segments".
std::string SEGMENT_SUMMARY_LABEL(std::int32_t b);

// The perpendicular path of board PASS.board: one series for the whole board, stored into OUT.
void PERPENDICULAR_PATH(SynthesisArguments& a, const SteeringOutput& out, const BoardPass& pass);

// The per-segment path of board PASS.board: one series per working segment, with the segment's
// phase along the board, the wave that a corner reflects onto it, or the side-wall modes, and its
// k factor, each stored into OUT. SEGMENTS are the path's work arrays, made at its first board.
void SEGMENT_PATH(SynthesisArguments& a, SegmentArrays& segments, const SteeringOutput& out, const BoardPass& pass);

// The side-wall modes at segment S of the board being computed (side-wall results in use), once
// SIDEWALL_PREPARATIONS (generation/sidewall_modes.hpp) has made SEGMENTS.T1 and T2 with
// SEGMENTS.used_modes columns: the signal array of the wave type receives the segment's series,
// column 2 the sum over the used modes of cos(psi) T1 + sin(psi) T2 at the mode's phase
// psi = (S - 1) DPHASE at the segment, S counted on the board alone (in the frequency domain for
// spectra, in the time domain for components), column 1 zero.
void SIDEWALL_SEGMENT_SERIES(SynthesisArguments& a, const SegmentArrays& segments, std::int32_t s);

}  // namespace ruvo
