#pragma once
// The names of the files of the side-wall method as the command file gives them, for the run's
// check of its file names before the side-wall method itself reads its directives.
#include <cstdint>
#include <string>
#include <string_view>

#include "Ruvogen/keyword_reader.hpp"
#include "platform/fixed_text.hpp"

namespace ruvo {

// Default names of the wave-info file and of the results file.
inline constexpr std::string_view DEFAULT_WAVE_INFO_FILE = "DALRYMPL.WVE";
inline constexpr std::string_view DEFAULT_RESULTS_FILE = "DALRYMPL.DAL";
// The extension of the wave-info file (WVE) or of the results file (DAL) given to FILE; its new
// used length.
std::int32_t wave_info_extension(FixedText<LINE_LENGTH>& file, bool preparing);

// The files of the side-wall method as the command file names them, looked up without reading
// them and without a message (DALRYMPLE tells every fault): the method word ("NONE" without a
// DALRYMPLE directive or with a word it refuses), the wave-info file of a PREPARE run, the
// results file of a CONTINUED run, and the MODULATION-FACTORS and BOTTOM-FILE files of a PREPARE
// run. A name that is not given is empty.
struct SidewallFileNames {
    std::string method = "NONE";
    std::string wave_info;
    std::string results;
    std::string modulation;
    std::string bottom;
};
SidewallFileNames SIDEWALL_FILE_NAMES();

}  // namespace ruvo
