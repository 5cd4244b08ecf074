/*
 * DALRYMPLE sets the side-wall method word to NONE, with its used length 4, and writes one report
 * line.
 */
#include "directions/directions.hpp"

#include "Ruvogen/report.hpp"
#include "directions/records.hpp"

namespace ruvo {

void DALRYMPLE() {
    SIDEWALL_DATA.method = "NONE";
    SIDEWALL_DATA.method_length = 4;
    PAGN2(PageWord::NEWLINE, "DALRYMPLE: the side-wall method is not built yet.");
}

}  // namespace ruvo
