#include "driver/file_name_check.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/held_files.hpp"
#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/sidewall_names.hpp"
#include "model/input_records.hpp"
#include "platform/file_names.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

enum class Role { READ, WRITTEN, OUTPUT };

struct RunFile {
    std::string use;    // "facility file"
    std::string name;   // as the run names it
    std::string path;   // the name to look up: where an input opened, else the name itself
    Role role = Role::OUTPUT;
};

RunFile file(std::string_view use, std::string_view name, Role role) {
    return RunFile{std::string(use), std::string(name), std::string(name), role};
}

// Field 2 of the first line of the command file whose keyword is KEYWORD; empty when there is none.
std::string command_file_name(std::string_view keyword) {
    FixedText<LINE_LENGTH> line;
    std::int32_t length = 0;
    if (!find_directive(UNIT_DATA.command_unit, keyword, line, length)) return {};
    FixedText<LINE_LENGTH> field;
    std::int32_t field_length = 0;
    PARAM(line.view(), length, 2, field.span(), field_length, ",");
    return field_length > 0 ? std::string(field.sub(1, field_length)) : std::string();
}

// Field 2 of the first line of the WAVETYPE block (in the block buffer) whose keyword is KEYWORD;
// empty when there is none. The buffer's search position is left as it is.
std::string block_file_name(std::string_view keyword) {
    FixedText<LINE_LENGTH> field;
    std::int32_t field_length = 0;
    for (std::int32_t i = 1; i <= std::min(READER_DATA.block_line_count, MAX_BLOCK_LINES); ++i) {
        const std::string_view line = block_line_text(i);
        const auto n = static_cast<std::int32_t>(line.size());
        PARAM(line, n, 1, field.span(), field_length, ",");
        if (field_length <= 0) continue;
        CASEF(field.span());
        if (!(field.sub(1, field_length) == keyword)) continue;
        PARAM(line, n, 2, field.span(), field_length, ",");
        return field_length > 0 ? std::string(field.sub(1, field_length)) : std::string();
    }
    return {};
}

// The data file's name with the extension EXT, as the output writers form it.
std::string data_file_with(std::string_view ext) {
    FixedText<DATA_FILE_LENGTH> name(DIRECTIVE_DATA.data_file.used());
    std::int32_t length = 0;
    GUMEXT(name.span(), length, ext);
    return std::string(name.sub(1, length));
}

bool spectral() { return WAVETYPE_DATA.spectral_waves() || WAVETYPE_DATA.bimodal; }
bool signal_is(std::string_view kind) { return DIRECTIVE_DATA.signal_kind.used().substr(0, kind.size()) == kind; }

// The files that the run writes under their final names, in the order of the messages.
std::vector<RunFile> outputs(const SidewallFileNames& sidewall) {
    std::vector<RunFile> files;
    const bool preparing = sidewall.method == "PREPARE";
    const bool series = signal_is("WAVE");
    const std::string data(DIRECTIVE_DATA.data_file.used());
    if (!preparing) files.push_back(file(series ? "wave series file" : "steering data file", data, Role::OUTPUT));
    if (!preparing && !series) files.push_back(file("steering descriptor file", data_file_with("SEQ"), Role::OUTPUT));
    // An IFG file of an earlier run is removed in every run.
    files.push_back(file("IFG controller file", data_file_with("IFG"), Role::OUTPUT));
    if (!preparing) files.push_back(file("STA controller file", data_file_with("STA"), Role::OUTPUT));
    if (spectral() && !signal_is("WAVE-WANTED"))
        if (const std::string dump = command_file_name("DUMP-FILE"); !dump.empty())
            files.push_back(file("dump file", dump, Role::OUTPUT));
    if (preparing && !sidewall.wave_info.empty())
        files.push_back(file("wave-info file", sidewall.wave_info, Role::OUTPUT));
    for (const NotedFile& t : NOTED_FILES.early_outputs) files.push_back(RunFile{t.use, t.name, t.path, Role::OUTPUT});
    return files;
}

// The files that the run reads, and the files it writes besides its outputs.
std::vector<RunFile> read_and_written(const SidewallFileNames& sidewall) {
    std::vector<RunFile> files;
    for (const NotedFile& f : NOTED_FILES.inputs) files.push_back(RunFile{f.use, f.name, f.path, Role::READ});
    // The files that the run opens after its input is read, as their lines name them.
    const auto add_read = [&files](std::string_view use, const std::string& name) {
        if (!name.empty()) files.push_back(file(use, name, Role::READ));
    };
    if (!signal_is("WAVE-WANTED")) add_read("response file", command_file_name("RESPONSE-FILE"));
    if (WAVETYPE_DATA.wave_type == WAVE_TYPE_USER_SPECTRUM) add_read("spectrum file", block_file_name("SPECTRUM-FILE"));
    if (WAVETYPE_DATA.spectral_waves())
        add_read("spreading file", block_file_name("SPREADING-FILE"));
    add_read("side-wall results file", sidewall.results);
    add_read("modulation-factors file", sidewall.modulation);
    add_read("bottom file", sidewall.bottom);

    const auto add_written = [&files](std::string_view use, std::int32_t unit) {
        if (UNITS().connected(unit) && !UNITS().name(unit).empty())
            files.push_back(file(use, UNITS().name(unit), Role::WRITTEN));
    };
    add_written("report file", UNIT_DATA.report_unit);
    if (UNIT_DATA.error_unit != UNIT_DATA.report_unit) add_written("error file", UNIT_DATA.error_unit);
    if (DEBUG_DATA.file_open) add_written("debug file", DEBUG_DATA.unit);
    return files;
}

