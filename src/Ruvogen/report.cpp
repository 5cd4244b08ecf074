#include "Ruvogen/report.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "Ruvogen/held_files.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/output_files.hpp"
#include "Ruvogen/run_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/screen_keyboard.hpp"
#include "Ruvogen/utilities.hpp"
#include "platform/clock.hpp"
#include "platform/file_kind.hpp"
#include "platform/file_names.hpp"
#include "platform/fortran_format.hpp"
#include "platform/open_fences.hpp"
#include "platform/screen.hpp"
#include "platform/stop.hpp"
#include "platform/terminal.hpp"
#include "platform/units.hpp"
#include "platform/whole_file.hpp"
#include "platform/worker_thread.hpp"

namespace ruvo {

namespace {

enum class Paging { Paged, Header, None };

Paging paging_mode() {
    if (PAGE_DATA.mode == "NO") return Paging::None;
    if (PAGE_DATA.mode == "HD") return Paging::Header;
    return Paging::Paged;   // "YE", the default
}

// The line on standard error that comes with the report-write stop, after what the report and
// the error file could not take.
void write_failure_line(int unit, const std::string& name, int error) {
    end_stderr_line();
    UNITS().divert_unwritten();
    UNITS().write_record(0, " The file " + (name.empty() ? std::string() : name + " on ") + "unit " +
                                std::to_string(unit) + " cannot be written: " + unit_error_text(error) +
                                ". The program stops.");
}

// Writes one line to UNIT. A failed write ends the run with the report-file write error code;
// the writes that the end of the report still makes are then skipped.
void put_line(int unit, std::string_view line) {
    if (PAGE_DATA.write_failed) return;
    if (UNITS().write_record(unit, line) == 0) return;
    PAGE_DATA.write_failed = true;
    FILE_WRITE_FAILED(unit, UNITS().last_error());
}

// Footer of a page: the page number ends in column 74 followed by "..", or, on the last page,
// in column 76. Page numbers from FIRST_UNNUMBERED_PAGE on get no footer.
void put_footer(int unit, int page, bool last_page) {
    if (page >= FIRST_UNNUMBERED_PAGE) return;
    const std::string number = std::to_string(page);
    const int end_column = last_page ? 76 : 74;
    const int blanks = std::max(0, end_column - 1 - static_cast<int>(number.size()));
    put_line(unit, std::string(static_cast<std::size_t>(blanks), ' ') + "/" + number + (last_page ? "" : ".."));
    FLUSH_REPORT(unit);
}

// Before the report exists (DEVICE.CNF is read first) the writer stands on standard error: a
// report line goes there as a plain line, without page header, filler or footer.
void stderr_line(std::string_view line) {
    if (line.empty()) return;
    end_stderr_line();
    put_line(0, line);
}

void put_text_line(std::string_view line) {
    put_line(PAGE_DATA.unit, line);
    ++PAGE_DATA.line_count;
}

// Header of a new page on the writer's unit; a pending new page is then written.
void start_page() {
    NEWP(PAGE_DATA.unit);
    PAGE_DATA.new_page_pending = false;
}

// Completes a page of a paged report as its last page: blank lines until the page is full, then
// the footer without dots. Stops at a full page, whatever the page length.
void complete_last_page(int unit, std::int32_t& line_count, int page_lines, int page_number) {
    while (line_count < page_lines) {
        put_line(unit, "");
        ++line_count;
    }
    put_footer(unit, page_number, true);
}

// Same file when the units are equal or the names under which they are open are.
bool same_file(int unit_a, int unit_b) {
    if (unit_a == unit_b) return true;
    const std::string a = UNITS().name(unit_a);
    return !a.empty() && a == UNITS().name(unit_b);
}

void take_file_name(int unit) {
    PAGE_DATA.file_name = UNITS().name(unit);
    PAGE_DATA.file_name_length = PAGE_DATA.file_name.length();
}

// The writer leaves its file for another: a page in progress is remembered, so that ENDPR can
// complete it when the file receives nothing more.
void remember_left_page() {
    auto& pd = PAGE_DATA;
    if (pd.new_page_pending) return;
    LeftPage* slot = nullptr;
    for (LeftPage& p : pd.left_pages)
        if (p.open && p.unit == pd.unit) slot = &p;
    if (slot == nullptr)
        for (LeftPage& p : pd.left_pages)
            if (!p.open && slot == nullptr) slot = &p;
    if (slot == nullptr) slot = &pd.left_pages[0];
    *slot = LeftPage{true, pd.unit, pd.line_count, pd.page_number, pd.page_lines};
}

// The writer's own page length, taken at each INIT. A page of 4 lines or fewer never ends, be its
// length 0 or negative; holding it at 0 keeps the page-end arithmetic free of overflow.
std::int32_t page_length() { return std::clamp(PAGE_DATA.lines_per_page, 0, MAX_LINES_PER_PAGE); }

std::int32_t clamp_to_int32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

// The progress file failed (LINE says how): told on standard error once, until a text reaches it.
void tell_progress_failure(const std::string& line) {
    auto& pd = PAGE_DATA;
    if (!pd.progress_file_failed) {
        end_stderr_line();
        UNITS().write_record(0, line);
    }
    pd.progress_file_failed = true;
}

void tell_progress_unopened(const std::string& name) {
    tell_progress_failure(" PRGRSS>The progress file " + name + " cannot be opened; the progress text is skipped.");
}

void tell_progress_unwritten(const std::string& name, int error) {
    tell_progress_failure(" PRGRSS>The progress file " + name + " cannot be written (" + unit_error_text(error) +
                          "); the progress text is skipped.");
}

// PATH with its folder as that resolves now, links followed: a later text goes to the same folder,
// whatever a link on the way leads to by then. PATH itself when its folder cannot be found.
std::string in_folder_as_found(const std::string& path) {
    const std::filesystem::path p(path);
    std::error_code failed;
    const std::filesystem::path folder = std::filesystem::canonical(p.has_parent_path() ? p.parent_path() : ".", failed);
    return failed ? path : (folder / p.filename()).string();
}

// Where the name PATH itself stands: its folder as the system names it, and its last part; "" when
// the system does not tell. The folder is looked at, not the name: a link at the name is not
// followed.
std::string own_place(const std::string& path) {
    const std::filesystem::path p(path);
    const NameLook folder(p.has_parent_path() ? p.parent_path().string() : std::string("."));
    const std::string at = folder.place();
    return at.empty() ? std::string() : (std::filesystem::path(at) / p.filename()).string();
}

// Where the texts of the progress file NAME land (PLACE_PROGRESS_FILE).
ProgressPlaceData progress_place(const std::string& name) {
    ProgressPlaceData place;
    const auto lands = [&place](ProgressLanding landing, std::string path) {
        place.landing = landing;
        place.path = std::move(path);
        return place;
    };
    const auto nowhere = [&place](std::string why) {
        place.landing = ProgressLanding::NOWHERE;
        place.nowhere = std::move(why);
        return place;
    };
    // A separator at the end names a folder: a look at the name drops it or refuses the name, by
    // what stands there at that moment (the data file, once the run has made it), so no one file
    // can be compared for it.
    if (!name.empty() && (name.back() == '/' || name.back() == '\\'))
        return nowhere("ends in a separator: it names a folder, not a file");
    const std::string several = "fits more than one file when case is ignored";
    const ResolvedName found = resolve_existing(name);
    if (found.result == Resolve::Ambiguous) return nowhere(several);
    if (found.result == Resolve::Missing) {
        const ResolvedName made = resolve_new(name);
        if (made.result == Resolve::Ambiguous) return nowhere(several);
        return lands(ProgressLanding::WHOLE_FILE, in_folder_as_found(made.path));
    }
    // Everything below is decided from one look at the name: what it leads to, and where that file
    // lies (through a link, the file the link led to at that moment), so that a file that takes
    // the name meanwhile cannot lend its kind to another's place.
    const NameLook look(found.path);
    // A terminal, under whatever name (also one that a descriptor the run was started with has
    // open): the texts go there through a descriptor of the run's own, which never waits. A device
    // that shows no text is never opened, nor written through a descriptor: a block device (a disk)
    // would lose its first bytes to the texts, the multiplexer would make a new terminal at the
    // open (and a descriptor of it type the texts into one).
    const FileKindAnswer kind = UNITS().kind_of(look);
    place.kind = kind.kind;
    if (kind.kind == FileKind::TERMINAL) {
        place.device = kind.device;
        return lands(ProgressLanding::TERMINAL, found.path);
    }
    if (is_device_kind(kind.kind) && !display_may_go_to(kind.kind))
        return nowhere("is " + std::string(file_kind_text(kind.kind)) +
                       (kind.kind == FileKind::CHARACTER_DEVICE ? "" : ", not a file"));
    // The file that a descriptor the run was started with has open (standard error or output, or
    // `3>>batch.log` of the shell), under whatever name: the texts go there through that
    // descriptor, after what the run writes there itself. The path compared with the run's files
    // is the one the name leads to, as for any other file.
    const int stream = UNITS().started_descriptor_of(look);
    const auto lands_on = [&](ProgressLanding landing, std::string path) {
        if (stream < 0) return lands(landing, std::move(path));
        place.stream = stream;
        return lands(ProgressLanding::STREAM, std::move(path));
    };
    // A link that leads to nothing would lead to whatever takes that name later, an output of this
    // run, say; so would a link to a file that has lost its name (to "X (deleted)"), which is no
    // file to write unless the run was started with it open.
    const auto link_to_nothing = [&found, &nowhere] {
        std::error_code unread;
        return nowhere("is a link to " + std::filesystem::read_symlink(found.path, unread).string() +
                       ", which does not exist");
    };
    if (!look.found())
        return NameLook(found.path, false).link() ? link_to_nothing() : lands_on(ProgressLanding::OPENED, found.path);
    // Where the file lies: its own name in its folder as found, or the file that a link led to. A
    // file at its own name is written by that name, as found: its folder may be reached from the
    // working folder where a whole path through the folders above it is not (another user's).
    const std::string lies = look.place();
    const bool elsewhere = !lies.empty() && lies != own_place(found.path);
    if (S_ISREG(look.status().st_mode)) {
        if (!lies.empty()) return lands_on(ProgressLanding::WHOLE_FILE, elsewhere ? lies : in_folder_as_found(found.path));
        if (look.status().st_nlink == 0)
            return stream >= 0 ? lands_on(ProgressLanding::OPENED, found.path) : link_to_nothing();
        // Where the system does not name its files' places (no /proc): the name's own.
        std::error_code failed;
        const std::filesystem::path target = std::filesystem::canonical(found.path, failed);
        return lands_on(ProgressLanding::WHOLE_FILE, failed ? in_folder_as_found(found.path) : target.string());
    }
    // A pipe, a socket or /dev/null by its own name, or by a link of /dev/fd or /proc/self/fd that
    // has no path as its target ("pipe:[4711]"), yet leads to that file: taken as named (one that
    // the run was started with as that descriptor); by another link, the file it led to.
    return lands_on(ProgressLanding::OPENED, elsewhere ? lies : found.path);
}

// Writes the progress text to the progress file, which only shows the run's progress: nothing
// waits for it (a text whose open fails is skipped, and a later text tries afresh; no write
// blocks), and one that cannot be written costs the text, never the run (its failure is not kept
// for the end of the run). Every text goes to the place fixed when the file was compared with the
// run's files (PLACE_PROGRESS_FILE). A file is replaced by a new one that holds the text as its
// only line and has the file's mode, owner and group (platform/whole_file.hpp), so that a reader
// finds one whole text, the old or the new, never a file cut or half written; where the new file
// cannot have the owner, or cannot be made in the folder, the text is written into the file in
// place. A file that the run has open is not replaced, as no open replaces it. A device gets the
// text as its only line and is closed again; a pipe that a reader holds open stays open for the
// texts that follow, one line each, and a text that it cannot take at once (its reader is behind,
// or does not read) is skipped without a word. A text is far shorter than PIPE_BUF, so it goes
// into the pipe whole or not at all. A pipe or a device gets the texts only while its name leads to
// the kind placed: a file that has taken its name since gets none, and is never cut. The file that
// a descriptor the run was started with has open (standard error or output among them) is never
// opened, replaced or cut: each text goes there as a line through that descriptor, after what the
// run wrote there before, and as a pipe of its own takes it; a descriptor open for reading only
// gets none, as a pipe that cannot be opened. A terminal is the exception: it is written through a
// descriptor of the run's own, opened at the first text (by its name, or as /dev/tty where the run
// may not open that name and the terminal is its controlling one) and kept to the end of the run,
// and a text that it does not take at once (its output is stopped, or nobody reads it) is skipped
// without a word, as is every text of a run in the background of its terminal.
void write_progress_file(std::string_view text) {
    auto& pd = PAGE_DATA;
    const int unit = pd.progress_unit;
    const std::string name = pd.progress_file.str();
    // A progress file that was never held (and so never compared) is placed at its first text.
    if (!PLACE_PROGRESS_FILE()) {
        SKIP_PROGRESS_FILE();
        return;
    }
    const ProgressPlaceData& place = PROGRESS_PLACE;
    if (place.landing == ProgressLanding::TERMINAL && !UNITS().connected(unit) &&
        UNITS().open_terminal(unit, place.path, place.device) != 0) {
        tell_progress_unopened(name);
        return;
    }
    if (place.landing == ProgressLanding::STREAM || place.landing == ProgressLanding::TERMINAL) {
        // The line follows the screen's open line on standard error, not into it.
        if (place.stream == STDERR_FILENO) end_stderr_line();
        const int error = place.landing == ProgressLanding::TERMINAL ? UNITS().write_terminal_line(unit, text)
                                                                     : UNITS().write_stream_line(place.stream, text);
        if (error == 0) pd.progress_file_failed = false;
        else if (error != EAGAIN) tell_progress_unwritten(name, error);
        return;
    }
    if (!UNITS().pipe(unit)) {
        if (place.landing == ProgressLanding::WHOLE_FILE) {
            bool made = false;
            const int error = UNITS().unit_of(place.path) != 0
                                  ? UNIT_ERROR_IN_USE
                                  : write_whole_text_file(place.path, {std::string(text)}, &made, ExistingFile::KEPT);
            if (error == 0) pd.progress_file_failed = false;
            else if (made) tell_progress_unwritten(name, error);
            else tell_progress_unopened(name);
            return;
        }
        OpenSpec how;
        how.name = place.path;
        how.status = UnitStatus::Replace;
        how.action = UnitAction::Write;
        how.display = true;
        // The pipe or device that was placed, not a file that has taken its name since.
        how.kind = place.kind;
        if (UNITS().open(unit, how) != 0) {
            tell_progress_unopened(name);
            return;
        }
    }
    int error = UNITS().write_record(unit, text);
    if (error == 0) error = UNITS().flush(unit);
    if (!UNITS().pipe(unit) || (error != 0 && error != EAGAIN))
        if (const int closed = UNITS().close(unit); error == 0) error = closed;
    if (error == EAGAIN) return;
    if (error != 0) {
        tell_progress_unwritten(name, error);
        return;
    }
    pd.progress_file_failed = false;
}

// The waiting progress text goes to the progress file now.
void write_waiting_progress() {
    auto& pd = PAGE_DATA;
    pd.progress_waiting = false;
    pd.progress_written_at = monotonic_seconds();
    write_progress_file(pd.held_progress.used());
}

// The waiting progress text goes to the progress file when its turn has come: the first text at
// once, a later one when PROGRESS_FILE_INTERVAL has passed since the last write. Replacing a file
// costs far more than computing the progress between two texts (a bar step of a segment), so
// writing every text would make the run wait for its progress file; which texts are written
// between the first and the last depends on time, the last one never.
void write_progress_when_due() {
    auto& pd = PAGE_DATA;
    if (!pd.progress_waiting || pd.progress_held || pd.progress_unit <= 0) return;
    if (pd.progress_written_at >= 0.0 && monotonic_seconds() - pd.progress_written_at < PROGRESS_FILE_INTERVAL) return;
    write_waiting_progress();
}

// The shape of a progress bar labelled TEXT for a loop from FIRST to LAST by STEP.
struct BarLayout {
    int label_length = 0;
    bool active = false;        // there is room for a bar
    std::int64_t every = 1;     // the loop's passes per step of the bar
    std::int32_t step = 0;      // columns marked by a step
    std::int64_t track = 0;     // columns of the empty track
};

BarLayout bar_layout(std::string_view text, std::int32_t first, std::int32_t last, std::int32_t step) {
    BarLayout l;
    l.label_length = std::min(CHARL(text), MAX_BAR_COLUMNS);
    const int room = MAX_BAR_COLUMNS - 2 - l.label_length;
    // Passes of the caller's loop, counted as a DO loop counts them; an empty loop and a step of
    // 0 get no bar.
    const std::int64_t passes =
        step == 0 ? 0 : (static_cast<std::int64_t>(last) - first + step) / static_cast<std::int64_t>(step);
    l.active = room >= 2 && passes > 0;
    l.every = !l.active      ? std::max<std::int64_t>(static_cast<std::int64_t>(last) - first + 1, 1)
              : passes > room ? (passes - 1) / room + 1
                              : 1;
    if (l.active) {
        l.step = passes > room ? 1 : static_cast<std::int32_t>(room / passes);
        l.track = (passes / l.every) * l.step;
        if (l.track + 1 <= room) l.track += 1;
    }
    return l;
}

// The empty bar: the label, one blank, the track.
void draw_empty_bar(FixedText<MAX_BAR_COLUMNS>& bar, std::string_view text, const BarLayout& l) {
    bar.clear();
    bar.assign_sub(1, l.label_length, text.substr(0, static_cast<std::size_t>(l.label_length)));
    if (!l.active) return;
    const int position = l.label_length + 2;
    const int last_column = static_cast<int>(std::min<std::int64_t>(position + l.track - 1, MAX_BAR_COLUMNS));
    for (int c = position; c <= last_column; ++c) bar.at(c) = BAR_TRACK_CHAR;
}

// Marks the next step of a bar; POSITION moves on to the column of the step after it.
void mark_bar(FixedText<MAX_BAR_COLUMNS>& bar, std::int32_t& position, std::int32_t step) {
    const int last_column = std::min(position + step - 1, MAX_BAR_COLUMNS);
    for (int c = position; c <= last_column; ++c) bar.at(c) = BAR_MARK_CHAR;
    position = std::min(position + step, MAX_BAR_COLUMNS + 1);
}

// The colour attribute of progress texts, fixed at the first one.
std::int32_t progress_attribute() {
    auto& pd = PAGE_DATA;
    if (pd.progress_attr == 0) {
        const int attr = 32 * pd.head_colour[1] + pd.head_colour[0];
        pd.progress_attr = attr == 0 ? 15 : attr;
    }
    return pd.progress_attr;
}

// TEXT alone in the window: the window cleared, the text centred on its 13th row after a star.
void show_progress(std::string_view text) {
    auto& pd = PAGE_DATA;
    const std::int32_t attr = progress_attribute();
    // One drawing: a window drawn afresh after Ctrl-Z shows a whole text, never a cleared window.
    const ScreenHold drawing;
    PUTCSR();
    CLRPAG(pd.line_colour[1]);
    const int n = std::min(CHARL(text), MAX_REPORT_TEXT);
    if (n == 0) return;
    const int shown = std::min(n, PROGRESS_SCREEN_COLUMNS);
    const int col = (PROGRESS_SCREEN_COLUMNS - shown) / 2 + 1;
    PUTST2(PROGRESS_ROW, col - 1, attr, 1, "*");
    PUTST2(PROGRESS_ROW, col, attr, shown, text.substr(0, static_cast<std::size_t>(shown)));
}

}  // namespace

void PAGN2(PageWord word, std::string_view text) {
    // A worker thread's texts are written and shown by the program thread, in their turn; the Esc
    // key is looked for there.
    if (DeferredOutput* deferred = deferred_output) {
        deferred->add_page(static_cast<std::int32_t>(word), word == PageWord::PROGRESS, text);
        return;
    }
    auto& pd = PAGE_DATA;
    // The report line is written whole, however long (CHARL would stop at 1000 characters).
    const int n = used_length(text);
    const std::string_view line = text.substr(0, static_cast<std::size_t>(n));

    if (pd.first_call) {
        pd.first_call = false;
        pd.new_page_pending = true;
        pd.page_number = 0;
        pd.page_lines = page_length();
    }

    const int length = pd.page_lines;
    switch (word) {
        case PageWord::INIT:
            pd.line_count = 0;
            pd.page_lines = page_length();
            pd.new_page_pending = true;
            break;
        case PageWord::NEWPAGE:
            if (pd.unit == 0) {
                stderr_line(line);
                break;
            }
            switch (paging_mode()) {
                case Paging::None:
                    if (pd.new_page_pending) start_page();
                    put_text_line(line);
                    break;
                case Paging::Paged:
                    if (pd.new_page_pending) {
                        start_page();
                    } else {
                        while (pd.line_count < length - 2) put_text_line("");
                        pd.line_count = length - 2;
                        put_footer(pd.unit, pd.page_number, false);
                        pd.line_count = length;
                        NEWP(pd.unit);   // the completed page is followed by the next header
                    }
                    if (n > 0) put_text_line(line);
                    break;
                case Paging::Header:
                    if (pd.new_page_pending)
                        start_page();
                    else if (pd.line_count == length)
                        NEWP(pd.unit);
                    if (n > 0) put_text_line(line);
                    break;
            }
            break;
        case PageWord::NEWLINE:
            if (pd.unit == 0) {
                stderr_line(line);
                break;
            }
            if (pd.new_page_pending) start_page();
            switch (paging_mode()) {
                case Paging::None:
                    put_text_line(line);
                    break;
                case Paging::Paged:
                    if (pd.line_count == length - 2) {
                        put_line(pd.unit, "");
                        put_footer(pd.unit, pd.page_number, false);
                        pd.line_count = length;
                        NEWP(pd.unit);
                    }
                    if (n > 0) put_text_line(line);
                    break;
                case Paging::Header:
                    if (pd.line_count == length) NEWP(pd.unit);
                    if (n > 0) put_text_line(line);
                    break;
            }
            break;
        case PageWord::PROGRESS:
            if ((pd.progress_screen || pd.progress_unit > 0) && n > 0)
                PRGRSS(line.substr(0, std::min<std::size_t>(line.size(), MAX_REPORT_TEXT)));
            break;
        case PageWord::WAIT:
            break;
        default:
            CODING_ERROR("PAGN2", "No correct control word.");
    }
    // A progress text that waits for its turn is written at a report line as well, so that the
    // file does not stay behind through a stretch of report lines without progress texts.
    if (word != PageWord::PROGRESS) write_progress_when_due();

    if (ESCAPE()) {
        ENDPR();
        STOP_RUN(STOP_USER_ESCAPE);
    }
}

void report_line(std::string_view text) { PAGN2(PageWord::NEWLINE, text); }

void report_lines(std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) report_line(text);
}

