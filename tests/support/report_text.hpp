#pragma once
// The boxed messages in a report's text, and its text without the date lines that the clock sets.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/unknown_keywords.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {

inline constexpr std::string_view BOX_HEAD = "********** >>message from program TALVIREN<< ***";
inline constexpr std::string_view BOX_END = "**********";

// A box, its lines between the head and the closing line.
using BoxLines = std::vector<std::string>;

// Every boxed message of TEXT (a box that is not closed runs to the end).
inline std::vector<BoxLines> boxes_of(const std::string& text) {
    std::vector<BoxLines> all;
    bool inside = false;
    for (const std::string& line : lines_of(text)) {
        if (!inside) {
            if (line == BOX_HEAD) {
                inside = true;
                all.emplace_back();
            }
        } else if (line == BOX_END) {
            inside = false;
        } else {
            all.back().push_back(line);
        }
    }
    return all;
}

// Every boxed message of TEXT but the warnings of the input that a run writes before the box that
// stops it (the lines whose keyword the program does not read, the fields that nothing reads of the
// lines read so far): the boxes of a fault.
inline std::vector<BoxLines> boxes_of_the_fault(const std::string& text) {
    std::vector<BoxLines> all = boxes_of(text);
    std::erase_if(all, [](const BoxLines& box) {
        return std::find(box.begin(), box.end(), std::string(UNREAD_FIELDS_HEAD)) != box.end() ||
               std::find(box.begin(), box.end(), std::string(UNKNOWN_KEYWORDS_HEAD)) != box.end();
    });
    return all;
}

// A date line: the run's time text, e.g. " 03:07 PM Wednesday 27 July 2005", at its start after
// blanks (the page head of the report, the first line of the debug file).
inline bool is_date_line(std::string_view line) {
    const std::size_t at = line.find_first_not_of(' ');
    if (at == std::string_view::npos || line.size() - at < 9) return false;
    const std::string_view t = line.substr(at, 9);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return digit(t[0]) && digit(t[1]) && t[2] == ':' && digit(t[3]) && digit(t[4]) && t[5] == ' ' &&
           (t[6] == 'A' || t[6] == 'P') && t[7] == 'M' && t[8] == ' ';
}

// TEXT without its date lines.
inline std::string without_date_lines(std::string_view text) {
    std::string kept;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find('\n', from);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(from, next - from);
        if (!is_date_line(line)) kept.append(line);
        from = next;
    }
    return kept;
}

}  // namespace ruvo::test
