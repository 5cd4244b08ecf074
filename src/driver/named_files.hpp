#pragma once
// The files that lines of the command file name, each as the run takes its name from its line. A
// name longer than the run keeps stops the run with a box (NAME_WITHIN).
// The run's readers take their names from these, and so does the comparison of a stopping run's
// report, error, debug and progress files with the files of the run (driver/file_name_check.hpp),
// which calls them under NamesOnly (Ruvogen/keyword_reader.hpp). Directives are read from the
// command file in mode CHANGE (all blanks out, upper case); the lines of the WAVETYPE block are
// taken from the block buffer, which must hold that block. The reader is left on the line found,
// for the messages that quote it.
#include <cstdint>
#include <string>
#include <string_view>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "platform/fixed_text.hpp"

namespace ruvo {

// Characters of a density or direction file's name that the value sets keep; the DNS and DIR
// tables of a bimodal sea are read back as such files.
inline constexpr int VALUE_TABLE_NAME_LENGTH = 64;

// DATA: the data file, with the extension DAT.
NamedFile DATA_FILE_NAME();
// The data file DATA_FILE with the extension EXT: the names of the files beside it (SEQ, IFG, STA).
std::string DATA_FILE_WITH(std::string_view data_file, std::string_view ext);
// DUMP-FILE.
NamedFile DUMP_FILE_NAME();
// RESPONSE-FILE.
NamedFile RESPONSE_FILE_NAME();

// DATAFILE of the WAVETYPE block: the measured record.
NamedFile MEASURED_RECORD_NAME();
// BIMODALSEAS-FILE of the WAVETYPE block; a name whose DNS or DIR table's name (BIMODAL_TABLE_NAME)
// is over VALUE_TABLE_NAME_LENGTH stops the run with a box.
NamedFile BIMODAL_SEAS_FILE_NAME();
// SPECTRUM-FILE of the WAVETYPE block.
NamedFile SPECTRUM_FILE_NAME();
// SPREADING-FILE of the WAVETYPE block.
NamedFile SPREADING_FILE_NAME();
// Whether the run reads the SPREADING-FILE line of the WAVETYPE block in the buffer: a short-crested
// spectral sea whose directions are spread (no DIRECTION block) by the USER function of its
// SPREADING line. Read once the WAVETYPE step has decided the crest type and how the directions are
// given.
bool READS_SPREADING_FILE();
// The METHOD field of the SPREADING line TEXT, its word into WORD (LENGTH); FALSE when the line has
// none. The spreading input reads the method by it, and READS_SPREADING_FILE asks it for USER.
bool SPREADING_METHOD_FIELD(std::string_view text, FixedText<NAMED_FIELD_LENGTH>& word, std::int32_t& length);
// The FILE line of the DENSITY or DIRECTION block (KIND) of the WAVETYPE block: the first one
// between the block's first line and its END line.
// A WAVETYPE block read for names in parts (NEXT_BLOCK_PART) may cut a KIND block: with RUNS_ON
// given, it tells whether the KIND block searched runs on past the end of the part in the buffer
// without its FILE line (and without its END line); set on entry, the search goes on from the
// first line of the part, in the block that an earlier part opened.
NamedFile VALUE_TABLE_FILE_NAME(std::string_view kind, bool* runs_on = nullptr);
// The file that such a FILE line LINE of the KIND block names.
std::string VALUE_TABLE_NAME_OF(std::string_view line, std::string_view kind);

// The name of the table with EXTENSION ("DNS" or "DIR") of the bimodal seas file SEA_FILE: that
// name with its extension replaced (GUMEXT).
std::string BIMODAL_TABLE_NAME(std::string_view sea_file, std::string_view extension);
// Where the DNS or DIR table of a bimodal sea goes, or the error number that forbids it.
struct TablePath {
    std::string path;
    int error = 0;
};
// The table with EXTENSION ("dns" or "dir") beside the bimodal seas file at SEA_FILE (the path
// under which it opened): that path with its extension replaced, as found on disk. An existing file
// of that name in another case is the one to replace; several such files forbid it.
TablePath BIMODAL_TABLE_PATH(std::string_view sea_file, std::string_view extension);

}  // namespace ruvo
