#include "driver/file_name_check.hpp"

#include <algorithm>
#include <cstdint>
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
#include "driver/named_files.hpp"
#include "driver/sidewall_names.hpp"
#include "driver/wavetype.hpp"
#include "facility/arc_file.hpp"
#include "facility/facility_file.hpp"
#include "facility/kfactor_file.hpp"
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

// The data file's name with the extension EXT, as the output writers form it.
std::string data_file_with(std::string_view ext) { return DATA_FILE_WITH(DIRECTIVE_DATA.data_file.used(), ext); }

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
        if (const std::string dump = DUMP_FILE_NAME().name; !dump.empty())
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
    if (!signal_is("WAVE-WANTED")) add_read("response file", RESPONSE_FILE_NAME().name);
    if (WAVETYPE_DATA.wave_type == WAVE_TYPE_USER_SPECTRUM) add_read("spectrum file", SPECTRUM_FILE_NAME().name);
    if (WAVETYPE_DATA.spectral_waves()) add_read("spreading file", SPREADING_FILE_NAME().name);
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

// The output's name is held by something that no output file may replace: the run stops.
void refuse_holder(const RunFile& output) {
    const HolderOfName h = holder_of_name(output.path);
    if (h.holder == NameHolder::NOTHING_OR_FILE) return;
    const std::string head = "The " + output.use + " of this run";
    if (h.holder == NameHolder::DIRECTORY)
        FATAL_MESSAGE({" ", head, "   " + output.name, "cannot be written: a directory has that name.", " ",
                       "Please give the file another name, or move the directory."});
    const std::string what = h.holder == NameHolder::DEVICE ? "a device"
                             : h.holder == NameHolder::PIPE ? "a pipe or a socket"
                                                            : "";
    if (h.link.empty())
        FATAL_MESSAGE({" ", head, "   " + output.name, "cannot be written: " + what + " has that name.", " ",
                       "Please give the file another name."});
    FATAL_MESSAGE({" ", head, "   " + output.name, "cannot be written: its name is a link to", "   " + h.link,
                   what.empty() ? std::string("which does not exist.") : "which is " + what + ".", " ",
                   "Please give the file another name, or remove the link."});
}

// The reader's current line and its place in the block as the input routines left them: the
// look-ups of the check leave them so for the routines that read on.
class ReaderPlaceKept {
public:
    ReaderPlaceKept()
        : line_(READER_DATA.line),
          line_length_(READER_DATA.line_length),
          parameter_(READER_DATA.parameter),
          parameter_length_(READER_DATA.parameter_length),
          current_line_(READER_DATA.current_line),
          restart_(READER_DATA.restart) {}
    ~ReaderPlaceKept() {
        ReaderData& r = READER_DATA;
        r.line = line_;
        r.line_length = line_length_;
        r.parameter = parameter_;
        r.parameter_length = parameter_length_;
        r.current_line = current_line_;
        r.restart = restart_;
    }
    ReaderPlaceKept(const ReaderPlaceKept&) = delete;
    ReaderPlaceKept& operator=(const ReaderPlaceKept&) = delete;

private:
    FixedText<LINE_LENGTH> line_;
    std::int32_t line_length_;
    FixedText<LINE_LENGTH> parameter_;
    std::int32_t parameter_length_;
    std::int32_t current_line_;
    bool restart_;
};

std::vector<NotedFile> noted(const std::vector<RunFile>& files) {
    std::vector<NotedFile> list;
    for (const RunFile& f : files)
        if (f.role != Role::WRITTEN) list.push_back(NotedFile{f.use, f.name, f.path, f.role == Role::READ});
    return list;
}

// ---- the names known at a stop -----------------------------------------------------------------

// Where the file NAME stands: the path that exists, else the name itself.
std::string where(const std::string& name) {
    const ResolvedName found = resolve_existing(name);
    return found.result == Resolve::Found ? found.path : name;
}

// PATH is a file that may be read for names: a regular file (a device may never end, a terminal
// waits).
bool regular_file(const std::string& path) { return OPEN_EXISTING(path, 0) == 0; }

// The file NAME opened on UNIT to be read for names: FALSE when it does not open, or is no regular
// file.
bool open_for_names(std::int32_t unit, const std::string& name) {
    OpenSpec how;
    how.name = name;
    how.status = UnitStatus::Old;
    how.action = UnitAction::Read;
    if (UNITS().open(unit, how) != 0) return false;
    if (regular_file(UNITS().name(unit))) return true;
    UNITS().close(unit);
    return false;
}

// The names that a held file is compared with at a stop before CHECK_FILE_NAMES: the files opened
// so far and every file that the command file and the facility file name, whatever the wave type,
// read or written, as the run takes their names from the lines (under NamesOnly: nothing is told,
// nothing stops). What the run has read already counts as it read it.
class NamesAtStop {
public:
    std::vector<NotedFile> files = FILES_SO_FAR();

    NamesAtStop() {
        const std::int32_t command = UNIT_DATA.command_unit;
        if (UNITS().connected(command)) {
            const std::string name = UNITS().name(command);
            add("command file", name);
            if (regular_file(name)) command_file();
            return;
        }
        // A command file that the run has not opened yet is opened on the run's command unit: the
        // routines that read the names read that unit.
        const std::string name = COMMAND_FILE_NAME(RUN_DATA.program_name.used());
        add("command file", name);
        if (!open_for_names(command, name)) return;
        command_file();
        UNITS().close(command);
    }

private:
    NamesOnly names_only_;

