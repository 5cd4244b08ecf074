#pragma once
// Records of the facility description: the facility-wide settings, the wave boards, the reflection
// walls, the corner between two boards, active reflection compensation and the k factors.
//
// Every field starts at zero (numbers 0, flags false, texts blank) and reset() brings it back there:
// later steps rely on it (an unset reference board is 0, the wall count and the FACTORS pair maximum
// count up from 0, the fields of a board that the facility file does not describe stay 0). The
// defaults of the facility file are set by its readers, which take them from the DEFAULT_ constants
// below.
//
// Fixed arrays are numbered from 1 and indexed in the documented order through one accessor
// (platform/one_based.hpp): BOARD_DATA.idle(s, b), BOARD_DATA.line(i, b), ARC_DATA.coefficients(t,
// f, n, b), WALL_DATA.line(i, w). The board (or wall) index is the last; column(b) is one board's
// part, to be passed whole (BOARD_DATA.line.column(b) is the board's PlaneLine). The one exception
// is the table of compensation modes, numbered from 0.
#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fixed_text.hpp"
#include "platform/one_based.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

// ---- limits ---------------------------------------------------------------------------------

inline constexpr int MAX_BOARDS = 2;             // WAVEBOARD blocks
inline constexpr int MAX_SEGMENTS = 500;         // segments of one board
inline constexpr int MAX_FILTER_ROOTS = 20;      // ZERO lines and POLE lines, each, of a FILTER block
inline constexpr int MAX_ARC_FILTERS = 10;       // filter sections of an ARC-COEFFICIENTS block
inline constexpr int MAX_ARC_COEFFICIENTS = 10;  // coefficients on one POLE or ZERO line
inline constexpr int MAX_WALLS = 2;              // WALL directives
inline constexpr int MAX_NAME_LENGTH = 20;       // characters of a board or wall INDICATION
inline constexpr int ARC_MODE_COUNT = 5;         // compensation modes, codes 0..4
inline constexpr int SEGMENT_RANGE_LENGTH = 10;  // characters of a segment range in a value file

// ---- per-board arrays ----------------------------------------------------------------------

// An array with the documented leading extents and one column per board: PerBoard<float> is one
// value per board, PerBoard<bool, MAX_SEGMENTS> one flag per segment and board, read as (s, b).
template <class T, int... Leading>
using PerBoard = OneBased<T, Leading..., MAX_BOARDS>;

// A line in the facility plane: x_start, y_start, x_end, y_end (elements 1..4), in m.
using PlaneLine = OneBased<float, 4>;

// ---- defaults of the facility file, set by its readers ---------------------------------------

inline constexpr double DEFAULT_MIN_FREQUENCY = 0.02;        // Hz, not divided by the divisor
inline constexpr float DEFAULT_MAX_FREQUENCY = 5.0f;         // Hz, not divided by the divisor
inline constexpr float DEFAULT_MINIMUM_ANGLE = 5.0f;         // degrees
inline constexpr float DEFAULT_SETPOINT_RESOLUTION = 0.002f;
inline constexpr std::string_view DEFAULT_SETPOINT_LINE = "SETPOINT-RESOLUTION,.002,DEGREE";
inline constexpr float DEFAULT_AMPLIFICATION = 1000.0f;      // AMPLIFICATION 1 times 1000
inline constexpr std::string_view DEFAULT_DRIVE_TYPE = "ANGLE,DEGREE";
inline constexpr float DEFAULT_FILTER_GAIN = 1.0f;           // KDC without a FILTER block or KDC line
inline constexpr float DEFAULT_K_FACTOR = 1.0f;              // k of every segment before a k-factor file
inline constexpr float DEFAULT_ARC_ADJUSTMENT = 1.0f;        // ARC-ADJUSTMENT and ARC-ADJUSTSINE

// The compensation modes in code order; ARC_INFO copies them into ARC_DATA.mode_name.
inline constexpr std::array<std::string_view, ARC_MODE_COUNT> ARC_MODE_NAMES = {
    "NONE", "LONGWAVE-THEORY-2D", "LONGWAVE-THEORY-3D", "SHORTWAVE-THEORY-2D", "SHORTWAVE-THEORY-3D"};

