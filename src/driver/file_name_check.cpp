#include "driver/file_name_check.hpp"

#include <array>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
#include "model/input_records.hpp"
#include "platform/file_names.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

// What a file is to the run. At a stop before the check the run has not decided what it reads and
// writes: a file named as an input counts as READ, one named as an output as OUTPUT.
enum class Role {
    READ,           // the run reads it
    OUTPUT,         // the run writes it under its final name
    NAMED_INPUT,    // the command or facility file names it to be read, but this run does not read it
    NAMED_OUTPUT,   // the command or facility file names it as an output, but this run does not write it
    HELD,           // a report, error or debug file (messages only)
};

bool named(Role role) { return role == Role::NAMED_INPUT || role == Role::NAMED_OUTPUT; }
// A file that an output must not replace: one that the run reads, or that its input names to be read.
bool to_be_read(Role role) { return role == Role::READ || role == Role::NAMED_INPUT; }

struct RunFile {
    std::string use;        // "facility file"
    std::string name;       // as the run names it
    std::string path;       // the name to look up: where an input opened, else the name itself
    Role role = Role::OUTPUT;
    std::string named_by;   // "command file" or "facility file": where the line that names it stands
};

// When the names are read: at the check, where the run has decided which files it reads and
// writes, or at a stop before it.
enum class When { CHECK, STOP };

// The file that NAMED's line names, under the name NAME that the run makes of it (with another
// extension, or the path where it is found).
NamedFile named_as(NamedFile named, std::string name) {
    named.name = std::move(name);
    return named;
}

// Where the file NAME stands: the path that exists, else the name itself.
std::string where(const std::string& name) {
    const ResolvedName found = resolve_existing(name);
    return found.result == Resolve::Found ? found.path : name;
}

bool signal_is(std::string_view kind) { return DIRECTIVE_DATA.signal_kind.used().substr(0, kind.size()) == kind; }

// The file NAME opened on UNIT to be read for names: FALSE when it does not open, or is no regular
// file (a device may never end, a terminal waits).
bool open_for_names(std::int32_t unit, const std::string& name) {
    OpenSpec how;
    how.name = name;
    how.status = UnitStatus::Old;
    how.action = UnitAction::Read;
    if (UNITS().open(unit, how) != 0) return false;
    if (OPEN_EXISTING(UNITS().name(unit), 0) == 0) return true;
    UNITS().close(unit);
    return false;
}

// The one list of the run's files: the files opened and written so far, the command file, and
// every file that the command file and the facility file name, whatever the wave type, each taken
// from its line by the routine with which the run itself takes it, read for names only (nothing
// is told, nothing stops, a line that the run refuses still gives its name, every WAVETYPE block
// is read in full). A file keyword of the run is added here, and only here.
// At the check the list keeps, beside, the first name that the run reads or writes and that holds a
// byte of 128 or more inside it: the run refuses it then, where its own reading of the name may
// come only after files are deleted or made.
class RunFileList {
public:
    explicit RunFileList(When when) : when_(when) {}

    const std::optional<NamedFile>& outside_ascii() const { return outside_ascii_; }

    std::vector<RunFile> read() {
        for (const NotedFile& f : NOTED_FILES.inputs) files_.push_back(RunFile{f.use, f.name, f.path, Role::READ, ""});
        for (const NotedFile& f : NOTED_FILES.early_outputs)
            files_.push_back(RunFile{f.use, f.name, f.path, Role::OUTPUT, ""});
        const NamesOnly names_only;
        READER_DATA.names_unsure = false;
        const std::int32_t command = UNIT_DATA.command_unit;
        const bool open = UNITS().connected(command);
        // A command file that the run has not opened yet is opened on the run's command unit: the
        // routines that read the names read that unit.
        const std::string name = open ? UNITS().name(command) : COMMAND_FILE_NAME(RUN_DATA.program_name.used());
        input("command file", NamedFile{true, name}, true);
        if (open ? OPEN_EXISTING(name, 0) == 0 : open_for_names(command, name)) {
            command_file();
            if (!open) UNITS().close(command);
        }
        return std::move(files_);
    }

private:
    // A DENSITY or DIRECTION block of the WAVETYPE block, whose FILE line names a file.
    struct ValueTable {
        std::string_view kind;
        std::string_view use;
        bool runs_on = false;   // opened in an earlier part of the WAVETYPE block, still without its FILE line
    };

