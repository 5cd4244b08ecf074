#include "Ruvogen/held_files.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "Ruvogen/input_files.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "platform/file_names.hpp"
#include "platform/temporary_files.hpp"
#include "platform/terminal.hpp"

namespace ruvo {
namespace {

// The files the run has read so far, and the files it has written under their final names.
std::vector<NotedFile> files_so_far() {
    std::vector<NotedFile> files = NOTED_FILES.inputs;
    files.insert(files.end(), NOTED_FILES.early_outputs.begin(), NOTED_FILES.early_outputs.end());
    return files;
}

void stderr_lines(std::initializer_list<std::string> lines) {
    end_stderr_line();
    for (const std::string& line : lines) UNITS().write_record(0, line);
}

}  // namespace

int OPEN_HELD_FILE(std::int32_t unit, OpenSpec how, std::string_view use) {
    // Made before the open, so that nothing is allocated between the file's creation and its entry.
    // A file made here stays empty while it is held: a run ended by a signal meanwhile removes it.
    const bool existed = resolve_existing(how.name).result == Resolve::Found;
    HeldFile entry{unit, std::string(use), existed ? std::string() : resolve_for_create(how.name)};
    HELD_FILES.files.reserve(HELD_FILES.files.size() + 1);
    how.held = true;
    const TerminatingSignalsHeld signals;
    if (const int error = UNITS().open(unit, how)) return error;
    std::erase_if(HELD_FILES.files, [unit](const HeldFile& f) {
        if (f.unit == unit && !f.made_path.empty()) forget_at_signal(f.made_path);
        return f.unit == unit;
    });
    if (!entry.made_path.empty()) remove_at_signal(entry.made_path);
    HELD_FILES.files.push_back(std::move(entry));
    return 0;
}

void HeldFilesData::reset() {
    for (const HeldFile& f : files)
        if (!f.made_path.empty()) forget_at_signal(f.made_path);
    *this = HeldFilesData{};
}

std::vector<HeldFileName> HELD_FILES_OPEN() {
    std::vector<HeldFileName> open;
    for (const HeldFile& f : HELD_FILES.files)
        if (UNITS().held(f.unit)) open.push_back(HeldFileName{f.use, UNITS().name(f.unit)});
    return open;
}

void RELEASE_HELD_FILES() {
    // Entries go as they are released, so that a stop on a failed write finds the others held.
    while (!HELD_FILES.files.empty()) {
        const std::int32_t unit = HELD_FILES.files.front().unit;
        forget_at_signal(HELD_FILES.files.front().made_path);
        if (const int error = UNITS().release(unit)) {
            // The writes that the end of a report still makes are skipped then.
            if (unit == UNIT_DATA.report_unit || unit == UNIT_DATA.error_unit) PAGE_DATA.write_failed = true;
            FILE_WRITE_FAILED(unit, error);
        }
        HELD_FILES.files.erase(HELD_FILES.files.begin());
    }
    RELEASE_PROGRESS_FILE();
}

void DIVERT_HELD_FILES(std::string_view why) {
    auto& pd = PAGE_DATA;
    end_stderr_line();
    for (const HeldFile& f : HELD_FILES.files) {
        if (!UNITS().held(f.unit)) continue;
        UNITS().divert(f.unit);
        // The writer stands on standard error from now on, as before the report existed.
        if (UNIT_DATA.report_unit == f.unit) UNIT_DATA.report_unit = 0;
        if (UNIT_DATA.error_unit == f.unit) UNIT_DATA.error_unit = 0;
        if (pd.saved_unit == f.unit) pd.saved_unit = 0;
        if (pd.unit == f.unit) {
            pd.unit = 0;
            pd.new_page_pending = true;
        }
        for (LeftPage& p : pd.left_pages)
            if (p.unit == f.unit) p.open = false;
    }
    HELD_FILES.reset();
    if (!why.empty())
        stderr_lines({" " + std::string(why), " Nothing is written into it: the text above is what it would have held."});
}

void SETTLE_HELD_FILES_AT_STOP() {
    const std::vector<NotedFile> so_far = files_so_far();
    const std::vector<HeldFileName> held = HELD_FILES_OPEN();

    // The first held file that is a file the run has read or written, or another held file.
    std::string clash;
    for (std::size_t i = 0; i < held.size() && clash.empty(); ++i) {
        for (const NotedFile& f : so_far)
            if (clash.empty() && same_file(held[i].name, f.path))
                clash = "The " + held[i].use + " " + held[i].name + " is the " + f.use + " that this run reads.";
        for (std::size_t j = 0; j < i && clash.empty(); ++j)
            if (same_file(held[i].name, held[j].name))
                clash = "The " + held[i].use + " " + held[i].name + " is the " + held[j].use + " of this run.";
    }
    for (const HeldFile& f : HELD_FILES.files)
        if (clash.empty() && UNITS().held(f.unit) && UNITS().release_refusal(f.unit) != 0)
            clash = "The " + f.use + " " + UNITS().name(f.unit) + " is a file that this run reads.";

    if (!clash.empty()) {
        DIVERT_HELD_FILES(clash);
    } else {
        // A write that fails here is kept by the unit layer and changes the stop (CLOSE_RUN_FILES).
        for (const HeldFile& f : HELD_FILES.files) UNITS().release(f.unit);
        HELD_FILES.reset();
    }

    if (!PAGE_DATA.progress_held) return;
    const std::string progress = PAGE_DATA.progress_file.str();
    bool progress_clash = false;
    for (const NotedFile& f : so_far) progress_clash = progress_clash || same_file(progress, f.path);
    for (const HeldFileName& h : held) progress_clash = progress_clash || same_file(progress, h.name);
    if (progress_clash) SKIP_PROGRESS_FILE();
    else RELEASE_PROGRESS_FILE();
}

}  // namespace ruvo