void NEWP(int unit) {
    REQUIRE_PROGRAM_THREAD();
    auto& pd = PAGE_DATA;
    if (unit < 0) {
        pd.page_number = 0;
        pd.line_count = 0;
        return;
    }
    ++pd.page_number;
    // The file now has a newer page than one it was left on.
    for (LeftPage& p : pd.left_pages)
        if (p.open && same_file(p.unit, unit)) p.open = false;
    const RunData& run = RUN_DATA;
    put_line(unit, std::string(run.time_text.used()) + ".  program = " + std::string(run.program_name.used()) +
                       " Version " + fmt_F(run.version, 4, 2));
    put_line(unit, PAGE_HEADER_LINE_2);
    put_line(unit, "");
    pd.line_count = 3;
}

void SETLU(std::int32_t& unit, SetluWord word) {
    REQUIRE_PROGRAM_THREAD();
    auto& pd = PAGE_DATA;
    switch (word) {
        case SetluWord::INIT:
            pd.unit = unit;
            take_file_name(unit);
            pd.saved_unit = unit;
            pd.saved_file_name = pd.file_name;
            break;
        case SetluWord::SET:
            pd.saved_unit = pd.unit;
            pd.saved_file_name = pd.file_name;
            take_file_name(unit);
            if (!same_file(unit, pd.saved_unit)) {
                remember_left_page();
                pd.unit = unit;
                PAGN2(PageWord::INIT, "");
            }
            break;
        case SetluWord::RESET:
            if (!same_file(pd.unit, pd.saved_unit)) {
                remember_left_page();
                unit = pd.unit;
                pd.unit = pd.saved_unit;
                pd.file_name = pd.saved_file_name;
                pd.file_name_length = pd.file_name.length();
                PAGN2(PageWord::INIT, "");
            }
            // A second RESET has nothing to hand back.
            pd.saved_unit = pd.unit;
            pd.saved_file_name = pd.file_name;
            break;
        default:
            CODING_ERROR("SETLU", "No correct control word.");
    }
}

