#include "facility/tested_complex_value.hpp"

#include <cstdint>
#include <string>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/tested_values.hpp"
#include "Ruvogen/utilities.hpp"
#include "platform/fixed_text.hpp"
#include "platform/stop.hpp"

namespace ruvo {
namespace {

struct Part {
    FixedText<UNFORM_FIELD_LENGTH> text;
    std::int32_t length = -1;
};

}  // namespace

void TESTED_COMPLEX_VALUE(std::string_view program, std::string_view line_text, float min, float max,
                          std::complex<float>& value) {
    const std::string_view shown = line_text.substr(0, static_cast<std::size_t>(CHARL(line_text)));
    const std::string_view name_of_program = program.substr(0, static_cast<std::size_t>(CHARL(program)));
    const auto nchars = static_cast<std::int32_t>(shown.size());

    Part name;
    Part parts[2];
    PARAM(shown, nchars, 1, name.text.span(), name.length, ",");
    for (std::int32_t k = 0; k < 2; ++k) PARAM(shown, nchars, k + 2, parts[k].text.span(), parts[k].length, ",");
    const std::string directive = "The directive " + std::string(name.length > 0 ? name.text.sub(1, name.length) : "");

    auto fail = [&](auto&& body) {
        MESSAGE_BODY(BoxWord::START, name_of_program);
        report_line(" ");
        body();
        report_line("Please correct.");
        MESSAGE_BODY(BoxWord::END, name_of_program);
        ENDPR();
        STOP_RUN(10);
    };

    const bool real_missing = parts[0].length <= 0;
    const bool imaginary_missing = parts[1].length <= 0;
    if (real_missing || imaginary_missing) {
        fail([&] {
            report_line(directive + " is given,");
            report_line("but no complex value for it:");
            report_line(" ");
            report_line("   " + std::string(shown));
            report_line(" ");
            if (real_missing && imaginary_missing) {
                report_line("Both the real part and the ");
                report_line("imaginar part is missing.");
            } else if (real_missing) {
                report_line("The real part is missing.");
            } else {
                report_line("The imaginar part is missing.");
            }
        });
    }

    float v[2] = {0.0f, 0.0f};
    for (std::int32_t k = 0; k < 2; ++k) {
        if (!YTYPE(parts[k].text.view(), parts[k].length, "R4")) {
            fail([&] {
                report_line(directive + " is given,");
                report_line("but it has a not correct value:");
                report_line(" ");
                report_line("   " + std::string(shown));
                report_line(" ");
                report_line("It has illegal characters.");
                report_line(" ");
            });
        }
        UNFORM(parts[k].text.view(), parts[k].length, 1, "R4", v[k], ",");
        if (v[k] < min || v[k] > max) {
            fail([&] {
                report_line(directive + " is given");
                report_line("with a value that is not ");
                report_line("in the wanted range:");
                report_line(" ");
                report_line("    " + std::string(shown));
                report_line(" ");
                write_bound_lines(min, max, "R4", static_cast<double>(v[k]));
                report_line(" ");
            });
        }
    }
    value = {v[0], v[1]};
}

}  // namespace ruvo
