#pragma once
// The names of the files of the side-wall method as the command file gives them: the side-wall
// method takes its names from here, and so does the run's check of its file names.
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

// The method word of the DALRYMPLE directive (field 2, upper case): LINE tells whether the command
// file has the directive, WORD is empty when the line gives none. The side-wall method, the TWO-BOARDS
// choice and the check of the run's file names read the method from here.
struct DalrympleWord {
    bool line = false;
    std::string word;
};
DalrympleWord DALRYMPLE_WORD();

}  // namespace ruvo