// ---- records --------------------------------------------------------------------------------

// Facility-wide settings and the facility file, which stays open on `unit` for the whole run.
struct FacilityData {
    FixedText<256> file_name;               // as composed from the FACILITY command
    FixedText<40> setpoint_line;            // the SETPOINT-RESOLUTION line as read (LINE_AS_READ)
    double min_frequency = 0.0;             // Hz
    float setpoint_resolution = 0.0f;       // drive units per step of a 2-byte set-point
    std::int32_t unit = 0;
    bool bare_name = false;                 // the FACILITY name holds neither '\' nor ':'
    float amplification = 0.0f;             // AMPLIFICATION times 1000
    std::int32_t factor_block_count = 0;    // FACTORS blocks (while counting: the block being read)
    std::int32_t factor_pair_max = 0;       // most (frequency, factor) pairs in one FACTORS block
    bool radial_frequency = false;          // the file's frequencies are in rad/s
    float frequency_divisor = 0.0f;         // 2 pi with radial frequencies, else 1
    void reset() { *this = FacilityData{}; }
    bool operator==(const FacilityData&) const = default;
};

// How a wave board moves the water: a piston (HINGE,NO) moves the whole column alike; a flap turns
// about its hinge, at or above the floor; a flap hinged below the floor moves the whole column, the
// floor less than the still-water level.
enum class BoardKind { PISTON, FLAP, FLAP_BELOW_FLOOR };

// A board hinged at HINGE_LEVEL (m above the floor) turns about its hinge: the hinge lies at or
// above the floor. A lower level, the piston's NOT_GIVEN among them, moves the whole column.
inline bool turns_about_hinge(double hinge_level) { return hinge_level >= 0.0; }

// The wave boards, each the ordered row of its segments from START to END. Besides the per-board
// fields, the direction reference and the reference board hold one value each for the facility.
struct BoardData {
    PerBoard<FixedText<MAX_NAME_LENGTH>> name;          // INDICATION, or the board index as a digit
    PerBoard<FixedText<14>> drive_type;                 // "ANGLE,DEGREE", "ANGLE,RADIAN" or "POSITION"
    FixedText<10> direction_reference;                  // "DIRECTION " or "BOARD     "
    std::int32_t board_count = 0;
    PerBoard<bool> has_coordinates{};                   // both START and END given
    PerBoard<float, 4> line{};                          // line(1..4, b); line.column(b) the PlaneLine
    PerBoard<std::int32_t> segment_count{};
    PerBoard<float> segment_width{};                    // m
    PerBoard<bool> directional{};                       // DIRECTIONAL YES
    PerBoard<bool> hinged{};                            // flap (true) or piston (false)
    PerBoard<float> hinge_level{};                      // m above the bottom; NOT_GIVEN for a piston
    PerBoard<float> drive_level{};                      // m above the bottom, POSITION drive only
    PerBoard<float> deflection{};                       // largest set-point magnitude, drive units
    PerBoard<float> max_frequency{};                    // Hz
    PerBoard<float> minimum_angle{};                    // degrees
    PerBoard<std::int32_t> zero_count{};                // ZERO lines of the FILTER block
    PerBoard<std::int32_t> pole_count{};                // POLE lines of the FILTER block
    std::int32_t reference_board = 0;                   // first board parallel to the y axis, or 0
    PerBoard<float> normal_direction{};                 // degrees; 0 unless directional
    PerBoard<float, 2> direction_range{};               // (1, b) left limit, (2, b) right limit
    PerBoard<bool> generates{};                         // takes part in the current generation
    PerBoard<bool> perpendicular_only{};                // every component reaches it at 0 degrees
    PerBoard<std::complex<float>, MAX_FILTER_ROOTS> zeros{};  // (j, b), rad/s
    PerBoard<std::complex<float>, MAX_FILTER_ROOTS> poles{};  // (j, b), rad/s
    PerBoard<bool, MAX_SEGMENTS> idle{};                // idle(s, b)
    // KDC of the board's own FILTER block (1 without one): each board's servo response has its
    // own gain, so that one block cannot set the gain of the other board.
    PerBoard<float> filter_gain{};
    PerBoard<bool> overflow{};                          // some set-point exceeded the deflection
    PerBoard<std::int32_t> overflow_positive{};
    PerBoard<std::int32_t> overflow_negative{};

