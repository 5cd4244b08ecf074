#include "driver/file_name_check.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
#include "model/facility_records.hpp"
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

// The files that the run reads.
std::vector<RunFile> read_files(const SidewallFileNames& sidewall) {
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

    return files;
}

[[noreturn]] void written_into(const HeldFileName& held, const NotedFile& input) {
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

std::vector<NotedFile> noted(const std::vector<RunFile>& files) {
    std::vector<NotedFile> list;
    for (const RunFile& f : files)
        if (f.role != Role::WRITTEN) list.push_back(NotedFile{f.use, f.name, f.path, f.role == Role::READ});
    return list;
}

// ---- the names known at a stop -----------------------------------------------------------------

// Bytes of the command or facility file that the scan for names reads at most.
constexpr std::size_t MOST_SCANNED = std::size_t{1} << 24;

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// The keyword and field 2 of each line of the regular file PATH, upper-cased as the reader takes
// directive lines. Nothing is told and nothing stops: a file that is not there or cannot be read
// gives no lines.
std::vector<std::pair<std::string, std::string>> keyword_lines(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> lines;
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::size_t taken = 0;
    while (taken < MOST_SCANNED && std::getline(in, line)) {
        taken += line.size() + 1;
        for (char& ch : line)
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) {
            lines.emplace_back(trimmed(line), std::string());
            continue;
        }
        const std::size_t next = line.find(',', comma + 1);
        lines.emplace_back(trimmed(std::string_view(line).substr(0, comma)),
                           trimmed(std::string_view(line).substr(comma + 1, next == std::string::npos ? std::string::npos
                                                                                                      : next - comma - 1)));
    }
    return lines;
}

// Where the file NAME stands: the path that exists, else the name itself.
std::string where(const std::string& name) {
    const ResolvedName found = resolve_existing(name);
    return found.result == Resolve::Found ? found.path : name;
}

// NAME with its extension replaced by EXT, as the run composes the names of its outputs.
std::string with_extension(const std::string& name, std::string_view ext) {
    const std::size_t separator = name.find_last_of("\\/");
    const std::size_t start = separator == std::string::npos ? 0 : separator + 1;
    if (start >= name.size() || name[start] == '.') return name;
    return name.substr(0, std::min(name.find('.', start), name.size())) + "." + std::string(ext);
}

// The facility file that the FACILITY line names, where the run looks for it.
std::string facility_path(std::string name) {
    const std::size_t separator = name.find_last_of("\\/:");
    const std::size_t dot = name.find('.', separator == std::string::npos ? 0 : separator + 1);
    if (dot == std::string::npos || dot + 1 == name.size()) name = name.substr(0, dot) + ".POS";
    const bool bare = separator == std::string::npos;
    if (!bare || NAME_TAKEN(name) || environment("RUVOPC").empty()) return where(name);
    return where(join_path(environment("RUVOPC"), name));
}

