/*
 * Marks segments out of use from an IDLE directive line. Each comma field from field 2 on is split
 * at ':' into a lower and an upper end, and every segment in the resulting range gets its flag
 * raised. A field that cannot be read ends the run through FATAL_MESSAGE, which names the board's
 * block and quotes the directive.
 */
#include "facility/idle.hpp"

#include <algorithm>
#include <string>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/messages.hpp"
#include "facility/reading_tools.hpp"
#include "platform/fixed_text.hpp"

namespace ruvo {
namespace {

constexpr std::int32_t UNSET_END = -1;
constexpr std::int32_t OPEN_END = 0;

}  // namespace

void IDLE(std::string_view line, std::int32_t nchars, std::int32_t board, std::int32_t segment_count,
          OneBased<bool, MAX_SEGMENTS>& idle_flags) {
    // The length in use is held to 0..line.size(), so a count larger than the line cannot reach
    // past its end.
    const std::int32_t used = std::clamp<std::int32_t>(nchars, 0, static_cast<std::int32_t>(line.size()));
    const std::string_view text = line.substr(0, static_cast<std::size_t>(used));

    auto fail = [&](std::string_view fault) {
        FATAL_MESSAGE({" ", "Error found in:", facility::board_line(board), "   Directive: " + std::string(text), " ",
                       fault, " "});
    };

    FixedText<LINE_LENGTH> field;
    FixedText<LINE_LENGTH> sub;
    for (std::int32_t k = 2;; ++k) {
        std::int32_t field_length = -1;
        PARAM(text, used, k, field.span(), field_length, ",");
        // The first absent field (length -1) ends the list.
        if (field_length < 0) return;
        if (field_length == 0) fail("An empty parameter field.");

        // UNSET_END marks a sub-field that was never read; OPEN_END marks one that is present but
        // empty, which means "to the edge".
        std::int32_t ends[2] = {UNSET_END, UNSET_END};   // lower, upper
        for (std::int32_t j = 1; j <= 2; ++j) {
            std::int32_t sub_length = -1;
            PARAM(field.view(), field_length, j, sub.span(), sub_length, ":");
            // With "5" there is no second sub-field, so the upper end stays at 5, set from the
            // first number.
            if (sub_length < 0) continue;
            if (sub_length == 0) {
                ends[j - 1] = OPEN_END;
                continue;
            }
            if (!YTYPE(sub.view(), sub_length, "I4")) fail("A parameter which is not an integer value.");
            std::int32_t number = 0;
            UNFORM(sub.view(), sub_length, 1, "I4", number, ",");
            if (number > segment_count) fail("A number which is greater than the number of segments.");
            if (number <= 0) fail("A number which is <= 0.");
            ends[j - 1] = number;
            if (j == 1) ends[1] = number;   // a single number names that one segment
        }
        // The order check runs only when both ends are numbers, because an open end takes its
        // value later.
        if (ends[0] > 0 && ends[1] > 0 && ends[0] > ends[1])
            fail("In a range the lower number is greater than the higher one.");
        // Open ends become 1 and SEGMENT_COUNT. With ":2" the range is 1..2; with "18:" and 20
        // segments it is 18..20.
        const std::int32_t lower = ends[0] == OPEN_END ? 1 : ends[0];
        const std::int32_t upper = ends[1] == OPEN_END ? segment_count : ends[1];
        for (std::int32_t s = std::max(lower, 1); s <= std::min(upper, segment_count); ++s) idle_flags(s) = true;
    }
}

}  // namespace ruvo

