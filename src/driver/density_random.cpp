/*
 * Reads the DENSITY and RANDOM directive lines into VALUE_SET_DATA and SPECTRUM_DATA. Named fields
 * are found by name, their values are range-tested through TESTED_VALUE_IN_PARAMETER, and a bad
 * combination or word stops the run with a box that echoes the directive. Fields that are left out
 * keep the defaults DENSITY sets, or, for RANDOM, the earlier values.
 */
#include "driver/density_random.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/tested_values.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "Ruvogen/utilities.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "model/spectrum_records.hpp"
#include "platform/stop.hpp"

namespace ruvo {
namespace {

// Bounds the DENSITY seed to ±1e10.
constexpr float SEED_LIMIT = 1.0E10f;
// The seed of a RANDOM line goes to the random generator, which takes a 4-byte integer.
constexpr float RANDOM_SEED_LIMIT = 2147483647.0f;
// A DF step must be at least 1e-10, and 1e10 stands for no practical upper bound.
constexpr float SMALLEST_STEP = 1.0E-10f;
constexpr float NO_UPPER_BOUND = 1.0E10f;

// A field NAME=value of a line, taken whole.
struct NamedField {
    FixedText<NAMED_FIELD_LENGTH> text;
    // -1 until PARAM has filled the field.
    std::int32_t length = -1;

    std::string_view whole() const { return text.sub(1, length); }
    // The value behind the '=', upper-cased; empty when nothing stands there.
    std::string value() const {
        FixedText<NAMED_FIELD_LENGTH> v;
        std::int32_t n = -1;
        // Field 2 when split at '=' is the value, so "SEED=12" gives "12".
        PARAM(text.view(), length, 2, v.span(), n, "=");
        if (n <= 0) return {};
        CASEF(v.span());
        return std::string(v.sub(1, n));
    }
};

std::string_view used(std::string_view line) { return line.substr(0, static_cast<std::size_t>(CHARL(line))); }

// The field NAME=value of LINE (fields 2, 3, ...), when there is one.
bool named_field(std::string_view line, std::string_view name, NamedField& field) {
    std::int32_t position = 0;
    // PAR_POSITION gives the field number that holds NAME, and that field is taken from the line.
    if (!PAR_POSITION(name, line, position)) return false;
    PARAM(line, CHARL(line), position, field.text.span(), field.length, ",=");
    return true;
}

// TRUE when one of fields 2, 3, ... of LINE is WORD itself (no '=').
bool bare_word(std::string_view line, std::string_view word) {
    const std::int32_t nchars = CHARL(line);
    FixedText<NAMED_FIELD_LENGTH> field;
    for (std::int32_t i = 2;; ++i) {
        std::int32_t n = -1;
        PARAM(line, nchars, i, field.span(), n, ",=");
        // A negative length means there are no more fields; an empty field is skipped.
        if (n < 0) return false;
        if (n == 0) continue;
        CASEF(field.span());
        if (same_text(field.sub(1, n), word)) return true;
    }
}

float tested(std::string_view line, const NamedField& field, float min, float max) {
    float value = 0.0f;
    std::int32_t unused = 0;
    // The value is checked against min..max, and any report shows the used part of the line.
    TESTED_VALUE_IN_PARAMETER(PROGRAM_ID, used(line), field.whole(), "R4", min, max, value, unused);
    return value;
}

[[noreturn]] void refuse(std::string_view line, std::initializer_list<std::string_view> texts) {
    std::vector<std::string> lines{" ", "Directive:", "    " + std::string(used(line))};
    lines.insert(lines.end(), texts.begin(), texts.end());
    lines.insert(lines.end(), {" ", "Please correct."});
    FATAL_MESSAGE(lines);
}

}  // namespace

void DENSITY(std::string_view line) {
    ValueSetData& v = VALUE_SET_DATA;
    const float factor = DIRECTIVE_DATA.frequency_factor;

    const bool phase_named = PAR("PHASE", line);
    NamedField seed;
    const bool seed_named = named_field(line, "SEED", seed);
    // Seed mode excludes PHASE. A bare SEED or an empty SEED= leaves density_seed as NOT_GIVEN.
    if (seed_named || bare_word(line, "SEED")) {
        if (phase_named) refuse(line, {"Both parameters SEED and", "PHASE are found. Only one is allowed."});
        v.density_seed = NOT_GIVEN;
        if (seed_named && !seed.value().empty()) v.density_seed = tested(line, seed, -SEED_LIMIT, SEED_LIMIT);
        v.phase_kind = "SEED";
    } else {
        // Without a seed the phases default to degrees, unless PHASE gives RADIAN.
        v.phase_kind = "DEGREE";
        NamedField phase;
        if (named_field(line, "PHASE", phase)) {
            const std::string word = phase.value();
            if (word.empty()) refuse(line, {" ", "No PHASE type found."});
            if (word != "RADIAN" && word != "DEGREE")
                refuse(line, {" ", "No correct PHASE type found.", "It must be RADIAN or DEGREE."});
            v.phase_kind = word;
        }
    }

    // Sampling stays DATA unless DF is named. With DF the step and FIRST are divided by
    // frequency_factor, e.g. DF=0.5 with a factor of 2 gives density_df 0.25. FIRST defaults to 0.
    v.sampling_kind = "DATA";
    NamedField df;
    if (named_field(line, "DF", df)) {
        READ_AS(used(line), "DF");
        const float step = tested(line, df, SMALLEST_STEP, NO_UPPER_BOUND);
        v.sampling_kind = "DF";
        v.density_first = 0.0f;
        v.density_df = step / factor;
        NamedField first;
        if (named_field(line, "FIRST", first)) v.density_first = tested(line, first, 0.0f, NO_UPPER_BOUND) / factor;
    }
}

void RANDOM_SPECTRUM(std::string_view line) {
    NamedField seed;
    // The seed is bounded to the 4-byte range the random generator takes; a missing SEED keeps the
    // current SPECTRUM_DATA.seed.
    if (named_field(line, "SEED", seed))
        SPECTRUM_DATA.seed = tested(line, seed, -RANDOM_SEED_LIMIT, RANDOM_SEED_LIMIT);

    NamedField type;
    // TYPE must be PHASE or COEFFICIENT; without it random_method is left unchanged.
    if (named_field(line, "TYPE", type)) {
        const std::string word = type.value();
        if (word.empty()) refuse(line, {" ", "No TYPE type found."});
        if (word != "PHASE" && word != "COEFFICIENT")
            refuse(line, {" ", "No correct TYPE type found.", "It must be PHASE or COEFFICIENT."});
        SPECTRUM_DATA.random_method = word;
    }
}

}  // namespace ruvo
