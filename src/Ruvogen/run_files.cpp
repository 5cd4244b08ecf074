#include "Ruvogen/run_files.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <initializer_list>
#include <string>

#include "Ruvogen/device_config.hpp"
#include "Ruvogen/fields.hpp"
#include "Ruvogen/held_files.hpp"
#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/run_string.hpp"
#include "Ruvogen/startup.hpp"
#include "Ruvogen/utilities.hpp"
#include "platform/file_names.hpp"
#include "platform/fortran_format.hpp"
#include "platform/stop.hpp"
#include "platform/terminal.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

constexpr int STOP_FILE_ERROR = 10;

std::string used_part(std::string_view text) {
    return std::string(text.substr(0, static_cast<std::size_t>(CHARL(text))));
}

// A run-string name that the program keeps whole (PARCHR keeps RUN_VALUE_LENGTH characters).
bool fits_run_string(std::string_view name) { return name.size() <= static_cast<std::size_t>(RUN_VALUE_LENGTH); }

// The run string's value of KEY (ERROR=, ER= and the like); "" when the key is absent or its
// value is empty.
std::string run_string_value(std::string_view key) {
    FixedText<RUN_VALUE_LENGTH> value;
    std::int32_t nvalue = -1;
    PARCHR(key, 2, value.span(), nvalue);
    if (nvalue <= 0) return {};
    return value.str();
}

// The keys of the run string (run_string_value above) and the file that each names.
struct RunStringKey {
    std::string_view key;
    std::string_view file;
};
constexpr RunStringKey RUN_STRING_KEYS[] = {{"INPUT", "command file"}, {"OUTPUT", "report"}, {"ERROR", "error file"}};

// The two-letter form of KEY (IN for INPUT).
std::string_view short_key(std::string_view key) { return key.substr(0, 2); }

// How FILE is named with the keys KEYS and the name NAME ("the report is named with OU=RUN.OUT.");
// a name that the program would not keep whole is not advised: the limit is told instead.
std::string named_with(std::string_view file, std::initializer_list<std::string_view> keys, std::string_view name) {
    const bool fits = fits_run_string(name);
    std::string text = "the " + std::string(file) + " is named with ";
    bool first = true;
    for (std::string_view key : keys) {
        if (!first) text += " or ";
        first = false;
        text += std::string(key) + "=" + (fits ? std::string(name) : std::string());
    }
    if (!fits) text += " and a name of at most " + std::to_string(RUN_VALUE_LENGTH) + " characters";
    return text + ".";
}

// Why the kept argument I, ARGUMENT, is not used ("" when it is, or when it is blank).
std::string why_unused(std::int32_t i, std::string_view argument) {
    if (argument.empty()) return {};
    const std::size_t eq = argument.find('=');
    for (const RunStringKey& k : RUN_STRING_KEYS) {
        const std::int32_t taken = RUN_ARGUMENT_OF(k.key, 2);
        if (taken == i) return eq + 1 == argument.size() ? "it names no file." : "";
        if (RUN_KEY_MATCHES(argument, k.key, 2))
            return "the first argument with its key, " +
                   std::string(RUN_STRING_DATA.argument[static_cast<std::size_t>(taken - 1)].used()) + ", counts.";
    }
    // A bare name is most likely the command file; an option (-h) is none.
    if (eq == std::string_view::npos && argument.front() != '-') return named_with("command file", {"IN"}, argument);
    // A key that begins as one of the keys (INP=, OUT=): the forms that name that file.
    const auto same_letter = [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; };
    const std::string_view value = argument.substr(eq + 1);
    for (const RunStringKey& k : RUN_STRING_KEYS)
        if (eq != std::string_view::npos && eq >= 2 && same_letter(argument[0], k.key[0]) &&
            same_letter(argument[1], k.key[1]))
            return named_with(k.file, {k.key, short_key(k.key)}, value);
    return "the keys are INPUT=, OUTPUT= and ERROR= (or IN=, OU= and ER=).";
}

