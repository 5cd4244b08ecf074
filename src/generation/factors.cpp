#include "generation/factors.hpp"

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "facility/records.hpp"
#include "numerics/interpolation.hpp"

namespace ruvo {

// To be completed: the response file. Until then a RESPONSE-FILE directive is not used, and the
// report says so.
void PREPARE_RESPONSE_FACTORS(std::int32_t&) {
    UNIT_DATA.response_file_open = false;
    if (find_directive(UNIT_DATA.command_unit, "RESPONSE-FILE"))
        report_line("COMPUTE: the response file is not built yet.");
}

// To be completed: the sets of the response file.
void GET_RESPONSE_FACTORS(FArray2<float>&, std::int32_t&, std::int64_t&) {}

// To be completed: the FACTORS blocks. Until then they are not used, and the report says so.
void GET_FACTORS(FArray1<float>&, FArray1<std::int32_t>&, FArray1<std::int32_t>&, FArray1<float>&, std::int32_t,
                 std::int32_t) {
    report_line("COMPUTE: the experience factors are not built yet.");
}

// To be completed: the experience and response factors.
float SET_FACTOR(float, float, const FArray1<float>&, const FArray1<std::int32_t>&, const FArray1<std::int32_t>&,
                 const FArray1<float>&, std::int32_t, std::int32_t, const FArray2<float>&, std::int32_t) {
    return 1.0f;
}

float FACTOR_FROM_ONE(float x, std::span<const float> xt, std::span<const float> yt, std::int32_t n) {
    return INTERPOLATE_IN_ARRAY(GET_POINTER(x, xt, n), x, xt, yt, n);
}

}  // namespace ruvo
