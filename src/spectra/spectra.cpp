/*
 * Both entries only write page lines: GROUP_SERIES writes a progress line, then a note only when a
 * GROUP-SERIES directive is found; neither changes its arguments.
 */
#include "spectra/spectra.hpp"

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/report.hpp"

namespace ruvo {

void BIMODALSEAS() { PAGN2(PageWord::NEWLINE, "BIMODALSEAS: bimodal seas are not built yet."); }

void GROUP_SERIES(FArray2<float>&, std::int32_t, std::int64_t&) {
    PAGN2(PageWord::PROGRESS, "Find the group series");
    if (!find_from_top("GROUP-SERIES")) return;
    PAGN2(PageWord::NEWLINE, "GROUP_SERIES: the wave-group series is not built yet.");
}

}  // namespace ruvo