// "Error number :" with the number in positions 16 to 19, four digits with leading zeros.
std::string error_number_text(int error) { return "Error number : " + fmt_I(error, 4, 4); }

// ---- report file --------------------------------------------------------------------------------

// The report file NAME cannot be used: the lines on the screen name the file and the reason.
[[noreturn]] void report_failure(int stop_code, int error, const std::string& name) {
    // No report yet: the warnings due go where these lines go.
    end_stderr_line();
    WARN_BEFORE_STOP();
    ENDPR();
    end_stderr_line();
    UNITS().write_record(0, " Module OUTPUT error.");
    UNITS().write_record(0, " Warn administrator.");
    UNITS().write_record(0, " Error number : " + std::to_string(error));
    const char* what = stop_code == STOP_REPORT_READ    ? " The report file cannot be read: "
                       : stop_code == STOP_REPORT_WRITE ? " The report file cannot be written: "
                                                        : " The report file cannot be opened: ";
    UNITS().write_record(0, what + name);
    const std::string reason =
        stop_code == STOP_REPORT_READ ? OPEN_FAILURE_REASON(error, name) : CREATE_FAILURE_REASON(error, name);
    UNITS().write_record(0, " " + reason);
    STOP_RUN(stop_code);
}

// ---- error file ---------------------------------------------------------------------------------

// The lines go to the report, and so do the warnings due: the error file cannot take them.
[[noreturn]] void error_file_failure(std::string_view what, std::string_view name, int error, bool reading = false) {
    UNIT_DATA.error_unit = UNIT_DATA.report_unit;
    WARN_BEFORE_STOP();
    PAGN2(PageWord::NEWLINE, std::string(what) + std::string(name));
    PAGN2(PageWord::NEWLINE, error_number_text(error));
    PAGN2(PageWord::NEWLINE, reading ? OPEN_FAILURE_REASON(error, name) : CREATE_FAILURE_REASON(error, name));
    PAGN2(PageWord::NEWLINE, "The program stops.");
    PAGN2(PageWord::WAIT, " ");
    ENDPR();
    STOP_RUN(STOP_FILE_ERROR);
}

// ---- command file -------------------------------------------------------------------------------

// A line written directly on UNIT (as a rule the error unit), after one blank column.
void error_unit_line(std::string_view text, std::int32_t unit = UNIT_DATA.error_unit) {
    UNITS().write_record(unit, " " + std::string(text));
}

// The lines go to the error unit; when the error file is the very file named as command file,
// they go to the report instead, and when that is the file too, to standard error: the command
// file is never written into. A file that cannot be opened or read gets the reason in words.
[[noreturn]] void command_file_failure(std::string_view what, std::string_view name, int error,
                                       std::int32_t command_unit = 0, bool creating = false) {
    const bool in_use = command_unit != 0;
    std::int32_t unit = UNIT_DATA.error_unit;
    if (unit == command_unit) unit = UNIT_DATA.report_unit;
    if (unit == command_unit) {
        end_stderr_line();
        unit = 0;
    }
    // The warnings due go where these lines go.
    UNIT_DATA.error_unit = unit;
    WARN_BEFORE_STOP();
    error_unit_line(std::string(what) + std::string(name), unit);
    error_unit_line(error_number_text(error), unit);
    error_unit_line(in_use       ? "It is the report or error file of this run."
                    : creating ? CREATE_FAILURE_REASON(error)
                               : OPEN_FAILURE_REASON(error, name),
                    unit);
    error_unit_line("The program stops.", unit);
    ENDPR();
    STOP_RUN(STOP_FILE_ERROR);
}

}  // namespace