void ENDPR() {
    REQUIRE_PROGRAM_THREAD();
    auto& pd = PAGE_DATA;
    if (paging_mode() == Paging::Paged) {
        // The page in progress, when there is one: a page that is pending has no lines yet and is
        // not written at all.
        if (!pd.new_page_pending) complete_last_page(pd.unit, pd.line_count, pd.page_lines, pd.page_number);
        // Pages left on a switch of file and not followed by another page in that file.
        for (LeftPage& p : pd.left_pages) {
            if (!p.open) continue;
            p.open = false;
            complete_last_page(p.unit, p.line_count, p.page_lines, p.page_number);
        }
        pd.new_page_pending = true;
        pd.line_count = 0;
    }
    CLRPAG(pd.start_background);
    PUTCSR();
    CSRTYP();
}

void PRGRSS(std::string_view text) {
    auto& pd = PAGE_DATA;
    progress_attribute();
    // Within a summarised loop, off a terminal, the summary's bar stands for the texts of its passes.
    if (pd.progress_screen && !pd.summary_on) show_progress(text);
    const int n = std::min(CHARL(text), MAX_REPORT_TEXT);
    if (n == 0 || pd.progress_unit <= 0) return;
    const std::string_view shown = text.substr(0, static_cast<std::size_t>(n));
    // A pipe that a reader holds open and a descriptor that the run was started with take every
    // text as it comes; any other file waits its turn, a terminal too: a person reads it.
    const ProgressLanding landing = PROGRESS_PLACE.landing;
    if (!pd.progress_held && (UNITS().pipe(pd.progress_unit) || landing == ProgressLanding::STREAM)) {
        write_progress_file(shown);
        return;
    }
    pd.held_progress = shown;
    pd.progress_waiting = true;
    write_progress_when_due();
}

