/*
 * Reads a complex value from a directive line. Field 1 is the directive's name, and fields 2 and 3
 * hold the real and the imaginary part. Both parts must be present, both must read as R4 numbers,
 * and both must lie within MIN..MAX. Every failure ends the run with a box quoting the line; VALUE
 * is written only when both parts pass.
 */
#include "facility/tested_complex_value.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/tested_values.hpp"
#include "Ruvogen/utilities.hpp"
#include "platform/fixed_text.hpp"

namespace ruvo {
namespace {

struct Part {
    FixedText<UNFORM_FIELD_LENGTH> text;
    std::int32_t length = -1;
};

}  // namespace

void TESTED_COMPLEX_VALUE(std::string_view program, std::string_view line_text, float min, float max,
                          std::complex<float>& value) {
    // Only the first CHARL characters of the line and of the program name are used, both for
    // splitting and for quoting.
    const std::string_view shown = line_text.substr(0, static_cast<std::size_t>(CHARL(line_text)));
    const std::string_view name_of_program = program.substr(0, static_cast<std::size_t>(CHARL(program)));
    const auto nchars = static_cast<std::int32_t>(shown.size());

    Part name;
    Part parts[2];
    PARAM(shown, nchars, 1, name.text.span(), name.length, ",");
    for (std::int32_t k = 0; k < 2; ++k) PARAM(shown, nchars, k + 2, parts[k].text.span(), parts[k].length, ",");
    // A missing name leaves "The directive " with nothing after it.
    const std::string directive = "The directive " + std::string(name.length > 0 ? name.text.sub(1, name.length) : "");

    // The box opens with a blank line and ends with "Please correct."; the run stops (code 10).
    auto fail = [&](std::vector<std::string> lines) {
        lines.insert(lines.begin(), " ");
        lines.push_back("Please correct.");
        FATAL_MESSAGE(name_of_program, lines);
    };

    // A length of 0 or below counts as missing, so an absent field (-1) and an empty one (0) are
    // treated alike.
    const bool real_missing = parts[0].length <= 0;
    const bool imaginary_missing = parts[1].length <= 0;
    if (real_missing || imaginary_missing) {
        std::vector<std::string> lines{directive + " is given,", "but no complex value for it:", " ",
                                       "   " + std::string(shown), " "};
        // The message names whichever parts are missing, and both when neither is given.
        if (real_missing && imaginary_missing)
            lines.insert(lines.end(), {"Both the real part and the ", "imaginar part is missing."});
        else if (real_missing)
            lines.push_back("The real part is missing.");
        else
            lines.push_back("The imaginar part is missing.");
        fail(std::move(lines));
    }

    float v[2] = {0.0f, 0.0f};
    // The real part is checked in full before the imaginary part, so only the first bad part gets
    // reported.
    for (std::int32_t k = 0; k < 2; ++k) {
        if (!YTYPE(parts[k].text.view(), parts[k].length, "R4"))
            fail({directive + " is given,", "but it has a not correct value:", " ", "   " + std::string(shown), " ",
                  "It has illegal characters.", " "});
        UNFORM(parts[k].text.view(), parts[k].length, 1, "R4", v[k], ",");
        // The bounds are inclusive: with MIN 0 and MAX 1, the value 1 passes and 1.5 fails.
        if (v[k] < min || v[k] > max) {
            std::vector<std::string> lines{directive + " is given", "with a value that is not ", "in the wanted range:",
                                           " ", "    " + std::string(shown), " "};
            // bound_lines adds the lines that show MIN, MAX and the value read, in R4 form.
            const std::vector<std::string> bounds = bound_lines(min, max, "R4", static_cast<double>(v[k]));
            lines.insert(lines.end(), bounds.begin(), bounds.end());
            lines.push_back(" ");
            fail(std::move(lines));
        }
    }
    value = {v[0], v[1]};
}

}  // namespace ruvo
