/*
 * Turns the FACILITY command of the command file into a facility file name, opens that file and
 * reads its two frequency directives, with FACILITY_DATA as the shared state. GET_FACILITY must
 * run before OPEN_FACILITY: it checks the descriptor through FACILITY_FILE_NAME and stores the
 * name and its bare flag, which OPEN_FACILITY then hands to OPEN_FACILITY_FILE. After opening, the
 * file is echoed into the report, and RADIAL-FREQUENCY is read before MIN-FREQUENCY because the
 * second divides by the divisor the first sets. Every fault ends the run through a boxed
 * FATAL_MESSAGE; only a descriptor with several dots gets a warning instead.
 */
#include "facility/facility_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
#include <system_error>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/tested_values.hpp"
#include "Ruvogen/utilities.hpp"
#include "facility/reading_tools.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/file_names.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

constexpr std::string_view DEFAULT_EXTENSION = ".pos";
// Upper bound for the MIN-FREQUENCY value in TESTED_VALUE; the lower bound is 0.
constexpr float MAX_MIN_FREQUENCY = 1.0E10f;

// ---- the FACILITY command -----------------------------------------------------------------------

std::string command_line() { return "Command: " + directive_text(); }

// A fault of the FACILITY command: "Command: " and the line, a blank line, LINES, a blank line and
// "The program stops.".
[[noreturn]] void command_error(std::initializer_list<std::string_view> lines) {
    std::vector<std::string> all{command_line(), " "};
    all.insert(all.end(), lines.begin(), lines.end());
    all.insert(all.end(), {" ", "The program stops."});
    FATAL_MESSAGE(all);
}

// The name does not fit FACILITY_DATA.file_name.
[[noreturn]] void name_too_long(const std::string& name) {
    command_error({"The full name of the facility file has over " + std::to_string(FACILITY_DATA.file_name.capacity()) +
                       " characters:",
                   "   " + name, "This is not allowed because the name is kept for the controller file."});
}

// The parts of a descriptor as its full path gives them: the directory (ending in '/'), the name and
// the extension with its dot. A name that cannot be resolved gives empty parts.
struct NameParts {
    std::string directory;
    std::string name;
    std::string extension;
};

// A relative rest is joined to the working directory, and lexically_normal resolves "." and ".."
// as text, without looking at the disk; for example, "data\tank.POS" in working directory /w gives
// "/w/data/", "tank" and ".POS".
NameParts split_full_path(std::string_view descriptor) {
    namespace fs = std::filesystem;
    // This platform has no drive letters: a drive is left out and the rest taken as written.
    std::string rest(facility::drive_letter(descriptor) ? descriptor.substr(2) : descriptor);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    std::error_code ec;
    fs::path full = (!rest.empty() && rest.front() == '/') ? fs::path(rest) : fs::current_path(ec) / rest;
    // Without a working directory there is no full path; the empty name then makes
    // FACILITY_FILE_NAME report NO_NAME.
    if (ec) return {};
    full = full.lexically_normal();

    const std::string text = full.generic_string();
    const std::size_t slash = text.rfind('/');
    NameParts parts;
    parts.directory = text.substr(0, slash + 1);
    const std::string last = text.substr(slash + 1);
    // A path ending in a directory reference names no file.
    if (last == "." || last == "..") return {};
    // The last dot splits off the extension: "tank.v2.pos" gives name "tank.v2" and extension
    // ".pos". Without a dot, substr(0, npos) keeps the whole name and the extension stays empty. A
    // name such as ".pos" leaves an empty name, which is NO_NAME.
    const std::size_t dot = last.rfind('.');
    parts.name = last.substr(0, dot);
    if (dot != std::string::npos) parts.extension = last.substr(dot);
    return parts;
}

// ---- opening ------------------------------------------------------------------------------------

std::string error_number(int e) { return "Error number=" + fmt_I(e, 4, 4); }

[[noreturn]] void open_error(std::initializer_list<std::string_view> lines) {
    std::vector<std::string> all{"Opening the facility file is a problem.", " "};
    all.insert(all.end(), lines.begin(), lines.end());
    FATAL_MESSAGE(all);
}

// The facility file into the report, line by line, each up to its last non-blank character. A line
// longer than the reader reads that is no comment stops the run here, before the echo would show
// it cut.
void echo_into_report() {
    const std::int32_t unit = FACILITY_DATA.unit;
    report_line(" ");
    report_line("++++ FACILITY file " + FACILITY_DATA.file_name.str());
    report_line(" ");
    UNITS().rewind(unit);
    std::string record;
    while (read_text_line(unit, record, static_cast<std::size_t>(LINE_LENGTH), LongLines::DIRECTIVE_COMMENTS) ==
           ReadStatus::Ok) {
        // used_length drops the trailing blanks; an empty line is echoed as one blank so that it
        // still shows as a line.
        const auto used = static_cast<std::size_t>(used_length(record));
        report_line(used > 0 ? record.substr(0, used) : std::string(" "));
    }
    report_line(" ");
    report_line("++++++++");
}