void RELEASE_PROGRESS_FILE() {
    auto& pd = PAGE_DATA;
    if (!pd.progress_held) return;
    pd.progress_held = false;
    if (pd.progress_waiting && pd.progress_unit > 0) write_waiting_progress();
    pd.progress_waiting = false;
}

void WRITE_LAST_PROGRESS() noexcept {
    auto& pd = PAGE_DATA;
    try {
        if (pd.progress_waiting && !pd.progress_held && pd.progress_unit > 0) write_waiting_progress();
    } catch (const std::bad_alloc&) {
        // The file keeps the text before; the new file, if it was made, is removed already.
    }
}

bool PLACE_PROGRESS_FILE() {
    ProgressPlaceData& place = PROGRESS_PLACE;
    if (place.landing == ProgressLanding::UNPLACED) place = progress_place(PAGE_DATA.progress_file.str());
    return place.landing != ProgressLanding::NOWHERE;
}

void SKIP_PROGRESS_FILE() {
    auto& pd = PAGE_DATA;
    if (pd.progress_unit > 0) {
        const std::string why = PROGRESS_PLACE.landing == ProgressLanding::NOWHERE
                                    ? PROGRESS_PLACE.nowhere
                                    : std::string("is a file that this run reads or writes");
        end_stderr_line();
        UNITS().write_record(0, " PRGRSS>The progress file " + pd.progress_file.str() + " " + why +
                                    "; the progress texts are skipped.");
    }
    pd.progress_held = false;
    pd.progress_waiting = false;
    pd.progress_unit = -1;
}

