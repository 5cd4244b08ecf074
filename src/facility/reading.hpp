#pragma once
// Small helpers of the facility readers: boxed messages, the fields of a line, opening a file to
// read.
//
// The boxed messages are under the program's name: a fatal box completes the report and stops the
// run with stop code 10; a warning box lets the run go on. A line " " is a blank line (written
// only when the report is not paged).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "platform/fixed_text.hpp"

namespace ruvo {

[[noreturn]] void facility_fatal(const std::vector<std::string>& lines);
void facility_warning(const std::vector<std::string>& lines);

// A field of a line and its length (-1 absent, 0 empty).
struct LineField {
    FixedText<LINE_LENGTH> text;
    std::int32_t length = -1;
    std::string_view value() const { return text.sub(1, length); }
};

// Field N of LINE split at SEP, as PARAM gives it.
LineField field_of(std::string_view line, std::int32_t n, std::string_view sep = ",");

// Opens the existing file NAME on UNIT for reading: 0, or the error number of the open.
int open_to_read(std::int32_t unit, const std::string& name);

}  // namespace ruvo