// When the directive is absent the flag stays false and the divisor is 1. When it is present, its
// second field must be YES or NO, in any other case the run stops.
void radial_frequency() {
    FACILITY_DATA.radial_frequency = false;
    if (find_directive(FACILITY_DATA.unit, "RADIAL-FREQUENCY")) {
        const facility::Field word = facility::directive_field(2);
        if (!word.given())
            FATAL_MESSAGE({" ", "When the directive RADIAL-FREQUENCY is given", "in the configuration file",
                           "there must be a parameter NO or YES.", " ", "Please correct."});
        if (word == "YES") {
            FACILITY_DATA.radial_frequency = true;
        } else if (!(word == "NO")) {
            FATAL_MESSAGE({" ", "When the directive RADIAL-FREQUENCY is given", "in the configuration file",
                           "the parameter must be NO or YES.", " ", "Please correct."});
        }
    }
    // The divisor turns a radial frequency into cycles: with YES, MIN-FREQUENCY 6.2832 becomes
    // about 1.0.
    FACILITY_DATA.frequency_divisor = FACILITY_DATA.radial_frequency ? CONSTANTS.two_pi : 1.0f;
}

void min_frequency() {
    FACILITY_DATA.min_frequency = DEFAULT_MIN_FREQUENCY;
    if (!find_directive(FACILITY_DATA.unit, "MIN-FREQUENCY")) return;
    float value = 0.0f;
    std::int32_t unused = 0;
    TESTED_VALUE(PROGRAM_ID, READER_DATA.line.view(), "R4", 0.0f, MAX_MIN_FREQUENCY, value, unused);
    // Divided in double precision; with RADIAL-FREQUENCY absent or NO, the divisor is 1 and the
    // value is kept as given.
    FACILITY_DATA.min_frequency = static_cast<double>(value) / static_cast<double>(FACILITY_DATA.frequency_divisor);
}

}  // namespace

NamedFile FACILITY_DESCRIPTOR() {
    // The line keeps its case and inner blanks: they belong to the file name.
    return DIRECTIVE_FILE(UNIT_DATA.command_unit, "FACILITY", ReaderMode::NOCHNG);
}

FacilityFileName FACILITY_FILE_NAME(std::string_view descriptor) {
    FacilityFileName file;
    // A lone dot is caught before the path is split, where it would resolve to the working
    // directory itself.
    if (descriptor == ".") {
        file.fault = FacilityNameFault::JUST_A_DOT;
        return file;
    }
    // One colon is allowed, for a drive letter that split_full_path drops.
    const auto colons = std::count(descriptor.begin(), descriptor.end(), ':');
    if (colons > 1) file.fault = FacilityNameFault::COLONS;
    else if (descriptor.find("\\\\") != std::string_view::npos) file.fault = FacilityNameFault::BACKSLASHES;
    if (file.fault != FacilityNameFault::NONE) return file;
    // Bare means no drive and no separator, so the name may also be looked for in the RUVOPC
    // directory.
    file.bare = colons == 0 && descriptor.find_first_of("\\/") == std::string_view::npos;

    NameParts parts = split_full_path(descriptor);
    if (parts.name.empty()) {
        file.fault = FacilityNameFault::NO_NAME;
        return file;
    }
    // Both a missing extension and a lone dot get ".pos": "tank." ends up as "tank.pos".
    if (parts.extension.size() <= 1) parts.extension = DEFAULT_EXTENSION;
    // A bare name stays relative, so that OPEN_FACILITY_FILE can try it in the working directory
    // and then in the RUVOPC directory.
    file.name = file.bare ? parts.name + parts.extension : parts.directory + parts.name + parts.extension;
    // The name is kept with TOO_LONG so that GET_FACILITY can show it in the box.
    if (file.name.size() > FACILITY_DATA.file_name.capacity()) file.fault = FacilityNameFault::TOO_LONG;
    return file;
}

FacilitySearch OPEN_FACILITY_FILE(std::int32_t unit, const std::string& name, bool bare) {
    FacilitySearch search;
    search.here = facility::open_to_read(unit, name);
    // An error number of 0 means the open succeeded.
    if (search.here == 0) {
        search.path = name;
        return search;
    }
    // Only a bare name is tried a second time. An empty directory means no second try, and both
    // here and there keep their values for the boxes.
    search.directory = bare ? environment("RUVOPC") : std::string();
    if (search.directory.empty()) return search;
    const std::string other = join_path(search.directory, name);
    search.there = facility::open_to_read(unit, other);
    if (search.there == 0) search.path = other;
    return search;
}