void INIBAR(std::string_view text, std::int32_t first, std::int32_t last, std::int32_t step, std::int32_t& every) {
    const BarLayout l = bar_layout(text, first, last, step);
    every = clamp_to_int32(l.every);
    // A worker thread's bar is shown by the program thread, in its turn.
    if (DeferredOutput* deferred = deferred_output) {
        deferred->add_bar_start(text, first, last, step);
        return;
    }

    auto& pd = PAGE_DATA;
    draw_empty_bar(pd.bar_text, text, l);
    pd.bar_active = l.active;
    if (l.active) {
        pd.bar_position = l.label_length + 2;
        pd.bar_step = l.step;
    }
    PAGN2(PageWord::PROGRESS, pd.bar_text.view());
}

void BAR() {
    if (DeferredOutput* deferred = deferred_output) {
        deferred->add_bar_step();
        return;
    }
    auto& pd = PAGE_DATA;
    if (!pd.bar_active) return;
    mark_bar(pd.bar_text, pd.bar_position, pd.bar_step);
    PAGN2(PageWord::PROGRESS, pd.bar_text.view());
}

void BEGIN_PROGRESS_SUMMARY(std::string_view label, std::int32_t passes) {
    REQUIRE_PROGRAM_THREAD();
    auto& pd = PAGE_DATA;
    pd.summary_on = !SCREEN().is_terminal();
    pd.summary_active = false;
    pd.summary_passes = 0;
    if (!pd.summary_on) return;
    const BarLayout l = bar_layout(label, 1, passes, 1);
    draw_empty_bar(pd.summary_text, label, l);
    pd.summary_active = l.active;
    pd.summary_position = l.label_length + 2;
    pd.summary_step = l.step;
    pd.summary_every = clamp_to_int32(l.every);
    if (pd.progress_screen) show_progress(pd.summary_text.view());
}

