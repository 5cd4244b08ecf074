#include "generation/steering_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "Ruvogen/messages.hpp"
#include "Ruvogen/output_files.hpp"
#include "Ruvogen/run_files.hpp"
#include "Ruvogen/utilities.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

constexpr double SMALLEST_SETPOINT = -32768.0;
constexpr double LARGEST_SETPOINT = 32767.0;
// Within this of a whole number a product with the inverse of the resolution may truncate otherwise
// than the quotient: far more than its rounding error wherever a stored value can lie.
constexpr double QUOTIENT_MARGIN = 1.0E-9;
// Quotients from this one on are left to the division (they cannot be stored).
constexpr double QUOTIENT_LIMIT = 40000.0;
// Values converted together.
constexpr std::int32_t SERIES_STRETCH = 256;
constexpr std::string_view FIXED_AD_LINE =
    "A/D-CONVERSION,LOWSTORED=-32767,LOWUSED=-10.,HIGHSTORED=32768,HIGHUSED=10.";
constexpr int HIGH_WIDTH = 8;   // the time of the last record, F8.2
constexpr int STEP_WIDTH = 6;   // the time step, F6.5
constexpr int FIXED_SIGNIFICANT_DIGITS = 7;

[[noreturn]] void does_not_fit(float value) {
    FATAL_MESSAGE({" ", "A wave generation value does not fit in a 2 bytes integer value",
                   "when it is transformed with the storage unit.", " ",
                   "This probably means that something is wrong with the signal.", " ", "Value: " + e12(value),
                   " ", "Please check or consult the Administrator."});
}

// A value that is not finite: every factor of the steering is checked where it is set up, so a
// number grew beyond the program's range on the way (a factor of the input far too large).
[[noreturn]] void not_finite(float value) {
    FATAL_MESSAGE({" ", "A wave generation value is not finite: on its way",
                   "through the factors of the steering a number grew",
                   "beyond the largest that the program holds (3.4E+38).", " ",
                   "This probably means that a factor of the input",
                   "(FACTORS, RESPONSE-FILE, SCALE, ...) is far too large.", " ", "Value: " + e12(value), " ",
                   "Please check or consult the Administrator."});
}

// X with seven significant digits in fixed notation (100 as 100.0000, 0.2 as 0.2000000); none for
// the values that take an exponent (below 0.1 and from 1.0E7 on).
std::optional<std::string> seven_significant(float x) {
    const double v = x;
    if (!(v >= 0.1)) return std::nullopt;
    double limit = 1.0;
    for (int digits = 0; digits <= FIXED_SIGNIFICANT_DIGITS; ++digits, limit *= 10.0) {
        std::string text = fmt_F(v, 0, FIXED_SIGNIFICANT_DIGITS - digits);
        if (std::stod(text) >= limit) continue;
        if (text.front() == '.') text.insert(0, "0");
        return text;
    }
    return std::nullopt;
}

bool angle_drive() { return BOARD_DATA.drive_type(1).sub(1, 5) == "ANGLE"; }

// The multiplier m and the scaled resolution qs of an angle drive, as their texts M and Q; none
// when either takes an exponent.
std::optional<std::pair<std::string, std::string>> angle_scaling() {
    float m = 1.0f;
    float qs = FACILITY_DATA.setpoint_resolution;
    while (qs < 0.1f) {
        m = 10.0f * m;
        qs = 10.0f * qs;
    }
    const std::optional<std::string> m_text = seven_significant(m);
    std::optional<std::string> q_text = seven_significant(qs);
    if (!m_text || !q_text) return std::nullopt;
    std::string big = m_text->substr(0, m_text->find('.') + 1);
    std::string& small = *q_text;
    while (small.back() == '0') small.pop_back();
    if (small.back() == '.') small.pop_back();
    return std::make_pair(big, small);
}

// The time of the last record.
float last_time() {
    const bool duration =
        WAVETYPE_DATA.component_waves() && !WAVETYPE_DATA.cyclic();
    return static_cast<float>(duration ? GRID_DATA.actual_duration : GRID_DATA.actual_duration - GRID_DATA.dt);
}

bool fits(const std::string& text) { return text.find('*') == std::string::npos; }

std::string step_text() { return fmt_F(GRID_DATA.dt, STEP_WIDTH, 5); }

void write_line(std::int32_t unit, std::string_view line) {
    if (UNITS().write_record(unit, line) != 0) OUTPUT_WRITE_FAILED(unit);
}

}  // namespace

void ADD_SETPOINT_OVERFLOW(std::int32_t b, const SetpointOverflow& counts) {
    BoardData& d = BOARD_DATA;
    if (counts.overflow) d.overflow(b) = true;
    d.overflow_positive(b) += counts.positive;
    d.overflow_negative(b) += counts.negative;
}

namespace {

// POSITIVE and NEGATIVE more set-points of BOARD beyond its deflection, where the thread counts them.
void count_overflow(std::int32_t board, std::int32_t positive, std::int32_t negative) {
    if (SetpointOverflow* own = setpoint_overflow) {
        own->overflow = true;
        own->positive += positive;
        own->negative += negative;
        return;
    }
    ADD_SETPOINT_OVERFLOW(board, {true, positive, negative});
}

}  // namespace

