#pragma once
// The report, error and debug files and the progress file of a run are written directly, from the
// start of the run on, while the names of the files the run reads and writes are known only once
// its input is read. Until those names have been compared, nothing reaches these files: their text
// waits in memory (the files are held, platform/units.hpp; of the progress texts only the latest
// waits). Then, when none of them is a file that the run reads or one of its outputs, they are
// released and written as usual; when one is, none of them is written: their text goes to standard
// error. A run that stops before the comparison compares them with the files it has opened so far.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_record.hpp"
#include "platform/units.hpp"

namespace ruvo {

struct HeldFile {
    std::int32_t unit = 0;
    std::string use;         // "report file", as messages name it
    std::string made_path;   // the file the open made, which a terminating signal removes ("" none)
    bool operator==(const HeldFile&) const = default;
};

struct HeldFilesData {
    std::vector<HeldFile> files;   // held until RELEASE_HELD_FILES or DIVERT_HELD_FILES
    // Back to none held; the files made are no longer removed at a terminating signal.
    void reset();
    bool operator==(const HeldFilesData&) const = default;
};

inline RunRecord<HeldFilesData> HELD_FILES;

// Opens the file of HOW (a sequential Append or Replace file) on UNIT, held, as the USE of the run.
// 0 on success, otherwise the error number of the open.
int OPEN_HELD_FILE(std::int32_t unit, OpenSpec how, std::string_view use);

// A held file as messages name it: what it is to the run and the name under which it is open.
struct HeldFileName {
    std::string use;    // "report file"
    std::string name;
};
// Every file still held.
std::vector<HeldFileName> HELD_FILES_OPEN();

// The held files are written out and written to as usual from now on, and so is the progress file
// unless it was skipped. A write that fails stops the run with the report-write stop code.
void RELEASE_HELD_FILES();
// The held files are not written: what they hold, and what the run writes to them from now on,
// goes to standard error, where the paged writer writes plain lines. At a stop, WHY (the held file
// and what it is to the run) follows there on a line of its own.
void DIVERT_HELD_FILES(std::string_view why = {});

// For the stop of a run that did not reach the comparison of its file names: the held files are
// compared with the files the run has read so far, and released or diverted.
void SETTLE_HELD_FILES_AT_STOP();

}  // namespace ruvo