    // The kind of board B, from its HINGE directive: the one place that tells the kinds apart.
    BoardKind kind(std::int32_t b) const {
        if (!hinged(b)) return BoardKind::PISTON;
        return turns_about_hinge(hinge_level(b)) ? BoardKind::FLAP : BoardKind::FLAP_BELOW_FLOOR;
    }

    void reset() { *this = BoardData{}; }
    bool operator==(const BoardData&) const = default;
};

// The reflection walls.
struct WallData {
    std::int32_t wall_count = 0;                          // WALL lines found
    OneBased<float, 4, MAX_WALLS> line{};                 // line(1..4, w), START nearer the board line
    OneBased<FixedText<MAX_NAME_LENGTH>, MAX_WALLS> name;
    OneBased<std::int32_t, MAX_WALLS> board{};            // board the wall is perpendicular to, 0 none
    OneBased<std::int32_t, MAX_WALLS> position{};         // 0 on the board, 1 before START, 2 beyond END
    void reset() { *this = WallData{}; }
    bool operator==(const WallData&) const = default;
};

// Where the lines of two boards meet, and the corner reflection.
struct CornerData {
    PerBoard<bool> facing{};                              // the board carries corner angle limits
    OneBased<float, 4> section{};                         // x1, y1 (near the crossing), x2, y2
    PerBoard<float> crossing_distance{};                  // m, negative when the crossing is on the board
    PerBoard<float> crossing_segments{};                  // |crossing_distance| in segment widths
    OneBased<float, MAX_SEGMENTS, 2> angle_limits{};      // (s, 1) lowest, (s, 2) highest, degrees
    void reset() { *this = CornerData{}; }
    bool operator==(const CornerData&) const = default;
};

// Active reflection compensation per board.
struct ArcData {
    // The name under which the ARC file opened: the path that its search composed (the working
    // directory, RUVOPC, the program's directory), kept whole for the messages, however deep.
    std::string file_name;
    std::array<FixedText<20>, ARC_MODE_COUNT> mode_name;  // codes 0..4
    PerBoard<std::int32_t> mode{};                        // 0..4, index into mode_name
    PerBoard<float, MAX_SEGMENTS> alpha{};                // alpha(s, b), 0..1
    PerBoard<bool> active{};
    // coefficients(type, filter, n, b): type 1 from a POLE line, type 2 from a ZERO line.
    PerBoard<float, 2, MAX_ARC_FILTERS, MAX_ARC_COEFFICIENTS> coefficients{};
    // coefficient_count(type, filter, b); -1 for a line not (yet) read once the file is read.
    PerBoard<std::int32_t, 2, MAX_ARC_FILTERS> coefficient_count{};
    PerBoard<std::int32_t> filter_count{};                // filter sections applied
    std::array<std::int32_t, ARC_MODE_COUNT> mode_name_length{};
    float adjustment = 0.0f;                              // ARC-ADJUSTMENT
    float adjust_sine = 0.0f;                             // ARC-ADJUSTSINE
    void reset() { *this = ArcData{}; }
    bool operator==(const ArcData&) const = default;
};

// The k factor of every segment.
struct KfactorData {
    FixedText<64> file_name;                              // field 2 of the K-FILE line
    PerBoard<float, MAX_SEGMENTS> k{};                    // k(s, b), 0..1
    PerBoard<bool> partial{};                             // some k strictly between 0 and 1
    void reset() { *this = KfactorData{}; }
    bool operator==(const KfactorData&) const = default;
};

inline RunRecord<FacilityData> FACILITY_DATA;
inline RunRecord<BoardData> BOARD_DATA;
inline RunRecord<WallData> WALL_DATA;
inline RunRecord<CornerData> CORNER_DATA;
inline RunRecord<ArcData> ARC_DATA;
inline RunRecord<KfactorData> KFACTOR_DATA;

}  // namespace ruvo
