#pragma once
// Records of the directions and generation ranges: the spreading of directions and the state of its
// drawing, the spurious-wave limits of the boards, the point of generation and the side-wall method.
// Fixed arrays are numbered from 1, as in the facility records.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "model/facility_records.hpp"
#include "model/markers.hpp"
#include "platform/fixed_text.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

inline constexpr int SPREADING_TABLE_POINTS = 101;  // class borders of the cumulative spreading table
inline constexpr int SPREADING_CLASSES = SPREADING_TABLE_POINTS - 1;
inline constexpr std::int32_t NARROW_BAND_DEFAULT_COUNT = 30;  // NARROW-BAND without M=

// How directions are given and spread. The start values are the defaults of the spreading input:
// COS-M with parameter 2 over plus or minus 90 degrees, single-frequency allocation, seed 100, main
// angle 0; the angles at the boards are not set until the propagation input gives them.
struct SpreadingData {
    FixedText<10> direction_kind;                    // "DIRECTION", "SPREADING", "ANGLE", "DEFAULT"
    FixedText<6> spreading_method{"COS-M"};          // "COS-2S", "COS-M", "NORMAL" or "USER"
    FixedText<16> allocation{"SINGLE-FREQUENCY"};    // or "NARROW-BAND"
    // [1] main angle, [b + 1] the main angle's angle at board b; degrees.
    OneBased<float, MAX_BOARDS + 1> propagation_angle{0.0f, NOT_SET, NOT_SET};
    float low_border = -90.0f;                       // degrees, relative to the main angle
    float high_border = 90.0f;
    float spreading_parameter = 2.0f;                // s, m, sigma (degrees) or u
    std::int32_t direction_count = 0;                // NARROW-BAND directions (30 when chosen)
    std::int32_t spreading_seed = 100;               // made negative before the first draw
    float angle_range = 90.0f;                       // half width of the tabulated range, degrees
    float class_width = 0.0f;                        // 2 angle_range / 100
    OneBased<float, SPREADING_TABLE_POINTS> cumulative{};
    float cumulative_low = 0.0f;                     // cumulative value at the low border
    float cumulative_high = 0.0f;                    // and at the high border
    FixedText<64> spreading_file;                    // SPREADING-FILE (USER only)
    std::int32_t spreading_file_unit = 0;
    bool spreading_file_given = false;
    void reset() { *this = SpreadingData{}; }
    bool operator==(const SpreadingData&) const = default;
};

// The state of the drawing of directions from the spreading, kept from the first drawn direction to
// the end of the run.
struct DrawingData {
    bool table_built = false;              // the cumulative table (and PHI) exist
    bool normal_ready = false;             // NORMAL has worked out its sigma and factor
    double normal_sigma = 0.0;             // radians
    double normal_factor = 0.0;            // 1 / (sqrt(2 pi) sigma)
    bool user_ready = false;               // USERSPRD has worked out its beta
    double user_beta = 0.0;
    bool phi_started = false;              // GET_FROM_PHI has been called
    std::int32_t handed_out = 0;           // directions handed out since the last order was drawn
    std::int32_t last_slot = 0;            // slot of PERM handed out last
    void reset() { *this = DrawingData{}; }
    bool operator==(const DrawingData&) const = default;
};

// The spurious-wave limit of every generating board of a long-crested wave, set by the spurious-wave
// check. A board without a type (blank) loses no component to spurious waves.
struct RangeData {
    PerBoard<float> spurious_limit{};                // Hz, highest spurious-free frequency
    PerBoard<FixedText<6>> spurious_type;            // "ERASE", "NONE" or "CLIP"
    void reset() { *this = RangeData{}; }
    bool operator==(const RangeData&) const = default;
};

// The point of generation of a long-crested wave and each board's distance to it.
struct PositionData {
    float x = 0.0f;                                  // m
    float y = 0.0f;                                  // m
    bool given = false;                              // accepted and tested; the spectrum is to be moved
    PerBoard<float> board_distance{};                // m
    void reset() { *this = PositionData{}; }
    bool operator==(const PositionData&) const = default;
};

// The side-wall reflection method. Without a DALRYMPLE directive the method is "NONE".
struct SidewallData {
    FixedText<10> method{"NONE"};                    // "NONE", "PREPARE" or "CONTINUED"
    FixedText<64> wave_info_file;                    // WVE file (PREPARE) or DAL file (CONTINUED)
    FixedText<MAX_NAME_LENGTH> two_boards_name;      // the board named after TWO-BOARDS
    float distance_to_realisation = 0.0f;            // m
    std::int32_t wave_info_unit = 0;                 // stays open for the rest of the run
    std::int32_t method_length = 4;                  // used length of method
    float wall_distance = 0.0f;                      // m, between the walls along the board line
    bool results_used = false;                       // side-wall results read in CONTINUED mode
    bool two_boards = false;                         // DALRYMPLE with TWO-BOARDS
    std::int32_t selected_board = 0;                 // the board in use
    // The method word taken to method_length characters, as every test of the method compares it.
    std::string_view method_word() const {
        const auto capacity = static_cast<std::int32_t>(method.capacity());
        return method.sub(1, std::clamp<std::int32_t>(method_length, 0, capacity));
    }
    void reset() { *this = SidewallData{}; }
    bool operator==(const SidewallData&) const = default;
};

inline RunRecord<SpreadingData> SPREADING_DATA;
inline RunRecord<DrawingData> DRAWING_DATA;
inline RunRecord<RangeData> RANGE_DATA;
inline RunRecord<PositionData> POSITION_DATA;
inline RunRecord<SidewallData> SIDEWALL_DATA;

}  // namespace ruvo