std::int16_t I2_X_BITS(float value, std::int32_t board) {
    if (std::fabs(value) > BOARD_DATA.deflection(board)) {
        if (value < 0.0f) count_overflow(board, 0, 1);
        else count_overflow(board, 1, 0);
    }
    if (!std::isfinite(value)) not_finite(value);
    const double q = FACILITY_DATA.setpoint_resolution;
    const double sign = value < 0.0f ? -1.0 : 1.0;
    const double stored = std::trunc(sign * (std::fabs(static_cast<double>(value)) + 0.5 * q) / q);
    if (!(stored >= SMALLEST_SETPOINT && stored <= LARGEST_SETPOINT)) does_not_fit(value);
    return static_cast<std::int16_t>(stored);
}

namespace {

// I2_X_BITS of the COUNT values VALUES into STORED, value after value.
void store_each(const float* values, std::int64_t count, std::int32_t board, std::int16_t* stored) {
    for (std::int64_t i = 0; i < count; ++i) stored[i] = I2_X_BITS(values[i], board);
}

// Four values at a time, in the vector types of the compiler.
typedef float Floats __attribute__((vector_size(16)));
typedef std::int32_t Ints __attribute__((vector_size(16)));
typedef float FloatPair __attribute__((vector_size(8)));
typedef double Doubles __attribute__((vector_size(16)));
typedef std::int64_t Longs __attribute__((vector_size(16)));
typedef std::int32_t IntPair __attribute__((vector_size(8)));
typedef std::int16_t Shorts __attribute__((vector_size(8)));

// The whole part of the quotients MAGNITUDE times INVERSE (MAGNITUDE + HALF first) of two values;
// DOUBTFUL marks a quotient that lies close to a whole number or far out (or is not a number).
IntPair whole_parts(FloatPair magnitude, double half, double inverse, Longs& doubtful) {
    const Doubles r = (__builtin_convertvector(magnitude, Doubles) + half) * inverse;
    const Longs inside = r < QUOTIENT_LIMIT;
    const Doubles clipped = (Doubles)((Longs)r & inside);
    const IntPair whole = __builtin_convertvector(clipped, IntPair);
    const Doubles fraction = clipped - __builtin_convertvector(whole, Doubles);
    doubtful |= ~inside | ~(fraction > QUOTIENT_MARGIN) | ~(fraction < 1.0 - QUOTIENT_MARGIN);
    return whole;
}

// I2_X_BITS of COUNT values (a multiple of 4, at most SERIES_STRETCH) by a product with the inverse
// of the resolution, four values at a time: the stored values, and the counts of the values beyond
// the deflection. FALSE (and the results of no use) where a quotient lies so close to a whole number
// that the product may truncate otherwise than the quotient, or a value is far out or not finite:
// then the division has to decide.
bool store_stretch(const float* values, std::int32_t count, float deflection, double half, double inverse,
                   std::int16_t* stored, std::int32_t& positive, std::int32_t& negative) {
    Ints plus{}, minus{}, out_of_range{};
    Longs doubtful{};
    const Ints sign_bits = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    for (std::int32_t i = 0; i < count; i += 4) {
        Floats value;
        std::memcpy(&value, values + i, sizeof value);
        const Floats magnitude = (Floats)((Ints)value & sign_bits);
        const Ints beyond = magnitude > deflection;
        const Ints below = value < 0.0f;
        plus -= beyond & ~below;
        minus -= beyond & below;
        const IntPair low = whole_parts(__builtin_shufflevector(magnitude, magnitude, 0, 1), half, inverse, doubtful);
        const IntPair high = whole_parts(__builtin_shufflevector(magnitude, magnitude, 2, 3), half, inverse, doubtful);
        const Ints whole = __builtin_shufflevector(low, high, 0, 1, 2, 3);
        out_of_range |= whole > (32767 - below);
        const Shorts z = __builtin_convertvector((whole ^ below) - below, Shorts);
        std::memcpy(stored + i, &z, sizeof z);
    }
    positive = plus[0] + plus[1] + plus[2] + plus[3];
    negative = minus[0] + minus[1] + minus[2] + minus[3];
    return (doubtful[0] | doubtful[1] | out_of_range[0] | out_of_range[1] | out_of_range[2] | out_of_range[3]) == 0;
}

}  // namespace

void I2_X_BITS_SERIES(const float* values, std::int64_t count, std::int32_t board, std::int16_t* stored) {
    const float deflection = BOARD_DATA.deflection(board);
    const double q = FACILITY_DATA.setpoint_resolution;
    const double half = 0.5 * q;
    const double inverse = 1.0 / q;
    // Stretches of SERIES_STRETCH values, the last one shorter (a multiple of 4), and the last values
    // (fewer than 4) one by one.
    std::int64_t first = 0;
    while (count - first >= 4) {
        const auto length = static_cast<std::int32_t>(std::min<std::int64_t>(SERIES_STRETCH, (count - first) / 4 * 4));
        std::int32_t positive = 0, negative = 0;
        if (!store_stretch(values + first, length, deflection, half, inverse, stored + first, positive, negative)) {
            store_each(values + first, length, board, stored + first);
        } else if (positive + negative != 0) {
            count_overflow(board, positive, negative);
        }
        first += length;
    }
    store_each(values + first, count - first, board, stored + first);
}

