#include "directions/directions.hpp"

#include "Ruvogen/report.hpp"
#include "directions/records.hpp"

namespace ruvo {

void DALRYMPLE() {
    SIDEWALL_DATA.method = "NONE";
    SIDEWALL_DATA.method_length = 4;
    PAGN2(PageWord::NEWLINE, "DALRYMPLE: the side-wall method is not built yet.");
}

void GET_PROPAGATION(FArray2<float>&, std::int32_t, FArray1<float>&, FArray1<FixedText<20>>&, std::int32_t) {
    PAGN2(PageWord::NEWLINE, "GET_PROPAGATION: the propagation input is not built yet.");
}

void CHECK_SPURIOUS(FArray2<float>&, std::int32_t) {
    PAGN2(PageWord::NEWLINE, "CHECK_SPURIOUS: the spurious-wave check is not built yet.");
}

void PREPARE_SINE(FArray2<float>&, std::int32_t, std::int32_t) {
    PAGN2(PageWord::NEWLINE, "PREPARE_SINE: the directions of sine components are not built yet.");
}

void PREPARE_SPECTRUM(FArray2<float>&, std::int32_t, FArray2<float>&, std::int32_t, std::int32_t, FArray1<float>&,
                      FArray1<std::int32_t>&, std::int32_t) {
    PAGN2(PageWord::NEWLINE, "PREPARE_SPECTRUM: the directions of spectral components are not built yet.");
}

}  // namespace ruvo
