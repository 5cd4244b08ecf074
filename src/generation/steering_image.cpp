#include "generation/steering_image.hpp"

#include <algorithm>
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
    std::int32_t p = 0;
    for (std::int32_t i = 1; i <= image.record_count; ++i) {
        if (++p > image.series_length) p = 1;
        if (i <= image.records_on_file) read_record(image, i);
        float v = series[p - 1];
        if (fade.fade_on) v *= fade.FADE_FACTOR(i);
        const std::int16_t z = I2_X_BITS(v, b);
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

}  // namespace

void SET_UP_WORK_RECORD(SteeringImage& image, std::int64_t& allocated_bytes) {
    const std::int64_t ns = image.total_segments;
    allocate_work_array(image.SEGMENTS_ARRAY, REAL_BYTES * ns, allocated_bytes, "SEGMENTS_ARRAY", " ", ns);
    allocate_work_array(image.SEGMENTS_ARRAY_I2, SHORT_BYTES * ns, allocated_bytes, "SEGMENTS_ARRAY_I2", " ", ns);
    image.record_bytes.assign(static_cast<std::size_t>(SHORT_BYTES * ns), 0);
}

void SET_UP_IN_MEMORY_IMAGE(SteeringImage& image, std::int64_t& allocated_bytes) {
    FArray1<std::int16_t> reserve;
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
        for (std::int32_t r = 1; r <= ns; ++r) {
            const std::int16_t* column = image.IN_MEMORY.column(r) + (first - 1);
            unsigned char* at = block.data() + 2 * static_cast<std::size_t>(r - 1);
            for (std::int32_t i = 0; i <= last - first; ++i, at += record_length) {
                const auto bits = static_cast<std::uint16_t>(column[i]);
                at[0] = static_cast<unsigned char>(bits & 0xFFu);
                at[1] = static_cast<unsigned char>(bits >> 8);
            }
        }
        for (std::int32_t i = first; i <= last; ++i) {
            const unsigned char* record = block.data() + static_cast<std::size_t>(i - first) * record_length;
            if (UNITS().write_direct(DIRECTIVE_DATA.data_unit, i, record) != 0)
                OUTPUT_WRITE_FAILED(DIRECTIVE_DATA.data_unit);
            if (i % every == 0) BAR();
        }
        first = last + 1;
    }
}

}  // namespace ruvo
