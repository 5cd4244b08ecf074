#include "generation/wanted_wave_output.hpp"

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "generation/generation.hpp"

namespace ruvo {

// To be completed: the dump listing. Until then a DUMP-FILE directive is not used, and the report
// says so.
void DUMP_SPECTRUM(const FArray2<float>&, const FArray2<float>&) {
    if (find_directive(UNIT_DATA.command_unit, "DUMP-FILE")) report_line("COMPUTE: the dump file is not built yet.");
}

// To be completed: the wave block of the side-wall information file.
void WAVE_INFO_OPEN() { report_line("COMPUTE: the wave block of the side-wall information file is not built yet."); }
void WAVE_INFO_COMPONENT(float, float, float, float) {}
void WAVE_INFO_CLOSE() {}

// To be completed: the wave series file.
void WRITE_WAVE_SERIES(FArray2<float>&, FArray2<float>&, std::int32_t) {
    report_line("COMPUTE: the wave series file is not built yet.");
}

}  // namespace ruvo
