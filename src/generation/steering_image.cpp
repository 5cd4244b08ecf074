#include "generation/steering_image.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "Ruvogen/output_files.hpp"
#include "Ruvogen/report.hpp"
#include "generation/steering_file.hpp"
#include "model/allocation.hpp"
#include "model/constants.hpp"
#include "model/facility_records.hpp"
#include "model/generation_records.hpp"
#include "model/input_records.hpp"
#include "numerics/lanes.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

constexpr std::int64_t REAL_BYTES = 4;
constexpr std::int64_t SHORT_BYTES = 2;

// The record of the file image in the work record: least significant byte first.
void encode(SteeringImage& image) {
    for (std::int32_t r = 1; r <= image.total_segments; ++r) {
        const auto bits = static_cast<std::uint16_t>(image.SEGMENTS_ARRAY_I2(r));
        image.record_bytes[static_cast<std::size_t>(2 * r - 2)] = static_cast<unsigned char>(bits & 0xFFu);
        image.record_bytes[static_cast<std::size_t>(2 * r - 1)] = static_cast<unsigned char>(bits >> 8);
    }
}

void decode(SteeringImage& image) {
    for (std::int32_t r = 1; r <= image.total_segments; ++r) {
        const auto low = static_cast<std::uint16_t>(image.record_bytes[static_cast<std::size_t>(2 * r - 2)]);
        const auto high = static_cast<std::uint16_t>(image.record_bytes[static_cast<std::size_t>(2 * r - 1)]);
        image.SEGMENTS_ARRAY_I2(r) = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    }
}

void write_record(SteeringImage& image, std::int64_t record) {
    encode(image);
    if (UNITS().write_direct(DIRECTIVE_DATA.data_unit, record, image.record_bytes.data()) != 0)
        OUTPUT_WRITE_FAILED(DIRECTIVE_DATA.data_unit);
}

void read_record(SteeringImage& image, std::int64_t record) {
    if (UNITS().read_direct(DIRECTIVE_DATA.data_unit, record, image.record_bytes.data()) != 0)
        OUTPUT_WRITE_FAILED(DIRECTIVE_DATA.data_unit);
    decode(image);
}

// The reserve held while the in-memory image is tried: room for the work arrays of the paths
// (about 72 bytes per sample), so that the image is taken only when that much remains beside it.
std::int64_t reserve_bytes(std::int32_t nt) { return 72 * static_cast<std::int64_t>(nt) + 16; }

// Records taken together when the in-memory image is written: the block is turned around in a
// buffer of this many records.
constexpr std::int32_t WRITE_BLOCK_RECORDS = 256;

// One pass of the record contract without the in-memory image: every record read back (once the
// file has it), changed at the pass's positions and written again.
void store_on_file(const SteeringOutput& out, const BoardPass& pass, const float* series, std::int32_t first_segment,
                   std::int32_t last_segment, std::int32_t every) {
    SteeringImage& image = out.image;
    const SteeringFade& fade = out.fade;
    const std::int32_t b = pass.board;
    bool moves = false;
    std::int32_t p = 0;
    for (std::int32_t i = 1; i <= image.record_count; ++i) {
        if (++p > image.series_length) p = 1;
        if (i <= image.records_on_file) read_record(image, i);
        float v = series[p - 1];
        if (fade.fade_on) v *= fade.FADE_FACTOR(i);
        const std::int16_t z = I2_X_BITS(v, b);
        moves = moves || z != 0;
        for (std::int32_t s = first_segment; s <= last_segment; ++s) {
            const std::int32_t r = pass.first_position + s - 1;
            const bool idle = BOARD_DATA.idle(s, b);
            image.SEGMENTS_ARRAY(r) = idle ? 0.0f : v;
            image.SEGMENTS_ARRAY_I2(r) = idle ? std::int16_t{0} : z;
        }
        write_record(image, i);
        image.records_on_file = std::max<std::int64_t>(image.records_on_file, i);
        if (i % every == 0) BAR();
    }
    image.position_moves.resize(static_cast<std::size_t>(image.total_segments), false);
    for (std::int32_t s = first_segment; s <= last_segment; ++s)
        image.position_moves[static_cast<std::size_t>(pass.first_position + s - 2)] = moves && !BOARD_DATA.idle(s, b);
}