    When when_;
    std::vector<RunFile> files_;
    std::optional<NamedFile> outside_ascii_;
    std::string named_by_ = "command file";
    std::array<ValueTable, 2> value_tables_{{{"DENSITY", "density file"}, {"DIRECTION", "direction file"}}};

    void add(std::string_view use, const NamedFile& file, Role role) {
        if (file.name.empty()) return;
        files_.push_back(RunFile{std::string(use), file.name, where(file.name), role, named_by_});
        if (when_ == When::CHECK && !named(role) && file.outside_ascii && !outside_ascii_) outside_ascii_ = file;
    }
    // A file that the run reads when READ_BY_RUN; named as an input only otherwise.
    void input(std::string_view use, const NamedFile& file, bool read_by_run) {
        add(use, file, when_ == When::STOP || read_by_run ? Role::READ : Role::NAMED_INPUT);
    }
    // A file that the run writes when WRITTEN_BY_RUN; named as an output only otherwise.
    void output(std::string_view use, const NamedFile& file, bool written_by_run) {
        add(use, file, when_ == When::STOP || written_by_run ? Role::OUTPUT : Role::NAMED_OUTPUT);
    }

    void command_file() {
        const std::string method = DALRYMPLE_WORD().word;
        const bool preparing = method == "PREPARE";
        const bool series = signal_is("WAVE");
        const bool wanted = signal_is("WAVE-WANTED");
        const bool spectral = WAVETYPE_DATA.spectral_waves() || WAVETYPE_DATA.bimodal;

        // What the run has read of the DATA line counts as it read it.
        const NamedFile data =
            DIRECTIVE_DATA.data_file.length() > 0 ? NamedFile{true, DIRECTIVE_DATA.data_file.str()} : DATA_FILE_NAME();
        if (!data.name.empty()) {
            output(series ? "wave series file" : "steering data file", data, !preparing);
            output("steering descriptor file", named_as(data, DATA_FILE_WITH(data.name, "SEQ")), !preparing && !series);
            // An IFG file of an earlier run is removed in every run.
            output("IFG controller file", named_as(data, DATA_FILE_WITH(data.name, "IFG")), true);
            output("STA controller file", named_as(data, DATA_FILE_WITH(data.name, "STA")), !preparing);
        }
        output("dump file", DUMP_FILE_NAME(), spectral && !wanted);
        input("response file", RESPONSE_FILE_NAME(), !wanted);
        sidewall_files(method);
        wavetype_blocks();
        facility_file();
    }

    // The file of a WAVE-INFO-FILE line is the wave-info file of a PREPARE run and the results
    // file of a CONTINUED run, whichever method the DALRYMPLE line gives; a default name counts
    // with its own method only.
    void sidewall_files(const std::string& method) {
        for (const bool preparing : {true, false}) {
            const NamedFile file = WAVE_INFO_FILE_NAME(preparing);
            const bool used = method == (preparing ? "PREPARE" : "CONTINUED");
            if (!file.line && !used) continue;
            if (preparing) output("wave-info file", file, used);
            else input("side-wall results file", file, used);
        }
        input("modulation-factors file", MODULATION_FACTORS_FILE_NAME(), method == "PREPARE");
        input("bottom file", BOTTOM_FILE_NAME(), method == "PREPARE");
    }

    // Every WAVETYPE block, each read in full, in parts of as many lines as the block buffer holds.
    void wavetype_blocks() {
        READ_WAVETYPE_BLOCK();
        while (READER_DATA.block_line_count > 0) {
            for (ValueTable& table : value_tables_) table.runs_on = false;
            do wavetype_names();
            while (NEXT_BLOCK_PART("END:WAVETYPE", UNIT_DATA.command_unit, ReaderMode::CHANGE));
            VULREG("WAVETYPE", "END:WAVETYPE", UNIT_DATA.command_unit, BlockNeed::NONEED, ReaderMode::CHANGE);
        }
    }

