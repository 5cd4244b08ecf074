#pragma once
// Named parameters NAME=value and bare option words behind the keyword of a directive or block
// line, in any order: whether one is given and in which field (PAR, PAR_POSITION, PAR0), its value
// text (NAMEDS) or converted value (NAMEDV), and the fields of a line one after the other
// (NEXT_PARAMETER).
#include <cstdint>
#include <string_view>

#include "platform/fixed_text.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

// Working texts: the fields looked at by PAR, PAR_POSITION, NAMEDS and NAMEDV, and the first
// characters of STRING that PAR, PAR0 and PAR_POSITION look at; PAR0's word and fields.
inline constexpr int NAMED_FIELD_LENGTH = 100;
inline constexpr int PAR0_FIELD_LENGTH = 20;

struct NamedParameterData {
    // NEXT_PARAMETER: the number of the field it took last (one walk at a time).
    std::int32_t field_counter = 0;
    void reset() { *this = NamedParameterData{}; }
    bool operator==(const NamedParameterData&) const = default;
};

inline RunRecord<NamedParameterData> NAMED_PARAMETER_DATA;

// TRUE when a comma-separated field of STRING(1:NCHARS) has the name part NAME (upper case; the
// field's name part is compared in upper case, field 1 included, the first match wins). VALUE then
// receives the value part converted as TYPE ("I2", "I4", "R4", "R8", as UNFORM); a field without
// '=' or with nothing behind it leaves VALUE as it was. A value part that cannot be converted stops
// the run (stop code 1). FALSE leaves VALUE as it was.
bool NAMEDV(std::string_view string, std::int32_t nchars, std::string_view name,
            std::string_view type, std::int16_t& value);
bool NAMEDV(std::string_view string, std::int32_t nchars, std::string_view name,
            std::string_view type, std::int32_t& value);
bool NAMEDV(std::string_view string, std::int32_t nchars, std::string_view name,
            std::string_view type, float& value);
bool NAMEDV(std::string_view string, std::int32_t nchars, std::string_view name,
            std::string_view type, double& value);

// As NAMEDV, the fields split at SEP(1); OUT and OUTN receive the value part as PARAM gives it:
// OUTN 0 for NAME=, -1 (OUT blank) for a field that is NAME alone. FALSE: OUT as it was, OUTN 0.
bool NAMEDS(std::string_view string, std::int32_t nchars, std::string_view name, TextSpan out,
            std::int32_t& outn, std::string_view sep);

// TRUE when one of fields 2, 3, ... of STRING is NAME=value with the name WORD (case and blanks
// of the name do not count). Fields without '=' are passed over.
bool PAR(std::string_view word, std::string_view string);

// As PAR, but a field that is WORD itself counts too. Fields of more than 20 characters met before
// the match stop the run (stop code 1).
bool PAR0(std::string_view word, std::string_view string);

// As PAR; POSITION receives the number of the field found (written only on success).
bool PAR_POSITION(std::string_view name, std::string_view string, std::int32_t& position);

// The fields of LINE(1:NCHARS) one after the other, each whole (NAME=value with its backquotes):
// MODE "START" begins a walk and is made blank. TRUE with the next field in OUT/OUTN, FALSE when
// the line has no further field. An empty field stops the run with a boxed message (stop code 10),
// which names the FACTORS block BLOCK of the facility file when BLOCK is above 0.
bool NEXT_PARAMETER(TextSpan mode, std::string_view line, std::int32_t nchars, TextSpan out,
                    std::int32_t& outn, std::int32_t block = 0);

}  // namespace ruvo
