#pragma once
// The report, error and debug files and the progress file of a run are named at its start, while
// the names of the files that the run reads and writes are known only once its input is read.
// Until those names have been compared, nothing reaches these files, nor is any of them made: they
// are held (platform/units.hpp), and their text waits in memory (of the progress texts only the
// latest). Then, when none of them is a file that the run reads or one of its outputs, they are
// released and written as usual; when one is, none of them is written: their text goes to standard
// error. Every stop compares them in the same way, with the files whose names it knows by then.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/input_files.hpp"
#include "platform/open_fences.hpp"
#include "platform/run_record.hpp"
#include "platform/units.hpp"

namespace ruvo {

struct HeldFile {
    std::int32_t unit = 0;
    std::string use;   // "report file", as messages name it
    bool operator==(const HeldFile&) const = default;
};

struct HeldFilesData {
    std::vector<HeldFile> files;   // held until RELEASE_HELD_FILES or DIVERT_HELD_FILES
    void reset() { *this = HeldFilesData{}; }
    bool operator==(const HeldFilesData&) const = default;
};

inline RunRecord<HeldFilesData> HELD_FILES;

// Holds the file of HOW (a sequential Append or Replace file) on UNIT as the USE of the run: it is
// looked at, not opened; only that it could be written is checked. 0 on success, otherwise the
// error number of that check.
int HOLD_FILE(std::int32_t unit, OpenSpec how, std::string_view use);

// A held file as messages name it: what it is to the run and the name under which it is held; and
// the file that it is to every comparison, its look when it was held.
struct HeldFileName {
    std::string use;    // "report file"
    std::string name;
    HeldLook look;
};
// The names of the files still held, in the order they were held.
std::vector<HeldFileName> HELD_FILE_NAMES();

// A held file that is one of the run's files: OTHER is what it is to the run (an earlier held file
// when OTHER_HELD).
struct HeldFileClash {
    HeldFileName held;
    NotedFile other;
    bool other_held = false;
};
// The one comparison of the held files: the first of them (in the order they were held) that is
// one of FILES, or a held file before it. A held file is the file that its look found when it was
// held, or, where its release makes it, the place of its name (open_fences.hpp's held_file_is): not
// whatever its name leads to by now. The names of FILES are one file as file_names.hpp's same_file
// tells.
std::optional<HeldFileClash> HELD_FILE_CLASH(const std::vector<NotedFile>& files);
// The progress file, while it waits, is to get no text: the place where its texts land
// (report.hpp's PLACE_PROGRESS_FILE) is one of FILES or a held file, or there is no such place.
bool PROGRESS_FILE_CLASHES(const std::vector<NotedFile>& files);

// The files that the run has opened to read so far, and the files it has written under their final
// names.
std::vector<NotedFile> FILES_SO_FAR();

// The held files are written out and written to as usual from now on, and so is the progress file
// unless it was skipped. A write that fails stops the run with the report-write stop code, after
// the text of that file has gone to standard error.
void RELEASE_HELD_FILES();
// The held files are not written: what they hold, and what the run writes to them from now on,
// goes to standard error, where the paged writer writes plain lines. At a stop, WHY (the held file
// and what it is to the run) follows there on a line of its own.
void DIVERT_HELD_FILES(std::string_view why = {});

// For the stop of a run that did not reach the comparison of its file names: the held files are
// compared with FILES (the files whose names the run knows by then) and released, or diverted with
// a line that names the clash; the progress file is released or skipped. A held file that cannot be
// released goes to standard error too. Nothing happens when nothing is held.
void SETTLE_HELD_FILES(const std::vector<NotedFile>& files);
// For such a stop when the names of the run's files cannot all be known (WHY, a line on standard
// error): a held file that exists already (a file had its name when it was held, or has it now) is
// written into as little as one of the run's files would be: its text goes to standard error; a new
// one is made. The progress file likewise.
void SETTLE_HELD_FILES_UNSURE(std::string_view why);

}  // namespace ruvo