    // The files that the WAVETYPE block in the buffer names. Those that the run reads by then are
    // noted as it opens them, and the tables of a bimodal sea as it is about to write them.
    void wavetype_names() {
        input("measured record file", MEASURED_RECORD_NAME(), false);
        if (const NamedFile sea = BIMODAL_SEAS_FILE_NAME(); !sea.name.empty()) {
            input("bimodal seas file", sea, false);
            for (const auto& [extension, use] :
                 {std::pair{"dns", "density (DNS) file"}, std::pair{"dir", "direction (DIR) file"}})
                output(use, named_as(sea, BIMODAL_TABLE_PATH(where(sea.name), extension).path), false);
        }
        input("spectrum file", SPECTRUM_FILE_NAME(), WAVETYPE_DATA.wave_type == WAVE_TYPE_USER_SPECTRUM);
        input("spreading file", SPREADING_FILE_NAME(), READS_SPREADING_FILE());
        for (ValueTable& table : value_tables_) {
            // A block that an earlier part opened, and left without its FILE and END lines, goes on
            // in this one; then the first block of this part, as in every part.
            if (table.runs_on) input(table.use, VALUE_TABLE_FILE_NAME(table.kind, &table.runs_on), false);
            bool opened_here = false;
            input(table.use, VALUE_TABLE_FILE_NAME(table.kind, &opened_here), false);
            table.runs_on = table.runs_on || opened_here;
        }
    }

    // The facility file where the run opens it, read on a unit of its own; its ARC file where the
    // run's search finds it, and its k-factor file. A name longer than the run keeps counts as
    // written.
    void facility_file() {
        const NamedFile descriptor = FACILITY_DESCRIPTOR();
        if (descriptor.name.empty()) return;
        const FacilityFileName file = FACILITY_FILE_NAME(descriptor.name);
        if (file.name.empty()) return;
        const std::int32_t unit = FREEFILE(FIRST_FREE_UNIT);
        const std::string path = OPEN_FACILITY_FILE(unit, file.name, file.bare).path;
        if (path.empty()) {
            input("facility file", named_as(descriptor, file.name), true);
            return;
        }
        input("facility file", named_as(descriptor, path), true);
        named_by_ = "facility file";
        if (OPEN_EXISTING(path, 0) == 0) {
            if (const NamedFile arc = ARC_FILE_NAME(unit); !arc.name.empty()) {
                // The run's own search, which passes over a file that cannot be opened.
                const std::int32_t arc_unit = FREEFILE(FIRST_FREE_UNIT);
                input("ARC file", named_as(arc, FIND_ARC_FILE(arc.name, arc_unit).path),
                      DIRECTIVE_DATA.reflection_compensation);
                UNITS().close(arc_unit);
            }
            input("k-factor file", K_FILE_NAME(unit), true);
        }
        UNITS().close(unit);
        named_by_ = "command file";
    }
};

struct RunFiles {
    std::vector<RunFile> files;
    bool unsure = false;   // a name was taken from a cut line and may be longer than the one found
    std::optional<NamedFile> outside_ascii;   // at the check: RunFileList::outside_ascii
};

// The reading for names reads other lines and blocks into the reader's buffers: the routines that
// read on after the check find the reader as they left it.
RunFiles run_files(When when) {
    const ReaderData kept = READER_DATA;
    RunFiles list;
    try {
        RunFileList reading(when);
        list.files = reading.read();
        list.unsure = READER_DATA.names_unsure;
        list.outside_ascii = reading.outside_ascii();
    } catch (...) {
        READER_DATA = kept;
        throw;
    }
    READER_DATA = kept;
    return list;
}

// The list as the held files are compared with it: every file of the run, each with what it is.
std::vector<NotedFile> noted(const std::vector<RunFile>& files) {
    std::vector<NotedFile> list;
    for (const RunFile& f : files) {
        if (f.role == Role::HELD) continue;
        NotedFile n{f.use, f.name, f.path, f.role == Role::READ};
        if (named(f.role)) n.named_by = f.named_by;
        list.push_back(std::move(n));
    }
    return list;
}

[[noreturn]] void written_into(const HeldFileName& held, const NotedFile& input) {
    DIVERT_HELD_FILES();
    FATAL_MESSAGE({" ", "The " + held.use + " of this run", "   " + held.name, "would write into the " + input.use,
                   "   " + input.name, input.named_by.empty() ? "that this run reads." : "that the " + input.named_by + " names.",
                   " ", "Please give one of them another name."});
}