void OUTPUT(std::string_view name) {
    std::string file = used_part(name);
    // A run-string name is upper-cased as input files name files, but only where it names nothing
    // yet: what exists as typed is used as typed.
    const std::string value = run_string_value("OUTPUT");
    if (!value.empty()) file = upper_case_beyond_existing(value);

    // A file that the run already writes (the report of an earlier step, say) keeps its unit. An
    // input file (DEVICE.CNF, say) gets a unit of its own, held like any other: the comparison of
    // the run's file names tells, and nothing is written into it.
    std::int32_t lu = 0;
    if (LUCONN(file, lu) && !UNITS().read_only(lu)) {
        UNIT_DATA.report_unit = lu;
    } else {
        OpenSpec how;
        how.name = file;
        how.status = UnitStatus::Unknown;
        how.action = UnitAction::ReadWrite;
        how.position = UnitPosition::Append;
        how.keep_unwritten = true;
        if (int error = HOLD_FILE(UNIT_DATA.report_unit, how, "report file"))
            report_failure(STOP_REPORT_OPEN, error, file);
        // The report goes on after the last line of the file. A file that may only be read fails
        // the write test.
        if (UNITS().read_to_end(UNIT_DATA.report_unit) == ReadStatus::Error)
            report_failure(STOP_REPORT_READ, UNITS().last_error(), file);
        if (UNITS().read_only(UNIT_DATA.report_unit)) report_failure(STOP_REPORT_WRITE, UNIT_ERROR_READ_ONLY, file);
    }
    DEVICE_NEWPAGE();
    DEVICE_LINES();
}

void ERUNIT() {
    const std::string name = run_string_value("ERROR");
    if (name.empty()) {
        UNIT_DATA.error_unit = UNIT_DATA.report_unit;
        return;
    }
    // The report file itself, say. An input file gets a unit of its own, as the report does.
    std::int32_t lu = 0;
    if (LUCONN(name, lu) && !UNITS().read_only(lu)) {
        UNIT_DATA.error_unit = lu;
        return;
    }
    UNIT_DATA.error_unit = FREEFILE(FIRST_FREE_UNIT);
    OpenSpec how;
    how.name = name;
    how.status = UnitStatus::Unknown;
    how.action = UnitAction::ReadWrite;
    how.position = UnitPosition::Append;
    how.keep_unwritten = true;
    if (int error = HOLD_FILE(UNIT_DATA.error_unit, how, "error file"))
        error_file_failure("Error when opening errorfile ", name, error);
    // The messages follow the last line of the file.
    if (UNITS().read_to_end(UNIT_DATA.error_unit) == ReadStatus::Error)
        error_file_failure("Error in reading from errorfile ", name, UNITS().last_error(), true);
    if (UNITS().read_only(UNIT_DATA.error_unit))
        error_file_failure("Error in writing to errorfile ", name, UNIT_ERROR_READ_ONLY);
}

void TELL_UNUSED_ARGUMENTS() {
    const auto tell = [](const std::string& line) {
        end_stderr_line();
        UNITS().write_record(0, " " + line);
    };
    const std::int32_t kept = RUN_STRING_DATA.argument_count;
    for (std::int32_t i = 1; i <= kept; ++i) {
        const std::string_view argument = RUN_STRING_DATA.argument[static_cast<std::size_t>(i - 1)].used();
        const std::string why = why_unused(i, argument);
        if (!why.empty()) tell("The argument " + std::string(argument) + " is not used: " + why);
    }
    const std::int32_t beyond = PARCNT() - 1 - kept;
    if (beyond <= 0) return;
    FixedText<RUN_ARGUMENT_LENGTH> first;
    RUNPAR(static_cast<std::int16_t>(kept + 1), first.span());
    std::string which = "The argument " + std::string(first.used());
    if (beyond == 1) which += " is";
    else if (beyond == 2) which += " and the one after it are";
    else which += " and the " + std::to_string(beyond - 1) + " after it are";
    tell(which + " not used: only the first " + std::to_string(MAX_RUN_ARGUMENTS) + " arguments are read.");
}

void CHECK_RUN_STRING_NAMES() {
    for (const RunStringKey& k : RUN_STRING_KEYS) {
        const std::int32_t i = RUN_ARGUMENT_OF(k.key, 2);
        if (i == 0) continue;
        const std::string_view argument = RUN_STRING_DATA.argument[static_cast<std::size_t>(i - 1)].used();
        const std::size_t eq = argument.find('=');
        const std::string_view name = argument.substr(eq + 1);
        // The key as typed (OU=, Output=) names the field.
        if (!fits_run_string(name))
            NAME_TOO_LONG(k.file, "after " + std::string(argument.substr(0, eq + 1)), name, RUN_VALUE_LENGTH);
    }
}

