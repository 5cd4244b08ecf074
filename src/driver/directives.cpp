#include "driver/directives.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/run_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/tested_values.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/named_files.hpp"
#include "model/input_records.hpp"
#include "platform/file_names.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

constexpr float NO_UPPER_BOUND = 1.0E10f;

// A field of the current directive line and its length (-1 absent, 0 empty).
struct Field {
    FixedText<LINE_LENGTH> text;
    std::int32_t length = -1;
    bool given() const { return length > 0; }
    bool operator==(std::string_view word) const { return length > 0 && text == word; }
};

Field field(std::int32_t n) {
    Field f;
    PARAM(READER_DATA.line.view(), READER_DATA.line_length, n, f.text.span(), f.length, ",");
    return f;
}

// The box of a fault of the general directives: a blank line, LINES, a blank line and
// "Please correct."; then the run stops.
[[noreturn]] void directive_error(std::initializer_list<std::string> lines) {
    std::vector<std::string> all{" "};
    all.insert(all.end(), lines.begin(), lines.end());
    all.insert(all.end(), {" ", "Please correct."});
    FATAL_MESSAGE(all);
}

[[noreturn]] void yes_no_error(std::string_view directive) {
    directive_error({"Directive:", "   " + directive_text(), " ", "The " + std::string(directive) + " directive found",
                     "but the parameter is not correct, it must be:", " ", "    NO ", " or", "    YES"});
}

void radial_frequency() {
    DIRECTIVE_DATA.radial_frequency = false;
    if (find_directive(UNIT_DATA.command_unit, "RADIAL-FREQUENCY")) {
        const Field word = field(2);
        if (!word.given())
            directive_error({"When the directive RADIAL-FREQUENCY is given", "in the script file",
                             "there must be a parameter NO or YES."});
        if (word == "YES") DIRECTIVE_DATA.radial_frequency = true;
        else if (!(word == "NO"))
            directive_error({"When the directive RADIAL-FREQUENCY is given", "in the script file",
                             "the parameter must be NO or YES."});
    }
    DIRECTIVE_DATA.frequency_factor = DIRECTIVE_DATA.radial_frequency ? CONSTANTS.two_pi : 1.0f;
}


void depth() {
    if (!find_directive(UNIT_DATA.command_unit, "DEPTH")) directive_error({"No DEPTH directive found", "but it is required."});
    std::int32_t unused = 0;
    TESTED_VALUE(PROGRAM_ID, READER_DATA.line.view(), "R4", 0.01f, 100.0f, DIRECTIVE_DATA.depth, unused);
}

void signal() {
    DIRECTIVE_DATA.signal_kind = "GENERATION";
    DIRECTIVE_DATA.storage_kind = "BINARY";
    if (!find_directive(UNIT_DATA.command_unit, "SIGNAL")) return;

    const Field kind = field(2);
    if (!kind.given()) directive_error({"If directive SIGNAL is given", "it must have a parameter."});
    if (!(kind == "GENERATION" || kind == "BOARD" || kind == "WAVE-WANTED" || kind == "WAVE-TO-GENERATE"))
        directive_error({"The parameter in the directive SIGNAL must be",
                         "WAVE-WANTED, WAVE-TO-GENERATE, BOARD or GENERATION."});
    DIRECTIVE_DATA.signal_kind = kind.text.used();

    if (!(kind == "WAVE-WANTED" || kind == "WAVE-TO-GENERATE")) return;
    // Only the two WAVE kinds take the storage word.
    READ_AS(directive_text(), "WAVE");
    const Field storage = field(3);
    if (!storage.given()) return;
    if (!(storage == "ASCII" || storage == "BINARY"))
        directive_error({"The type of storage is given but it", "is not correct.", "It must be ASCII or BINARY."});
    DIRECTIVE_DATA.storage_kind = storage.text.used();
}

std::string data_file_name() { return DIRECTIVE_DATA.data_file.str(); }

// Opens the file NAME on UNIT (as an existing file when OLD, else as a new one: never a file that
// has taken the name meanwhile) and closes it with status delete; FALSE when it cannot be opened or
// removed.
bool open_and_delete(std::int32_t unit, const std::string& name, bool old) {
    OpenSpec how;
    how.name = name;
    how.status = old ? UnitStatus::Old : UnitStatus::New;
    if (UNITS().open(unit, how) != 0) return false;
    return UNITS().close(unit, true) == 0;
}