// OUT[j] = SERIES[j] * FACTORS[j] for the COUNT values, four at a time.
void faded_run(const float* series, const float* factors, std::int32_t count, float* out) {
    std::int32_t j = 0;
    for (; j + 4 <= count; j += 4) {
        FloatQuad v, f;
        std::memcpy(&v, series + j, sizeof v);
        std::memcpy(&f, factors + j, sizeof f);
        v *= f;
        std::memcpy(out + j, &v, sizeof v);
    }
    for (; j < count; ++j) out[j] = series[j] * factors[j];
}

// The values of a pass for every record of IMAGE, converted for board B into STORED (record 1
// first): sample p of SERIES (wrapping after the NT samples) times the fade factor of the record,
// a stretch of EVERY records at a time (a stretch ends where the progress bar advances) faded in
// VALUES and converted together. VALUES keeps the last stretch.
void convert_pass(const SteeringImage& image, const SteeringFade& fade, std::int32_t b, const float* series,
                  std::int32_t every, std::vector<float>& values, std::int16_t* stored) {
    const std::int32_t nr = image.record_count;
    const std::int32_t nt = image.series_length;
    values.resize(static_cast<std::size_t>(std::min(every, nr)));
    float* stretch = values.data();
    const float* factors = fade.fade_on ? fade.FADE_FACTOR.data() : nullptr;
    std::int32_t p = 0;   // the sample of the next record, 0-based
    for (std::int32_t first = 1; first <= nr;) {
        const std::int32_t last = std::min(first - 1 + every, nr);
        // Runs of consecutive samples, up to the end of the series.
        for (std::int32_t i = first; i <= last;) {
            const std::int32_t run = std::min(last - i + 1, nt - p);
            float* out = stretch + (i - first);
            if (factors == nullptr) std::copy_n(series + p, run, out);
            else faded_run(series + p, factors + (i - 1), run, out);
            i += run;
            p += run;
            if (p == nt) p = 0;
        }
        I2_X_BITS_SERIES(stretch, last - first + 1, b, stored + (first - 1));
        if (last % every == 0) BAR();
        first = last + 1;
    }
}

// One pass of the record contract into the in-memory image: the values of the pass are converted
// into the column of the first working segment of the pass, and that column is then copied to the
// other working segments; idle segments get zeros.
void store_in_memory(const SteeringOutput& out, const BoardPass& pass, const float* series, std::int32_t first_segment,
                     std::int32_t last_segment, std::int32_t every) {
    SteeringImage& image = out.image;
    const std::int32_t b = pass.board;
    const std::int32_t nr = image.record_count;
    std::int32_t working = 0;
    for (std::int32_t s = first_segment; s <= last_segment && working == 0; ++s)
        if (!BOARD_DATA.idle(s, b)) working = s;
    std::int16_t* stored = nullptr;
    if (working > 0) {
        stored = image.IN_MEMORY.column(pass.first_position + working - 1);
    } else {
        image.pass_stored.resize(static_cast<std::size_t>(nr));
        stored = image.pass_stored.data();
    }
    convert_pass(image, out.fade, b, series, every, image.pass_values, stored);
    const float* values = image.pass_values.data();
    for (std::int32_t s = first_segment; s <= last_segment; ++s) {
        const std::int32_t r = pass.first_position + s - 1;
        const bool idle = BOARD_DATA.idle(s, b);
        std::int16_t* column = image.IN_MEMORY.column(r);
        if (idle) std::fill_n(column, nr, std::int16_t{0});
        else if (s != working) std::copy_n(stored, nr, column);
        // The work record holds what the last record of the pass put there.
        image.SEGMENTS_ARRAY(r) = idle ? 0.0f : values[(nr - 1) % every];
        image.SEGMENTS_ARRAY_I2(r) = idle ? std::int16_t{0} : stored[nr - 1];
    }
}