    void add(std::string_view use, const std::string& name, bool read = true) {
        if (!name.empty()) files.push_back(NotedFile{std::string(use), name, where(name), read});
    }
    // One name at a time: a line that the run could not read gives none, the others still come.
    template <class F>
    static void each(F&& f) {
        try {
            f();
        } catch (const UnreadableInput&) {
        }
    }

    void command_file() {
        each([this] {
            const std::string data =
                DIRECTIVE_DATA.data_file.length() > 0 ? DIRECTIVE_DATA.data_file.str() : DATA_FILE_NAME().name;
            if (data.empty()) return;
            add("data file", data, false);
            add("steering descriptor file", DATA_FILE_WITH(data, "SEQ"), false);
            add("IFG controller file", DATA_FILE_WITH(data, "IFG"), false);
            add("STA controller file", DATA_FILE_WITH(data, "STA"), false);
        });
        each([this] { add("dump file", DUMP_FILE_NAME().name, false); });
        each([this] { add("response file", RESPONSE_FILE_NAME().name); });
        each([this] { sidewall_files(); });
        each([this] { wavetype_block(); });
        each([this] { facility_file(); });
    }

    // The wave-info file that a WAVE-INFO-FILE line names is the results file of a CONTINUED run
    // and the wave-info file of a PREPARE run, whichever method the DALRYMPLE line gives.
    void sidewall_files() {
        const std::string method = SIDEWALL_FILE_NAMES().method;
        for (const bool preparing : {true, false}) {
            const NamedFile file = WAVE_INFO_FILE_NAME(preparing);
            if (file.line || method == (preparing ? "PREPARE" : "CONTINUED"))
                add(preparing ? "wave-info file" : "side-wall results file", file.name, !preparing);
        }
        each([this] { add("modulation-factors file", MODULATION_FACTORS_FILE_NAME().name); });
        each([this] { add("bottom file", BOTTOM_FILE_NAME().name); });
    }

    void wavetype_block() {
        READ_WAVETYPE_BLOCK();
        each([this] { add("measured record file", MEASURED_RECORD_NAME().name); });
        each([this] {
            const std::string sea = BIMODAL_SEAS_FILE_NAME().name;
            if (sea.empty()) return;
            add("bimodal seas file", sea);
            for (const auto& [extension, use] :
                 {std::pair{"dns", "density (DNS) file"}, std::pair{"dir", "direction (DIR) file"}})
                add(use, BIMODAL_TABLE_PATH(where(sea), extension).path, false);
        });
        each([this] { add("spectrum file", SPECTRUM_FILE_NAME().name); });
        each([this] { add("spreading file", SPREADING_FILE_NAME().name); });
        each([this] { add("density file", VALUE_TABLE_FILE_NAME("DENSITY").name); });
        each([this] { add("direction file", VALUE_TABLE_FILE_NAME("DIRECTION").name); });
    }

    // The facility file where the run opened it, or where the run would open it; its ARC and
    // k-factor files where the run finds them.
    void facility_file() {
        std::int32_t unit = FACILITY_DATA.unit;
        const bool open = unit > 0 && UNITS().connected(unit) && !UNITS().name(unit).empty();
        std::string name;
        if (open) {
            name = UNITS().name(unit);
        } else {
            const std::string descriptor = FACILITY_DESCRIPTOR().name;
            if (descriptor.empty()) return;
            const FacilityFileName file = FACILITY_FILE_NAME(descriptor);
            if (file.fault != FacilityNameFault::NONE) return;
            unit = FREEFILE(FIRST_FREE_UNIT);
            name = OPEN_FACILITY_FILE(unit, file.name, file.bare).path;
            if (name.empty()) {
                add("facility file", file.name);
                return;
            }
        }
        add("facility file", name);
        if (regular_file(name)) {
            each([this, unit] {
                if (const std::string arc = ARC_FILE_NAME(unit).name; !arc.empty())
                    add("ARC file", FIND_ARC_FILE(arc, 0).path);
            });
            each([this, unit] { add("k-factor file", K_FILE_NAME(unit).name); });
        }
        if (!open) UNITS().close(unit);
    }
};

}  // namespace

void CHECK_FILE_NAMES() {
    std::vector<RunFile> out;
    std::vector<RunFile> others;
    {
        const ReaderPlaceKept kept;
        const SidewallFileNames sidewall = SIDEWALL_FILE_NAMES();
        out = outputs(sidewall);
        others = read_files(sidewall);
    }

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
    for (const RunFile& o : out) refuse_holder(o);
}

void SETTLE_HELD_FILES_AT_STOP() noexcept {
    try {
        if (HELD_FILES.files.empty() && !PAGE_DATA.progress_held) return;
        // The names are read in full, and the reading for names ended, before anything is settled.
        const std::vector<NotedFile> names = NamesAtStop().files;
        SETTLE_HELD_FILES(names);
    } catch (...) {
        // Without memory for the names, the end of the run compares the held files with the files
        // opened so far.
    }
}

}  // namespace ruvo
