#include "Ruvogen/output_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/utilities.hpp"
#include "platform/file_names.hpp"
#include "platform/temporary_files.hpp"
#include "platform/terminal.hpp"

namespace ruvo {
namespace {

PendingOutput* pending_on(std::int32_t unit) {
    for (PendingOutput& p : OUTPUT_FILES.pending)
        if (p.unit == unit && UNITS().connected(unit) && UNITS().name(unit) == p.temporary_path) return &p;
    return nullptr;
}

// Closes the unit of P when it still holds P's file; a failed close stops the run.
void close_pending(const PendingOutput& p) {
    if (!UNITS().connected(p.unit) || UNITS().name(p.unit) != p.temporary_path) return;
    if (const int error = UNITS().close(p.unit); error != 0) FILE_WRITE_FAILED(p.unit, error, p.final_name);
}

// Removes the temporary file PATH; a file that is not there is no failure. When the file stays, a
// line on standard error names it and tells why, so that the user can remove it. 0 or the error.
int remove_temporary(const std::string& path) {
    if (::unlink(path.c_str()) == 0) {
        // Its space is free again: the run holds it no longer.
        UNITS().forget_removed_own_files();
        return 0;
    }
    if (errno == ENOENT) return 0;
    const int error = errno;
    end_stderr_line();
    try {
        UNITS().write_record(0, " The temporary file " + path + " cannot be removed: " + unit_error_text(error) + ".");
    } catch (const std::bad_alloc&) {
        // Without memory for the line, its parts one after the other.
        const char* const parts[] = {" The temporary file ", path.c_str(), " cannot be removed: ", std::strerror(error),
                                     ".\n"};
        for (const char* part : parts) write_all(STDERR_FILENO, part, std::strlen(part));
    }
    return error;
}

[[noreturn]] void name_taken(const PendingOutput& p) {
    FATAL_MESSAGE({" ", "The output file", "   " + p.final_name, "has appeared while the run was computing it.",
                   "It is not replaced, and the results of this", "run are removed.", " ",
                   "Please remove or rename that file and run again."});
}

[[noreturn]] void rename_failed(const PendingOutput& p, int error) {
    FATAL_MESSAGE({" ", "The output file", "   " + p.final_name, "cannot be given its name:",
                   "   " + unit_error_text(error), "The results of this run are removed.", " "});
}

}  // namespace

int OPEN_OUTPUT_FILE(std::int32_t unit, std::string_view name, OpenSpec how, OldFile old) {
    const std::string final_path = resolve_for_create(name);
    const bool replaces = old != OldFile::KEEP && (NAME_TAKEN(name) || NAME_TAKEN(final_path));
    std::string old_path;
    if (replaces && old == OldFile::REPLACE_OLD_ANY_CASE) {
        const ResolvedName found = resolve_existing(name);
        if (found.result == Resolve::Found && found.path != final_path) old_path = found.path;
    }
    how.status = UnitStatus::New;
    how.shown_name = std::string(name);
    // The file is entered for removal (at a terminating signal and at the end of the run) before it
    // is made, and made in one step with that entry, so that no way out of the run can leave it.
    const TerminatingSignalsHeld held;
    int error = EEXIST;
    for (int attempt = 0; attempt < MAX_TEMPORARY_NAMES && error == EEXIST; ++attempt) {
        how.name = temporary_name(final_path, attempt);
        OUTPUT_FILES.pending.push_back(PendingOutput{std::string(name), final_path, how.name, unit, replaces, old_path});
        remove_at_signal(how.name);
        // Not made: the name is another's (a leftover of an earlier process), or the open failed.
        const auto withdraw = [&how] {
            forget_at_signal(how.name);
            OUTPUT_FILES.pending.pop_back();
        };
        try {
            error = UNITS().open(unit, how);
        } catch (...) {
            withdraw();
            throw;
        }
        if (error == 0) return 0;
        withdraw();
    }
    return error;
}

void CLOSE_OUTPUT_FILE(std::int32_t unit) {
    if (const PendingOutput* p = pending_on(unit)) close_pending(*p);
}

void OUTPUT_WRITE_FAILED(std::int32_t unit) { FILE_WRITE_FAILED(unit, UNITS().last_error()); }

void COMMIT_OUTPUT_FILES() {
    for (const PendingOutput& p : OUTPUT_FILES.pending) close_pending(p);
    for (const PendingOutput& p : OUTPUT_FILES.pending)
        if (!p.replaces && (NAME_TAKEN(p.final_name) || NAME_TAKEN(p.final_path))) name_taken(p);

    // The renames are not cut in two by a terminating signal: it takes effect after them.
    const TerminatingSignalsHeld held;
    // An output that replaces an old file is swapped with it: until every output has its name, the
    // old file waits under the temporary name, so that a refusal can put it back.
    enum class Step { RENAMED, SWAPPED };
    std::vector<Step> steps;
    int error = 0;
    for (const PendingOutput& p : OUTPUT_FILES.pending) {
        struct stat st;
        const bool old_there = p.replaces && ::lstat(p.final_path.c_str(), &st) == 0;
        if (old_there && S_ISDIR(st.st_mode)) {
            error = EISDIR;
        } else if (old_there) {
            error = exchange_files(p.temporary_path, p.final_path);
            if (error == 0) steps.push_back(Step::SWAPPED);
        } else {
            error = rename_without_replacing(p.temporary_path, p.final_path);
            if (error == 0) steps.push_back(Step::RENAMED);
        }
        if (error != 0) break;
    }
    if (steps.size() == OUTPUT_FILES.pending.size()) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const PendingOutput& p = OUTPUT_FILES.pending[i];
            if (steps[i] == Step::SWAPPED) remove_temporary(p.temporary_path);
            if (!p.old_path.empty()) std::remove(p.old_path.c_str());
            forget_at_signal(p.temporary_path);
        }
        UNITS().forget_removed_own_files();
        OUTPUT_FILES.pending.clear();
        return;
    }
    // All or none: the outputs given their names so far go back to their temporary names, to be
    // removed, and the old files they replaced to their own names.
    for (std::size_t i = steps.size(); i-- > 0;) {
        const PendingOutput& p = OUTPUT_FILES.pending[i];
        if (steps[i] == Step::SWAPPED) exchange_files(p.temporary_path, p.final_path);
        else std::rename(p.final_path.c_str(), p.temporary_path.c_str());
    }
    const PendingOutput& failed = OUTPUT_FILES.pending[steps.size()];
    if (error == EEXIST) name_taken(failed);
    rename_failed(failed, error);
}

void DISCARD_OUTPUT_FILES() {
    for (const PendingOutput& p : OUTPUT_FILES.pending) {
        // Removed by its name first, then its unit closed without writing its pending records: a file
        // that could not be removed gets nothing more (on a full disk, that write would fail too), so
        // that its failure is told once, as what it is, and never as a write of the file.
        remove_temporary(p.temporary_path);
        try {
            if (UNITS().connected(p.unit) && UNITS().name(p.unit) == p.temporary_path) UNITS().abandon(p.unit);
        } catch (const std::bad_alloc&) {
            // Its unit is closed with the others at the end of the run.
        }
        forget_at_signal(p.temporary_path);
    }
    OUTPUT_FILES.pending.clear();
}

void OutputFilesData::reset() {
    for (const PendingOutput& p : pending) forget_at_signal(p.temporary_path);
    *this = OutputFilesData{};
}

}  // namespace ruvo