// The values of records I .. I + COUNT - 1 at positions R .. R + POSITIONS - 1 into their places in
// BLOCK (RECORD_LENGTH bytes a record, record I first), least significant byte first.
void turn_around_each(const SteeringImage& image, std::int32_t r, std::int32_t positions, std::int32_t i,
                      std::int32_t count, unsigned char* block, std::size_t record_length) {
    for (std::int32_t p = r; p < r + positions; ++p) {
        const std::int16_t* column = image.IN_MEMORY.column(p) + (i - 1);
        unsigned char* at = block + 2 * static_cast<std::size_t>(p - 1);
        for (std::int32_t k = 0; k < count; ++k, at += record_length) {
            const auto bits = static_cast<std::uint16_t>(column[k]);
            at[0] = static_cast<unsigned char>(bits & 0xFFu);
            at[1] = static_cast<unsigned char>(bits >> 8);
        }
    }
}

typedef std::int16_t Shorts8 __attribute__((vector_size(16)));

// Eight values of eight positions, (position, record), as the eight records' values, (record,
// position).
void turn_tile(Shorts8 (&v)[8]) {
    const Shorts8 a0 = __builtin_shufflevector(v[0], v[1], 0, 8, 1, 9, 2, 10, 3, 11);
    const Shorts8 a1 = __builtin_shufflevector(v[0], v[1], 4, 12, 5, 13, 6, 14, 7, 15);
    const Shorts8 a2 = __builtin_shufflevector(v[2], v[3], 0, 8, 1, 9, 2, 10, 3, 11);
    const Shorts8 a3 = __builtin_shufflevector(v[2], v[3], 4, 12, 5, 13, 6, 14, 7, 15);
    const Shorts8 a4 = __builtin_shufflevector(v[4], v[5], 0, 8, 1, 9, 2, 10, 3, 11);
    const Shorts8 a5 = __builtin_shufflevector(v[4], v[5], 4, 12, 5, 13, 6, 14, 7, 15);
    const Shorts8 a6 = __builtin_shufflevector(v[6], v[7], 0, 8, 1, 9, 2, 10, 3, 11);
    const Shorts8 a7 = __builtin_shufflevector(v[6], v[7], 4, 12, 5, 13, 6, 14, 7, 15);
    const Shorts8 b0 = __builtin_shufflevector(a0, a2, 0, 1, 8, 9, 2, 3, 10, 11);
    const Shorts8 b1 = __builtin_shufflevector(a0, a2, 4, 5, 12, 13, 6, 7, 14, 15);
    const Shorts8 b2 = __builtin_shufflevector(a1, a3, 0, 1, 8, 9, 2, 3, 10, 11);
    const Shorts8 b3 = __builtin_shufflevector(a1, a3, 4, 5, 12, 13, 6, 7, 14, 15);
    const Shorts8 b4 = __builtin_shufflevector(a4, a6, 0, 1, 8, 9, 2, 3, 10, 11);
    const Shorts8 b5 = __builtin_shufflevector(a4, a6, 4, 5, 12, 13, 6, 7, 14, 15);
    const Shorts8 b6 = __builtin_shufflevector(a5, a7, 0, 1, 8, 9, 2, 3, 10, 11);
    const Shorts8 b7 = __builtin_shufflevector(a5, a7, 4, 5, 12, 13, 6, 7, 14, 15);
    v[0] = __builtin_shufflevector(b0, b4, 0, 1, 2, 3, 8, 9, 10, 11);
    v[1] = __builtin_shufflevector(b0, b4, 4, 5, 6, 7, 12, 13, 14, 15);
    v[2] = __builtin_shufflevector(b1, b5, 0, 1, 2, 3, 8, 9, 10, 11);
    v[3] = __builtin_shufflevector(b1, b5, 4, 5, 6, 7, 12, 13, 14, 15);
    v[4] = __builtin_shufflevector(b2, b6, 0, 1, 2, 3, 8, 9, 10, 11);
    v[5] = __builtin_shufflevector(b2, b6, 4, 5, 6, 7, 12, 13, 14, 15);
    v[6] = __builtin_shufflevector(b3, b7, 0, 1, 2, 3, 8, 9, 10, 11);
    v[7] = __builtin_shufflevector(b3, b7, 4, 5, 6, 7, 12, 13, 14, 15);
}

