#include "generation/steering_synthesis.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "Ruvogen/failure.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/output_files.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/utilities.hpp"
#include "generation/active_reflection.hpp"
#include "generation/board_transfer.hpp"
#include "generation/fade.hpp"
#include "generation/generation.hpp"
#include "generation/spectrum_move.hpp"
#include "generation/steering_file.hpp"
#include "model/allocation.hpp"
#include "model/constants.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "model/spectrum_records.hpp"
#include "numerics/fourier.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"
#include "spectra/reference_frequencies.hpp"

namespace ruvo {
namespace {

constexpr std::int64_t REAL_BYTES = 4;
constexpr std::int64_t SHORT_BYTES = 2;
constexpr int PREFIX_LENGTH = 40;

void debug_line(std::string_view text) {
    if (DEBUG_DATA.report) UNITS().write_record(DEBUG_DATA.unit, text);
}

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

// The work arrays and the in-memory image.
void set_up(SteeringImage& image, std::int64_t& allocated_bytes) {
    const std::int64_t ns = image.total_segments;
    allocate_work_array(image.SEGMENTS_ARRAY, REAL_BYTES * ns, allocated_bytes, "SEGMENTS_ARRAY", " ", ns);
    allocate_work_array(image.SEGMENTS_ARRAY_I2, SHORT_BYTES * ns, allocated_bytes, "SEGMENTS_ARRAY_I2", " ", ns);
    image.record_bytes.assign(static_cast<std::size_t>(SHORT_BYTES * ns), 0);

    const std::int64_t eta = DIRECTIVE_DATA.reflection_compensation ? image.series_length + std::int64_t{2} : 1;
    allocate_work_array(image.ETA, REAL_BYTES * eta, allocated_bytes, "ETA", " ", eta);

    FArray1<std::int16_t> reserve;
    const std::int64_t reserved = reserve_bytes(image.series_length);
    allocate_work_array(reserve, reserved, allocated_bytes, "TEMP", " ", reserved / SHORT_BYTES);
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

[[noreturn]] void no_reference(std::int32_t b) {
    FATAL_MESSAGE({" ", "Module>>XSTEER:", "  The reference frequency of board " + BOARD_DATA.name(b).str(),
                   "  lies at 0 Hz, where no wave can be made.", " ", "Please correct."});
}

// The reference frequency of board B and the board's transfer there.
void reference(BoardPass& pass, SynthesisArguments& a) {
    const std::int32_t b = pass.board;
    if (!WAVETYPE_DATA.spectral_waves()) {
        const ComponentData& c = COMPONENT_DATA;
        const float fm = SET_FM(c.height.data(), c.frequency_used.data(), c.component_count, GRID_DATA.df);
        pass.biesel_reference = BIESEL(b, fm);
        pass.reference_frequency = fm;
        for (std::int32_t j = 1; j <= c.component_count; ++j) SYNTHESIS_DATA.amplitude(j) = 0.5f * c.height(j);
    } else {
        if (SPECTRUM_DATA.peak_frequency < 0.0f)
            SPECTRUM_DATA.peak_frequency =
                SET_FP(a.SPECTRAL_SIGNAL.column(1), a.NDIM, GRID_DATA.N_IN_SPECTRUM, a.allocated_bytes);
        // The transfer at the peak frequency itself, where the correction chain rebuilds the series.
        const float fp = SPECTRUM_DATA.peak_frequency;
        pass.biesel_reference = BIESEL(b, fp);
        pass.reference_frequency = fp;
    }
    if (!(pass.biesel_reference > 0.0f)) no_reference(b);
}

// Generating boards of the run.
std::int32_t generating_boards(std::int32_t board_count) {
    std::int32_t count = 0;
    for (std::int32_t b = 1; b <= board_count; ++b)
        if (BOARD_DATA.generates(b)) ++count;
    return count;
}

// The wanted spectrum, once moved to the point of generation by the distance of the first
// generating board, kept aside so that every board starts from it (the set-points of a board
// replace it in column 1). Only needed when a second board follows.
void keep_spectrum(SynthesisArguments& a, std::int32_t board_count, FArray1<float>& wanted) {
    for (std::int32_t b = 1; b <= board_count; ++b) {
        if (!BOARD_DATA.generates(b)) continue;
        MOVE_SPECTRUM(a.SPECTRAL_SIGNAL.column(1), a.NDIM, GRID_DATA.N_IN_SPECTRUM, b, "spectral_signal-1");
        POSITION_DATA.given = false;
        break;
    }
    if (generating_boards(board_count) < 2) return;
    const std::int64_t n = a.NDIM;
    allocate_work_array(wanted, REAL_BYTES * n, a.allocated_bytes, "WANTED_SPECTRUM", " ", n);
    std::copy_n(a.SPECTRAL_SIGNAL.column(1), n, wanted.data());
}

void restore_spectrum(SynthesisArguments& a, const FArray1<float>& wanted) {
    if (!wanted.allocated()) return;
    std::copy_n(wanted.data(), a.NDIM, a.SPECTRAL_SIGNAL.column(1));
    or_stop(SET_VARIABLE("spectral_signal-1", "FR", "XSTEER"));
}

// Records taken together when the in-memory image is written: the block is turned around in a
// buffer of this many records.
constexpr std::int32_t WRITE_BLOCK_RECORDS = 256;

// The in-memory image into the file, record by record (a block of records at a time).
void write_image(SteeringImage& image) {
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

// One pass of the record contract without the in-memory image: every record read back (once the
// file has it), changed at the pass's positions and written again.
void store_on_file(SteeringImage& image, const BoardPass& pass, const float* series, std::int32_t first_segment,
                   std::int32_t last_segment, std::int32_t every) {
    const std::int32_t b = pass.board;
    std::int32_t p = 0;
    for (std::int32_t i = 1; i <= image.record_count; ++i) {
        if (++p > image.series_length) p = 1;
        if (i <= image.records_on_file) read_record(image, i);
        float v = series[p - 1];
        if (image.fade_on) v *= image.FADE_FACTOR(i);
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

// One pass of the record contract into the in-memory image: the values of the pass are converted
// a stretch of records at a time (a stretch ends where the progress bar advances) into the column
// of the first working segment of the pass, and that column is then copied to the other working
// segments; idle segments get zeros.
void store_in_memory(SteeringImage& image, const BoardPass& pass, const float* series, std::int32_t first_segment,
                     std::int32_t last_segment, std::int32_t every) {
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
    image.pass_values.resize(static_cast<std::size_t>(std::min(every, nr)));
    float* values = image.pass_values.data();
    std::int32_t p = 0;
    for (std::int32_t first = 1; first <= nr;) {
        const std::int32_t last = std::min(first - 1 + every, nr);
        for (std::int32_t i = first; i <= last; ++i) {
            if (++p > image.series_length) p = 1;
            float v = series[p - 1];
            if (image.fade_on) v *= image.FADE_FACTOR(i);
            values[i - first] = v;
        }
        I2_X_BITS_SERIES(values, last - first + 1, b, stored + (first - 1));
        if (last % every == 0) BAR();
        first = last + 1;
    }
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

float ANGLE_AT_BOARD(const SynthesisArguments& a, std::int32_t j, std::int32_t b) {
    if (!WAVETYPE_DATA.spectral_waves()) {
        if (j > a.component_rows || b + 1 > a.board_columns) return 0.0f;
        return a.BOARD_DIRECTIONS(j, b + 1);
    }
    if (WAVETYPE_DATA.longcrested()) {
        // The angle table marks the components above the board's spurious-wave limit.
        if (j <= a.angle_rows && b + 1 <= a.angle_columns && marked(a.ANGLES_TO_USE(j, b + 1)))
            return a.ANGLES_TO_USE(j, b + 1);
        return SPREADING_DATA.propagation_angle(b + 1);
    }
    if (WAVETYPE_DATA.shortcrested()) {
        if (j > a.angle_rows || b + 1 > a.angle_columns) return 0.0f;
        return a.ANGLES_TO_USE(j, b + 1);
    }
    return 0.0f;
}

bool COMPENSATES(std::int32_t b) { return DIRECTIVE_DATA.reflection_compensation && ARC_DATA.active(b); }

void SET_PHASE_TEXT(std::string_view text) {
    FixedText<40>& prefix = GENERATION_STATE.progress_prefix;
    const std::int32_t length = GENERATION_STATE.progress_prefix_length;
    if (length + 1 <= PREFIX_LENGTH) prefix.assign_sub(length + 1, PREFIX_LENGTH, " " + std::string(text));
}

void SET_SEGMENT_TEXT(std::string_view text, std::int32_t position) {
    std::string t(text);
    if (const std::size_t dots = t.find("{...}"); dots != std::string::npos)
        t.replace(dots + 1, 3, fmt_I(position, 3, 3));
    FixedText<40>& prefix = GENERATION_STATE.progress_prefix;
    const std::int32_t length = GENERATION_STATE.progress_prefix_length;
    if (length + 1 <= PREFIX_LENGTH) prefix.assign_sub(length + 1, PREFIX_LENGTH, t);
}

std::string SEGMENT_SUMMARY_LABEL(std::int32_t b) { return BOARD_DATA.name(b).str() + " Compute segments"; }

void STORE_PASS(SteeringImage& image, const BoardPass& pass, const float* series, std::int32_t first_segment,
                std::int32_t last_segment, std::string_view label) {
    std::int32_t every = 1;
    INIBAR(label, 1, image.record_count, 1, every);
    if (image.in_memory) store_in_memory(image, pass, series, first_segment, last_segment, every);
    else store_on_file(image, pass, series, first_segment, last_segment, every);
}

void XSTEER(FArray2<float>& SINE_SIGNAL, std::int32_t sine_length, FArray2<float>& BOARD_DIRECTIONS,
            std::int32_t component_rows, std::int32_t board_columns, FArray2<float>& SPECTRAL_SIGNAL, std::int32_t NDIM,
            FArray2<float>& ANGLES_TO_USE, std::int32_t angle_rows, std::int32_t angle_columns,
            std::int64_t& allocated_bytes, FArray2<float>& USE_BIESEL, std::int32_t nc, std::int32_t board_count,
            SidewallModes& modes, const OneBased<float, MAX_DPHASE_VALUES>& DPHASE) {
    SynthesisArguments a{SINE_SIGNAL, sine_length,    BOARD_DIRECTIONS, component_rows, board_columns,
                         SPECTRAL_SIGNAL, NDIM,       ANGLES_TO_USE,    angle_rows,     angle_columns,
                         allocated_bytes, USE_BIESEL, nc,               modes,          DPHASE};
    SteeringImage image;
    for (std::int32_t b = 1; b <= board_count; ++b) image.total_segments += BOARD_DATA.segment_count(b);
    const ComponentData& c = COMPONENT_DATA;
    if (!WAVETYPE_DATA.spectral_waves()) {
        GRID_DATA.df = (0.5f / GRID_DATA.dt) / static_cast<float>(c.sample_count / 2);
        image.series_length = c.sample_count;
        image.record_count = WAVETYPE_DATA.cyclic() ? c.sample_count : c.cycle_samples;
    } else {
        image.series_length = 2 * GRID_DATA.N_IN_SPECTRUM;
        image.record_count = image.series_length;
    }
    set_up(image, allocated_bytes);
    FADE_IN_AND_OUT(image, allocated_bytes);
    CHECK_COMPENSATION_FILTERS(image.series_length / 2, GRID_DATA.df);

    FArray1<float> wanted;
    if (WAVETYPE_DATA.spectral_waves()) keep_spectrum(a, board_count, wanted);

    for (std::int32_t b = 1; b <= board_count; ++b) {
        if (DEBUG_DATA.report) debug_line("####COMPUTATION FOR BOARD " + fmt_I(b, 1));
        GENERATION_STATE.current_board = b;
        BoardPass pass;
        pass.board = b;
        pass.first_position = b == 1 ? 1 : BOARD_DATA.segment_count(1) + 1;
        pass.last_position = pass.first_position + BOARD_DATA.segment_count(b) - 1;
        GENERATION_STATE.progress_prefix = BOARD_DATA.name(b).used();
        GENERATION_STATE.progress_prefix_length = BOARD_DATA.name(b).length();
        if (BOARD_DATA.generates(b)) {
            SET_PHASE_TEXT("Prepare");
            PAGN2(PageWord::PROGRESS, GENERATION_STATE.progress_prefix.view());
            debug_line("####BOARD IS USED");
            if (WAVETYPE_DATA.spectral_waves()) restore_spectrum(a, wanted);
            reference(pass, a);
            if (SIDEWALL_DATA.results_used || !BOARD_DATA.perpendicular_only(b) || KFACTOR_DATA.partial(b)) {
                SEGMENT_PATH(a, image, pass);
            } else {
                debug_line("####PERPENDICULAR");
                PERPENDICULAR_PATH(a, image, pass);
            }
        }
        debug_line("####END computation BOARD " + fmt_I(b, 1));
    }

    if (image.in_memory) write_image(image);
    WRITE_STEERING_DESCRIPTOR(image.total_segments);
    CORRECTION_BUFFERS.reset();
}

}  // namespace ruvo
