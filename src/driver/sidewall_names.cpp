#include "driver/sidewall_names.hpp"

#include "Ruvogen/fields.hpp"
#include "Ruvogen/run_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/utilities.hpp"
#include "model/direction_records.hpp"

namespace ruvo {

std::int32_t wave_info_extension(FixedText<LINE_LENGTH>& file, bool preparing) {
    std::int32_t length = 0;
    GUMEXT(file.span(), length, preparing ? "WVE" : "DAL");
    return length;
}

SidewallFileNames SIDEWALL_FILE_NAMES() {
    SidewallFileNames names;
    FixedText<LINE_LENGTH> line;
    std::int32_t length = 0;
    FixedText<LINE_LENGTH> field;
    std::int32_t field_length = 0;
    // Field 2 of the first line of KEYWORD in the command file; empty when there is none.
    const auto named = [&](std::string_view keyword) -> std::string {
        if (!find_directive(UNIT_DATA.command_unit, keyword, line, length)) return {};
        PARAM(line.view(), length, 2, field.span(), field_length, ",");
        return field_length > 0 ? std::string(field.sub(1, field_length)) : std::string();
    };
    const std::string method = named("DALRYMPLE");
    if (method != "PREPARE" && method != "CONTINUED") return names;
    names.method = method;
    const bool preparing = method == "PREPARE";
    std::string file(preparing ? DEFAULT_WAVE_INFO_FILE : DEFAULT_RESULTS_FILE);
    if (find_directive(UNIT_DATA.command_unit, "WAVE-INFO-FILE", line, length)) {
        file = named("WAVE-INFO-FILE");
        if (!file.empty()) {
            FixedText<LINE_LENGTH> composed(file);
            const std::int32_t n = wave_info_extension(composed, preparing);
            const auto room = static_cast<std::int32_t>(SIDEWALL_DATA.wave_info_file.capacity());
            file = n <= room ? std::string(composed.sub(1, n)) : std::string();
        }
    }
    if (!preparing) {
        names.results = file;
        return names;
    }
    names.wave_info = file;
    names.modulation = named("MODULATION-FACTORS");
    names.bottom = named("BOTTOM-FILE");
    return names;
}

}  // namespace ruvo
