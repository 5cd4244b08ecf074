#include "Ruvogen/output_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/utilities.hpp"
#include "platform/file_names.hpp"
#include "platform/temporary_files.hpp"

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
    const bool replaces = old == OldFile::REPLACE_OLD && (NAME_TAKEN(name) || NAME_TAKEN(final_path));
    how.status = UnitStatus::New;
    how.shown_name = std::string(name);
    // The file is made and entered for removal at a terminating signal in one step.
    const TerminatingSignalsHeld held;
    int error = EEXIST;
    for (int attempt = 0; attempt < MAX_TEMPORARY_NAMES && error == EEXIST; ++attempt) {
        how.name = temporary_name(final_path, attempt);
        error = UNITS().open(unit, how);
    }
    if (error != 0) return error;
    try {
        OUTPUT_FILES.pending.push_back(PendingOutput{std::string(name), final_path, UNITS().name(unit), unit, replaces});
    } catch (...) {
        UNITS().close(unit, true);
        throw;
    }
    remove_at_signal(OUTPUT_FILES.pending.back().temporary_path);
    return 0;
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
    // The files that replace an old one go last, so that a refusal leaves the old ones as they were.
    std::stable_partition(OUTPUT_FILES.pending.begin(), OUTPUT_FILES.pending.end(),
                          [](const PendingOutput& p) { return !p.replaces; });
    std::size_t done = 0;
    int error = 0;
    for (; done < OUTPUT_FILES.pending.size(); ++done) {
        const PendingOutput& p = OUTPUT_FILES.pending[done];
        if (p.replaces) {
            error = std::rename(p.temporary_path.c_str(), p.final_path.c_str()) == 0 ? 0 : errno;
        } else {
            error = rename_without_replacing(p.temporary_path, p.final_path);
        }
        if (error != 0) break;
    }
    if (done == OUTPUT_FILES.pending.size()) {
        for (const PendingOutput& p : OUTPUT_FILES.pending) forget_at_signal(p.temporary_path);
        OUTPUT_FILES.pending.clear();
        return;
    }
    // All or none: the files renamed so far go back to their temporary names, to be removed.
    for (std::size_t i = 0; i < done; ++i) {
        const PendingOutput& p = OUTPUT_FILES.pending[i];
        std::rename(p.final_path.c_str(), p.temporary_path.c_str());
    }
    const PendingOutput& failed = OUTPUT_FILES.pending[done];
    if (error == EEXIST) name_taken(failed);
    rename_failed(failed, error);
}

void DISCARD_OUTPUT_FILES() {
    for (const PendingOutput& p : OUTPUT_FILES.pending) {
        try {
            if (UNITS().connected(p.unit) && UNITS().name(p.unit) == p.temporary_path) UNITS().close(p.unit, true);
        } catch (const std::bad_alloc&) {
            // Its unit is closed with the others at the end of the run; the file goes now.
        }
        std::remove(p.temporary_path.c_str());
        forget_at_signal(p.temporary_path);
    }
    OUTPUT_FILES.pending.clear();
}

void OutputFilesData::reset() {
    for (const PendingOutput& p : pending) forget_at_signal(p.temporary_path);
    *this = OutputFilesData{};
}

}  // namespace ruvo