void CHECK_DESCRIPTOR_FIELDS() {
    const std::string high = fmt_F(last_time(), HIGH_WIDTH, 2);
    if (!fits(high))
        FATAL_MESSAGE({" ", "The steering descriptor cannot state the", "time of the last record of this run,",
                       "   " + fmt_free(last_time()) + " s:", "its field holds at most 99999.99 s.", " ",
                       "Please use a shorter DURATION."});
    const std::string step = step_text();
    if (!fits(step) || step == ".00000")
        FATAL_MESSAGE({" ", "The steering descriptor cannot state the", "time step of this run,",
                       "   " + fmt_free(GRID_DATA.dt) + " s:", "its field holds .00001 to .99999 s.", " ",
                       "Please correct the TIME-STEP."});
    if (angle_drive() && !angle_scaling())
        FATAL_MESSAGE({" ", "The setpoint resolution", "   " + fmt_free(FACILITY_DATA.setpoint_resolution),
                       "is too small or too large to be stated in", "the A/D-CONVERSION line of the steering",
                       "descriptor.", " ", "Please correct the SETPOINT-RESOLUTION."});
}

std::string AD_CONVERSION_LINE() {
    if (!angle_drive()) return std::string(FIXED_AD_LINE);
    const auto scaling = angle_scaling();
    const std::string& m = scaling->first;
    const std::string& q = scaling->second;
    return "A/D-CONVERSION,LOWSTORED=-" + m + ",LOWUSED=-" + q + ",HIGHSTORED=" + m + ",HIGHUSED=" + q;
}

std::string TIME_LINE() {
    return "EQ,SERIES,LOW=0.,HIGH=" + fmt_F(last_time(), HIGH_WIDTH, 2) + ",STEP=" + step_text() +
           ",NAME=TIME,TYPE=TIME";
}

void OPEN_STEERING_FILE(std::int32_t total_segments) {
    DIRECTIVE_DATA.data_unit = FREEFILE(FIRST_FREE_UNIT);
    OpenSpec how;
    how.action = UnitAction::ReadWrite;
    how.access = UnitAccess::Direct;
    how.record_length = SETPOINT_BYTES * total_segments;
    const std::string name = DIRECTIVE_DATA.data_file.str();
    // An old data file stays until this one takes its name, and only DELETE lets it go.
    const OldFile old = DIRECTIVE_DATA.replaces_old_data ? OldFile::REPLACE_OLD_ANY_CASE : OldFile::KEEP;
    if (const int error = OPEN_OUTPUT_FILE(DIRECTIVE_DATA.data_unit, name, how, old); error != 0)
        FATAL_MESSAGE({" ", "The steering data file cannot be made:", "   " + name, "   " + CREATE_FAILURE_REASON(error),
                       " "});
}

void WRITE_STEERING_DESCRIPTOR(std::int32_t total_segments) {
    std::int32_t length = 0;
    GUMEXT(DIRECTIVE_DATA.data_file.span(), length, "SEQ");
    const std::int32_t unit = DIRECTIVE_DATA.data_unit;
    CLOSE_OUTPUT_FILE(unit);

    // The descriptor of an earlier run under this name is replaced, as it has always been.
    OpenSpec how;
    how.action = UnitAction::Write;
    const std::string name = DIRECTIVE_DATA.data_file.str();
    if (const int error = OPEN_OUTPUT_FILE(unit, name, how, OldFile::REPLACE_OLD); error != 0)
        FATAL_MESSAGE({" ", "The steering descriptor file cannot be made:", "   " + name,
                       "   " + CREATE_FAILURE_REASON(error), " "});

    const std::int32_t record_length = SETPOINT_BYTES * total_segments;
    for (std::string_view line : {"STO", "DATATYPE,I2", "ACCESS,DIRECT", "FILEFORMAT,BINARY"}) write_line(unit, line);
    const std::string recl = fmt_I(record_length, 0);
    write_line(unit, "RECL," + std::string(recl.size() < 3 ? 3 - recl.size() : 0, ' ') + recl);
    for (std::string_view line : {"END:STO", "GENERAL", "SCALE,1."}) write_line(unit, line);
    write_line(unit, AD_CONVERSION_LINE());
    write_line(unit, "SCAN,RELATIONAL,HOLES");
    write_line(unit, TIME_LINE());
    write_line(unit, "END:GENERAL");
    for (std::int32_t n = 1; n <= total_segments; ++n) {
        write_line(unit, "SERIES,SEGMENT" + fmt_I(n, 0, 3));
        write_line(unit, "ZEROLEVEL,0.");
        write_line(unit, "DIMENSION,DEGREE");
        write_line(unit, "END:SERIES");
    }
}

}  // namespace ruvo
