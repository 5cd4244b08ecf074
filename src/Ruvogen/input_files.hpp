#pragma once
// The files that a run reads, noted as each one is opened, and the files that it writes under their
// final names before its end (the density and direction tables of a bimodal sea): the names that
// no output file of the run may take (driver/file_name_check.hpp).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_record.hpp"

namespace ruvo {

struct NotedFile {
    std::string use;    // what the file is to the run, as a message names it ("facility file")
    std::string name;   // the name as the run gave it
    std::string path;   // where the file stands (the path that opened)
    bool read = true;   // a file that the run reads; false: one that it writes
    // Set for a file that the run neither reads nor writes: what names it ("facility file").
    std::string named_by = {};
    bool operator==(const NotedFile&) const = default;
};

struct NotedFilesData {
    std::vector<NotedFile> inputs;          // in the order they were opened
    std::vector<NotedFile> early_outputs;   // written under their final names during the run
    void reset() { *this = NotedFilesData{}; }
    bool operator==(const NotedFilesData&) const = default;
};

inline RunRecord<NotedFilesData> NOTED_FILES;

// The file NAME has just been opened on UNIT to be read: it is noted with its USE ("facility
// file") and the path under which it opened.
void NOTE_INPUT_FILE(std::int32_t unit, std::string_view name, std::string_view use);

// The file NAME, to stand at PATH, is written under its final name before the run ends.
void NOTE_EARLY_OUTPUT(std::string_view name, std::string_view path, std::string_view use);

}  // namespace ruvo