void GET_FACILITY() {
    const NamedFile line = FACILITY_DESCRIPTOR();
    if (!line.line)
        FATAL_MESSAGE({"No FACILITY command.", "It is an obliged command.", "Please correct.", " ", "The program stops."});
    if (line.name.empty())
        command_error({"No facility file-descriptor in the FACILITY command.",
                       "This is not allowed because it is used open the configuration file."});
    const std::string& descriptor = line.name;
    const FacilityFileName file = FACILITY_FILE_NAME(descriptor);
    // Handled first, so that a lone dot gets its own box before the other checks.
    if (file.fault == FacilityNameFault::JUST_A_DOT) command_error({"Just a dot is not allowed."});

    // Several dots only warn, and the warning comes before any fault box below, so a descriptor
    // with both extra dots and extra colons shows the warning and then stops.
    if (std::count(descriptor.begin(), descriptor.end(), '.') > 1) {
        WARNING_MESSAGE({command_line(), "WARNING", " ", "More than 1 dot found.", "Perhaps you must check it.", " ",
                         "The program does not stop."});
    }
    // command_error and name_too_long never return, so no case falls through.
    switch (file.fault) {
        case FacilityNameFault::NONE:
        case FacilityNameFault::JUST_A_DOT:
            break;
        case FacilityNameFault::COLONS:
            command_error({"More than 1 colon found.", "This is not allowed."});
        case FacilityNameFault::BACKSLASHES:
            command_error({"Two succeeding backslashes found.", "This is not allowed."});
        case FacilityNameFault::NO_NAME:
            command_error({"No name in the facility file descriptor.",
                           "This is not allowed because the name must be used as a file name."});
        case FacilityNameFault::TOO_LONG:
            name_too_long(file.name);
    }
    FACILITY_DATA.file_name = file.name;
    FACILITY_DATA.bare_name = file.bare;
}

void OPEN_FACILITY() {
    // The unit stays open for the whole run; later readers rewind it or search on from it.
    FACILITY_DATA.unit = FREEFILE(FIRST_FREE_UNIT);
    const std::string name = FACILITY_DATA.file_name.str();
    const FacilitySearch search = OPEN_FACILITY_FILE(FACILITY_DATA.unit, name, FACILITY_DATA.bare_name);
    // An empty path means no open succeeded. The box depends on which tries were made and which
    // error numbers they gave.
    if (search.path.empty()) {
        const int e = search.here;
        // A name with a directory had one try only, so only its error is shown.
        if (!FACILITY_DATA.bare_name)
            open_error({"A complete filedescriptor was given:", "   " + name, " ", error_number(e)});
        const std::string& directory = search.directory;
        // A name that is there but does not open (a directory, a file that may not be read) is
        // told so: "not in the working directory" would send the user looking for it.
        if (directory.empty() && e == ENOENT)
            open_error({"The file name used:", "   " + name, " ", "The file is not in the working directory,",
                        "and RUVOPC names no other directory to look in.", " ", error_number(e)});
        if (directory.empty())
            open_error({"The file name used:", "   " + name, " ", "The file cannot be opened in the working directory:",
                        "   " + OPEN_FAILURE_REASON(e, name), "and RUVOPC names no other directory to look in.", " ",
                        error_number(e)});
        const int e2 = search.there;
        // Both tries found no file: the plain "neither here nor there" box is used, with the
        // second error number.
        if (e == ENOENT && e2 == ENOENT)
            open_error({"The file name used:", "   " + name, " ",
                        "The file is neither in the working directory nor in the", "directory that RUVOPC names:",
                        "   " + directory, " ", error_number(e2)});
        open_error({"The file name used:", "   " + name, " ", "The file cannot be opened in the working directory:",
                    "   " + OPEN_FAILURE_REASON(e, name), "nor in the directory that RUVOPC names:", "   " + directory,
                    "   " + OPEN_FAILURE_REASON(e2, join_path(directory, name)), " ", error_number(e2)});
    }
    // A name joined to the RUVOPC directory can be longer than the descriptor was, so the capacity
    // is checked again.
    if (search.path.size() > FACILITY_DATA.file_name.capacity()) name_too_long(search.path);
    FACILITY_DATA.file_name = search.path;

    // Reading the report or the error file of the run as the facility would never end: the echo
    // makes the file grow while it is read.
    const int holder = UNITS().unit_of(FACILITY_DATA.file_name.str());
    if (holder == UNIT_DATA.report_unit || holder == UNIT_DATA.error_unit)
        open_error({"The file name used:", "   " + FACILITY_DATA.file_name.str(), " ",
                    "It is the report or error file of this run."});
    // Marks the unit as the facility file for the keyword reader before any directive is searched.
    set_keyword_file(FACILITY_DATA.unit, KeywordFile::FACILITY);

    // The echo rewinds the unit. The two directive readers that follow search the file by keyword
    // on the same unit.
    NOTE_INPUT_FILE(FACILITY_DATA.unit, FACILITY_DATA.file_name.str(), "facility file");
    echo_into_report();
    radial_frequency();
    min_frequency();
}

}  // namespace ruvo