// Every file that the command file and the facility file name, read or written, whatever the
// wave type, besides the files opened so far and the command file itself: the names that the
// held files are compared with at a stop. Only these two files are read, and only when they are
// regular files.
std::vector<NotedFile> files_named() {
    std::vector<NotedFile> files = FILES_SO_FAR();
    const auto add = [&files](std::string_view use, const std::string& name, bool read = true) {
        if (!name.empty()) files.push_back(NotedFile{std::string(use), name, where(name), read});
    };
    const std::string command = UNITS().connected(UNIT_DATA.command_unit) && !UNITS().name(UNIT_DATA.command_unit).empty()
                                    ? UNITS().name(UNIT_DATA.command_unit)
                                    : where(COMMAND_FILE_NAME(RUN_DATA.program_name.used()));
    add("command file", command);

    std::string facility;
    std::string wave_info;
    std::string method;
    std::string sub_block = "density file";
    for (const auto& [keyword, name] : keyword_lines(command)) {
        if (keyword == "FACILITY") facility = name;
        else if (keyword == "DATA" && !name.empty()) {
            add("data file", with_extension(name, "DAT"), false);
            add("steering descriptor file", with_extension(name, "SEQ"), false);
            add("IFG controller file", with_extension(name, "IFG"), false);
            add("STA controller file", with_extension(name, "STA"), false);
        } else if (keyword == "DUMP-FILE") add("dump file", name, false);
        else if (keyword == "RESPONSE-FILE") add("response file", name);
        else if (keyword == "DALRYMPLE") method = name;
        else if (keyword == "WAVE-INFO-FILE") wave_info = name;
        else if (keyword == "MODULATION-FACTORS") add("modulation-factors file", name);
        else if (keyword == "BOTTOM-FILE") add("bottom file", name);
        else if (keyword == "DATAFILE") add("measured record file", name);
        else if (keyword == "BIMODALSEAS-FILE") add("bimodal seas file", name);
        else if (keyword == "SPECTRUM-FILE") add("spectrum file", name);
        else if (keyword == "SPREADING-FILE") add("spreading file", name);
        else if (keyword == "DENSITY") sub_block = "density file";
        else if (keyword == "DIRECTION") sub_block = "direction file";
        else if (keyword == "FILE") add(sub_block, name);
    }
    if (!wave_info.empty()) {
        add("side-wall results file", with_extension(wave_info, "DAL"));
        add("wave-info file", with_extension(wave_info, "WVE"), false);
    } else if (method == "CONTINUED") {
        add("side-wall results file", std::string(DEFAULT_RESULTS_FILE));
    } else if (method == "PREPARE") {
        add("wave-info file", std::string(DEFAULT_WAVE_INFO_FILE), false);
    }

    if (UNITS().connected(FACILITY_DATA.unit) && !UNITS().name(FACILITY_DATA.unit).empty())
        facility = UNITS().name(FACILITY_DATA.unit);
    else if (!facility.empty())
        facility = facility_path(facility);
    add("facility file", facility);
    for (const auto& [keyword, name] : keyword_lines(where(facility))) {
        if (keyword == "ARC-FILE") add("ARC file", name);
        else if (keyword == "K-FILE") add("k-factor file", name);
    }
    return files;
}

}  // namespace

void CHECK_FILE_NAMES() {
    const SidewallFileNames sidewall = SIDEWALL_FILE_NAMES();
    const std::vector<RunFile> out = outputs(sidewall);
    const std::vector<RunFile> others = read_files(sidewall);

    // The report, error and debug files, not written yet, are no file that the run reads, nor one
    // of its outputs, nor is the debug file the report or the error file; when one is, none of them
    // is ever written.
    std::vector<NotedFile> files = noted(others);
    const std::vector<NotedFile> written = noted(out);
    files.insert(files.end(), written.begin(), written.end());
    if (const std::optional<HeldFileClash> c = HELD_FILE_CLASH(files)) {
        if (c->other.read) written_into(c->held, c->other);
        const RunFile held{c->held.use, c->held.name, c->held.name, Role::WRITTEN};
        const RunFile other{c->other.use, c->other.name, c->other.path, c->other_held ? Role::WRITTEN : Role::OUTPUT};
        if (c->other_held) clash(held, other);
        clash(other, held);
    }
    // A progress file that is one of the run's files is not written at all.
    if (PAGE_DATA.progress_held && PROGRESS_FILE_CLASHES(files)) SKIP_PROGRESS_FILE();

    for (std::size_t i = 0; i < out.size(); ++i) {
        for (const RunFile& other : others)
            if (same_file(out[i].path, other.path)) clash(out[i], other);
        for (std::size_t j = 0; j < i; ++j)
            if (same_file(out[i].path, out[j].path)) clash(out[i], out[j]);
    }
    for (const RunFile& o : out)
        if (names_directory(o.path)) directory(o);
}

void SETTLE_HELD_FILES_AT_STOP() noexcept {
    try {
        if (HELD_FILES.files.empty() && !PAGE_DATA.progress_held) return;
        SETTLE_HELD_FILES(files_named());
    } catch (...) {
        // Without memory for the names, the end of the run compares the held files with the files
        // opened so far.
    }
}

}  // namespace ruvo
