#include "Ruvogen/held_files.hpp"

#include <span>
#include <string>
#include <utility>

#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "platform/file_names.hpp"
#include "platform/open_fences.hpp"
#include "platform/terminal.hpp"

namespace ruvo {
namespace {

void stderr_lines(std::initializer_list<std::string> lines) {
    end_stderr_line();
    for (const std::string& line : lines) UNITS().write_record(0, line);
}

// The held file F goes to standard error; the writer stands there from now on, as before the
// report existed.
void divert(const HeldFile& f) {
    auto& pd = PAGE_DATA;
    if (!UNITS().held(f.unit)) return;
    end_stderr_line();
    UNITS().divert(f.unit);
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

}  // namespace

int HOLD_FILE(std::int32_t unit, OpenSpec how, std::string_view use) {
    how.held = true;
    if (const int error = UNITS().open(unit, how)) return error;
    std::erase_if(HELD_FILES.files, [unit](const HeldFile& f) { return f.unit == unit; });
    HELD_FILES.files.push_back(HeldFile{unit, std::string(use)});
    return 0;
}

std::vector<HeldFileName> HELD_FILE_NAMES() {
    std::vector<HeldFileName> names;
    for (const HeldFile& f : HELD_FILES.files)
        if (UNITS().held(f.unit)) names.push_back(HeldFileName{f.use, UNITS().name(f.unit), UNITS().held_look(f.unit)});
    return names;
}

namespace {

// What the held file HELD is to the run: the first of FILES that is that file, or else the first of
// the held files EARLIER (OTHER_HELD then); nothing when it is none of them. It is the file that
// its look found when it was held, whatever its name leads to now (held_file_is).
std::optional<HeldFileClash> clash_of(const HeldFileName& held, const std::vector<NotedFile>& files,
                                      std::span<const HeldFileName> earlier) {
    for (const NotedFile& f : files)
        if (held_file_is(held.look, f.path)) return HeldFileClash{held, f, false};
    for (const HeldFileName& h : earlier)
        if (held_files_are_one(held.look, h.look))
            return HeldFileClash{held, NotedFile{h.use, h.name, h.name, false}, true};
    return std::nullopt;
}

}  // namespace

std::optional<HeldFileClash> HELD_FILE_CLASH(const std::vector<NotedFile>& files) {
    const std::vector<HeldFileName> held = HELD_FILE_NAMES();
    for (std::size_t i = 0; i < held.size(); ++i)
        if (std::optional<HeldFileClash> c = clash_of(held[i], files, std::span(held).first(i))) return c;
    return std::nullopt;
}

bool PROGRESS_FILE_CLASHES(const std::vector<NotedFile>& files) {
    if (!PAGE_DATA.progress_held) return false;
    if (!PLACE_PROGRESS_FILE()) return true;
    const std::string& place = PROGRESS_PLACE.path;
    for (const NotedFile& f : files)
        if (same_file(place, f.path)) return true;
    for (const HeldFileName& h : HELD_FILE_NAMES())
        if (held_file_is(h.look, place)) return true;
    return false;
}

std::vector<NotedFile> FILES_SO_FAR() {
    std::vector<NotedFile> files = NOTED_FILES.inputs;
    files.insert(files.end(), NOTED_FILES.early_outputs.begin(), NOTED_FILES.early_outputs.end());
    return files;
}

void RELEASE_HELD_FILES() {
    // Entries go as they are released, so that a stop on a failed write finds the others held; the
    // one that failed goes too, so that the stop does not try it again.
    while (!HELD_FILES.files.empty()) {
        const HeldFile f = HELD_FILES.files.front();
        const int error = UNITS().release(f.unit);
        HELD_FILES.files.erase(HELD_FILES.files.begin());
        if (error != 0) {
            // The writes that the end of a report still makes are skipped then.
            if (f.unit == UNIT_DATA.report_unit || f.unit == UNIT_DATA.error_unit) PAGE_DATA.write_failed = true;
            // What the file was to hold goes to standard error, before the line of the failed
            // write, as at a stop before the comparison.
            const std::string name = UNITS().shown_name(f.unit);
            divert(f);
            FILE_WRITE_FAILED(f.unit, error, name);
        }
    }
    RELEASE_PROGRESS_FILE();
}

void DIVERT_HELD_FILES(std::string_view why) {
    end_stderr_line();
    for (const HeldFile& f : HELD_FILES.files) divert(f);
    HELD_FILES.reset();
    if (!why.empty())
        stderr_lines({" " + std::string(why), " Nothing is written into it: the text above is what it would have held."});
}

namespace {

// The held files at a stop: diverted with the line that names a clash, or released.
void settle_held(const std::vector<NotedFile>& files) {
    if (HELD_FILES.files.empty()) return;
    std::string clash;
    if (const std::optional<HeldFileClash> c = HELD_FILE_CLASH(files)) {
        clash = "The " + c->held.use + " " + c->held.name + " is the " + c->other.use +
                (!c->other.named_by.empty() ? " that the " + c->other.named_by + " names."
                 : c->other.read           ? std::string(" that this run reads.")
                                           : std::string(" of this run."));
    } else {
        // A file that another unit reads, or that the run has read (Units::release_refusal), and
        // that no name above stands for.
        for (const HeldFile& f : HELD_FILES.files)
            if (clash.empty() && UNITS().held(f.unit) && UNITS().release_refusal(f.unit) != 0)
                clash = "The " + f.use + " " + UNITS().name(f.unit) + " is a file that this run reads.";
    }
    if (!clash.empty()) {
        DIVERT_HELD_FILES(clash);
        return;
    }
    // A write that fails here is kept by the unit layer and changes the stop (CLOSE_RUN_FILES); the
    // text of a file that cannot be opened or cannot take it goes to standard error, before the
    // line that tells the failure.
    for (const HeldFile& f : HELD_FILES.files)
        if (UNITS().release(f.unit) != 0) divert(f);
    HELD_FILES.reset();
}

}  // namespace

void SETTLE_HELD_FILES(const std::vector<NotedFile>& files) {
    const bool progress_clash = PROGRESS_FILE_CLASHES(files);
    settle_held(files);
    if (progress_clash) SKIP_PROGRESS_FILE();
    else RELEASE_PROGRESS_FILE();
}

void SETTLE_HELD_FILES_UNSURE(std::string_view why) {
    const auto exists = [](const std::string& name) { return resolve_existing(name).result != Resolve::Missing; };
    // The place of the progress file is looked at, and compared with the held files, while they
    // are still held: a file there already is skipped as the held files are.
    const bool progress_skipped =
        PAGE_DATA.progress_held && (PROGRESS_FILE_CLASHES({}) || exists(PROGRESS_PLACE.path));
    // Held files that are one another are settled as at every stop; a new file is none of the files
    // that the input names.
    if (HELD_FILE_CLASH({})) {
        settle_held({});
    } else {
        bool told = false;
        for (const HeldFile& f : HELD_FILES.files) {
            if (!UNITS().held(f.unit)) continue;
            // A file there at the hold exists already, wherever its name leads now.
            if (!UNITS().held_look(f.unit).existed && !exists(UNITS().name(f.unit)) && UNITS().release(f.unit) == 0)
                continue;
            if (!told) stderr_lines({" " + std::string(why)});
            told = true;
            divert(f);
        }
        HELD_FILES.reset();
    }
    if (progress_skipped) SKIP_PROGRESS_FILE();
    else RELEASE_PROGRESS_FILE();
}

}  // namespace ruvo
