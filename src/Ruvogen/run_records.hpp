#pragma once
// The two records that describe a run to every routine: the unit numbers of the framework's own
// files, and the identity of the run.
#include <cstdint>
#include <string>

#include "platform/fixed_text.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

struct UnitData {
    std::int32_t keyboard_unit = 0;
    std::int32_t screen_unit = 0;
    std::int32_t command_unit = 0;
    std::int32_t report_unit = 0;
    std::int32_t error_unit = 0;
    std::int32_t response_unit = 0;
    bool response_file_open = false;
    std::int32_t ifg_unit = 0;
    void reset() { *this = UnitData{}; }
    bool operator==(const UnitData&) const = default;
};

struct RunData {
    FixedText<16> program_name;
    std::int32_t program_name_length = 0;
    std::string program_directory;   // with its closing separator, whole however deep; "" unknown
    float version = 0.0f;
    FixedText<100> time_text;
    void reset() { *this = RunData{}; }
    bool operator==(const RunData&) const = default;
};

inline RunRecord<UnitData> UNIT_DATA;
inline RunRecord<RunData> RUN_DATA;

}  // namespace ruvo
