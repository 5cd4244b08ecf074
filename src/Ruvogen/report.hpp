#pragma once
// The paged report writer and the progress display: every report line, boxed message and
// progress text goes through PAGN2.
#include <sys/types.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/file_kind.hpp"
#include "platform/fixed_text.hpp"
#include "platform/run_record.hpp"
#include "platform/stop.hpp"

namespace ruvo {

inline constexpr int DEFAULT_LINES_PER_PAGE = 56;
// Longest page the writer makes. DEVICE.CNF LINES is not bounded, and the end of a paged report
// fills its last page with blank lines: an absurd value (2000000000) would fill the disk with them.
// A longer page length is taken as this one.
inline constexpr int MAX_LINES_PER_PAGE = 10000;
inline constexpr int MAX_BAR_COLUMNS = 80;
// Longest progress text (the report line itself is written whole).
inline constexpr int MAX_REPORT_TEXT = 140;
// Least time between two writes of the progress file, in seconds: a text that comes sooner waits,
// and a later text takes its place (a pipe that a reader holds open, and a descriptor that the run
// was started with, take every text at once; a terminal waits its turn as a file does).
inline constexpr double PROGRESS_FILE_INTERVAL = 0.25;
// Columns of the window that a progress text may take.
inline constexpr int PROGRESS_SCREEN_COLUMNS = 80;
// 0-based window row of the progress text.
inline constexpr int PROGRESS_ROW = 12;
// Track of an empty progress bar: the dark shade block of code page 437.
inline constexpr char BAR_TRACK_CHAR = '\xB2';
inline constexpr char BAR_MARK_CHAR = '@';
// Page numbers from this one on get no footer line.
inline constexpr int FIRST_UNNUMBERED_PAGE = 1000;
// Stop code of a run that the user ended with Esc.
inline constexpr int STOP_USER_ESCAPE = 101;
// Fixed second line of every page header.
inline constexpr std::string_view PAGE_HEADER_LINE_2 = " RUVO/pc  wave generation steering program";

// A page that the writer left unfinished when it switched to another file (a boxed message on a
// separate error file). ENDPR completes it, so that the last page of every file carries its footer.
struct LeftPage {
    bool open = false;
    std::int32_t unit = 0;
    std::int32_t line_count = 0;
    std::int32_t page_number = 0;
    std::int32_t page_lines = 0;
    bool operator==(const LeftPage&) const = default;
};

struct PageData {
    std::int32_t unit = 0;
    FixedText<120> file_name;
    std::int32_t file_name_length = 0;
    std::int32_t lines_per_page = DEFAULT_LINES_PER_PAGE;
    FixedText<2> mode{"YE"};
    std::int32_t line_count = 0;
    std::int32_t page_number = 0;
    std::int32_t line_colour[2] = {7, 0};
    std::int32_t head_colour[2] = {15, 0};
    bool progress_screen = true;
    std::int32_t progress_unit = -1;
    FixedText<40> progress_file;
    std::int32_t start_background = 0;
    FixedText<MAX_BAR_COLUMNS> bar_text;
    bool bar_active = false;
    std::int32_t bar_position = 0;
    std::int32_t bar_step = 0;
    // State PAGN2 keeps between calls: the next report line first writes a page header; its own
    // page length, taken at each INIT (and at the first call of the run).
    bool new_page_pending = true;
    bool first_call = true;
    std::int32_t page_lines = DEFAULT_LINES_PER_PAGE;
    // SETLU: unit and file name remembered by the last SET, handed back by RESET.
    std::int32_t saved_unit = 0;
    FixedText<120> saved_file_name;
    // Pages left unfinished by a switch of file (the report's and the error file's).
    LeftPage left_pages[2];
    // PRGRSS: colour attribute of the progress text, fixed at its first call (0: not yet).
    std::int32_t progress_attr = 0;
    // The last progress text did not reach the progress file: its open or its write failed. Told
    // on standard error once, until a text reaches the file again.
    bool progress_file_failed = false;
    // The progress file waits with the report (Ruvogen/held_files.hpp): until it is released or
    // skipped, only its latest text is kept.
    bool progress_held = false;
    // A text waits for the progress file, while the file is held or until its turn comes
    // (PROGRESS_FILE_INTERVAL): the latest text, which the end of the run writes at the latest.
    bool progress_waiting = false;
    FixedText<MAX_REPORT_TEXT> held_progress;
    // When a text last went to the progress file (monotonic seconds; negative: none yet).
    double progress_written_at = -1.0;
    // A report write failed: later writes are skipped while the run stops.
    bool write_failed = false;
    // The summary of a loop whose passes show progress of their own (the segments of a board):
    // while it is on, off a terminal, those texts reach the progress file only and the screen
    // shows this bar over the loop's passes instead.
    bool summary_on = false;
    FixedText<MAX_BAR_COLUMNS> summary_text;
    bool summary_active = false;
    std::int32_t summary_position = 0;
    std::int32_t summary_step = 0;
    std::int32_t summary_every = 1;
    std::int32_t summary_passes = 0;
    void reset() { *this = PageData{}; }
    bool operator==(const PageData&) const = default;
};

inline RunRecord<PageData> PAGE_DATA;

// How the texts of the progress file reach it.
enum class ProgressLanding {
    UNPLACED,     // not decided yet
    WHOLE_FILE,   // a regular file (or a new one) that each text replaces whole
    OPENED,       // something else (a pipe, a device) that is opened for the texts
    STREAM,       // the file that a descriptor the run was started with has open (its standard error
                  // or output, say): the texts go there as lines, through that descriptor
    TERMINAL,     // a terminal, however it is named: the texts go there as lines, through a
                  // descriptor of the run's own (never one that it shares with the shell)
    NOWHERE,      // no file can be meant: the texts are skipped
};

// Where the progress file's texts land: decided once, by PLACE_PROGRESS_FILE, before the file is
// compared with the files of the run, and kept, so that every text goes to the place compared.
struct ProgressPlaceData {
    ProgressLanding landing = ProgressLanding::UNPLACED;
    std::string path;      // WHOLE_FILE, OPENED, STREAM and TERMINAL: the file (compared with the run's files)
    int stream = -1;       // STREAM: the descriptor
    std::string nowhere;   // NOWHERE: why, as the line on standard error says it
    dev_t device = 0;      // TERMINAL: the terminal's device number, as the name led to it
    FileKind kind = FileKind::NOTHING;   // OPENED: what the name led to (a pipe, /dev/null)
    void reset() { *this = ProgressPlaceData{}; }
    bool operator==(const ProgressPlaceData&) const = default;
};

inline RunRecord<ProgressPlaceData> PROGRESS_PLACE;

// The control words of PAGN2: INIT starts a fresh page; NEWPAGE writes a line after completing
// the page; NEWLINE writes a line; PROGRESS shows a progress text; WAIT writes nothing (every
// call still tests the Esc key).
enum class PageWord { INIT, NEWPAGE, NEWLINE, PROGRESS, WAIT };
// The words of SETLU: INIT makes the unit the writer's; SET switches the writer to the unit
// (a boxed message on the error unit); RESET switches it back and hands the left unit back.
enum class SetluWord { INIT, SET, RESET };

// A control word outside its list is a fault of the program itself: stop code 1 after the
// coding-error lines on the error unit.
void PAGN2(PageWord word, std::string_view text);
// A report line (PAGN2 NEWLINE), and a report line for each of TEXTS.
void report_line(std::string_view text);
void report_lines(std::initializer_list<std::string_view> texts);
void NEWP(int unit);
void SETLU(std::int32_t& unit, SetluWord word);
void ENDPR();
void PRGRSS(std::string_view text);
// The place where the progress file's texts land (PROGRESS_PLACE), decided the first time and
// kept: the regular file that its name leads to (through a link to one, the file linked to), or a
// new file of that name; a terminal, by whatever name (with its device number, which the texts
// then go to); what else the name leads to (a pipe, a socket, /dev/null, also through a link of
// /dev/fd or /proc/self/fd); a descriptor that the run was started with (its standard error or
// output, or another) when the name leads to the file that one of them has open and that is no
// terminal. A name that ends in a separator, a link that leads to nothing, a name that fits several
// files but for case, and a name that leads to a block device or to a device other than a terminal
// or /dev/null (by any road) lead nowhere: false then.
bool PLACE_PROGRESS_FILE();
// The progress file, held until the run's file names are compared: RELEASE writes its latest text
// and lets the texts that follow through; SKIP (it is a file the run reads or writes, or it leads
// nowhere) drops its texts from now on, with one line on standard error that says which.
void RELEASE_PROGRESS_FILE();
void SKIP_PROGRESS_FILE();
// The end of a run: a progress text that still waits for its turn goes to the progress file, so
// that the file holds the run's last text (without memory for it, the file keeps the one before).
void WRITE_LAST_PROGRESS() noexcept;
void INIBAR(std::string_view text, std::int32_t first, std::int32_t last, std::int32_t step, std::int32_t& every);
void BAR();

// A loop of many passes that each show texts and bars of their own (the segments of a board, each
// with its own series) is summarised off a terminal, where every screen line stays behind in a log:
// its texts and bars then reach the progress file only, and the screen shows one bar over the
// loop's PASSES, labelled LABEL, that advances as the passes end. On a terminal, the passes' own
// texts are shown as they come and the summary shows nothing. Used on the program thread only.
void BEGIN_PROGRESS_SUMMARY(std::string_view label, std::int32_t passes);
// One pass of the summarised loop has ended.
void PROGRESS_SUMMARY_PASS();
void END_PROGRESS_SUMMARY();

// The summary of a loop for as long as it lives, ended also when a stop leaves the loop.
class ProgressSummary {
public:
    ProgressSummary(std::string_view label, std::int32_t passes) { BEGIN_PROGRESS_SUMMARY(label, passes); }
    ~ProgressSummary() { END_PROGRESS_SUMMARY(); }
    ProgressSummary(const ProgressSummary&) = delete;
    ProgressSummary& operator=(const ProgressSummary&) = delete;
    void pass() { PROGRESS_SUMMARY_PASS(); }
};

// What UNIT (the report or the error file) holds so far goes to its file: a run ended from outside
// (a signal) keeps its completed pages and boxed messages. Called at every page end and at the end
// of every boxed message. A failed write ends the run as a failed report line does.
void FLUSH_REPORT(int unit);

// A write, flush or close of the file on UNIT failed with ERROR: its line, which names the file
// (NAME, when its unit is closed already), goes to standard error after the text that the report
// and the error file could not take (platform/units.hpp, keep_unwritten), the output files that
// did not get their names are removed (when they filled the disk, the report has room again), the
// report is completed and the run stops with the report-write stop code.
[[noreturn]] void FILE_WRITE_FAILED(int unit, int error, std::string_view name = {});

// The end of every run, once its stop is caught: the output files that did not reach their final
// name are removed first, then every other file is closed. When a write, flush or close of a file
// failed (also one whose caller did not look, also this last flush: a file size limit), the run has
// not ended well: its line goes to standard error as FILE_WRITE_FAILED writes it, and STOP becomes
// the report-write stop, unless it is that already.
void CLOSE_RUN_FILES(RunStop& stop);

}  // namespace ruvo
