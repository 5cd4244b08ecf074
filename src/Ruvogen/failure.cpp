#include "Ruvogen/failure.hpp"

#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace ruvo {

Failure boxed_failure(std::vector<std::string> lines) {
    Failure f;
    f.form = Failure::Form::BOX;
    f.lines = std::move(lines);
    f.code = 10;
    return f;
}

Failure error_lines_failure(std::vector<std::string> lines, std::optional<int> code) {
    Failure f;
    f.form = Failure::Form::ERROR_LINES;
    f.lines = std::move(lines);
    f.code = code;
    return f;
}

void STOP_WITH(const Failure& failure) {
    if (failure.form == Failure::Form::BOX) FATAL_MESSAGE(failure.lines);
    for (const std::string& line : failure.lines) UNITS().write_record(UNIT_DATA.error_unit, line);
    ENDPR();
    if (failure.code.has_value()) STOP_RUN(*failure.code);
    STOP_RUN_BARE();
}

}  // namespace ruvo
