#include "driver/sidewall_names.hpp"

#include <cstdint>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/run_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "model/direction_records.hpp"

namespace ruvo {

NamedFile WAVE_INFO_FILE_NAME(bool preparing) {
    NamedFile file = DIRECTIVE_FILE(UNIT_DATA.command_unit, "WAVE-INFO-FILE");
    if (!file.line) return NamedFile{false, std::string(preparing ? DEFAULT_WAVE_INFO_FILE : DEFAULT_RESULTS_FILE)};
    if (file.name.empty()) return file;
    FixedText<LINE_LENGTH> composed(file.name);
    std::int32_t length = 0;
    GUMEXT(composed.span(), length, preparing ? "WVE" : "DAL");
    file.name = composed.sub(1, length);
    return file;
}

NamedFile MODULATION_FACTORS_FILE_NAME() { return DIRECTIVE_FILE(UNIT_DATA.command_unit, "MODULATION-FACTORS"); }

NamedFile BOTTOM_FILE_NAME() { return DIRECTIVE_FILE(UNIT_DATA.command_unit, "BOTTOM-FILE"); }

SidewallFileNames SIDEWALL_FILE_NAMES() {
    SidewallFileNames names;
    std::string method;
    if (find_directive(UNIT_DATA.command_unit, "DALRYMPLE")) {
        FixedText<LINE_LENGTH> word;
        std::int32_t length = 0;
        PARAM(READER_DATA.line.view(), READER_DATA.line_length, 2, word.span(), length, ",");
        method = word.str();
    }
    if (method != "PREPARE" && method != "CONTINUED") return names;
    names.method = method;
    const bool preparing = method == "PREPARE";
    std::string file = WAVE_INFO_FILE_NAME(preparing).name;
    if (file.size() > SIDEWALL_DATA.wave_info_file.capacity()) file.clear();
    if (!preparing) {
        names.results = file;
        return names;
    }
    names.wave_info = file;
    names.modulation = MODULATION_FACTORS_FILE_NAME().name;
    names.bottom = BOTTOM_FILE_NAME().name;
    return names;
}

}  // namespace ruvo
