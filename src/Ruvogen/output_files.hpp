#pragma once
// The output files of a run (steering data, descriptor, controller files, wave series, side-wall
// information): each is written under a temporary name in the folder of its final name and gets
// that name only when the run ends normally, after the last of them is complete. Any other end of
// the run removes them, so that no partial output ever stands under its final name.
//
// OPEN_OUTPUT_FILE opens such a file and remembers it; the normal end of the run calls
// COMMIT_OUTPUT_FILES before it completes the report; the stop path of every run
// (CLOSE_RUN_FILES) calls DISCARD_OUTPUT_FILES, which removes what was not committed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_record.hpp"
#include "platform/units.hpp"

namespace ruvo {

// Temporary names tried for one output file before its open gives up. The first carries the
// process id (platform/temporary_files.hpp), so that only a leftover of an earlier process with the
// same id can hold it.
inline constexpr int MAX_TEMPORARY_NAMES = 100;

struct PendingOutput {
    std::string final_name;       // as the run names it (for messages and the last existence test)
    std::string final_path;       // where the file is to stand, resolved when it was opened
    std::string temporary_path;   // where it is written
    std::int32_t unit = 0;        // the unit it was opened on
    bool replaces = false;        // a file of the final name existed at the open and is to be replaced
    std::string old_path;         // an old file of the name in another case, removed with the commit
    bool operator==(const PendingOutput&) const = default;
};

struct OutputFilesData {
    std::vector<PendingOutput> pending;   // in the order they were opened
    // Back to none pending; their temporary files are no longer removed at a terminating signal.
    void reset();
    bool operator==(const OutputFilesData&) const = default;
};

inline RunRecord<OutputFilesData> OUTPUT_FILES;

// What an output file does to a file that stands under its final name when it is opened: KEEP
// refuses to replace any file at the end of the run; REPLACE_OLD replaces a file that was there at
// the open (the output of an earlier run that the program has always rewritten), but no file that
// appears later; REPLACE_OLD_ANY_CASE does the same and also removes, with the commit, an old file
// that the name finds in another case (the old data file that DELETE lets go).
enum class OldFile { KEEP, REPLACE_OLD, REPLACE_OLD_ANY_CASE };

// Opens the output file NAME on UNIT as HOW asks (HOW.name and HOW.status are set here): the
// file is created new under a temporary name beside NAME, which a terminating signal removes. 0 on
// success, otherwise the error number of the open (nothing is remembered then).
int OPEN_OUTPUT_FILE(std::int32_t unit, std::string_view name, OpenSpec how, OldFile old = OldFile::KEEP);

// Closes the output file on UNIT before its run ends (it stays pending). A failed close stops the
// run as a failed write does.
void CLOSE_OUTPUT_FILE(std::int32_t unit);

// A write of the output file on UNIT failed: the line on standard error, the report completed,
// the report-write stop. Its temporary file is removed by the stop path.
[[noreturn]] void OUTPUT_WRITE_FAILED(std::int32_t unit);

// The normal end of a run: every pending output file is closed and renamed to its final name. A
// final name that is taken by now by a file that the output may not replace (one that appeared
// during the run) is not replaced: a boxed message and stop code 10, and none of the files is
// renamed. All or none: when one output cannot be given its name, those renamed before it get
// their temporary names back and every old file they replaced stands as it stood (an old file
// is swapped with the new one, and removed only when all outputs have their names). A failed
// close stops the run as a failed write does.
void COMMIT_OUTPUT_FILES();

// Every other end of a run: the pending output files are closed and removed. One that cannot be
// removed (a file already gone is no failure) is named on standard error, a line each with the
// system's reason.
void DISCARD_OUTPUT_FILES();

}  // namespace ruvo