std::string COMMAND_FILE_NAME(std::string_view program) {
    const std::string value = run_string_value("INPUT");
    if (!value.empty()) return value;
    return used_part(program).substr(0, COMMAND_NAME_PROGRAM_LENGTH) + ".KDF";
}

void INPUT(std::string_view program) {
    const std::string name = COMMAND_FILE_NAME(program);

    std::int32_t lu = 0;
    if (LUCONN(name, lu)) {
        // The report or error file cannot be the command file: reading it would move the place
        // where the next report or message line goes, and cut off what follows.
        if (!UNITS().read_only(lu)) command_file_failure("Error when opening commandfile ", name, EBUSY, lu);
        // Its unit serves the reader of that other file as well (DEVICE.CNF, say), so its look-ups
        // are not held to the command file's keywords.
        UNIT_DATA.command_unit = lu;
        return;
    }

    OpenSpec how;
    how.name = name;
    // Only a name that answers to nothing at all is a missing file; a directory or a name that
    // fits several files is told by the open below.
    if (!NAME_TAKEN(name)) {
        error_unit_line("");
        error_unit_line("REMARK");
        error_unit_line("~~~~~~");
        error_unit_line("Command file " + name + " is not available.");
        error_unit_line("The file is created and left empty.");
        error_unit_line("This situation may cause an error in the program.");
        error_unit_line("");
        how.status = UnitStatus::New;
        how.action = UnitAction::ReadWrite;
        if (int error = UNITS().open(UNIT_DATA.command_unit, how))
            command_file_failure("Error when opening commandfile ", name, error, 0, true);
        NOTE_INPUT_FILE(UNIT_DATA.command_unit, name, "command file");
        set_keyword_file(UNIT_DATA.command_unit, KeywordFile::COMMAND);
        return;
    }

    how.status = UnitStatus::Old;
    how.action = UnitAction::Read;
    if (int error = UNITS().open(UNIT_DATA.command_unit, how))
        command_file_failure("Error when opening commandfile ", name, error);
    NOTE_INPUT_FILE(UNIT_DATA.command_unit, name, "command file");
    UNITS().rewind(UNIT_DATA.command_unit);
    // Whether the file holds a line at all: one character of it tells.
    std::string first;
    bool longer = false;
    switch (UNITS().read_record(UNIT_DATA.command_unit, first, 1, longer)) {
        case ReadStatus::Ok:
            UNITS().rewind(UNIT_DATA.command_unit);
            break;
        case ReadStatus::End:
            error_unit_line(" ");
            error_unit_line("REMARK");
            error_unit_line("~~~~~~");
            error_unit_line("The commandfile " + name + " is empty.");
            error_unit_line("This situation may cause an error in the program.");
            error_unit_line("");
            break;
        case ReadStatus::Error:
            command_file_failure("Error in reading from commandfile ", name, UNITS().last_error());
    }
    set_keyword_file(UNIT_DATA.command_unit, KeywordFile::COMMAND);
    COLLFI(name);
}

void COLLFI(std::string_view name) {
    const std::int32_t n = CHARL(name);
    if (n == 0) return;
    if (!REVIEW_DATA.started) {
        REVIEW_DATA.reset();
        REVIEW_DATA.started = true;
    }
    const std::string_view kept = name.substr(0, std::min<std::size_t>(static_cast<std::size_t>(n), REVIEW_NAME_LENGTH));
    const auto kept_length = static_cast<std::int32_t>(CHARL(kept));
    for (std::int32_t i = 0; i < REVIEW_DATA.file_count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (REVIEW_DATA.file_name_length[k] == kept_length &&
            REVIEW_DATA.file_name[k].sub(1, kept_length) == kept.substr(0, static_cast<std::size_t>(kept_length)))
            return;
    }
    if (REVIEW_DATA.file_count < MAX_REVIEW_FILES) {
        const auto k = static_cast<std::size_t>(REVIEW_DATA.file_count++);
        REVIEW_DATA.file_name[k].assign(kept);
        REVIEW_DATA.file_name_length[k] = kept_length;
    } else {
        REVIEW_DATA.file_name[MAX_REVIEW_FILES].assign(REVIEW_OVERFLOW_MARK);
        REVIEW_DATA.file_name_length[MAX_REVIEW_FILES] = static_cast<std::int32_t>(REVIEW_OVERFLOW_MARK.size());
    }
}