// Records FIRST .. LAST of the in-memory image as they stand in the file, into BLOCK: on a processor
// that keeps its integers least significant byte first, eight positions of eight records at a time
// turned around in vector registers; the rest value by value.
void turn_around(const SteeringImage& image, std::int32_t first, std::int32_t last, unsigned char* block) {
    const std::int32_t ns = image.total_segments;
    const std::int32_t count = last - first + 1;
    const std::size_t record_length = 2 * static_cast<std::size_t>(ns);
    std::int32_t tiled_positions = 0;
    if constexpr (std::endian::native == std::endian::little) {
        tiled_positions = ns / 8 * 8;
        const std::int32_t tiled_records = count / 8 * 8;
        for (std::int32_t r = 1; r <= tiled_positions; r += 8) {
            // The columns of the next eight positions are asked for while these are turned: each
            // column gives only a short run here, too short for the processor to fetch ahead itself.
            const bool ahead = r + 8 <= tiled_positions;
            for (std::int32_t k = 0; k < tiled_records; k += 8) {
                if (ahead && k % 32 == 0)
                    for (std::int32_t p = 0; p < 8; ++p) __builtin_prefetch(image.IN_MEMORY.column(r + 8 + p) + (first - 1 + k));
                Shorts8 v[8];
                for (std::int32_t p = 0; p < 8; ++p)
                    std::memcpy(&v[p], image.IN_MEMORY.column(r + p) + (first - 1 + k), sizeof(Shorts8));
                turn_tile(v);
                unsigned char* at = block + static_cast<std::size_t>(k) * record_length + 2 * static_cast<std::size_t>(r - 1);
                for (std::int32_t i = 0; i < 8; ++i, at += record_length) std::memcpy(at, &v[i], sizeof(Shorts8));
            }
            turn_around_each(image, r, 8, first + tiled_records, count - tiled_records,
                             block + static_cast<std::size_t>(tiled_records) * record_length, record_length);
        }
    }
    turn_around_each(image, tiled_positions + 1, ns - tiled_positions, first, count, block, record_length);
}

}  // namespace

void SET_UP_WORK_RECORD(SteeringImage& image, std::int64_t& allocated_bytes) {
    const std::int64_t ns = image.total_segments;
    allocate_work_array(image.SEGMENTS_ARRAY, REAL_BYTES * ns, allocated_bytes, "SEGMENTS_ARRAY", " ", ns);
    allocate_work_array(image.SEGMENTS_ARRAY_I2, SHORT_BYTES * ns, allocated_bytes, "SEGMENTS_ARRAY_I2", " ", ns);
    image.record_bytes.assign(static_cast<std::size_t>(SHORT_BYTES * ns), 0);
}

void SET_UP_IN_MEMORY_IMAGE(SteeringImage& image, std::int64_t& allocated_bytes) {
    // The reserve is only held, never used: fresh pages, not filled.
    ZeroArray2<std::int16_t> reserve;
    const std::int64_t reserved = reserve_bytes(image.series_length);
    allocate_work_array(reserve, reserved, allocated_bytes, "TEMP", " ", reserved / SHORT_BYTES);
    const std::int64_t ns = image.total_segments;
    const std::int64_t nr = image.record_count;
    const std::int64_t image_bytes = SHORT_BYTES * ns * nr;
    image.in_memory = try_allocate(image.IN_MEMORY, image_bytes, nr, ns);
    if (image.in_memory) {
        ALLOCATION(image_bytes, allocated_bytes, "IN_MEMORY", 0, " ");
        SYNTHESIS_DATA.image_bytes = image_bytes;
    } else if (DEBUG_DATA.report) {
        DEBUG_RECORD(" ");
        DEBUG_RECORD(" It is not possible to write in memory.");
        DEBUG_RECORD(" This will slow down the computation.");
        DEBUG_RECORD(" ");
        DEBUG_RECORD(" Needed extra memory (bytes): " + std::to_string(image_bytes));
        DEBUG_RECORD(" ");
    }
    release_work_array(reserve, reserved, allocated_bytes, "TEMP");
}