void data() {
    const NamedFile named = DATA_FILE_NAME();
    if (!named.line) directive_error({"No DATA directive found but it", "is required."});
    if (named.name.empty()) directive_error({"A DATA directive found without", "a file descriptor."});
    DIRECTIVE_DATA.data_file = named.name;

    // An old data file stays until the new one replaces it at the normal end of the run, so that
    // a run that fails leaves the old data with its descriptor.
    DIRECTIVE_DATA.replaces_old_data = false;
    if (EXISTF(data_file_name(), 0)) {
        if (!(field(3) == "DELETE"))
            directive_error({"Directive:", "   " + directive_text(), " ", "The data file already exists and no",
                             "permission to delete it."});
        DIRECTIVE_DATA.replaces_old_data = true;
    }

    // Making and removing the IFG file shows at once that the files of the run can be written
    // where the data file is to be. An IFG file of an earlier run is removed only once the names
    // of all files of the run are known (REMOVE_OLD_IFG_FILE). A name that no file may take (a
    // device, a pipe, a directory, a link to one of them or to nothing) is left as it is: the check
    // of the run's file names refuses it with what holds it.
    DIRECTIVE_DATA.data_unit = FREEFILE(FIRST_FREE_UNIT);
    const std::string ifg = DATA_FILE_WITH(data_file_name(), "IFG");
    const bool left_to_the_check = holder_of_name(ifg).holder != NameHolder::NOTHING_OR_FILE;
    if (!left_to_the_check && !EXISTF(ifg, 0) && !open_and_delete(DIRECTIVE_DATA.data_unit, ifg, false))
        directive_error({"Directive:", "   " + directive_text(), " ", "No file can be made where the",
                         "data file is to be written:", "   " + ifg});
}

void second_order() {
    DIRECTIVE_DATA.second_order_modes = MAX_EVANESCENT_MODES;
    DIRECTIVE_DATA.second_order = false;
    if (!find_directive(UNIT_DATA.command_unit, "SECOND-ORDER")) return;

    const Field word = field(2);
    if (!word.given()) directive_error({"The SECOND-ORDER directive found ", "without a parameter."});
    if (word == "YES") DIRECTIVE_DATA.second_order = true;
    else if (!(word == "NO")) yes_no_error("SECOND-ORDER");

    const Field modes = field(3);
    if (!modes.given() || !YTYPE(modes.text.view(), modes.length, "I4")) return;
    // A negative count of modes is refused with the value-check message; more than the
    // correction has room for are cut to that number.
    float unused = 0.0f;
    const std::string value_line = "SECOND-ORDER," + modes.text.str();
    TESTED_VALUE(PROGRAM_ID, value_line, "I4", 0.0f, NO_UPPER_BOUND, unused, DIRECTIVE_DATA.second_order_modes);
    if (DIRECTIVE_DATA.second_order_modes > MAX_EVANESCENT_MODES) DIRECTIVE_DATA.second_order_modes = MAX_EVANESCENT_MODES;
}

void reflection_compensation() {
    DIRECTIVE_DATA.reflection_compensation = true;
    if (!find_directive(UNIT_DATA.command_unit, "REFLECTION-COMPENSATION")) return;
    const Field word = field(2);
    if (word.length < 0)
        directive_error({"The REFLECTION-COMPENSATION directive found", "but it has no parameter."});
    if (word == "NO") DIRECTIVE_DATA.reflection_compensation = false;
    else if (!(word == "YES")) yes_no_error("REFLECTION-COMPENSATION");
}

}  // namespace

void read_time_step() {
    GRID_DATA.sample_frequency = 25.0f;
    GRID_DATA.dt = 0.04f;
    GRID_DATA.F_NYQUIST = 12.5f;
    if (!find_directive(UNIT_DATA.command_unit, "TIME-STEP")) return;

    float v = 0.0f;
    std::int32_t unused = 0;
    TESTED_VALUE(PROGRAM_ID, READER_DATA.line.view(), "R4", 1.0E-10f, NO_UPPER_BOUND, v, unused);
    const Field unit = field(3);
    if (!unit.given() || unit == "S") {
        GRID_DATA.dt = v;
        GRID_DATA.sample_frequency = 1.0f / v;
        GRID_DATA.F_NYQUIST = 0.5f / v;
    } else if (unit == "HZ") {
        GRID_DATA.sample_frequency = v;
        GRID_DATA.dt = 1.0f / v;
        GRID_DATA.F_NYQUIST = 0.5f * v;
    } else {
        directive_error({"When the type for the time-step is given", "it must be HZ or S:", " ", "   " + directive_text()});
    }
}

void REMOVE_OLD_IFG_FILE() {
    FixedText<LINE_LENGTH> line;
    std::int32_t line_length = 0;
    if (!find_directive(UNIT_DATA.command_unit, "DATA", line, line_length)) return;
    const std::string ifg = DATA_FILE_WITH(data_file_name(), "IFG");
    if (!EXISTF(ifg, 0)) return;
    if (!open_and_delete(FREEFILE(FIRST_FREE_UNIT), ifg, true))
        directive_error({"Directive:", "   " + std::string(line.sub(1, line_length)), " ",
                         "The IFG file of an earlier run", "cannot be deleted:", "   " + ifg});
}

void GET_VARIOUS_DIRECTIVES() {
    radial_frequency();
    read_time_step();
    depth();
    signal();
    data();
    second_order();
    reflection_compensation();
}

}  // namespace ruvo