void PRCOLL(std::int32_t& lu) {
    if (!REVIEW_DATA.started) {
        PAGN2(PageWord::NEWPAGE, "File review");
        PAGN2(PageWord::NEWLINE, "~~~~~~~~~~~");
        PAGN2(PageWord::NEWLINE, "No filenames collected to write their contents.");
        PAGN2(PageWord::WAIT, " ");
        return;
    }
    SETLU(lu, SetluWord::SET);
    PAGN2(PageWord::NEWPAGE, "Overview of files");
    PAGN2(PageWord::NEWLINE, "~~~~~~~~~~~~~~~~~");
    for (std::int32_t i = 1; i <= REVIEW_DATA.file_count; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        const std::string name(REVIEW_DATA.file_name[k].sub(1, REVIEW_DATA.file_name_length[k]));
        std::int32_t unit = 0;
        bool opened_here = false;
        if (!LUCONN(name, unit)) {
            OpenSpec how;
            how.name = name;
            how.status = UnitStatus::Old;
            how.action = UnitAction::Read;
            // A file that cannot be opened any more is named without its contents.
            unit = UNITS().open(REVIEW_UNIT, how) == 0 ? REVIEW_UNIT : 0;
            opened_here = unit != 0;
        }
        PAGN2(PageWord::NEWLINE, "++++ FILE " + name + " ++++ (" + fmt_I(i, 2, 2) + ")");
        PAGN2(PageWord::NEWLINE, " ");
        if (unit == 0) continue;
        UNITS().rewind(unit);
        // The file is read as its directives are: a line too long for that stops the run here.
        std::string record;
        const auto length = static_cast<std::size_t>(REVIEW_LINE_LENGTH);
        while (read_text_line(unit, record, length, LongLines::DIRECTIVE_COMMENTS) == ReadStatus::Ok)
            PAGN2(PageWord::NEWLINE, record);
        if (opened_here) UNITS().close(unit);
        else UNITS().rewind(unit);
    }
    if (REVIEW_DATA.file_name[MAX_REVIEW_FILES] == REVIEW_OVERFLOW_MARK) {
        PAGN2(PageWord::NEWLINE, " ");
        PAGN2(PageWord::NEWLINE, "number of files > 50, warn system analist");
        PAGN2(PageWord::NEWLINE, "if you want to see all files.");
    }
    PAGN2(PageWord::WAIT, " ");
    SETLU(lu, SetluWord::RESET);
}

void GUMEXT(TextSpan name, std::int32_t& nchars, std::string_view ext) {
    nchars = CHARL(name.view());
    if (nchars == 0) return;
    const std::string_view used = name.sub(1, nchars);
    const std::size_t separator = used.find_last_of("\\/");
    const std::string_view directory =
        separator == std::string_view::npos ? std::string_view{} : used.substr(0, separator + 1);
    const std::string_view rest = used.substr(directory.size());

    std::string file(std::max<std::size_t>(rest.size(), 1), ' ');
    std::int32_t file_length = -1;
    PARAM(rest, static_cast<std::int32_t>(rest.size()), 1, TextSpan(file), file_length, ".");
    if (file_length <= 0) return;

    std::string result = std::string(directory) + file.substr(0, static_cast<std::size_t>(file_length));
    const std::int32_t ext_length = CHARL(ext);
    if (ext_length > 0) result += "." + std::string(ext.substr(0, static_cast<std::size_t>(ext_length)));
    name.assign(result);
    nchars = CHARL(name.view());
}

}  // namespace ruvo