void STORE_PASS(const SteeringOutput& out, const BoardPass& pass, const float* series, std::int32_t first_segment,
                std::int32_t last_segment, std::string_view label) {
    std::int32_t every = 1;
    INIBAR(label, 1, out.image.record_count, 1, every);
    if (out.image.in_memory) store_in_memory(out, pass, series, first_segment, last_segment, every);
    else store_on_file(out, pass, series, first_segment, last_segment, every);
}

void STORE_COLUMN_PASS(const SteeringOutput& out, const BoardPass& pass, const float* series, std::int32_t s,
                       std::string_view label, ColumnPass& column) {
    SteeringImage& image = out.image;
    const std::int32_t nr = image.record_count;
    std::int32_t every = 1;
    INIBAR(label, 1, nr, 1, every);
    column.overflow = SetpointOverflow{};
    struct CountedHere {
        explicit CountedHere(SetpointOverflow& counts) { setpoint_overflow = &counts; }
        ~CountedHere() { setpoint_overflow = nullptr; }
    } counted(column.overflow);
    std::int16_t* stored = image.IN_MEMORY.column(pass.first_position + s - 1);
    convert_pass(image, out.fade, pass.board, series, every, column.values, stored);
    column.last_value = column.values[static_cast<std::size_t>((nr - 1) % every)];
    column.last_stored = stored[nr - 1];
}

void TAKE_COLUMN_PASS(const SteeringOutput& out, const BoardPass& pass, std::int32_t s, const ColumnPass& column) {
    const std::int32_t r = pass.first_position + s - 1;
    out.image.SEGMENTS_ARRAY(r) = column.last_value;
    out.image.SEGMENTS_ARRAY_I2(r) = column.last_stored;
    ADD_SETPOINT_OVERFLOW(pass.board, column.overflow);
}

namespace {

// TRUE when one of the COUNT values from X on is not 0: blocks of values ORed together (a loop
// that the compiler vectorises), so that a series that moves is found in its first block.
bool any_not_zero(const std::int16_t* x, std::int32_t count) {
    constexpr std::int32_t BLOCK = 1024;
    for (std::int32_t first = 0; first < count; first += BLOCK) {
        const std::int32_t last = std::min(first + BLOCK, count);
        unsigned bits = 0;
        for (std::int32_t i = first; i < last; ++i) bits |= static_cast<std::uint16_t>(x[i]);
        if (bits != 0) return true;
    }
    return false;
}

}  // namespace

bool HOLDS_A_SETPOINT(const SteeringImage& image) {
    if (!image.in_memory)
        return std::find(image.position_moves.begin(), image.position_moves.end(), true) != image.position_moves.end();
    for (std::int32_t r = 1; r <= image.total_segments; ++r)
        if (any_not_zero(image.IN_MEMORY.column(r), image.record_count)) return true;
    return false;
}

void WRITE_IN_MEMORY_IMAGE(const SteeringImage& image) {
    if (!image.in_memory) return;
    std::int32_t every = 1;
    INIBAR("Write data to file", 1, image.record_count, 1, every);
    const std::int32_t ns = image.total_segments;
    const std::size_t record_length = 2 * static_cast<std::size_t>(ns);
    std::vector<unsigned char> block(static_cast<std::size_t>(WRITE_BLOCK_RECORDS) * record_length);
    for (std::int32_t first = 1; first <= image.record_count;) {
        // A block ends where the progress bar advances.
        std::int32_t last = std::min(first + WRITE_BLOCK_RECORDS - 1, image.record_count);
        last = std::min(last, (first - 1) / every * every + every);
        turn_around(image, first, last, block.data());
        if (UNITS().write_direct_records(DIRECTIVE_DATA.data_unit, first, last - first + 1, block.data()) != 0)
            OUTPUT_WRITE_FAILED(DIRECTIVE_DATA.data_unit);
        if (last % every == 0) BAR();
        first = last + 1;
    }
}

}  // namespace ruvo