[[noreturn]] void written_into(const HeldFileName& held, const RunFile& input) {
    DIVERT_HELD_FILES();
    FATAL_MESSAGE({" ", "The " + held.use + " of this run", "   " + held.name, "would write into the " + input.use,
                   "   " + input.name, "that this run reads.", " ", "Please give one of them another name."});
}

[[noreturn]] void clash(const RunFile& output, const RunFile& other) {
    // Nothing of this run reaches a report, error or debug file that one of its outputs would replace.
    if (other.role == Role::WRITTEN) DIVERT_HELD_FILES();
    FATAL_MESSAGE({" ", "The " + output.use + " of this run", "   " + output.name, "would replace the " + other.use,
                   "   " + other.name, other.role == Role::READ ? "that this run reads." : "that this run writes too.",
                   " ", "Please give one of them another name."});
}

[[noreturn]] void directory(const RunFile& output) {
    FATAL_MESSAGE({" ", "The " + output.use + " of this run", "   " + output.name,
                   "cannot be written: a directory has that name.", " ",
                   "Please give the file another name, or move the directory."});
}

}  // namespace

void CHECK_FILE_NAMES() {
    const SidewallFileNames sidewall = SIDEWALL_FILE_NAMES();
    const std::vector<RunFile> out = outputs(sidewall);
    const std::vector<RunFile> others = read_and_written(sidewall);

    // The report, error and debug files, not written yet, are no file that the run reads, nor is
    // the debug file the report or the error file; when one is, none of them is ever written (nor
    // when one is an output: below).
    const std::vector<HeldFileName> held = HELD_FILES_OPEN();
    for (std::size_t i = 0; i < held.size(); ++i) {
        for (const RunFile& other : others)
            if (other.role == Role::READ && same_file(held[i].name, other.path)) written_into(held[i], other);
        for (std::size_t j = 0; j < i; ++j)
            if (same_file(held[i].name, held[j].name))
                clash(RunFile{held[i].use, held[i].name, held[i].name, Role::WRITTEN},
                      RunFile{held[j].use, held[j].name, held[j].name, Role::WRITTEN});
    }
    // A progress file that is one of the run's files is not written at all.
    if (PAGE_DATA.progress_held) {
        const std::string progress(PAGE_DATA.progress_file.used());
        bool taken = false;
        for (const std::vector<RunFile>* list : {&out, &others})
            for (const RunFile& f : *list) taken = taken || same_file(progress, f.path);
        if (taken) SKIP_PROGRESS_FILE();
    }

    for (std::size_t i = 0; i < out.size(); ++i) {
        for (const RunFile& other : others)
            if (same_file(out[i].path, other.path)) clash(out[i], other);
        for (std::size_t j = 0; j < i; ++j)
            if (same_file(out[i].path, out[j].path)) clash(out[i], out[j]);
    }
    for (const RunFile& o : out)
        if (names_directory(o.path)) directory(o);
}

void COMPARE_HELD_FILES_AT_STOP() noexcept {
    try {
        const std::vector<HeldFileName> held = HELD_FILES_OPEN();
        if (held.empty() && !PAGE_DATA.progress_held) return;
        // The outputs that the DATA directive names, when it has been read (an earlier run's files
        // of those names stand perhaps); nothing is read from the command file again.
        std::vector<RunFile> files;
        if (!DIRECTIVE_DATA.data_file.used().empty()) {
            files.push_back(file("data file", DIRECTIVE_DATA.data_file.used(), Role::OUTPUT));
            files.push_back(file("steering descriptor file", data_file_with("SEQ"), Role::OUTPUT));
            files.push_back(file("IFG controller file", data_file_with("IFG"), Role::OUTPUT));
            files.push_back(file("STA controller file", data_file_with("STA"), Role::OUTPUT));
        }
        for (const HeldFileName& h : held) {
            const auto same = std::find_if(files.begin(), files.end(),
                                           [&h](const RunFile& f) { return same_file(h.name, f.path); });
            if (same == files.end()) continue;
            DIVERT_HELD_FILES("The " + h.use + " " + h.name + " is the " + same->use + " of this run.");
            break;
        }
        for (const RunFile& f : files)
            if (PAGE_DATA.progress_held && same_file(PAGE_DATA.progress_file.used(), f.path)) SKIP_PROGRESS_FILE();
    } catch (...) {
        // Without memory for the comparison the files opened so far decide.
    }
}

}  // namespace ruvo
