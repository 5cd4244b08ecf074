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
    return NAME_WITHIN(file, "WAVE-INFO-FILE command", SIDEWALL_DATA.wave_info_file.capacity());
}

NamedFile MODULATION_FACTORS_FILE_NAME() { return DIRECTIVE_FILE(UNIT_DATA.command_unit, "MODULATION-FACTORS"); }

NamedFile BOTTOM_FILE_NAME() { return DIRECTIVE_FILE(UNIT_DATA.command_unit, "BOTTOM-FILE"); }

DalrympleWord DALRYMPLE_WORD() {
    if (!find_directive(UNIT_DATA.command_unit, "DALRYMPLE")) return {};
    FixedText<LINE_LENGTH> word;
    std::int32_t length = 0;
    PARAM(READER_DATA.line.view(), READER_DATA.line_length, 2, word.span(), length, ",");
    return DalrympleWord{true, length > 0 ? std::string(word.sub(1, length)) : std::string()};
}

}  // namespace ruvo
