#pragma once
// The steering synthesis: the wanted waves become the steering data file, board after board. For
// each generating board the frame fixes the reference frequency and its transfer and takes one of
// two paths: the perpendicular path (one series for the whole board) or the per-segment path (one
// series per segment). Every path stores its set-points by the record contract (STORE_PASS).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The arguments of XSTEER, as every path receives them.
struct SynthesisArguments {
    FArray2<float>& SINE_SIGNAL;
    std::int32_t sine_length;
    FArray2<float>& BOARD_DIRECTIONS;
    std::int32_t component_rows;
    std::int32_t board_columns;
    FArray2<float>& SPECTRAL_SIGNAL;
    std::int32_t NDIM;
    FArray2<float>& ANGLES_TO_USE;
    std::int32_t angle_rows;
    std::int32_t angle_columns;
    std::int64_t& allocated_bytes;
    FArray2<float>& USE_BIESEL;            // (component, board)
    std::int32_t nc;
    SidewallModes& modes;
    const OneBased<float, MAX_DPHASE_VALUES>& DPHASE;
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

// The steering records being built: XSTEER's work arrays and the image of the whole file.
struct SteeringImage {
    std::int32_t total_segments = 0;       // NS: positions of a record
    std::int32_t series_length = 0;        // NT: samples of one computed series
    std::int32_t record_count = 0;         // NR: records of the file
    bool in_memory = false;                // the whole file is built in IN_MEMORY
    std::int64_t records_on_file = 0;      // records written to the file so far (without the image)
    FArray1<float> SEGMENTS_ARRAY;         // the real set-points of the record being built
    FArray1<std::int16_t> SEGMENTS_ARRAY_I2;
    // The whole file, held position by position, (record, position): a pass writes its positions'
    // series front to back, and the write-out turns blocks of records around.
    FArray2<std::int16_t> IN_MEMORY;
    FArray1<float> ETA;                    // the compensation series
    bool fade_on = false;                  // a valid FADE-TIME: every record has its fade factor
    std::int32_t fade_samples = 0;         // records of the fade in, and of the fade out
    float fade_time = 0.0f;                // s, whole time steps
    float fade_coefficient = 0.0f;         // 1/s
    FArray1<float> FADE_FACTOR;            // per record
    std::vector<unsigned char> record_bytes;   // one record as it stands in the file
    std::vector<float> pass_values;        // a stretch of the values of a pass, faded
    std::vector<std::int16_t> pass_stored; // the same stored, for a pass whose segments are all idle
    SegmentArrays segments;                // the work arrays of the per-segment path
};

// The board being computed.
struct BoardPass {
    std::int32_t board = 0;
    std::int32_t first_position = 0;       // record position of the board's segment 1
    std::int32_t last_position = 0;
    float reference_frequency = 0.0f;      // Hz
    float biesel_reference = 0.0f;         // BIESEL at the reference frequency
};

// The steering data file (open on DIRECTIVE_DATA.data_unit) from the wanted waves: the work
// arrays and the in-memory image, the board loop with each board's reference frequency and path,
// the write-out of the image and the descriptor. USE_BIESEL holds the transfer of each of the NC
// components at each board; DPHASE the DPHASE-MODE values of a side-wall run.
void XSTEER(FArray2<float>& SINE_SIGNAL, std::int32_t sine_length, FArray2<float>& BOARD_DIRECTIONS,
            std::int32_t component_rows, std::int32_t board_columns, FArray2<float>& SPECTRAL_SIGNAL, std::int32_t NDIM,
            FArray2<float>& ANGLES_TO_USE, std::int32_t angle_rows, std::int32_t angle_columns,
            std::int64_t& allocated_bytes, FArray2<float>& USE_BIESEL, std::int32_t nc, std::int32_t board_count,
            SidewallModes& modes, const OneBased<float, MAX_DPHASE_VALUES>& DPHASE);

// One pass of the record contract: for every record i the sample p of SERIES (p = i, wrapping
// after the NT samples), times the fade factor of the record, converted once by I2_X_BITS, goes to
// the record positions of segments FIRST_SEGMENT .. LAST_SEGMENT of the board (0 for an idle
// segment); the other positions keep what the record holds. LABEL labels the progress bar.
void STORE_PASS(SteeringImage& image, const BoardPass& pass, const float* series, std::int32_t first_segment,
                std::int32_t last_segment, std::string_view label);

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

// The perpendicular path of board PASS.board: one series for the whole board.
void PERPENDICULAR_PATH(SynthesisArguments& a, SteeringImage& image, const BoardPass& pass);

// The per-segment path of board PASS.board: one series per working segment, with the segment's
// phase along the board, the wave that a corner reflects onto it, or the side-wall modes, and its
// k factor.
void SEGMENT_PATH(SynthesisArguments& a, SteeringImage& image, const BoardPass& pass);

// The side-wall modes at segment S of board PASS.board (side-wall results in use), once
// SIDEWALL_PREPARATIONS (generation/sidewall_modes.hpp) has made IMAGE.segments.T1 and T2 with
// IMAGE.segments.used_modes columns: the signal array of the wave type receives the segment's
// series, column 2 the sum over the used modes of cos(psi) T1 + sin(psi) T2 at the mode's phase
// psi = (S - 1) DPHASE at the segment, S counted on the board alone (in the frequency domain for
// spectra, in the time domain for components), column 1 zero.
void SIDEWALL_SEGMENT_SERIES(SynthesisArguments& a, SteeringImage& image, const BoardPass& pass, std::int32_t s);

}  // namespace ruvo
