#pragma once
// The steering records as the board paths fill them: the whole steering data file held in memory
// when it fits (written to the file after the last board), otherwise every record read back from
// the file, changed and written again by each pass. Either way a pass stores its series by the
// record contract (STORE_PASS) and the file comes out the same.
#include <cstdint>
#include <string_view>
#include <vector>

#include "generation/fade.hpp"
#include "generation/steering_file.hpp"
#include "platform/farray.hpp"
#include "platform/fresh_pages.hpp"

namespace ruvo {

// The steering records being built.
struct SteeringImage {
    std::int32_t total_segments = 0;       // NS: positions of a record
    std::int32_t series_length = 0;        // NT: samples of one computed series
    std::int32_t record_count = 0;         // NR: records of the file
    bool in_memory = false;                // the whole file is built in IN_MEMORY
    std::int64_t records_on_file = 0;      // records written to the file so far (without the image)
    FArray1<float> SEGMENTS_ARRAY;         // the real set-points of the record being built
    FArray1<std::int16_t> SEGMENTS_ARRAY_I2;
    // The whole file, held position by position, (record, position): a pass writes its positions'
    // series front to back, and the write-out turns blocks of records around. Taken as fresh pages
    // (zeros that cost nothing until written): the positions of idle segments read 0 without a
    // pass.
    ZeroArray2<std::int16_t> IN_MEMORY;
    std::vector<unsigned char> record_bytes;   // one record as it stands in the file
    std::vector<float> pass_values;        // a stretch of the values of a pass, faded
    std::vector<std::int16_t> pass_stored; // the same stored, for a pass whose segments are all idle
    // Without the image: per position, whether the last pass there stored a set-point other than 0.
    std::vector<bool> position_moves;
};

// Where the board paths put their set-points: the image, and the fade that every pass applies to
// its records.
struct SteeringOutput {
    SteeringImage& image;
    const SteeringFade& fade;
};

// The board being computed.
struct BoardPass {
    std::int32_t board = 0;
    std::int32_t first_position = 0;       // record position of the board's segment 1
    std::int32_t last_position = 0;
    float reference_frequency = 0.0f;      // Hz
    float biesel_reference = 0.0f;         // BIESEL at the reference frequency
};

// The work record of IMAGE (IMAGE.total_segments positions), reported to ALLOCATION with the
// running total ALLOCATED_BYTES.
void SET_UP_WORK_RECORD(SteeringImage& image, std::int64_t& allocated_bytes);

// The whole file in memory (IMAGE.total_segments x IMAGE.record_count values), taken only when the
// work arrays of the paths (about 72 bytes per sample of a series, held as a reserve meanwhile)
// still fit beside it; otherwise IMAGE.in_memory stays false and the debug file says so.
void SET_UP_IN_MEMORY_IMAGE(SteeringImage& image, std::int64_t& allocated_bytes);

// One pass of the record contract: for every record i the sample p of SERIES (p = i, wrapping
// after the NT samples), times the fade factor of the record, converted once by I2_X_BITS, goes to
// the record positions of segments FIRST_SEGMENT .. LAST_SEGMENT of board PASS.board (0 for an
// idle segment); the other positions keep what the record holds. LABEL labels the progress bar.
void STORE_PASS(const SteeringOutput& out, const BoardPass& pass, const float* series, std::int32_t first_segment,
                std::int32_t last_segment, std::string_view label);

// The pass of one working segment into its own column of the in-memory image, made where that
// column is the caller's alone (a thread of the segment pool) while the program thread goes on: the
// work record's value at the segment's position and the set-points beyond the deflection are kept
// here for the program thread to take over (TAKE_COLUMN_PASS) in the segment's turn.
struct ColumnPass {
    float last_value = 0.0f;           // the pass's value of the last record, faded
    std::int16_t last_stored = 0;      // the same stored
    SetpointOverflow overflow;         // the set-points beyond the board's deflection
    std::vector<float> values;         // a stretch of the values of the pass, faded (work space)
};

// STORE_PASS of working segment S of board PASS.board alone into the in-memory image, its values
// converted straight into the segment's column; the work record and the overflow counts go to
// COLUMN instead of the run's records. LABEL labels the progress bar.
void STORE_COLUMN_PASS(const SteeringOutput& out, const BoardPass& pass, const float* series, std::int32_t s,
                       std::string_view label, ColumnPass& column);

// The program thread takes over the column pass COLUMN of segment S of board PASS.board: the work
// record and the overflow counts as STORE_PASS would have left them.
void TAKE_COLUMN_PASS(const SteeringOutput& out, const BoardPass& pass, std::int32_t s, const ColumnPass& column);

// TRUE when some position of IMAGE holds a set-point other than 0 in some record, as the passes
// have left it: read from the in-memory image, or, without it, as the passes wrote the file.
bool HOLDS_A_SETPOINT(const SteeringImage& image);

// The in-memory image into the steering data file, record by record; nothing without it (every
// record is on the file already).
void WRITE_IN_MEMORY_IMAGE(const SteeringImage& image);

}  // namespace ruvo
