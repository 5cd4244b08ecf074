#pragma once
// The names of the files of the side-wall method as the command file gives them: the side-wall
// method takes its names from here, and so does the run's check of its file names, which comes
// before the side-wall method reads its directives.
#include <string>
#include <string_view>

#include "Ruvogen/keyword_reader.hpp"

namespace ruvo {

// Default names of the wave-info file and of the results file.
inline constexpr std::string_view DEFAULT_WAVE_INFO_FILE = "DALRYMPL.WVE";
inline constexpr std::string_view DEFAULT_RESULTS_FILE = "DALRYMPL.DAL";

// The wave-info file of a PREPARE run (PREPARING) or the results file of a CONTINUED run: the
// file of the WAVE-INFO-FILE line with its extension made WVE or DAL, or the default name when
// the command file has no such line. The name may be longer than the side-wall method keeps.
NamedFile WAVE_INFO_FILE_NAME(bool preparing);
// The MODULATION-FACTORS and BOTTOM-FILE files of a PREPARE run.
NamedFile MODULATION_FACTORS_FILE_NAME();
NamedFile BOTTOM_FILE_NAME();

// The files of the side-wall method as the command file names them, looked up without reading
// them and without a message (DALRYMPLE tells every fault): the method word ("NONE" without a
// DALRYMPLE directive or with a word it refuses), the wave-info file of a PREPARE run, the
// results file of a CONTINUED run, and the MODULATION-FACTORS and BOTTOM-FILE files of a PREPARE
// run. A name that is not given, or that the side-wall method refuses, is empty.
struct SidewallFileNames {
    std::string method = "NONE";
    std::string wave_info;
    std::string results;
    std::string modulation;
    std::string bottom;
};
SidewallFileNames SIDEWALL_FILE_NAMES();

}  // namespace ruvo
