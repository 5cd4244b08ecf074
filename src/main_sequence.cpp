#include "main_sequence.hpp"

#include <cstdint>
#include <new>
#include <string>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/held_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/output_files.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/startup.hpp"
#include "Ruvogen/unknown_keywords.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "Ruvogen/utilities.hpp"
#include "directions/board_angles.hpp"
#include "directions/directions.hpp"
#include "driver/debug_directive.hpp"
#include "driver/directives.hpp"
#include "driver/file_name_check.hpp"
#include "driver/named_files.hpp"
#include "driver/sidewall_names.hpp"
#include "driver/sizing_components.hpp"
#include "driver/wavetype.hpp"
#include "facility/waveboard.hpp"
#include "generation/generation.hpp"
#include "model/allocation.hpp"
#include "model/constants.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/low_cut.hpp"
#include "numerics/fourier.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "spectra/spectra.hpp"

namespace ruvo {
namespace {

// The TWO-BOARDS part of the DALRYMPLE directive: DALRYMPLE,method,TWO-BOARDS[,board name] with a
// method other than NONE names the one board that takes part in a side-wall run.
void two_boards() {
    SIDEWALL_DATA.two_boards = false;
    const DalrympleWord dalrymple = DALRYMPLE_WORD();
    if (dalrymple.word.empty() || dalrymple.word == "NONE") return;
    FixedText<LINE_LENGTH> field;
    std::int32_t length = 0;
    auto take = [&](std::int32_t n) {
        PARAM(READER_DATA.line.view(), READER_DATA.line_length, n, field.span(), length, ",");
    };
    take(3);
    if (length <= 0 || !(field == "TWO-BOARDS")) return;

    SIDEWALL_DATA.two_boards = true;
    READ_AS(directive_text(), "TWO-BOARDS");
    take(4);
    SIDEWALL_DATA.two_boards_name.clear();
    SIDEWALL_DATA.selected_board = 0;
    if (length > 0) SIDEWALL_DATA.two_boards_name = field.used();
}

bool method_is(std::string_view word) { return SIDEWALL_DATA.method_word() == word; }

// The directives that the computation reads are read now, where the computation reads them, so
// that the fields of the command file that nothing reads are told before it.
void read_ahead_of_the_computation() {
    if (!(DIRECTIVE_DATA.signal_kind.sub(1, 11) == "WAVE-WANTED")) {
        RESPONSE_FILE_NAME();
        if (WAVETYPE_DATA.spectral_waves()) DUMP_FILE_NAME();
    }
    if (MAKES_STEERING_SERIES()) find_directive(UNIT_DATA.command_unit, "FADE-TIME");
}

// The wave, by wave type: the arrays of the series and, for the spectra, the series itself.
void compute_the_wave() {
    WorkArrays& w = WORK_ARRAYS;
    if (WAVETYPE_DATA.component_waves()) {
        allocate_sine_arrays();
    } else if (WAVETYPE_DATA.wave_type == WAVE_TYPE_MEASUREMENT) {
        allocate_measured_arrays();
        MEASURED_SPECTRUM(w.C_SPECTRAL_SIGNAL, w.SPECTRAL_SIGNAL, w.spectral_length, w.allocated_bytes);
    } else {
        allocate_spectral_arrays();
        SPECTRAL_DENSITY({w.C_SPECTRAL_SIGNAL, w.SPECTRAL_SIGNAL, w.DENSITY_FREQUENCY, w.DENSITY_VALUE, w.DENSITY_PHASE,
                          w.DENSITY_PHASE_FREQUENCY, w.PHASE_BLOCK, w.USER_SPECTRUM_PARAMETERS,
                          w.SPECTRUM_PARAMETER_NAMES});
        release_density_arrays();
    }
    if (WAVETYPE_DATA.spectral_waves()) GROUP_SERIES(w.SPECTRAL_SIGNAL, w.spectral_length, w.allocated_bytes);
}

// The directions of the spectral wave types: which board generates, the propagation input, the
// spurious-wave test.
void set_directions() {
    WorkArrays& w = WORK_ARRAYS;
    PAGN2(PageWord::PROGRESS, "Set directions.");
    allocate_direction_arrays();

    for (std::int32_t b = 1; b <= MAX_BOARDS; ++b) BOARD_DATA.generates(b) = !EXCLUDED_BY_TWO_BOARDS(b);

    GET_PROPAGATION(w.DIRECTION_BLOCK, w.direction_rows, w.USER_SPREADING_PARAMETERS, w.SPREADING_PARAMETER_NAMES,
                    w.spreading_count);
    if (method_is("NONE")) CHECK_SPURIOUS(w.DIRECTION_BLOCK, w.direction_rows);
    allocate_angle_arrays();
}

void prepare_the_computation() {
    WorkArrays& w = WORK_ARRAYS;
    PAGN2(PageWord::PROGRESS, "Prepare the computation.");
    if (WAVETYPE_DATA.component_waves()) {
        PREPARE_SINE(w.BOARD_DIRECTIONS, w.component_rows, w.board_columns);
        allocate_spectral_placeholders();
    } else {
        release_complex_spectrum();
        PREPARE_SPECTRUM(w.DIRECTION_BLOCK, w.direction_rows, w.ANGLES_TO_USE, w.angle_rows, w.angle_columns, w.PHI,
                         w.PERM, w.phi_length);
        release_direction_arrays();
        allocate_sine_placeholders();
    }
}

// The domains that the transform service left, into the debug file.
void list_registry() {
    if (!DEBUG_DATA.report || FOURIER_REGISTRY.count <= 0) return;
    DEBUG_RECORD(" ");
    DEBUG_RECORD(" Status of variables changed by FOURIER");
    DEBUG_RECORD(" " + std::string(38, '^'));
    for (std::int32_t i = 1; i <= FOURIER_REGISTRY.count; ++i) {
        const auto& name = FOURIER_REGISTRY.variable_name[static_cast<std::size_t>(i - 1)];
        const auto& status = FOURIER_REGISTRY.status[static_cast<std::size_t>(i - 1)];
        DEBUG_RECORD("    " + std::string(name.sub(1, CHARL(name))) + ": " + std::string(status.view()));
    }
}

}  // namespace

// The WAVETYPE step: the block is checked, the crest type decided against the boards, and the
// time and frequency grid and every count that sizes the work arrays are worked out.
void WAVETYPE() {
    PAGN2(PageWord::PROGRESS, "Handle WAVETYPE block");
    bool bimodal_query = false;
    CHECK_WAVETYPE_BLOCKS(bimodal_query);
    DIRECTIONAL_OK();
    MEMORY_TO_ALLOCATE();
}

namespace {

[[noreturn]] void main_sequence() {
    INITPR(SYSTEM_NAME, PROGRAM_ID, PROGRAM_VERSION, BANNER_SECONDS);
    // DEVICE.CNF is read: its warnings come right behind the report's copy of the command file.
    WARN_UNKNOWN_KEYWORDS({KeywordFile::DEVICE});
    WARN_UNREAD_FIELDS(KeywordFile::DEVICE);
    CONSTA();
    GET_DEBUG_DIRECTIVE();
    PAGN2(PageWord::PROGRESS, "Read information.");
    GET_VARIOUS_DIRECTIVES();
    two_boards();
    WAVEBOARD();
    BIMODALSEAS();
    FOURIER_REGISTRY.count = 0;
    DALRYMPLE();
    WAVETYPE();
    // The input is read: every file the run reads has been opened or is named, so the names are
    // compared now, before anything is computed, and only then is an old IFG file removed.
    CHECK_FILE_NAMES();
    RELEASE_HELD_FILES();
    REMOVE_OLD_IFG_FILE();

    WORK_ARRAYS.allocated_bytes = 0;
    PAGN2(PageWord::PROGRESS, "Compute the wave.");
    compute_the_wave();
    if (WAVETYPE_DATA.spectral_waves()) set_directions();
    prepare_the_computation();

    read_ahead_of_the_computation();
    WARN_UNREAD_FIELDS(KeywordFile::COMMAND);

    WorkArrays& w = WORK_ARRAYS;
    PAGN2(PageWord::PROGRESS, "Compute the wanted signal.");
    COMPUTE({w.SINE_SIGNAL, w.SPECTRAL_SIGNAL, {w.BOARD_DIRECTIONS, w.ANGLES_TO_USE}}, w.allocated_bytes);

    list_registry();
    if (!method_is("PREPARE")) MAKE_IFG_FILE();
    // The report, error and debug files are complete and written out before the outputs get their
    // names: a run whose report cannot be written fails as a whole and keeps the previous outputs.
    ENDPR();
    FLUSH_REPORT(UNIT_DATA.report_unit);
    FLUSH_REPORT(UNIT_DATA.error_unit);
    if (DEBUG_DATA.file_open) FLUSH_REPORT(DEBUG_DATA.unit);
    if (const UnitFailure failed = UNITS().write_failure(); failed.unit != 0)
        FILE_WRITE_FAILED(failed.unit, failed.error, failed.name);
    COMMIT_OUTPUT_FILES();
    STOP_RUN_TEXT(NORMAL_END);
}

}  // namespace

void TALVIREN() {
    try {
        try {
            main_sequence();
        } catch (const std::bad_alloc&) {
            // What the unwinding freed leaves room for the box.
            OUT_OF_MEMORY();
        }
    } catch (...) {
        // A run that stops before its file names are compared, however it stops, writes its report
        // into no file that it reads or writes either.
        SETTLE_HELD_FILES_AT_STOP();
        throw;
    }
}

}  // namespace ruvo