void PROGRESS_SUMMARY_PASS() {
    auto& pd = PAGE_DATA;
    if (!pd.summary_on) return;
    ++pd.summary_passes;
    if (!pd.summary_active || pd.summary_passes % pd.summary_every != 0) return;
    mark_bar(pd.summary_text, pd.summary_position, pd.summary_step);
    if (pd.progress_screen) show_progress(pd.summary_text.view());
}

void END_PROGRESS_SUMMARY() {
    auto& pd = PAGE_DATA;
    pd.summary_on = false;
    pd.summary_active = false;
}

void FLUSH_REPORT(int unit) {
    if (PAGE_DATA.write_failed || UNITS().flush(unit) == 0) return;
    PAGE_DATA.write_failed = true;
    FILE_WRITE_FAILED(unit, UNITS().last_error());
}

void FILE_WRITE_FAILED(int unit, int error, std::string_view name) {
    const std::string shown = name.empty() ? UNITS().shown_name(unit) : std::string(name);
    write_failure_line(unit, shown, error);
    DISCARD_OUTPUT_FILES();
    ENDPR();
    STOP_RUN(STOP_REPORT_WRITE);
}

void CLOSE_RUN_FILES(RunStop& stop) {
    // The output files go before the report is written out: when they filled the disk, it has room.
    DISCARD_OUTPUT_FILES();
    // What is still held (a run that ends without the main sequence's own comparison) is compared
    // with the files opened so far.
    SETTLE_HELD_FILES(FILES_SO_FAR());
    WRITE_LAST_PROGRESS();
    const UnitFailure failure = UNITS().close_files();
    if (failure.unit == 0 || stop.exit_status() == STOP_REPORT_WRITE) return;
    write_failure_line(failure.unit, failure.name, failure.error);
    stop = RunStop{RunStop::Kind::Code, STOP_REPORT_WRITE, {}};
}

}  // namespace ruvo
