#include "generation/generation.hpp"

#include "Ruvogen/report.hpp"

namespace ruvo {

void COMPUTE(FArray2<float>&, std::int32_t, FArray2<float>&, std::int32_t, std::int32_t, FArray2<float>&,
             std::int32_t, FArray2<float>&, std::int32_t, std::int32_t, std::int64_t&) {
    PAGN2(PageWord::NEWLINE, "COMPUTE: the signal generation is not built yet.");
}

void MAKE_IFG_FILE() { PAGN2(PageWord::NEWLINE, "MAKE_IFG_FILE: the controller files are not built yet."); }

}  // namespace ruvo