[[noreturn]] void clash(const RunFile& output, const RunFile& other) {
    // Nothing of this run reaches a report, error or debug file that one of its outputs would replace.
    if (other.role == Role::HELD) DIVERT_HELD_FILES();
    const std::string whose = other.role == Role::READ          ? "that this run reads."
                              : other.role == Role::NAMED_INPUT ? "that the " + other.named_by + " names."
                                                                : "that this run writes too.";
    FATAL_MESSAGE({" ", "The " + output.use + " of this run", "   " + output.name, "would replace the " + other.use,
                   "   " + other.name, whose, " ", "Please give one of them another name."});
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

// Why the names could not all be read, for the line before the held texts.
std::string unreadable_names_reason(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
        return "there is no memory left";
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
    }
    return "an unforeseen fault";
}

}  // namespace

void CHECK_FILE_NAMES() {
    // The names come from lines of the command file and the facility file only, and the run has
    // read every one of those lines by now with the reader's bound: the copy of the command file at
    // the head of the report and the echo of the facility file read them all, and stop the run at a
    // longer one that is no comment. So no name here comes from a cut line, also where the bimodal
    // step calls this before the DALRYMPLE and WAVETYPE steps have read their lines. Those steps may
    // still stop the run on one of these lines for a fault of another kind: this reading takes such
    // a line as a stop's reading does.
    const RunFiles list = run_files(When::CHECK);
    // A name that the run reads or writes and that cannot be used stops the run now, before any
    // file is deleted or made, with the box of the run's own reading of the name. The reader is
    // the run's again: the reading for names is over.
    if (list.outside_ascii) REFUSE_NAME_OUTSIDE_ASCII(*list.outside_ascii);
    const std::vector<RunFile>& files = list.files;

    // The report, error and debug files, not written yet, are no file that the run reads or
    // writes or that its input names, nor is the debug file the report or the error file; when
    // one is, none of them is ever written.
    if (const std::optional<HeldFileClash> c = HELD_FILE_CLASH(noted(files))) {
        if (c->other.read || !c->other.named_by.empty()) written_into(c->held, c->other);
        const RunFile held{c->held.use, c->held.name, c->held.name, Role::HELD, ""};
        const RunFile other{c->other.use, c->other.name, c->other.path, c->other_held ? Role::HELD : Role::OUTPUT, ""};
        if (c->other_held) clash(held, other);
        clash(other, held);
    }
    // A progress file whose texts would land on one of the run's files, or nowhere, is not written
    // at all.
    if (PROGRESS_FILE_CLASHES(noted(files))) SKIP_PROGRESS_FILE();

    // An output may replace no file that the run reads or that its input names to be read, whether
    // this run reads it or not (a later run does), and no other output; a file that is named only
    // as an output is an earlier run's file, which an output may replace.
    std::vector<const RunFile*> out;
    for (const RunFile& f : files)
        if (f.role == Role::OUTPUT) out.push_back(&f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        for (const RunFile& other : files)
            if (to_be_read(other.role) && same_file(out[i]->path, other.path)) clash(*out[i], other);
        for (std::size_t j = 0; j < i; ++j)
            if (same_file(out[i]->path, out[j]->path)) clash(*out[i], *out[j]);
    }
    for (const RunFile* o : out) refuse_holder(*o);
}

void SETTLE_HELD_FILES_AT_STOP() noexcept {
    if (HELD_FILES.files.empty() && !PAGE_DATA.progress_held) return;
    try {
        std::string unsure;
        std::vector<NotedFile> names;
        try {
            // The names are read in full, and the reading for names ended, before anything is settled.
            const RunFiles list = run_files(When::STOP);
            names = noted(list.files);
            if (list.unsure)
                unsure = "a file name may go on behind the " + std::to_string(LINE_LENGTH) +
                         " characters of its line that are read";
        } catch (...) {
            unsure = unreadable_names_reason(std::current_exception());
        }
        if (unsure.empty()) SETTLE_HELD_FILES(names);
        else
            SETTLE_HELD_FILES_UNSURE("The names of the files of this run cannot all be read (" + unsure +
                                     "): a report, error or debug file that exists already is not written; its "
                                     "text follows.");
    } catch (...) {
        // Not even the memory for those words: the same, in fewer.
        try {
            SETTLE_HELD_FILES_UNSURE("The names of the files of this run cannot all be read: a report, error or debug "
                                     "file that exists already is not written; its text follows.");
        } catch (...) {
        }
    }
}

}  // namespace ruvo
